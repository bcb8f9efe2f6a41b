// A button press and release fed to an application's raw dispatch, as if
// the X server had sent them: for tests of what the dispatch itself does
// (modal filters) without a pointer. Include after the toolkit headers.
#pragma once

#include <fx.h>

#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

namespace guitest {

// An application of class App whose raw dispatch a test can feed.
template <class App>
class RawPressApp : public App {
public:
    using App::App;
    // Button 1 pressed and released at (5, 5) of the window.
    void press(FX::FXWindow* window) {
        XEvent ev{};
        ev.xbutton.type = ButtonPress;
        ev.xbutton.display = static_cast<Display*>(this->getDisplay());
        ev.xbutton.window = Window(window->id());
        ev.xbutton.button = Button1;
        ev.xbutton.x = ev.xbutton.y = 5;
        this->dispatchEvent(ev);
        ev.xbutton.type = ButtonRelease;
        this->dispatchEvent(ev);
    }
};

// A 30 x 30 frame at (0, 0) of its parent that counts the left presses it
// gets (through handle, so it needs no meta-class of its own).
class PressCounter : public FX::FXFrame {
public:
    explicit PressCounter(FX::FXComposite* parent) : FX::FXFrame(parent, FX::LAYOUT_EXPLICIT, 0, 0, 30, 30) {}
    long handle(FX::FXObject* sender, FX::FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == FX::SEL_LEFTBUTTONPRESS) {
            ++presses;
            return 1;
        }
        return FX::FXFrame::handle(sender, sel, ptr);
    }
    int presses = 0;
};

} // namespace guitest
