// Many threads queue work for the GUI thread, some of it removed again
// while it waits, while the loop runs (without a display).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "appframe/app.h"
#include "runtime/common/error.h"

using namespace FX;

namespace {

char g_name[] = "stress_appframe";
char* g_argv[] = {g_name, nullptr};

FXKelvaneApp* g_app = nullptr;
std::atomic<int> g_ran{0};
std::atomic<int> g_offGui{0};

FXuint work(FXuval) {
    if (!g_app->isGuiThread())
        ++g_offGui;
    ++g_ran;
    return 0;
}
FXuint stopLoop(FXuval) {
    g_app->stop(0);
    return 0;
}

// The application of a test, without a display; g_app while it lives.
class StressApp : public FXKelvaneApp {
public:
    StressApp() : FXKelvaneApp(FXWString(u"stress"), FXWString(u"vendor")) {
        g_app = this;
        int argc = 1;
        init(argc, g_argv, false);
    }
    ~StressApp() override { g_app = nullptr; }
};

class Sink : public FXObject {
    FXDECLARE(Sink)
public:
    std::atomic<int> taken{0};
    long onChore(FXObject*, FXSelector, void*) {
        ++taken;
        return 1;
    }
};
FXDEFMAP(Sink) SinkMap[] = {FXMAPFUNCS(SEL_CHORE, 1, 100, Sink::onChore)};
FXIMPLEMENT(Sink, FXObject, SinkMap, ARRAYNUMBER(SinkMap))

struct Param : FXKelvaneApp::choreParam {
    std::atomic<int>* deleted;
    explicit Param(std::atomic<int>* d) : deleted(d) {}
    ~Param() override { ++*deleted; }
};

TEST(ChoreStress, WorkersRemoversAndTheLoop) {
    StressApp app;
    Sink sink;
    std::atomic<int> synced{0}, dropped{0}, typed{0}, deleted{0}, queued{0};
    constexpr int kWorkers = 6, kRounds = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                switch ((t + i) % 4) {
                case 0:
                    (app.executeSync(&work, 0) == 1 ? synced : dropped)++;
                    break;
                case 1:
                    if (app.callSync([&] { return i + 1; }) == i + 1)
                        ++typed;
                    break;
                case 2:
                    if (app.executeAsync(&work, 0))
                        ++queued;
                    break;
                default:
                    app.addChore(&sink, 1 + i % 7, new Param(&deleted), nullptr, i % 3 == 0);
                    break;
                }
            }
        });
    std::atomic<bool> removing{true};
    std::thread remover([&] {
        while (removing) {
            app.removeChore(&app, FXKelvaneApp::ID_EXECUTE);
            app.removeChore(&sink, 3);
            std::this_thread::yield();
        }
    });
    std::thread closer([&] {
        for (auto& th : threads)
            th.join();
        removing = false;
        remover.join();
        app.executeSync(&stopLoop, 0);
    });
    EXPECT_EQ(app.run(), 0);
    closer.join();
    app.clearChores();
    EXPECT_EQ(g_offGui.load(), 0);
    // Every synchronous call either ran or was dropped and said so; the
    // typed form always answers (its record may be removed: then 0).
    EXPECT_EQ(synced.load() + dropped.load(), kWorkers * kRounds / 4);
    EXPECT_LE(synced.load(), g_ran.load());
    EXPECT_LE(g_ran.load(), synced.load() + queued.load() + kWorkers * kRounds / 4);
    // Every parameter was deleted exactly once: by delivery, replacement or removal.
    EXPECT_EQ(deleted.load(), kWorkers * kRounds / 4);
    EXPECT_EQ(app.pendingChoreCount(), 0);
}

int g_shown = 0;
bool countShown(FXKelvaneApp*, const Common::Error&) {
    ++g_shown;
    return true;
}

// A failing function run for another thread fails on that thread: the caller
// gets the error, and the loop shows nothing.
TEST(ChoreStress, FailingSyncCallsReachTheirCallers) {
    StressApp app;
    g_shown = 0;
    app.setErrorHook(&countShown);
    constexpr int kWorkers = 4, kRounds = 200;
    std::atomic<int> answered{0}, failed{0}, wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                try {
                    int r = app.callSync([i, t]() -> int {
                        if ((i + t) % 2)
                            throw Common::Error(1, 2, 0x10000 + i, "call failed");
                        return i;
                    });
                    (r == i ? answered : wrong)++;
                } catch (const Common::Error& e) {
                    (e.GetCode() == FXuint(0x10000 + i) ? failed : wrong)++;
                }
            }
        });
    std::thread closer([&] {
        for (auto& th : threads)
            th.join();
        app.executeSync(&stopLoop, 0);
    });
    EXPECT_EQ(app.run(), 0);
    closer.join();
    EXPECT_EQ(answered.load(), kWorkers * kRounds / 2);
    EXPECT_EQ(failed.load(), kWorkers * kRounds / 2);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(g_shown, 0);
    app.setErrorHook(nullptr);
}

FXuint exitLoop(FXuval) {
    g_app->exit(0);
    return 0;
}

// exit refuses new records and releases the workers that wait in
// executeSync; none of them is left blocked.
TEST(ChoreStress, ExitReleasesWaitingWorkersAndRefusesNewRecords) {
    StressApp app;
    g_ran = 0;
    constexpr int kWorkers = 6;
    std::atomic<int> done{0}, refusedAfterExit{0}, failedEarly{0};
    std::atomic<bool> exited{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t)
        threads.emplace_back([&, t] {
            // Calls until one fails: the application has exited.
            while (app.executeSync(&work, 0) == 1)
                std::this_thread::yield();
            if (!exited)
                ++failedEarly;
            if (app.executeSync(&work, 0) == 0 && app.executeAsync(&work, 0) == 0 &&
                !app.addChore(&app, FXKelvaneApp::ID_EXECUTE))
                ++refusedAfterExit;
            ++done;
        });
    std::thread closer([&] {
        while (g_ran < 50 * kWorkers)
            std::this_thread::yield();
        exited = true;
        app.executeAsync(&exitLoop, 0);
    });
    EXPECT_EQ(app.run(), 0);
    closer.join();
    // The workers come back without the loop; a bounded wait, so that a
    // regression fails here instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < kWorkers && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(done.load(), kWorkers);
    while (done < kWorkers) { // releases the stuck ones, so that the test ends
        app.clearChores();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(refusedAfterExit.load(), kWorkers);
    EXPECT_EQ(failedEarly.load(), 0);
    EXPECT_EQ(app.pendingChoreCount(), 0);
}

} // namespace
