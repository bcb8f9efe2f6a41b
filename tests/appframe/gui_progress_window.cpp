// The application's progress window on the display: records applied to a
// sink as their flags say, progress from a worker thread reaching the
// window through the executor, modal runs that set the window aside, the
// levels that adopt and replace windows, the busy watchdog, a window that
// takes the progress window along, and the reporter once the application
// is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appframe/app.h"
#include "appframe/progress_dialog.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

// The application with its progress internals reachable.
class ProbeApp : public FXKelvaneApp {
public:
    using FXKelvaneApp::FXKelvaneApp;
    using FXKelvaneApp::lowerProgressLevel;
    using FXKelvaneApp::raiseProgressLevel;
    using FXKelvaneApp::restartWatchdog;
    using FXKelvaneApp::stopWatchdog;
    using FXKelvaneApp::watchdogFired;
    using FXKelvaneApp::watchdogStep;
};

// A sink that notes what it is told, and on which thread.
class RecordingSink : public FXKProgressBase {
public:
    explicit RecordingSink(FXApp* app) : FXKProgressBase(app, 0) {}
    void setProgress(FXint value) override { note("progress " + std::to_string(value)); }
    void showProgressBar() override { note("showbar"); }
    void hideProgressBar() override { note("hidebar"); }
    void setTitle(const FXWString& text) override { note(std::string("title ") + text.toUTF8().text()); }
    void setText(const FXWString& text) override { note(std::string("text ") + text.toUTF8().text()); }
    void setIcon(FXIcon*) override { note("icon"); }
    void setAnimation(FXImage*, FXint frames, FXint interval) override {
        note("animation " + std::to_string(frames) + " " + std::to_string(interval));
    }
    void relayout() override {}
    void createWindow() override { note("create"); }
    void showWindow() override {
        note("show");
        shown = true;
    }
    void hideWindow() override {
        note("hide");
        shown = false;
    }
    bool isWindowShown() const override { return shown; }
    bool isWindowEnabled() const override { return enabled; }
    void setWindowIcon(FXIcon*) override {}

    std::vector<std::string> calls;
    std::thread::id thread;
    bool shown = true;
    bool enabled = true;

private:
    void note(const std::string& call) {
        calls.push_back(call);
        thread = std::this_thread::get_id();
    }
};

// A progress dialog that tells when it is deleted.
class TrackedDialog : public FXKProgressDialog {
public:
    TrackedDialog(FXApp* app, bool* deleted)
        : FXKProgressDialog(app->getRootWindow(), FXWString(u"tracked"), PROGRESSDIALOG_APPLICATION),
          deleted_(deleted) {}
    ~TrackedDialog() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// Runs a check on a timer, then ends the modal run of `window` with `code`.
class ModalProbe : public FXObject {
    FXDECLARE(ModalProbe)
public:
    long onTimeout(FXObject*, FXSelector, void*) {
        if (check)
            check();
        FXApp::instance()->stopModal(window, code);
        return 1;
    }
    FXWindow* window = nullptr;
    FXint code = 0;
    std::function<void()> check;
};
FXDEFMAP(ModalProbe) ModalProbeMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, ModalProbe::onTimeout)};
FXIMPLEMENT(ModalProbe, FXObject, ModalProbeMap, ARRAYNUMBER(ModalProbeMap))

AppProgressRecord record(FXuint flags, FXint value = 0) {
    AppProgressRecord r;
    r.flags = flags | PROGRESS_NO_EVENTS;
    r.value = value;
    r.caption = Processor::String(u"T");
    r.text = Processor::String(u"X");
    r.animationFrames = 3;
    r.animationInterval = 50;
    return r;
}

class ProgressWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static char name[] = "gui_test";
        static char* argv[] = {name, nullptr};
        app = new ProbeApp(FXWString(u"test"), FXWString(u"vendor"));
        int argc = 1;
        app->init(argc, argv, true);
        app->create();
    }
    static void TearDownTestSuite() {
        // A reporter that outlives the application reports nothing.
        Processor::Ref<Processor::Progress> reporter(app->getProgressReporter());
        delete app;
        app = nullptr;
        Processor::ProgressInfo info;
        info.options = PROGRESS_VALUE;
        EXPECT_FALSE(reporter->Report(info));
    }
    void TearDown() override {
        app->removeProgressSink(&sink);
        app->stopWatchdog();
        app->setBusyCount(0);
        std::unique_ptr<FXKProgressDialog> slot;
        app->lowerProgressLevel(1, slot);
        slot.reset();
        guitest::settle(*app);
    }
    // Lets queued chores and events run.
    static void pump() {
        for (int i = 0; i < 5; ++i) {
            app->runWhileEvents();
            app->flush(true);
        }
    }

    static inline ProbeApp* app = nullptr;
    RecordingSink sink{app};
};

