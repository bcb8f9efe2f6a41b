// Window coordinates to the screen's (the original build's
// FXWindow::clientToScreen).
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

// Converts (x, y) in the window's coordinates to root-window (screen)
// coordinates in place. Without a window the point stays.
void clientToScreen(const FXWindow* window, FXint& x, FXint& y);

} // namespace FX
