// Helpers of the display tests of panes and toolbars: a frame of a fixed default
// size, and painting a window into a marked image with a dirty rectangle.
#pragma once

#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

#include <memory>

#include "platform/toolkit/toolkit.h"

namespace kvtest {

// A child whose default size is given.
class SizedBox : public FX::FXFrame {
public:
    SizedBox(FX::FXComposite* parent, FX::FXint w, FX::FXint h, FX::FXuint hints = 0)
        : FX::FXFrame(parent, hints | FX::FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0), w_(w), h_(h) {}
    FX::FXint getDefaultWidth() override { return w_; }
    FX::FXint getDefaultHeight() override { return h_; }
    void setDefaultSize(FX::FXint w, FX::FXint h) {
        w_ = w;
        h_ = h;
    }

private:
    FX::FXint w_, h_;
};

constexpr FX::FXColor kMarker = FXRGB(255, 0, 255);

// An image of the window's size filled with the marker colour, into which
// `paint` draws with the context clipped to `dirty`.
template <class Paint>
std::unique_ptr<FX::FXImage> paintInto(FX::FXApp* app, FX::FXint w, FX::FXint h, const FX::FXKRect& dirty,
                                       Paint paint) {
    std::unique_ptr<FX::FXImage> image(new FX::FXImage(app, nullptr, FX::IMAGE_OWNED | FX::IMAGE_KEEP, w, h));
    for (FX::FXint y = 0; y < h; ++y)
        for (FX::FXint x = 0; x < w; ++x)
            image->setPixel(x, y, kMarker);
    image->create();
    {
        FX::FXKImageDC dc(image.get());
        dc.setClipRectangle(dirty);
        paint(dc, dirty);
    }
    return image;
}

inline FX::FXColor opaque(FX::FXColor c) { return c | FXRGBA(0, 0, 0, 255); }

} // namespace kvtest
