// The shell window on the display: the window manager's close request
// during a modal run, the panes made on create and placed at the window's
// size, and a layout switch that rebuilds them on the display.
#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

#include <functional>

#include "appframe/app.h"
#include "browser/icon_item.h"
#include "shell/category_view.h"
#include "shell/markup_shell_window.h"
#include "shell/shell_layouts.h"
#include "shell/shell_window.h"
#include "tests/browser/gui_fixture.h"
#include "tests/shell/test_layout.h"
#include "tests/shell/test_verb.h"
#include "tests/support/gui_app_suite.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

using namespace FX;
using kvtest::TestLayout;

namespace {

// Runs an action when its timer fires.
class Timer : public FXObject {
    FXDECLARE(Timer)
public:
    // FXIMPLEMENT's factory function needs a constructor without arguments. A Timer made this way
    // holds an empty action_, so firing it would throw std::bad_function_call.
    Timer() = default;
    explicit Timer(std::function<void()> action) : action_(std::move(action)) {}
    long onTimeout(FXObject*, FXSelector, void*) {
        // Set before the action runs, so the flag already holds if the action itself enters an
        // event loop.
        fired = true;
        action_();
        return 1;
    }
    bool fired = false;

private:
    std::function<void()> action_;
};

// Only timeouts with id 1 reach onTimeout, so each addTimeout call for a Timer must pass 1.
FXDEFMAP(Timer) TimerMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, Timer::onTimeout)};
FXIMPLEMENT(Timer, FXObject, TimerMap, ARRAYNUMBER(TimerMap))

// Sends the window manager's close request to a window, through the server.
void sendCloseRequest(FXWindow* window) {
    Display* display = static_cast<Display*>(window->getApp()->getDisplay());
    XEvent ev{};
    // Window managers deliver a close request as a client message of type WM_PROTOCOLS whose first
    // long is the WM_DELETE_WINDOW atom. Format 32 makes Xlib read the data as longs, and the
    // second long carries the timestamp.
    ev.xclient.type = ClientMessage;
    ev.xclient.display = display;
    ev.xclient.window = Window(window->id());
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // which is this process. Xlib only queues the request, so without the flush it could stay in
    // the output buffer.
    XSendEvent(display, Window(window->id()), False, NoEventMask, &ev);
    XFlush(display);
}

class ShellWindowGui : public GuiAppSuite {
protected:
    FXKShellWindow* window = nullptr;
    // The window goes here, before the base class is torn down. Tests of this fixture must not
    // delete it themselves.
    ~ShellWindowGui() override { delete window; }
    // The layout is registered before create(), so the panes it describes are there when the
    // window is created. Calling this twice in one test would lose the first window.
    FXKShellWindow* make(FXuint options, TestLayout* layout, FXint w = 300, FXint h = 200) {
        window = new FXKShellWindow(app, "shell", nullptr, nullptr, DECOR_ALL | options, 0, 0, w, h);
        window->registerLayout("t", layout);
        window->create();
        window->position(guitest_x(w), guitest_y(h), w, h);
        return window;
    }
    // Spreads the windows of parallel test processes over an 800x600 screen while keeping each
    // fully visible. Process 1234 with a 300x200 window gets x = 45658 % 500 = 158 and y = 65402 %
    // 400 = 202. The window must be smaller than the screen, or the divisor is no longer positive.
    static FXint guitest_x(FXint w) { return FXint((getpid() * 37) % (800 - w)); }
    static FXint guitest_y(FXint h) { return FXint((getpid() * 53) % (600 - h)); }
    void settle() {
        // Handling events can cause new layout and paint work, which in turn brings further
        // events, so one pass may not be enough.
        for (int i = 0; i < 5; ++i) {
            app->flush(true);
            app->runWhileEvents();
            app->repaint();
        }
    }
};

} // namespace

TEST_F(ShellWindowGui, CloseRequestHidesTheWindowAndEndsItsModalRun) {
    make(SHELL_PANE_MAINPANEL, new TestLayout());
    window->show(PLACEMENT_DEFAULT);
    settle();
    Timer closer([this] { sendCloseRequest(window); });
    Timer safety([] { FXApp::instance()->stopModal(); });
    app->addTimeout(&closer, 1, 100);
    // Blocks until the close request ends the modal run. If that never happens, the safety timer
    // ends it after five seconds, and the test fails instead of hanging.
    app->addTimeout(&safety, 1, 5000);
    app->runModalFor(window);
    // The timers live on the stack, so one still pending must be withdrawn before the test
    // returns.
    app->removeTimeout(&safety, 1);
    EXPECT_TRUE(closer.fired);
    EXPECT_FALSE(safety.fired);
    EXPECT_FALSE(window->shown());
    // The window is still there: it can be shown again.
    window->show();
    settle();
    EXPECT_TRUE(window->shown());
}

TEST_F(ShellWindowGui, TheExitVerbClosesTheSameWay) {
    make(SHELL_PANE_MAINPANEL, new TestLayout());
    window->show(PLACEMENT_DEFAULT);
    settle();
    Timer exit([this] { window->executeVerb("exit"); });
    Timer safety([] { FXApp::instance()->stopModal(); });
    app->addTimeout(&exit, 1, 100);
    app->addTimeout(&safety, 1, 5000);
    app->runModalFor(window);
    app->removeTimeout(&safety, 1);
    EXPECT_FALSE(safety.fired);
    EXPECT_FALSE(window->shown());
}

