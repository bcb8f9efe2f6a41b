/*
 * Runs real threads against the thread scheduler and the event, mutex, semaphore and static signal
 * types. The three entry functions at the top take one pointer and return a 32-bit result, which a
 * test reads back by handle once the wait has succeeded. A test that lends a thread one of its
 * locals waits for or joins that thread before the local goes away. Short timeouts and sleeps
 * check that something stays blocked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/threads.h"

namespace {

using TS = ThreadScheduler;

// The pointer is a number in disguise and is never dereferenced. It goes through uintptr_t because
// a direct cast to 32 bits does not compile where pointers are wider.
std::uint32_t ReturnsArgument(void* arg) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(arg)); }

// Blocks until the test sets the event, so the test decides when the thread ends. The result 7
// differs from the 0 that callers start with.
std::uint32_t WaitsForEvent(void* arg) {
    static_cast<Event*>(arg)->Wait();
    return 7;
}

std::uint32_t ReportsOwnId(void* arg) {
    *static_cast<std::atomic<std::uint32_t>*>(arg) = TS::GetCurrentThreadId();
    return 0;
}

TEST(ThreadScheduler, RunsWaitsAndRecordsTheResult) {
    const TS::Handle t = TS::CreateThread(ReturnsArgument, reinterpret_cast<void*>(42));
    ASSERT_NE(t, 0u);
    EXPECT_TRUE(TS::WaitForThreadTermination(t));
    std::uint32_t result = 0;
    EXPECT_TRUE(TS::GetThreadResult(t, result));
    EXPECT_EQ(result, 42u);
    EXPECT_TRUE(TS::DeleteThread(t));
    // The first delete ends the handle's life: a second delete, a wait and a result query must
    // each report false.
    EXPECT_FALSE(TS::DeleteThread(t));
    EXPECT_FALSE(TS::WaitForThreadTermination(t));
    EXPECT_FALSE(TS::GetThreadResult(t, result));
}

TEST(ThreadScheduler, TimedWaitAndRefusedTermination) {
    Event go(true, false);
    const TS::Handle t = TS::CreateThread(WaitsForEvent, &go);
    ASSERT_NE(t, 0u);
    // The event is still unset, so the thread cannot have ended: the wait has to time out and
    // there is no result yet.
    EXPECT_FALSE(TS::WaitForThreadTermination(t, 20));
    std::uint32_t result = 0;
    EXPECT_FALSE(TS::GetThreadResult(t, result));
    EXPECT_FALSE(TS::TerminateThread(t)); // never forced; the thread goes on
    go.Set();
    EXPECT_TRUE(TS::WaitForThreadTermination(t, 5000));
    EXPECT_TRUE(TS::GetThreadResult(t, result));
    EXPECT_EQ(result, 7u);
    TS::DeleteThread(t);
}

TEST(ThreadScheduler, DeletingARunningThreadLetsItFinish) {
    // Nobody can wait for a deleted thread, so its event must outlive it: the
    // thread may still be leaving Wait when this test returns.
    static Event* const go = new Event(true, false);
    std::atomic<std::uint32_t> seen{0};
    const TS::Handle t = TS::CreateThread(WaitsForEvent, go);
    EXPECT_TRUE(TS::DeleteThread(t));
    // The thread may not have reached Wait yet. A manual-reset event stays set, so it gets through
    // in either order.
    go->Set();
    // The detached thread ends on its own; a new thread still works.
    const TS::Handle u = TS::CreateThread(ReportsOwnId, &seen);
    EXPECT_TRUE(TS::WaitForThreadTermination(u));
    // The handle from CreateThread and the id the thread sees for itself are the same number.
    EXPECT_EQ(seen.load(), u);
    TS::DeleteThread(u);
}

TEST(ThreadScheduler, IdentifiersAreSmallDistinctAndStable) {
    const std::uint32_t self = TS::GetCurrentThreadId();
    EXPECT_NE(self, 0u);
    EXPECT_EQ(TS::GetCurrentThreadId(), self);
    EXPECT_EQ(TS::Thread::CurrentThread(), self);
    std::atomic<std::uint32_t> other{0};
    // A thread the scheduler did not make gets an id on asking. The join guarantees the store is
    // done before other is read.
    std::thread([&] { other = TS::GetCurrentThreadId(); }).join();
    EXPECT_NE(other.load(), 0u);
    EXPECT_NE(other.load(), self);
    // A thread may not wait for itself.
    EXPECT_FALSE(TS::WaitForThreadTermination(self));
    EXPECT_FALSE(TS::WaitForThreadTermination(0));
}

TEST(ThreadScheduler, PrioritiesReadBackAsSet) {
    Event go(true, false);
    const TS::Handle t = TS::CreateThread(WaitsForEvent, &go, 30);
    EXPECT_EQ(TS::GetThreadPriority(t), 30);
    // The thread is blocked on the event, so it is alive for the whole loop. Neighbours such as 15
    // and 16 must read back exactly, not rounded to a shared level.
    for (int p : {1, 15, 16, 29, 30, 31}) {
        EXPECT_TRUE(TS::SetThreadPriority(t, p));
        EXPECT_EQ(TS::GetThreadPriority(t), p);
    }
    go.Set();
    TS::WaitForThreadTermination(t);
    TS::DeleteThread(t);

    // Threads not made by the scheduler start at the default and keep theirs.
    std::thread([] {
        const auto self = TS::Thread::CurrentThread();
        EXPECT_EQ(TS::GetThreadPriority(self), TS::kDefaultPriority);
        EXPECT_TRUE(TS::SetThreadPriority(self, 1));
        EXPECT_EQ(TS::GetThreadPriority(self), 1);
    }).join();
    EXPECT_FALSE(TS::SetThreadPriority(0xfffffff0u, 3));
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    // The first argument selects manual reset, the second the initial state.
    Event e(false, false);
    EXPECT_FALSE(e.Wait(10));
    e.Set();
    e.Set(); // a set event stays set until one wait takes it
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(10));

    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (e.Wait(3000))
                ++woken;
        });
    for (int i = 0; i < 3; ++i) {
        // The next Set waits until the last wake is counted. Two Sets in a row could merge into
        // one, as above, and leave a waiter to time out.
        e.Set();
        while (woken.load() < i + 1)
            std::this_thread::yield();
        EXPECT_EQ(woken.load(), i + 1);
    }
    for (auto& t : waiters)
        t.join();
    Event initiallySet(false, true);
    EXPECT_TRUE(initiallySet.Wait(0));
    EXPECT_FALSE(initiallySet.Wait(0));
}

TEST(Event, ManualResetStaysSetAndReleasesEveryone) {
    Event e(true, true);
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(0));
    e.Wait();
    e.Reset();
    EXPECT_FALSE(e.Wait(10));

    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            e.Wait();
            ++woken;
        });
    // Waiters that arrive after this Set pass too, because nothing resets the event.
    e.Set();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 4);
}

TEST(Event, WaiterMayDestroyTheEventAtOnce) {
    for (int i = 0; i < 200; ++i) {
        Event* e = new Event(false, false);
        std::thread setter([e] { e->Set(); });
        // Wait can return while the setter is still inside Set, so Set may not touch the event
        // once a waiter can leave. The 200 rounds give that overlap many chances.
        e->Wait();
        delete e;
        setter.join();
    }
}

TEST(Mutex, HolderMayLockAgain) {
    Mutex m;
    m.Lock();
    m.Lock();
    std::atomic<bool> got{false};
    // The attempt needs another thread, since the holder itself would succeed. A lock gained is
    // released again before that thread ends.
    auto tryFromOther = [&] {
        std::thread([&] {
            got = m.TryLock();
            if (got)
                m.Unlock();
        }).join();
        return got.load();
    };
    EXPECT_FALSE(tryFromOther());
    // Two locks need two unlocks: after this one the mutex is still held once, and others are
    // refused.
    m.Unlock();
    EXPECT_FALSE(tryFromOther());
    m.Unlock();
    EXPECT_TRUE(tryFromOther());
}

TEST(Semaphore, CountsWaitsAndReleases) {
    Semaphore s(2);
    // Two waits take the initial count from 2 to 0, so the three waiters below block until Signal
    // adds 1 and then 2.
    s.Wait();
    s.Wait();
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            s.Wait();
            ++passed;
        });
    TS::Sleep(20);
    EXPECT_EQ(passed.load(), 0);
    s.Signal();
    while (passed.load() < 1)
        std::this_thread::yield();
    s.Signal(2);
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(passed.load(), 3);
    s.Signal(0); // nothing
}

TEST(StaticMutexSignal, EachSetLetsExactlyOneWaitReturn) {
    StaticMutexSignal* sig = CreateStaticMutexSignal();
    SetStaticMutexSignal(sig); // set before anyone waits: the next wait returns
    WaitStaticMutexSignal(sig);
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            WaitStaticMutexSignal(sig);
            ++through;
        });
    SetStaticMutexSignal(sig);
    while (through.load() < 1)
        IdleStaticMutexSignal();
    // Gives the second waiter time to slip through wrongly before the count is checked.
    TS::Sleep(20);
    EXPECT_EQ(through.load(), 1);
    SetStaticMutexSignal(sig);
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(through.load(), 2);
    // Both waiters are joined by now, so no thread still uses the signal.
    DeleteStaticMutexSignal(sig);
}

} // namespace
