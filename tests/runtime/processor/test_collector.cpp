// The collector, stepped by hand: member references, cycles, the commit, the
// free phase, the release queue, the tracker's caches and weak links, the
// collector's countdown and waiters.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/common/error.h"
#include "runtime/processor/collector.h"

namespace {

using namespace Processor;
using GC::CollectorTestMode;

std::atomic<int> g_destroyed{0};
std::vector<Ref<struct Node>>* g_saved = nullptr;

struct Node : RefObject {
    Node() = default;
    ~Node() override {
        ++g_destroyed;
        if (g_saved && saveOnDestroy)
            g_saved->push_back(Ref<Node>(a.Get()));
    }
    MemberRef<Node> a{this};
    MemberRef<Node> b{this};
    bool saveOnDestroy = false;
};

Ref<Node> Make() { return NewObject<Node>(); }

// Trace texts, recorded while a test wants them.
std::mutex g_traceMutex;
std::vector<std::string> g_trace;
void Record(const char* format, std::va_list arguments) {
    char text[200];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::lock_guard<std::mutex> lock(g_traceMutex);
    g_trace.push_back(text);
}
std::string Text(const char* format, const void* p) {
    char text[200];
    std::snprintf(text, sizeof text, format, p);
    return text;
}
bool Traced(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_traceMutex);
    for (const auto& t : g_trace)
        if (t == line)
            return true;
    return false;
}

class CollectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_destroyed = 0;
        mode.CollectAll(); // whatever earlier tests left
        g_destroyed = 0;
    }
    void TearDown() override {
        GC::SetTraceHook(nullptr);
        mode.Tracker().SetCommitHook(nullptr, nullptr);
    }
    void StartTrace() {
        std::lock_guard<std::mutex> lock(g_traceMutex);
        g_trace.clear();
        GC::SetTraceHook(&Record);
    }
    CollectorTestMode mode;
};

TEST_F(CollectorTest, TwoObjectCycleIsFoundAndBothAreDestroyed) {
    {
        Ref<Node> x = Make(), y = Make();
        x->a = y;
        y->a = x;
        EXPECT_EQ(x->RefCount(), 2);
    }
    EXPECT_EQ(g_destroyed, 0); // counting alone cannot free a cycle
    mode.CollectAll();
    EXPECT_EQ(g_destroyed, 2);
    GC::ObjectTracker::Counts c = mode.Tracker().GetCounts();
    EXPECT_EQ(c.dying, 0u);
    EXPECT_EQ(c.survivors, 0u);
    EXPECT_EQ(c.releaseQueue, 0u);
}

TEST_F(CollectorTest, OutsideReferenceKeepsEverythingItReaches) {
    Ref<Node> root = Make();
    {
        // root -> cycle p <-> q -> leaf
        Ref<Node> p = Make(), q = Make(), leaf = Make();
        root->a = p;
        p->a = q;
        q->a = p;
        q->b = leaf;
    }
    mode.CollectAll();
    EXPECT_EQ(g_destroyed, 0);
    ASSERT_NE(root->a.Get(), nullptr);
    Node* p = root->a.Get();
    ASSERT_NE(p->a.Get(), nullptr);
    EXPECT_EQ(p->a->a.Get(), p); // no member was cleared
    EXPECT_NE(p->a->b.Get(), nullptr);
    root = nullptr;
    EXPECT_EQ(g_destroyed, 1);
    mode.CollectAll();
    EXPECT_EQ(g_destroyed, 4);
}

// Held structures: cycles with chains at least two deep below them (and
// above), several cycles in a row, a root inside a cycle. Each is built in
// three creation orders (the tracker meets records in the order they were
// made): as listed, reversed, and with the chains made from their far end;
// and checked after a normal and after a final collection: nothing
// reachable is destroyed and no member is cleared; once the outside
// references go, everything goes.
struct Structure {
    const char* name;
    int nodes;
    std::vector<int> held;      // nodes referenced from outside
    std::vector<int> chainLast; // a third creation order: the chains made from their far end
    struct Edge {
        int from;
        bool second; // member b instead of a
        int to;
    };
    std::vector<Edge> edges;
};

