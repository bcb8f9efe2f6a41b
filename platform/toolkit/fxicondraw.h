// The three looks in which an icon is drawn into a device context: normal,
// hot (under the mouse or focused) and disabled.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxdc.h"

namespace FX {

// Drawn as it is.
void drawIcon(FXKDC& dc, const FXImage* icon, FXint x, FXint y, FXuint blend = TK_BLEND_OPAQUE);
// Drawn brighter: the icon, then the icon again at a quarter of its opacity.
void drawIconHot(FXKDC& dc, const FXImage* icon, FXint x, FXint y, FXuint blend = TK_BLEND_OPAQUE);
// Drawn faded: at three eighths of its opacity.
void drawIconDisabled(FXKDC& dc, const FXImage* icon, FXint x, FXint y, FXuint blend = TK_BLEND_OPAQUE);

} // namespace FX
