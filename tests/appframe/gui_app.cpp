// The application's event loop on the display: work queued from other
// threads, errors that escape handlers, chores that no handler takes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appframe/app.h"
#include "tests/support/raw_press.h"

using namespace FX;

namespace {

char g_name[] = "gui_appframe";
char* g_argv[] = {g_name, nullptr};

class LoopApp : public FXKelvaneApp {
public:
    LoopApp() : FXKelvaneApp(FXWString(u"test"), FXWString(u"vendor")) {
        int argc = 1;
        init(argc, g_argv, true);
    }
};

// Ends the loop, or marks it ended by the safety timer.
class Stopper : public FXObject {
    FXDECLARE(Stopper)
public:
    bool timedOut = false;
    long onSafety(FXObject*, FXSelector, void*) {
        timedOut = true;
        getApp()->stop(1);
        getApp()->unfreeze();
        return 1;
    }
    long onStop(FXObject*, FXSelector, void*) {
        getApp()->stop(0);
        // Stock FOX goes on waiting after a timer; this makes the loop look.
        getApp()->unfreeze();
        return 1;
    }
    static FXKelvaneApp* getApp() { return static_cast<FXKelvaneApp*>(FXApp::instance()); }
    enum {
        ID_SAFETY = 1,
        ID_STOP
    };
};
FXDEFMAP(Stopper)
StopperMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, Stopper::ID_SAFETY, Stopper::onSafety),
    FXMAPFUNC(SEL_TIMEOUT, Stopper::ID_STOP, Stopper::onStop),
    FXMAPFUNC(SEL_CHORE, Stopper::ID_STOP, Stopper::onStop),
};
FXIMPLEMENT(Stopper, FXObject, StopperMap, ARRAYNUMBER(StopperMap))

// Runs the loop while xdotool gives `window` the input focus and then types
// `keys` (xdotool's commands, such as "sleep 0.2 key a"): real key presses.
FXint runWhileTyping(FXKelvaneApp& app, FXWindow* window, const std::string& keys) {
    std::string command = "timeout 10 xdotool windowfocus --sync " + std::to_string(FXuval(window->id())) +
                          " " + keys + " >/dev/null 2>&1";
    std::thread typist([&] { (void)system(command.c_str()); });
    FXint code = app.run();
    typist.join();
    return code;
}

FXKelvaneApp* g_app = nullptr;
std::atomic<int> g_ranOnGui{0};
std::atomic<int> g_ranElsewhere{0};

FXuint countOnGui(FXuval value) {
    if (g_app->isGuiThread())
        ++g_ranOnGui;
    else
        ++g_ranElsewhere;
    return FXuint(value + 1);
}

FXuint stopLoop(FXuval) {
    g_app->stop(0);
    return 0;
}

TEST(KelvaneAppLoop, ExecuteSyncFromSeveralThreads) {
    LoopApp app;
    g_app = &app;
    g_ranOnGui = 0;
    g_ranElsewhere = 0;
    Stopper stopper;
    app.addTimeout(&stopper, Stopper::ID_SAFETY, 30000);
    constexpr int kThreads = 4, kCalls = 200;
    std::atomic<int> ones{0}, typedRight{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                if (app.executeSync(&countOnGui, FXuval(i)) == 1)
                    ++ones;
                // The typed form answers the callable's own result.
                if (app.callSync(&countOnGui, FXuval(t * 1000 + i)) == FXuint(t * 1000 + i + 1))
                    ++typedRight;
            }
        });
    std::thread closer([&] {
        for (auto& w : workers)
            w.join();
        app.executeSync(&stopLoop, 0);
    });
    EXPECT_EQ(app.run(), 0);
    closer.join();
    EXPECT_FALSE(stopper.timedOut);
    EXPECT_EQ(ones.load(), kThreads * kCalls);
    EXPECT_EQ(typedRight.load(), kThreads * kCalls);
    EXPECT_EQ(g_ranOnGui.load(), 2 * kThreads * kCalls);
    EXPECT_EQ(g_ranElsewhere.load(), 0);
    EXPECT_TRUE(app.isProgressDialogMode());
    g_app = nullptr;
}

