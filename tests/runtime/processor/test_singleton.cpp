// Singletons and their registry.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runtime/processor/singleton.h"

namespace {

using namespace Processor;

// One pair of counters serves all Service types, so the tests compare differences against a value
// read beforehand. g_made also counts a construction that throws, while g_gone does not, since no
// destructor runs for it.
std::atomic<int> g_made{0}, g_gone{0};

// N makes each Service a distinct type with its own singleton and its own failNext. Tests use
// different numbers so that none meets an instance left by another.
template <int N>
struct Service : RefObject {
    Service() {
        ++g_made;
        // The flag is cleared before the throw, so one failure is followed by a construction that
        // succeeds.
        if (failNext) {
            failNext = false;
            throw std::runtime_error("service failed");
        }
    }
    ~Service() override { ++g_gone; }
    static inline bool failNext = false;
};

// The first cast goes down from the service to the singleton class derived from it, unchecked. The
// pointer must therefore come from Instance of that same singleton.
template <class T>
SingletonBase<true>* NodeOf(T* object) {
    return static_cast<SingletonBase<true>*>(static_cast<Singleton<T, true>*>(object));
}

TEST(Singleton, FirstCallsFromTwoThreadsMakeOneInstance) {
    using S = Singleton<Service<1>, true>;
    // Sized up front, so the slot references held by the threads stay valid and each thread writes
    // its own element.
    std::vector<Ref<Service<1>>> got(8);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (auto& slot : got)
        threads.emplace_back([&slot, &go] {
            // Spinning here holds the threads back so that their first calls of Instance come
            // close together.
            while (!go) {
            }
            slot = S::Instance();
        });
    int before = g_made;
    go = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(g_made - before, 1);
    for (auto& r : got)
        EXPECT_EQ(r.Get(), got[0].Get());
    EXPECT_EQ(S::Peek(), got[0].Get());
}

TEST(Singleton, FailedConstructionLeavesNoInstanceAndIsTriedAgain) {
    using S = Singleton<Service<2>, true>;
    Service<2>::failNext = true;
    EXPECT_THROW(S::Instance(), std::runtime_error);
    EXPECT_EQ(S::Peek(), nullptr);
    Ref<Service<2>> s = S::Instance();
    EXPECT_TRUE(s);
    EXPECT_EQ(S::Peek(), s.Get());
}

TEST(Singleton, RegistryLinksNewestFirstAndUnregisterJoinsNeighbours) {
    Ref<Service<3>> a = Singleton<Service<3>, true>::Instance();
    Ref<Service<4>> b = Singleton<Service<4>, true>::Instance();
    Ref<Service<5>> c = Singleton<Service<5>, true>::Instance();
    // Made in the order a, b, c, the nodes must be linked c, b, a.
    SingletonBase<true>*na = NodeOf(a.Get()), *nb = NodeOf(b.Get()), *nc = NodeOf(c.Get());
    ASSERT_TRUE(SingletonRegistryOpen());
    EXPECT_EQ(FirstSingletonNode(), nc);
    EXPECT_EQ(nc->NextNode(), nb);
    EXPECT_EQ(nb->NextNode(), na);
    EXPECT_EQ(nb->Previous(), nc);
    // Registered singletons are held by their neighbours' members.
    EXPECT_GT(b->RefCount(), 1);

    nb->Unregister(); // a middle node: its neighbours are joined
    EXPECT_EQ(nc->NextNode(), na);
    EXPECT_EQ(na->Previous(), nc);
    EXPECT_EQ(nb->NextNode(), nullptr);
    EXPECT_EQ(nb->Previous(), nullptr);
    // With both links gone, b holds the last reference.
    EXPECT_EQ(b->RefCount(), 1);
    nb->Unregister(); // not linked: nothing changes
    EXPECT_EQ(nc->NextNode(), na);

    nc->Unregister(); // the first node: its successor becomes first
    EXPECT_EQ(FirstSingletonNode(), na);
    EXPECT_EQ(na->Previous(), nullptr);

    // An unregistered singleton goes with its last reference; the next
    // Instance makes a new one.
    int gone = g_gone;
    b = nullptr;
    EXPECT_EQ(g_gone - gone, 1);
    using S4 = Singleton<Service<4>, true>;
    EXPECT_EQ(S4::Peek(), nullptr);
    b = S4::Instance();
    EXPECT_NE(b.Get(), nullptr);
}

TEST(Singleton, InstanceTakesBackAnInstanceWhoseCountJustReachedZero) {
    using S = Singleton<Service<6>, true>;
    Ref<Service<6>> s = S::Instance();
    Service<6>* object = s.Get();
    NodeOf(object)->Unregister(); // only our reference is left
    ASSERT_EQ(object->RefCount(), 1);
    int gone = g_gone;

    S::InstanceLock().Lock();
    std::thread releaser([&s] { s = nullptr; }); // its FinalRelease waits for the lock
    // Waiting for zero proves that the releaser has given up its reference. Otherwise Instance
    // might merely add a second one.
    while (object->RefCount() != 0)
        std::this_thread::yield();
    Ref<Service<6>> again = S::Instance(); // the lock is re-entrant for us
    // Must come before the join, as the releaser cannot finish while this thread holds the lock.
    S::InstanceLock().Unlock();
    releaser.join();

    EXPECT_EQ(again.Get(), object);
    EXPECT_EQ(g_gone, gone); // not destroyed
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_EQ(S::Peek(), object);
}

} // namespace
