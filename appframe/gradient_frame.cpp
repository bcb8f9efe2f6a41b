/*
 * Picks between two looks for a packer's background. The constructor turns the gradient option
 * into the window's paint24 flag; onPaint tests that flag and the display, and either leaves the
 * event to FXPacker or passes it to paintWindow for the look that paint24 draws.
 */
#include "appframe/gradient_frame.h"

namespace FX {

FXDEFMAP(FXKGradientFrame)
FXKGradientFrameMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKGradientFrame::onPaint),
};
FXIMPLEMENT(FXKGradientFrame, FXPacker, FXKGradientFrameMap, ARRAYNUMBER(FXKGradientFrameMap))

FXKGradientFrame::FXKGradientFrame(FXComposite* parent, FXuint options, FXint x, FXint y, FXint w, FXint h,
                                   FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(parent, options & ~GRADIENTFRAME_GRADIENT, x, y, w, h, pl, pr, pt, pb, hs, vs) {
    // The bit was masked out of the options given to FXPacker, so the paint24 flag is what records
    // the choice.
    if (options & GRADIENTFRAME_GRADIENT)
        setPaint24(this, true);
}

void FXKGradientFrame::setGradientColor(FXColor color) {
    gradientColor_ = color;
    update();
}

void FXKGradientFrame::create() { FXComposite::create(); }

long FXKGradientFrame::onPaint(FXObject* sender, FXSelector sel, void* ptr) {
    // Without the gradient, or on a display that does not paint through
    // paint24, the packer's own look.
    if (!usesPaint24(this) || !IsUsingPaint24(getApp()))
        return FXPacker::onPaint(sender, sel, ptr);
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

void FXKGradientFrame::paint24(FXKDC& dc, const FXKRect&) {
    // The gradient spans the whole frame; started from the dirty part instead, its colours would
    // not meet those already on screen.
    FXKRect all(0, 0, getWidth(), getHeight());
    FXTheme& theme = FXTheme::of(getApp());
    if (theme.isFlatLook()) {
        dc.setForeground(getStockColorValue(getApp(), 6));
        dc.fillRectangle(all);
        dc.setForeground(getStockColorValue(getApp(), 7));
        dc.drawRectangle(all); // the one-pixel outline along the edges
        return;
    }
    dc.setBackground(getBackColor());
    dc.setForeground(gradientColor_);
    FXTheme::GradientFill(dc, all, 2);
}

} // namespace FX