const Structure kHeldStructures[] = {
    // root -> p <-> q -> c1 -> c2
    {"cycle below a root, chain of two below it",
     5,
     {0},
     {0, 1, 2, 4, 3},
     {{0, false, 1}, {1, false, 2}, {2, false, 1}, {2, true, 3}, {3, false, 4}}},
    // root -> p <-> q, p -> c1 -> c2 -> c3
    {"chain of three from the cycle's first member",
     6,
     {0},
     {0, 1, 2, 5, 4, 3},
     {{0, false, 1}, {1, false, 2}, {2, false, 1}, {1, true, 3}, {3, false, 4}, {4, false, 5}}},
    // root -> c1 -> p <-> q -> c2 -> c3
    {"chains above and below the cycle",
     6,
     {0},
     {0, 1, 2, 3, 5, 4},
     {{0, false, 1}, {1, false, 2}, {2, false, 3}, {3, false, 2}, {3, true, 4}, {4, false, 5}}},
    // root -> p <-> q -> r <-> s -> c1 -> c2
    {"two cycles in a row",
     7,
     {0},
     {0, 1, 2, 3, 4, 6, 5},
     {{0, false, 1},
      {1, false, 2},
      {2, false, 1},
      {2, true, 3},
      {3, false, 4},
      {4, false, 3},
      {4, true, 5},
      {5, false, 6}}},
    // root <-> p -> c1 -> c2
    {"root inside the cycle",
     4,
     {0},
     {0, 1, 3, 2},
     {{0, false, 1}, {1, false, 0}, {1, true, 2}, {2, false, 3}}},
    // p <-> q -> c1 -> c2, q held from outside
    {"cycle held at its second member",
     4,
     {1},
     {0, 1, 3, 2},
     {{0, false, 1}, {1, false, 0}, {1, true, 2}, {2, false, 3}}},
    // root -> p <-> q <-> r (two cycles sharing q) -> c1 -> c2
    {"cycles sharing a member",
     6,
     {0},
     {0, 1, 2, 3, 5, 4},
     {{0, false, 1}, {1, false, 2}, {2, false, 1}, {2, true, 3}, {3, false, 2}, {3, true, 4}, {4, false, 5}}},
};

class HeldStructures : public CollectorTest {
protected:
    // The creation orders of a structure: as listed, reversed, and chains
    // made from their far end.
    static std::vector<std::vector<int>> Orders(const Structure& s) {
        std::vector<int> listed;
        for (int i = 0; i < s.nodes; ++i)
            listed.push_back(i);
        return {listed, std::vector<int>(listed.rbegin(), listed.rend()), s.chainLast};
    }
    // Builds the structure with its nodes made in the given order; answers the
    // outside references, and the nodes in `nodes`.
    std::vector<Ref<Node>> Build(const Structure& s, const std::vector<int>& order,
                                 std::vector<Node*>& nodes) {
        std::vector<Ref<Node>> made(size_t(s.nodes));
        for (int i : order)
            made[size_t(i)] = Make();
        for (const Structure::Edge& e : s.edges)
            (e.second ? made[size_t(e.from)]->b : made[size_t(e.from)]->a) = made[size_t(e.to)];
        nodes.clear();
        for (const Ref<Node>& n : made)
            nodes.push_back(n.Get());
        std::vector<Ref<Node>> held;
        for (int h : s.held)
            held.push_back(made[size_t(h)]);
        return held;
    }
    // Every member as it was built (only called while nothing was destroyed).
    static bool Intact(const Structure& s, const std::vector<Node*>& nodes) {
        for (const Structure::Edge& e : s.edges) {
            Node* from = nodes[size_t(e.from)];
            if ((e.second ? from->b.Get() : from->a.Get()) != nodes[size_t(e.to)])
                return false;
        }
        return true;
    }
};

TEST_F(HeldStructures, ReachableObjectsSurviveNormalAndFinalCollections) {
    for (const Structure& s : kHeldStructures) {
        const std::vector<std::vector<int>> orders = Orders(s);
        for (size_t o = 0; o < orders.size(); ++o) {
            for (bool final : {false, true}) {
                static const char* const kOrder[] = {"", ", made in reverse", ", chains made from their end"};
                const std::string what =
                    std::string(s.name) + kOrder[o] + (final ? ", final collection" : ", normal collection");
                g_destroyed = 0;
                std::vector<Node*> nodes;
                std::vector<Ref<Node>> held = Build(s, orders[o], nodes);
                // Twice: a second collection finds the same. (The members
                // are looked at only while no node was destroyed.)
                for (int round = 0; round < 2; ++round) {
                    final ? mode.FinalCollect() : mode.CollectAll();
                    EXPECT_EQ(g_destroyed, 0) << what;
                    if (g_destroyed == 0) {
                        EXPECT_TRUE(Intact(s, nodes)) << what;
                    }
                }
                held.clear();
                final ? mode.FinalCollect() : mode.CollectAll();
                EXPECT_EQ(g_destroyed, s.nodes) << what;
            }
        }
    }
}

