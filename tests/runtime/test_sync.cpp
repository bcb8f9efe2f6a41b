/*
 * Runs the runtime's locks, thread wrappers, priority mapping and one-time signal on real threads
 * and checks who gets in and when. To show that a thread is blocked, a test lets it set an atomic
 * flag after the call under test, sleeps some tens of milliseconds and expects the flag still
 * clear; it then releases the lock and joins before expecting the flag set. Threads work on the
 * test's locals by reference, so a join or wait has to come before those locals go away. The one
 * thread that is left to end on its own waits on a static event instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
#include <thread>

#include "runtime/common/sync.h"
#include "runtime/common/thread.h"

namespace {

using Common::StaticMutex;

// Answers whether another thread can take the lock within `ms`.
template <typename Lock, typename Unlock>
bool OtherThreadGets(Lock lock, Unlock unlock, std::uint32_t ms = 50) {
    std::atomic<bool> got{false};
    Event done(true, false);
    std::thread t([&] {
        lock();
        got = true;
        unlock();
        done.Set();
    });
    done.Wait(ms);
    // Read before the join: once the thread has been joined the flag is set however long the lock
    // took.
    const bool result = got.load();
    t.join(); // the thread gets the lock at the latest when the caller lets go
    return result;
}

TEST(StaticMutex, RecursiveLockNeedsAsManyUnlocks) {
    static StaticMutex m;
    m.Lock();
    m.Lock();
    std::atomic<bool> got{false};
    std::thread t([&] {
        m.Lock();
        got = true;
        m.Unlock();
    });
    Common::Sleep(30);
    // Undoes one of the two locks, so this thread still owns the mutex and the other one must keep
    // waiting.
    m.Unlock();
    Common::Sleep(30);
    EXPECT_FALSE(got.load());
    m.Unlock();
    t.join();
    EXPECT_TRUE(got.load());
}

// Contention from several threads on one lock; each thread's section runs
// alone.
void Contend(StaticMutex& m) {
    // Both counters are plain ints, so only the mutex keeps them right. A second thread inside
    // would show as inside == 2, and a lost increment would leave total below 4 * 2000 = 8000.
    int inside = 0;
    int total = 0;
    std::thread threads[4];
    for (auto& t : threads)
        t = std::thread([&] {
            for (int i = 0; i < 2000; ++i) {
                StaticMutex::Guard g(m);
                // Locks again on the same thread, so each round also depends on recursion; both
                // guards release at the end of the round.
                StaticMutex::Guard again(m);
                EXPECT_EQ(++inside, 1);
                ++total;
                --inside;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(total, 8000);
}

TEST(StaticMutex, WorksInZeroStorageWithoutItsConstructor) {
    alignas(StaticMutex) static unsigned char storage[sizeof(StaticMutex)];
    // No constructor runs here, so all-zero bytes have to count as an unlocked mutex. The memset
    // also restores that state if the test runs again in the same process.
    std::memset(storage, 0, sizeof storage);
    Contend(*reinterpret_cast<StaticMutex*>(storage));
}

TEST(StaticMutex, WorksAfterItsDestructorRan) {
    alignas(StaticMutex) static unsigned char storage[sizeof(StaticMutex)];
    // Built in static storage so that the destructor can be called by hand while the memory stays
    // valid for the locks after it.
    auto* m = new (storage) StaticMutex;
    Contend(*m);
    m->~StaticMutex();
    // Later locks still work and free the signal they make again (no leak).
    Contend(*m);
    m->Lock();
    m->Unlock();
}

TEST(Priority, LevelsMapToSchedulerPrioritiesAndBack) {
    // Level 7 is out of range: it gets the same priority as level 0 and so reads back as 0, not 7.
    const struct {
        std::uint32_t level;
        int priority;
        std::uint32_t readBack;
    } cases[] = {{0, 1, 0}, {1, 15, 1}, {2, 16, 2}, {3, 30, 3}, {7, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Common::PriorityOfLevel(c.level), c.priority) << c.level;
        // Each case runs in its own thread, which leaves the test thread's priority alone.
        std::thread([&] {
            Common::SetCurrentThreadPriority(c.level);
            EXPECT_EQ(ThreadScheduler::GetThreadPriority(Common::CurrentThreadId()), c.priority);
            EXPECT_EQ(Common::GetCurrentThreadPriority(), c.readBack);
        }).join();
    }
    // Priorities between the table's values still give a level: 2 already counts as level 1 and 29
    // still as level 2, while values beyond either end go to level 0 or 3.
    EXPECT_EQ(Common::LevelOfPriority(-5), 0u);
    EXPECT_EQ(Common::LevelOfPriority(2), 1u);
    EXPECT_EQ(Common::LevelOfPriority(29), 2u);
    EXPECT_EQ(Common::LevelOfPriority(99), 3u);
}

std::uint32_t WaitOnEvent(void* arg) {
    static_cast<Event*>(arg)->Wait();
    return 5;
}

std::uint32_t SleepThenMark(void* arg) {
    Common::Sleep(50);
    static_cast<std::atomic<bool>*>(arg)->store(true);
    return 0;
}

std::uint32_t StoreId(void* arg) {
    static_cast<std::atomic<std::uint32_t>*>(arg)->store(Common::CurrentThreadId());
    return 0;
}

TEST(CommonThread, ResultWaitAndPriority) {
    Event go(true, false);
    Common::Thread t(WaitOnEvent, &go);
    // The thread is held in its wait until go is set, so there is no result yet; the 5 that
    // WaitOnEvent returns shows up after Wait.
    EXPECT_EQ(t.GetResult(), -1);
    EXPECT_EQ(t.GetPriority(), 2u);
    t.SetPriority(0);
    EXPECT_EQ(t.GetPriority(), 0u);
    EXPECT_FALSE(t.WaitTimed(10));
    EXPECT_FALSE(t.Terminate());
    go.Set();
    t.Wait();
    EXPECT_EQ(t.GetResult(), 5);
}

TEST(ProcessorThread, NeverStarted) {
    auto t = Processor::NewThread(false);
    EXPECT_FALSE(t->Wait());
    EXPECT_FALSE(t->Stop(10));
    EXPECT_EQ(t->GetId(), 0u);
    t->SetPriority(3); // nothing to set
}

TEST(ProcessorThread, IdPriorityAndStop) {
    Event go(true, false);
    auto t = Processor::NewThread(false);
    EXPECT_TRUE(t->Start(WaitOnEvent, &go));
    const std::uint32_t id = t->GetId();
    EXPECT_NE(id, 0u);
    t->SetPriority(5); // not a level: 2
    EXPECT_EQ(ThreadScheduler::GetThreadPriority(id), 16);
    t->SetPriority(3);
    EXPECT_EQ(ThreadScheduler::GetThreadPriority(id), 30);
    EXPECT_FALSE(t->Stop(10)); // did not end in time, not forced
    go.Set();
    EXPECT_FALSE(t->Stop(5000)); // ended in time
    // Stop returned false both when the time ran out and when the thread ended, so its result
    // alone doesn't tell the two apart.
    EXPECT_TRUE(t->Wait());

    std::atomic<std::uint32_t> seen{0};
    // The same object is started a second time, after its first thread has ended.
    EXPECT_TRUE(t->Start(StoreId, &seen));
    EXPECT_TRUE(t->Wait());
    EXPECT_EQ(seen.load(), t->GetId());
}

TEST(ProcessorThread, DestructorWaitsUnlessNoWait) {
    std::atomic<bool> marked{false};
    {
        // Leaving this scope without a Wait makes the destructor wait out the 50 ms sleep;
        // otherwise the flag would still be clear below.
        auto t = Processor::NewThread(false);
        t->Start(SleepThenMark, &marked);
    }
    EXPECT_TRUE(marked.load());

    static Event go(true, false); // outlives the detached thread's wait
    {
        auto t = Processor::NewThread(true);
        t->Start(WaitOnEvent, &go);
        EXPECT_FALSE(t->Stop(100000)); // returns at once: a no-wait object never waits
    }
    go.Set(); // the thread ends on its own
}

TEST(ReadWriteLock, ReadersShareAndWriterExcludes) {
    Common::ReadWriteLock l;
    l.LockRead();
    EXPECT_TRUE(OtherThreadGets([&] { l.LockRead(); }, [&] { l.UnlockRead(); }));
    l.UnlockRead();

    l.LockWrite();
    l.LockWrite(); // the writer's recursion
    l.LockRead();  // the writer may read
    l.UnlockRead();
    std::atomic<bool> got{false};
    std::thread reader([&] {
        l.LockRead();
        got = true;
        l.UnlockRead();
    });
    Common::Sleep(30);
    EXPECT_FALSE(got.load());
    l.UnlockWrite();
    Common::Sleep(20);
    EXPECT_FALSE(got.load());
    l.UnlockWrite();
    reader.join();
    EXPECT_TRUE(got.load());
}

TEST(ReadWriteLock, SoleReaderMayWriteOtherReaderMakesItWait) {
    Common::ReadWriteLock l;
    l.LockRead();
    l.LockRead();
    l.LockWrite(); // only own read locks: granted
    l.UnlockWrite();

    Event readerIn(true, false), readerGo(true, false);
    std::thread other([&] {
        l.LockRead();
        readerIn.Set();
        readerGo.Wait();
        l.UnlockRead();
    });
    // Makes sure the other reader holds its lock before the writer tries.
    readerIn.Wait();
    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        l.LockWrite();
        wrote = true;
        l.UnlockWrite();
    });
    Common::Sleep(30);
    EXPECT_FALSE(wrote.load());
    readerGo.Set();
    other.join();
    Common::Sleep(30);
    EXPECT_FALSE(wrote.load()); // this thread still reads
    l.UnlockRead();
    l.UnlockRead();
    writer.join();
    EXPECT_TRUE(wrote.load());
}

TEST(ReadWriteLock, UnlockReadWithoutAReadLockChangesNothing) {
    Common::ReadWriteLock l;
    Event in(true, false), out(true, false);
    std::thread reader([&] {
        l.LockRead();
        in.Set();
        out.Wait();
        l.UnlockRead();
    });
    in.Wait();
    // If this took away the other thread's read lock, the writer below would get in while that
    // reader is still inside.
    l.UnlockRead(); // this thread holds none
    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        l.LockWrite();
        wrote = true;
        l.UnlockWrite();
    });
    Common::Sleep(30);
    EXPECT_FALSE(wrote.load());
    out.Set();
    reader.join();
    writer.join();
    EXPECT_TRUE(wrote.load());
}

TEST(SignalOnce, SignalsTheSemaphoreOnce) {
    Common::SignalOnceState s;
    Common::SignalOnce(s);
    Common::SignalOnce(s);
    EXPECT_TRUE(s.signalled);
    // Takes the single signal; a second one would let the thread below through at once.
    s.semaphore.Wait();
    std::atomic<bool> second{false};
    std::thread t([&] {
        s.semaphore.Wait();
        second = true;
    });
    Common::Sleep(30);
    EXPECT_FALSE(second.load());
    s.semaphore.Signal();
    t.join();
}

TEST(ProtectedObject, GuardHoldsTheObjectsMutex) {
    struct Counter : Processor::ProtectedObject {
        int value = 0;
    } c;
    {
        Processor::ProtectedObject::Guard g(&c);
        Processor::ProtectedObject::Guard again(&c); // re-entrant
        // Starts as true, so a false below can only come from the failed TryLock. The try needs
        // another thread because the owner may enter again.
        std::atomic<bool> got{true};
        std::thread([&] {
            got = c.GetMutex().TryLock();
            if (got)
                c.GetMutex().Unlock();
        }).join();
        EXPECT_FALSE(got.load());
    }
    EXPECT_TRUE(c.GetMutex().TryLock());
    c.GetMutex().Unlock();
}

} // namespace
