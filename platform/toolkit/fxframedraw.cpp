/*
 * Draws one-pixel bevels as four fills; raised and sunken differ only in which colour goes top
 * left. The context's foreground stays changed.
 */
#include "platform/toolkit/fxframedraw.h"

namespace FX {

namespace {
void frame(FXKDC& dc, const FXKRect& r, FXColor topLeft, FXColor bottomRight) {
    if (r.w <= 0 || r.h <= 0)
        return;
    dc.setForeground(bottomRight);
    dc.fillRectangle(r.x, r.y + r.h - 1, r.w, 1);
    dc.fillRectangle(r.x + r.w - 1, r.y, 1, r.h);
    // Stops one pixel short, leaving both shared corners to bottomRight: at width 10, columns 0 to
    // 8.
    if (r.w > 1 && r.h > 1) {
        dc.setForeground(topLeft);
        dc.fillRectangle(r.x, r.y, r.w - 1, 1);
        dc.fillRectangle(r.x, r.y, 1, r.h - 1);
    }
}
} // namespace

void drawRaisedRectangle(FXKDC& dc, const FXKRect& r, FXColor hilite, FXColor shadow) {
    frame(dc, r, hilite, shadow);
}

void drawSunkenRectangle(FXKDC& dc, const FXKRect& r, FXColor hilite, FXColor shadow) {
    frame(dc, r, shadow, hilite);
}

} // namespace FX
