/*
 * Wraps an ICU formatter that the constructor builds once from a kind and a style. Outside the
 * fixed UTC style, format and parse first bring it to the current default zone. After parsing, a
 * calendar in the formatter's zone fills in what a date-only or time-only text lacks. The buffer
 * and seconds variants are thin layers over format and parse.
 */
#include "runtime/format/date_format.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>

namespace Processor {

int64_t TruncateToInt64(double value) {
    if (!(value == value))
        return 0;
    double t = std::trunc(value);
    if (t >= 9.2e18)
        return INT64_MAX;
    if (t <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(t);
}

int64_t Date::Seconds() const { return TruncateToInt64(ms_ / 1000.0); }

namespace {

icu::DateFormat::EStyle IcuStyle(int style) {
    switch (style) {
    case kDateMedium:
        return icu::DateFormat::kMedium;
    case kDateLong:
        return icu::DateFormat::kLong;
    case kDateFull:
        return icu::DateFormat::kFull;
    case kDateFixedUtc:
        return icu::DateFormat::kMedium;
    default:
        return icu::DateFormat::kShort;
    }
}

} // namespace

DateFormatICU::DateFormatICU(int kind, int style) : kind_(kind), style_(style) {
    const icu::Locale& locale = icu::Locale::getDefault();
    icu::DateFormat* format;
    // With date and time together the style shapes only the date; the time is always medium.
    if (kind == KindDate)
        format = icu::DateFormat::createDateInstance(IcuStyle(style), locale);
    else if (kind == KindTime)
        format = icu::DateFormat::createTimeInstance(IcuStyle(style), locale);
    else
        format = icu::DateFormat::createDateTimeInstance(IcuStyle(style), icu::DateFormat::kMedium, locale);
    format_.reset(format);
    if (format_ && style == kDateFixedUtc) {
        static const char16_t* const patterns[3] = {u"yyyy-MM-dd", u"HH:mm:ss 'UNC'",
                                                    u"yyyy-MM-dd HH:mm:ss 'UNC'"};
        if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format_.get()))
            simple->applyPattern(patterns[std::clamp(kind, int(KindDate), int(KindDateTime))]);
        // The fixed form is coordinated universal time.
        format_->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    }
}

DateFormatICU::~DateFormatICU() = default;

// Needs a non-null format_, which both callers test first. The formatter takes ownership of the
// zone only when it differs; otherwise the unique_ptr frees it.
void DateFormatICU::FollowDefaultZone() {
    if (style_ == kDateFixedUtc)
        return;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    if (zone && format_->getTimeZone() != *zone)
        format_->adoptTimeZone(zone.release());
}

int32_t DateFormatICU::format(String& out, const Date& date) {
    out.remove();
    if (!format_)
        return 0;
    FollowDefaultZone();
    format_->format(date.Milliseconds(), out);
    return out.length();
}

// A failure leaves out untouched. ICU warnings are negative codes, count as success and come back
// as 0.
int32_t DateFormatICU::parse(const String& text, Date& out) {
    if (!format_)
        return U_UNSUPPORTED_ERROR;
    FollowDefaultZone();
    UErrorCode status = U_ZERO_ERROR;
    UDate parsed = format_->parse(text, status);
    if (U_FAILURE(status))
        return status;
    const icu::TimeZone& zone = format_->getTimeZone();
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.clone(), status));
    if (U_FAILURE(status))
        return status;
    UDate result = parsed;
    if (kind_ == KindTime) {
        // The time of day, today: the parsed value counts from 1970-01-01
        // 00:00 of the formatter's zone.
        calendar->setTime(parsed, status);
        // These fields must be read before the calendar moves to now. A parsed 14:30 is 1970-01-01
        // 14:30 and becomes today at 14:30:00.000.
        int32_t hour = calendar->get(UCAL_HOUR_OF_DAY, status);
        int32_t minute = calendar->get(UCAL_MINUTE, status);
        int32_t second = calendar->get(UCAL_SECOND, status);
        calendar->setTime(icu::Calendar::getNow(), status);
        calendar->set(UCAL_HOUR_OF_DAY, hour);
        calendar->set(UCAL_MINUTE, minute);
        calendar->set(UCAL_SECOND, second);
        calendar->set(UCAL_MILLISECOND, 0);
        result = calendar->getTime(status);
    } else if (kind_ == KindDate) {
        // That day at the current time of day.
        calendar->setTime(icu::Calendar::getNow(), status);
        int32_t hour = calendar->get(UCAL_HOUR_OF_DAY, status);
        int32_t minute = calendar->get(UCAL_MINUTE, status);
        int32_t second = calendar->get(UCAL_SECOND, status);
        // Now was read first; the parsed day then takes the saved hour, minute and second, while
        // the milliseconds stay those of the parsed value.
        calendar->setTime(parsed, status);
        calendar->set(UCAL_HOUR_OF_DAY, hour);
        calendar->set(UCAL_MINUTE, minute);
        calendar->set(UCAL_SECOND, second);
        result = calendar->getTime(status);
    }
    // ICU calls do nothing once status holds a failure, so one test covers the calendar calls
    // above.
    if (U_FAILURE(status))
        return status;
    out = Date(result);
    return 0;
}

int32_t DateFormatICU::formatToBuffer(char16_t* buffer, int32_t capacity, const Date& date) {
    String text;
    int32_t length = format(text, date);
    // A null buffer only measures. A result above capacity means the text was cut: 19 units with
    // capacity 10 copy 10 and return 19.
    if (buffer != nullptr && capacity > 0)
        std::copy_n(text.getBuffer(), std::min(length, capacity), buffer);
    return length;
}

int32_t DateFormatICU::parseToSeconds(const String& text, uint32_t& seconds) {
    Date date;
    int32_t status = parse(text, date);
    if (status == 0)
        seconds = static_cast<uint32_t>(date.Seconds());
    return status;
}

// The object exists even when ICU made no formatter; format then answers 0 and parse
// U_UNSUPPORTED_ERROR.
std::unique_ptr<DateFormatICU> CreateDateFormat(int style) {
    return std::make_unique<DateFormatICU>(DateFormatICU::KindDate, style);
}
std::unique_ptr<DateFormatICU> CreateTimeFormat(int style) {
    return std::make_unique<DateFormatICU>(DateFormatICU::KindTime, style);
}
std::unique_ptr<DateFormatICU> CreateDateTimeFormat(int style) {
    return std::make_unique<DateFormatICU>(DateFormatICU::KindDateTime, style);
}

} // namespace Processor
