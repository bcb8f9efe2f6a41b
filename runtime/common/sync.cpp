/*
 * Implements the runtime's locks on atomics and the thread library's mutex, semaphore and signal.
 * StaticMutex counts the holder and the waiters in one atomic: an uncontended lock needs no more
 * than that, and a contended unlock passes the lock on through a signal. ReadWriteLock keeps its
 * state under a small mutex; a thread that cannot enter counts itself as a waiter, sleeps on the
 * semaphore and tests again after a release.
 */
#include "runtime/common/sync.h"

#include <mutex>
#include <new>

namespace Common {

// ---- thread services -------------------------------------------------------------

std::uint32_t CurrentThreadId() { return ThreadScheduler::GetCurrentThreadId(); }

void Sleep(std::uint32_t milliseconds) { ThreadScheduler::Sleep(milliseconds); }

int PriorityOfLevel(std::uint32_t level) {
    switch (level) {
    case 1:
        return 15;
    case 2:
        return 16;
    case 3:
        return 30;
    default:
        return 1;
    }
}

// Exact inverse of PriorityOfLevel for 1, 15, 16 and 30 only. Reading a level and setting it again
// can move other priorities: 20 gives level 2 and comes back as 16, while 5 gives level 1 and
// comes back as 15.
std::uint32_t LevelOfPriority(int priority) {
    if (priority <= 1)
        return 0;
    if (priority <= 15)
        return 1;
    if (priority <= 29)
        return 2;
    return 3;
}

void SetCurrentThreadPriority(std::uint32_t level) {
    ThreadScheduler::SetThreadPriority(ThreadScheduler::Thread::CurrentThread(), PriorityOfLevel(level));
}

std::uint32_t GetCurrentThreadPriority() {
    return LevelOfPriority(ThreadScheduler::GetThreadPriority(ThreadScheduler::Thread::CurrentThread()));
}

::Mutex* CreateMutex() { return new ::Mutex; }

void DestroyMutex(::Mutex* mutex) {
    if (mutex)
        mutex->~Mutex();
}

// ---- StaticMutex -------------------------------------------------------------------

namespace {
StaticMutex::Signal* const kSignalBusy = reinterpret_cast<StaticMutex::Signal*>(~std::uintptr_t(0));
}

StaticMutex::~StaticMutex() {
    Lock();
    closing_.store(true);
    FreeSignal();
    Unlock();
}

void StaticMutex::Lock() {
    const std::uint32_t self = CurrentThreadId();
    // With A holding the lock (count 1), B raises the count to 2 and waits. A's unlock brings it
    // to 1 and sets the signal, so B enters on its earlier increment, and a newcomer still finds
    // the count above 0 and cannot slip in.
    if (lockCount_.fetch_add(1) + 1 == 1) {
        depth_ = 1;
        owner_.store(self);
    } else if (owner_.load() == self) {
        ++depth_;
    } else {
        WaitSignal(GetSignal(true));
        // The unlock that set the signal handed the lock to this thread.
        depth_ = 1;
        owner_.store(self);
    }
    // closing_ stays set after the destructor, so each later holder gives up the signal here; no
    // further destructor run would free it.
    if (closing_.load())
        FreeSignal();
}

void StaticMutex::Unlock() {
    if (--depth_ > 0) {
        lockCount_.fetch_sub(1);
        return;
    }
    // The owner is cleared before the count drops. The other way round, a new holder could store
    // its id and have it wiped here, and its next recursive Lock would wait for itself.
    owner_.exchange(0);
    if (lockCount_.fetch_sub(1) - 1 > 0)
        SetSignal(GetSignal(false));
}

// An unlock can get here before the waiter it counted has made a signal. Whichever thread installs
// one first wins; the other deletes its own and uses the winner's, so both meet on the same
// object.
StaticMutex::Signal* StaticMutex::GetSignal(bool makingAllowed) {
    Signal* s = signal_.load();
    if (makingAllowed) {
        while (s == kSignalBusy) {
            Idle();
            s = signal_.load();
        }
    }
    while (s == nullptr) {
        Signal* made = CreateSignal();
        Signal* expected = nullptr;
        if (signal_.compare_exchange_strong(expected, made))
            return made;
        DeleteSignal(made);
        s = expected;
        while (makingAllowed && s == kSignalBusy) {
            Idle();
            s = signal_.load();
        }
    }
    return s;
}

// Only the holder calls this, so only a waiter (which waits out the mark)
// can meet the busy mark.
void StaticMutex::FreeSignal() {
    Signal* s = signal_.exchange(kSignalBusy);
    // A waiter raises lockCount_ before it asks for the signal, so a count no greater than the
    // holder's depth means that no waiter has the pointer.
    if (lockCount_.load() <= depth_) {
        signal_.store(nullptr);
        if (s)
            DeleteSignal(s);
    } else {
        signal_.store(s);
    }
}

// ---- ReadWriteLock -----------------------------------------------------------------

ReadWriteLock::ReadWriteLock() = default;

ReadWriteLock::~ReadWriteLock() {
    for (Node* list : {free_, readers_}) {
        while (list) {
            Node* next = list->next;
            delete list;
            list = next;
        }
    }
}

void ReadWriteLock::WakeWaiters() {
    // Woken threads test their condition anew and count themselves again if they must wait, so the
    // count restarts at zero. A wake-up sent before a counted thread reaches Wait stays in the
    // semaphore.
    if (waiters_ > 0) {
        semaphore_.Signal(std::uint32_t(waiters_));
        waiters_ = 0;
    }
}

void ReadWriteLock::LockRead() {
    const std::uint32_t self = CurrentThreadId();
    for (;;) {
        {
            std::lock_guard<::Mutex> lock(mutex_);
            if (writer_ == 0 || writer_ == self) {
                Node* n = free_;
                if (n)
                    free_ = n->next;
                else
                    n = new Node;
                n->thread = self;
                n->next = readers_;
                readers_ = n;
                return;
            }
            ++waiters_;
        }
        semaphore_.Wait();
    }
}

void ReadWriteLock::LockWrite() {
    const std::uint32_t self = CurrentThreadId();
    for (;;) {
        {
            std::lock_guard<::Mutex> lock(mutex_);
            if (writer_ == self) {
                ++writeCount_;
                return;
            }
            bool free = writer_ == 0;
            // Read locks of the calling thread itself do not stand in the way.
            for (Node* n = readers_; free && n; n = n->next)
                if (n->thread != self)
                    free = false;
            if (free) {
                writer_ = self;
                writeCount_ = 1;
                return;
            }
            ++waiters_;
        }
        semaphore_.Wait();
    }
}

void ReadWriteLock::UnlockRead() {
    const std::uint32_t self = CurrentThreadId();
    std::lock_guard<::Mutex> lock(mutex_);
    for (Node** link = &readers_; *link; link = &(*link)->next) {
        if ((*link)->thread != self)
            continue;
        Node* n = *link;
        *link = n->next;
        n->next = free_;
        free_ = n;
        // Needed even while readers remain: if A and B read and A waits to write, B's release is
        // enough, as A's own node does not block it.
        WakeWaiters();
        break;
    }
}

void ReadWriteLock::UnlockWrite() {
    // After two LockWrite calls the first unlock leaves 1 and returns; the second reaches 0 and
    // gives up the lock.
    if (--writeCount_ >= 1)
        return;
    std::lock_guard<::Mutex> lock(mutex_);
    writer_ = 0;
    WakeWaiters();
}

// ---- SignalOnce ---------------------------------------------------------------

void SignalOnce(SignalOnceState& state) {
    std::lock_guard<::Mutex> lock(state.mutex);
    if (!state.signalled) {
        state.signalled = true;
        state.semaphore.Signal();
    }
}

} // namespace Common

namespace Processor {

ProtectedObject::ProtectedObject() : mutex_(Common::CreateMutex()) {}

ProtectedObject::~ProtectedObject() {
    // This only runs the destructor, so the memory is freed separately; a delete expression would
    // run the destructor twice.
    Common::DestroyMutex(mutex_);
    ::operator delete(mutex_);
}

} // namespace Processor