// A cycle whose only outside reference is held by an object of another
// cycle: it becomes garbage only when that cycle's destructor runs, and the
// final collection goes on until it has gone as well.
struct Keeper : RefObject {
    ~Keeper() override { ++g_destroyed; }
    MemberRef<Keeper> other{this};
    Ref<Node> kept; // a plain reference: to the collector an outside one
};

TEST_F(CollectorTest, FinalCollectionFreesWhatAnotherCycleHeldUntilItsDestructor) {
    for (bool reverse : {false, true}) {
        g_destroyed = 0;
        {
            Ref<Node> p = Make(), q = Make(), c = Make();
            Ref<Keeper> k1, k2;
            if (reverse) {
                k2 = NewObject<Keeper>();
                k1 = NewObject<Keeper>();
            } else {
                k1 = NewObject<Keeper>();
                k2 = NewObject<Keeper>();
            }
            p->a = q;
            q->a = p;
            q->b = c;
            k1->other = k2;
            k2->other = k1;
            k1->kept = p;
        }
        mode.FinalCollect();
        EXPECT_EQ(g_destroyed, 5) << reverse;
        mode.CollectAll();
    }
}

TEST_F(CollectorTest, LeafHeldOnlyByACycleGoesByCountingWhenTheCycleIsBroken) {
    {
        Ref<Node> x = Make(), y = Make(), leaf = Make(), leaf2 = Make();
        x->a = y;
        y->a = x;
        x->b = leaf;
        leaf->a = leaf2; // a chain below the cycle
    }
    mode.CollectAll();
    EXPECT_EQ(g_destroyed, 4);
}

TEST_F(CollectorTest, SelfReferenceAndLongerCyclesAreCollected) {
    {
        Ref<Node> self = Make();
        self->a = self;
        Ref<Node> first = Make();
        Ref<Node> previous = first;
        for (int i = 0; i < 50; ++i) {
            Ref<Node> n = Make();
            previous->a = n;
            previous->b = first; // every node also points back to the start
            previous = n;
        }
        previous->a = first;
    }
    mode.CollectAll();
    EXPECT_EQ(g_destroyed, 52);
}

// Destroyed in the order of the dying set: the mark numbers a group for each
// cycle as it meets it (the newest records first), and the free phase takes
// the highest number first, so the cycles go in the order they were made.
struct Numbered : RefObject {
    Numbered(int n, std::vector<int>* log) : id(n), gone(log) {}
    ~Numbered() override { gone->push_back(id); }
    int id;
    std::vector<int>* gone;
    MemberRef<Numbered> other{this};
    MemberRef<Numbered> extra{this};
};

TEST_F(CollectorTest, CyclesGoInTheOrderOfTheirGroups) {
    // Cycles alone (their groups numbered one after the other); the same with
    // one of each pair held twice, which makes it go first: the second one
    // (the sweep meets each pair in order, the pairs in the reverse order) or
    // the first (in no order); and a few such cycles far apart among live
    // pairs (whose groups spread the numbers).
    enum Held {
        kOnce,
        kFirstTwice,
        kSecondTwice
    };
    struct Case {
        int cycles, livePairsBetween;
        Held held;
    };
    for (Case c : {Case{40, 0, kOnce}, Case{40, 0, kFirstTwice}, Case{40, 0, kSecondTwice},
                   Case{3, 100, kFirstTwice}}) {
        std::vector<int> gone, liveGone;
        std::vector<Ref<Numbered>> live;
        for (int i = 0; i < c.cycles; ++i) {
            Ref<Numbered> a = NewObject<Numbered>(2 * i, &gone), b = NewObject<Numbered>(2 * i + 1, &gone);
            a->other = b;
            b->other = a;
            if (c.held == kFirstTwice)
                b->extra = a;
            else if (c.held == kSecondTwice)
                a->extra = b;
            for (int k = 0; k < c.livePairsBetween; ++k) {
                Ref<Numbered> x = NewObject<Numbered>(k, &liveGone), y = NewObject<Numbered>(k, &liveGone);
                x->other = y;
                y->other = x;
                live.push_back(x);
            }
        }
        mode.CollectAll();
        ASSERT_EQ(gone.size(), size_t(2 * c.cycles)) << c.cycles;
        for (size_t k = 0; k < gone.size(); ++k)
            EXPECT_EQ(gone[k] / 2, int(k / 2)) << c.cycles << " place " << k;
        EXPECT_TRUE(liveGone.empty());
        live.clear();
        mode.CollectAll();
        EXPECT_EQ(liveGone.size(), size_t(2 * c.cycles * c.livePairsBetween));
    }
}

