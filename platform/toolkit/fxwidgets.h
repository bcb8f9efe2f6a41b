// Widget calls the system makes that stock FOX 1.6 lacks.
//
// Stock widgets gain no members: where the system calls a member of a
// stock class, the layer has a free function of that name taking the widget
// first (check(command), adjustWindowRect(window, rect) ...), or a subclass
// the system's classes derive from (FXKMenuButton, FXKMenuCommand).
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxdialogs.h"
#include "platform/toolkit/fxgeom.h"
#include "platform/toolkit/fxwstring.h"

namespace FX {

// ---- check marks of menu commands
// On an FXMenuCheck / FXMenuRadio / FXKMenuCommand the mark changes; any
// other window gets SEL_COMMAND ID_CHECK / ID_UNCHECK. check and uncheck
// are the check mark, checkRadio and uncheckRadio the radio mark (an
// FXMenuCheck takes both as its check, an FXMenuRadio as its radio).
void check(FXObject* command);
void uncheck(FXObject* command);
void checkRadio(FXObject* command);
void uncheckRadio(FXObject* command);
bool isChecked(const FXObject* command);
bool isRadioChecked(const FXObject* command);

// A menu command that shows a check or radio mark in front of its text
// (stock FOX 1.6 commands have none): the system's commands that the
// update handlers check derive from it or are made as it.
class FXKMenuCommand : public FXMenuCommand {
    FXDECLARE(FXKMenuCommand)
public:
    enum Mark {
        MARK_NONE,
        MARK_CHECK,
        MARK_RADIO
    };
    using FXMenuCommand::FXMenuCommand;
    void setMark(Mark mark);
    // The pane's default entry (a pane may hold several; FOX's own default
    // flag allows one per shell).
    bool isDefaultEntry() const { return defaultEntry_; }
    void setDefaultEntry(bool on) { defaultEntry_ = on; }
    Mark getMark() const { return mark_; }
    long onPaint(FXObject*, FXSelector, void*);
    long onCheck(FXObject*, FXSelector, void*);
    long onUncheck(FXObject*, FXSelector, void*);

protected:
    FXKMenuCommand() {}

private:
    Mark mark_ = MARK_NONE;
    bool defaultEntry_ = false;
};

// ---- a menu button with a state of several values
// FXMenuButton::setState(int) of the system: 0 up, other values the class's
// own (the combo button: 1 down, 2 engaged, 3 menu posted). Stock FOX sees
// "pressed" for every value but 0.
class FXKMenuButton : public FXMenuButton {
    FXDECLARE(FXKMenuButton)
public:
    FXKMenuButton(FXComposite* parent, const FXString& text, FXIcon* icon = nullptr, FXPopup* popup = nullptr,
                  FXuint options = JUSTIFY_NORMAL | ICON_BEFORE_TEXT | MENUBUTTON_DOWN, FXint x = 0,
                  FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD,
                  FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);
    // Sets the state and repaints when it changed.
    void setState(FXint state);
    FXint getState() const { return state_; }

protected:
    FXKMenuButton() {}

private:
    FXint state_ = 0;
};

// ---- menu captions
// Where a menu caption (or command) shows its icon: 3 pixels from the left,
// centred vertically; empty without an icon.
FXKRect getMenuCaptionIconRect(const FXMenuCaption* caption);
// FXMenuCaption::drawIcon: the caption's icon at that place (sunken while
// disabled); answers the rectangle drawn.
FXKRect drawMenuCaptionIcon(FXKDC& dc, const FXMenuCaption* caption);

// ---- shells
// Fits a rectangle (screen coordinates) onto the monitor: no larger than
// the screen, moved so that it lies on it. The monitor is the screen of the
// shell's display (800 x 600 here).
void adjustPositionForMonitor(const FXShell* shell, FXKRect& rect);
// Help associations: the status-help text of a window of the shell, with
// an id of the caller's. findHelpAssoc answers the text for a window (or
// empty); forgetHelpAssocs drops a shell's associations.
void appendHelpAssoc(const FXShell* shell, FXint id, const FXWindow* window, const FXWString& text);
FXWString findHelpAssoc(const FXShell* shell, const FXWindow* window);
FXint countHelpAssocs(const FXShell* shell);
void forgetHelpAssocs(const FXShell* shell);

// ---- top-level windows
// The window's frame: the decorations added on each side of its client
// area. The boot menu runs without a window manager: 0 on every side unless
// set for the window (setFrameExtents; each side 0 to 1000).
struct FXKFrameExtents {
    FXint left = 0, right = 0, top = 0, bottom = 0;
};
FXKFrameExtents getFrameExtents(const FXTopWindow* window);
void setFrameExtents(const FXTopWindow* window, const FXKFrameExtents& extents);
// Widens a client rectangle by the window's decorations (the whole window's
// rectangle), or narrows it again with `inverse`.
void adjustWindowRect(const FXTopWindow* window, FXKRect& rect, bool inverse = false);
// The window's placement: its client rectangle and show state.
enum : FXuint {
    TK_SHOW_NORMAL = 0,
    TK_SHOW_MINIMIZED = 1,
    TK_SHOW_MAXIMIZED = 2,
};
struct FXWindowPlacement {
    FXKRect rect;
    FXuint showState = TK_SHOW_NORMAL;
};
FXWindowPlacement getWindowPlacement(const FXTopWindow* window);
// Moves and sizes the window to the placement's rectangle and gives it the
// show state (when shown). `flags` is reserved (0).
void setWindowPlacement(FXTopWindow* window, const FXWindowPlacement& placement, FXuint flags = 0);
// Drops the frame extents kept for a window (before it goes). The title
// font of a top-level window is in fxdialogs.h.
void forgetFrameExtents(const FXTopWindow* window);

} // namespace FX
