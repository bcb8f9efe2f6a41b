// The shell window on the display: the window manager's close request
// during a modal run, the panes made on create and placed at the window's
// size, and a layout switch that rebuilds them on the display.
#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

#include <functional>

#include "appframe/app.h"
#include "shell/shell_window.h"
#include "tests/shell/test_layout.h"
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
    Timer() = default;
    explicit Timer(std::function<void()> action) : action_(std::move(action)) {}
    long onTimeout(FXObject*, FXSelector, void*) {
        fired = true;
        action_();
        return 1;
    }
    bool fired = false;

private:
    std::function<void()> action_;
};

FXDEFMAP(Timer) TimerMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, Timer::onTimeout)};
FXIMPLEMENT(Timer, FXObject, TimerMap, ARRAYNUMBER(TimerMap))

// Sends the window manager's close request to a window, through the server.
void sendCloseRequest(FXWindow* window) {
    Display* display = static_cast<Display*>(window->getApp()->getDisplay());
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = display;
    ev.xclient.window = Window(window->id());
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, Window(window->id()), False, NoEventMask, &ev);
    XFlush(display);
}

class ShellWindowGui : public GuiAppSuite {
protected:
    FXKShellWindow* window = nullptr;
    ~ShellWindowGui() override { delete window; }
    FXKShellWindow* make(FXuint options, TestLayout* layout, FXint w = 300, FXint h = 200) {
        window = new FXKShellWindow(app, "shell", nullptr, nullptr, DECOR_ALL | options, 0, 0, w, h);
        window->registerLayout("t", layout);
        window->create();
        window->position(guitest_x(w), guitest_y(h), w, h);
        return window;
    }
    static FXint guitest_x(FXint w) { return FXint((getpid() * 37) % (800 - w)); }
    static FXint guitest_y(FXint h) { return FXint((getpid() * 53) % (600 - h)); }
    void settle() {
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
    app->addTimeout(&safety, 1, 5000);
    app->runModalFor(window);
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
    EXPECT_EQ(window->getBottomFrame()->getY(), 240 - 30);
    EXPECT_EQ(window->getSidePanel()->getWidth(), 50);
    EXPECT_EQ(window->getMainPanel()->getWidth(), 270);

    auto* other = new TestLayout();
    other->sideHints = LAYOUT_FILL_X | LAYOUT_FILL_Y;
    window->registerLayout("u", other);
    window->selectLayoutByName("u");
    settle();
    ASSERT_NE(window->getMainPanel(), nullptr);
    EXPECT_NE(window->getMainPanel()->id(), 0u);
    EXPECT_EQ(window->getSidePanel()->getWidth(), 160);
    EXPECT_EQ(FXWindowSettings::getSettingsName(window->getMainPanel()), FXString("uHFRAME"));
    // Exactly the four panes of the new layout are children of the window.
    EXPECT_EQ(window->numChildren(), 4);
}
