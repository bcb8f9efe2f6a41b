/*
 * Wraps a scheduler thread in an object that owns its handle and speaks in priority levels, and
 * builds the restartable Processor thread on top. ThreadImpl holds at most one Common::Thread,
 * none until the first Start; its other calls go to that thread or, without one, answer false or 0
 * or do nothing.
 */
#include "runtime/common/thread.h"

#include "runtime/common/error.h"
#include "runtime/common/sync.h"

namespace Common {

ThreadAccessor::~ThreadAccessor() = default;

Thread::Thread(ThreadFunction function, void* argument)
    : handle_(ThreadScheduler::CreateThread(function, argument, PriorityOfLevel(2))) {
    // Throwing here also keeps a zero handle from DeleteThread, since the destructor does not run
    // for an object whose constructor failed.
    if (handle_ == 0)
        throw Error(kThreadStartFirstId, kThreadStartSecondId, kThreadStartCode);
}

Thread::~Thread() { ThreadScheduler::DeleteThread(handle_); }

void Thread::Wait() { ThreadScheduler::WaitForThreadTermination(handle_); }

bool Thread::WaitTimed(std::uint32_t milliseconds) {
    return ThreadScheduler::WaitForThreadTermination(handle_, milliseconds);
}

bool Thread::Terminate() { return ThreadScheduler::TerminateThread(handle_); }

void Thread::SetPriority(std::uint32_t level) {
    ThreadScheduler::SetThreadPriority(handle_, PriorityOfLevel(level));
}

std::uint32_t Thread::GetPriority() { return LevelOfPriority(ThreadScheduler::GetThreadPriority(handle_)); }

std::int32_t Thread::GetResult() {
    std::uint32_t result = 0;
    if (!ThreadScheduler::GetThreadResult(handle_, result))
        return -1;
    // A function that returned 0xffffffff reads as -1 too, just like one still running.
    return std::int32_t(result);
}

} // namespace Common

namespace Processor {

Thread::~Thread() = default;

namespace {

class ThreadImpl final : public Thread {
public:
    explicit ThreadImpl(bool noWait) : noWait_(noWait) {}

    ~ThreadImpl() override {
        if (thread_ && !noWait_ && thread_->GetHandle() != Common::CurrentThreadId())
            thread_->Wait();
    }

    bool Start(Common::ThreadFunction function, void* argument) override {
        // Made before the old thread is let go, so a failed start throws and leaves thread_ as it
        // was. The old thread is not waited for and may run beside the new one.
        auto next = std::make_unique<Common::Thread>(function, argument);
        thread_ = std::move(next);
        return true;
    }

    bool Wait() override {
        if (!thread_)
            return false;
        thread_->Wait();
        return true;
    }

    bool Stop(std::uint32_t milliseconds) override {
        if (!thread_)
            return false;
        if (noWait_)
            return thread_->Terminate();
        if (thread_->WaitTimed(milliseconds))
            return false;
        return thread_->Terminate();
    }

    std::uint32_t GetId() override { return thread_ ? thread_->GetHandle() : 0; }

    void SetPriority(std::uint32_t level) override {
        // PriorityOfLevel would turn an unknown level into the lowest; here 7 becomes 2, thus
        // priority 16 instead of 1. Before the first Start the level is dropped, not remembered.
        if (level != 0 && level != 1 && level != 3)
            level = 2;
        if (thread_)
            thread_->SetPriority(level);
    }

private:
    std::unique_ptr<Common::Thread> thread_;
    const bool noWait_;
};

} // namespace

std::unique_ptr<Thread> NewThread(bool noWait) { return std::make_unique<ThreadImpl>(noWait); }

} // namespace Processor