TEST_F(ProgressWindowTest, RecordsReachASinkAsTheirFlagsSay) {
    app->addProgressSink(&sink);
    struct Case {
        FXuint flags;
        FXint value;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0, {"hidebar"}}, // neither text nor title
        {PROGRESS_KEEP_BAR, 0, {}},
        {PROGRESS_VALUE, 40, {"progress 40"}},
        {PROGRESS_TEXT | PROGRESS_CAPTION, 0, {"title T", "text X", "hidebar"}},
        {PROGRESS_ICON | PROGRESS_ANIMATION | PROGRESS_KEEP_BAR, 0, {"icon"}},
        {PROGRESS_ANIMATION | PROGRESS_KEEP_BAR, 0, {"animation 0 0"}},
        {PROGRESS_ANIMATION | PROGRESS_ANIMATION_FRAMES | PROGRESS_ANIMATION_INTERVAL | PROGRESS_KEEP_BAR,
         0,
         {"animation 3 50"}},
        {PROGRESS_WINDOW_ONLY, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        sink.calls.clear();
        AppProgressRecord r = record(c.flags, c.value);
        EXPECT_TRUE(app->reportProgress(&r));
        EXPECT_EQ(sink.calls, c.calls);
    }
    // A hidden sink is shown unless the record says not to or it is disabled.
    struct Show {
        FXuint flags;
        bool enabled, shows;
    } shows[] = {{PROGRESS_KEEP_BAR, true, true},
                 {PROGRESS_KEEP_BAR | PROGRESS_NO_AUTOSHOW, true, false},
                 {PROGRESS_KEEP_BAR, false, false}};
    for (const Show& s : shows) {
        SCOPED_TRACE(s.flags);
        sink.shown = false;
        sink.enabled = s.enabled;
        AppProgressRecord r = record(s.flags);
        app->reportProgress(&r);
        EXPECT_EQ(sink.shown, s.shows);
    }
}

// The runtime's reporter on a worker thread: the record is applied on the
// GUI thread while the worker waits.
TEST_F(ProgressWindowTest, ProgressFromAWorkerReachesTheWindow) {
    app->addProgressSink(&sink);
    bool reported = false;
    std::thread worker([&] {
        Processor::ProgressInfo info;
        info.options = PROGRESS_TEXT | PROGRESS_VALUE;
        info.word1 = 30;
        info.text2 = Processor::String(u"Copying");
        reported = app->getProgressReporter()->Report(info);
        app->callAsync([] { app->stop(0); });
    });
    app->addTimeout(app, FXKelvaneApp::ID_TIMEOUT_IGNORED, 5000);
    app->run();
    worker.join();
    EXPECT_TRUE(reported);
    EXPECT_EQ(sink.thread, std::this_thread::get_id());
    FXKProgressDialog* window = app->getProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dynamic_cast<FXKSplashDialog*>(window), nullptr); // run switched to the dialog
    EXPECT_EQ(FXWString::fromUTF8(window->getTextLabel()->getText()), FXWString(u"Copying"));
    EXPECT_TRUE(window->getProgressBar()->shown());
    EXPECT_EQ(window->getProgressBar()->getProgress(), 30u);
    EXPECT_TRUE(window->shown());
}

// Another window's modal run sets the shown progress window aside and
// brings it back with its level; the main window's run leaves it alone.
TEST_F(ProgressWindowTest, ModalRunsSetTheProgressWindowAside) {
    std::unique_ptr<FXKProgressDialog> none;
    EXPECT_EQ(app->raiseProgressLevel(1, none), 1);
    AppProgressRecord r = record(PROGRESS_VALUE, 10);
    app->reportProgress(&r);
    FXKProgressDialog* window = app->getProgressWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->shown());
    EXPECT_TRUE(app->isModalWindow(window));
    app->restartWatchdog();

    FXDialogBox dialog(app, "modal", DECOR_TITLE | DECOR_BORDER, 0, 0, 120, 60);
    dialog.create();
    dialog.show(PLACEMENT_SCREEN);
    ModalProbe probe;
    probe.window = &dialog;
    probe.code = 7;
    bool checked = false;
    probe.check = [&] {
        checked = true;
        EXPECT_EQ(app->getProgressWindow(), nullptr);
        EXPECT_EQ(app->getProgressLevel(), 0);
        EXPECT_FALSE(window->shown());
        EXPECT_FALSE(app->isWatchdogArmed());
    };
    app->addTimeout(&probe, 1, 100);
    EXPECT_EQ(app->runModalFor(&dialog), 7);
    EXPECT_TRUE(checked);
    EXPECT_EQ(app->getProgressWindow(), window);
    EXPECT_EQ(app->getProgressLevel(), 1);
    EXPECT_TRUE(window->shown());
    EXPECT_TRUE(app->isModalWindow(window));
    EXPECT_TRUE(app->isWatchdogArmed());

    FXMainWindow main(app, "main", nullptr, nullptr, DECOR_NONE, 0, 0, 100, 50);
    main.create();
    probe.window = &main;
    probe.code = 3;
    checked = false;
    probe.check = [&] {
        checked = true;
        EXPECT_EQ(app->getProgressWindow(), window);
        EXPECT_TRUE(window->shown());
        EXPECT_TRUE(app->isWatchdogArmed());
    };
    app->addTimeout(&probe, 1, 100);
    EXPECT_EQ(app->runModalFor(&main), 3);
    EXPECT_TRUE(checked);
}

