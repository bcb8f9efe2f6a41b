/*
 * Checks the formatters that turn numbers, byte sizes and time spans into text, and the parsers
 * that read numbers and sizes back. Radix and time span texts are compared with fixed strings,
 * while whole numbers in many locales and patterns are compared with what ICU itself writes for
 * the same value. Parsers return the value and report through a pointer how many units they used.
 * Locale-dependent formatters are created after the default locale is set, because ICU reads that
 * default on creation.
 */
#include "runtime/format/number_format.h"
#include "runtime/processor/variant.h"

#include "icu_defaults.h"

#include <gtest/gtest.h>
#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Processor;

namespace {

String Fmt(NumberFormat& f, const Variant& v, int minDigits = 0) {
    // The old text must be gone afterwards, even when a value cannot be written and the result is
    // empty.
    String out(u"old");
    f.Format(out, v, minDigits);
    return out;
}

} // namespace

TEST(NumberFormatHEX, Digits) {
    NumberFormatHEX hex(16), dec(10);
    EXPECT_EQ(Fmt(hex, Variant(255u), 10), String(u"00000000FF"));
    // The width follows the type: a 32-bit -1 gives 8 digits, a 64-bit one 16.
    EXPECT_EQ(Fmt(hex, Variant(-1)), String(u"FFFFFFFF"));
    EXPECT_EQ(Fmt(hex, Variant::Long64(-1)), String(u"FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(Fmt(hex, Variant(0u)), String(u"0"));
    EXPECT_EQ(Fmt(hex, Variant(1.5)), String()); // only integers are written
    EXPECT_EQ(Fmt(dec, Variant::ULong64(UINT64_MAX)), String(u"18446744073709551615"));
    // Signed values keep their sign in radix 10.
    EXPECT_EQ(Fmt(dec, Variant::Long64(-1)), String(u"-1"));
    EXPECT_EQ(Fmt(dec, Variant::Long64(INT64_MIN)), String(u"-9223372036854775808"));
    // The sign is not counted in the minimum: three digits and a minus make four units.
    EXPECT_EQ(Fmt(dec, Variant(-5), 3), String(u"-005"));
    char16_t small[3];
    // 1234 needs four units, so the count is that of the units written, not of those needed.
    EXPECT_EQ(hex.FormatToBuffer(small, 3, Variant(0x1234u), 0), 3); // cut at the capacity
}

// A full buffer stops the writing: nothing lands before or after it,
// whatever the sign and the digits asked for.
TEST(NumberFormatHEX, NeverWritesOutsideTheBuffer) {
    NumberFormatHEX dec(10);
    // Each text is longer than its capacity: -5 with four digits needs 5 units and gets 2, and
    // INT64_MIN needs 20 and gets 3.
    const struct {
        int32_t capacity;
        Variant value;
        int32_t minDigits;
    } cases[] = {
        {1, Variant(-5), 0}, {1, Variant::Long64(-7), 0}, {2, Variant(-123), 0},
        {2, Variant(-5), 4}, {1, Variant(-5), 3},         {3, Variant::Long64(INT64_MIN), 0},
    };
    for (const auto& c : cases) {
        char16_t guarded[8];
        std::fill(std::begin(guarded), std::end(guarded), u'#');
        // The buffer starts at index 2, so units 0 and 1 catch writes before it, and unit 2 +
        // capacity, at most 5, catches one past its end.
        const int32_t count = dec.FormatToBuffer(guarded + 2, c.capacity, c.value, c.minDigits);
        EXPECT_LE(count, c.capacity);
        EXPECT_EQ(guarded[0], u'#');
        EXPECT_EQ(guarded[1], u'#') << c.capacity;
        EXPECT_EQ(guarded[2 + c.capacity], u'#') << c.capacity;
    }
}

TEST(NumberFormatHEX, Parse) {
    NumberFormatHEX dec(10);
    // A 0x or 0X prefix switches to radix 16 even in a decimal parser and is consumed even when no
    // digit follows. A minus counts only in front, so "1-2" stops after the 1.
    struct Case {
        const char16_t* text;
        double value;
        int32_t consumed;
    } cases[] = {
        {u"0x1f", 31, 4}, {u"0X", 0, 2},    {u"x1", 0, 0},  {u"-12", -12, 3}, {u"1-2", 1, 1},
        {u"12.5", 12, 2}, {u"12:5", 12, 2}, {u"007", 7, 3}, {u"12a", 12, 2},  {u"", 0, 0},
    };
    for (const Case& k : cases) {
        // Starting at -1 shows that consumed is written even when nothing is read, as for the
        // empty text.
        int32_t consumed = -1;
        EXPECT_EQ(dec.Parse(String(k.text), &consumed), k.value) << String(k.text).length();
        EXPECT_EQ(consumed, k.consumed);
    }
    NumberFormatHEX hex(16);
    // No prefix is needed in radix 16, and a null pointer is accepted for the count.
    EXPECT_EQ(hex.Parse(String(u"ff"), nullptr), 255);
}

TEST_F(EnUsTest, NumberFormatICU) {
    std::unique_ptr<NumberFormat> f(CreateNumberFormat(0));
    EXPECT_EQ(Fmt(*f, Variant(1234567)), String(u"1,234,567"));
    EXPECT_EQ(Fmt(*f, Variant(4000000000u)), String(u"4,000,000,000"));
    EXPECT_EQ(Fmt(*f, Variant(1.25)), String(u"1.25"));
    EXPECT_EQ(Fmt(*f, Variant::Long64(-1)), String(u"-1")); // 64-bit: plain digits
    EXPECT_EQ(Fmt(*f, Variant(true)), String());
    f->SetPrecision(1);
    // 1.25 lies exactly halfway, and ICU rounds halves to the even digit, giving 1.2 and not 1.3.
    EXPECT_EQ(Fmt(*f, Variant(1.25)), String(u"1.2"));
    int32_t consumed = 0;
    // Parsing accepts the grouping comma and stops before the blank, after 5 units. A count of 0
    // tells a text without a number from a real zero.
    EXPECT_EQ(f->Parse(String(u"1,024 KB"), &consumed), 1024);
    EXPECT_EQ(consumed, 5);
    EXPECT_EQ(f->Parse(String(u"abc"), &consumed), 0);
    EXPECT_EQ(consumed, 0);
    NumberFormatICU pattern(String(u"000"));
    EXPECT_EQ(Fmt(pattern, Variant(7)), String(u"007"));
    std::unique_ptr<NumberFormat> other(CreateNumberFormat(9));
    EXPECT_EQ(Fmt(*other, Variant(1234)), String(u"1234"));
}

namespace {

// TLong where the value fits, else TULong; ICU's text of it.
Variant WholeVariant(int64_t v) {
    // Meant for INT32_MIN to UINT32_MAX; the cast to uint32_t would drop the high bits of anything
    // larger.
    return v >= INT32_MIN && v <= INT32_MAX ? Variant(static_cast<int32_t>(v))
                                            : Variant(static_cast<uint32_t>(v));
}

String IcuText(const icu::NumberFormat& f, int64_t v) {
    icu::UnicodeString text;
    if (v >= INT32_MIN && v <= INT32_MAX)
        f.format(static_cast<int32_t>(v), text);
    else
        f.format(v, text);
    return String(text);
}

// The values sit on both sides of the points where the text or type changes: 999 and 1000 for
// grouping, INT32_MAX and 2147483648 for signed and unsigned. The last is the largest that
// WholeVariant can carry.
const int64_t kWholeValues[] = {0,       7,         -7,         999,       1000,      -1000,      12345,
                                1234567, -98765432, 1000000000, INT32_MAX, INT32_MIN, 2147483648, 4294967295};

} // namespace

// Whole numbers read exactly as ICU writes them, in locales and patterns
// whose digits, separators, grouping, signs or affixes differ.
TEST(NumberFormatICU, WholeNumbersAsIcuWritesThem) {
    IcuDefaults defaults;
    // Some of these use digits other than 0 to 9, hi_IN groups in pairs, and es_ES and pl_PL leave
    // four-digit numbers ungrouped.
    const char* locales[] = {"en_US",
                             "de_DE",
                             "fr_FR",
                             "de_CH",
                             "hi_IN",
                             "ar_EG",
                             "fa_IR",
                             "bn_BD",
                             "es_ES",
                             "pl_PL",
                             "th_TH@numbers=thai"};
    for (const char* locale : locales) {
        IcuDefaults::SetLocale(locale);
        std::unique_ptr<NumberFormatICU> ours = CreateLocaleNumberFormat();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> icu(icu::NumberFormat::createInstance(status));
        for (int64_t v : kWholeValues) {
            const String expected = IcuText(*icu, v);
            EXPECT_EQ(Fmt(*ours, WholeVariant(v)), expected) << locale << " " << v;
            char16_t whole[NumberFormatICU::kWholeRoom];
            const int32_t count = ours->FormatWhole(v, whole);
            // A negative count is passed over, since FormatWhole may decline a value; Format above
            // must give ICU's text for all of them.
            if (count >= 0) {
                EXPECT_EQ(String(whole, count), expected) << locale << " " << v;
            }
        }
    }
    // Besides grouping these cover a separate negative form, exponents, quoted text, significant
    // digits (@@@ turns 12345 into 12300), a rounding step and padding.
    const char16_t* patterns[] = {u"#,##0",       u"#,##,##0", u"0000",  u"#,##0;(#,##0)", u"0.###E0",
                                  u"#,##0 'pcs'", u"#",        u"@@@",   u"#,##0.00",      u"#,#00",
                                  u"#0.5",        u"*x#####0", u"+#,##0"};
    IcuDefaults::SetLocale("en_US");
    for (const char16_t* pattern : patterns) {
        NumberFormatICU ours{String(pattern)};
        UErrorCode status = U_ZERO_ERROR;
        icu::DecimalFormat icu(icu::UnicodeString(pattern), status);
        ASSERT_TRUE(U_SUCCESS(status)) << String(pattern).length();
        // -1 sets nothing and has to come first, because a precision of 2 stays set on both
        // formatters. By then ours has already formatted numbers, so the change must also take
        // effect after use.
        for (int precision : {-1, 2})
            for (int64_t v : kWholeValues) {
                if (precision >= 0) {
                    ours.SetPrecision(precision);
                    icu.setMaximumFractionDigits(precision);
                }
                EXPECT_EQ(Fmt(ours, WholeVariant(v)), IcuText(icu, v))
                    << ::testing::PrintToString(String(pattern)) << " " << v;
            }
    }
}

// Threads that share one formatter, each formatting its first numbers at
// once, read the same text.
TEST(NumberFormatICU, SharedFormatterFromSeveralThreads) {
    IcuDefaults defaults;
    IcuDefaults::SetLocale("de_DE");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> icu(icu::NumberFormat::createInstance(status));
    for (int round = 0; round < 20; ++round) {
        // A new formatter each round, so that the threads meet it before it has formatted
        // anything.
        std::unique_ptr<NumberFormatICU> shared = CreateLocaleNumberFormat();
        std::vector<std::thread> threads;
        // Sized before the threads start, so the elements do not move and each thread writes its
        // own. t is captured by value because the loop goes on changing it.
        std::vector<String> texts(4);
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] { shared->Format(texts[t], Variant(-1234567 * t), 0); });
        // The texts may be read only after all threads have been joined.
        for (std::thread& th : threads)
            th.join();
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(texts[t], IcuText(*icu, -1234567 * t));
    }
}

