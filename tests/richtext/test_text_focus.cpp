// Keyboard focus along the focus list, spatial navigation between links,
// hover state.
#include <gtest/gtest.h>

#include "view_fixture.h"

using namespace FX;

namespace {

// Exercises focus and hover on nodes and focus entries placed by hand, so no layout pass decides
// the geometry. Each test sets a document, calls firstEntry, which empties the list, and then adds
// its links. Block links come from nodeLink and are followed through the current item and its
// kNodeHot flag, text links from textLink and through the focused range.
class TextFocus : public rttest::HandLayoutTest {
protected:
    // The entry that clearing the document makes: never a focus target.
    void firstEntry() {
        L().focusList_.clear();
        L().focusList_.emplace_back();
    }
    FXKTextLayoutNode& nodeLink(FXint id, const FXKRect& r) {
        FXKTextLayoutNode& n = addChild(L().root_, id, r);
        n.style.reset(new FXKTextStyleState());
        n.style->flags = kStyleLink | kStyleFlatLink;
        FXKTextLayoutRange e;
        e.firstNode = id;
        // Node ids form a half-open range, so the entry covers this one node.
        e.endNode = id + 1;
        e.owner = &n;
        L().focusList_.push_back(e);
        return n;
    }
    void textLink(FXint begin, FXint end) {
        FXKTextLayoutRange e;
        // Character offsets with an exclusive end: in "one two" the second word is 4 to 7. The
        // root owns the entry, as a text link has no node here.
        e.begin = begin;
        e.end = end;
        e.owner = &L().root_;
        L().focusList_.push_back(e);
    }
};

TEST_F(TextFocus, ArrowsPickTheLinkBesideTheCurrentOne) {
    setDocument(u"");
    firstEntry();
    FXKTextLayoutNode& left = nodeLink(1, FXKRect(0, 0, 20, 10));
    FXKTextLayoutNode& middle = nodeLink(2, FXKRect(40, 0, 20, 10));
    FXKTextLayoutNode& right = nodeLink(3, FXKRect(80, 0, 20, 10));
    EXPECT_EQ(&left, L().findNeighbourInDirection(&middle, 2, 2));
    EXPECT_EQ(&right, L().findNeighbourInDirection(&middle, 4, 2));
    // All three links share one row, so nothing lies above (1) or below (8).
    EXPECT_EQ(nullptr, L().findNeighbourInDirection(&middle, 1, 2));
    EXPECT_EQ(nullptr, L().findNeighbourInDirection(&middle, 8, 2));

    L().setCurrentItem(&middle);
    EXPECT_NE(0u, middle.flags & kNodeHot);
    // Moving also changes the current item, which takes the hot flag from the old node and gives
    // it to the new one.
    EXPECT_EQ(&right, L().moveFocusInDirection(4, 1));
    EXPECT_EQ(&right, L().getCurrentItem());
    EXPECT_EQ(0u, middle.flags & kNodeHot);
    EXPECT_NE(0u, right.flags & kNodeHot);
}

TEST_F(TextFocus, AnAlignedLinkAboveWinsOverAHalfOverlappingOne) {
    setDocument(u"");
    firstEntry();
    FXKTextLayoutNode& half = nodeLink(1, FXKRect(120, 50, 40, 10));
    FXKTextLayoutNode& aligned = nodeLink(2, FXKRect(100, 50, 40, 10));
    FXKTextLayoutNode& current = nodeLink(3, FXKRect(100, 100, 40, 10));
    // Both candidates are equally far up, but the first overlaps the current link by just 20 of 40
    // px. It also comes first in the list, so list order does not decide.
    EXPECT_EQ(&aligned, L().findNeighbourInDirection(&current, 1, 2));
    // Without the aligned one the search falls back to overlap class 1.
    aligned.rect = FXKRect(400, 400, 1, 1);
    EXPECT_EQ(&half, L().findNeighbourInDirection(&current, 1, 2));
}

TEST_F(TextFocus, DirectionsOfRectangles) {
    struct {
        FXKRect a, b;
        // The way from a to b, in the direction bits of the neighbour search: 1 up, 2 left, 4
        // right, 8 down. Diagonals combine bits, as 3 does, and 16 means that the centres
        // coincide.
        FXuint expected;
    } cases[] = {
        {FXKRect(0, 20, 10, 10), FXKRect(0, 0, 10, 10), 1},   // below
        {FXKRect(20, 0, 10, 10), FXKRect(0, 0, 10, 10), 2},   // right
        {FXKRect(0, 0, 10, 10), FXKRect(20, 0, 10, 10), 4},   // left
        {FXKRect(0, 0, 10, 10), FXKRect(0, 20, 10, 10), 8},   // above
        {FXKRect(20, 20, 10, 10), FXKRect(0, 0, 10, 10), 3},  // below right
        {FXKRect(0, 0, 10, 10), FXKRect(0, 0, 10, 10), 16},   // the same place
        {FXKRect(-5, -5, 20, 20), FXKRect(0, 0, 10, 10), 16}, // the same centre
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expected, classifyDirection(c.a, c.b)) << c.a.x << "," << c.a.y;
}

TEST_F(TextFocus, TabWalksTheTextLinksAndLeavesAfterTheLast) {
    setDocument(u"one two");
    firstEntry();
    textLink(0, 3);
    textLink(4, 7);
    ASSERT_TRUE(L().hasFocusEntries());
    L().moveFocus(1);
    ASSERT_NE(nullptr, L().getFocusedRange());
    EXPECT_EQ(0, L().getFocusedRange()->begin);
    L().moveFocus(1);
    ASSERT_NE(nullptr, L().getFocusedRange());
    EXPECT_EQ(4, L().getFocusedRange()->begin);
    L().moveFocus(1);
    // Focus does not wrap round to the first link. It becomes empty, so the caller can pass it on.
    EXPECT_EQ(nullptr, L().getFocusedRange());
    // Backwards from nothing starts at the last one.
    L().moveFocus(2);
    ASSERT_NE(nullptr, L().getFocusedRange());
    EXPECT_EQ(4, L().getFocusedRange()->begin);
}

TEST_F(TextFocus, HoverMarksBlockLinksAndIgnoresDisabledNodes) {
    setDocument(u"");
    firstEntry();
    FXKTextLayoutNode& link = nodeLink(1, FXKRect(10, 10, 50, 20));
    FXKTextLayoutNode& part = addChild(link, 2, FXKRect(12, 12, 10, 10));
    // The copied style makes the inner node part of the same link.
    part.style.reset(new FXKTextStyleState(*link.style));
    EXPECT_TRUE(L().hoverAt(15, 15));
    EXPECT_EQ(&link, L().getCurrentItem()); // the outermost node of the link
    EXPECT_NE(0u, part.flags & kNodeHot);
    EXPECT_FALSE(L().hoverAt(300, 200));
    EXPECT_EQ(0u, link.flags & kNodeHot);
    part.flags |= kNodeDisabled;
    // The point is still inside the enabled link, but the disabled node on top of it blocks the
    // hover and clears the current item.
    EXPECT_FALSE(L().hoverAt(15, 15));
    EXPECT_EQ(nullptr, L().getCurrentItem());
    // A span placeholder never becomes the current item.
    L().setCurrentItem(&link);
    FXKTextLayoutNode& placeholder = addChild(L().root_, 7, FXKRect(0, 0, 1, 1), kNodePlaceholder);
    L().setCurrentItem(&placeholder);
    EXPECT_EQ(&link, L().getCurrentItem());
}

} // namespace
