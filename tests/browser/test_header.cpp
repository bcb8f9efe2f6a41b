// The column header without a display: hidden columns take no room, the grip
// zone and cursors, resizing (never the check-box column), caption clicks and
// column moves driven through the header's own pointer messages, the column
// menu and its entries, swaps, and painting into the recording context
// (partial repaints too).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "browser/header.h"
#include "column_fixture.h"
#include "tree_fixture.h"

using namespace FX;
using namespace browsertest;

namespace {

// Every notification the header sends: (type, data).
class Listener : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELID(sel) != 70)
            return 0;
        FXuint type = FXSELTYPE(sel);
        if (type == SEL_LEFTBUTTONPRESS || type == SEL_LEFTBUTTONRELEASE)
            return 0;
        heard.emplace_back(type, FXint(reinterpret_cast<FXival>(ptr)));
        return 1;
    }
    std::vector<std::pair<FXuint, FXint>> heard;
};

class Header : public ::testing::Test {
protected:
    void SetUp() override {
        header = new FXKHeader(&main, &listener, 70, HEADER_TRACKING | HEADER_BUTTON, 0, 0, 0, 0, 0, 2, 2, 2);
        header->setTextMeasure(&font);
        header->appendItem(
            makeColumn(FXKColumnDescription::ID_CHECK, u"", 20,
                       FXKColumnDescription::COLUMN_CHECKBOX | FXKColumnDescription::COLUMN_FIXED));
        header->appendItem(makeColumn(0, u"Name", 100, FXKColumnDescription::COLUMN_ALWAYS_SHOWN));
        header->appendItem(makeColumn(1, u"Size", 60));
        header->appendItem(makeColumn(2, u"Type", 80));
        header->resize(400, header->getDefaultHeight());
    }
    void TearDown() override { delete header; }
    long send(FXuint type, FXint x, FXint y = 5) {
        FXEvent e;
        e.type = type;
        e.win_x = x;
        e.win_y = y;
        e.click_count = 1;
        return header->handle(header, FXSEL(type, 0), &e);
    }
    bool splitCursor() { return header->getDefaultCursor() == app.getDefaultCursor(DEF_HSPLIT_CURSOR); }

    TestApp app;
    FXMainWindow main{&app, "main"};
    FXFixedMeasure font{8, 16, 12};
    Listener listener;
    FXKHeader* header = nullptr;
};

TEST_F(Header, HiddenColumnsTakeNoRoom) {
    EXPECT_EQ(header->getItemOffset(3), 180);
    header->hideItem(2, true);
    EXPECT_EQ(header->getItemSize(2), 0);
    EXPECT_EQ(header->getItemOffset(3), 120); // Type moves up to Size's place
    EXPECT_EQ(header->getItemAt(130), 3);
    EXPECT_EQ(header->getItemAt(250), -1);
    EXPECT_EQ(header->getDefaultWidth(), 200 + 2);
    // Where Size's edge was (180) Type's inside lies now: the arrow cursor.
    send(SEL_MOTION, 181);
    EXPECT_FALSE(splitCursor());
    EXPECT_EQ(header->getHotItem(), 3);
    header->showItem(2, true);
    EXPECT_EQ(header->getItemOffset(3), 180);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<FXuint, FXint>>{{SEL_DELETED, 2}, {SEL_INSERTED, 2}}));
}