struct Touch {
    Node* node;
    Ref<Node> held;
    int calls = 0;
};

// Between the sweep and the first commit, the touched node's member is locked
// into the holder, as another thread could do.
void LockOnceBeforeTheCommit(CollectorTestMode& mode, Touch& touch) {
    mode.Tracker().SetCommitHook(
        [](void* context) {
            auto* t = static_cast<Touch*>(context);
            if (t->calls++ == 0)
                t->node->a.Lock(t->held);
        },
        &touch);
}

TEST_F(CollectorTest, TouchBeforeTheCommitGivesTheWholeSetBack) {
    Touch touch;
    {
        Ref<Node> x = Make(), y = Make();
        x->a = y;
        y->a = x;
        touch.node = x.Get();
    }
    // Between the sweep and the commit another thread locks a member of the
    // dying set: the commit fails, everything is restored, the step asks to
    // be repeated.
    LockOnceBeforeTheCommit(mode, touch);
    EXPECT_TRUE(mode.Step());
    EXPECT_EQ(touch.calls, 1);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(mode.Tracker().GetCounts().dying, 0u);
    mode.CollectAll(); // the held reference keeps both alive
    EXPECT_EQ(g_destroyed, 0);
    mode.Tracker().SetCommitHook(nullptr, nullptr);
    touch.held = nullptr;
    mode.CollectAll();
    EXPECT_EQ(g_destroyed, 2);
}

TEST_F(CollectorTest, TouchLateInTheCommitGivesTheWholeSetBack) {
    // The commit meets the oldest cycle last, so it fails there, after the
    // records of every other cycle were committed. With the second of each
    // pair held twice the sweep meets each pair in the free phase's order and
    // the pairs in the reverse order (which the commit turns round on the
    // way); with the first in no order.
    const int cycles = 30;
    for (bool secondHeldTwice : {true, false}) {
        SCOPED_TRACE(secondHeldTwice);
        g_destroyed = 0;
        Touch touch;
        for (int i = 0; i < cycles; ++i) {
            Ref<Node> x = Make(), y = Make();
            x->a = y;
            y->a = x;
            if (secondHeldTwice)
                x->b = y;
            else
                y->b = x;
            if (i == 0)
                touch.node = x.Get();
        }
        const std::size_t tracked = mode.Tracker().GetCounts().tracked;
        LockOnceBeforeTheCommit(mode, touch);
        EXPECT_TRUE(mode.Step());
        EXPECT_EQ(g_destroyed, 0);
        GC::ObjectTracker::Counts counts = mode.Tracker().GetCounts();
        EXPECT_EQ(counts.dying, 0u);
        EXPECT_EQ(counts.tracked, tracked + 2 * cycles);
        // The list is whole again: the next collection takes every cycle but
        // the held one, the one after that the rest.
        mode.CollectAll();
        EXPECT_EQ(g_destroyed, 2 * cycles - 2);
        mode.Tracker().SetCommitHook(nullptr, nullptr);
        touch.held = nullptr;
        mode.CollectAll();
        EXPECT_EQ(g_destroyed, 2 * cycles);
        EXPECT_EQ(mode.Tracker().GetCounts().tracked, tracked);
    }
}

TEST_F(CollectorTest, ObjectRevivedByADestructorSurvivesAndIsRestored) {
    std::vector<Ref<Node>> saved;
    g_saved = &saved;
    {
        Ref<Node> x = Make(), y = Make();
        x->a = y;
        y->a = x;
        x->saveOnDestroy = y->saveOnDestroy = true;
    }
    mode.CollectAll();
    // The first one destroyed kept a reference to the other one, whose member
    // had already been cleared: it outlives the free phase.
    EXPECT_EQ(g_destroyed, 1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->a.Get(), nullptr);
    GC::ObjectTracker::Counts c = mode.Tracker().GetCounts();
    EXPECT_EQ(c.survivors, 0u);
    EXPECT_EQ(c.dying, 0u);
    g_saved = nullptr;
    saved.clear();
    EXPECT_EQ(g_destroyed, 2);
}

