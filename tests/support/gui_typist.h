// Real input for the dialog tests on the display: xdotool types into a
// window found by its title from a thread of its own while the test runs the
// dialog's modal loop, and a safety timer ends a loop whose keys never came.
#pragma once

#include <fox-1.6/fx.h>

#include <string>
#include <thread>

namespace kvtest {

// Waits for a shown window whose title is `title`, gives it the focus and
// runs `keys` (xdotool commands; ";" starts a command of its own after
// "type"). With `screenshot`, a picture of the focused window is then kept
// under that name (the build tree) and `after` is run (commands separated by
// ";" as well).
std::thread typeInto(const std::string& title, const std::string& keys, const char* screenshot = nullptr,
                     const std::string& after = "");

// The xdotool command that clicks the middle of `widget` ("mousemove X Y
// click 1"), for the keys of typeInto. Call on the GUI thread once the widget
// is laid out (from inside the dialog's modal loop: FXKelvaneApp::callAsync).
std::string clickCommand(FX::FXWindow* widget);

// True once a shown window of that title exists (at most `seconds`).
bool waitForWindow(const std::string& title, int seconds = 10);

// Ends whatever runs (the modal loop, else the main loop) with 999 when its
// time comes, so that a failing test fails instead of hanging.
class ModalSafety : public FX::FXObject {
    FXDECLARE(ModalSafety)
public:
    ModalSafety() = default;
    ~ModalSafety() override;
    // Arms (again) for the next run.
    void arm(FX::FXApp* app, FX::FXuint ms = 20000);
    long onTimeout(FX::FXObject*, FX::FXSelector, void*);

private:
    FX::FXApp* app_ = nullptr;
};

} // namespace kvtest
