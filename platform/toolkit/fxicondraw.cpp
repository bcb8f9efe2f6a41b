// Icon looks.
#include "platform/toolkit/fxicondraw.h"

namespace FX {

namespace {

// A constant opacity applied on top of `blend` (TK_BLEND_NONE stays).
FXuint scaled(FXuint blend, FXuint opacity) {
    if (blend == TK_BLEND_NONE)
        return blend;
    // Only the low byte of `blend` counts as opacity; higher bits are dropped. The division
    // truncates: 0x80 at opacity 0x40 gives 128 * 64 / 255 = 32.
    return (blend & 0xFF) * opacity / 255;
}

} // namespace

void drawIcon(FXKDC& dc, const FXImage* icon, FXint x, FXint y, FXuint blend) {
    if (icon)
        dc.drawImage(icon, x, y, blend);
}

void drawIconHot(FXKDC& dc, const FXImage* icon, FXint x, FXint y, FXuint blend) {
    if (!icon)
        return;
    dc.drawImage(icon, x, y, blend);
    // TK_BLEND_NONE is swapped for TK_BLEND_OPAQUE first, because scaled() returns it unchanged
    // and the second pass would lose its reduced opacity.
    dc.drawImage(icon, x, y, scaled(blend == TK_BLEND_NONE ? TK_BLEND_OPAQUE : blend, 0x40));
}

void drawIconDisabled(FXKDC& dc, const FXImage* icon, FXint x, FXint y, FXuint blend) {
    if (icon)
        dc.drawImage(icon, x, y, scaled(blend == TK_BLEND_NONE ? TK_BLEND_OPAQUE : blend, 0x60));
}

} // namespace FX
