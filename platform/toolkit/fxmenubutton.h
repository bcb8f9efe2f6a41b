// Extras of the menu button and the frame primitives in the system's device
// context.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxdc.h"

namespace FX {

// The menu button's state as an integer. Stock FOX keeps only "the pane is
// posted" in it; the system's split buttons keep small numbers of their own
// (0 up, 1 down, 2 engaged, 3 posted). Stock FOX reads any non-zero state as
// posted and sets 1 when it posts, 0 when it unposts.
FXint getMenuButtonState(const FXMenuButton* button);
void setMenuButtonState(FXMenuButton* button, FXint state);

// FXFrame's raised and sunken 1-pixel rectangles, drawn in a device context.
void drawRaisedRectangle(FXKDC& dc, const FXKRect& r, FXColor hilite, FXColor shadow);
void drawSunkenRectangle(FXKDC& dc, const FXKRect& r, FXColor hilite, FXColor shadow);

} // namespace FX
