// Reading markup: document text, style changes, references, raw passages,
// the tag splitter, line breaks, tooltips and runs.
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "rt_fixture.h"
#include "richtext/text_format.h"

using namespace FX;

namespace {

class Tokenizer : public rttest::LayoutTest {
protected:
    FXWString read(const char16_t* markup) {
        layout->parseMarkup(FXWString(markup));
        return layout->text_;
    }
    FXuint styleAt(FXint position) {
        auto it = layout->styleChanges_.find(position);
        EXPECT_NE(it, layout->styleChanges_.end()) << "no style change at " << position;
        return it == layout->styleChanges_.end() ? 0 : it->second.flags;
    }
};

} // namespace

TEST_F(Tokenizer, StyleChangesTakeEffectWhereTheTagsStand) {
    EXPECT_EQ(FXWString(u"abc"), read(u"a<b>b</b>c"));
    EXPECT_TRUE(styleAt(1) & kStyleBold);
    EXPECT_FALSE(styleAt(2) & kStyleBold);
    EXPECT_EQ(2, layout->styleChanges_[2].position);
}

TEST_F(Tokenizer, SimpleTagsCombineTheirBits) {
    // Nested bold: one close ends it.
    read(u"<b><b>x</b>y");
    EXPECT_FALSE(styleAt(1) & kStyleBold);
    // Right inside centre gives justify; its close leaves centre again.
    read(u"<center><right>x</right>y");
    EXPECT_EQ(FXuint(kStyleAlignJustify), styleAt(0) & kStyleAlignMask);
    EXPECT_EQ(FXuint(kStyleAlignCenter), styleAt(1) & kStyleAlignMask);
}

TEST_F(Tokenizer, TagNamesAreLowerCasedWithoutTheLocale) {
    icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    read(u"<ITALIC>x</ITALIC><BOLD>y");
    icu::Locale::setDefault(saved, status);
    EXPECT_TRUE(styleAt(0) & kStyleItalic);
    EXPECT_TRUE(styleAt(1) & kStyleBold);
}