// Throws from a chore, a timer and a key press.
class Thrower : public FXMainWindow {
    FXDECLARE(Thrower)
public:
    Thrower(FXApp* app) : FXMainWindow(app, "thrower", nullptr, nullptr, DECOR_NONE, 0, 0, 200, 200) {}
    long onChore(FXObject*, FXSelector, void*) { throw Common::Error(1, 2, 0x10001, "chore failed"); }
    long onTimer(FXObject*, FXSelector, void*) { throw Common::Error(1, 2, 0x10002, "timer failed"); }
    long onKey(FXObject*, FXSelector, void*) { throw Common::Error(1, 2, 0x10003, "key failed"); }
    enum {
        ID_THROW = FXMainWindow::ID_LAST
    };

protected:
    Thrower() {}
};
FXDEFMAP(Thrower)
ThrowerMap[] = {
    FXMAPFUNC(SEL_CHORE, Thrower::ID_THROW, Thrower::onChore),
    FXMAPFUNC(SEL_TIMEOUT, Thrower::ID_THROW, Thrower::onTimer),
    FXMAPFUNC(SEL_KEYPRESS, 0, Thrower::onKey),
};
FXIMPLEMENT(Thrower, FXMainWindow, ThrowerMap, ARRAYNUMBER(ThrowerMap))

std::vector<FXuint> g_errors;
Stopper* g_stopper = nullptr;

bool recordError(FXKelvaneApp* app, const Common::Error& error) {
    g_errors.push_back(error.GetCode());
    // The loop goes on: a chore queued now still runs and ends it.
    if (g_errors.size() == 3)
        app->addChore(g_stopper, Stopper::ID_STOP);
    return true;
}

TEST(KelvaneAppLoop, ErrorsOfHandlersAreShownAndTheLoopGoesOn) {
    LoopApp app;
    Stopper stopper;
    g_stopper = &stopper;
    g_errors.clear();
    app.setErrorHook(&recordError);
    Thrower* window = new Thrower(&app);
    app.create();
    window->show(PLACEMENT_SCREEN);
    app.addTimeout(&stopper, Stopper::ID_SAFETY, 30000);
    app.addChore(window, Thrower::ID_THROW);
    app.addTimeout(window, Thrower::ID_THROW, 50);
    // A real key press, once the window has the input focus.
    EXPECT_EQ(runWhileTyping(app, window, "sleep 0.2 key a"), 0);
    EXPECT_FALSE(stopper.timedOut);
    EXPECT_EQ(g_errors, (std::vector<FXuint>{0x10001, 0x10002, 0x10003}));
    app.setErrorHook(nullptr);
}

// Refuses its chore until a timer makes it willing; counts the offers.
class Reluctant : public FXObject {
    FXDECLARE(Reluctant)
public:
    int offers = 0, taken = 0;
    bool willing = false;
    long onChore(FXObject*, FXSelector, void*) {
        ++offers;
        if (!willing)
            return 0;
        ++taken;
        return 1;
    }
    long onWilling(FXObject*, FXSelector, void*) {
        willing = true;
        return 1;
    }
    enum {
        ID_WORK = 1,
        ID_WILLING
    };
};
FXDEFMAP(Reluctant)
ReluctantMap[] = {
    FXMAPFUNC(SEL_CHORE, Reluctant::ID_WORK, Reluctant::onChore),
    FXMAPFUNC(SEL_TIMEOUT, Reluctant::ID_WILLING, Reluctant::onWilling),
};
FXIMPLEMENT(Reluctant, FXObject, ReluctantMap, ARRAYNUMBER(ReluctantMap))

TEST(KelvaneAppLoop, ChoresNoHandlerTakesDoNotSpinTheLoop) {
    LoopApp app;
    Stopper stopper;
    Reluctant reluctant;
    app.addChore(&reluctant, Reluctant::ID_WORK);
    app.addChore(&reluctant, Reluctant::ID_WORK);
    app.addTimeout(&reluctant, Reluctant::ID_WILLING, 200);
    app.addTimeout(&stopper, Stopper::ID_STOP, 400);
    EXPECT_EQ(app.run(), 0);
    // Offered a round when queued and a round after the timer woke the
    // loop, not thousands of times while the loop was idle.
    EXPECT_EQ(reluctant.taken, 2);
    EXPECT_LT(reluctant.offers, 20);
    EXPECT_EQ(app.pendingChoreCount(), 0);
}

} // namespace

