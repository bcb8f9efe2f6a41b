// The thread library: a scheduler of threads with numeric priorities,
// events, re-entrant mutexes, counting semaphores, and the signal primitives
// on which Common::StaticMutex waits. Built over the C++ library's threads.
// docs/platform-threads.md describes the choices (event flags, priorities,
// termination).
//
// Every object here may be used from any thread. Thread handles are the
// threads' identifiers: small non-zero 32-bit numbers of our own, the value
// that ThreadScheduler::GetCurrentThreadId answers on that thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class ThreadScheduler {
public:
    using Handle = std::uint32_t; // 0: no thread
    using Function = std::uint32_t (*)(void* argument);

    // The priority every new thread gets when none is asked for.
    static constexpr int kDefaultPriority = 16;

    // Starts `function(argument)` on a new thread at once. Answers the new
    // thread's handle, or 0 when the system cannot make a thread.
    static Handle CreateThread(Function function, void* argument, int priority = kDefaultPriority);
    // Lets go of a thread made by CreateThread: a thread that has ended is
    // joined, a running one goes on to its end on its own. The handle is
    // invalid afterwards. False for an unknown handle.
    static bool DeleteThread(Handle thread);
    // Forced termination cannot be done safely with these threads (the
    // victim's locks and memory would be left behind): always false, the
    // thread goes on.
    static bool TerminateThread(Handle thread);
    // Waits until the thread has ended; true when it has. False at once for
    // an unknown handle, a thread not made by CreateThread, and the calling
    // thread itself (it would wait for ever).
    static bool WaitForThreadTermination(Handle thread);
    static bool WaitForThreadTermination(Handle thread, std::uint32_t milliseconds);
    // The result of the thread's function; false while it runs or for an
    // unknown handle.
    static bool GetThreadResult(Handle thread, std::uint32_t& result);

    // Priorities are kept per thread and read back exactly as set (an
    // ordinary user may not raise a thread's scheduling priority on Linux,
    // so the number is not handed to the system). Any thread may be asked,
    // including threads not made here (they start at kDefaultPriority).
    // False / kDefaultPriority for an unknown handle.
    static bool SetThreadPriority(Handle thread, int priority);
    static int GetThreadPriority(Handle thread);

    // The calling thread's identifier (assigned on first use; works on every
    // thread, also while and after static objects are destroyed).
    static std::uint32_t GetCurrentThreadId();
    static void Sleep(std::uint32_t milliseconds);

    class Thread {
    public:
        // The calling thread's handle.
        static Handle CurrentThread() { return GetCurrentThreadId(); }
    };
};

// An event: signalled or not.
//   manualReset  true:  a set event stays set (and releases every waiter)
//                       until Reset;
//                false: a set event releases one waiter (one that waits
//                       later, when none waits now) and is reset by it.
//   initialState true:  the event starts signalled.
class Event {
public:
    Event(bool manualReset, bool initialState);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    void Wait();
    // False when the time ran out first.
    bool Wait(std::uint32_t milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manualReset_;
    bool signalled_;
};

// A mutex that its holder may lock again; each Lock needs its Unlock.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() { mutex_.lock(); }
    bool TryLock() { return mutex_.try_lock(); }
    void Unlock() { mutex_.unlock(); }
    // The same under the standard's names, for std::lock_guard and std::unique_lock.
    void lock() { Lock(); }
    bool try_lock() { return TryLock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex mutex_;
};

// A counting semaphore.
class Semaphore {
public:
    explicit Semaphore(std::uint32_t initialCount = 0);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Waits until the count is above 0 and takes one.
    void Wait();
    // Adds `count` to the count, releasing as many waiters.
    void Signal(std::uint32_t count = 1);

private:
    std::mutex mutex_;
    std::condition_variable available_;
    std::uint64_t count_;
};

// The wait signal of a Common::StaticMutex: each SetStaticMutexSignal lets
// exactly one WaitStaticMutexSignal return, also one that starts waiting
// after the signal was set. Made on the heap, so that static mutexes can use
// it at any time of the process's life.
struct StaticMutexSignal;
StaticMutexSignal* CreateStaticMutexSignal();
void DeleteStaticMutexSignal(StaticMutexSignal* signal);
void WaitStaticMutexSignal(StaticMutexSignal* signal);
void SetStaticMutexSignal(StaticMutexSignal* signal);
// Gives the processor to another thread for a moment.
void IdleStaticMutexSignal();
