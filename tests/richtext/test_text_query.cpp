// Hit testing, text positions, plain text of ranges and the selection of a
// laid-out text.
#include <gtest/gtest.h>

#include "view_fixture.h"

using namespace FX;

namespace {

class TextQuery : public rttest::HandLayoutTest {};

TEST_F(TextQuery, CharacterAtXInAThreeCharacterRun) {
    setDocument(u"abc");
    FXint run = addRun(0, 3, 10);
    // 8 px a character with the fake font: [10,18) a, [18,26) b, [26,34) c.
    struct {
        FXint x, expected;
    } cases[] = {{12, 0}, {18, 1}, {25, 1}, {33, 2}, {40, 0}, {5, 0}};
    for (auto c : cases)
        EXPECT_EQ(c.expected, L().charAtX(c.x, run)) << "x " << c.x;
}

TEST_F(TextQuery, RunAtPointIsStrictOnEdges) {
    setDocument(u"one two");
    addRun(0, 4, 0);
    addRun(4, 7, 32);
    addLine(0, 1, 16);
    closeRoot();
    EXPECT_EQ(0, L().runAtPoint(1, 8));
    EXPECT_EQ(1, L().runAtPoint(33, 8));
    EXPECT_EQ(-1, L().runAtPoint(0, 8));  // the run's left edge
    EXPECT_EQ(-1, L().runAtPoint(32, 8)); // the second run's left edge (and the first's right)
    EXPECT_EQ(-1, L().runAtPoint(5, 0));  // the line's top edge
    EXPECT_EQ(-1, L().runAtPoint(5, 16)); // its bottom
}

TEST_F(TextQuery, CharacterAtPointBeyondRunsAndLines) {
    setDocument(u"ab\ncd");
    addRun(0, 2, 0, kRunBreakAfter);
    addRun(3, 5, 0);
    addLine(0, 0, 16);
    addLine(1, 1, 32);
    closeRoot();
    EXPECT_EQ(1, L().charAtPoint(9, 8));
    EXPECT_EQ(2, L().charAtPoint(100, 8)); // right of the line: its last run's end
    EXPECT_EQ(5, L().charAtPoint(5, 90));  // below the lines: the last run's end
    FXint x, y;
    L().pointOfPosition(3, x, y, 0);
    EXPECT_EQ(0, x);
    EXPECT_EQ(16, y);
    L().pointOfPosition(3, x, y, 3);
    EXPECT_EQ(16, x);
    EXPECT_EQ(32, y);
}

TEST_F(TextQuery, TableCopiesAsLinesOfCellsTrimmedAtTheEnd) {
    // A table of two rows of two one-letter cells.
    setDocument(u"abcd");
    for (FXint i = 0; i < 4; ++i)
        addRun(i, i + 1, 8 * i);
    FXKTextLayoutNode& table = addChild(L().root_, 1, FXKRect(0, 0, 100, 40), kNodeTable);
    table.firstRun = 0;
    table.endRun = 4;
    for (FXint r = 0; r < 2; ++r) {
        FXKTextLayoutNode& row = addChild(table, 2 + r * 3, FXKRect(0, 20 * r, 100, 20), kNodeRow);
        row.firstRun = 2 * r;
        row.endRun = 2 * r + 2;
        for (FXint c = 0; c < 2; ++c) {
            FXKTextLayoutNode& cell =
                addChild(row, 3 + r * 3 + c, FXKRect(50 * c, 20 * r, 50, 20), kNodeCell);
            cell.firstRun = 2 * r + c;
            cell.endRun = cell.firstRun + 1;
        }
    }
    L().root_.firstRun = 0;
    L().root_.endRun = 4;
    EXPECT_EQ(FXWString(u"a b \nc d"), L().getAllText());
}

TEST_F(TextQuery, RangesCutRunsKeepTabsAndBlankLines) {
    setDocument(u"hello\tworld\n\nend");
    addRun(0, 5, 0);
    addRun(6, 11, 48, kRunTabBefore | kRunBreakAfter);
    addRun(12, 12, 0, kRunBreakAfter); // the blank line
    addRun(13, 16, 0);
    closeRoot();
    EXPECT_EQ(FXWString(u"llo\tworld\n\nen"), L().getTextOfRange(2, 15));
    // Tabs are not trimmed.
    EXPECT_EQ(FXWString(u"\twor"), L().getTextOfRange(6, 9));
}

TEST_F(TextQuery, SelectionExtendsFromItsAnchor) {
    setDocument(u"abcdefgh");
    addRun(0, 8, 0);
    addLine(0, 0, 16);
    closeRoot();
    L().setCaretAt(25, 8); // position 3
    L().extendSelectionTo(49, 8);
    EXPECT_EQ(std::make_pair(3, 6), L().selection_.get());
    L().extendSelectionTo(9, 8); // back over the anchor
    EXPECT_EQ(std::make_pair(1, 3), L().selection_.get());
    EXPECT_EQ(FXWString(u"bc"), L().getSelectedText());
    L().selectWordAt(9, 8);
    EXPECT_EQ(std::make_pair(0, 8), L().selection_.get());
    L().clearSelection();
    EXPECT_FALSE(L().hasSelection());
}

TEST_F(TextQuery, LinkUnderPointWidensToTheOutermostNodeOfTheLink) {
    setDocument(u"xy");
    addRun(0, 2, 0);
    addLine(0, 0, 16);
    closeRoot();
    FXKTextLayoutNode& outer = addChild(L().root_, 1, FXKRect(100, 100, 50, 50));
    FXKTextLayoutNode& inner = addChild(outer, 2, FXKRect(110, 110, 10, 10));
    for (FXKTextLayoutNode* n : {&outer, &inner}) {
        n->style.reset(new FXKTextStyleState());
        n->style->flags = kStyleLink | kStyleFlatLink;
        n->style->linkText = FXWString(u"go");
    }
    EXPECT_EQ(outer.style.get(), L().linkAt(115, 115));
    inner.flags |= kNodeDisabled;
    EXPECT_EQ(nullptr, L().linkAt(115, 115));
    // A link in running text answers with its run's style.
    styleAt(0).flags = kStyleLink;
    EXPECT_EQ(&L().styleChanges_[0], L().linkAt(4, 8));
    EXPECT_EQ(&L().styleChanges_[0], L().linkStyleAt(0));
    EXPECT_EQ(nullptr, L().linkStyleAt(1));
}

} // namespace
