// Helpers of the toolkit layer's GUI tests: an application on the tests'
// display, and reading back what a window shows.
#pragma once

#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

#include <unistd.h>

#include <functional>
#include <memory>

#include "platform/toolkit/fxapp.h"

namespace guitest {

inline std::unique_ptr<FX::FXToolkitApp> openApp() {
    static int argc = 1;
    static char name[] = "gui_toolkit";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<FX::FXToolkitApp> app(new FX::FXToolkitApp("gui_toolkit", "test"));
    app->init(argc, argv, true);
    return app;
}

// Lets the window system map and paint everything pending.
inline void settle(FX::FXApp& app) {
    for (int i = 0; i < 5; ++i) {
        app.flush(true);
        app.runWhileEvents();
        app.repaint();
    }
    app.flush(true);
}

// The pixels a window shows in a rectangle (owned by the caller).
inline std::unique_ptr<FX::FXImage> grab(FX::FXWindow* window, FX::FXint x, FX::FXint y, FX::FXint w,
                                         FX::FXint h) {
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

// Tests of one build tree share a display and run in parallel, so another
// test's window may cover ours. Each test process puts its windows at a
// place of its own, and reads back through grabShown, which raises the
// window and paints it again until `ready` accepts what it reads.
inline FX::FXint testX(FX::FXint width) { return FX::FXint((getpid() * 37) % (800 - width)); }
inline FX::FXint testY(FX::FXint height) { return FX::FXint((getpid() * 53) % (600 - height)); }

inline std::unique_ptr<FX::FXImage> grabShown(FX::FXWindow* window, FX::FXint x, FX::FXint y, FX::FXint w,
                                              FX::FXint h,
                                              const std::function<bool(const FX::FXImage&)>& ready) {
    std::unique_ptr<FX::FXImage> img;
    for (int attempt = 0; attempt < 40; ++attempt) {
        window->getShell()->raise();
        window->update();
        settle(*window->getApp());
        img = grab(window, x, y, w, h);
        if (ready(*img))
            break;
        usleep(50000);
    }
    return img;
}

inline int channelDistance(FX::FXColor a, FX::FXColor b) {
    int d = 0;
    d = std::max(d, std::abs(int(FXREDVAL(a)) - int(FXREDVAL(b))));
    d = std::max(d, std::abs(int(FXGREENVAL(a)) - int(FXGREENVAL(b))));
    d = std::max(d, std::abs(int(FXBLUEVAL(a)) - int(FXBLUEVAL(b))));
    return d;
}

} // namespace guitest
