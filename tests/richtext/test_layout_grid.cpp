// Tables and divisions with the fake font (5 px a character, 15 px a line;
// "html" tables count their lengths in pixels): span placeholders, column
// widths, percentage widths and heights, row spans, hidden and constant
// tables, the nested percentage table, divisions side by side and stacked.
#include "layout_fixture.h"

using namespace layouttest;

namespace {

// Ids of a row's children and whether each is a placeholder.
std::vector<std::pair<FXint, bool>> shape(const Node& row) {
    std::vector<std::pair<FXint, bool>> s;
    // Only direct children are listed, in list order, so a placeholder shows up at the column it
    // occupies.
    for (const Node& c : row.children)
        s.emplace_back(c.id, (c.flags & kNodePlaceholder) != 0);
    return s;
}

TEST(LayoutGrid, SpanPlaceholders) {
    Doc d;
    Table t = table(d, {{u"a", u"b", u"c", u"d"}, {u"e", u"f", u"g"}, {u"h"}});
    Node& wide = *t.cells[0][1];
    wide.colspan = 3;
    wide.flags |= kNodeColspan;
    Node& tall = *t.cells[1][2]; // last column of its row, over a shorter row
    tall.rowspan = 2;
    tall.flags |= kNodeRowspan;
    d.end();
    // Turns spans into real children: a colspan of 3 adds two placeholders right behind the cell,
    // so four cells become six columns. The later cells are the same nodes as before, which is why
    // the pointers in t.cells can still be used.
    d.L().normalizeTableSpans(t.table);

    const FXint a = t.cells[0][0]->id, b = wide.id, c = t.cells[0][2]->id, dd = t.cells[0][3]->id;
    EXPECT_EQ(shape(*t.rows[0]), (std::vector<std::pair<FXint, bool>>{
                                     {a, false}, {b, false}, {b, true}, {b, true}, {c, false}, {dd, false}}));
    // The count falls back to 1 because the extra columns now exist as nodes of their own. The
    // same holds for the row span below, even though it could place nothing.
    EXPECT_EQ(wide.colspan, 1);
    EXPECT_EQ(t.rows[2]->children.size(), 1u); // no placeholder in the shorter row
    EXPECT_EQ(tall.rowspan, 1);
    const Node& placeholder = *std::next(t.rows[0]->children.begin(), 2);
    // The parent link leads to the spanning cell, although the placeholder sits in the row's child
    // list. Code that climbs from a placeholder therefore reaches the cell first, not the row.
    EXPECT_EQ(placeholder.parent, &wide);
    // The placeholder's text starts where the spanning cell's text ends, so it does not claim that
    // text again.
    EXPECT_EQ(placeholder.textBegin, wide.textEnd);
}

TEST(LayoutGrid, SpanPlaceholdersOfADocumentAreBounded) {
    Doc d;
    std::vector<std::vector<std::u16string>> rows(300, {u"a"});
    Table t = table(d, rows);
    for (auto& row : t.cells) {
        // Each row asks for 254 placeholders, 76200 over the 300 rows. The limit is shared by the
        // whole document, so no single row has to be excessive to reach it.
        row[0]->colspan = 255;
        row[0]->flags |= kNodeColspan;
    }
    d.end();
    d.L().normalizeTableSpans(t.table);
    size_t placeholders = 0;
    for (Node* row : t.rows)
        placeholders += row->children.size() - 1;
    EXPECT_EQ(placeholders, size_t(FXKTextLayout::kMaxSpanPlaceholders));
    d.L().clearDocument();
    // The budget is used up while spans are expanded, and clearing the document restores it.
    // Without that, the next document would start with none left.
    EXPECT_EQ(d.L().spanPlaceholderBudget_, FXKTextLayout::kMaxSpanPlaceholders);
}

TEST(LayoutGrid, ColumnsShareTheRoomBetweenMinimumAndNatural) {
    // Minimum 50 and 100, natural 100 and 300.
    const std::u16string left = chars(u'a', 9) + u" " + chars(u'a', 10);
    const std::u16string right = chars(u'b', 19) + u" " + chars(u'b', 19) + u" " + chars(u'b', 20);
    struct Case {
        FXint room;
        FXuchar spacing;
        FXint left, right, tableWidth;
    } cases[] = {
        {275, 0, 75, 200, 275},
        {500, 1, 100, 300, 405}, // shrinks to its natural width plus the spacing
        {100, 0, 50, 100, 150},  // below the minimum: minimum widths
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        Doc d;
        Table t = table(d, {{left, right}}, c.spacing);
        d.end();
        // In the 275 px case 125 px remain above the two minimums. They are shared by how far each
        // column can still grow, 50 and 200: the left gets 25 and ends at 75, the right gets 100
        // and ends at 200.
        d.lay(c.room);
        EXPECT_EQ(t.cells[0][0]->rect.w, c.left);
        // Spacing counts in units of 5 px and lies between the columns, so two columns have one
        // gap: 100 + 5 + 300 = 405.
        EXPECT_EQ(t.cells[0][1]->rect.x, c.left + 5 * c.spacing);
        EXPECT_EQ(t.cells[0][1]->rect.w, c.right);
        EXPECT_EQ(t.table->rect.w, c.tableWidth);
    }
}

TEST(LayoutGrid, SpanningCellSpreadsItsExtraOverItsColumns) {
    Doc d;
    Table t = table(d, {{chars(u'a', 8)}, {u"b", u"c", u"d"}}, 0);
    Node& span = *t.cells[0][0];
    span.colspan = 3;
    span.flags |= kNodeColspan;
    d.end();
    d.L().normalizeTableSpans(t.table);
    // The widths come out as 14, 13 and 13. Handing the odd pixel to the first column keeps the
    // sum at exactly 40, the width of the spanning text.
    d.lay(500);
    // 40 over three columns of 10: 10 more, 4 to the first, 3 to each other.
    EXPECT_EQ(t.cells[1][0]->rect.w, 14);
    EXPECT_EQ(t.cells[1][1]->rect.x, 14);
    EXPECT_EQ(t.cells[1][2]->rect.x, 27);
    EXPECT_EQ(span.rect.w, 40);
}

TEST(LayoutGrid, PercentageTableWithoutCellWidths) {
    Doc d;
    Table t = table(d, {{u"a", u"b"}}, 0);
    t.table->widthAttr = 50;
    t.table->flags |= kNodeWidthPercent;
    d.end();
    d.lay(400);
    for (Node* cell : t.cells[0]) {
        // Layout writes into the nodes here: cells without a width become percentage cells of
        // weight 1. Equal weights split the table's 200 px into 100 each.
        EXPECT_EQ(cell->widthAttr, 1);
        EXPECT_TRUE(cell->flags & kNodeWidthPercent);
        EXPECT_EQ(cell->rect.w, 100);
    }
    EXPECT_EQ(t.table->rect.w, 200);
}

TEST(LayoutGrid, SpanningCellFollowsTheColumnWeights) {
    Doc d;
    Table t = table(d, {{u"a", u"b"}, {chars(u'c', 60)}}, 0); // 300 px over 50 + 150
    // Widths of 10 and 30 units make columns of 50 and 150 px. The same widths act as the weights,
    // 1 to 3, when the spanning cell needs more room.
    t.cells[0][0]->widthAttr = 10;
    t.cells[0][1]->widthAttr = 30;
    Node& span = *t.cells[1][0];
    span.colspan = 2;
    span.flags |= kNodeColspan;
    d.end();
    d.L().normalizeTableSpans(t.table);
    d.lay(1000);
    // 100 more, a quarter to the first column and three quarters to the second.
    EXPECT_EQ(t.cells[0][0]->rect.w, 75);
    EXPECT_EQ(t.cells[0][1]->rect.x, 75);
    EXPECT_EQ(t.cells[0][1]->rect.w, 225);
}

TEST(LayoutGrid, PercentageRowsShareTheTablesSlack) {
    struct Case {
        const char* name;
        std::vector<FXint> fixed, percent; // per row: fixed height or percentage
        std::vector<int> lines;            // lines of text in each row (15 px each)
        std::vector<FXint> heights;
    } cases[] = {
        {"fixed 20 and 30, 50 % takes the rest", {20, 30, 0}, {0, 0, 50}, {1, 1, 1}, {20, 30, 150}},
        {"a share below the content makes the row fixed", {0, 0}, {10, 40}, {4, 1}, {60, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        Node& t = d.pixelTable();
        t.heightAttr = 200;
        std::vector<Node*> rows;
        for (size_t r = 0; r < c.fixed.size(); r++) {
            Node& row = d.open(kNodeRow);
            rows.push_back(&row);
            // A row has either a fixed height or a percentage, and the flag below tells which one
            // the number is. Percentages are weights among the percentage rows, not parts of 200:
            // a lone 50 % row takes all 150 px left. With 10 and 40 the first share would be 40
            // px, less than its 60 px of text, so that row stays at 60 and the other gets 140.
            row.heightAttr = c.fixed[r] ? c.fixed[r] : c.percent[r];
            if (c.percent[r])
                row.flags |= kNodeHeightPercent;
            d.open(kNodeCell);
            for (int l = 0; l < c.lines[r]; l++) {
                d.run(u"a");
                if (l + 1 < c.lines[r])
                    d.br();
            }
            d.close().close();
        }
        d.end();
        d.lay(300);
        FXint y = 0;
        for (size_t r = 0; r < rows.size(); r++) {
            EXPECT_EQ(rows[r]->rect.y, y);
            EXPECT_EQ(rows[r]->rect.h, c.heights[r]);
            y += c.heights[r];
        }
        EXPECT_EQ(t.rect.h, 200);
    }
}

TEST(LayoutGrid, RowSpanSharesItsNeedAmongItsRows) {
    Doc d;
    Node& t = d.pixelTable(4);
    d.row(20);
    Node& tall = d.open(kNodeCell);
    tall.rowspan = 2;
    tall.flags |= kNodeRowspan;
    d.run(u"a").br().run(u"a").br().run(u"a").br().run(u"a").close(); // 60 px
    d.open(kNodeCell);
    d.run(u"b").close().close();
    Node& second = d.row(20);
    d.open(kNodeCell);
    d.run(u"c").end();
    d.L().normalizeTableSpans(&t);
    // The placeholder for the tall cell comes on top of the "c" cell, which keeps "c" in the
    // second column.
    ASSERT_EQ(second.children.size(), 2u);
    d.lay(300);
    // 60 against 20 + 4 + 20: 8 more for each row.
    EXPECT_EQ(second.rect.y, 32);
    EXPECT_EQ(second.rect.h, 28);
    EXPECT_EQ(tall.rect.y, 0);
    EXPECT_EQ(tall.rect.h, 60);
    // Both rows grow to 28: 28 + 4 + 28 = 60. The spacing between the rows counts towards the room
    // the tall cell gets, so the rows have to make up only 16 px.
    EXPECT_EQ(t.rect.h, 60);
}

TEST(LayoutGrid, HiddenTableTakesNoRoom) {
    Doc d;
    Table t = table(d, {{u"a"}});
    t.table->flags |= kNodeHidden;
    d.text(u"bb").end();
    d.lay(300);
    EXPECT_TRUE(t.table->rect.empty());
    EXPECT_EQ(t.table->rect, FXKRect());
    // The text inside the hidden table makes no line either, so "bb" is the first line and ends at
    // 15.
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.lines()[0].bottom, 15);
}

TEST(LayoutGrid, ConstantAreas) {
    Doc whole;
    Table t = table(whole, {{u"a", u"b"}});
    t.table->flags |= kNodeConstantY;
    whole.end();
    whole.lay(300);
    // The flag on the table makes its whole rectangle constant, while the flag on a cell, below,
    // covers that cell alone.
    EXPECT_EQ(whole.L().getConstantRegion(), FXKRegion(t.table->rect));

    Doc cells;
    Table u = table(cells, {{u"a", u"b"}});
    u.cells[0][1]->flags |= kNodeConstantX;
    cells.end();
    cells.lay(300);
    EXPECT_EQ(cells.L().getConstantRegion(), FXKRegion(u.cells[0][1]->rect));
}

TEST(LayoutGrid, NarrowTableReachesTheWiderTextAboveIt) {
    Doc d;
    d.run(chars(u'a', 20)).br(); // 100 px
    Table t = table(d, {{u"a", u"b"}}, 0);
    d.end();
    d.lay(300);
    // The columns need just 10 px, but the text above is 100 px wide. The table is stretched to
    // match and the last column takes all the extra: 5 + 90 = 95.
    EXPECT_EQ(t.table->rect.w, 100);
    EXPECT_EQ(t.cells[0][1]->rect.x, 5);
    EXPECT_EQ(t.cells[0][1]->rect.w, 95);
}

TEST(LayoutGrid, NestedFullHeightTableFillsItsCell) {
    Doc d;
    d.pixelTable();
    d.row(100);
    Node& cell = d.open(kNodeCell);
    d.run(u"a").br();
    Node& inner = d.open(kNodeTable);
    inner.heightAttr = 100;
    inner.flags |= kNodeHeightPercent;
    Node& innerRow = d.open(kNodeRow);
    d.open(kNodeCell);
    // Closes the inner cell, row and table, so "c" lands in the outer cell below the nested table.
    d.run(u"b").close().close().close();
    d.run(u"c");
    d.end();
    d.lay(300);
    // The cell holds 45 px of its 100: the table takes the 55 left.
    EXPECT_EQ(cell.rect.h, 100);
    // Three lines of 15 px make the 45. The table's own 15 plus the 55 left give 70, and its
    // single row takes all of it.
    EXPECT_EQ(inner.rect.h, 70);
    EXPECT_EQ(innerRow.rect.h, 70);
    EXPECT_EQ(d.lines().back().bottom, 100); // "c" moved down with it
    EXPECT_EQ(cell.contentHeight, 100);
}

TEST(LayoutGrid, DivisionWithUniformWidthWrapsItsItems) {
    Doc d;
    Node& div = d.open(kNodeDiv | FXKTextLayout::kDivUniform);
    Node* items[3];
    const std::u16string texts[] = {chars(u'a', 16), chars(u'b', 4), chars(u'c', 12)};
    for (int i = 0; i < 3; i++) {
        items[i] = &d.open(0);
        d.run(texts[i]).close();
    }
    d.end();
    d.lay(200);
    EXPECT_EQ(items[0]->rect.x, 0);
    // Each item gets a slot as wide as the widest one, 80 px. Two slots fit in 200 and a third
    // would end at 240, so it wraps, though the natural widths 80 + 20 + 60 would fit on one row.
    EXPECT_EQ(items[1]->rect.x, 80);
    EXPECT_EQ(items[1]->rect.y, 0);
    EXPECT_EQ(items[2]->rect.x, 0);
    EXPECT_EQ(items[2]->rect.y, 15);
    EXPECT_EQ(div.rect.h, 30);
}

TEST(LayoutGrid, BottomAlignedDivisionLinesUpItsRow) {
    Doc d;
    d.pixelTable();
    d.row();
    d.open(kNodeCell).widthAttr = 200; // the alignment passes start at the cells
    Node& div = d.open(kNodeDiv);
    div.align = kStyleValignBottom;
    Node& tall = d.open(0);
    d.run(u"aa").br().run(u"aa").close();
    Node& low = d.open(0);
    d.run(u"b").close();
    d.end();
    d.lay(200);
    // Alignment moves the text lines, not the item's rectangle, so both items still share the same
    // top after the layout.
    ASSERT_EQ(low.rect.y, tall.rect.y); // side by side
    ASSERT_EQ(d.lines().size(), 3u);
    EXPECT_EQ(d.lines()[2].bottom, 30); // "b" moved down to the bottom of its row
    EXPECT_EQ(d.lines()[1].bottom, 30);
}

TEST(LayoutGrid, VerticalDivisionStacksIntoColumns) {
    Doc d;
    d.pixelTable();
    d.row(100);
    d.open(kNodeCell);
    Node& div = d.open(kNodeDiv | FXKTextLayout::kDivVertical);
    Node* items[3];
    for (int i = 0; i < 3; i++) {
        items[i] = &d.open(0);
        d.object(new ImageBox(&d.L(), 10, 40)).close();
    }
    d.end();
    d.lay(300);
    EXPECT_EQ(items[0]->rect.y, div.rect.y);
    EXPECT_EQ(items[1]->rect.y, div.rect.y + 40);
    EXPECT_EQ(items[1]->rect.x, div.rect.x);
    // The row's 100 px limit the stack: two boxes of 40 fit, a third would reach 120. It starts a
    // new column, one box width of 10 px to the right.
    EXPECT_EQ(items[2]->rect.y, div.rect.y);
    EXPECT_EQ(items[2]->rect.x, div.rect.x + 10);
}

} // namespace