TEST_F(Tokenizer, References) {
    struct Case {
        const char16_t* markup;
        const char16_t* text;
    } cases[] = {
        {u"&#65;", u"A"},
        {u"&#0065;", u"A"},
        {u"&#65601;", u"A"},          // the low 16 bits
        {u"&#9;", u"&#9;"},           // one digit is no reference
        {u"&#123456;", u"&#123456;"}, // nor are six
        {u"&a;", u"&a;"},
        {u"x&#65", u"x"},                      // unfinished at the end: dropped
        {u"&#63493;&#8232;", u"\uFFFD\uFFFD"}, // control units of the text
        {u"&#00;&#55296;", u"\uFFFD\uFFFD"},
        {u"a\uF805b\u2028c", u"a\uFFFDb\uFFFDc"},
        {u"\U0001F600", u"\U0001F600"}, // a pair stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(FXWString(c.text), read(c.markup)) << FXWString(c.markup).toStdUTF8();
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(FXWString(u"a\uFFFDb\uFFFD"), read(lone));
}

TEST_F(Tokenizer, RawPassagesAndQuotedValues) {
    EXPECT_EQ(FXWString(u"<b>x"), read(u"\uF800<b>\uF800x"));
    EXPECT_FALSE(styleAt(0) & kStyleBold);
    // Inside a tag the raw quote keeps ">" and blanks in a value.
    EXPECT_EQ(FXWString(u"y"), read(u"<text title=\uF800a > b\uF800>y"));
}

TEST_F(Tokenizer, SplitterCutsAtBlanksAndEqualsOutsideQuotes) {
    layout->clearDocument();
    FXKTextFormatArgs args;
    layout->initFormatArgs(args);
    FXWString tag(u"TEXT  href='a b' x=\"it's\"");
    EXPECT_EQ(0u, layout->splitTag(tag.data(), tag.length(), args));
    ASSERT_EQ(5, args.count);
    const char16_t* expected[] = {u"text", u"", u"href", u"a b", u"x", u"it's"};
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(FXWString(expected[i]), args.strings[i]) << i;
    EXPECT_EQ(FXWString(u"a b"), FXKTextFormat::getAttribute(FXWString(u"href"), args));

    // Many attributes: counting stops before the last string, which stays
    // empty, so the value after a name at the end is safe to read.
    FXWString many(u"text");
    for (int i = 0; i < 40; ++i)
        many += FXWString(u" a");
    FXKTextFormatArgs big;
    layout->initFormatArgs(big);
    layout->splitTag(many.data(), many.length(), big);
    EXPECT_EQ(kTagStrings - 1, big.count);
    EXPECT_TRUE(big.strings[kTagStrings - 1].empty());
    EXPECT_TRUE(FXKTextFormat::getAttribute(FXWString(u"a"), big).empty() ||
                FXKTextFormat::getAttribute(FXWString(u"a"), big) == FXWString(u"a"));

    FXWString unknown(u"nosuchtag a=1");
    EXPECT_EQ(FXuint(kActionUnknown), layout->splitTag(unknown.data(), unknown.length(), args));
}

TEST_F(Tokenizer, LineBreaks) {
    struct Case {
        const char16_t* markup;
        const char16_t* text;
    } cases[] = {
        {u"a<br>b", u"ab"}, // an opening br breaks nothing
        {u"a<br/>b", u"a\nb"},
        {u"a</br>b", u"a\nb"},
        {u"\na", u"\na"},
        {u"<zml:text>\nabc", u"abc"},      // its line feed is dropped
        {u"<zml:text> \nabc", u" \nabc"},  // not after a blank
        {u"<zml:text><b>\nabc", u"\nabc"}, // nor after a further tag
        {u"<center>\n<b>x", u"x"},
        {u"unknown <nosuch a=b>tag", u"unknown tag"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FXWString(c.text), read(c.markup)) << FXWString(c.markup).toStdUTF8();
}

TEST_F(Tokenizer, TooltipsAreCapturedUnderTheirName) {
    EXPECT_EQ(FXWString(u"ab"), read(u"a<tooltip name='t'>Hi</tooltip>b"));
    FXKTextTooltip* tip = layout->findTooltip(FXWString(u"#t"));
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(FXWString(u"Hi</tooltip>"), tip->text);
    // A close without an open stores an empty tooltip under "#".
    read(u"x</tooltip>");
    ASSERT_NE(nullptr, layout->findTooltip(FXWString(u"#")));
}

TEST_F(Tokenizer, RunsBetweenBreakOpportunities) {
    read(u"a\tb");
    ASSERT_EQ(2u, layout->runs_.size());
    EXPECT_EQ(0, layout->runs_[0].textBegin);
    EXPECT_EQ(1, layout->runs_[0].textEnd);
    EXPECT_EQ(2, layout->runs_[1].textBegin);
    EXPECT_EQ(3, layout->runs_[1].textEnd);
    EXPECT_EQ(FXuint(kRunTabBefore), layout->runs_[1].flags & kRunTabBefore);

    read(u"one two<br/>three <nowrap>four");
    ASSERT_EQ(4u, layout->runs_.size());
    EXPECT_EQ(FXuint(kRunSpace), layout->runs_[0].flags);
    EXPECT_EQ(FXuint(kRunBreakAfter), layout->runs_[1].flags);
    EXPECT_EQ(7, layout->runs_[1].textEnd);
    EXPECT_EQ(FXuint(kRunNowrap), layout->runs_[3].flags & kRunNowrap);
    EXPECT_EQ(2, layout->lineCount_);
    EXPECT_EQ(2 * 16, layout->getHeight());

    // A style change at a trailing space gives the space a run of its own.
    read(u"a<b> b");
    ASSERT_EQ(3u, layout->runs_.size());
    EXPECT_EQ(1, layout->runs_[0].textEnd);
    EXPECT_EQ(1, layout->runs_[1].textBegin);
    EXPECT_EQ(2, layout->runs_[1].textEnd);
    EXPECT_EQ(0u, layout->runs_[1].flags);
}

TEST_F(Tokenizer, DeepNestingIsBounded) {
    FXWString deep;
    for (int i = 0; i < 3 * FXKTextLayout::kMaxDepth; ++i)
        deep += FXWString(u"<p>");
    deep += FXWString(u"x");
    for (int i = 0; i < 3 * FXKTextLayout::kMaxDepth; ++i)
        deep += FXWString(u"</p>");
    deep += FXWString(u"y");
    layout->parseMarkup(deep);
    FXint depth = 0;
    for (const FXKTextLayoutNode* n = &layout->root_; !n->children.empty(); n = &n->children.front())
        ++depth;
    EXPECT_LE(depth, FXint(FXKTextLayout::kMaxDepth));
}