TEST_F(Header, GripZoneRunsFromEightLeftToSevenRightOfAnEdge) {
    // Name's right edge is at 120.
    struct Case {
        FXint x;
        bool split;
    } cases[] = {{111, false}, {112, true}, {120, true}, {127, true}, {128, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        send(SEL_MOTION, c.x);
        EXPECT_EQ(splitCursor(), c.split);
    }
}

TEST_F(Header, EdgesResizeButNotTheCheckBoxColumns) {
    // The check-box column's edge (20): no resize starts.
    EXPECT_EQ(send(SEL_LEFTBUTTONPRESS, 21), 1);
    EXPECT_FALSE(header->isSplitDragging());
    send(SEL_MOTION, 40);
    send(SEL_LEFTBUTTONRELEASE, 40);
    EXPECT_EQ(header->getItemSize(0), 20);
    // Name's edge (120), grabbed 2 pixels right of it: tracking resizes on
    // every motion and tells the target each time.
    send(SEL_LEFTBUTTONPRESS, 122);
    EXPECT_TRUE(header->isSplitDragging());
    send(SEL_MOTION, 152);
    EXPECT_EQ(header->getItemSize(1), 130);
    send(SEL_MOTION, -50); // never below 0
    EXPECT_EQ(header->getItemSize(1), 0);
    send(SEL_LEFTBUTTONRELEASE, -50);
    EXPECT_FALSE(header->isSplitDragging());
    EXPECT_EQ(listener.heard,
              (std::vector<std::pair<FXuint, FXint>>{{SEL_CHANGED, 1}, {SEL_CHANGED, 1}, {SEL_CHANGED, 1}}));
}

TEST_F(Header, CaptionClickAndColumnMove) {
    // A click on Size's caption.
    send(SEL_LEFTBUTTONPRESS, 140);
    EXPECT_TRUE(header->isItemPressed(2));
    send(SEL_LEFTBUTTONRELEASE, 141);
    EXPECT_FALSE(header->isItemPressed(2));
    ASSERT_EQ(listener.heard, (std::vector<std::pair<FXuint, FXint>>{{SEL_COMMAND, 2}}));
    listener.heard.clear();
    // Released outside the caption: no click.
    send(SEL_LEFTBUTTONPRESS, 140, 5);
    send(SEL_MOTION, 140, 200);
    EXPECT_FALSE(header->isItemPressed(2));
    send(SEL_LEFTBUTTONRELEASE, 140, 200);
    EXPECT_TRUE(listener.heard.empty());
    // Dragging Type (180..260) left of Name's middle (70) puts it before
    // Name: the drop column is the one before Name (the check-box column).
    send(SEL_LEFTBUTTONPRESS, 200);
    send(SEL_MOTION, 60);
    EXPECT_EQ(header->getDropPosition(), 0);
    send(SEL_LEFTBUTTONRELEASE, 60);
    EXPECT_EQ(header->getColumn(1)->id, 2);
    EXPECT_EQ(header->getColumn(2)->id, 0);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<FXuint, FXint>>{{SEL_CHANGED, 1}}));
    // Dropped right of the last column: it goes last.
    listener.heard.clear();
    send(SEL_LEFTBUTTONPRESS, 50);
    send(SEL_MOTION, 350);
    EXPECT_EQ(header->getDropPosition(), 3);
    send(SEL_LEFTBUTTONRELEASE, 350);
    EXPECT_EQ(header->getColumn(3)->id, 2);
    // A fixed column does not move.
    send(SEL_LEFTBUTTONPRESS, 5);
    send(SEL_MOTION, 300);
    send(SEL_LEFTBUTTONRELEASE, 300);
    EXPECT_EQ(header->getColumn(0)->id, FXKColumnDescription::ID_CHECK);
}

TEST_F(Header, ColumnMenuEntriesAndToggling) {
    FXMenuPane pane(&main);
    EXPECT_TRUE(header->fillColumnMenu(&pane));
    EXPECT_EQ(pane.numChildren(), 3); // the fixed check-box column has none
    // Name (index 1) cannot be hidden: checked and disabled; Size checked;
    // hidden Type unchecked.
    header->hideItem(3);
    struct Case {
        FXint index;
        bool checked, disabled;
    } cases[] = {{1, true, true}, {2, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FXWindow* entry = pane.childAtIndex(c.index - 1);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getSelector(), FXSelector(FXKHeader::ID_COLUMN_FIRST + c.index));
        header->handle(entry, FXSEL(SEL_UPDATE, entry->getSelector()), nullptr);
        EXPECT_EQ(isChecked(entry), c.checked);
        EXPECT_EQ(!entry->isEnabled(), c.disabled);
    }
    header->handle(header, FXSEL(SEL_COMMAND, FXKHeader::ID_COLUMN_FIRST + 2), nullptr);
    EXPECT_FALSE(header->isItemShown(2));
    header->handle(header, FXSEL(SEL_COMMAND, FXKHeader::ID_COLUMN_FIRST + 2), nullptr);
    EXPECT_TRUE(header->isItemShown(2));
    header->handle(header, FXSEL(SEL_COMMAND, FXKHeader::ID_COLUMN_FIRST + 9), nullptr); // no such column
    EXPECT_EQ(listener.heard, (std::vector<std::pair<FXuint, FXint>>{
                                  {SEL_DELETED, 2}, {SEL_CHANGED, 0}, {SEL_INSERTED, 2}, {SEL_CHANGED, 0}}));
    EXPECT_EQ(header->handle(header, FXSEL(SEL_COMMAND, FXKHeader::ID_COLUMNS_CHANGED), nullptr), 1);
    EXPECT_EQ(listener.heard.back(), (std::pair<FXuint, FXint>{SEL_CHANGED, -1}));
}

