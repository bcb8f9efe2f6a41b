// Verbs bound to FOX targets, executed from worker threads while the GUI
// thread runs its update passes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "appframe/app.h"
#include "richtext/verb_binding.h"

using namespace FX;

namespace {

// The argument vector is static and null-terminated, so it stays valid for as long as the
// application might refer to it.
char g_name[] = "gui_verb_binding";
char* g_argv[] = {g_name, nullptr};

// The bound target: counts commands and where they ran.
class Opener : public FXObject {
    FXDECLARE(Opener)
public:
    FXKelvaneApp* app = nullptr;
    // Atomic because the handler counts on whichever thread it is called on. The -1 start cannot
    // pass for a real count, so a final 0 proves that the handler ran and saw no wait cursor.
    std::atomic<int> onGui{0}, elsewhere{0}, waitCursorSeen{-1};
    long onOpen(FXObject*, FXSelector, void*) {
        if (app->isGuiThread())
            ++onGui;
        else
            ++elsewhere;
        waitCursorSeen = getWaitCursorCount(app);
        return 1;
    }
};
FXDEFMAP(Opener) OpenerMap[] = {FXMAPFUNC(SEL_COMMAND, 50, Opener::onOpen)};
FXIMPLEMENT(Opener, FXObject, OpenerMap, ARRAYNUMBER(OpenerMap))

// Keeps update passes running: each pass queues the next.
class Refresher : public FXObject {
    FXDECLARE(Refresher)
public:
    FXKelvaneApp* app = nullptr;
    // Cleared by the closer thread while the GUI thread reads it, hence atomic. The pass counter
    // is plain because the test reads it only after the loop has ended.
    std::atomic<bool> running{true};
    int passes = 0;
    long onChore(FXObject*, FXSelector, void*) {
        app->forceRefresh();
        ++passes;
        if (running)
            app->addChore(this, 1);
        return 1;
    }
};
FXDEFMAP(Refresher) RefresherMap[] = {FXMAPFUNC(SEL_CHORE, 1, Refresher::onChore)};
FXIMPLEMENT(Refresher, FXObject, RefresherMap, ARRAYNUMBER(RefresherMap))

// A verb whose update the update passes run, under the processor.
class Checker : public Processor::VerbHandler {
public:
    std::atomic<int>* updates;
    explicit Checker(std::atomic<int>* u) : updates(u) {}
    uint32_t Execute(const std::string&) override { return 1; }
    void Update(Processor::VerbControl* control) override {
        ++*updates;
        control->Check(true);
    }
};

// stopLoop is passed as a plain function pointer and cannot capture the application, so it finds
// it here.
FXKelvaneApp* g_app = nullptr;
FXuint stopLoop(FXuval) {
    g_app->stop(0);
    return 0;
}

TEST(VerbBindingLoop, BoundVerbFromWorkersRunsOnTheGuiThreadDuringUpdatePasses) {
    FXKelvaneApp app(FXWString(u"test"), FXWString(u"vendor"));
    g_app = &app;
    int argc = 1;
    app.init(argc, g_argv, true);
    FXMainWindow* window = new FXMainWindow(&app, "verbs", nullptr, nullptr, DECOR_NONE, 0, 0, 200, 100);
    Processor::Ref<FXKVerbProcessor> verbs(Processor::NewObject<FXKVerbProcessor>(&app));
    Opener opener;
    opener.app = &app;
    verbs->bindTarget("open", &opener, 50);
    std::atomic<int> updates{0};
    FXuint checkId = verbs->setHandler("check", new Checker(&updates));
    FXCheckButton* check = new FXCheckButton(window, "check", verbs->getCore(), checkId);
    app.create();
    window->show(PLACEMENT_SCREEN);
    // Two nested calls, so that the check for 2 at the end tells a fully restored count from one
    // restored only to 1.
    app.beginWaitCursor();
    app.beginWaitCursor();

    Refresher refresher;
    refresher.app = &app;
    app.addChore(&refresher, 1);
    constexpr int kThreads = 3, kCalls = 100;
    std::atomic<int> answered{0};
    std::thread workers[kThreads];
    for (auto& w : workers)
        w = std::thread([&] {
            for (int i = 0; i < kCalls; ++i)
                if (verbs->executeByName("open") == 1)
                    ++answered;
        });
    // Joining has to happen off the GUI thread, which must be inside run to serve the workers'
    // calls. Only after the last worker is done are the passes ended and the loop stopped, so no
    // call is cut short.
    std::thread closer([&] {
        for (auto& w : workers)
            w.join();
        refresher.running = false;
        app.executeSync(&stopLoop, 0);
    });
    EXPECT_EQ(app.run(), 0);
    closer.join();

    // With 3 threads of 100 calls, both counts must be 300: each call answered 1 and ran the
    // handler exactly once.
    EXPECT_EQ(answered.load(), kThreads * kCalls);
    EXPECT_EQ(opener.onGui.load(), kThreads * kCalls);
    EXPECT_EQ(opener.elsewhere.load(), 0);
    // The wait cursor was taken away during the call and is back after it.
    EXPECT_EQ(opener.waitCursorSeen.load(), 0);
    EXPECT_EQ(getWaitCursorCount(&app), 2);
    EXPECT_GT(refresher.passes, 0);
    EXPECT_GT(updates.load(), 0);
    EXPECT_EQ(check->getCheck(), TRUE);
    app.endWaitCursor();
    app.endWaitCursor();
    // A pass that read the flag before it was cleared may have queued one more chore, which must
    // not outlast the refresher.
    app.removeChore(&refresher);
    g_app = nullptr;
}

} // namespace
