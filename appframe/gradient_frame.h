// FXKGradientFrame: a packer whose background is a gradient from its back
// colour to its gradient colour, drawn by the application's theme; under a
// flat-look theme a box in stock colour 6 with an outline in stock colour 7.
// Made without GRADIENTFRAME_GRADIENT it paints as a plain packer.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

enum : FXuint {
    // The frame paints its gradient (through paint24). The bit of the
    // system's packer options that no stock packer option uses.
    GRADIENTFRAME_GRADIENT = 0x100000,
};

class FXKGradientFrame : public FXPacker, public FXToolkitWindow {
    FXDECLARE(FXKGradientFrame)
public:
    FXKGradientFrame(FXComposite* parent, FXuint options = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                     FXint h = 0, FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING,
                     FXint pt = DEFAULT_SPACING, FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING,
                     FXint vs = DEFAULT_SPACING);

    void setGradientColor(FXColor color);
    FXColor getGradientColor() const { return gradientColor_; }

    void create() override;
    void paint24(FXKDC& dc, const FXKRect& dirty) override;

    long onPaint(FXObject*, FXSelector, void*);

protected:
    FXKGradientFrame() {}

private:
    FXColor gradientColor_ = FXRGB(120, 120, 255);
};

} // namespace FX
