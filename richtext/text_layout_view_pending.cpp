// Unfinished: placeholders for members whose bodies belong to the layout's
// painting, repaint and view code. Each one is removed from here when its
// real body lands.
#include "richtext/text_layout.h"

namespace FX {

// Unfinished: paints nothing yet.
void FXKTextLayout::paint(FXKDC&, const FXKRect&, bool, FXuint) {}

// Unfinished: paints nothing yet.
void FXKTextLayout::paintViewBackground(FXKTextLayoutNode*, FXKDC&, const FXKRect&, FXuint) {}

void FXKTextLayout::setOrigin(FXint x, FXint y) {
    originX_ = x;
    originY_ = y;
}

// Unfinished: asks for no repaint yet.
void FXKTextLayout::update(const FXKRect&) {}

// Unfinished: asks for no repaint yet.
void FXKTextLayout::invalidate(const FXKRect&) {}

void FXKTextLayout::setWaterImage(FXImage* image) {
    if (image == waterImage_)
        return;
    waterImage_ = image;
    if (waterImage_ && isCreated())
        waterImage_->create();
}

} // namespace FX