TEST_F(EnUsTest, SizeFormat) {
    std::unique_ptr<SizeFormat> f(CreateSizeFormat());
    auto size = [&](double bytes, int unit = SizeFormat::AutoUnit, int decimals = SizeFormat::AutoDecimals) {
        String out;
        f->Format(out, bytes, unit, decimals);
        return out;
    };
    EXPECT_EQ(size(0), String(u"0 bytes"));
    EXPECT_EQ(size(999), String(u"999 bytes"));
    // Above 999 the next unit is used: 1000 / 1024 is 0.977 KB, and one byte over 999 KB is 0.976
    // MB. TB is the last unit, so larger sizes just grow to 5,120 TB.
    EXPECT_EQ(size(1000), String(u"0.977 KB"));
    EXPECT_EQ(size(1536), String(u"1.5 KB"));
    EXPECT_EQ(size(999 * 1024.0 + 1), String(u"0.976 MB"));
    EXPECT_EQ(size(5.0 * 1024 * 1024 * 1024 * 1024 * 1024), String(u"5,120 TB"));
    EXPECT_EQ(size(1536, SizeFormat::Bytes), String(u"1,536 bytes"));
    EXPECT_EQ(size(1536, SizeFormat::KB, 0), String(u"2 KB"));
    // Units and decimals outside their tables are clamped.
    EXPECT_EQ(size(1536, 9, 0), size(1536, SizeFormat::TB, 0));
    EXPECT_EQ(size(1536, SizeFormat::KB, 17), size(1536, SizeFormat::KB, 3));
    EXPECT_EQ(size(1536, -4, -9), size(1536, SizeFormat::Bytes, 0));
    char16_t buffer[4];
    // "1.5 KB" has 6 units and the buffer 4: the full length is returned, unlike the cut count of
    // NumberFormatHEX.
    EXPECT_EQ(f->FormatToBuffer(buffer, 4, 1536, SizeFormat::AutoUnit, SizeFormat::AutoDecimals), 6);
    EXPECT_EQ(f->UnitFor(10, SizeFormat::MB), SizeFormat::MB);
    EXPECT_EQ(f->DecimalsFor(1536, SizeFormat::AutoUnit, 1), 1);
}

