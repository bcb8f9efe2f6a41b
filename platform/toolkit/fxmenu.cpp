/*
 * Builds FOX menu entries from wide-string captions and this layer's option bits. Each make
 * function constructs its entry with an empty label, and finish then sets the converted caption.
 * As usual in FOX, the parent passed in owns the new entry.
 */
#include "platform/toolkit/fxmenu.h"

#include "platform/toolkit/fxtext.h"

namespace FX {

// Just the auto-hide bit is translated; the others do not reach FOX.
FXuint menuOptionsToFox(FXuint options) { return (options & TK_MENU_AUTOHIDE) ? FXuint(MENU_AUTOHIDE) : 0u; }

namespace {

// Returns the entry under its own type, so the make functions can return the result directly.
template <class Entry>
Entry* finish(Entry* entry, const FXWString& caption) {
    entry->setText(toFoxLabel(caption));
    return entry;
}

} // namespace

FXKMenuCommand* makeMenuCommand(FXComposite* pane, const FXWString& caption, FXIcon* icon, FXObject* target,
                                FXSelector message, FXuint options) {
    auto* command =
        new FXKMenuCommand(pane, FXString::null, icon, target, message, menuOptionsToFox(options));
    // menuOptionsToFox drops this bit, so it is kept on the entry, where isMenuDefault finds it.
    command->setDefaultEntry((options & TK_MENU_DEFAULT) != 0);
    return finish(command, caption);
}

FXMenuCascade* makeMenuCascade(FXComposite* pane, const FXWString& caption, FXIcon* icon, FXPopup* popup,
                               FXuint options) {
    return finish(new FXMenuCascade(pane, FXString::null, icon, popup, menuOptionsToFox(options)), caption);
}

FXMenuTitle* makeMenuTitle(FXComposite* menubar, const FXWString& caption, FXIcon* icon, FXPopup* popup,
                           FXuint options) {
    return finish(new FXMenuTitle(menubar, FXString::null, icon, popup, menuOptionsToFox(options)), caption);
}

bool isMenuDefault(const FXWindow* entry) {
    // A null pointer or another kind of entry fails the cast and counts as not default.
    auto* command = dynamic_cast<const FXKMenuCommand*>(entry);
    return command && command->isDefaultEntry();
}

} // namespace FX
