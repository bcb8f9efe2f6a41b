// FXFrame's frame primitives in the system's device context.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxdc.h"

namespace FX {

// The raised and sunken 1-pixel rectangles, drawn in a device context.
void drawRaisedRectangle(FXKDC& dc, const FXKRect& r, FXColor hilite, FXColor shadow);
void drawSunkenRectangle(FXKDC& dc, const FXKRect& r, FXColor hilite, FXColor shadow);

} // namespace FX
