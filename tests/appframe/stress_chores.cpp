// Many threads queue work for the GUI thread, some of it removed again
// while it waits, while the loop runs (without a display).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "appframe/app.h"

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
    FXKelvaneApp app(FXWString(u"stress"), FXWString(u"vendor"));
    g_app = &app;
    int argc = 1;
    app.init(argc, g_argv, false);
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
    g_app = nullptr;
}

} // namespace
