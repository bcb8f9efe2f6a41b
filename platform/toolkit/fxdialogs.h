// Dialog extras of the toolkit: the main window to put dialogs over, a top
// window's title font, and the frame margins that the theme adds round a
// window.
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

// The window that dialogs are put over. Mode 1: the first shown top-level
// window of the application that is no pop-up (an FXMainWindow first),
// else the root window. Any other mode: the first FXMainWindow, shown or
// not, else the root window.
FXWindow* getMainWindow(FXApp* app, FXint mode);

// The font in which a top window's title is drawn. The window manager
// draws titles here, so the font is only kept for the window (and asked
// back by getTitleFont, null when none was set); forgetTitleFont drops it
// (the windows that set one call it when they go).
void setTitleFont(FXTopWindow* window, FXFont* font);
FXFont* getTitleFont(const FXTopWindow* window);
void forgetTitleFont(const FXTopWindow* window);

// The frame margins (left, right, top, bottom) that the theme draws round
// a window inside its client area. The window manager draws the frame
// outside the client area here: all four are 0.
void getThemeFrameMargins(const FXWindow* window, FXint margins[4]);

} // namespace FX
