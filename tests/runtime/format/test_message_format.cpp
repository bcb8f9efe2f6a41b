/*
 * Runs patterns through the message formatter and compares the text: argument fields, keywords
 * with their styles, and fields nested in fields. The Format helper goes through FormatMessage,
 * while some tests hold a formatter object of their own or call the FXWString functions. Results
 * depend on ICU's default locale and time zone, which are shared state. The tests of that
 * dependence format once, change the default and format again, so that anything kept from the
 * earlier call would show.
 */
#include "runtime/format/message_format.h"

#include "platform/toolkit/fxwstring.h"
#include "runtime/format/message_subformats.h"
#include "icu_defaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Processor;

namespace {

String Format(const char16_t* pattern, std::vector<Variant> args = {}) {
    // FormatMessage replaces its result, so "old" must not show up in any expected text.
    // MessageFormat::Format appends instead, as TextBeforeAFailureStays relies on.
    String out(u"old");
    FormatMessage(out, String(pattern), args.data(), static_cast<int32_t>(args.size()));
    return out;
}

// Expected texts such as 1,234 and 1/2/70 need US English conventions in force.
class MessageFormatTest : public EnUsTest {};

} // namespace

TEST_F(MessageFormatTest, FieldsAndArguments) {
    // An index with no argument behind it leaves the field as written, while an unknown keyword
    // yields nothing. U+F800 marks enclose literal text and are dropped themselves. Inner fields
    // are resolved first: in {{0}} the inner one gives "1", which then picks argument 1, "b". Hex
    // shows the 32-bit pattern, so -5 is FFFFFFFB, and a time span counts milliseconds: 3723004 is
    // 1 h, 2 min, 3 s and 4 ms, the last being dropped.
    struct Case {
        const char16_t* pattern;
        std::vector<Variant> args;
        const char16_t* expected;
    } cases[] = {
        {u"{0}", {Variant(5)}, u"5"},
        {u"{0} of {1}", {Variant(1234), Variant(u"x")}, u"1,234 of x"},
        {u"{1}", {Variant(5)}, u"{1}"},
        {u"{-1}", {Variant(5)}, u"{-1}"},
        {u"{ 0 }", {Variant(5)}, u"5"},                                          // atoi skips leading blanks
        {u"{00000000000000000000000000000001}", {Variant(5), Variant(6)}, u"6"}, // the index is read whole
        {u"{99999999999999999999}", {Variant(5)}, u"{99999999999999999999}"},    // saturates
        {u"x{0,nosuchkeyword}y", {Variant(5)}, u"xy"},
        {u"a}b,c", {}, u"a}b,c"},
        {u"\uF800{0}\uF800", {Variant(5)}, u"{0}"},
        {u"{0}{0}", {Variant(u"ab")}, u"abab"},
        {u"{0}", {Variant(true)}, u"true"},
        {u"{0}", {Variant()}, u"<void>"},
        {u"{0}", {Variant(std::string("ident"))}, u"ident"},
        {u"{0}", {Variant::Long64(-1)}, u"-1"},
        {u"0x{0,number,hex}", {Variant(255u)}, u"0xFF"},
        {u"{0,number,simple}", {Variant(123456)}, u"123456"},
        {u"{0,number}", {Variant(123456)}, u"123,456"},
        {u"{0,number,integer,0000}", {Variant(42)}, u"0042"},
        {u"{0,number,hex}", {Variant(1.5)}, u""},
        {u"{0,time_span}", {Variant(3723004u)}, u"01:02:03"},
        {u"{0,time_span}", {Variant(u"x")}, u"<invalid time span>"},
        {u"{0,size}", {Variant(1536)}, u"1.5 KB"},
        {u"{0,size,MB}", {Variant(1048576.0)}, u"1 MB"},
        {u"{0,size}", {Variant(u"2 KB")}, u"2 KB"},
        {u"open {0", {Variant(5)}, u"0"},                 // an unterminated field: its current part only
        {u"{{0}}", {Variant(u"1"), Variant(u"b")}, u"b"}, // the index from a nested field
        {u"{0,{1}}", {Variant(1234), Variant(u" number ")}, u"1,234"}, // and the keyword
        {u"{0,number}|{0}", {Variant(INT32_MIN)}, u"-2,147,483,648|-2,147,483,648"},
        {u"{0,number}|{0}", {Variant(4294967295u)}, u"4,294,967,295|4,294,967,295"},
        {u"{0,number,hex}|{0,number,simple}", {Variant(-5)}, u"FFFFFFFB|-5"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Format(k.pattern, k.args), String(k.expected)) << String(k.pattern).length();
}

// Texts longer than a formatter keeps at hand, through both ways of
// formatting, with a number and a text on either side of the fields.
TEST_F(MessageFormatTest, LongTexts) {
    // The result is 300 + 6 + 300 + 600 = 1206 units long, and a single argument is already 300.
    const std::u16string text(300, u'x'), arg(300, u'y');
    const std::u16string pattern = text + u"{0,number}" + text + u"{1}{1}";
    const std::u16string expected = text + u"12,345" + text + arg + arg;
    Variant args[2] = {Variant(12345), Variant(arg.c_str())};
    EXPECT_EQ(Format(pattern.c_str(), {args[0], args[1]}), String(expected.c_str()));
    EXPECT_EQ(FormatMessageFX(FX::FXWString(pattern.c_str()), args, 2), FX::FXWString(expected.c_str()));
}

// A formatter that keeps compiled patterns still finds keywords registered
// after them, and a subformat that replaces a built-in one.
TEST_F(MessageFormatTest, KeywordsRegisteredLater) {
    struct Twice : SubformatBase {
        int32_t Format(const Variant& value, String& result, const MessageField&) override {
            // Appends, because result may already hold text from before the field; the returned
            // length counts that text too.
            result.append(value.toString()).append(value.toString());
            return result.length();
        }
    };
    // One instance serves all four calls, so the second use of a pattern meets whatever was kept
    // from the first. Both patterns must therefore be formatted before their Register call: a
    // stale entry would give [] or [5] again instead of [55].
    MessageFormatImpl f;
    Variant args[1] = {Variant(5)};
    auto format = [&](const char16_t* pattern) {
        String out;
        f.Format(out, String(pattern), args, 1);
        return out;
    };
    EXPECT_EQ(format(u"[{0,twice}]"), String(u"[]"));
    EXPECT_EQ(format(u"[{0,number}]"), String(u"[5]"));
    f.Register(String(u"twice"), std::make_unique<Twice>());
    EXPECT_EQ(format(u"[{0,twice}]"), String(u"[55]"));
    f.Register(String(u"number"), std::make_unique<Twice>());
    EXPECT_EQ(format(u"[{0,number}]"), String(u"[55]"));
}

// What was formatted before a field that fails stays in the result.
TEST_F(MessageFormatTest, TextBeforeAFailureStays) {
    std::unique_ptr<MessageFormat> f = CreateMessageFormat();
    Variant args[2] = {Variant(12345), Variant(u"lots")};
    // The text already in out is kept and added to. The second field throws because "lots" is no
    // size, and by then "12,345 then " has been appended.
    String out(u"old: ");
    EXPECT_THROW(f->Format(out, String(u"{0,number} then {1,size} and more"), args, 2), Variant::Error);
    EXPECT_EQ(out, String(u"old: 12,345 then "));
}

TEST_F(MessageFormatTest, FourthCommaIsDropped) {
    // The error field's parameter name is part 4: "a" and "b" join.
    Common::Error error(1, 2, 0x40011);
    EXPECT_EQ(Format(u"{0,error,field,a,b}", {Variant(error)}), String(u"0 (0x0)"));
}

TEST_F(MessageFormatTest, ChoiceAndConcord) {
    // With limit 0, the value 0 takes the # branch and 3, being above it, the < branch; -3 meets
    // neither and gives an empty text. The > operator further down takes values below its limit,
    // so 0.5 picks 1>low.
    const char16_t* choice = u"{0,choice,0#none|0<some}";
    EXPECT_EQ(Format(choice, {Variant(0)}), String(u"none"));
    EXPECT_EQ(Format(choice, {Variant(3)}), String(u"some"));
    EXPECT_EQ(Format(choice, {Variant(-3)}), String(u""));
    EXPECT_EQ(Format(choice, {Variant(u"")}), String(u"none")); // a text: its length
    EXPECT_EQ(Format(choice, {Variant(u"ab")}), String(u"some"));
    // A branch is itself a pattern over the same arguments, so the inner {0} becomes 5.
    EXPECT_EQ(Format(u"{0,choice,0#none|0<{0} items}", {Variant(5)}), String(u"5 items"));
    EXPECT_EQ(Format(u"{0,choice,1>low|1#one|1<high}", {Variant(0.5)}), String(u"low"));
    // Between U+F800 marks the bar is plain text and does not end the branch.
    EXPECT_EQ(Format(u"{0,choice,0#a\uF800|b\uF800|1#c}", {Variant(0)}), String(u"a|b"));
    EXPECT_EQ(Format(u"{0,choice,0#x|0<y}", {Variant(std::nan(""))}), String(u"x"));
    // The limit does not fit 32 bits; it must still compare as larger than 3, so that the next
    // branch is reached.
    EXPECT_EQ(Format(u"{0,choice,99999999999#big|0<small}", {Variant(3)}), String(u"small"));

    // The numbers in a concord are plural categories, not counts: 1 has category 0 and reads
    // "one", while 2 and 0 have category 1.
    const char16_t* concord = u"{0,concord,0#one|1#many}";
    EXPECT_EQ(Format(concord, {Variant(1)}), String(u"one"));
    EXPECT_EQ(Format(concord, {Variant(2)}), String(u"many"));
    EXPECT_EQ(Format(u"{0,concord,0#file|1#files}", {Variant(0)}), String(u"files"));
    // Category 0 matches neither 5 nor 6, so the last branch is used.
    EXPECT_EQ(Format(u"{0,concord,5#x|6#last}", {Variant(1)}), String(u"last")); // fallback
}

TEST(PluralCategory, Rules) {
    // The shipped table's rule "1": two forms.
    EXPECT_EQ(PluralCategory(1), 0);
    EXPECT_EQ(PluralCategory(21), 1);
    EXPECT_EQ(PluralCategory(1.5), 1);
    // Rule 0: three forms.
    struct Case {
        // The last two digits can override the last one: 21 ends in 1 and has category 0, but 11
        // and 111 have 2. The sign does not matter, and the fraction 1.5 goes with 22 and 104.
        double value;
        int32_t category;
    } three[] = {{1, 0}, {21, 0}, {-21, 0}, {22, 1}, {104, 1}, {11, 2}, {5, 2}, {0, 2}, {111, 2}, {1.5, 1}};
    for (const Case& k : three)
        EXPECT_EQ(PluralCategory(k.value, 0), k.category) << k.value;
    EXPECT_EQ(PluralCategory(1, 7), 0);
    EXPECT_EQ(PluralCategory(0, 7), 1);
}

TEST_F(MessageFormatTest, Ellipsis) {
    Variant text(u"The quick brown fox jumps over");
    // The three dots alone would use up a limit of 3, and the text comes back whole, just as it
    // does when it fits.
    EXPECT_EQ(Format(u"{0,ellipsis,3}", {text}), text.getString());
    EXPECT_EQ(Format(u"{0,ellipsis,100}", {text}), text.getString());
    // The dots take 3 of the 10 units. The remaining 7 cover "The qui", which is cut back to the
    // boundary after "The ", leaving 7 units in all; the leading < is not part of the field.
    String cut = Format(u"<{0,ellipsis,10}", {text});
    EXPECT_EQ(cut, String(u"<The ...")); // the last word boundary within 7 units
    EXPECT_LE(cut.length() - 1, 10);
    // Without a word boundary the cut falls inside the word: 5 letters and 3 dots make 8.
    EXPECT_EQ(Format(u"{0,ellipsis,8}", {Variant(u"abcdefghijklmnop")}), String(u"abcde..."));
}

TEST_F(MessageFormatTest, PathEllipsis) {
    const char16_t* path = u"C:\\Program Files\\Vendor\\Product\\bin\\tool.exe";
    // Too few directories to leave one out, so the path stays whole although its 11 units exceed
    // the limit.
    EXPECT_EQ(Format(u"{0,path_ellipsis,5}", {Variant(u"C:\\dir\\file")}), String(u"C:\\dir\\file"));
    // All 44 units would fit in 100, yet a middle directory still gives way to the dots.
    EXPECT_EQ(Format(u"{0,path_ellipsis,100}", {Variant(path)}),
              String(u"C:\\Program Files\\Vendor\\...\\bin\\tool.exe"));
    // This form is exactly 33 units long; a smaller limit takes away another leading directory.
    EXPECT_EQ(Format(u"{0,path_ellipsis,33}", {Variant(path)}),
              String(u"C:\\Program Files\\...\\bin\\tool.exe"));
    EXPECT_EQ(Format(u"{0,path_ellipsis,24}", {Variant(path)}), String(u"C:\\...\\bin\\tool.exe"));
    // The root, the last directory and the file name stay even when their 19 units exceed the
    // limit.
    EXPECT_EQ(Format(u"x{0,path_ellipsis,3}", {Variant(path)}), String(u"xC:\\...\\bin\\tool.exe"));
    // The form with a/b in front needs exactly 9 units; at 8 it drops to a/.../d, which is 7.
    EXPECT_EQ(Format(u"{0,path_ellipsis,9}", {Variant(u"a/b/c/d")}), String(u"a/b/.../d"));
    EXPECT_EQ(Format(u"{0,path_ellipsis,8}", {Variant(u"a/b/c/d")}), String(u"a/.../d"));
}

TEST_F(MessageFormatTest, Dates) {
    Variant epochDay(Date(86400000.0)); // 1970-01-02 00:00 UTC
    EXPECT_EQ(Format(u"{0,date}", {epochDay}), String(u"1/2/70"));
    EXPECT_EQ(Format(u"{0,date,long}", {epochDay}), String(u"January 2, 1970"));
    // The full style of the first field must not carry over to the second.
    EXPECT_EQ(Format(u"{0,date,full} {0,date}", {epochDay}), String(u"Friday, January 2, 1970 1/2/70"));
    // An unsigned integer counts seconds and a double milliseconds, so 90000 here and 90000000.0
    // below are the same moment, 25 hours after the epoch. ICU writes U+202F, a narrow no-break
    // space, before AM.
    EXPECT_EQ(Format(u"{0,time}", {Variant(86400u + 3600u)}), String(u"1:00\u202FAM"));
    EXPECT_EQ(Format(u"{0,date_time,medium}", {Variant(90000000.0)}),
              String(u"Jan 2, 1970, 1:00:00\u202FAM"));
    // Text passes through unchanged, whereas a boolean yields an error text and does not throw.
    EXPECT_EQ(Format(u"{0,date}", {Variant(u"as is")}), String(u"as is"));
    EXPECT_EQ(Format(u"{0,date}", {Variant(true)}), String(u"<invalid date>"));
    EXPECT_EQ(Format(u"{0}", {epochDay}), String(u"1/2/70, 12:00:00\u202FAM"));
}

// The same values in zones east and west of UTC, one with daylight time in
// force; formatters kept from a call in one zone follow a change to another.
TEST_F(MessageFormatTest, DatesFollowTheDefaultZone) {
    const Variant epoch(Date(0.0));
    const Variant summer(Date(15638400000.0)); // 1970-07-01 00:00 UTC
    // Formatting before the first zone change gives the formatter something to keep, which the
    // loop then has to see replaced.
    EXPECT_EQ(Format(u"{0,time}", {epoch}), String(u"12:00\u202FAM"));
    // New York is 5 hours behind UTC at the epoch and 4 in July, so a fixed offset would miss one
    // of its two texts. Berlin is one hour ahead at both moments.
    const struct {
        const char16_t* zone;
        const char16_t *epochTime, *summerDateTime;
    } zones[] = {
        {u"Europe/Berlin", u"1:00\u202FAM", u"7/1/70, 1:00:00\u202FAM"},
        {u"America/New_York", u"7:00\u202FPM", u"6/30/70, 8:00:00\u202FPM"},
        {u"UTC", u"12:00\u202FAM", u"7/1/70, 12:00:00\u202FAM"},
    };
    for (const auto& z : zones) {
        IcuDefaults::SetZone(z.zone);
        EXPECT_EQ(Format(u"{0,time}", {epoch}), String(z.epochTime))
            << ::testing::PrintToString(String(z.zone));
        EXPECT_EQ(Format(u"{0}", {summer}), String(z.summerDateTime))
            << ::testing::PrintToString(String(z.zone));
        EXPECT_EQ(FormatMessageFX(FX::FXWString(u"{0}"), &summer, 1), FX::FXWString(z.summerDateTime))
            << ::testing::PrintToString(String(z.zone));
    }
}

TEST_F(MessageFormatTest, NestingIsBounded) {
    std::u16string deep;
    for (int i = 0; i < 100000; ++i)
        deep += u"{0,choice,0#";
    // The fields are never closed, and no particular text is expected; the call has only to
    // return.
    String out = Format(deep.c_str(), {Variant(0)}); // no crash, no unbounded recursion
    SUCCEED() << out.length();
    // Six closed levels, one here and five from the loop, must still be formatted in full, so the
    // depth limit has to lie above that.
    std::u16string nested = u"{0,choice,0#";
    for (int i = 0; i < 5; ++i)
        nested += u"{0,choice,0#";
    nested += u"x";
    for (int i = 0; i < 6; ++i)
        nested += u"}";
    EXPECT_EQ(Format(nested.c_str(), {Variant(0)}), String(u"x"));
}

TEST_F(MessageFormatTest, SizeOfANonNumberThrows) {
    // A text that reads as a size, such as "2 KB" in the table above, is accepted; this one holds
    // no number.
    EXPECT_THROW(Format(u"{0,size}", {Variant(u"lots")}), Variant::Error);
}

TEST_F(MessageFormatTest, ConvenienceFunctions) {
    using FX::FXWString;
    EXPECT_EQ(FormatMessageWithInt(FXWString(u"Starting in {0} seconds"), 10),
              FXWString(u"Starting in 10 seconds"));
    Variant args[3] = {Variant(3), Variant(u"files"), Variant(1)};
    EXPECT_EQ(FormatMessageFX(FXWString(u"{0} {1} {2,choice,0#|1#left}"), args, 3),
              FXWString(u"3 files left"));
    String out;
    FormatMessageWithTwoArgs(out, String(u"{1}{0}"), Variant(u"a"), Variant(u"b"));
    EXPECT_EQ(out, String(u"ba"));
    // out still holds "ba" here, so the result also shows that it is replaced.
    FormatMessageWithArg(out, String(u"[{0}]"), Variant(u"c"));
    EXPECT_EQ(out, String(u"[c]"));
    char16_t buffer[4];
    std::unique_ptr<MessageFormat> f(CreateMessageFormat());
    // 7 is the pattern's length in units. The count of 3 leaves one unit of the buffer over, and
    // the check below reads by count, not up to a terminator.
    EXPECT_EQ(f->FormatToBuffer(buffer, 4, u"{0}-{0}", 7, args, 1), 3);
    EXPECT_EQ(std::u16string(buffer, 3), u"3-3");
}

TEST_F(MessageFormatTest, FollowsTheDefaultLocale) {
    // A bare field and one with the number keyword both have to follow the locale, for a double
    // and for an integer.
    const char16_t* pattern = u"{0} {1,number} {1}";
    const std::vector<Variant> args = {Variant(1234.5), Variant(-1234567)};
    EXPECT_EQ(Format(pattern, args), String(u"1,234.5 -1,234,567 -1,234,567"));
    IcuDefaults::SetLocale("de_DE");
    EXPECT_EQ(Format(pattern, args), String(u"1.234,5 -1.234.567 -1.234.567"));
    // Indian grouping takes three digits at the right and then pairs: 12,34,567.
    IcuDefaults::SetLocale("hi_IN");
    EXPECT_EQ(Format(pattern, args), String(u"1,234.5 -12,34,567 -12,34,567"));
}
