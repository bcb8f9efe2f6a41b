// Objects made, linked by member references, released and revived from
// several threads while the collector's worker runs. Bounded in time; run
// under ThreadSanitizer by scripts/test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "runtime/processor/collector.h"
#include "runtime/processor/singleton.h"

namespace {

using namespace Processor;
using Clock = std::chrono::steady_clock;

std::atomic<long> g_made{0}, g_gone{0};

struct Node : RefObject {
    Node() { ++g_made; }
    ~Node() override {
        // A destructor that reads its members while the collector may be
        // clearing others.
        (void)a.Get();
        ++g_gone;
    }
    MemberRef<Node> a{this};
    MemberRef<Node> b{this};
    std::atomic<int> touched{0};
};

constexpr int kSlots = 64;

// Outside holders: members that belong to no object.
struct Slots {
    std::vector<std::unique_ptr<MemberRef<Node>>> slot;
    Slots() {
        for (int i = 0; i < kSlots; ++i)
            slot.push_back(std::make_unique<MemberRef<Node>>(nullptr));
    }
};

void Churn(Slots& slots, unsigned seed, Clock::time_point until) {
    std::mt19937 random(seed);
    while (Clock::now() < until) {
        for (int round = 0; round < 64; ++round) {
            Ref<Node> n = NewObject<Node>();
            MemberRef<Node>& s = *slots.slot[random() % kSlots];
            // Revive: a new strong reference from a member that another
            // thread may be re-pointing, and whose target may be in a cycle
            // that nothing else holds.
            Ref<Node> old = s.Lock();
            switch (random() % 6) {
            case 0: // a two-object cycle, then forget it
                n->a = NewObject<Node>().TakeOver();
                n->a.Get()->Release();
                n->a->a = n;
                break;
            case 1: // link into what the slot holds: cycles across threads
                if (old) {
                    n->a = old;
                    old->b = n;
                }
                break;
            case 2:
                s = n;
                break;
            case 3:
                if (old) {
                    Ref<Node> inner = old->a.Lock();
                    if (inner) {
                        ++inner->touched;
                        inner->b = old;
                        n->b = inner;
                    }
                }
                s = n;
                break;
            case 4:
                s.Clear();
                break;
            default:
                n->a = n; // a self cycle
                n->b = old;
                break;
            }
        }
    }
}

TEST(CollectorStress, ThreadsLinkReleaseAndReviveWhileTheWorkerRuns) {
    g_made = 0;
    g_gone = 0;
    {
        Slots slots;
        auto until = Clock::now() + std::chrono::milliseconds(1500);
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < 4; ++t)
            threads.emplace_back(Churn, std::ref(slots), 1000 + t, until);
        // Waiters beside the mutators.
        threads.emplace_back([until] {
            while (Clock::now() < until) {
                CollectorWaitForCollection();
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
        for (auto& t : threads)
            t.join();
    } // the slots let go of everything
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (g_gone != g_made && Clock::now() < deadline)
        CollectorWaitForCollection();
    EXPECT_GT(g_made.load(), 1000);
    EXPECT_EQ(g_gone.load(), g_made.load());
}

template <int N>
struct Service : RefObject {};

TEST(CollectorStress, SingletonsMadeAndDroppedFromSeveralThreads) {
    auto until = Clock::now() + std::chrono::milliseconds(500);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([until, t] {
            while (Clock::now() < until) {
                Ref<Service<1>> a = Singleton<Service<1>, true>::Instance();
                Ref<Service<2>> b = Singleton<Service<2>, true>::Instance();
                if (t == 0) {
                    // Unlinked singletons go with their last reference and
                    // are made again by the next Instance.
                    static_cast<SingletonBase<true>*>(static_cast<Singleton<Service<2>, true>*>(b.Get()))
                        ->Unregister();
                }
                using S1 = Singleton<Service<1>, true>;
                EXPECT_EQ(a.Get(), S1::Peek());
            }
        });
    for (auto& t : threads)
        t.join();
}

} // namespace
