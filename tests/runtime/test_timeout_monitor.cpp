#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/common/sync.h"
#include "runtime/common/timeout_monitor.h"

namespace {

using namespace Common;

// Records the order in which callbacks ran.
struct Log {
    std::mutex mutex;
    std::string order;
    Event fired{false, false};
    void Add(char c) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            order += c;
        }
        fired.Set();
    }
    std::string Get() {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }
    // Waits until `n` callbacks ran (at most a few seconds).
    bool WaitFor(std::size_t n) {
        for (int i = 0; i < 500; ++i) {
            if (Get().size() >= n)
                return true;
            fired.Wait(10);
        }
        return false;
    }
};

struct Mark {
    Log* log;
    char name;
};

std::uint32_t Record(void* arg) {
    auto* m = static_cast<Mark*>(arg);
    m->log->Add(m->name);
    return 0;
}

// Waits until the monitor's worker has ended.
bool NoWorkerLeft() {
    for (int i = 0; i < 500 && TimeoutTesting::LiveWorkers() != 0; ++i)
        Sleep(5);
    return TimeoutTesting::LiveWorkers() == 0;
}

TEST(TimeoutMonitor, FiresOnceInDueOrder) {
    Log log;
    Mark a{&log, 'a'}, b{&log, 'b'}, c{&log, 'c'};
    Timeout tc = add_timeout(Record, &c, 90);
    Timeout ta = add_timeout(Record, &a, 10);
    Timeout tb = add_timeout(Record, &b, 50);
    ASSERT_TRUE(log.WaitFor(3));
    Sleep(30);
    EXPECT_EQ(log.Get(), "abc");
    // Each fired once; stopping a fired timer does nothing.
    stop_timeout(ta);
    EXPECT_TRUE(NoWorkerLeft());
}

TEST(TimeoutMonitor, LaterOfTwoEqualTimersFiresFirst) {
    static std::uint32_t frozen;
    frozen = monotonic_ms();
    TimeoutTesting::SetClock([] { return frozen; });
    Log log;
    Mark a{&log, 'a'}, b{&log, 'b'};
    Timeout ta = add_timeout(Record, &a, 30);
    Timeout tb = add_timeout(Record, &b, 30);
    EXPECT_EQ(ta->Start(), tb->Start());
    TimeoutTesting::SetClock(nullptr);
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_EQ(log.Get(), "ba");
}

// The first callback holds the worker until the others are overdue; a 0 ms
// timer added then fires after them, in the same pass.
struct Blocker {
    Log* log;
    Event entered{true, false};
    Event release{true, false};
};

std::uint32_t Block(void* arg) {
    auto* b = static_cast<Blocker*>(arg);
    b->log->Add('x');
    b->entered.Set();
    b->release.Wait();
    return 0;
}

TEST(TimeoutMonitor, ZeroTimerFiresAfterOverdueOnes) {
    Log log;
    Blocker blocker{&log};
    Mark a{&log, 'a'}, b{&log, 'b'}, z{&log, 'z'};
    Timeout tx = add_timeout(Block, &blocker, 0);
    blocker.entered.Wait();
    Timeout ta = add_timeout(Record, &a, 5);
    Timeout tb = add_timeout(Record, &b, 10);
    Sleep(40); // both overdue now
    Timeout tz = add_timeout(Record, &z, 0);
    blocker.release.Set();
    ASSERT_TRUE(log.WaitFor(4));
    EXPECT_EQ(log.Get(), "xabz");
}

TEST(TimeoutMonitor, StoppedTimerNeverFiresAndTheMonitorGoes) {
    ASSERT_TRUE(NoWorkerLeft());
    const int made = TimeoutTesting::MonitorsMade();
    Log log;
    Mark a{&log, 'a'};
    Timeout t = add_timeout(Record, &a, 60);
    EXPECT_EQ(TimeoutTesting::MonitorsMade(), made + 1);
    stop_timeout(t);
    stop_timeout(t);
    EXPECT_TRUE(NoWorkerLeft());
    Sleep(100);
    EXPECT_EQ(log.Get(), "");
    // A later timer makes a new monitor.
    Timeout again = add_timeout(Record, &a, 0);
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_EQ(TimeoutTesting::MonitorsMade(), made + 2);
    again.reset();
    EXPECT_TRUE(NoWorkerLeft());
}

