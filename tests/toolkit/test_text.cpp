#include <gtest/gtest.h>

#include "platform/toolkit/fxtext.h"

using namespace FX;

namespace {

TEST(FixedMeasure, CountsCharactersNotUnits)
{
    FXFixedMeasure f(8, 16, 12);
    EXPECT_EQ(f.getTextWidth(FXWString(u"abc")), 24);
    EXPECT_EQ(f.getTextWidth(FXWString(u"a\U0001F600")), 16);
    EXPECT_EQ(f.getTextWidth(FXWString(u"e\u0301")), 8);
    EXPECT_EQ(f.getTextWidth(FXWString()), 0);
    EXPECT_EQ(f.getTextHeight(FXWString(u"x")), 16);
    EXPECT_EQ(f.getFontDescent(), 4);
}

TEST(CutStringToWidth, CutsWithEllipsisAtCharacterBoundaries)
{
    FXFixedMeasure f(10, 16, 12);
    struct { const char16_t* text; FXint width; const char16_t* result; } cases[] = {
        {u"hello", 50, u"hello"},
        {u"hello world", 80, u"hello..."},
        {u"hello world", 30, u"..."},
        {u"hello world", 29, u""},
        {u"ab\U0001F600cdefgh", 60, u"ab\U0001F600..."},
        {u"ab\U0001F600cdefgh", 50, u"ab..."},  // the pair is not split
        {u"abe\u0301fgXYZ", 60, u"abe\u0301..."},  // nor is "e" cut from its accent
        {u"", 0, u""},
    };
    for (auto& c : cases)
        EXPECT_EQ(CutStringToWidth(FXWString(c.text), f, c.width), FXWString(c.result))
            << FXWString(c.text).toStdUTF8() << " @" << c.width;
}

TEST(HotKeys, MarkedLabels)
{
    FXWString label(u"Propert\u2382ies");
    EXPECT_EQ(fxparsehotkey(label), MKUINT('i', ALTMASK));
    EXPECT_EQ(fxparsehotkey(FXWString(u"\u2382Knowledge Base")), MKUINT('k', ALTMASK));
    EXPECT_EQ(fxparsehotkey(FXWString(u"plain")), FXHotKey(0));
    EXPECT_EQ(fxparsehotkey(FXWString(u"end\u2382")), FXHotKey(0));
    EXPECT_STREQ(toFoxLabel(label).text(), "Propert&ies");
    EXPECT_STREQ(toFoxLabel(FXWString(u"Save & \u2382Quit")).text(), "Save && &Quit");
    EXPECT_STREQ(toFoxLabel(FXWString(u"a\u2382b\u2382c")).text(), "a&bc");
    EXPECT_STREQ(toFoxLabel(FXWString(u"end\u2382")).text(), "end");
    EXPECT_EQ(stripHotKey(label), FXWString(u"Properties"));
    EXPECT_EQ(findHotKeyOffset(label), 7);
    EXPECT_EQ(findHotKeyOffset(FXWString(u"plain")), -1);
}

}  // namespace
