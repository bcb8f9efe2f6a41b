// ScopeExit: runs a function when the scope it was made in ends, on every way
// out (return, break, exception), unless Dismiss was called first. For work
// that must be undone only when a step fails, make the guard before the step
// and dismiss it after the step succeeded.
//
//   ScopeExit restore([&] { beginWaitCursor(app, waiting); });
//
// The function runs on the thread that leaves the scope. A function that
// throws while the scope is left by an exception ends the process, as any
// destructor that throws during unwinding does.
#pragma once

#include <utility>

template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F function) : function_(std::move(function)) {}
    ~ScopeExit() noexcept(false) {
        if (active_)
            function_();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    // The function is not run.
    void Dismiss() noexcept { active_ = false; }

private:
    F function_;
    bool active_ = true;
};