// Adopted windows: the one replaced goes, at level 0 as above it.
TEST_F(ProgressWindowTest, RaisedLevelsAdoptAndReplaceWindows) {
    bool aGone = false, bGone = false, cGone = false;
    std::unique_ptr<FXKProgressDialog> slot(new TrackedDialog(app, &aGone));
    FXKProgressDialog* a = slot.get();
    a->create();
    EXPECT_EQ(app->raiseProgressLevel(1, slot), 1);
    EXPECT_FALSE(slot);
    EXPECT_EQ(app->getProgressWindow(), a);
    EXPECT_TRUE(app->isModalWindow(a));

    slot.reset(new TrackedDialog(app, &bGone));
    FXKProgressDialog* b = slot.get();
    b->create();
    EXPECT_EQ(app->raiseProgressLevel(1, slot), 2);
    EXPECT_TRUE(aGone);
    EXPECT_EQ(app->getProgressWindow(), b);
    EXPECT_TRUE(app->isModalWindow(b));

    // Down to 0: the window is handed out; added again at level 0 with
    // nothing to add, it is adopted without becoming modal.
    EXPECT_EQ(app->lowerProgressLevel(1, slot), 2);
    EXPECT_EQ(slot.get(), b);
    EXPECT_EQ(app->getProgressWindow(), nullptr);
    EXPECT_FALSE(app->isModalWindow(b));
    EXPECT_EQ(app->raiseProgressLevel(0, slot), 0);
    EXPECT_EQ(app->getProgressWindow(), b);
    EXPECT_FALSE(app->isModalWindow(b));

    // At level 0 with a window there, an adopted one replaces it.
    slot.reset(new TrackedDialog(app, &cGone));
    FXKProgressDialog* c = slot.get();
    c->create();
    EXPECT_EQ(app->raiseProgressLevel(1, slot), 1);
    EXPECT_TRUE(bGone);
    EXPECT_EQ(app->getProgressWindow(), c);
    EXPECT_TRUE(app->isModalWindow(c));
    EXPECT_FALSE(cGone);
}

TEST_F(ProgressWindowTest, BusyWatchdog) {
    EXPECT_FALSE(app->isWatchdogArmed()); // nothing started it
    EXPECT_FALSE(app->stopWatchdog());

    // Not busy: the step shows nothing.
    app->watchdogStep();
    EXPECT_EQ(app->getProgressWindow(), nullptr);

    // Busy and fired on another thread: the step on the GUI thread brings
    // up the window at level 1.
    app->setBusyCount(1);
    app->restartWatchdog();
    EXPECT_TRUE(app->isWatchdogArmed());
    std::thread timer([] { ProbeApp::watchdogFired(app); });
    timer.join();
    EXPECT_FALSE(app->isWatchdogArmed());
    pump();
    FXKProgressDialog* window = app->getProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->shown());
    EXPECT_EQ(app->getProgressLevel(), 1);
    EXPECT_EQ(app->getProgressFlags() & PROGRESS_BUSY, 0u);
    EXPECT_FALSE(app->stopWatchdog());
}

TEST_F(ProgressWindowTest, DestroyedOwnerTakesTheProgressWindow) {
    auto* main = new FXMainWindow(app, "owner", nullptr, nullptr, DECOR_NONE, 0, 0, 100, 50);
    main->create();
    main->show();
    AppProgressRecord r = record(PROGRESS_VALUE, 5);
    app->reportProgress(&r);
    ASSERT_NE(app->getProgressWindow(), nullptr);
    EXPECT_EQ(app->getProgressWindow()->getOwner(), main);
    app->destroyWindow(main);
    EXPECT_EQ(app->getProgressWindow(), nullptr);
    delete main;
}

TEST_F(ProgressWindowTest, ReporterAnswersTheProgressInterfaceOnly) {
    Processor::Progress* reporter = app->getProgressReporter();
    Processor::InterfaceRef found = reporter->QueryInterface(Processor::Progress::InterfaceId);
    EXPECT_FALSE(found.Empty());
    found.meta->Release(found.iface);
    EXPECT_TRUE(reporter->QueryInterface(0x12345678u).Empty());
}

} // namespace
