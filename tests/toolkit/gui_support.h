// Helpers of the toolkit layer's GUI tests: an application on the tests'
// display, and reading back what a window shows.
#pragma once

#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

#include <memory>

#include "platform/toolkit/fxapp.h"

namespace guitest {

inline std::unique_ptr<FX::FXToolkitApp> openApp()
{
    static int argc = 1;
    static char name[] = "gui_toolkit";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<FX::FXToolkitApp> app(new FX::FXToolkitApp("gui_toolkit", "test"));
    app->init(argc, argv, true);
    return app;
}

// Lets the window system map and paint everything pending.
inline void settle(FX::FXApp& app)
{
    for (int i = 0; i < 5; ++i) {
        app.flush(true);
        app.runWhileEvents();
        app.repaint();
    }
    app.flush(true);
}

// The pixels a window shows in a rectangle (owned by the caller).
inline std::unique_ptr<FX::FXImage> grab(FX::FXWindow* window, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
{
    std::unique_ptr<FX::FXImage> img(
        new FX::FXImage(window->getApp(), nullptr, FX::IMAGE_KEEP | FX::IMAGE_OWNED, w, h));
    img->create();
    {
        FX::FXDCWindow dc(img.get());
        dc.drawArea(window, x, y, w, h, 0, 0);
    }
    img->restore();
    return img;
}

inline int channelDistance(FX::FXColor a, FX::FXColor b)
{
    int d = 0;
    d = std::max(d, std::abs(int(FXREDVAL(a)) - int(FXREDVAL(b))));
    d = std::max(d, std::abs(int(FXGREENVAL(a)) - int(FXGREENVAL(b))));
    d = std::max(d, std::abs(int(FXBLUEVAL(a)) - int(FXBLUEVAL(b))));
    return d;
}

}  // namespace guitest
