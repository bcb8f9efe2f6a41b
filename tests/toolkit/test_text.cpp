/*
 * Checks text measuring, cutting, wrapping and hot key labels without a real font. FXFixedMeasure
 * gives each character the same width, so the expected widths and line breaks can be worked out by
 * hand. The same measure feeds CutStringToWidth and FXWordLayout, and drawLabel passes the
 * finished lines to a recording device whose operations are then examined. The last test
 * translates key numbers and enters them in an accelerator table.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/fxmapping.h"
#include "platform/toolkit/fxtext.h"

using namespace FX;

namespace {

TEST(FixedMeasure, CountsCharactersNotUnits) {
    // Each character is 8 wide and 16 high with an ascent of 12, which leaves 16 - 12 = 4 for the
    // descent.
    FXFixedMeasure f(8, 16, 12);
    EXPECT_EQ(f.getTextWidth(FXWString(u"abc")), 24);
    // Three UTF-16 units but two characters, so 2 * 8 = 16. The letter with its combining accent
    // below counts as one.
    EXPECT_EQ(f.getTextWidth(FXWString(u"a\U0001F600")), 16);
    EXPECT_EQ(f.getTextWidth(FXWString(u"e\u0301")), 8);
    EXPECT_EQ(f.getTextWidth(FXWString()), 0);
    EXPECT_EQ(f.getTextHeight(FXWString(u"x")), 16);
    EXPECT_EQ(f.getFontDescent(), 4);
}

TEST(CutStringToWidth, CutsWithEllipsisAtCharacterBoundaries) {
    FXFixedMeasure f(10, 16, 12);
    struct {
        const char16_t* text;
        FXint width;
        const char16_t* result;
    } cases[] = {
        {u"hello", 50, u"hello"},
        {u"hello world", 80, u"hello..."},
        {u"hello world", 30, u"..."},
        {u"hello world", 29, u""},
        {u"ab\U0001F600cdefgh", 60, u"ab\U0001F600..."},
        {u"ab\U0001F600cdefgh", 50, u"ab..."},    // the pair is not split
        {u"abe\u0301fgXYZ", 60, u"abe\u0301..."}, // nor is "e" cut from its accent
        {u"", 0, u""},
    };
    // At 10 per character the ellipsis takes 30. "hello world" is 110 wide, so a width of 80
    // leaves 50 for text, five letters. At 30 the ellipsis just fits alone, and at 29 nothing
    // does. With the emoji, 60 leaves room for three characters and 50 for two.
    for (auto& c : cases)
        EXPECT_EQ(CutStringToWidth(FXWString(c.text), f, c.width), FXWString(c.result))
            << FXWString(c.text).toStdUTF8() << " @" << c.width;
}

TEST(HotKeys, MarkedLabels) {
    // U+2382 stands before the hot key letter. It becomes FOX's & in a label, and the letter is
    // lowered for the key, so K gives 'k'. A marker with no letter after it gives no hot key.
    FXWString label(u"Propert\u2382ies");
    EXPECT_EQ(fxparsehotkey(label), MKUINT('i', ALTMASK));
    EXPECT_EQ(fxparsehotkey(FXWString(u"\u2382Knowledge Base")), MKUINT('k', ALTMASK));
    EXPECT_EQ(fxparsehotkey(FXWString(u"plain")), FXHotKey(0));
    EXPECT_EQ(fxparsehotkey(FXWString(u"end\u2382")), FXHotKey(0));
    EXPECT_STREQ(toFoxLabel(label).text(), "Propert&ies");
    // A plain & in the text is doubled, otherwise FOX would read it as a hot key mark.
    EXPECT_STREQ(toFoxLabel(FXWString(u"Save & \u2382Quit")).text(), "Save && &Quit");
    // The first marker counts; the second is dropped.
    EXPECT_STREQ(toFoxLabel(FXWString(u"a\u2382b\u2382c")).text(), "a&bc");
    EXPECT_STREQ(toFoxLabel(FXWString(u"end\u2382")).text(), "end");
    EXPECT_EQ(stripHotKey(label), FXWString(u"Properties"));
    // The offset is that of the marker, after the seven letters of "Propert".
    EXPECT_EQ(findHotKeyOffset(label), 7);
    EXPECT_EQ(findHotKeyOffset(FXWString(u"plain")), -1);
}

} // namespace

namespace {

TEST(WordLayout, BreaksAtWordsLineFeedsAndInsideLongWords) {
    FXFixedMeasure f(10, 16, 12);
    FXWordLayout layout(nullptr, &f);
    layout.setText(FXWString(u"No items to display"));
    // A width of 100 holds ten characters. "No items to" needs 110, so the line breaks before
    // "to", while "to display" fills the width exactly.
    layout.layout(100);
    ASSERT_EQ(layout.getLineCount(), 2);
    EXPECT_EQ(layout.getLine(0), FXWString(u"No items"));
    EXPECT_EQ(layout.getLine(1), FXWString(u"to display"));
    EXPECT_EQ(layout.getHeight(), 32);
    EXPECT_EQ(layout.getWidth(), 100);
    // Asks for the height at another width, where the text fits one line of 16.
    EXPECT_EQ(layout.getHeightForWidth(1000), 16);
    layout.setText(FXWString(u"one\n\ntwo"));
    layout.layout(1000);
    ASSERT_EQ(layout.getLineCount(), 3);
    // Two line feeds in a row keep an empty line between them.
    EXPECT_EQ(layout.getLine(1), FXWString());
    layout.setText(FXWString(u"abcdefghij\U0001F600xyz"));
    // Four characters fit in 45. The ten letters are cut into "abcd" and "efgh", and the remaining
    // "ij" is joined by the emoji at 30.
    layout.layout(45);
    ASSERT_GE(layout.getLineCount(), 3);
    for (FXint i = 0; i < layout.getLineCount(); ++i) {
        EXPECT_LE(f.getTextWidth(layout.getLine(i)), 45);
        EXPECT_FALSE(layout.getLine(i).empty());
    }
    EXPECT_EQ(layout.getLine(2), FXWString(u"ij\U0001F600")); // a break before and after the emoji
    layout.setText(FXWString());
    layout.layout(50);
    EXPECT_EQ(layout.getLineCount(), 0);
    // Narrower than one character: one character per line, no endless loop.
    layout.setText(FXWString(u"abc"));
    layout.layout(3);
    EXPECT_EQ(layout.getLineCount(), 3);
    // A long word cut between characters keeps a surrogate pair whole.
    layout.setText(FXWString(u"ab\U0001F600cd"));
    // Two characters fit in 25. The emoji followed by "cd" would need 30, so it stands alone.
    layout.layout(25);
    ASSERT_EQ(layout.getLineCount(), 3);
    EXPECT_EQ(layout.getLine(1), FXWString(u"\U0001F600"));
}

TEST(WordLayout, DrawLabelDrawsLinesInsideTheRectangle) {
    FXFixedMeasure f(10, 16, 12);
    FXWordLayout layout(nullptr, &f);
    layout.setText(FXWString(u"No items to display"));
    FXKRecordingDC dc(200, 200);
    // The first baseline is the top plus the ascent, 5 + 12 = 17, and the second lies one line
    // height lower at 33. The second line runs past the bottom edge at 25, so the clip has to
    // confine it; the clip is gone again afterwards.
    drawLabel(dc, layout, FXKRect(5, 5, 100, 20));
    ASSERT_EQ(dc.ops().size(), 2u) << dc.describe();
    EXPECT_EQ(dc.ops()[0].y1, 17);
    EXPECT_EQ(dc.ops()[1].y1, 33);
    EXPECT_EQ(dc.ops()[1].clip.bounds(), FXKRect(5, 5, 100, 20));
    EXPECT_FALSE(dc.hasClip());
}

TEST(Mapping, OriginalHotKeys) {
    EXPECT_EQ(hotKeyFromOriginal(0x18FF1C), MKUINT(KEY_Delete, CONTROLMASK | ALTMASK));
    EXPECT_EQ(hotKeyFromOriginal(0x08FFC1), MKUINT(KEY_F4, CONTROLMASK));
    FXAccelTable table;
    FXObject target;
    addAccelOriginal(&table, 0x18FF1C, &target, FXSEL(SEL_COMMAND, 20084));
    EXPECT_TRUE(table.hasAccel(MKUINT(KEY_Delete, CONTROLMASK | ALTMASK)));
    // The untranslated number must not get into the table.
    EXPECT_FALSE(table.hasAccel(MKUINT(0xFF1C, 0x18)));
    // Without a table the call does nothing.
    addAccelOriginal(nullptr, 0x18FF1C, &target, 0);
}

} // namespace