TEST_F(CollectorTest, StepWithoutGarbageProcessesTheReleaseQueue) {
    {
        Ref<Node> plain = Make(); // a member of its own, but no cycle
    }
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_TRUE(mode.HasPendingWork()); // its record and memory are queued
    EXPECT_FALSE(mode.Step());
    EXPECT_EQ(mode.Tracker().GetCounts().releaseQueue, 0u);
    EXPECT_FALSE(mode.HasPendingWork());
}

TEST_F(CollectorTest, ObjectWithoutRecordNeverReachesTheTracker) {
    struct Bare : RefObject {};
    StartTrace();
    Bare* bare = NewObject<Bare>().TakeOver();
    EXPECT_TRUE(bare->Release());
    GC::SetTraceHook(nullptr);
    std::lock_guard<std::mutex> lock(g_traceMutex);
    EXPECT_TRUE(g_trace.empty()); // no record made, no release traced
    // Nothing in the collector refers to its memory: freed at once, not queued.
    EXPECT_EQ(mode.Tracker().GetCounts().releaseQueue, 0u);
}

TEST_F(CollectorTest, TraceNamesTheOperations) {
    StartTrace();
    Node* raw;
    GC::LinkRecord* link;
    GC::ObjectRecord* record;
    {
        Ref<Node> n = Make(); // its members' links wait on the new-links stack
        raw = n.Get();
        link = n->a.Link();
        record = n->CollectorRecord();
        ASSERT_NE(link, nullptr);
    }
    (void)raw;
    mode.CollectAll();
    GC::SetTraceHook(nullptr);
    EXPECT_TRUE(Traced(Text("Handle object %p\n", record)));
    EXPECT_TRUE(Traced(Text("Delete member %p\n", link)));
    EXPECT_TRUE(Traced(Text("Free unh memeber %p\n", link))); // deleted before it was handed over
    EXPECT_TRUE(Traced(Text("Release %p\n", record)));
    EXPECT_TRUE(Traced(Text("Delete object %p\n", record)));
    EXPECT_TRUE(Traced(Text("FreeObject %p\n", record)));
}

TEST_F(CollectorTest, LockOfAnEmptyMemberLeavesTheHolderEmpty) {
    Ref<Node> n = Make();
    Ref<Node> holder = Make();
    n->a.Lock(holder);
    EXPECT_FALSE(holder);
    EXPECT_EQ(g_destroyed, 1); // what the holder held before was released
    Ref<Node> target = Make();
    n->a = target;
    Ref<Node> locked = n->a.Lock();
    EXPECT_EQ(locked.Get(), target.Get());
    EXPECT_EQ(target->RefCount(), 3);
    EXPECT_THROW((void)n->b->a, Processor::Error); // access through an empty member
}

// ---------------------------------------------------------------------------
// The tracker on its own, with counts and handlers of a test's own.

struct FakeMember {
    GC::MemberHeader header;
    void* pointer = nullptr;
    int repoints = 0;
    int lastRepoint = 0; // the place of its last re-point among all
};
int g_repoints = 0;
void FakeHandler(void* member, int operation, void* argument) {
    auto* m = static_cast<FakeMember*>(member);
    if (operation == GC::Repoint) {
        ++m->repoints;
        m->lastRepoint = ++g_repoints;
        m->pointer = argument ? static_cast<GC::RepointBlock*>(argument)->newPointer : nullptr;
    }
}

TEST(ObjectTracker, WeakLinkToAnObjectBeingReleasedIsClearedAtOnce) {
    GC::ObjectTracker tracker;
    std::atomic<int32_t> count{0};
    GC::ObjectRecord* r = tracker.CreateObject(&count, nullptr);
    EXPECT_TRUE(tracker.Release(r, false)); // count 0: granted, release requested
    FakeMember weak;
    weak.pointer = &count;
    GC::LinkRecord* l = tracker.AddWeak(nullptr, r, &weak, &FakeHandler);
    EXPECT_EQ(weak.pointer, nullptr);
    EXPECT_EQ(weak.repoints, 1);
    EXPECT_EQ(l->Target(), nullptr);
    tracker.DeleteMember(l);
    tracker.Release(r, true);
    tracker.QueueDelete(std::malloc(8), false);
}

