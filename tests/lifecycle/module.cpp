// The module of the lifecycle test: a unit that runs before the others (as
// the message table does), objects, a singleton and a cycle, and entries the
// test calls.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "runtime/processor/collector.h"
#include "runtime/processor/interface.h"
#include "runtime/processor/singleton.h"

using namespace Processor;

namespace {

using Log = void (*)(const char*);
std::atomic<Log> g_log{nullptr};
void Say(const char* text) {
    if (Log log = g_log.load())
        log(text);
}

struct Node : RefObject {
    explicit Node(const char* name = nullptr) : name(name) {}
    ~Node() override { Say(name); }
    MemberRef<Node> other{this};
    const char* name;
};

struct Service : RefObject {
    ~Service() override { Say("singleton destroyed"); }
};

// A singleton whose destructor asks for another one, and that other one,
// whose constructor waits until the first one's destructor has started.
std::atomic<bool> g_inUserDestructor{false};
std::atomic<bool> g_makerInside{false};
struct Made : RefObject {
    Made() {
        g_makerInside = true;
        for (int i = 0; i < 5000 && !g_inUserDestructor; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Let the destructor reach Instance and wait for this type's lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};
struct User : RefObject {
    ~User() override {
        g_inUserDestructor = true;
        Ref<Made> m = Singleton<Made, true>::Instance();
    }
};

// What the early unit found (zero-initialised, written at load).
int g_early[4];

// Loaded before every default-priority initialiser, as the message table is:
// the collector it makes has no thread yet.
__attribute__((constructor(32767))) void EarlyUnitStart() {
    Ref<Node> n = NewObject<Node>();
    g_early[0] = CollectorRegistration() != 0;
    Ref<GC::Collector> c = GC::CurrentCollector();
    g_early[1] = c && c->HasThread();
    CollectorWaitForCollection(); // without a thread: at once
    n = nullptr;                  // its record and memory go at once, on this thread
    g_early[2] = c && c->Tracker().GetCounts().releaseQueue == 0;
    g_early[3] = 1;
}
__attribute__((destructor(32767))) void EarlyUnitStop() { Say("message table freed"); }
__attribute__((destructor)) void ModuleStop() { Say("module finaliser"); }

} // namespace

extern "C" {

__attribute__((visibility("default"))) void lifecycle_set_log(Log log) { g_log = log; }

__attribute__((visibility("default"))) int lifecycle_early(int which) { return g_early[which]; }

__attribute__((visibility("default"))) int lifecycle_has_thread() {
    Ref<GC::Collector> c = GC::CurrentCollector();
    return c && c->HasThread();
}

// A registered singleton that lives until unload, and a cycle that only the
// collector can free.
__attribute__((visibility("default"))) void lifecycle_make_objects() {
    Ref<Service> s = Singleton<Service, true>::Instance();
    Ref<Node> a = NewObject<Node>("cycle"), b = NewObject<Node>();
    a->other = b;
    b->other = a;
}

// After DestroyAllSingletons the registry is closed: a new instance is not
// registered and goes with its last reference. Answers 1 when it did.
__attribute__((visibility("default"))) int lifecycle_singleton_after_close() {
    DestroyAllSingletons();
    Ref<Service> s = Singleton<Service, true>::Instance();
    bool unregistered = !SingletonRegistryOpen() && FirstSingletonNode() == nullptr;
    s = nullptr;
    return unregistered && Singleton<Service, true>::Peek() == nullptr;
}

// Shuts the runtime down twice (the second call finds nothing), then lets
// eight threads make their first objects at the same moment. Answers the new
// registration id: 2 when exactly one collector was made.
__attribute__((visibility("default"))) int lifecycle_restart_race() {
    ShutdownRuntime();
    if (CollectorRegistration() != 0)
        return -1;
    ShutdownRuntime();
    if (CollectorRegistration() != 0)
        return -2;
    // Without a collector, memory handed back is freed at once.
    DeleteObject(std::malloc(32));
    if (GC::CurrentCollector())
        return -3;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&go] {
            while (!go) {
            }
            Ref<Node> n = NewObject<Node>();
        });
    go = true;
    for (auto& t : threads)
        t.join();
    return static_cast<int>(CollectorRegistration());
}

// DestroyAllSingletons drops a singleton whose destructor needs another
// singleton that a second thread is making (and registering) at that moment:
// the drop happens without the registry lock, so both finish. Answers 1.
__attribute__((visibility("default"))) int lifecycle_destroy_while_making() {
    Singleton<User, true>::Instance();
    std::thread maker([] { Ref<Made> m = Singleton<Made, true>::Instance(); });
    // The maker waits in Made's constructor, holding Made's lock, until the
    // user's destructor runs and asks for Made.
    while (!g_makerInside)
        std::this_thread::yield();
    DestroyAllSingletons();
    maker.join();
    return Singleton<User, true>::Peek() == nullptr;
}

// Objects that outlive ShutdownRuntime (as those of a pool task still
// running at exit would): they lose their records and their members' links
// with the collector and go on as plain counted objects beside the next
// collector. Answers a bit for each thing that held (15 for all).
__attribute__((visibility("default"))) int lifecycle_outlives_shutdown() {
    Ref<Node> a = NewObject<Node>("survivor a"), b = NewObject<Node>("survivor b");
    a->other = b;
    MemberRef<Node> holder(nullptr, a.Get()); // a global holder's ownerless link
    ShutdownRuntime();
    int held = 0;
    if (!a->CollectorRecord() && !b->CollectorRecord())
        held |= 1;
    if (!a->other.Link() && !holder.Link())
        held |= 2;
    // The next collector comes with the next object.
    Ref<Node> c = NewObject<Node>("newcomer");
    if (CollectorRegistration() != 0 && c->CollectorRecord())
        held |= 4;
    b = nullptr;
    a->other = c; // b's last reference goes here
    c->other = a; // a new object's member to a survivor
    if (holder.Lock().Get() == a.Get() && a->other.Lock().Get() == c.Get())
        held |= 8;
    holder.Clear();
    c->other = nullptr;
    a = nullptr;
    c = nullptr;
    CollectorWaitForCollection();
    return held;
}

} // extern "C"