TEST(TimeoutMonitor, DroppedPointerStillFires) {
    Log log;
    Mark a{&log, 'a'};
    add_timeout(Record, &a, 5); // the list holds it until it fires
    ASSERT_TRUE(log.WaitFor(1));
}

// A callback may add timers and stop its own timer without blocking.
struct Reentrant {
    Log* log;
    Mark inner;
    Timeout self;
    Timeout added;
    Event ready{true, false}; // `self` is stored
};

std::uint32_t AddAndStopSelf(void* arg) {
    auto* r = static_cast<Reentrant*>(arg);
    r->ready.Wait();
    r->added = add_timeout(Record, &r->inner, 0);
    stop_timeout(r->self); // its own timer: no wait
    r->log->Add('r');
    return 0;
}

TEST(TimeoutMonitor, CallbackAddsAndStopsWithoutBlocking) {
    for (bool own : {false, true}) {
        Log log;
        Reentrant r{&log, {&log, 'i'}, nullptr, nullptr};
        r.self = add_timeout(AddAndStopSelf, &r, 0, own);
        r.ready.Set();
        ASSERT_TRUE(log.WaitFor(2)) << own;
        std::string order = log.Get();
        std::sort(order.begin(), order.end()); // an own-thread callback runs beside the worker
        EXPECT_EQ(order, "ir") << own;
        stop_timeout(r.self); // waits until the callback has returned
        r.added.reset();
        r.self.reset();
    }
}

// A timer stopped from another thread while its callback runs: stop returns
// only after the callback has returned.
struct Slow {
    Event entered{true, false};
    std::atomic<bool> returned{false};
};

std::uint32_t SlowCallback(void* arg) {
    auto* s = static_cast<Slow*>(arg);
    s->entered.Set();
    Sleep(60);
    s->returned = true;
    return 0;
}

TEST(TimeoutMonitor, StopFromAnotherThreadWaitsForTheCallback) {
    for (bool own : {false, true}) {
        Slow s;
        Timeout t = add_timeout(SlowCallback, &s, 0, own);
        s.entered.Wait();
        stop_timeout(t);
        EXPECT_TRUE(s.returned.load()) << own;
    }
}

struct ThreadProbe {
    std::atomic<std::uint32_t> thread{0};
    Event done{true, false};
};

std::uint32_t StoreThread(void* arg) {
    auto* p = static_cast<ThreadProbe*>(arg);
    p->thread = CurrentThreadId();
    p->done.Set();
    return 0;
}

TEST(TimeoutMonitor, OwnThreadRunsBesideTheWorker) {
    // While an own-thread callback blocks, the worker still fires others.
    Log log;
    Blocker blocker{&log};
    ThreadProbe inlineProbe;
    Timeout own = add_timeout(Block, &blocker, 0, true);
    ASSERT_TRUE(blocker.entered.Wait(3000));
    Timeout in = add_timeout(StoreThread, &inlineProbe, 0);
    EXPECT_TRUE(inlineProbe.done.Wait(3000));
    blocker.release.Set();
    stop_timeout(own); // returns once the callback has
}

// Comparisons are relative to each timer's start, so the clock's 32-bit wrap
// does not fire a timer early or late.
std::chrono::steady_clock::time_point g_real0;
std::uint32_t NearWrap() {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_real0);
    return 0xFFFFFF80u + std::uint32_t(elapsed.count());
}

TEST(TimeoutMonitor, ClockWrapIsAbsorbed) {
    g_real0 = std::chrono::steady_clock::now();
    TimeoutTesting::SetClock(NearWrap);
    Log log;
    Mark late{&log, 'l'}, early{&log, 'e'};
    Timeout tl = add_timeout(Record, &late, 400); // due after the wrap
    Timeout te = add_timeout(Record, &early, 60); // due before it
    Sleep(200);                                   // past the wrap (0xFFFFFF80 + 128)
    const std::string before = log.Get();
    if (std::chrono::steady_clock::now() - g_real0 < std::chrono::milliseconds(390)) {
        EXPECT_EQ(before, "e"); // the late one did not fire early
    }
    const bool both = log.WaitFor(2);
    TimeoutTesting::SetClock(nullptr);
    EXPECT_TRUE(both);
    EXPECT_EQ(log.Get(), "el");
}

} // namespace