TEST(ObjectTracker, WeakLinksAreClearedWhenTheirTargetGoes) {
    GC::ObjectTracker tracker;
    std::atomic<int32_t> count{1};
    GC::ObjectRecord* r = tracker.CreateObject(&count, nullptr);
    FakeMember weak;
    weak.pointer = &count;
    GC::LinkRecord* l = tracker.AddWeak(nullptr, r, &weak, &FakeHandler);
    EXPECT_EQ(weak.pointer, &count);         // alive: attached
    EXPECT_FALSE(tracker.Release(r, false)); // count above zero: busy
    count = 0;
    EXPECT_TRUE(tracker.Release(r, false));
    tracker.Release(r, true);
    tracker.QueueDelete(std::malloc(8), false); // processes the queue now
    EXPECT_EQ(weak.pointer, nullptr);
    EXPECT_EQ(l->Target(), nullptr);
    EXPECT_EQ(tracker.GetCounts().releaseQueue, 0u);
    tracker.DeleteMember(l);
}

// Many targets whose weak links the tracker keeps side by side: releasing some
// clears exactly their links, newest first; a moved link goes with its new
// target; a deleted one is left alone.
TEST(ObjectTracker, WeakLinksOfManyTargetsStayApart) {
    GC::ObjectTracker tracker;
    const int n = 200;
    std::vector<std::atomic<int32_t>> counts(n);
    std::vector<GC::ObjectRecord*> records;
    std::vector<FakeMember> members(2 * n);
    std::vector<GC::LinkRecord*> links;
    for (int i = 0; i < n; ++i) {
        counts[i] = 1;
        records.push_back(tracker.CreateObject(&counts[i], nullptr));
        for (int k = 0; k < 2; ++k) {
            members[2 * i + k].pointer = &counts[i];
            links.push_back(tracker.AddWeak(nullptr, records[i], &members[2 * i + k], &FakeHandler));
        }
    }
    // The newer link of record 0 moves to record 1; the older link of record
    // 3 is deleted while it is attached.
    GC::RepointBlock block{&counts[1], nullptr, nullptr};
    tracker.ResetWeak(links[1], records[1], &block);
    tracker.DeleteMember(links[6]);
    const int movedRepoints = members[1].repoints, deletedRepoints = members[6].repoints;
    auto release = [&](int i) {
        counts[i] = 0;
        EXPECT_TRUE(tracker.Release(records[i], false));
        EXPECT_TRUE(tracker.Release(records[i], true));
    };
    for (int i = 0; i < n; i += 2)
        release(i);
    release(3);
    tracker.QueueDelete(std::malloc(8), false); // processes the queue now
    for (int i = 0; i < n; ++i) {
        const bool gone = i % 2 == 0 || i == 3;
        for (int k = 0; k < 2; ++k) {
            const int m = 2 * i + k;
            SCOPED_TRACE(m);
            if (m == 1) { // moved to record 1, which stays
                EXPECT_EQ(members[m].pointer, &counts[1]);
                EXPECT_EQ(links[m]->Target(), records[1]);
                EXPECT_EQ(members[m].repoints, movedRepoints);
            } else if (m == 6) {
                EXPECT_EQ(members[m].repoints, deletedRepoints);
            } else if (gone) {
                EXPECT_EQ(members[m].pointer, nullptr);
                EXPECT_EQ(links[m]->Target(), nullptr);
            } else {
                EXPECT_EQ(members[m].pointer, &counts[i]);
                EXPECT_EQ(links[m]->Target(), records[i]);
                EXPECT_EQ(members[m].repoints, 0);
            }
        }
        if (gone && i != 0 && i != 3) { // the newer link of each went first
            EXPECT_LT(members[2 * i + 1].lastRepoint, members[2 * i].lastRepoint) << i;
        }
    }
    for (int m = 0; m < 2 * n; ++m) {
        if (m == 6)
            continue;
        if (members[m].pointer)
            tracker.ResetWeak(links[m], nullptr, nullptr);
        tracker.DeleteMember(links[m]);
    }
}