namespace {

TEST(KelvaneAppDisplay, StockFontsAndCachedImagesAreMadeAndFreed) {
    auto* app = new LoopApp;
    FXMainWindow* window = new FXMainWindow(app, "stock", nullptr, nullptr, DECOR_NONE, 0, 0, 100, 100);
    app->create();
    for (FXint n = FXKelvaneApp::FONT_HELPTITLE; n <= FXKelvaneApp::FONT_LARGETITLE; ++n) {
        FXFont* font = app->getStockFont(n);
        ASSERT_NE(font, nullptr) << n;
        EXPECT_NE(font->id(), 0u) << n;
    }
    // Font 16 is four times the normal font: its glyphs are taller.
    EXPECT_GT(app->getStockFont(16)->getFontHeight(),
              app->getStockFont(TK_STOCK_FONT_NORMAL)->getFontHeight());
    EXPECT_EQ(app->getStockColorValue(FXKelvaneApp::COLOR_KELVBLUE), FXRGB(0x00, 0x43, 0x9D));
    FXImage* logo = app->loadImage("kelvane_logo.png");
    FXIcon* icon = app->getMainIcon();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(icon, nullptr);
    logo->create();
    icon->create();
    EXPECT_NE(logo->id(), 0u);
    EXPECT_NE(icon->id(), 0u);
    EXPECT_EQ(app->loadImage("kelvane_logo.png"), logo);
    EXPECT_EQ(FXKelvaneApp::firstApplication(), app);
    app->destroy();
    EXPECT_EQ(FXKelvaneApp::firstApplication(), nullptr);
    (void)window;
    delete app; // frees the cached images and icons, and the window tree
}

// Its update handler fails every time the update pass reaches it.
class FailingUpdate : public FXMainWindow {
    FXDECLARE(FailingUpdate)
public:
    FailingUpdate(FXApp* app) : FXMainWindow(app, "failing", nullptr, nullptr, DECOR_NONE, 0, 0, 200, 200) {}
    int updates = 0;
    long onUpdate(FXObject*, FXSelector, void*) {
        ++updates;
        throw Common::Error(1, 2, 0x10004, "update failed");
    }

protected:
    FailingUpdate() {}
};
FXDEFMAP(FailingUpdate) FailingUpdateMap[] = {FXMAPFUNC(SEL_UPDATE, 0, FailingUpdate::onUpdate)};
FXIMPLEMENT(FailingUpdate, FXMainWindow, FailingUpdateMap, ARRAYNUMBER(FailingUpdateMap))

// Ends the run of the pretend error dialog.
class DialogEnd : public FXObject {
    FXDECLARE(DialogEnd)
public:
    FXuint done = 0;
    long onTimeout(FXObject*, FXSelector, void*) {
        done = 1;
        Stopper::getApp()->unfreeze();
        return 1;
    }
};
FXDEFMAP(DialogEnd) DialogEndMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, DialogEnd::onTimeout)};
FXIMPLEMENT(DialogEnd, FXObject, DialogEndMap, ARRAYNUMBER(DialogEndMap))

int g_shown = 0, g_depth = 0, g_reentered = 0;

// Like the error dialog: runs the loop for a while before it answers.
bool showLikeADialog(FXKelvaneApp* app, const Common::Error&) {
    ++g_shown;
    if (g_depth > 0) {
        ++g_reentered;
        return true;
    }
    ++g_depth;
    DialogEnd end;
    app->addTimeout(&end, 1, 150);
    app->runUntil(end.done);
    app->removeTimeout(&end, 1);
    --g_depth;
    return true;
}

TEST(KelvaneAppLoop, AnUpdateHandlerThatKeepsFailingIsShownOncePerPass) {
    LoopApp app;
    Stopper stopper;
    g_shown = g_depth = g_reentered = 0;
    app.setErrorHook(&showLikeADialog);
    FailingUpdate* window = new FailingUpdate(&app);
    app.create();
    window->show(PLACEMENT_SCREEN);
    app.addTimeout(&stopper, Stopper::ID_SAFETY, 30000);
    app.addTimeout(&stopper, Stopper::ID_STOP, 1200);
    // A few real key presses: each is a new occasion to see the error.
    EXPECT_EQ(runWhileTyping(app, window, "sleep 0.3 key a sleep 0.3 key b"), 0);
    EXPECT_FALSE(stopper.timedOut);
    EXPECT_EQ(g_reentered, 0);
    EXPECT_GE(g_shown, 1);
    // Once per pass: the passes come from the events, not from a loop that
    // asks the failing handler again at once.
    EXPECT_LE(g_shown, 30);
    EXPECT_LE(window->updates, 200);
    app.setErrorHook(nullptr);
}

int g_paneChores = 0;