TEST_F(ShellWindowGui, PanesAreMadeOnCreateAndRebuiltOnASwitch) {
    make(0xF0000000, new TestLayout(), 320, 240);
    window->show(PLACEMENT_DEFAULT);
    settle();
    ASSERT_NE(window->getMainPanel(), nullptr);
    EXPECT_NE(window->getMainPanel()->id(), 0u);
    EXPECT_EQ(window->getWidth(), 320);
    EXPECT_EQ(window->getTopFrame()->getY(), 0);
    // The bottom frame is 30 high and ends at the window's lower edge, so it starts at 210. The
    // side panel takes 50 of the 320 pixels across, leaving 270.
    EXPECT_EQ(window->getBottomFrame()->getY(), 240 - 30);
    EXPECT_EQ(window->getSidePanel()->getWidth(), 50);
    EXPECT_EQ(window->getMainPanel()->getWidth(), 270);

    auto* other = new TestLayout();
    other->sideHints = LAYOUT_FILL_X | LAYOUT_FILL_Y;
    window->registerLayout("u", other);
    window->selectLayoutByName("u");
    settle();
    // The switch replaces the panes, so they are fetched again from the window. A nonzero id shows
    // that the new one also exists on the server.
    ASSERT_NE(window->getMainPanel(), nullptr);
    EXPECT_NE(window->getMainPanel()->id(), 0u);
    // The side panel now stretches too and gets half of the 320 pixels instead of its fixed 50.
    EXPECT_EQ(window->getSidePanel()->getWidth(), 160);
    EXPECT_EQ(FXWindowSettings::getSettingsName(window->getMainPanel()), FXString("uHFRAME"));
    // Exactly the four panes of the new layout are children of the window.
    EXPECT_EQ(window->numChildren(), 4);
}

// A click on a tile of the boot-menu layout, sent by xdotool, makes the
// category view activate its item: the default entry of the default pane
// runs "execute" and the window gets 20083.
TEST(ShellWindowActivation, AClickOnATileRunsTheDefaultEntry) {
    browsertest::DisplayApp app;
    auto* window = new FXKXMLShellWindow(&app, "boot", 0xF0000000u, 0, 0, 640, 400);
    window->registerLayout("", createShellLayoutMenu(window, 0, 1));
    xml_document* description = FXKXMLShellWindow::loadWindowDescription(nullptr);
    ASSERT_NE(description, nullptr);
    ASSERT_TRUE(window->createMenuByName(description, FXWString(u"menu_default")));
    ASSERT_TRUE(window->buildGroups(description, FXWString()));
    // Both the menu and the groups are built from the description, so it can be released only
    // after buildGroups.
    FXKXMLShellWindow::freeWindowDescription(description);
    std::vector<std::string> log;
    window->registerVerb("execute", new kvtest::LoggedVerb(log, "execute", true, 1));
    window->create();
    // The same spreading as in the fixture, with 800 - 640 = 160 and 600 - 400 = 200 as the
    // divisors.
    window->position(FXint((getpid() * 37) % 160), FXint((getpid() * 53) % 200), 640, 400);
    window->show();
    app.runWhileEvents();
    app.runChores();
    FXKShellCategoryView* view = window->getCategoryView();
    ASSERT_NE(view, nullptr);
    FXKIconItem* tile = view->findElement("original", 0);
    ASSERT_NE(tile, nullptr);
    app.drive("sleep 0.2", [] { return true; }); // lets the window map and lay out
    FXint x = 0, y = 0;
    // xdotool takes positions relative to the window named in the command, so the tile's centre is
    // converted from the view to the shell window.
    view->translateCoordinatesTo(x, y, window, tile->getX() + tile->getWidth() / 2 - view->getXPosition(),
                                 tile->getY() + tile->getHeight() / 2 - view->getYPosition());
    const std::string click = "mousemove --window " + std::to_string(FXuval(window->id())) + " " +
                              std::to_string(x) + " " + std::to_string(y) + " click 1";
    EXPECT_TRUE(app.drive(
        click, [&] { return !log.empty(); }, 2));
    // Comparing the whole log also catches a click that runs the verb twice.
    EXPECT_EQ(log, std::vector<std::string>({"execute"}));
    EXPECT_EQ(window->getCurrentCommand(), window->findCommand("original", 0));
    delete window;
    app.runChores();
}

// Editing the current item starts the category view's in-place editor on it.
TEST(ShellWindowEditing, TheCurrentItemIsEditedInPlace) {
    browsertest::DisplayApp app;
    auto* window =
        new FXKShellWindow(&app, "edit", nullptr, nullptr, DECOR_ALL | SHELL_PANE_MAINPANEL, 0, 0, 400, 300);
    FXKShellCategoryGroup* group = window->addGroup("g", FXWString(u"Group"), 0);
    ASSERT_NE(group, nullptr);
    ShellCommand* record = window->createCommand("entry", 1);
    record->setProperty("title", FXWString(u"Entry"));
    window->registerCommand(group, record);
    window->create();
    window->show(PLACEMENT_SCREEN);
    app.drive("sleep 0.2", [] { return true; });
    EXPECT_FALSE(window->getCategoryView()->isEditing());
    // No item is picked beforehand: the only entry has to be current already once the window is
    // shown.
    window->editCurrentItem();
    EXPECT_TRUE(window->getCategoryView()->isEditing());
    // Deleted while the editor is still open, and before the application, which is destroyed at
    // the end of the scope.
    delete window;
    app.runChores();
}
