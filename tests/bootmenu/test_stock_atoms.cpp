/*
 * Checks which stock colours and fonts the boot menu replaces with its own and which it leaves to
 * the library. Both functions take a stock number and return true when they have filled the
 * output, or false when the library's value is to stand. Fonts are built from the description of
 * stock font 0 that the caller passes in, so its weight and flags carry over into the result.
 */
#include "bootmenu/stock_atoms.h"

#include <gtest/gtest.h>

using namespace FX;

namespace {

TEST(BootmenuStockAtoms, ColoursOfTheShell) {
    struct Case {
        FXint number;
        bool own;
        FXColor color;
    } cases[] = {
        {26, true, FXRGB(0x00, 0x8E, 0xDE)},
        {27, true, FXRGB(0x00, 0x4B, 0x96)},
        {29, true, FXRGB(0xFF, 0xFF, 0xFF)},
        {28, false, 0}, // the library's #FAFAFF holds
        {30, false, 0},
        {0, false, 0},
    };
    for (const Case& c : cases) {
        // A marker value: when the number is not replaced, the caller's colour must come back
        // unchanged.
        FXColor color = 0x12345678;
        EXPECT_EQ(bootmenuDefaultColor(c.number, color), c.own) << c.number;
        EXPECT_EQ(color, c.own ? c.color : FXColor(0x12345678)) << c.number;
        if (c.own) {
            EXPECT_EQ(FXALPHAVAL(color), 255u);
        }
    }
}

TEST(BootmenuStockAtoms, FontsFromStockFontZero) {
    FXFontDescW stock0;
    stock0.size = 90;
    stock0.weight = 700;
    stock0.flags = TK_FONT_FIXED;
    FXFontDescW title, comment, other;
    ASSERT_TRUE(bootmenuDefaultFont(26, stock0, title));
    EXPECT_EQ(title.size, 110u);
    EXPECT_EQ(title.weight, 900u); // 700 + 300, capped
    EXPECT_EQ(title.flags, FXuint(TK_FONT_FIXED | TK_FONT_ANTIALIAS | TK_FONT_SCALABLE));
    ASSERT_TRUE(bootmenuDefaultFont(27, stock0, comment));
    EXPECT_EQ(comment.size, 85u);
    EXPECT_EQ(comment.weight, 700u);
    EXPECT_EQ(comment.flags, title.flags);
    // With a lighter base the cap is not reached: 400 + 300 = 700.
    stock0.weight = 400;
    ASSERT_TRUE(bootmenuDefaultFont(26, stock0, title));
    EXPECT_EQ(title.weight, 700u);
    EXPECT_FALSE(bootmenuDefaultFont(9, stock0, other)); // the library's font 9 holds
}

} // namespace
