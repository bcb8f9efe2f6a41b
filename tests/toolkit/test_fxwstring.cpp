/*
 * Tests FXWString, a string of UTF-16 units whose lengths and positions count units, so a
 * surrogate pair counts as two. Malformed text does not make a conversion fail; it turns into
 * replacement characters or question marks. The narrow "ANSI" conversions go through a codec
 * installed for the whole process, with Latin-1 as the default, so a test that installs another
 * one has to take it out again. Positions outside the string are cut to it or answered with an
 * empty value, and the editing calls can be chained.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/toolkit/fxwstring.h"

using namespace FX;

namespace {

const char16_t kClef[] = u"a\U0001D11Eb"; // a, U+1D11E (a surrogate pair), b

TEST(FXWString, Utf8RoundTripKeepsSurrogatePairsWhole) {
    FXWString s(kClef);
    ASSERT_EQ(s.length(), 4);
    FXString u = s.toUTF8();
    // The literal is split because a hex escape swallows the hex digits that follow it, and the
    // letter b is one.
    EXPECT_STREQ(u.text(), "a\xF0\x9D\x84\x9E"
                           "b");
    EXPECT_EQ(FXWString::fromUTF8(u), s);
    EXPECT_EQ(s.codePointAt(1), FXwchar(0x1D11E));
    EXPECT_EQ(WideToChar(s), u);
    EXPECT_EQ(CharToWide(u), s);
}

TEST(FXWString, BrokenTextBecomesReplacementCharacters) {
    // A lone lead surrogate and a lone trail surrogate.
    const char16_t lone[] = {u'x', 0xD834, u'y', 0xDD1E, 0};
    EXPECT_STREQ(FXWString(lone).toUTF8().text(), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    // Truncated, overlong and stray continuation bytes in UTF-8.
    struct {
        const char* utf8;
        const char16_t* wide;
    } cases[] = {
        {"\xE2\x82", u"\uFFFD"},
        {"\xE2\x82"
         "A",
         u"\uFFFDA"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\x80z", u"\uFFFDz"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xC3\xA9", u"\u00E9"},
    };
    // A sequence that was valid until it broke off counts as one error, so E2 82 gives one U+FFFD.
    // Bytes that cannot begin or continue a valid sequence count one by one: C0 AF gives two, and
    // F4 90 80 80, which lies above U+10FFFF, gives four.
    for (auto& c : cases)
        EXPECT_EQ(FXWString::fromUTF8(c.utf8), FXWString(c.wide)) << c.utf8;
}

TEST(FXWString, UnicodeStringConversions) {
    FXWString s(kClef);
    icu::UnicodeString u = s;
    EXPECT_EQ(u.length(), 4);
    EXPECT_EQ(u.char32At(1), 0x1D11E);
    EXPECT_EQ(FXWString(u), s);
    icu::UnicodeString bogus;
    bogus.setToBogus();
    FXWString b(u"keep");
    // Assigning a bogus ICU string empties the target and does not leave the old text in place.
    b = bogus;
    EXPECT_TRUE(b.empty());
}

TEST(FXWString, GetAnsiHonoursTheLimitAndNeverSplitsACharacter) {
    char buf[8];
    memset(buf, 'X', sizeof buf);
    FXWString s(u"abcdefghij");
    // The limit counts the terminating zero, so 5 leaves room for 4 characters.
    EXPECT_EQ(s.getANSI(buf, 5), 4);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(buf[5], 'X'); // nothing past the limit
    EXPECT_EQ(s.getANSI(buf, 1), 0);
    EXPECT_STREQ(buf, "");
    // A limit of 0 has no room even for the terminating zero.
    EXPECT_EQ(s.getANSI(buf, 0), 0);
    // Latin-1 fallback: U+00E9 is one byte, a surrogate pair one '?'.
    FXWString t(u"\u00E9\U0001D11Ez\u20AC");
    // Five units become four bytes, because the pair shares one question mark; the euro sign has
    // no place in Latin-1 and takes the other.
    EXPECT_EQ(t.getANSI(buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "\xE9?z?");
    EXPECT_EQ(t.getANSI(), std::string("\xE9?z?"));
    FXWString r;
    r.fromANSI("\xE9t\xE9");
    EXPECT_EQ(r, FXWString(u"\u00E9t\u00E9"));
    r.fromANSI("abcdef", 3);
    EXPECT_EQ(r, FXWString(u"abc"));
}

// A stand-in codec as the runtime would install one: every byte doubles.
void twiceToWide(const char* b, size_t n, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < n; ++i)
        out.append(2, char16_t(static_cast<unsigned char>(b[i])));
}
// Takes the first unit of each pair and stops at cap. It returns the number of bytes written and
// adds no terminating zero itself.
size_t twiceFromWide(const char16_t* t, size_t n, char* out, size_t cap) {
    size_t w = 0;
    for (size_t i = 0; i < n && w < cap; i += 2)
        out[w++] = char(t[i]);
    return w;
}
// Rounds up to match the loop in twiceFromWide, which writes a byte for an odd last unit as well:
// 3 units give 2 bytes.
size_t twiceMeasure(const char16_t*, size_t n) { return (n + 1) / 2; }

TEST(FXWString, AnsiGoesThroughTheInstalledCodec) {
    // Static, so that the codec lives on for as long as its address may be installed.
    static const FXAnsiCodec codec = {twiceToWide, twiceFromWide, twiceMeasure};
    setAnsiCodec(&codec);
    FXWString s;
    s.fromANSI("ab");
    EXPECT_EQ(s, FXWString(u"aabb"));
    char buf[4];
    EXPECT_EQ(s.getANSI(buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "ab");
    // Null brings Latin-1 back; without this, later tests in the process would still convert with
    // the doubling codec.
    setAnsiCodec(nullptr);
    EXPECT_EQ(getAnsiCodec(), &latin1AnsiCodec());
    s.fromANSI("ab");
    EXPECT_EQ(s, FXWString(u"ab"));
}

TEST(FXWString, PartsAndSearch) {
    FXWString path(u"C:\\boot\\menu.v2.exe");
    // A count of -1 means the last separator and no count the first. If there are too few
    // separators, before() gives the whole string, while after() gives an empty one.
    EXPECT_EQ(path.before(u'.', -1), FXWString(u"C:\\boot\\menu.v2"));
    EXPECT_EQ(path.before(u'.'), FXWString(u"C:\\boot\\menu"));
    EXPECT_EQ(path.before(u'.', 3), path); // no third "."
    EXPECT_EQ(path.before(u'.', 0), FXWString());
    EXPECT_EQ(path.after(u'\\', -1), FXWString(u"menu.v2.exe"));
    EXPECT_EQ(path.after(u'#'), FXWString());
    EXPECT_EQ(path.find(u'.'), 12);
    EXPECT_EQ(path.rfind(u'.'), 15);
    EXPECT_EQ(path.find(FXWString(u"menu")), 8);
    EXPECT_EQ(path.find(u'#'), -1);
    EXPECT_EQ(path.count(u'\\'), 2);

    FXWString s(u"hello");
    EXPECT_EQ(s.mid(1, 3), FXWString(u"ell"));
    // The range is laid out first and cut afterwards: positions -1 to 1, of which 0 and 1 exist.
    EXPECT_EQ(s.mid(-1, 3), FXWString(u"he")); // a missing mark (-1) + 0
    EXPECT_EQ(s.mid(3, 100), FXWString(u"lo"));
    EXPECT_EQ(s.mid(9, 2), FXWString());
    EXPECT_EQ(s.mid(2), FXWString(u"llo"));
    EXPECT_EQ(s.left(2), FXWString(u"he"));
    EXPECT_EQ(s.right(2), FXWString(u"lo"));
    EXPECT_EQ(s.right(9), s);
    EXPECT_EQ(s.at(5), u'\0');
    EXPECT_EQ(s[-1], u'\0');

    FXWString parts(u"A\tB\t\tD");
    EXPECT_EQ(parts.extractPart(0, u'\t'), FXWString(u"A"));
    // Neighbouring separators enclose an empty part, so D is part 3. A part beyond the last gives
    // the same empty string.
    EXPECT_EQ(parts.extractPart(2, u'\t'), FXWString());
    EXPECT_EQ(parts.extractPart(3, u'\t'), FXWString(u"D"));
    EXPECT_EQ(parts.extractPart(4, u'\t'), FXWString());
}

TEST(FXWString, Changes) {
    FXWString s(u"a-b-c");
    s.substitute(u'-', u'+');
    EXPECT_EQ(s, FXWString(u"a+b+c"));
    s.substitute(FXWString(u"+"), FXWString(u"&&"));
    EXPECT_EQ(s, FXWString(u"a&&b&&c"));
    s.remove(1, 2).insert(0, u'>').append(u'<');
    EXPECT_EQ(s, FXWString(u">ab&&c<"));
    // Positions -3 to 0 are meant and only 0 exists, so just the ">" goes; position 10 is past the
    // end and removes nothing.
    s.remove(-3, 4).remove(10, 1);
    EXPECT_EQ(s, FXWString(u"ab&&c<"));
    s.replace(1, 2, FXWString(u"-"));
    EXPECT_EQ(s, FXWString(u"a-&c<"));
    FXWString t(u"  \t x y \n");
    EXPECT_EQ(t.trim(), FXWString(u"x y"));
    FXWString c;
    // 0x110000 is one past the last Unicode code point and is replaced by U+FFFD.
    c.appendCodePoint(0x1F600).appendCodePoint(0x41).appendCodePoint(0x110000);
    EXPECT_EQ(c, FXWString(u"\U0001F600A\uFFFD"));
}

TEST(FXWString, CaseAndComparison) {
    EXPECT_EQ(FXWString(u"\u00C9COLE Ab").toLower(), FXWString(u"\u00E9cole ab"));
    // The sharp s has a two-letter capital form, so the result is one unit longer than the source.
    EXPECT_EQ(FXWString(u"stra\u00DFe").toUpper(), FXWString(u"STRASSE"));
    EXPECT_EQ(FXWString::caseCompare(FXWString(u"Hello"), FXWString(u"hELLO")), 0);
    EXPECT_LT(FXWString::caseCompare(FXWString(u"apple"), FXWString(u"Banana")), 0);
    // The plain comparison goes by unit value, where "a" (0x61) comes after "B" (0x42).
    EXPECT_GT(FXWString::compare(FXWString(u"apple"), FXWString(u"Banana")), 0);
    EXPECT_TRUE(FXWString(u"ab") < FXWString(u"abc"));
    EXPECT_FALSE(FXWString(u"ab") < FXWString(u"ab"));
    EXPECT_TRUE(FXWString(u"ab") == u"ab");
    EXPECT_TRUE(FXWString() == nullptr);
}

TEST(FXWString, NumbersAsTextAndBack) {
    struct {
        const char16_t* text;
        int base;
        FXuint value;
    } cases[] = {
        {u"12px", 0, 12},
        {u"0x10", 0, 16},
        {u"010", 0, 8},
        {u"", 0, 0},
        {u"pt", 0, 0},
        {u"-1", 10, 4294967295u},
        {u"4294967296", 10, 4294967295u},
        {u"ff", 16, 255},
        {u" 7", 10, 7},
    };
    // Base 0 reads the prefix, so "010" is octal 8. Text without digits gives 0, and a negative or
    // too large number follows the rules of strtoul32.
    for (auto& c : cases)
        EXPECT_EQ(FXWString(c.text).getUnsignedValue(c.base), c.value);
    EXPECT_EQ(FXWString(u"-12").getIntValue(), -12);
    EXPECT_DOUBLE_EQ(FXWString(u"2.5kb").getDoubleValue(), 2.5);
    EXPECT_EQ(FXWStringVal(FXuint(0x10ABCu), 16), FXWString(u"10ABC"));
    EXPECT_EQ(FXWStringVal(-42), FXWString(u"-42"));
    // The smallest value has no positive counterpart in 32 bits, so simply negating it before
    // printing would overflow.
    EXPECT_EQ(FXWStringVal(INT32_MIN), FXWString(u"-2147483648"));
    EXPECT_EQ(FXWStringVal(0), FXWString(u"0"));
    EXPECT_EQ(FXWStringVal(1.5), FXWString(u"1.5"));
}

TEST(FXWString, NarrowBuffersAndExtract) {
    FXNarrowBuffer empty = WideToCharBuffer(FXWString());
    EXPECT_TRUE(empty.isShared());
    EXPECT_STREQ(empty.text(), "");
    FXNarrowBuffer b = WideToCharBuffer(FXWString(u"verb\u00E9"));
    EXPECT_FALSE(b.isShared());
    EXPECT_STREQ(b.text(), "verb\xC3\xA9");
    EXPECT_EQ(b.length(), 6u);
    FXNarrowBuffer moved(std::move(b));
    EXPECT_STREQ(moved.text(), "verb\xC3\xA9");
    // The moved-from buffer gives up its text and returns to the shared state that an empty string
    // has.
    EXPECT_TRUE(b.isShared());

    char buf[5];
    // Four characters and the terminating zero fill the buffer; U+0100 has no Latin-1 byte and
    // becomes a question mark.
    EXPECT_EQ(FXWString(u"ic\u0100n_big").extract(buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "ic?n");
}

} // namespace
