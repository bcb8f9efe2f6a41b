// An image strip for the GUI tests of animations and progress windows: its
// frames are `frameWidth` wide, each filled with its own colour
// (stripFrameColor), and it tells when it is deleted.
#pragma once

#include <fox-1.6/fx.h>

inline FX::FXColor stripFrameColor(FX::FXint frame) { return FXRGB(10 * frame, 100, 200); }

class Strip : public FX::FXImage {
public:
    Strip(FX::FXApp* app, FX::FXint width, FX::FXint height, FX::FXint frameWidth, bool* deleted = nullptr)
        : FX::FXImage(app, nullptr, FX::IMAGE_OWNED | FX::IMAGE_KEEP, width, height), deleted_(deleted) {
        for (FX::FXint y = 0; y < height; ++y)
            for (FX::FXint x = 0; x < width; ++x)
                setPixel(x, y, stripFrameColor(x / frameWidth));
    }
    ~Strip() override {
        if (deleted_)
            *deleted_ = true;
    }

private:
    bool* deleted_;
};
