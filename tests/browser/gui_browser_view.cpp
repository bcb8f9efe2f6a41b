// The browser view on the display, driven by real pointer and key events
// from the X server (xdotool): clicks, ranges, double clicks, the context
// menu and the focus; a screenshot of the element tree is kept as
// build/tests/browser_view.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "gui_fixture.h"
#include "tests/toolkit/gui_support.h"
#include "view_fixture.h"

using namespace FX;
using namespace browsertest;

namespace {

// Puts a view over a small tree browser into a real window, sends it pointer input, and compares
// the selection, the cursor, the messages to the target and the painted pixels with what is
// expected. The fixture builds browser, view and window, sets the cells by hand on a fixed grid
// and turns item paths into pointer positions read from that grid. A click goes from an xdotool
// command through the event loop into the view, which changes the browser's selection and tells
// the target. Elements must exist and be laid out before a position is asked for.
class Handler : public FXKBrowserCommandHandler {
public:
    bool isCommandEnabled(FXuint) override { return true; }
};

class GuiBrowserView : public ::testing::Test {
protected:
    void SetUp() override {
        browser = makeBrowser(&app);
        // The entry added as "f/" is looked up later as "f"; the slash is not part of the path
        // that at() and selection() use.
        for (const char* p : {"apple", "avocado", "banana", "cherry", "f/"})
            browser->add(p);
        browser->setOptions(FXKBrowser::OPT_SINGLE | FXKBrowser::OPT_EXTENDED);
        browser->setCommandHandler(std::make_unique<Handler>());
        main = new FXMainWindow(&app, "browser view", nullptr, nullptr, DECOR_NONE, guitest::testX(kWidth),
                                guitest::testY(kHeight), kWidth, kHeight);
        // The view is a child of main and is deleted with it, so TearDown deletes the window
        // alone.
        view = new TestView(main, Processor::Ref<FXKBrowser>(browser.Get()));
        view->setTarget(&target);
        view->setSelector(9);
        main->create();
        main->show(PLACEMENT_DEFAULT);
        EXPECT_TRUE(browser->isAttached(view)); // create attached it
        // All bits set asks for every kind of change. The elements have to exist before
        // layoutGrid() takes the first one by index.
        view->refresh(FXuint(-1));
        layoutGrid();
        guitest::settle(app);
    }
    void TearDown() override {
        // The window goes first and takes the view along. The count of zero then shows that the
        // view left the browser, which must still be alive to be asked.
        delete main;
        EXPECT_EQ(browser->getNumViews(), 0);
        browser = nullptr;
    }
    // Two items a row, 100x30 each, the group over the whole view.
    void layoutGrid() {
        view->getElements()[0]->setGeometry(0, 0, kWidth, kHeight);
        view->grid(2);
        for (FXKBrowserViewIterator it = view->itemsBegin(); it != view->itemsEnd(); ++it) {
            FXKTerminal* e = it.element();
            // Scales a grid step of 40x20 to 100x30: an item at (40, 20) goes to (100, 30).
            // Multiplying first keeps the integers exact, since 100 / 40 alone would be cut to 2.
            e->setGeometry(e->getX() * 100 / 40, e->getY() * 30 / 20, 100, 30);
        }
        view->update();
    }
    // The centre of an item's cell in the view.
    std::string at(const char* path) {
        // This item is only a key for the lookup. The path must belong to an item that has an
        // element, as the result is used unchecked.
        TreeItem item(path);
        FXKTerminal* e = view->findElement(&item);
        FXKPoint p = e->windowPosition();
        // Half of a 100x30 cell is added to its corner: a cell at (100, 30) gives "150 45".
        return std::to_string(p.x + 50) + " " + std::to_string(p.y + 15);
    }
    // Three attempts with the chores left out. Each further attempt sends the whole action string
    // again, so a click that toggles would be repeated too.
    bool drive(const std::string& actions, const std::function<bool()>& done) {
        return app.drive(actions, done, 3, false);
    }
    // The position is read while the string is built, so the layout must not change before the
    // string is sent.
    std::string clickOn(const char* path, const char* keys = nullptr, int button = 1, int repeat = 1) {
        std::string win = std::to_string(view->id());
        std::string s = "mousemove --window " + win + " " + at(path) + " ";
        if (keys)
            s += std::string("keydown ") + keys + " ";
        s += "click --repeat " + std::to_string(repeat) + " --delay 80 " + std::to_string(button);
        // Without the release the X server would hold the modifier down for the clicks that
        // follow.
        if (keys)
            s += std::string(" keyup ") + keys;
        return s;
    }
    // Asks the browser, not the view, and in a fixed order, so the result does not depend on the
    // order of the clicks.
    std::vector<std::string> selection() {
        std::vector<std::string> out;
        for (const char* p : {"apple", "avocado", "banana", "cherry", "f"}) {
            TreeItem i(p);
            if (browser->isSelected(&i))
                out.push_back(p);
        }
        return out;
    }
    static constexpr int kWidth = 200, kHeight = 120;
    // Declared first and so destroyed last, after the members that were made with it.
    DisplayApp app;
    Processor::Ref<TreeBrowser> browser;
    FXMainWindow* main = nullptr;
    TestView* view = nullptr;
    Recorder target;
};

// The steps build on each other: the avocado click sets the anchor for the range to cherry, and
// the control-click then takes banana out of that range.
TEST_F(GuiBrowserView, ClicksRangesAndDoubleClicks) {
    ASSERT_TRUE(
        drive(clickOn("avocado"), [&] { return selection() == std::vector<std::string>{"avocado"}; }));
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(target.log.back(), std::to_string(SEL_CLICKED) + ":avocado");
    // Shift-click: the range from the anchor.
    ASSERT_TRUE(drive(clickOn("cherry", "shift"), [&] { return selection().size() == 3; }));
    EXPECT_EQ(selection(), (std::vector<std::string>{"avocado", "banana", "cherry"}));
    EXPECT_EQ(pathOf(browser->getCurrentItem()), "cherry");
    // The cursor follows the current item on the refresh pass.
    ASSERT_TRUE(drive("sleep 0", [&] { return pathOf(view->getCursorItem()) == "cherry"; }));
    // Control-click toggles one item off.
    ASSERT_TRUE(drive(clickOn("banana", "ctrl"), [&] { return selection().size() == 2; }));
    EXPECT_EQ(selection(), (std::vector<std::string>{"avocado", "cherry"}));
    // A double click: one SEL_DOUBLECLICKED after the first click's SEL_CLICKED.
    target.log.clear();
    // Waits for the double click's own entry and not just for a log with something in it, because
    // the first click's message arrives earlier.
    ASSERT_TRUE(drive(clickOn("f", nullptr, 1, 2), [&] {
        return !target.log.empty() && target.log.back() == std::to_string(SEL_DOUBLECLICKED) + ":f";
    }));
    int doubles = 0;
    // Adds 1 for each exact match. The wait above showed that there is at least one; this shows
    // that there is no second.
    for (const std::string& l : target.log)
        doubles += l == std::to_string(SEL_DOUBLECLICKED) + ":f";
    EXPECT_EQ(doubles, 1);
}

TEST_F(GuiBrowserView, RightClickSelectsSilentlyAndShowsTheMenu) {
    TreeItem apple("apple");
    browser->select(&apple, 0, 0, true);
    view->setCursorItem(&apple);
    target.log.clear();
    std::vector<std::string> told;
    Recorder watcher;
    // Attached only after apple was selected, so the notices it records come from the right click.
    attach(browser.Get(), &watcher);
    ASSERT_TRUE(drive(clickOn("banana", nullptr, 3),
                      [&] { return selection() == std::vector<std::string>{"banana"}; }));
    // apple left the selection without a notice; banana came with one.
    told = watcher.take();
    EXPECT_EQ(std::count(told.begin(), told.end(), "deselected:apple"), 0);
    EXPECT_EQ(std::count(told.begin(), told.end(), "selected:banana"), 1);
    // "sleep 0" sends nothing to the display; it only lets drive() run the event loop until the
    // popup is up.
    ASSERT_TRUE(drive("sleep 0", [&] {
        FXWindow* pane = app.getPopupWindow();
        return pane && pane->shown();
    }));
    FXMenuPane* pane = dynamic_cast<FXMenuPane*>(app.getPopupWindow());
    ASSERT_NE(pane, nullptr);
    FXMenuCommand* command = dynamic_cast<FXMenuCommand*>(pane->getFirst());
    ASSERT_NE(command, nullptr);
    // The cursor was on apple before the click, so banana here shows that the menu belongs to the
    // clicked item.
    EXPECT_EQ(pathOf(command->getUserData()), "banana");
    pane->popdown();
    // The recorder is a local object and has to leave the browser before it goes out of scope.
    detach(browser.Get(), &watcher);
    // From the keyboard (no event): the menu of the cursor element.
    EXPECT_EQ(view->handle(view, FXSEL(SEL_COMMAND, FXKBrowserView::ID_CONTEXT_MENU), nullptr), 1);
    pane = dynamic_cast<FXMenuPane*>(app.getPopupWindow());
    ASSERT_NE(pane, nullptr);
    FXint x = pane->getX(), y = pane->getY(), rx = 0, ry = 0;
    // The element's position is relative to the view and the menu's to the root window, so it is
    // translated before the two are compared.
    view->translateCoordinatesTo(rx, ry, app.getRootWindow(), view->getCursorElement()->windowPosition().x,
                                 view->getCursorElement()->windowPosition().y);
    EXPECT_EQ(x, rx);
    EXPECT_EQ(y, ry);
    pane->popdown();
}

TEST_F(GuiBrowserView, FocusInPutsTheCursorOnTheFirstItem) {
    view->clearElements();
    view->refresh(FXKBrowser::CHANGE_RETRY);
    layoutGrid();
    EXPECT_NE(view->getCursorElement(), nullptr);
    view->clearElements();
    EXPECT_EQ(view->getCursorElement(), nullptr);
    view->refresh(FXKBrowser::CHANGE_RETRY);
    // The message goes straight to the handler without an event record, so the test does not
    // depend on the window manager giving the focus.
    view->handle(view, FXSEL(SEL_FOCUSIN, 0), nullptr);
    EXPECT_EQ(pathOf(view->getCursorItem()), "apple");
}

TEST_F(GuiBrowserView, PaintsTheElementTreeAlsoInPartialRepaints) {
    auto red = [](FXColor c) { return guitest::channelDistance(c, FXRGB(255, 0, 0)) < 8; };
    // The two points are cell centres: (50, 15) in the first cell and (150, 45) in the second cell
    // of the second row, 100 + 50 and 30 + 15.
    std::unique_ptr<FXImage> shot = guitest::grabShown(view, 0, 0, kWidth, kHeight, [&](const FXImage& img) {
        return red(img.getPixel(50, 15)) && red(img.getPixel(150, 45));
    });
    ASSERT_TRUE(red(shot->getPixel(50, 15)));
    EXPECT_EQ(guitest::channelDistance(shot->getPixel(0, 0), FXRGB(0, 255, 0)), 0); // the outline
    EXPECT_TRUE(red(shot->getPixel(150, 45)));
    {
        FXFileStream out;
        // A file that cannot be opened does not fail the test; a picture that cannot be written
        // does.
        if (out.open("browser_view.png", FXStreamSave)) {
            EXPECT_TRUE(fxsavePNG(out, shot->getData(), kWidth, kHeight));
        }
    }
    // A partial repaint: the expose rectangle inside one cell paints that part alone.
    FXEvent ev;
    ev.rect.x = 110;
    ev.rect.y = 40;
    ev.rect.w = 20;
    ev.rect.h = 10;
    // The area spans x 110 to 129 and y 40 to 49, inside the cell that spans x 100 to 199 and y 30
    // to 59.
    FXKRecordingDC dc(kWidth, kHeight);
    dc.setClipRectangle(FXKRect(110, 40, 20, 10));
    view->paint(dc, FXKRect(110, 40, 20, 10));
    for (const FXKRecordedOp& op : dc.ops())
        EXPECT_TRUE(FXKRect(110, 40, 20, 10).contains(op.clip.bounds())) << dc.describe();
    view->update(110, 40, 20, 10);
    guitest::settle(app);
    std::unique_ptr<FXImage> again = guitest::grab(view, 0, 0, kWidth, kHeight);
    // (120, 45) lies in the repainted area and (150, 45) beside it in the same cell, so both the
    // new and the kept pixels are looked at.
    EXPECT_TRUE(red(again->getPixel(120, 45)));
    EXPECT_TRUE(red(again->getPixel(150, 45)));
}

} // namespace
