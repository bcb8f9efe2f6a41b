// Menu options of the system's widget code, named and mapped to stock FOX.
//
// The original build's menu entries take options of their own: every menu
// entry 0x04000000, a menubar title 0x02000000, a cascade 0x06000000, a
// pane's default entry 0x10000000 and an entry that hides while its verb
// disables it 0x20000000. Stock FOX 1.6 knows only the last one (as
// MENU_AUTOHIDE). The default entry is a mark of FXKMenuCommand: FOX's own
// default flag (FXWindow::setDefault) allows one default window per shell,
// and a pane may hold several default entries. The others mark nothing
// stock FOX acts on. makeMenu* take the original options and pass FOX only
// stock ones.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxwidgets.h"
#include "platform/toolkit/fxwstring.h"

namespace FX {

enum : FXuint {
    TK_MENU_ENTRY = 0x04000000,    // every menu entry of the system
    TK_MENU_TITLE = 0x02000000,    // a menubar title
    TK_MENU_CASCADE = 0x06000000,  // a cascade
    TK_MENU_DEFAULT = 0x10000000,  // the default entry of its pane
    TK_MENU_AUTOHIDE = 0x20000000, // hidden while its update disables it
};

// FXKMenuCommand (fxwidgets.h) knows whether it is its pane's default entry.

// The stock FOX options of a menu entry made with the original options.
FXuint menuOptionsToFox(FXuint options);

// Menu entries with the original options. The caption is the system's
// label (U+2382 marks the hot key), taken literally: a tab in it is part of
// the text, not FOX's "label\taccelerator\thelp".
FXKMenuCommand* makeMenuCommand(FXComposite* pane, const FXWString& caption, FXIcon* icon, FXObject* target,
                                FXSelector message, FXuint options);
FXMenuCascade* makeMenuCascade(FXComposite* pane, const FXWString& caption, FXIcon* icon, FXPopup* popup,
                               FXuint options);
FXMenuTitle* makeMenuTitle(FXComposite* menubar, const FXWString& caption, FXIcon* icon, FXPopup* popup,
                           FXuint options);

// Whether a menu entry is its pane's default entry (an FXKMenuCommand made
// with TK_MENU_DEFAULT).
bool isMenuDefault(const FXWindow* entry);

} // namespace FX
