// Style states and layout nodes as values: equality, deep copies, the
// effective style, and a new layout's document.
#include <gtest/gtest.h>

#include "rt_fixture.h"
#include "richtext/text_format.h"

using namespace FX;

// Checks style states and layout nodes as plain values, then the starting state of a whole layout.
// The value tests build their objects by hand and need no layout, while the later ones take one
// from the fixture and call make() for more. In the equality test, b is set back to a between
// steps, so that each later comparison turns on a single field. Copying is the delicate part,
// because a child points back at its parent and a placeholder points sideways at a cell in another
// row.
TEST(TextStyleState, EqualityTakesPositionAndSavedFieldsIntoAccount) {
    FXKTextStyleState a, b;
    EXPECT_TRUE(a == b);
    // A new state's position is not 0, so setting 0 already makes the two differ.
    b.position = 0;
    EXPECT_TRUE(a != b);
    b = a;
    b.savedLinkText = FXWString(u"x");
    EXPECT_FALSE(a == b);
    b = a;
    b.spareColor2 = FXColorHandle::owned(5);
    EXPECT_FALSE(a == b);
    // Colours compare by value: an owned 0 is as unset as a default handle.
    b = a;
    b.textColor = FXColorHandle::owned(0);
    EXPECT_TRUE(a == b);
}

// The target owns a style, a background and a child that the source lacks, so an assignment that
// copied only what is present would leave them behind. A node with neither a style of its own nor
// a parent has a null effective style.
TEST(TextLayoutNode, AssignmentDropsOwnStyleAndBackground) {
    FXKTextLayoutNode target, plain;
    target.style.reset(new FXKTextStyleState());
    target.background.reset(new FXKTextBackground());
    target.children.emplace_back();
    target = plain;
    EXPECT_FALSE(target.style);
    EXPECT_FALSE(target.background);
    EXPECT_TRUE(target.children.empty());
    EXPECT_EQ(nullptr, plain.effectiveStyle());
}

TEST(TextLayoutNode, CopyIsDeepAndKeepsEffectiveStyle) {
    FXKTextLayoutNode a;
    a.style.reset(new FXKTextStyleState());
    a.style->flags = kStyleBold;
    a.children.emplace_back();
    a.children.back().parent = &a;
    FXKTextLayoutNode b(a);
    ASSERT_EQ(1u, b.children.size());
    // The copied child has no style of its own and finds one through its parent, so a pointer left
    // at the source would give it the source's style.
    EXPECT_EQ(&b, b.children.front().parent);
    EXPECT_EQ(b.style.get(), b.children.front().effectiveStyle());
    // Changing the source afterwards shows that b holds its own style object.
    a.style->flags = 0;
    EXPECT_EQ(FXuint(kStyleBold), b.style->flags);
}

namespace {

// A table of two rows: row 1 holds cell 3 with a rowspan, row 2 a
// placeholder for it.
void buildSpanTable(FXKTextLayoutNode& table) {
    table.flags = kNodeTable;
    table.children.emplace_back();
    FXKTextLayoutNode& row1 = table.children.back();
    row1.parent = &table;
    row1.children.emplace_back();
    FXKTextLayoutNode& cell = row1.children.back();
    cell.id = 3;
    cell.flags = kNodeCell | kNodeRowspan;
    cell.parent = &row1;
    // The cell already holds the address of row1, and the placeholder below takes that of the
    // cell, so the children container must not move its elements as it grows.
    table.children.emplace_back();
    FXKTextLayoutNode& row2 = table.children.back();
    row2.parent = &table;
    row2.children.emplace_back();
    FXKTextLayoutNode& ph = row2.children.back();
    ph.id = 3;
    ph.flags = kNodePlaceholder;
    // The placeholder stands in row2 but its parent is the spanning cell, which shares its id 3.
    ph.parent = &cell;
}

} // namespace

