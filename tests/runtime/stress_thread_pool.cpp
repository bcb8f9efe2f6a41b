// Many threads start, wait for and release pool tasks at once; handles are
// released before and after their tasks end, so both return paths of a
// worker race each other.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "runtime/common/sync.h"
#include "runtime/common/thread_pool.h"

namespace {

using namespace Common;

std::atomic<int> g_ran{0};

std::uint32_t Count(void* arg) {
    g_ran.fetch_add(1);
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(arg));
}

TEST(ThreadPoolStress, StartWaitReleaseFromManyThreads) {
    g_ran = 0;
    constexpr int kThreads = 6;
    constexpr int kTasks = 1500;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &wrong] {
            std::mt19937 rng(t);
            std::vector<PoolTask*> pending;
            for (int i = 0; i < kTasks; ++i) {
                PoolTask* task = PoolStartTask(Count, reinterpret_cast<void*>(std::uintptr_t(i)), rng() % 4);
                ASSERT_NE(task, nullptr);
                switch (rng() % 3) {
                case 0: // release at once, the task runs on
                    PoolReleaseTask(task);
                    break;
                case 1: // wait, check, release
                    PoolWaitTask(task);
                    if (PoolTaskResult(task) != i)
                        ++wrong;
                    PoolReleaseTask(task);
                    break;
                default: // keep a few and release them later
                    pending.push_back(task);
                    if (pending.size() > 8) {
                        for (PoolTask* p : pending) {
                            PoolWaitTaskTimed(p, 1);
                            PoolReleaseTask(p);
                        }
                        pending.clear();
                    }
                }
            }
            for (PoolTask* p : pending)
                PoolReleaseTask(p);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    // Released tasks may still be running; they all finish.
    for (int i = 0; i < 1000 && g_ran.load() != kThreads * kTasks; ++i)
        Sleep(5);
    EXPECT_EQ(g_ran.load(), kThreads * kTasks);
}

TEST(ThreadPoolStress, AccessorsDroppedWhileTasksRun) {
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto a = start_thread(Count, nullptr, 2);
                if (i % 2)
                    a->WaitTimed(1);
            }
            ++done;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(done.load(), 4);
}

} // namespace
