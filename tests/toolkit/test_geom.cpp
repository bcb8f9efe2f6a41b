/*
 * Tests rectangles and the regions built from them with union (+), intersection (*) and
 * subtraction (-). A rectangle includes its left and top edges but not its right and bottom ones,
 * and a size that is not positive makes it empty. Coordinates are 32 bits wide here and are
 * narrowed to 16 only when converted to the FOX types. A region is a list of rectangles that do
 * not overlap, which the table test checks after every operation along with area and bounds.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/fxgeom.h"

using namespace FX;

namespace {

// Starts from the empty region and unites the rectangles one by one, so the arguments may overlap,
// as the arms of the L below do.
FXKRegion regionOf(std::initializer_list<FXKRect> rects) {
    FXKRegion r;
    for (const FXKRect& q : rects)
        r.unite(q);
    return r;
}

TEST(Rect, IntersectUniteContain) {
    FXKRect a(0, 0, 10, 10), b(5, 5, 10, 10);
    EXPECT_EQ(a.intersect(b), FXKRect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersect(FXKRect(10, 0, 5, 5)).empty()); // touching edges do not overlap
    EXPECT_EQ(a.unite(b), FXKRect(0, 0, 15, 15));
    // An empty rectangle adds nothing to a union, not even its position at 0, 0.
    EXPECT_EQ(a.unite(FXKRect()), a);
    EXPECT_TRUE(a.contains(9, 9));
    EXPECT_FALSE(a.contains(10, 9));
    EXPECT_TRUE(a.contains(FXKRect(2, 2, 3, 3)));
    EXPECT_FALSE(FXKRect(0, 0, -1, 5).contains(0, 0));
    // Coordinates beyond 16 bits.
    FXKRect big(100000, -70000, 50000, 200000);
    // The right edge is 100000 + 50000 = 150000, which leaves 30000 columns from 120000.
    EXPECT_EQ(big.intersect(FXKRect(120000, 0, 1000000, 10)), FXKRect(120000, 0, 30000, 10));
    // Sums past the 32-bit range do not wrap.
    FXKRect edge(INT32_MAX - 5, 0, 100, 1);
    // In 32 bits the right edge would wrap to a negative number, and the rectangle would seem to
    // contain nothing.
    EXPECT_TRUE(edge.contains(INT32_MAX - 1, 0));
}

struct RegionCase {
    const char* name;
    FXKRegion a, b;
    int op; // 0 union, 1 intersection, 2 subtraction
    FXKRegion expected;
    // Shared pixels count once: two 10 x 10 squares that overlap in 5 x 5 give 100 + 100 - 25 =
    // 175.
    int64_t area;
    FXKRect bounds;
};

TEST(Region, AlgebraTable) {
    const FXKRect sq(0, 0, 10, 10);
    const RegionCase cases[] = {
        {"disjoint union",
         FXKRegion(sq),
         FXKRegion(20, 0, 5, 5),
         0,
         regionOf({sq, {20, 0, 5, 5}}),
         125,
         {0, 0, 25, 10}},
        {"overlapping union",
         FXKRegion(sq),
         FXKRegion(5, 5, 10, 10),
         0,
         regionOf({sq, {5, 5, 10, 10}}),
         175,
         {0, 0, 15, 15}},
        {"union with itself", FXKRegion(sq), FXKRegion(sq), 0, FXKRegion(sq), 100, sq},
        {"union with empty", FXKRegion(sq), FXKRegion(), 0, FXKRegion(sq), 100, sq},
        {"intersection", FXKRegion(sq), FXKRegion(5, 5, 10, 10), 1, FXKRegion(5, 5, 5, 5), 25, {5, 5, 5, 5}},
        {"disjoint intersection", FXKRegion(sq), FXKRegion(20, 20, 5, 5), 1, FXKRegion(), 0, {}},
        {"intersection of an L",
         regionOf({{0, 0, 10, 2}, {0, 0, 2, 10}}),
         FXKRegion(1, 1, 4, 4),
         1,
         regionOf({{1, 1, 4, 1}, {1, 1, 1, 4}}),
         7,
         {1, 1, 4, 4}},
        {"hole", FXKRegion(sq), FXKRegion(3, 3, 4, 4), 2,
         regionOf({{0, 0, 10, 3}, {0, 7, 10, 3}, {0, 3, 3, 4}, {7, 3, 3, 4}}), 84, sq},
        {"subtract all", FXKRegion(sq), FXKRegion(-5, -5, 30, 30), 2, FXKRegion(), 0, {}},
        {"subtract nothing", FXKRegion(sq), FXKRegion(50, 50, 1, 1), 2, FXKRegion(sq), 100, sq},
        {"subtract a side",
         FXKRegion(sq),
         FXKRegion(5, -1, 10, 12),
         2,
         FXKRegion(0, 0, 5, 10),
         50,
         {0, 0, 5, 10}},
        {"empty minus", FXKRegion(), FXKRegion(sq), 2, FXKRegion(), 0, {}},
    };
    for (const RegionCase& c : cases) {
        FXKRegion r = c.op == 0 ? c.a + c.b : c.op == 1 ? c.a * c.b : c.a - c.b;
        EXPECT_TRUE(r == c.expected) << c.name;
        EXPECT_EQ(r.area(), c.area) << c.name;
        EXPECT_EQ(r.bounds(), c.bounds) << c.name;
        EXPECT_EQ(r.empty(), c.area == 0) << c.name;
        // The rectangles of a region never overlap.
        const auto& rs = r.rectangles();
        // Compares each pair once. An overlap would be counted twice by code that adds up the
        // rectangles, as the clip test of the recording context does with its fills.
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j)
                EXPECT_FALSE(rs[i].overlaps(rs[j])) << c.name;
    }
}

TEST(Region, ContainsTranslateAndTheWindowBoundary) {
    FXKRegion r = FXKRegion(0, 0, 10, 10) - FXKRegion(3, 3, 4, 4);
    EXPECT_TRUE(r.contains(1, 1));
    EXPECT_FALSE(r.contains(4, 4));
    // The hole covers 3 to 6 both ways. The first rectangle covers 2 to 3 and touches the ring at
    // 2; the second covers 4 to 5 and lies wholly in the hole, although it is inside the bounds.
    EXPECT_TRUE(r.overlaps(FXKRect(2, 2, 2, 2)));
    EXPECT_FALSE(r.overlaps(FXKRect(4, 4, 2, 2)));
    r.translate(100, 0);
    EXPECT_TRUE(r.contains(101, 1));
    EXPECT_FALSE(r.contains(1, 1));
    // 16-bit clamping where FOX takes over.
    FXRectangle f = toFXRectangle(FXKRect(-40000, 10, 80000, 5));
    EXPECT_EQ(f.x, -32768);
    EXPECT_EQ(f.w, 32767);
    FXRegion fr = toFXRegion(FXKRegion(0, 0, 10, 10) - FXKRegion(0, 0, 5, 10));
    // The left half was taken away, so the converted region starts at column 5.
    EXPECT_TRUE(fr.contains(7, 5));
    EXPECT_FALSE(fr.contains(2, 5));
}

} // namespace
