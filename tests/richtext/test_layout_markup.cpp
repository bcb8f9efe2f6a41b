// Layout of read markup, end to end with the fake font (5 px a character,
// 15 px a line): a table between paragraphs, a percentage table, and the
// size queries of a formatted text.
#include <gtest/gtest.h>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxtext.h"
#include "richtext/text_layout.h"

using namespace FX;

namespace {

// Each test parses markup, lays it out at a chosen width and compares the resulting nodes, runs
// and lines. SetUp installs the measure before any markup is read, so sizes follow from character
// counts. The members are declared in the order they depend on each other: the window needs the
// application and the layout needs the window. Tests find their nodes by flag through all(), which
// walks the tree from root_.
class LayoutMarkup : public ::testing::Test {
protected:
    FXToolkitApp app{"layout", "markup"};
    FXMainWindow* window = new FXMainWindow(&app, "w");
    FXFixedMeasure measure{5, 15, 12};
    Processor::Ref<FXKTextLayout> layout{Processor::NewObject<FXKTextLayout>(window, 0u)};

    void SetUp() override { layout->setTextMeasure(&measure); }

    // The nodes with all of the flags, in document order.
    std::vector<FXKTextLayoutNode*> all(FXuint flags) {
        std::vector<FXKTextLayoutNode*> found;
        collect(layout->root_, flags, found);
        return found;
    }
    static void collect(FXKTextLayoutNode& node, FXuint flags, std::vector<FXKTextLayoutNode*>& found) {
        for (FXKTextLayoutNode& child : node.children) {
            // A node must carry every flag in the mask. It is added before its descendants, which
            // gives document order, and the search goes on below a match, so nested tables are
            // found too.
            if ((child.flags & flags) == flags)
                found.push_back(&child);
            collect(child, flags, found);
        }
    }
};

TEST_F(LayoutMarkup, TableBetweenParagraphs) {
    layout->parseMarkup(FXWString(u"head line<table cellspacing=0><tr><td>aa</td><td>bbbb</td></tr>"
                                  u"<tr><td>c</td><td>d</td></tr></table>tail"));
    layout->layout(300, 0, false);
    ASSERT_EQ(all(kNodeTable).size(), 1u);
    FXKTextLayoutNode* table = all(kNodeTable)[0];
    const std::vector<FXKTextLayoutNode*> cells = all(kNodeCell);
    ASSERT_EQ(cells.size(), 4u);
    // Cells come row by row, so the third is "c", the first of the second row.
    FXKTextLayoutNode *first = cells[0], *second = cells[1], *third = cells[2];
    EXPECT_EQ(table->rect.y, 15); // below "head line"
    EXPECT_EQ(first->rect, FXKRect(0, 15, 10, 15));
    EXPECT_EQ(second->rect.x, 10);
    EXPECT_EQ(third->rect.y, 30);
    EXPECT_EQ(table->rect.h, 30);
    // "tail" comes after the table.
    ASSERT_FALSE(layout->lines_.empty());
    // 15 for "head line", 30 for the two rows and 15 for "tail".
    EXPECT_EQ(layout->lines_.back().bottom, 60);
    EXPECT_EQ(layout->getHeight(), 60);
}

TEST_F(LayoutMarkup, PercentageTableTakesItsShareOfTheWidth) {
    layout->parseMarkup(FXWString(u"<table width=50% cellspacing=0><tr><td>a</td><td>b</td></tr></table>"));
    layout->layout(400, 0, false);
    ASSERT_EQ(all(kNodeTable).size(), 1u);
    EXPECT_EQ(all(kNodeTable)[0]->rect.w, 200);
    ASSERT_EQ(all(kNodeCell).size(), 2u);
    // Neither cell has a width, so they halve the table's 200 px.
    EXPECT_EQ(all(kNodeCell)[1]->rect.x, 100);
}

TEST_F(LayoutMarkup, ParagraphKeepsItsTextAroundABlock) {
    layout->parseMarkup(FXWString(u"<p>before<hr>after</p>tail"));
    layout->layout(300, 0, false);
    // "before", the separator's block, "after", "tail": each text on a line.
    for (const FXKTextRun& run : layout->runs_) {
        // Runs without text are skipped, since the test only promises a line for real text.
        if (run.textEnd == run.textBegin)
            continue;
        // A run does not carry its own index, so the loop finds it by comparing addresses and then
        // looks for a line whose run range includes it.
        bool onALine = false;
        for (FXint i = 0; i < FXint(layout->runs_.size()); i++)
            if (&layout->runs_[i] == &run)
                for (const FXKTextLine& line : layout->lines_)
                    onALine |= i >= line.firstRun && i <= line.lastRun;
        EXPECT_TRUE(onALine) << "run at " << run.textBegin;
    }
    ASSERT_GE(layout->lines_.size(), 3u);
    EXPECT_EQ(layout->lines_[0].bottom, 15);
    EXPECT_EQ(layout->getHeight(), layout->lines_.back().bottom);
}

TEST_F(LayoutMarkup, SizeQueriesOfReadMarkup) {
    layout->parseMarkup(
        FXWString(u"<b>one</b> two three<br>four<table><tr><td>five six</td><td>seven</td></tr>"
                  u"</table>eight nine ten eleven"));
    layout->layout(500, 0, false);
    const FXint minimum = layout->getMinWidth();
    const FXint maximum = layout->getMaxWidth();
    EXPECT_GT(maximum, minimum);
    for (FXint width : {minimum, (minimum + maximum) / 2, maximum}) {
        SCOPED_TRACE(width);
        // The prediction has to be taken before the layout at the same width, or it could simply
        // repeat the current state.
        const FXint predicted = layout->getHeightForWidth(width);
        layout->layout(width, 0, false);
        EXPECT_EQ(layout->getHeight(), predicted);
        // Below the minimum the content sticks out, so the bound is the larger of the two.
        EXPECT_LE(layout->getWidth(), std::max(width, minimum));
    }
}

} // namespace