// A window of ours with chores of its own and no member that removes them.
class ChorePane : public FXFrame, public FXToolkitWindow {
    FXDECLARE(ChorePane)
public:
    explicit ChorePane(FXComposite* parent) : FXFrame(parent, FRAME_NORMAL, 0, 0, 50, 50) {}
    long onChore(FXObject*, FXSelector, void*) {
        ++g_paneChores;
        return 1;
    }

protected:
    ChorePane() {}
};
FXDEFMAP(ChorePane) ChorePaneMap[] = {FXMAPFUNCS(SEL_CHORE, 1, 10, ChorePane::onChore)};
FXIMPLEMENT(ChorePane, FXFrame, ChorePaneMap, ARRAYNUMBER(ChorePaneMap))

// A key press queues work for its pane and closes the pane at once.
class PaneOwner : public FXMainWindow {
    FXDECLARE(PaneOwner)
public:
    PaneOwner(FXApp* app) : FXMainWindow(app, "owner", nullptr, nullptr, DECOR_NONE, 0, 0, 200, 200) {
        pane = new ChorePane(this);
    }
    ChorePane* pane = nullptr;
    FXint pendingAfterClose = -1;
    long onKey(FXObject*, FXSelector, void*) {
        if (!pane)
            return 1;
        FXKelvaneApp* app = static_cast<FXKelvaneApp*>(getApp());
        app->addChore(pane, 1);
        app->addChore(pane, 2, nullptr, nullptr, true);
        delete pane;
        pane = nullptr;
        pendingAfterClose = app->pendingChoreCount();
        app->addChore(g_stopper, Stopper::ID_STOP);
        return 1;
    }

protected:
    PaneOwner() {}
};
FXDEFMAP(PaneOwner) PaneOwnerMap[] = {FXMAPFUNC(SEL_KEYPRESS, 0, PaneOwner::onKey)};
FXIMPLEMENT(PaneOwner, FXMainWindow, PaneOwnerMap, ARRAYNUMBER(PaneOwnerMap))

TEST(KelvaneAppLoop, ChoresOfADestroyedWindowAreNeverDelivered) {
    LoopApp app;
    Stopper stopper;
    g_stopper = &stopper;
    g_paneChores = 0;
    PaneOwner* window = new PaneOwner(&app);
    app.create();
    window->show(PLACEMENT_SCREEN);
    app.addTimeout(&stopper, Stopper::ID_SAFETY, 30000);
    EXPECT_EQ(runWhileTyping(app, window, "sleep 0.2 key a"), 0);
    EXPECT_FALSE(stopper.timedOut);
    EXPECT_EQ(window->pane, nullptr);
    EXPECT_EQ(window->pendingAfterClose, 0);
    EXPECT_EQ(g_paneChores, 0);
}

// The application's own dispatch keeps the modal filter of the toolkit layer:
// while a window is modal, a press on another window is dropped.
using PressFeedApp = guitest::RawPressApp<LoopApp>;

using guitest::PressCounter;

TEST(KelvaneAppLoop, AModalWindowKeepsPressesFromOtherWindows) {
    PressFeedApp app;
    FXMainWindow main(&app, "main", nullptr, nullptr, DECOR_NONE, 40, 40, 100, 100);
    PressCounter* outside = new PressCounter(&main);
    FXDialogBox dialog(&main, "dialog", DECOR_NONE, 200, 40, 80, 40);
    PressCounter* inside = new PressCounter(&dialog);
    app.create();
    main.show(PLACEMENT_DEFAULT);
    dialog.show(PLACEMENT_DEFAULT);
    app.flush(true);
    app.makeModal(&dialog);
    app.press(outside);
    app.press(inside);
    EXPECT_EQ(outside->presses, 0);
    EXPECT_EQ(inside->presses, 1);
    app.doneModal(&dialog, 1, 0);
    app.press(outside);
    EXPECT_EQ(outside->presses, 1);
}

TEST(KelvaneAppDisplay, NamedImagesComeFromTheResourceArchive) {
    LoopApp app;
    // Packed into the archive appended to this program; no such file on disk.
    // The application's image cache keeps it.
    FXImage* logo = app.loadImageByName("bootmenu_logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getWidth(), 398);
    EXPECT_EQ(logo->getHeight(), 500);
    EXPECT_EQ(app.loadImageByName("no_such_image.png"), nullptr);
    // The toolkit layer's own reading of a name finds the archive too.
    std::unique_ptr<FXImage> fresh(app.FXToolkitApp::loadImage("bootmenu_logo.png", 0));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getWidth(), 398);
}

} // namespace
