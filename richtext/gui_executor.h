// The application's executor as the rich-text layer sees it: run a call on
// the GUI thread on behalf of another thread and wait for it.
//
// The application object of the application frame (FXKelvaneApp) implements
// it; the rich-text layer finds it from any FXApp* without depending on the
// frame. A program whose application has no executor runs the call at once
// on the calling thread.
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

class FXKGuiExecutor {
public:
    // A call run on the GUI thread: one pointer-sized argument, a 32-bit result.
    typedef FXuint (*Function)(FXuval argument);

    virtual ~FXKGuiExecutor() = default;

    // True on the thread that made the application (the GUI thread).
    virtual bool isGuiThread() const = 0;

    // On the GUI thread: fn(argument) at once, and its result. On any other
    // thread: fn(argument) is queued for the GUI thread's event loop and the
    // caller waits until it has run; the answer is then 1. When the call is
    // dropped before it ran (its chore removed, the application taken down),
    // the caller is released and the answer is 0.
    virtual FXuint executeSync(Function fn, FXuval argument) = 0;

    // The executor of an application, or null.
    static FXKGuiExecutor* of(FXApp* app) { return dynamic_cast<FXKGuiExecutor*>(app); }
};

// fn(argument) on the GUI thread of app's executor; with no executor, at once
// on this thread. False when the call was dropped before it ran.
inline bool runInGuiThread(FXApp* app, FXKGuiExecutor::Function fn, FXuval argument) {
    FXKGuiExecutor* executor = FXKGuiExecutor::of(app);
    if (!executor || executor->isGuiThread()) {
        fn(argument);
        return true;
    }
    return executor->executeSync(fn, argument) != 0;
}

} // namespace FX