// Recycled entries are all kept, and taken again before anything new is made.
TEST(ObjectTracker, CachesKeepEverySpareEntryForReuse) {
    GC::ObjectTracker tracker;
    std::vector<std::atomic<int32_t>> counts(150);
    FakeMember member;
    auto makeAndDrop = [&](std::vector<GC::ObjectRecord*>& records) {
        records.clear();
        for (auto& c : counts)
            records.push_back(tracker.CreateObject(&c, nullptr));
        std::vector<GC::LinkRecord*> links;
        for (int i = 0; i < 150; ++i)
            links.push_back(tracker.Add(nullptr, records[i], GC::kMemberLink, &member, &FakeHandler));
        for (GC::LinkRecord* l : links)
            tracker.DeleteMember(l); // ownerless: recycled at once
        for (GC::ObjectRecord* r : records) {
            EXPECT_TRUE(tracker.Release(r, false));
            EXPECT_TRUE(tracker.Release(r, true));
        }
        tracker.QueueDelete(std::malloc(8), false);
    };
    std::vector<GC::ObjectRecord*> first, second;
    makeAndDrop(first);
    GC::ObjectTracker::Counts c = tracker.GetCounts();
    EXPECT_EQ(c.cachedLinks, 150u);
    EXPECT_EQ(c.cachedRecords, 150u);
    EXPECT_EQ(c.cachedItems, 301u); // two release items per record and the memory
    EXPECT_EQ(c.tracked, 0u);
    EXPECT_EQ(c.releaseQueue, 0u);
    makeAndDrop(second);
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second); // the same records again
    c = tracker.GetCounts();
    EXPECT_EQ(c.cachedRecords, 150u);
    EXPECT_EQ(c.cachedItems, 301u);
}

// ---------------------------------------------------------------------------
// The collector object

TEST(Collector, FirstAllocationMadeOneCollector) {
    Ref<Node> n = Make();
    EXPECT_EQ(CollectorRegistration(), 1u);
    Ref<GC::Collector> c = GC::CurrentCollector();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->HasThread());
}

TEST(Collector, The42ndTickWakesAndThe43rdDoesNot) {
    // A collector of its own whose worker does not run.
    Ref<GC::Collector> c = NewObject<GC::Collector>();
    for (int i = 0; i < 41; ++i)
        c->Tick();
    EXPECT_FALSE(c->TakeWake(0));
    c->Tick();
    EXPECT_EQ(c->Countdown(), 0);
    EXPECT_TRUE(c->TakeWake(0));
    c->Tick();
    EXPECT_FALSE(c->TakeWake(0));
}

TEST(Collector, WorkerWakesEarlyAfter42Ticks) {
    Make();
    Ref<GC::Collector> c = GC::CurrentCollector();
    ASSERT_TRUE(c);
    // Only the tick that takes the countdown to exactly 0 wakes the worker;
    // the worker sets it back to 42 after each wait (also after a wait that
    // timed out, which may come between reading and ticking: then try again).
    bool wokeEarly = false;
    for (int attempt = 0; attempt < 20 && !wokeEarly; ++attempt) {
        int32_t left = c->Countdown();
        if (left <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        uint32_t before = c->WakeCount();
        for (int32_t i = 0; i < left; ++i)
            c->Tick();
        auto start = std::chrono::steady_clock::now();
        while (c->WakeCount() == before &&
               std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        wokeEarly = c->WakeCount() != before;
    }
    EXPECT_TRUE(wokeEarly);
}

TEST(Collector, WaitersOnTwoThreadsBothReturn) {
    {
        Ref<Node> x = Make(), y = Make();
        x->a = y;
        y->a = x;
    }
    std::thread t1(CollectorWaitForCollection), t2(CollectorWaitForCollection);
    t1.join();
    t2.join();
    CollectorWaitForCollection();
    SUCCEED();
}

TEST(Collector, ReleasingAnotherRegistrationKeepsTheCollector) {
    Make();
    Ref<GC::Collector> before = GC::CurrentCollector();
    uint32_t extra = CreateCollector();
    EXPECT_NE(extra, CollectorRegistration());
    DestroyCollector(extra);
    EXPECT_EQ(GC::CurrentCollector().Get(), before.Get());
    EXPECT_TRUE(before->HasThread());
}

TEST(Collector, CyclesGoWithoutTheTestMode) {
    g_destroyed = 0;
    {
        Ref<Node> x = Make(), y = Make();
        x->a = y;
        y->a = x;
    }
    for (int i = 0; i < 100 && g_destroyed < 2; ++i)
        CollectorWaitForCollection();
    EXPECT_EQ(g_destroyed, 2);
}

} // namespace
