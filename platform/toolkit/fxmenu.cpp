#include "platform/toolkit/fxmenu.h"

#include "platform/toolkit/fxtext.h"

namespace FX {

FXuint menuOptionsToFox(FXuint options) { return (options & TK_MENU_AUTOHIDE) ? FXuint(MENU_AUTOHIDE) : 0u; }

namespace {

template <class Entry>
Entry* finish(Entry* entry, const FXWString& caption, FXuint options) {
    entry->setText(toFoxLabel(caption));
    if (options & TK_MENU_DEFAULT)
        entry->setDefault(TRUE);
    return entry;
}

} // namespace

FXMenuCommand* makeMenuCommand(FXComposite* pane, const FXWString& caption, FXIcon* icon, FXObject* target,
                               FXSelector message, FXuint options) {
    return finish(new FXMenuCommand(pane, FXString::null, icon, target, message, menuOptionsToFox(options)),
                  caption, options);
}

FXMenuCascade* makeMenuCascade(FXComposite* pane, const FXWString& caption, FXIcon* icon, FXPopup* popup,
                               FXuint options) {
    return finish(new FXMenuCascade(pane, FXString::null, icon, popup, menuOptionsToFox(options)), caption,
                  options);
}

FXMenuTitle* makeMenuTitle(FXComposite* menubar, const FXWString& caption, FXIcon* icon, FXPopup* popup,
                           FXuint options) {
    return finish(new FXMenuTitle(menubar, FXString::null, icon, popup, menuOptionsToFox(options)), caption,
                  options);
}

bool isMenuDefault(const FXWindow* entry) { return entry && entry->isDefault(); }

} // namespace FX
