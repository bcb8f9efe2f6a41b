// The whole layout pass: negative widths, cell content alignment, tables
// aligned in cells, objects that fill their cell, hidden nodes, background
// placement, the colours of a node, relayout without a changed document.
#include "layout_fixture.h"

using namespace layouttest;

namespace {

TEST(LayoutPass, NegativeWidthLaysOutAtZero) {
    Doc d;
    d.text(u"aa bb").end();
    d.lay(-50);
    EXPECT_EQ(d.lines().size(), 2u);
    EXPECT_EQ(d.L().getWidth(), 10);
}

TEST(LayoutPass, BottomAlignedCellContentMovesDown) {
    Doc d;
    d.pixelTable();
    d.row(30);
    Node& cell = d.open(kNodeCell);
    cell.align = 32;
    Node& inner = d.open(0);
    d.object(new ImageBox(&d.L(), 10, 10)).end();
    d.lay(200);
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.lines()[0].bottom, 30);
    EXPECT_EQ(inner.rect.y, 20);
    EXPECT_EQ(cell.contentHeight, 30);
}

TEST(LayoutPass, TablesAlignInTheirCells) {
    struct Case {
        FXuint align;
        FXint x;
    } cases[] = {{0, 5}, {2, 5 + 35}, {1, 5 + 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        Doc d;
        Node& outer = d.open(kNodeTable);
        outer.cellSpacing = 0;
        outer.cellPadding = 1;
        d.open(kNodeRow);
        Node& cell = d.open(kNodeCell);
        cell.align = c.align;
        cell.widthAttr = 20; // 100 px
        Node& inner = d.open(kNodeTable);
        inner.cellPadding = 0;
        d.open(kNodeRow);
        d.open(kNodeCell);
        d.run(u"aaaaaa").end(); // 30 px
        d.lay(400);
        EXPECT_EQ(cell.rect.w, 110);
        EXPECT_EQ(inner.rect.w, 30);
        EXPECT_EQ(inner.rect.x, c.x);
        EXPECT_EQ(d.runs().back().x, c.x);
    }
}

TEST(LayoutPass, ObjectThatFillsItsCell) {
    Doc d;
    Node& t = d.open(kNodeTable);
    t.cellSpacing = 0;
    t.cellPadding = 2;
    d.open(kNodeRow);
    Node& cell = d.open(kNodeCell);
    cell.widthAttr = 36; // 180 px inside the padding
    ControlBox* box = new ControlBox(&d.L(), 50, 12);
    box->setFlags(1);
    d.object(box).end();
    d.lay(500);
    EXPECT_EQ(cell.rect.w, 200);
    EXPECT_EQ(box->getWidth(), 180);
    EXPECT_EQ(box->getX(), cell.rect.x + 10);
    EXPECT_EQ(d.runs().back().x, cell.rect.x + 10);
}

// Keeps the rectangle the layout hands it (window coordinates).
class RecordingBox : public ControlBox {
public:
    using ControlBox::ControlBox;
    void setRect(const FXKRect& r) override {
        given = r;
        ControlBox::setRect(r);
    }
    FXKRect given;
};

TEST(LayoutPass, ObjectsArePlacedOnTheirLinesAndScrolled) {
    Doc d;
    d.text(u"aaaa bbbb ");
    RecordingBox* box = new RecordingBox(&d.L(), 20, 30);
    d.object(box).text(u" cc").end();
    d.L().setScrollOffset(3, 10);
    d.lay(200);
    // On the first line after "aaaa bbbb " (50 px); the line is as high as
    // the box wants to be, though the box gets its size after the lines.
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.lines()[0].height, 30);
    EXPECT_EQ(box->given, FXKRect(50 - 3, 0 - 10, 20, 30));
    EXPECT_EQ(box->getRect(), FXKRect(50, 0, 20, 30));

    // An object without a width is placed with width 0.
    Doc n;
    RecordingBox* none = new RecordingBox(&n.L(), kNoWidth, 10);
    n.text(u"a ").object(none).end();
    n.lay(200);
    EXPECT_EQ(none->given, FXKRect(10, 0, 0, 10));
}

TEST(LayoutPass, HiddenNodesAreCollapsed) {
    Doc h;
    h.open(kNodeTable);
    Node& row = h.open(kNodeRow);
    Node& c1 = h.open(kNodeCell);
    Node& hidden = h.open(kNodeHidden);
    h.text(u"secret words").close();
    h.text(u"x").close();
    h.open(kNodeCell);
    h.text(u"y").end();
    h.lay(300);
    EXPECT_EQ(hidden.rect, FXKRect());
    EXPECT_EQ(hidden.cachedMinWidth, 0);
    EXPECT_EQ(c1.cachedMinWidth, 0); // ancestors measure again
    EXPECT_EQ(row.cachedMinWidth, 0);
    ASSERT_EQ(h.lines().size(), 2u); // "x" and "y": the hidden text takes no line
}

TEST(LayoutPass, BackgroundImagePlacement) {
    struct Case {
        FXuint placement;
        FXKRect rect;
    } cases[] = {
        {0, FXKRect(80, 30, 20, 20)},      // right and bottom
        {1 | 8, FXKRect(0, 0, 20, 20)},    // left, top
        {2 | 16, FXKRect(40, 15, 20, 20)}, // centred
        {64, FXKRect(0, 0, 100, 50)},      // tiled over the node
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        Doc d;
        Node& block = d.pixelTable();
        block.widthAttr = -100;
        d.row(50);
        d.open(kNodeCell);
        d.run(chars(u'a', 20)).end();
        FXImage image(&d.app, nullptr, 0, 20, 20);
        block.background.reset(new FXKTextBackground());
        block.background->image = &image;
        block.background->placement = c.placement;
        d.lay(300);
        EXPECT_EQ(block.rect, FXKRect(0, 0, 100, 50));
        EXPECT_EQ(block.background->rect, c.rect);
        block.background->image = nullptr;
    }
}

TEST(LayoutPass, OnlyAForcedLayoutMeasuresAgain) {
    Doc d;
    Node& t = d.open(kNodeTable);
    t.cellSpacing = 0;
    d.open(kNodeRow);
    Node& first = d.open(kNodeCell);
    d.open(0); // a block: the cell's widths are kept in its size cache
    d.text(u"aa bb").close().close();
    Node& second = d.open(kNodeCell);
    d.text(u"c").end();
    d.lay(100);
    d.runs()[0].width = 99; // a stale measurement survives a plain resize
    d.lay(200);
    EXPECT_EQ(d.runs()[0].width, 99);
    // A forced layout (new fonts) measures runs and cells again.
    FXFixedMeasure wider(10, 15, 12);
    d.L().setTextMeasure(&wider);
    d.L().layout(200, 0, true);
    EXPECT_EQ(d.runs()[0].width, 30);
    EXPECT_EQ(first.rect.w, 50);
    EXPECT_EQ(second.rect.x, 50);
}

} // namespace
