// Timers added, fired and stopped from several threads at once, inline and on
// threads of their own. Checks that each timer fires at most once, that a
// timer not stopped fires, and that no callback runs after stop_timeout has
// returned (from a thread other than the callback's).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "runtime/common/sync.h"
#include "runtime/common/timeout_monitor.h"

namespace {

using namespace Common;

struct Probe {
    std::atomic<int> fired{0};
    std::atomic<bool> stopped{false};
    std::atomic<int>* late;
};

std::uint32_t Fire(void* arg) {
    auto* p = static_cast<Probe*>(arg);
    p->fired.fetch_add(1);
    if (p->stopped.load())
        p->late->fetch_add(1);
    return 0;
}

// Adds a short timer of its own (chains of timers made by callbacks).
struct Chain {
    std::atomic<int> links{0};
    std::atomic<int>* late;
    std::mutex mutex;
    std::vector<Timeout> made;
};

std::uint32_t Extend(void* arg) {
    auto* c = static_cast<Chain*>(arg);
    if (c->links.fetch_add(1) < 50) {
        Timeout next = add_timeout(Extend, c, 0, c->links.load() % 2 == 0);
        std::lock_guard<std::mutex> lock(c->mutex);
        c->made.push_back(std::move(next));
    }
    return 0;
}

TEST(TimeoutMonitorStress, AddFireAndStopFromManyThreads) {
    std::atomic<int> late{0};
    constexpr int kThreads = 4;
    constexpr int kTimers = 500;
    std::vector<std::unique_ptr<Probe>> probes[kThreads];
    std::vector<Timeout> kept[kThreads];
    std::vector<bool> wasStopped[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng(100 + t);
            for (int i = 0; i < kTimers; ++i) {
                auto probe = std::make_unique<Probe>();
                probe->late = &late;
                Timeout timer = add_timeout(Fire, probe.get(), rng() % 6, rng() % 3 == 0);
                const bool stop = rng() % 2;
                if (stop) {
                    if (rng() % 2)
                        Sleep(rng() % 3);
                    stop_timeout(timer);
                    probe->stopped = true;
                }
                wasStopped[t].push_back(stop);
                kept[t].push_back(std::move(timer));
                probes[t].push_back(std::move(probe));
            }
        });
    Chain chain;
    chain.late = &late;
    Timeout chainStart = add_timeout(Extend, &chain, 0);
    for (auto& t : threads)
        t.join();

    // Every timer that was not stopped fires; none fires twice.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kTimers; ++i) {
            Probe& p = *probes[t][i];
            if (!wasStopped[t][i])
                for (int k = 0; k < 400 && p.fired.load() == 0; ++k)
                    Sleep(5);
            EXPECT_LE(p.fired.load(), 1);
            if (!wasStopped[t][i]) {
                EXPECT_EQ(p.fired.load(), 1);
            }
        }
    EXPECT_EQ(late.load(), 0);
    for (int k = 0; k < 400 && chain.links.load() < 51; ++k)
        Sleep(5);
    EXPECT_EQ(chain.links.load(), 51);

    // Stop everything (waits for running own-thread callbacks), then the
    // monitor and its worker go.
    for (auto& list : kept)
        for (auto& timer : list)
            stop_timeout(timer);
    stop_timeout(chainStart);
    {
        std::lock_guard<std::mutex> lock(chain.mutex);
        for (auto& timer : chain.made)
            stop_timeout(timer);
    }
    for (auto& list : kept)
        list.clear();
    chainStart.reset();
    {
        std::lock_guard<std::mutex> lock(chain.mutex);
        chain.made.clear();
    }
    for (int k = 0; k < 400 && TimeoutTesting::LiveWorkers() != 0; ++k)
        Sleep(5);
    EXPECT_EQ(TimeoutTesting::LiveWorkers(), 0);
}

} // namespace
