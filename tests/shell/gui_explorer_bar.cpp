// The explorer bar on the display: its margins and spacing, the two-pass
// layout when the panes overflow, the animation flag while a group box
// collapses, and its background in partial repaints.
#include <gtest/gtest.h>

#include "appframe/app.h"
#include "appframe/group_box.h"
#include "shell/explorer_bar.h"
#include "tests/support/gui_app_suite.h"
#include "tests/support/pane_fixture.h"

using namespace FX;
using kvtest::SizedBox;

namespace {

// A bar that counts the animations its panes tell it of.
class RecordingBar : public FXKExplorerBar {
    FXDECLARE(RecordingBar)
public:
    RecordingBar(FXComposite* parent, FXuint options) : FXKExplorerBar(parent, options) {}
    int starts = 0, ends = 0;
    long onStart(FXObject* s, FXSelector sel, void* p) {
        ++starts;
        return onChildAnimationStart(s, sel, p);
    }
    long onEnd(FXObject* s, FXSelector sel, void* p) {
        ++ends;
        return onChildAnimationEnd(s, sel, p);
    }

protected:
    RecordingBar() {}
};
FXDEFMAP(RecordingBar)
RecordingBarMap[] = {
    FXMAPFUNC(SEL_COLLAPSED, 0, RecordingBar::onStart),
    FXMAPFUNC(SEL_EXPANDED, 0, RecordingBar::onEnd),
};
FXIMPLEMENT(RecordingBar, FXKExplorerBar, RecordingBarMap, ARRAYNUMBER(RecordingBarMap))

class ExplorerBarTest : public GuiAppSuite {
protected:
    void SetUp() override {
        window = new FXMainWindow(app, "bar", nullptr, nullptr, DECOR_NONE, 0, 0, 300, 300);
        bar = new RecordingBar(window, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
        bar->setWidth(200);
        bar->setHeight(150);
    }
    void TearDown() override {
        delete window;
        app->runWhileEvents();
    }
    FXint scrollbarWidth() { return bar->verticalScrollBar()->getDefaultWidth(); }
    FXMainWindow* window = nullptr;
    RecordingBar* bar = nullptr;
};

TEST_F(ExplorerBarTest, EmptyBar) {
    EXPECT_EQ(bar->getDefaultWidth(), 0);
    EXPECT_EQ(bar->getDefaultHeight(), 0);
    EXPECT_EQ(bar->getContentHeight(), 10);
    EXPECT_EQ(bar->getContentWidth(), 0);
    EXPECT_EQ(bar->getBackColor(), FXKExplorerBar::kBackColor);
}

// Panes that fit: stacked from the margins down with the spacing; one
// without LAYOUT_FILL_X as wide as the bar's default width.
TEST_F(ExplorerBarTest, PanesStackWithMarginsAndSpacing) {
    auto* filling = new SizedBox(bar, 60, 30, LAYOUT_FILL_X);
    auto* fixed = new SizedBox(bar, 50, 40);
    EXPECT_EQ(bar->getDefaultWidth(), 60 + 10 + 10 + scrollbarWidth());
    EXPECT_EQ(bar->getDefaultHeight(), 10 + 30 + 10 + 40 + 10);
    window->create();
    bar->layout();
    EXPECT_FALSE(bar->verticalScrollBar()->shown());
    EXPECT_EQ(filling->getX(), 10);
    EXPECT_EQ(filling->getY(), 10);
    EXPECT_EQ(filling->getWidth(), 200 - 20);
    EXPECT_EQ(fixed->getY(), 10 + 30 + 10);
    EXPECT_EQ(fixed->getWidth(), bar->getDefaultWidth());
    EXPECT_EQ(bar->getContentHeight(), 10 + 30 + 10 + 40 + 10);
}

// Overflowing panes: the first pass shows the vertical scrollbar, the
// second places the panes again in the narrower room; scrolling moves them.
TEST_F(ExplorerBarTest, OverflowTakesASecondPass) {
    auto* a = new SizedBox(bar, 60, 100, LAYOUT_FILL_X);
    auto* b = new SizedBox(bar, 60, 100, LAYOUT_FILL_X);
    window->create();
    bar->layout();
    ASSERT_TRUE(bar->verticalScrollBar()->shown());
    EXPECT_EQ(a->getWidth(), 200 - 20 - scrollbarWidth());
    EXPECT_EQ(b->getY(), 10 + 100 + 10);
    bar->setPosition(0, -30);
    EXPECT_EQ(a->getY(), 10 - 30);
    EXPECT_EQ(b->getY(), 10 + 100 + 10 - 30);
    EXPECT_EQ(a->getX(), 10);
    // Room again: back to the full width without the scrollbar.
    bar->setHeight(400);
    bar->layout();
    EXPECT_FALSE(bar->verticalScrollBar()->shown());
    EXPECT_EQ(a->getWidth(), 200 - 20);
}

// While a pane animates the bar answers 1 to the paint-whole question and
// its layout leaves the scrollbars alone; the end clears it.
TEST_F(ExplorerBarTest, AnimationFlag) {
    auto* a = new SizedBox(bar, 60, 100, LAYOUT_FILL_X);
    window->create();
    bar->layout();
    EXPECT_EQ(bar->handle(a, FXSEL(SEL_COMMAND, FXKExplorerBar::ID_ASK_PAINT_WHOLE), nullptr), 0);
    bar->handle(a, FXSEL(SEL_COLLAPSED, 0), nullptr);
    EXPECT_TRUE(bar->isAnimating());
    EXPECT_EQ(bar->handle(a, FXSEL(SEL_COMMAND, FXKExplorerBar::ID_ASK_PAINT_WHOLE), nullptr), 1);
    a->setDefaultSize(60, 300);
    bar->layout();
    EXPECT_FALSE(bar->verticalScrollBar()->shown()); // frozen
    EXPECT_EQ(a->getHeight(), 300);                  // the panes are still placed
    bar->handle(a, FXSEL(SEL_EXPANDED, 0), nullptr);
    EXPECT_FALSE(bar->isAnimating());
    EXPECT_EQ(bar->handle(a, FXSEL(SEL_COMMAND, FXKExplorerBar::ID_ASK_PAINT_WHOLE), nullptr), 0);
    bar->layout();
    EXPECT_TRUE(bar->verticalScrollBar()->shown());
}

// A real group box collapsing in the bar: the bar hears the start and the
// end of the animation and is free again afterwards.
TEST_F(ExplorerBarTest, GroupBoxCollapsesInTheBar) {
    auto* box = new FXKGroupBox(bar, FXWString(u"Tasks"), LAYOUT_FILL_X);
    new SizedBox(box, 100, 80);
    window->create();
    window->show(PLACEMENT_DEFAULT);
    for (int i = 0; i < 5; ++i) {
        app->flush(true);
        app->runWhileEvents();
    }
    const FXint open = box->getHeight();
    ASSERT_GT(open, FXKGroupBox::CAPTION_HEIGHT);
    box->setState(box->getState() | FXKGroupBox::STATE_COLLAPSED);
    EXPECT_EQ(bar->starts, 1);
    EXPECT_EQ(bar->ends, 1);
    EXPECT_FALSE(bar->isAnimating());
    bar->layout();
    EXPECT_EQ(box->getHeight(), FXKGroupBox::CAPTION_HEIGHT);
}

// The background in a repaint of part of the bar: the bar's blue inside the
// rectangle, nothing outside.
TEST_F(ExplorerBarTest, PartialRepaintFillsOnlyTheRectangle) {
    window->create();
    const FXKRect dirty(20, 30, 40, 50);
    auto image =
        kvtest::paintInto(app, 200, 150, dirty, [&](FXKDC& dc, const FXKRect& r) { bar->paint24(dc, r); });
    EXPECT_EQ(kvtest::opaque(image->getPixel(25, 35)), kvtest::opaque(FXKExplorerBar::kBackColor));
    EXPECT_EQ(image->getPixel(19, 35), kvtest::kMarker);
    EXPECT_EQ(image->getPixel(25, 80), kvtest::kMarker);
}

} // namespace
