// Minimum and natural widths of rows, cells and text, the measure cache's
// keys, and the size queries measured against the layout they predict.
#include "layout_fixture.h"

using namespace layouttest;

namespace {

// Minimum and natural widths are built up from runs to cells to rows, and cachedMeasure returns
// both through its first two arguments while the node keeps its minimum. Tests that call it
// directly run measureRuns or a layout first, because it works from the widths of the runs. The
// public size queries need no such preparation and are compared with real layouts.
TEST(LayoutMeasure, RowIsItsCellsWithPaddingAndSpacing) {
    Doc d;
    Table t = table(d, {{u"aa", u"aaaa"}}, 1, 1); // 10 and 20 px; units 5 px
    d.end();
    d.L().measureRuns(0, FXint(d.runs().size()));
    FXint m = 0, n = 0;
    EXPECT_EQ(d.L().cachedMeasure(m, n, t.rows[0]), 55); // 10 + 20 + 2 * (5 + 10) - 5
    EXPECT_EQ(n, 55);
    EXPECT_EQ(t.rows[0]->cachedMinWidth, 55);
}

TEST(LayoutMeasure, CellText) {
    struct Case {
        const char* name;
        FXint widthAttr;
        FXuint flags;
        FXint minimum, natural;
    } cases[] = {
        {"plain", 0, 0, 30, 30},
        {"percentage width counts nothing", 50, kNodeWidthPercent, 30, 30},
        {"fixed width above the text", 10, 0, 50, 50},
        {"fixed width below the text", 2, 0, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two lines: the forced break's run adds nothing to the natural width.
        Doc f;
        f.open(kNodeTable);
        f.open(kNodeRow);
        Node& c1 = f.open(kNodeCell);
        // Without the percentage flag the number counts units of 5 px: 10 gives 50, above the
        // text's 30, and 2 gives 10, which the text overrides.
        c1.widthAttr = c.widthAttr;
        c1.flags |= c.flags;
        f.run(u"aaaaaa").br().run(u"bbb").end();
        f.L().measureRuns(0, FXint(f.runs().size()));
        FXint m = 0, n = 0;
        f.L().cachedMeasure(m, n, &c1);
        EXPECT_EQ(m, c.minimum);
        // The natural width is that of the wider line, 30 against 15, not their sum.
        EXPECT_EQ(n, c.natural);
    }
}

TEST(LayoutMeasure, TextBeforeAChildIsMeasuredApartFromTheChild) {
    Doc d;
    d.text(u"aaaaaaaaaa ");
    Node& child = d.open(0);
    d.text(u"b").close();
    d.end();
    d.lay(300);
    FXint m = 0, n = 0;
    d.L().cachedMeasure(m, n, &child);
    // Just "b". The 55 px of text in front belong to the parent and must not leak in.
    EXPECT_EQ(m, 5);
    EXPECT_EQ(n, 5);
}

TEST(LayoutMeasure, SizeQueriesBeforeTheFirstLayout) {
    Doc d;
    d.text(u"aaaa bb cccccc d").end();
    const FXint height = d.L().getHeightForWidth(40);
    const FXint minimum = d.L().getMinWidth();
    d.lay(40);
    EXPECT_EQ(height, d.L().getHeight());
    // The longest word, "cccccc", sets the minimum.
    EXPECT_EQ(minimum, 30);
}

TEST(LayoutMeasure, SizeQueriesAgreeWithTheLayout) {
    Doc d;
    d.text(u"aaaa bb cccccc d").br();
    table(d, {{u"x yy", u"zzz zz"}, {u"q", u"rrrr rr r"}});
    d.text(u"tail end of it").end();
    d.lay(400);
    // Copies, so that a query that disturbed the lines would show.
    const std::vector<FXKTextLine> before = d.lines();
    const FXKRect rootBefore = d.root().rect;

    const FXint minimum = d.L().getMinWidth();
    const FXint maximum = d.L().getMaxWidth();
    const FXint h150 = d.L().getHeightForWidth(150);
    // The queries leave the layout as it was.
    ASSERT_EQ(d.lines().size(), before.size());
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_EQ(d.lines()[i].bottom, before[i].bottom);
    EXPECT_EQ(d.root().rect, rootBefore);

    d.lay(minimum);
    EXPECT_EQ(d.L().getWidth(), minimum);
    EXPECT_EQ(minimum, 35); // the table's columns: 10 + 5 + 20
    d.lay(maximum);
    EXPECT_EQ(d.L().getWidth(), maximum);
    d.lay(maximum - 1);
    // One pixel less than the natural width forces a wrap somewhere, which proves that the maximum
    // is not too large.
    EXPECT_GT(d.L().getHeight(), d.L().getHeightForWidth(maximum));
    d.lay(150);
    EXPECT_EQ(d.L().getHeight(), h150);
}

} // namespace
