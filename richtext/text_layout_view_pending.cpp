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
    originX = x;
    originY = y;
}

// Unfinished: asks for no repaint yet.
void FXKTextLayout::update(const FXKRect&) {}

// Unfinished: asks for no repaint yet.
void FXKTextLayout::invalidate(const FXKRect&) {}

void FXKTextLayout::setWaterImage(FXImage* image) {
    if (image == waterImage)
        return;
    waterImage = image;
    if (waterImage && isCreated())
        waterImage->create();
}

} // namespace FX
