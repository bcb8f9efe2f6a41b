#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "runtime/common/error.h"
#include "runtime/common/sync.h"
#include "runtime/common/thread_pool.h"

namespace {

using namespace Common;

std::uint32_t WaitOnEvent(void* arg) {
    static_cast<Event*>(arg)->Wait();
    return 11;
}

struct PriorityProbe {
    Event go{true, false};
    std::atomic<int> during{0};
};

std::uint32_t ProbePriority(void* arg) {
    auto* p = static_cast<PriorityProbe*>(arg);
    p->during = ThreadScheduler::GetThreadPriority(CurrentThreadId());
    p->go.Wait();
    return 0;
}

std::uint32_t ReturnsArgument(void* arg) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(arg)); }

// Waits until the task has ended and its worker let go of its own reference.
void WaitUntilOnlyTheHandleHolds(PoolTask* t) {
    PoolWaitTask(t);
    while (PoolTesting::TaskReferences(t) != 1)
        Sleep(1);
}

TEST(ThreadPool, ResultIsMinusOneUntilTheTaskReturns) {
    Event go(true, false);
    PoolTask* t = PoolStartTask(WaitOnEvent, &go, 2);
    ASSERT_NE(t, nullptr);
    std::uint32_t size = 99;
    EXPECT_EQ(PoolTaskResult(t, &size), -1);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(PoolWaitTaskTimed(t, 10, &size));
    go.Set();
    PoolWaitTask(t, &size);
    EXPECT_EQ(PoolTaskResult(t), 11);
    // The done event stays set: waiting again returns at once.
    EXPECT_TRUE(PoolWaitTaskTimed(t, 0));
    PoolWaitTask(t);
    EXPECT_EQ(PoolTaskError(t, nullptr, 0), 0u);
    PoolReleaseTask(t);
    PoolReleaseTask(nullptr);
}

TEST(ThreadPool, LevelSetsThePriorityForTheTaskOnly) {
    for (const auto& c : {std::pair<std::uint32_t, int>{3, 30}, {0, 1}, {2, 16}}) {
        PriorityProbe probe;
        PoolTask* t = PoolStartTask(ProbePriority, &probe, c.first);
        EXPECT_EQ(PoolTaskPriority(t), c.first);
        const ThreadScheduler::Handle worker = PoolTaskThread(t);
        probe.go.Set();
        PoolWaitTask(t);
        EXPECT_EQ(probe.during.load(), c.second) << c.first;
        // Back to priority 16 after the task (the done event is set after that).
        EXPECT_EQ(ThreadScheduler::GetThreadPriority(worker), 16) << c.first;
        PoolReleaseTask(t);
    }
}

TEST(ThreadPool, ReleasedWorkerIsReused) {
    PoolTask* first = PoolStartTask(ReturnsArgument, reinterpret_cast<void*>(1), 2);
    WaitUntilOnlyTheHandleHolds(first);
    const ThreadScheduler::Handle thread = PoolTaskThread(first);
    PoolReleaseTask(first);
    PoolTask* second = PoolStartTask(ReturnsArgument, reinterpret_cast<void*>(2), 2);
    EXPECT_EQ(PoolTaskThread(second), thread);
    PoolWaitTask(second);
    EXPECT_EQ(PoolTaskResult(second), 2);
    PoolReleaseTask(second);
}

TEST(ThreadPool, HandleReleasedWhileRunningStillReturnsTheWorker) {
    Event go(true, false);
    const std::uint32_t before = PoolTesting::IdleWorkers();
    PoolTask* t = PoolStartTask(WaitOnEvent, &go, 2);
    const std::uint32_t during = PoolTesting::IdleWorkers();
    PoolReleaseTask(t); // the task runs on
    go.Set();
    for (int i = 0; i < 500 && PoolTesting::IdleWorkers() == during; ++i)
        Sleep(2);
    EXPECT_EQ(PoolTesting::IdleWorkers(), during + 1);
    EXPECT_LE(during + 1, before + 1);
}

TEST(ThreadPool, IdleWorkersBeyondTheCapAreDestroyed) {
    // Enough tasks at once that every idle worker is taken and new ones made.
    const std::uint32_t n = PoolTesting::IdleWorkers() + kPoolIdleCap + 2;
    Event go(true, false);
    std::vector<PoolTask*> tasks;
    for (std::uint32_t i = 0; i < n; ++i)
        tasks.push_back(PoolStartTask(WaitOnEvent, &go, 2));
    EXPECT_EQ(PoolTesting::IdleWorkers(), 0u);
    go.Set();
    for (PoolTask* t : tasks)
        WaitUntilOnlyTheHandleHolds(t);
    // Each worker released its own reference first: the handles decide.
    for (std::uint32_t i = 0; i < n; ++i) {
        PoolReleaseTask(tasks[i]);
        EXPECT_EQ(PoolTesting::IdleWorkers(), std::min(i + 1, kPoolIdleCap));
    }
}

TEST(StartThread, AccessorOverAPoolTask) {
    Event go(true, false);
    std::unique_ptr<ThreadAccessor> a = start_thread(WaitOnEvent, &go, 3);
    EXPECT_EQ(a->GetResult(), -1);
    EXPECT_EQ(a->GetPriority(), 3u);
    a->SetPriority(0); // does nothing
    EXPECT_EQ(a->GetPriority(), 3u);
    EXPECT_FALSE(a->Terminate());
    EXPECT_NE(a->GetHandle(), 0u);
    EXPECT_FALSE(a->WaitTimed(10));
    go.Set();
    EXPECT_TRUE(a->WaitTimed(5000));
    a->Wait();
    EXPECT_EQ(a->GetResult(), 11);
}

// When a worker drops the pool's last reference (the process-wide one is
// gone, as at exit), the pool is destroyed on that worker's thread, which
// must not wait for itself.
TEST(ThreadPoolDeathTest, WorkerDroppingTheLastReferenceDoesNotWaitForItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(10); // a deadlock ends the child by a signal
            static Event go(true, false);
            PoolTask* idle = PoolStartTask(ReturnsArgument, nullptr, 2);
            WaitUntilOnlyTheHandleHolds(idle);
            PoolReleaseTask(idle); // an idle worker for the pool to destroy
            PoolTask* t = PoolStartTask(WaitOnEvent, &go, 2);
            PoolTask* other = PoolStartTask(WaitOnEvent, &go, 2);
            PoolReleaseTask(t);
            PoolReleaseTask(other);
            PoolTesting::ReleaseProcessPool();
            const bool refused = PoolStartTask(ReturnsArgument, nullptr, 2) == nullptr;
            go.Set();
            for (int i = 0; i < 1000 && PoolTesting::LivePools() != 0; ++i)
                Sleep(5);
            Sleep(50); // the worker's loop goes on after the pool is gone
            std::_Exit(refused && PoolTesting::LivePools() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$"); // and nothing reported
}

} // namespace
