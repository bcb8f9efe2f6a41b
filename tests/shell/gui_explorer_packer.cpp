// The explorer packer on the display: rows marked by side-left children,
// the lazy rebuild of the row set, the cached background and partial
// repaints.
#include <gtest/gtest.h>

#include <vector>

#include "appframe/app.h"
#include "shell/explorer_packer.h"
#include "tests/support/pane_fixture.h"
#include "tests/support/gui_app_suite.h"

using namespace FX;
using kvtest::SizedBox;

namespace {

class ExplorerPackerTest : public GuiAppSuite {
protected:
    void SetUp() override {
        window = new FXMainWindow(app, "packer", nullptr, nullptr, DECOR_NONE, 0, 0, 400, 200);
        packer =
            new FXKExplorerPacker(window, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 300, 80, 2, 3, 4, 5);
    }
    void TearDown() override {
        delete window;
        app->runWhileEvents();
    }
    // Children by kind: 'L' side-left, 'o' ordinary, 'f' ordinary filling
    // the row; child i is 10 * (i + 1) wide and 10 + i high.
    std::vector<SizedBox*> makeChildren(const char* kinds) {
        std::vector<SizedBox*> made;
        for (FXint i = 0; kinds[i]; ++i) {
            FXuint hints = kinds[i] == 'L' ? LAYOUT_SIDE_LEFT : kinds[i] == 'f' ? LAYOUT_FILL_X : 0;
            made.push_back(new SizedBox(packer, 10 * (i + 1), 10 + i, hints));
        }
        return made;
    }
    FXMainWindow* window = nullptr;
    FXKExplorerPacker* packer = nullptr;
};

// Which children start rows, where they go, and what the packer asks for.
TEST_F(ExplorerPackerTest, RowsStartAtSideLeftChildren) {
    struct Case {
        const char* kinds;
        const char* starts; // '1' for a child in the row set
        std::vector<FXint> xs, ys;
        FXint defaultWidth, defaultHeight;
    } cases[] = {
        // No side-left child: one row; only the first child is in the set, so
        // the default width counts only its width.
        {"oo", "10", {2, 12}, {4, 4}, 2 + 3 + 10, 4 + 5 + 10},
        // (first), (second, third), (fourth, fifth).
        {"LLoLo", "11010", {2, 2, 22, 2, 42}, {4, 14, 14, 26, 26}, 2 + 3 + 30 + 40, 4 + 5 + 10 + 11 + 13},
        // A side-left child after another, with no shown ordinary child
        // behind it, stays on the other's row.
        {"LoLL", "1010", {2, 12, 2, 32}, {4, 4, 15, 15}, 2 + 3 + 50, 4 + 5 + 10 + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        while (packer->getFirst())
            delete packer->getFirst();
        packer->handle(packer, FXSEL(SEL_COMMAND, FXKExplorerPacker::ID_RELAYOUT), nullptr);
        std::vector<SizedBox*> children = makeChildren(c.kinds);
        packer->layout();
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(packer->isRowStart(children[i]), c.starts[i] == '1');
            EXPECT_EQ(children[i]->getX(), c.xs[i]);
            EXPECT_EQ(children[i]->getY(), c.ys[i]);
            EXPECT_EQ(children[i]->getWidth(), 10 * FXint(i + 1));
        }
        EXPECT_EQ(packer->getDefaultWidth(), c.defaultWidth);
        EXPECT_EQ(packer->getDefaultHeight(), c.defaultHeight);
    }
}

// A filling child takes what is left of its row; the row set is rebuilt
// only once the relayout command marks it.
TEST_F(ExplorerPackerTest, FillingChildAndLazyRebuild) {
    std::vector<SizedBox*> c = makeChildren("LfLo");
    packer->layout();
    EXPECT_EQ(c[1]->getX(), 12);
    EXPECT_EQ(c[1]->getWidth(), 300 - 2 - 3 - 10);
    EXPECT_TRUE(packer->isRowStart(c[2]));

    // The fourth child hidden: its side-left anchor no longer starts a row
    // of its own, but only after the command.
    c[3]->hide();
    EXPECT_TRUE(packer->isRowStart(c[2]));
    packer->handle(c[3], FXSEL(SEL_COMMAND, FXKExplorerPacker::ID_RELAYOUT), nullptr);
    EXPECT_TRUE(packer->isRowStart(c[2])); // follows the shown ordinary second child
    c[1]->hide();
    packer->handle(c[1], FXSEL(SEL_COMMAND, FXKExplorerPacker::ID_RELAYOUT), nullptr);
    packer->layout();
    EXPECT_FALSE(packer->isRowStart(c[2]));
    EXPECT_EQ(c[2]->getY(), 4);
    EXPECT_EQ(c[2]->getX(), 12);
}

// The background: built at the first 24-bit paint in the packer's size,
// dropped by a resize seen in layout and by a display change; a partial
// repaint touches only its rectangle.
TEST_F(ExplorerPackerTest, CachedBackgroundAndPartialRepaint) {
    auto* child = new SizedBox(packer, 40, 20);
    window->create();
    packer->layout();
    ASSERT_TRUE(usesPaint24(packer));
    EXPECT_EQ(packer->getBackgroundCache(), nullptr);

    const FXKRect dirty(100, 10, 50, 30);
    auto image =
        kvtest::paintInto(app, 300, 80, dirty, [&](FXKDC& dc, const FXKRect& r) { packer->paint24(dc, r); });
    FXImage* cache = packer->getBackgroundCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->getWidth(), 300);
    EXPECT_EQ(cache->getHeight(), 80);
    EXPECT_EQ(image->getPixel(99, 20), kvtest::kMarker);
    EXPECT_EQ(image->getPixel(150, 20), kvtest::kMarker);
    EXPECT_EQ(image->getPixel(120, 9), kvtest::kMarker);
    EXPECT_NE(image->getPixel(120, 20), kvtest::kMarker);
    // The built-in gradient runs from top to bottom: the rows differ, the
    // columns of one row do not.
    EXPECT_EQ(image->getPixel(100, 12), image->getPixel(149, 12));
    EXPECT_NE(image->getPixel(100, 11), image->getPixel(100, 38));

    // The same size again keeps the cache; another size drops it.
    packer->layout();
    EXPECT_EQ(packer->getBackgroundCache(), cache);
    packer->setWidth(320);
    packer->layout();
    EXPECT_EQ(packer->getBackgroundCache(), nullptr);
    kvtest::paintInto(app, 320, 80, FXKRect(0, 0, 320, 80),
                      [&](FXKDC& dc, const FXKRect& r) { packer->paint24(dc, r); });
    ASSERT_NE(packer->getBackgroundCache(), nullptr);
    EXPECT_EQ(packer->getBackgroundCache()->getWidth(), 320);

    // A display change drops it and makes the children transparent.
    EXPECT_FALSE(isTransparent(child));
    app->sendDisplayChanged();
    EXPECT_EQ(packer->getBackgroundCache(), nullptr);
    EXPECT_TRUE(isTransparent(child));
    kvtest::paintInto(app, 320, 80, FXKRect(0, 0, 10, 10),
                      [&](FXKDC& dc, const FXKRect& r) { packer->paint24(dc, r); });
    ASSERT_NE(packer->getBackgroundCache(), nullptr);
    app->sendSettingChanged();
    EXPECT_EQ(packer->getBackgroundCache(), nullptr);
}

} // namespace
