// The timeout monitor: calls a function once after a number of
// milliseconds, on a worker thread, independently of the toolkit's event
// loop. One process-wide monitor keeps the pending timers ordered by due time
// and one worker (a pool task) that sleeps until the next one is due. It
// exists only while some timer is registered: the first add_timeout makes it,
// and it goes with the last pending timer. A timer may ask for its callback to
// run on a pool thread of its own instead of the monitor's worker.
//
// Time is a monotonic clock in milliseconds, 32 bits wide; every comparison
// is relative to a timer's start, so the wrap is harmless.
//
// Callbacks never run under the timer lock: they may add and stop timers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/threads.h"
#include "runtime/common/thread.h"

namespace Common {

class TimeoutMonitor;

// Milliseconds of a monotonic clock (wrapping at 32 bits).
std::uint32_t monotonic_ms();

// One timer. Held through shared pointers; the monitor's list holds a
// pending timer too, so dropping the caller's pointer does not stop it (use
// stop_timeout). Destroying the last reference stops it.
class TimeoutImpl : public std::enable_shared_from_this<TimeoutImpl> {
public:
    TimeoutImpl(ThreadFunction callback, void* context, std::uint32_t interval, bool ownThread);
    ~TimeoutImpl();
    TimeoutImpl(const TimeoutImpl&) = delete;
    TimeoutImpl& operator=(const TimeoutImpl&) = delete;

    std::uint32_t Interval() const { return interval_; }
    std::uint32_t Start() const { return start_; }

private:
    friend class TimeoutMonitor;
    friend struct TimeoutAccess;

    // Guarded by the timer lock.
    std::shared_ptr<TimeoutImpl> next_;
    std::shared_ptr<TimeoutMonitor> monitor_; // while registered and not yet fired
    bool firing_ = false;
    std::uint32_t firingThread_ = 0;
    // Set while the callback is not running.
    Event notFiring_{true, true};

    const ThreadFunction callback_;
    void* const context_;
    const std::uint32_t interval_;
    const std::uint32_t start_;
    const bool ownThread_;
};

using Timeout = std::shared_ptr<TimeoutImpl>;

// Makes a timer that calls `callback(context)` once, `interval` milliseconds
// from now: on the monitor's worker, or with `ownThread` on a pool thread of
// its own. Throws Common::Error when no worker can be started.
Timeout add_timeout(ThreadFunction callback, void* context, std::uint32_t interval, bool ownThread = false);

// Stops a timer: a pending one never fires. When its callback is running on
// another thread, waits until it has returned (a callback stopping its own
// timer does not wait). Stopping a fired or stopped timer does nothing.
void stop_timeout(TimeoutImpl* timer);
inline void stop_timeout(const Timeout& timer) { stop_timeout(timer.get()); }

namespace TimeoutTesting {
// Replaces the clock (null: the monotonic clock again).
using Clock = std::uint32_t (*)();
void SetClock(Clock clock);
// Monitor workers running now, and monitors made so far.
int LiveWorkers();
int MonitorsMade();
} // namespace TimeoutTesting

} // namespace Common