TEST_F(Header, NoMenuWhenEveryColumnIsFixed) {
    for (FXint i = 0; i < header->getNumItems(); ++i)
        header->getColumn(i)->flags |= FXKColumnDescription::COLUMN_FIXED;
    EXPECT_EQ(send(SEL_RIGHTBUTTONPRESS, 50), 1);
    EXPECT_EQ(send(SEL_RIGHTBUTTONRELEASE, 50), 1);
    EXPECT_EQ(header->getColumnMenu(), nullptr);
    header->getColumn(2)->flags &= ~FXuint(FXKColumnDescription::COLUMN_FIXED);
    send(SEL_RIGHTBUTTONRELEASE, 50);
    ASSERT_NE(header->getColumnMenu(), nullptr);
    EXPECT_EQ(header->getColumnMenu()->numChildren(), 1);
}

TEST_F(Header, SwapsSizesAndLookups) {
    header->swapItems(1, 3, true);
    EXPECT_EQ(header->getColumn(1)->id, 2);
    EXPECT_EQ(header->findItemById(0), 3);
    EXPECT_EQ(header->findItemByName(FXWString(u"Type")), 1);
    EXPECT_EQ(header->getItemOffset(3), 160);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<FXuint, FXint>>{{SEL_CHANGED, 1}}));
    header->getColumn(2)->naturalWidth = 30;
    header->setItemSize(2, -5);
    EXPECT_EQ(header->getItemSize(2), 30);
    EXPECT_EQ(header->findItemById(99), -1);
    EXPECT_EQ(header->getColumn(-1), nullptr);
    // The caption: text, borders and both pads.
    EXPECT_EQ(header->getCaptionWidth(2), 4 * 8 + 0 + 2);
#ifdef NDEBUG
    header->swapItems(0, 9); // ignored, not fatal
    header->setItemSize(9, 10);
    EXPECT_EQ(header->getNumItems(), 4);
#endif
}

TEST_F(Header, PaintsShownCaptionsAndArrowsAlsoInPartialRepaints) {
    header->hideItem(3);
    header->setArrowDir(2, TRUE);
    FXKRecordingDC dc(400, 20);
    header->paint(dc, FXKRect(0, 0, 400, header->getHeight()));
    std::vector<FXWString> texts;
    for (const FXKRecordedOp& op : dc.ops())
        if (op.kind == FXKRecordedOp::TEXT)
            texts.push_back(op.text);
    EXPECT_EQ(texts, (std::vector<FXWString>{FXWString(u"Name"), FXWString(u"Size")})) << dc.describe();
    // Only Size's part: nothing reaches outside it, and its arrow is drawn.
    FXKRect part(125, 0, 50, header->getHeight());
    FXKRecordingDC partial(400, 20);
    partial.setClipRectangle(part);
    header->paint(partial, part);
    bool arrow = false;
    for (const FXKRecordedOp& op : partial.ops()) {
        EXPECT_TRUE((op.clip * FXKRegion(part)) == op.clip) << partial.describe();
        EXPECT_NE(op.text, FXWString(u"Name"));
        arrow = arrow || (op.kind == FXKRecordedOp::LINE && op.x1 > 160);
    }
    EXPECT_TRUE(arrow) << partial.describe();
}

} // namespace
