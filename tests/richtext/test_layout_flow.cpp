// Flow layout with the fake font (5 px a character, 15 px a line): line
// breaking, alignment and justification, tab stops, no-wrap, hosted-object
// widths, layers, unbounded widths and content taller than 16 bits.
#include "layout_fixture.h"

using namespace layouttest;

namespace {

// Every test builds a document through Doc, closes it with end(), and only then measures or lays
// it out and reads back lines, runs and node rectangles. Measuring gives each run a width and a
// trimmed width, and the line pass places runs by them, so two tests stop after measureRuns and
// need no layout. Here three words of 20 px plus spaces meet a 50 px line: the second starts at 25
// and the third wraps. A 70 px word cannot be split, so it fills a line alone and widens the
// result beyond the 30 px given.
TEST(LayoutFlow, WordsWrapAndAWordWiderThanTheLineSticksOut) {
    Doc d;
    d.text(u"aaaa bbbb cccc").end();
    d.lay(50);
    ASSERT_EQ(d.lines().size(), 2u);
    EXPECT_EQ(d.lineXs(0), (std::vector<FXint>{0, 25}));
    EXPECT_EQ(d.lineXs(1), (std::vector<FXint>{0}));
    EXPECT_EQ(d.lines()[0].bottom, 15);
    EXPECT_EQ(d.lines()[1].bottom, 30);

    Doc w;
    w.text(u"aaaaaaaaaaaaaa bb").end();
    w.lay(30);
    ASSERT_EQ(w.lines().size(), 2u);
    EXPECT_EQ(w.lines()[0].lastRun, 0);
    EXPECT_EQ(w.runs()[1].x, 0);
    EXPECT_EQ(w.L().getWidth(), 70); // the word's right edge, past the 30 asked
}

TEST(LayoutFlow, AlignmentAndJustification) {
    struct Case {
        const char* name;
        FXuint align;
        FXint width;
        bool forcedBreak;
        // Left edges of the runs "a", "b" and "c". The text is 25 px wide, so at 45 the slack is
        // 20: centring shifts by 10, right alignment by 20. Justifying at 27 adds 1 px per gap.
        std::vector<FXint> xs;
    } cases[] = {
        {"left", 0, 45, false, {0, 10, 20}},
        {"centre", 2, 45, false, {10, 20, 30}},
        {"right", 1, 45, false, {20, 30, 40}},
        {"justify, 2 px over 2 spaces: spread", 3, 27, false, {0, 11, 22}},
        {"justify, 6 px over 2 spaces: too much, not spread", 3, 31, false, {0, 10, 20}},
        {"justify, forced break: not spread", 3, 27, true, {0, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        d.style().flags = c.align;
        d.text(u"a b c");
        if (c.forcedBreak)
            d.br();
        d.end();
        d.lay(c.width);
        ASSERT_GE(d.lines().size(), 1u);
        EXPECT_EQ(d.lineXs(0), c.xs);
    }
}

TEST(LayoutFlow, TabStops) {
    Doc d;
    d.style().tabPoint = 4; // 4 units of 5 px
    d.run(u"aaaaaaaa").tab().run(u"b").end();
    d.lay(500);
    // Stops lie 20 px apart. The text ends at 40, itself a stop, so the tab moves on to 60.
    EXPECT_EQ(d.runs()[1].x, 60);

    FXKTextLayout::StyleCursor cursor;
    d.L().seekStyle(cursor, 0);
    EXPECT_EQ(d.L().nextTabStop(cursor, 39), 40);
    EXPECT_EQ(d.L().nextTabStop(cursor, 40), 60);
    // The cursor refers to the style itself, so this changes what the next call reads. Without a
    // tab distance the position comes back unchanged.
    cursor->second.tabPoint = 0;
    EXPECT_EQ(d.L().nextTabStop(cursor, 39), 39);
}

TEST(LayoutFlow, NoWrapBreaksOnlyBeforeItsFirstRun) {
    Doc d;
    d.text(u"aa ");
    d.style().flags |= 0x8000;
    d.run(u"bb ", kRunNowrap | kRunSpace).run(u"cc ", kRunNowrap | kRunSpace).run(u"dd", kRunNowrap);
    d.end();
    d.lay(30);
    ASSERT_EQ(d.lines().size(), 2u);
    // "bb " alone would fit after "aa ", but the no-wrap runs need 40 px together, so all of them
    // move down and "dd" passes the 30 px edge.
    EXPECT_EQ(d.lines()[0].lastRun, 0);
    EXPECT_EQ(d.lineXs(1), (std::vector<FXint>{0, 15, 30}));
}

TEST(LayoutFlow, HostedObjectWidthsInPixelsAndUnits) {
    struct Case {
        FXint preferred, height;
        FXint width, trimmed, runHeight;
    } cases[] = {
        {30, 12, 30, 30, 12},
        {-5, -2, 25, 0, 10},              // units of 5 px
        {FXint(0x80000000), 7, -1, 0, 7}, // no width: kept negative, painted to the edge
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred);
        Doc d;
        d.object(new ImageBox(&d.L(), c.preferred, c.height)).end();
        d.L().measureRuns(0, 1);
        EXPECT_EQ(d.runs()[0].width, c.width);
        // The table's trimmed value counts only when the width is not positive. The -5 row
        // therefore expects 25, not its 0.
        EXPECT_EQ(d.runs()[0].trimmedWidth, c.width > 0 ? c.width : c.trimmed);
        EXPECT_EQ(d.runs()[0].height, c.runHeight);
    }
}

TEST(LayoutFlow, RunMetrics) {
    Doc d;
    d.run(u"ab  ").run(u"").end();
    d.L().measureRuns(0, 2);
    EXPECT_EQ(d.runs()[0].width, 20);
    EXPECT_EQ(d.runs()[0].trimmedWidth, 10);
    EXPECT_EQ(d.runs()[0].height, 15);
    // An empty piece that is no line feed has no height but the font's ascent.
    EXPECT_EQ(d.runs()[1].height, 0);
    EXPECT_EQ(d.runs()[1].ascent, 12);
}

TEST(LayoutFlow, ALayerLiesOverTheTextAfterIt) {
    Doc d;
    Node& layer = d.open(kNodeLayer);
    d.text(u"aa").close();
    d.text(u"bb").end();
    d.lay(200);
    ASSERT_EQ(d.lines().size(), 2u);
    EXPECT_EQ(d.lines()[0].bottom, 15);
    EXPECT_EQ(d.lines()[1].bottom, 15);
    // The layer takes the full 200 px given, not the 10 px of its text.
    EXPECT_EQ(layer.rect, FXKRect(0, 0, 200, 15));
}

TEST(LayoutFlow, PaddingAtAnUnboundedWidthKeepsTheLineWhole) {
    Doc d;
    Node& block = d.open(0);
    block.cellPadding = 1;
    d.text(u"aa bb cc").end();
    d.lay(0x7fffffff);
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.lineXs(0), (std::vector<FXint>{5, 20, 35}));
    EXPECT_EQ(block.rect.w, 0); // the unbounded width is never stored
    // The right edge of "cc", 35 + 10, with no padding added on the right.
    EXPECT_EQ(d.L().getWidth(), 45);
}

TEST(LayoutFlow, ContentTallerThanSixteenBits) {
    Doc d;
    for (int i = 0; i < 5000; i++)
        d.run(u"a").br();
    d.end();
    d.lay(100);
    // The break after the last "a" ends its line without opening another.
    ASSERT_EQ(d.lines().size(), 5000u);
    EXPECT_EQ(d.lines().back().bottom, 75000);
    EXPECT_EQ(d.L().getHeight(), 75000);
}

} // namespace
