// The cells of icon items without a display, measured with the fake font
// (8 px a character): line breaking, cutting and the ellipsis, the star
// rating, progress and link cells.
#include <gtest/gtest.h>

#include "icon_fixture.h"

using namespace FX;
using namespace icontest;

namespace {

class IconCells : public ::testing::Test {
protected:
    icu::BreakIterator* breaks() { return app.getLineBreakIterator(); }
    // Draws the cell into a fresh recording and returns the pieces of text in drawing order, so an
    // ellipsis shows up here. With whole set, the cell draws as the focused selected item does.
    std::vector<std::string> drawn(FXKIconItemText& cell, bool whole, FXint style, bool transparent = true) {
        FXKRecordingDC dc(400, 200);
        cell.draw(dc, font, FXKRect(0, 0, 200, 100), whole, transparent, false, style);
        std::vector<std::string> out;
        for (const FXKRecordedOp& op : dc.ops())
            if (op.kind == FXKRecordedOp::TEXT)
                out.push_back(op.text.toUTF8().text());
        return out;
    }
    // Returns the lines as the layout stored them, each from start up to but not including end.
    // The ellipsis is not part of them; it is added when drawing.
    std::vector<std::string> lines(const FXKIconItemTextSimple& cell) {
        std::vector<std::string> out;
        for (const FXKCellLine& l : cell.getLines())
            out.push_back(cell.getText().mid(l.start, l.end - l.start).toUTF8().text());
        return out;
    }
    TestApp app;
    FXFixedMeasure font{8, 16, 12};
};

TEST_F(IconCells, ThreeWordsInTwoLinesCutTheSecondWithAnEllipsis) {
    FXKIconItemTextSimple cell(breaks());
    cell.setText(FXWString(u"alpha beta gamma"));
    EXPECT_TRUE(cell.getLines().empty()); // no lines before the first layout
    // "alpha" takes 40 px and fits, while "alpha beta" would take 80. The second line is the last
    // one allowed and text remains, so it must leave room for the ellipsis: 50 - 24 = 26, which
    // holds three characters (24 px) but not four (32 px).
    cell.layoutText(font, 50, 2, false);
    EXPECT_TRUE(cell.isCut());
    EXPECT_EQ(lines(cell).at(0), "alpha");
    EXPECT_EQ(lines(cell).at(1), "bet"); // 24 px + "..." 24 px stays below 50
    EXPECT_EQ(drawn(cell, false, FXKIconList::STYLE_TILES), (std::vector<std::string>{"alpha", "bet..."}));
    // The focused selected item draws every line, the second without "...".
    std::vector<std::string> whole = drawn(cell, true, FXKIconList::STYLE_TILES);
    // At least three pieces, because the text behind the cut follows on further lines instead of
    // being dropped.
    ASSERT_GE(whole.size(), 3u);
    EXPECT_EQ(whole[1], "bet");
}

TEST_F(IconCells, LinesAreBrokenCutOrKeptByWidth) {
    // The second row shows the strict limit: at 8 px a character, four take 32 px and a fifth
    // would make 40, which is not below 40. The ten characters therefore split 4, 4 and 2, and
    // three lines hold them all, so nothing is cut.
    struct Case {
        const char16_t* text;
        FXint width, maxLines;
        bool single;
        std::vector<std::string> lines;
        bool cut;
    } cases[] = {
        // A single line ending with a space is cut: the ellipsis is due.
        {u"abc ", 100, 1, true, {"abc "}, true},
        // A first word wider than the width is cut between characters.
        {u"abcdefghij", 40, 3, false, {"abcd", "efgh", "ij"}, false},
        // A line feed ends a line and is not part of it.
        {u"one\ntwo", 100, 2, false, {"one", "two"}, false},
        {u"short", 100, 2, false, {"short"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FXWString(c.text).toUTF8().text());
        FXKIconItemTextSimple cell(breaks());
        cell.setText(FXWString(c.text));
        cell.layoutText(font, c.width, c.maxLines, c.single);
        EXPECT_EQ(lines(cell), c.lines);
        EXPECT_EQ(cell.isCut(), c.cut);
    }
    FXKIconItemTextSimple cell(breaks());
    cell.setText(FXWString(u"abc "));
    cell.layoutText(font, 100, 1, true);
    // The trailing space is kept and the ellipsis follows it.
    EXPECT_EQ(drawn(cell, false, FXKIconList::STYLE_DETAILS), (std::vector<std::string>{"abc ..."}));
}

TEST_F(IconCells, NothingFitsInAZeroWidthAndTheLayoutStillEnds) {
    FXKIconItemTextSimple cell(breaks());
    cell.setText(FXWString(u"abc def"));
    cell.layoutText(font, 0, 5, false);
    EXPECT_FALSE(cell.getLines().empty());
    // Seven characters can give at most seven lines if each line takes at least one character.
    // Without that minimum a width of 0 would never use up the text.
    EXPECT_LE(cell.getLines().size(), 7u);
    for (FXint width : {0, -10, 1}) {
        // There is no break iterator here, so the layout must also cope with a null one, along
        // with negative widths and widths below one character.
        FXKIconItemTextSimple other(nullptr);
        other.setText(FXWString(u"xy"));
        other.layoutText(font, width, 3, false);
        EXPECT_LE(other.getLines().size(), 2u);
    }
}

TEST_F(IconCells, FittingIsStrictlyNarrowerThanTheMaximum) {
    const char16_t text[] = u"abcdef";
    // w goes in as the width of the whole text, 6 x 8 = 48, and comes back as the width of the
    // part that fits, so it is set again before each call.
    FXint w = 48;
    // A text exactly as wide as the maximum is kept whole; the strict comparison applies only once
    // characters have to be cut.
    EXPECT_EQ(fitCharacters(text, 6, w, font, 48, false), 6); // fits as it is
    w = 48;
    EXPECT_EQ(fitCharacters(text, 6, w, font, 40, false), 4); // 5 x 8 = 40 is not below 40
    EXPECT_EQ(w, 32);
    w = 48;
    // Two characters would take exactly 16 px, which is not below 16, so one remains.
    EXPECT_EQ(fitCharacters(text, 6, w, font, 40, true), 1); // 40 - 24 leaves 16: one character
    EXPECT_EQ(w, 8);
}

TEST_F(IconCells, RatingValuesStarsAndClicks) {
    FXMainWindow main(&app, "main");
    Processor::Ref<IconBrowser> browser = makeIconBrowser(&app);
    FXKIconList* list = new FXKIconList(&main, Processor::Ref<FXKBrowser>(browser.Get()), 0);
    FXKIconItemRating cell(list, nullptr, 3);
    // The pairs 8/9, 19/20 and 36/37 sit on both sides of a step. The first star answers to x 9 to
    // 19 and the second to 20 to 36, so the zones are not equally wide.
    struct Stars {
        FXint x, stars;
    } stars[] = {{5, 0}, {8, 0}, {9, 1}, {19, 1}, {20, 2}, {36, 2}, {37, 3}, {40, 3}};
    for (const Stars& s : stars)
        EXPECT_EQ(FXKIconItemRating::starAt(s.x), s.stars) << s.x;
    // "42" reads as 4: the first digit decides, and the number is not clamped to five.
    struct Value {
        const char16_t* text;
        FXint value;
    } values[] = {{u"3", 3}, {u"x", 3}, {u"42", 4}, {u"", 0}, {u"5", 5}, {u"0", 0}};
    for (const Value& v : values) {
        cell.setText(FXWString(v.text));
        EXPECT_EQ(cell.getValue(), v.value);
    }
    // "3": three stars as they are, two sunken; "0": five sunken.
    auto blends = [&](const char16_t* text) {
        cell.setText(FXWString(text));
        FXKRecordingDC dc(200, 50);
        cell.draw(dc, font, FXKRect(0, 0, 87, 13), false, true, false, 0);
        std::vector<FXuint> out;
        for (const FXKRecordedOp& op : dc.ops())
            if (op.kind == FXKRecordedOp::IMAGE)
                out.push_back(op.blend);
        return out;
    };
    std::vector<FXuint> three = blends(u"3");
    ASSERT_EQ(three.size(), 5u);
    EXPECT_EQ(three[0], three[2]);
    EXPECT_NE(three[2], three[3]);
    EXPECT_EQ(three[3], three[4]);
    std::vector<FXuint> none = blends(u"0");
    EXPECT_EQ(none, std::vector<FXuint>(5, three[4]));
    // No list class takes the rating command: a click leaves the value.
    cell.setText(FXWString(u"2"));
    // x 40 lies on the third star, so a value that stays 2 shows that the click alone does not
    // change the cell.
    cell.onLeftBtnPress(40, 5);
    EXPECT_EQ(cell.getValue(), 2);
    EXPECT_EQ(cell.getNaturalWidth(font), 87);
    EXPECT_TRUE(cell.isInteractive());
    delete list;
}

TEST_F(IconCells, ProgressAndLinkCells) {
    FXKIconItemProgress progress(breaks());
    progress.setText(FXWString(u"abc"));
    // Three characters take 24 px, and the cell adds a fixed 20.
    EXPECT_EQ(progress.getNaturalWidth(font), 24 + 20);
    FXKRecordingDC dc(100, 50);
    progress.draw(dc, font, FXKRect(1, 2, 30, 10), false, false, false, 2);
    // A single fill and nothing else: the cell's text is not drawn.
    ASSERT_EQ(dc.ops().size(), 1u);
    EXPECT_EQ(dc.ops()[0].kind, FXKRecordedOp::FILL);
    EXPECT_EQ(dc.ops()[0].color, FXColor(0xFF000000));

    FXMainWindow main(&app, "main");
    Processor::Ref<IconBrowser> browser = makeIconBrowser(&app);
    FXKIconList* list = new FXKIconList(&main, Processor::Ref<FXKBrowser>(browser.Get()), 0);
    list->setTextMeasure(&font);
    {
        // The inner block ends the life of both cells before the list they were built on is
        // deleted.
        FXKIconItemFormattedLink link(list);
        link.setText(FXWString(u"word"));
        EXPECT_EQ(link.getText(), FXWString(u"word"));
        EXPECT_TRUE(link.isLink());
        EXPECT_FALSE(link.isFormatted());
        EXPECT_FALSE(link.isEmpty());
        FXKIconItemFormatted formatted(list, nullptr);
        EXPECT_TRUE(formatted.isEmpty());
        formatted.setText(FXWString(u"<bold>Title</bold><endl/>comment"));
        // getText gives back the markup as it was set, not the visible text.
        EXPECT_EQ(formatted.getText(), FXWString(u"<bold>Title</bold><endl/>comment"));
        // The visible text is far narrower than 300 px, so the second line can only come from the
        // endl tag.
        formatted.layoutText(font, 300, 2, false);
        EXPECT_EQ(formatted.getLineCount(), 2);
    }
    delete list;
}

} // namespace