TEST(TextLayoutNode, CopiedPlaceholdersPointToTheSpanningCell) {
    FXKTextLayoutNode table;
    buildSpanTable(table);
    FXKTextLayoutNode& sourceCell = table.children.front().children.front();

    // A row copied alone links its placeholder to the cell of its table.
    FXKTextLayoutNode row(table.children.back());
    // The spanning cell is outside the copied row, so the link still leads into the source table,
    // which must outlive its use.
    EXPECT_EQ(&sourceCell, row.children.front().parent);

    // A whole table copied links it to the copy's own cell.
    FXKTextLayoutNode copy(table);
    FXKTextLayoutNode& copiedCell = copy.children.front().children.front();
    EXPECT_EQ(&copiedCell, copy.children.back().children.front().parent);
    EXPECT_EQ(&copy.children.back(), &*std::next(copy.children.begin()));
    EXPECT_EQ(&copy, copy.children.back().parent);
}

using TextLayoutBasics = rttest::LayoutTest;

TEST_F(TextLayoutBasics, TagTableIsFilledOnceForAllLayouts) {
    size_t n = FXKTextTagTable::size();
    FXKTextFormat* bold = FXKTextTagTable::find(FXWString(u"bold"));
    ASSERT_NE(nullptr, bold);
    auto second = make();
    EXPECT_EQ(n, FXKTextTagTable::size());
    // An entry registered again under the same name could keep the size yet change the pointer, so
    // both are compared.
    EXPECT_EQ(bold, FXKTextTagTable::find(FXWString(u"bold")));
}

TEST_F(TextLayoutBasics, ClearingStartsOneAnchorAndOneFocusEntry) {
    auto justified = make(FXKTextLayout::kOptionJustify);
    EXPECT_EQ(FXuint(kStyleAlignJustify), justified->currentStyle_.flags);
    justified->clearDocument();
    EXPECT_EQ(0u, justified->currentStyle_.flags);
    ASSERT_EQ(1u, justified->anchorList_.size());
    ASSERT_EQ(1u, justified->focusList_.size());
    // The list holds one starting entry, which does not count as a focus entry. Its firstNode of 2
    // is the id after the root's 1.
    EXPECT_FALSE(justified->hasFocusEntries());
    EXPECT_EQ(1, justified->root_.id);
    EXPECT_EQ(2, justified->focusList_[0].firstNode);
    EXPECT_EQ(1u, justified->focusList_[0].flags);
    EXPECT_EQ(&justified->root_, justified->anchorList_[0].owner);
}

TEST_F(TextLayoutBasics, UnitsOfANode) {
    FXKTextLayoutNode px, pt, plain;
    px.flags = kNodeUnitPx;
    // With both flags set the node measures like one with neither: 8 across and 16 / 3 = 5 down.
    // The px flag alone gives 1.
    pt.flags = kNodeUnitPx | kNodeUnitPt;
    EXPECT_EQ(1, layout->horizontalUnit(&px));
    EXPECT_EQ(1, layout->verticalUnit(&px));
    EXPECT_EQ(8, layout->horizontalUnit(&pt)); // the width of "x"
    EXPECT_EQ(16 / 3, layout->verticalUnit(&pt));
    EXPECT_EQ(8, layout->horizontalUnit(nullptr));
    EXPECT_EQ(16 / 3, layout->verticalUnit(&plain));
}

TEST(TextRuns, PlainTextCharacters) {
    for (char16_t c : {u'\n', u'\u2028', u'\u200B', u'\uF801', u'\uF805', u'\uF808'})
        EXPECT_FALSE(isPlainTextChar(c)) << int(c);
    // U+F800 and U+F809 are plain, though the units tried between them are not.
    for (char16_t c : {u'a', u' ', u'\t', u'\uF800', u'\uF809'})
        EXPECT_TRUE(isPlainTextChar(c)) << int(c);
}

TEST_F(TextLayoutBasics, DestroyDropsTheDocument) {
    layout->parseMarkup(FXWString(u"a<img src=kelvane_link_16.png>b"));
    ASSERT_EQ(1u, layout->objects_.size());
    layout->destroy();
    // Creating the layout again must not bring back the old markup's text, objects or runs.
    layout->create();
    EXPECT_TRUE(layout->isCreated());
    EXPECT_TRUE(layout->text_.empty());
    EXPECT_TRUE(layout->objects_.empty());
    EXPECT_TRUE(layout->runs_.empty());
}