TEST_F(EnUsTest, SizeParse) {
    std::unique_ptr<SizeFormat> f(CreateSizeFormat());
    int32_t consumed = -1;
    // The unit is matched without regard to case, and the blank before it is optional.
    EXPECT_EQ(f->Parse(String(u"1.5 mb"), &consumed, SizeFormat::Bytes), 1.5 * 1048576);
    EXPECT_EQ(consumed, 6);
    EXPECT_EQ(f->Parse(String(u"2TB"), &consumed, SizeFormat::Bytes), 2.0 * 1024 * 1024 * 1024 * 1024);
    EXPECT_EQ(consumed, 3);
    // A unit in the text wins over the one passed in, which applies to a bare number: "7" with KB
    // is 7168.
    EXPECT_EQ(f->Parse(String(u"7 bytes"), &consumed, SizeFormat::KB), 7);
    EXPECT_EQ(f->Parse(String(u"7"), &consumed, SizeFormat::KB), 7 * 1024);
    EXPECT_EQ(f->Parse(String(u"0 KB"), &consumed, SizeFormat::Bytes), 0);
    // For a zero the unit is not consumed, only the digit.
    EXPECT_EQ(consumed, 1);
    // Reset because the next call, with no unit in the text and none passed in, returns 0 and
    // leaves consumed untouched.
    consumed = -1;
    EXPECT_EQ(f->Parse(String(u"10"), &consumed, SizeFormat::AutoUnit), 0);
    EXPECT_EQ(consumed, -1);
}

TEST(TimeSpanFormat, HoursMinutesSeconds) {
    std::unique_ptr<TimeSpanFormat> f(CreateTimeSpanFormat());
    String out;
    // Hours do not wrap at 24 and may exceed two digits: 360000000 ms is 100 hours. UINT32_MAX ms
    // is 4294967 whole seconds, that is 1193 h, 2 min and 47 s; the rest is cut off, not rounded.
    struct Case {
        uint32_t ms;
        bool withMs;
        const char16_t* text;
    } cases[] = {
        {0, false, u"00:00:00"},          {1234, true, u"00:00:01.234"},
        {3723004, false, u"01:02:03"},    {3723004, true, u"01:02:03.004"},
        {360000000, false, u"100:00:00"}, {UINT32_MAX, false, u"1193:02:47"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(f->Format(out, k.ms, k.withMs), String(k.text).length());
        EXPECT_EQ(out, String(k.text));
    }
}
