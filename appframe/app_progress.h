// Progress records of the application object and the runtime's way in to
// them. FXKelvaneApp::reportProgress (appframe/app.h) applies an
// AppProgressRecord to the application's progress window (and to further
// sinks) on the GUI thread; FXKelvaneAppProgress is the runtime's progress
// interface over it, callable from any thread.
//
// The record does not own its icon or animation strip. The reporter holds a
// plain pointer to the application, cleared (under the reporter's lock, so
// no report is under way) when the application goes.
#pragma once

#include <cstdint>

#include <fox-1.6/fx.h>

#include "platform/threads.h"
#include "runtime/processor/progress.h"
#include "runtime/processor/string.h"

namespace FX {

class FXKelvaneApp;

// Flag bits of a progress record.
enum : FXuint {
    PROGRESS_TEXT = 0x1,
    PROGRESS_VALUE = 0x2,
    PROGRESS_CAPTION = 0x4,
    PROGRESS_KEEP_BAR = 0x40,      // leave the bar as it is
    PROGRESS_NO_AUTOSHOW = 0x80,   // do not show the window by itself
    PROGRESS_BUSY = 0x100,         // busy indication
    PROGRESS_NO_EVENTS = 0x200,    // do not run pending events after the report
    PROGRESS_WINDOW_ONLY = 0x1000, // not to the further sinks
    PROGRESS_SUPPRESS = 0x2000,    // suppress showing
    PROGRESS_KEEP_FLAGS = 0x4000,  // keep the flags gathered so far
    PROGRESS_NO_BAR_INFO = 0x8000, // set with 0x80 on a record without 0x40, 0x2 and 0x100
    PROGRESS_ICON = 0x10000,
    PROGRESS_ANIMATION = 0x20000,
    PROGRESS_ANIMATION_FRAMES = 0x40000,
    PROGRESS_ANIMATION_INTERVAL = 0x80000,
};

struct AppProgressRecord {
    FXuint flags = 0;
    FXint value = 0;
    FXint reserved = 0; // carried along, not read
    Processor::String caption;
    Processor::String text;
    FXIcon* icon = nullptr;
    FXImage* animation = nullptr;
    FXint animationFrames = 0;
    FXint animationInterval = 0;
};

class FXKelvaneAppProgress : public Processor::Progress {
public:
    explicit FXKelvaneAppProgress(FXKelvaneApp* app) : app_(app) {}
    ~FXKelvaneAppProgress() override = default;

    // The progress interface only (anything else: the empty reference).
    Processor::InterfaceRef QueryInterface(uint32_t id) override;
    // The record with the extension fields zero to the application's
    // reportProgress; true when it answered exactly true. False once the
    // application is gone.
    bool Report(Processor::ProgressInfo& info) override;
    // The application goes: waits for a report under way (any thread but the
    // one reporting).
    void Detach();

private:
    Mutex lock_; // guards app_ for the whole of a report
    FXKelvaneApp* app_;
};

} // namespace FX
