// Locks of the runtime and small thread services.
//
//   Common::StaticMutex       recursive lock for static storage; usable before
//                             any constructor ran and after static
//                             destructors ran
//   Common::ReadWriteLock     recursive reader/writer lock (a reader may
//                             become the writer when nobody else reads)
//   Processor::ProtectedObject base of objects with their own mutex
//   Common::SignalOnce        set a flag and signal a semaphore once
//   priority levels 0..3      scheduler priorities 1, 15, 16, 30
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/threads.h"

namespace Common {

// ---- thread services -------------------------------------------------------------

// The scheduler's identifier of the calling thread (non-zero).
std::uint32_t CurrentThreadId();
void Sleep(std::uint32_t milliseconds);

// Priority levels: 0, 1, 2 (every new thread), 3 stand for the scheduler
// priorities 1, 15, 16 and 30; any other level is set as 1.
constexpr std::uint32_t kPriorityLevelLowest = 0;
constexpr std::uint32_t kPriorityLevelLow = 1;
constexpr std::uint32_t kPriorityLevelNormal = 2;
constexpr std::uint32_t kPriorityLevelHigh = 3;
int PriorityOfLevel(std::uint32_t level);
// At most 1: 0; 2..15: 1; 16..29: 2; 30 or more: 3.
std::uint32_t LevelOfPriority(int priority);
void SetCurrentThreadPriority(std::uint32_t level);
std::uint32_t GetCurrentThreadPriority();

// A new thread-library mutex (ordinary allocation). DestroyMutex runs its
// destructor in place; the caller frees the memory (operator delete).
::Mutex* CreateMutex();
void DestroyMutex(::Mutex* mutex);

// ---- StaticMutex -------------------------------------------------------------------

// A recursive lock meant for static storage. Its constructor is constexpr and
// only zeroes, so a static StaticMutex is constant-initialised and works
// before any dynamic initialiser has run; its destructor leaves it usable
// (later locks free the wait signal again), so it also works after static
// destructors ran. The fast path is one atomic increment and one decrement;
// threads that meet wait on one shared signal that wakes one thread per
// unlock.
class StaticMutex {
public:
    using Signal = ::StaticMutexSignal;

    constexpr StaticMutex() noexcept
        : lockCount_(0), depth_(0), owner_(0), signal_(nullptr), closing_(false) {}
    StaticMutex(const StaticMutex&) = delete;
    StaticMutex& operator=(const StaticMutex&) = delete;
    ~StaticMutex();

    void Lock();
    void Unlock();
    // The same under the standard's names, for std::lock_guard and std::unique_lock.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

    // The thread library's signal primitives.
    static Signal* CreateSignal() { return CreateStaticMutexSignal(); }
    static void DeleteSignal(Signal* s) { DeleteStaticMutexSignal(s); }
    static void WaitSignal(Signal* s) { WaitStaticMutexSignal(s); }
    static void SetSignal(Signal* s) { SetStaticMutexSignal(s); }
    static void Idle() { IdleStaticMutexSignal(); }

    // Holds the lock for the length of a block.
    class Guard {
    public:
        explicit Guard(StaticMutex& m) : mutex_(m) { mutex_.Lock(); }
        ~Guard() { mutex_.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        StaticMutex& mutex_;
    };

private:
    Signal* GetSignal(bool makingAllowed);
    void FreeSignal();

    // Holder's recursion plus the waiting threads.
    std::atomic<std::int32_t> lockCount_;
    // Changed only by the holder.
    std::int32_t depth_;
    std::atomic<std::uint32_t> owner_;
    // Null while none exists; kSignalBusy while the holder takes it away.
    std::atomic<Signal*> signal_;
    std::atomic<bool> closing_;
};

// ---- ReadWriteLock -----------------------------------------------------------------

// A reader/writer lock. Read locks are counted per thread (one node per read
// lock held); the writer may lock again, and may also read; a thread that
// holds only read locks of its own can take the write lock. Blocked threads
// wait on a semaphore and all of them try again whenever a lock is released
// (no queue, no preference of writers). The lock's own mutex is held only for
// the bookkeeping, never while a thread waits.
class ReadWriteLock {
public:
    ReadWriteLock();
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void LockRead();
    // Does nothing when the calling thread holds no read lock.
    void UnlockRead();
    void LockWrite();
    void UnlockWrite();

    class ReadGuard {
    public:
        explicit ReadGuard(ReadWriteLock& l) : lock_(l) { lock_.LockRead(); }
        ~ReadGuard() { lock_.UnlockRead(); }
        ReadGuard(const ReadGuard&) = delete;
        ReadGuard& operator=(const ReadGuard&) = delete;

    private:
        ReadWriteLock& lock_;
    };
    class WriteGuard {
    public:
        explicit WriteGuard(ReadWriteLock& l) : lock_(l) { lock_.LockWrite(); }
        ~WriteGuard() { lock_.UnlockWrite(); }
        WriteGuard(const WriteGuard&) = delete;
        WriteGuard& operator=(const WriteGuard&) = delete;

    private:
        ReadWriteLock& lock_;
    };

private:
    struct Node {
        Node* next;
        std::uint32_t thread;
    };
    void WakeWaiters(); // with mutex_ held

    std::int32_t writeCount_ = 0; // the writer's recursion (touched by the writer only)
    std::int32_t waiters_ = 0;
    std::uint32_t writer_ = 0;
    Node* readers_ = nullptr;
    Node* free_ = nullptr;
    ::Semaphore semaphore_{0};
    ::Mutex mutex_;
};

// ---- SignalOnce ---------------------------------------------------------------

// A flag that is set once, and a semaphore that is signalled when it is.
struct SignalOnceState {
    bool signalled = false;
    ::Semaphore semaphore{0};
    ::Mutex mutex;
};
// When the flag is not yet set: under the mutex set it and signal the
// semaphore once. Later calls do nothing.
void SignalOnce(SignalOnceState& state);

} // namespace Common

namespace Processor {

// Base of objects with their own mutex (made with the object, destroyed with
// it). The mutex is re-entrant.
class ProtectedObject {
public:
    ProtectedObject();
    virtual ~ProtectedObject();
    ProtectedObject(const ProtectedObject&) = delete;
    ProtectedObject& operator=(const ProtectedObject&) = delete;

    ::Mutex& GetMutex() const { return *mutex_; }

    // Locks the object's mutex while it lives.
    class Guard {
    public:
        explicit Guard(const ProtectedObject* object) : object_(object) { object_->mutex_->Lock(); }
        ~Guard() { object_->mutex_->Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        const ProtectedObject* object_;
    };

private:
    ::Mutex* mutex_;
};

} // namespace Processor
