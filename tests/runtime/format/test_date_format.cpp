/*
 * Checks how dates and times are written and read back by the formatters that the three factory
 * functions make from a style number. The tests start in the en_US locale and the UTC zone, since
 * both shape the expected text, and some then change the zone to see which styles follow it. Style
 * 4 is a fixed form that stays in UTC, while the other styles use the current default zone.
 * Parsing returns 0 on success and fills in what the text leaves out.
 */
#include "runtime/format/date_format.h"

#include "icu_defaults.h"

#include <gtest/gtest.h>
#include <unicode/calendar.h>

#include <cmath>
#include <memory>

using namespace Processor;

namespace {

// Starting from "old" shows that format replaces the text instead of appending to it.
String Fmt(DateFormat& f, double ms) {
    String out(u"old");
    f.format(out, Date(ms));
    return out;
}

class DateFormatTest : public EnUsTest {};

} // namespace

TEST_F(DateFormatTest, Styles) {
    const double t = 1700000000000.0; // 2023-11-14 22:13:20 UTC
    struct Case {
        // The factory is part of each case because one style number gives different text for
        // dates, times and both together. Style 7 is out of range and falls back to the form of
        // style 0. A combined format shows seconds even at style 0, unlike the time format of that
        // style.
        std::unique_ptr<DateFormatICU> (*make)(int);
        int style;
        const char16_t* text;
    } cases[] = {
        {CreateDateFormat, 0, u"11/14/23"},
        {CreateDateFormat, 1, u"Nov 14, 2023"},
        {CreateDateFormat, 2, u"November 14, 2023"},
        {CreateDateFormat, 3, u"Tuesday, November 14, 2023"},
        {CreateDateFormat, 7, u"11/14/23"},
        {CreateTimeFormat, 0, u"10:13\u202FPM"},
        {CreateTimeFormat, 1, u"10:13:20\u202FPM"},
        {CreateDateTimeFormat, 0, u"11/14/23, 10:13:20\u202FPM"},
        {CreateDateTimeFormat, 2, u"November 14, 2023 at 10:13:20\u202FPM"},
        {CreateDateFormat, 4, u"2023-11-14"},
        {CreateTimeFormat, 4, u"22:13:20 UNC"},
        {CreateDateTimeFormat, 4, u"2023-11-14 22:13:20 UNC"},
    };
    for (const Case& k : cases) {
        std::unique_ptr<DateFormatICU> f(k.make(k.style));
        EXPECT_EQ(Fmt(*f, t), String(k.text)) << k.style;
    }
}

TEST_F(DateFormatTest, FixedFormIsUtcInEveryZone) {
    std::unique_ptr<DateFormatICU> f(CreateDateTimeFormat(4));
    EXPECT_EQ(Fmt(*f, 0), String(u"1970-01-01 00:00:00 UNC"));
    std::unique_ptr<DateFormatICU> madeInUtc(CreateTimeFormat(1));
    EXPECT_EQ(Fmt(*madeInUtc, 0), String(u"12:00:00\u202FAM"));
    IcuDefaults::SetZone(u"Etc/GMT-1"); // one hour east of UTC, no daylight time
    std::unique_ptr<DateFormatICU> east(CreateDateTimeFormat(4));
    EXPECT_EQ(Fmt(*east, 0), String(u"1970-01-01 00:00:00 UNC"));
    // This formatter was made before the zone changed, the one above after it; the fixed form must
    // not depend on either moment.
    EXPECT_EQ(Fmt(*f, 0), String(u"1970-01-01 00:00:00 UNC"));
    // A formatter kept from before the change follows the new zone.
    EXPECT_EQ(Fmt(*madeInUtc, 0), String(u"1:00:00\u202FAM"));
    std::unique_ptr<DateFormatICU> local(CreateTimeFormat(1));
    EXPECT_EQ(Fmt(*local, 0), String(u"1:00:00\u202FAM"));

    // Round trip to the second, in a zone with daylight time.
    IcuDefaults::SetZone(u"Europe/Berlin");
    std::unique_ptr<DateFormatICU> berlin(CreateDateTimeFormat(4));
    // The three instants cover winter time, summer time and a value with milliseconds. Reading the
    // text as Berlin time would move them by one or two hours.
    for (double t : {0.0, 1688000000000.0, 1700000000123.0}) {
        String text = Fmt(*berlin, t);
        Date back;
        ASSERT_EQ(berlin->parse(text, back), 0);
        // The text holds whole seconds, so 1700000000123 comes back as 1700000000000.
        EXPECT_EQ(back.Milliseconds(), std::floor(t / 1000) * 1000);
        uint32_t seconds = 0;
        ASSERT_EQ(berlin->parseToSeconds(text, seconds), 0);
        EXPECT_EQ(seconds, static_cast<uint32_t>(t / 1000));
    }
}

TEST_F(DateFormatTest, DateOnlyAndTimeOnlyTexts) {
    UErrorCode status = U_ZERO_ERROR;
    // Taken before parsing, because the parser fills in the time of day from the clock.
    std::unique_ptr<icu::Calendar> now(icu::Calendar::createInstance(status));
    std::unique_ptr<DateFormatICU> dates(CreateDateFormat(0));
    Date parsed;
    // The en_US order puts the month first, so this is 4 March, and the two-digit year becomes
    // 2021.
    ASSERT_EQ(dates->parse(String(u"3/4/21"), parsed), 0);
    std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(status));
    c->setTime(parsed.Milliseconds(), status);
    EXPECT_EQ(c->get(UCAL_YEAR, status), 2021);
    EXPECT_EQ(c->get(UCAL_MONTH, status), UCAL_MARCH);
    EXPECT_EQ(c->get(UCAL_DATE, status), 4);
    // The current time of day (allow the minute to turn meanwhile).
    int nowMinutes = now->get(UCAL_HOUR_OF_DAY, status) * 60 + now->get(UCAL_MINUTE, status);
    int minutes = c->get(UCAL_HOUR_OF_DAY, status) * 60 + c->get(UCAL_MINUTE, status);
    EXPECT_LE(std::abs(minutes - nowMinutes) % (24 * 60), 1);

    std::unique_ptr<DateFormatICU> times(CreateTimeFormat(1));
    ASSERT_EQ(times->parse(String(u"3:04:05\u202FPM"), parsed), 0);
    c->setTime(parsed.Milliseconds(), status);
    EXPECT_EQ(c->get(UCAL_HOUR_OF_DAY, status), 15);
    EXPECT_EQ(c->get(UCAL_MINUTE, status), 4);
    EXPECT_EQ(c->get(UCAL_SECOND, status), 5);
    // A text with only a time takes its date from today, but its milliseconds are zero and do not
    // come from the clock.
    EXPECT_EQ(c->get(UCAL_MILLISECOND, status), 0);
    EXPECT_EQ(c->get(UCAL_DAY_OF_YEAR, status), now->get(UCAL_DAY_OF_YEAR, status)); // today

    EXPECT_NE(dates->parse(String(u"not a date"), parsed), 0);
}

TEST_F(DateFormatTest, FormatToBuffer) {
    std::unique_ptr<DateFormatICU> f(CreateDateFormat(4));
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // The result is the full length of "1970-01-01", not the number of units stored. A caller can
    // see from 10 > 4 that the text was cut, and the cut text has no terminating NUL.
    EXPECT_EQ(f->formatToBuffer(buffer, 4, Date(0.0)), 10);
    EXPECT_EQ(std::u16string(buffer, 4), u"1970");
}
