// Thread objects of the runtime.
//
//   Common::ThreadAccessor   a running thread or pool task: wait, priority,
//                            result
//   Common::Thread           a thread of its own
//   Common::start_thread     a task on the worker pool, as a ThreadAccessor
//   Processor::Thread        the Processor layer's restartable thread object
//
// Forced termination is not offered: Terminate answers false and the thread
// runs on (see docs/platform-threads.md).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/threads.h"

namespace Common {

// A thread's or task's function.
using ThreadFunction = std::uint32_t (*)(void* argument);

class ThreadAccessor {
public:
    virtual ~ThreadAccessor();
    // Until the thread or task has ended.
    virtual void Wait() = 0;
    // True when it ended within the time.
    virtual bool WaitTimed(std::uint32_t milliseconds) = 0;
    // Not offered: answers false, the thread runs on.
    virtual bool Terminate() = 0;
    // The scheduler's thread handle (the identifier the thread has).
    virtual ThreadScheduler::Handle GetHandle() = 0;
    virtual void SetPriority(std::uint32_t level) = 0;
    virtual std::uint32_t GetPriority() = 0;
    // The function's result; -1 while it has not returned.
    virtual std::int32_t GetResult() = 0;
};

class Thread : public ThreadAccessor {
public:
    // Starts the thread at once at priority level 2 (scheduler priority 16).
    // Throws Common::Error (identifiers 0xd6dfbf88, 0x4fb1b094, code 7) when
    // the system cannot make a thread.
    Thread(ThreadFunction function, void* argument);
    // Lets go of the thread; a thread still running ends on its own.
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Wait() override;
    bool WaitTimed(std::uint32_t milliseconds) override;
    bool Terminate() override;
    ThreadScheduler::Handle GetHandle() override { return handle_; }
    void SetPriority(std::uint32_t level) override;
    std::uint32_t GetPriority() override;
    std::int32_t GetResult() override;

private:
    ThreadScheduler::Handle handle_;
};

// Runs `function(argument)` as a task on the worker pool with the priority
// `level` (2: the worker's priority is left as it is). The caller owns the
// accessor; dropping it lets the task run on. Throws Common::Error
// (identifiers 0xd6dfbf88, 0x4fb1b094, code 7) when the pool gives no task.
std::unique_ptr<ThreadAccessor> start_thread(ThreadFunction function, void* argument, std::uint32_t level);

// Identifiers and code of a thread or task that could not be started.
constexpr std::uint32_t kThreadStartFirstId = 0xd6dfbf88;
constexpr std::uint32_t kThreadStartSecondId = 0x4fb1b094;
constexpr std::uint32_t kThreadStartCode = 7;

} // namespace Common

namespace Processor {

// A thread object that may be started again. Used by one owner at a time.
class Thread {
public:
    // Starts a new thread with the function and argument, replacing (and
    // letting go of) the one held before. True.
    virtual bool Start(Common::ThreadFunction function, void* argument) = 0;
    // Waits for the thread; false when none was started.
    virtual bool Wait() = 0;
    // No thread: false. Otherwise waits at most `milliseconds` for it (not
    // at all for a no-wait thread object) and answers false: a thread that
    // did not end in time is not forced and runs on.
    virtual bool Stop(std::uint32_t milliseconds) = 0;
    // The running thread's identifier, 0 when none was started.
    virtual std::uint32_t GetId() = 0;
    // Levels 0, 1 and 3 as given, anything else as 2.
    virtual void SetPriority(std::uint32_t level) = 0;
    // Waits for the thread unless the object is no-wait or the caller is
    // that thread itself.
    virtual ~Thread();
};

// A new thread object (owned by the caller). `noWait`: destroying or
// stopping it does not wait for the thread.
std::unique_ptr<Thread> NewThread(bool noWait);

} // namespace Processor
