// Loads and unloads a module that carries the runtime: initialisers and
// finalisers in priority order, singletons destroyed at unload, and no
// collector thread left behind.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <dirent.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The thread library keeps its table of threads for the whole life of the
// process (threads are looked up during and after static destruction), so a
// module that is unloaded leaves that table behind. Leak checking is off for
// this program; the address checks stay on.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

std::mutex g_mutex;
std::vector<std::string> g_events;
void Log(const char* text) {
    if (!text)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back(text);
}

int ThreadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// Threads may take a moment to be gone from the list after they were joined.
bool ThreadsBackTo(int count) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ThreadCount() > count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ThreadCount() <= count;
}

// The count before the module is loaded. A thread is started and joined
// first, so that a sanitizer's own helper thread (made with the first thread
// of the process) is counted here already. That thread is counted only once
// it has left the list: just after the join it is sometimes still there, and
// a count one too high would let a thread of the module go unseen.
int Baseline() {
    int withHelper = 0;
    std::thread([&withHelper] { withHelper = ThreadCount(); }).join();
    ThreadsBackTo(withHelper - 1);
    return ThreadCount();
}

class Module {
public:
    Module() : handle_(dlopen(KV_LIFECYCLE_MODULE, RTLD_NOW | RTLD_LOCAL)) {}
    ~Module() { Close(); }
    bool Loaded() const { return handle_ != nullptr; }
    template <class F>
    F* Get(const char* name) {
        return reinterpret_cast<F*>(dlsym(handle_, name));
    }
    void Close() {
        if (handle_)
            dlclose(handle_);
        handle_ = nullptr;
    }

private:
    void* handle_;
};

int IndexOf(const std::string& event) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (size_t i = 0; i < g_events.size(); ++i)
        if (g_events[i] == event)
            return static_cast<int>(i);
    return -1;
}

TEST(Lifecycle, UnloadRunsFinalisersInOrderAndLeavesNoCollectorThread) {
    int before = Baseline();
    g_events.clear();
    {
        Module m;
        ASSERT_TRUE(m.Loaded()) << dlerror();
        // The early unit made the collector before the collector unit's
        // initialiser ran: no thread then, waiting returned at once, and
        // releases were processed on the releasing thread.
        auto early = m.Get<int(int)>("lifecycle_early");
        ASSERT_NE(early, nullptr);
        EXPECT_EQ(early(3), 1);
        EXPECT_EQ(early(0), 1);
        EXPECT_EQ(early(1), 0);
        EXPECT_EQ(early(2), 1);
        // The collector unit's initialiser started the thread afterwards.
        EXPECT_EQ(m.Get<int()>("lifecycle_has_thread")(), 1);
        EXPECT_GT(ThreadCount(), before);

        m.Get<void(void (*)(const char*))>("lifecycle_set_log")(&Log);
        m.Get<void()>("lifecycle_make_objects")();
        m.Close();
    }
    EXPECT_EQ(dlopen(KV_LIFECYCLE_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";

    int finaliser = IndexOf("module finaliser");
    int singleton = IndexOf("singleton destroyed");
    int table = IndexOf("message table freed");
    ASSERT_GE(finaliser, 0);
    ASSERT_GE(singleton, 0);
    ASSERT_GE(table, 0);
    EXPECT_LT(finaliser, singleton); // default-priority finalisers first
    EXPECT_LT(singleton, table);     // the registry's exit handler, before the table
    EXPECT_GE(IndexOf("cycle"), 0);  // the cycle was freed, at the latest by the final collection
    EXPECT_TRUE(ThreadsBackTo(before)) << ThreadCount() << " threads, " << before << " before";
}

TEST(Lifecycle, ShutdownTwiceAndARaceOfFirstAllocations) {
    int before = Baseline();
    {
        Module m;
        ASSERT_TRUE(m.Loaded()) << dlerror();
        EXPECT_EQ(m.Get<int()>("lifecycle_restart_race")(), 2);
        EXPECT_EQ(m.Get<int()>("lifecycle_has_thread")(), 1);
        EXPECT_EQ(m.Get<int()>("lifecycle_singleton_after_close")(), 1);
    }
    EXPECT_TRUE(ThreadsBackTo(before));
}

TEST(Lifecycle, ObjectsThatOutliveShutdownGoOnWithTheNextCollector) {
    int before = Baseline();
    {
        Module m;
        ASSERT_TRUE(m.Loaded()) << dlerror();
        m.Get<void(void (*)(const char*))>("lifecycle_set_log")(Log);
        EXPECT_EQ(m.Get<int()>("lifecycle_outlives_shutdown")(), 15);
        for (const char* event : {"survivor a", "survivor b", "newcomer"})
            EXPECT_GE(IndexOf(event), 0) << event;
        EXPECT_LT(IndexOf("survivor b"), IndexOf("survivor a"));
    }
    EXPECT_TRUE(ThreadsBackTo(before));
}

TEST(Lifecycle, DestroyingSingletonsWhileAnotherIsMadeDoesNotDeadlock) {
    int before = Baseline();
    {
        Module m;
        ASSERT_TRUE(m.Loaded()) << dlerror();
        EXPECT_EQ(m.Get<int()>("lifecycle_destroy_while_making")(), 1);
    }
    EXPECT_TRUE(ThreadsBackTo(before));
}

} // namespace
