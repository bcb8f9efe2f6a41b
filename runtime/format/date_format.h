// Dates and times through ICU's date formatting, in ICU's default locale and
// time zone, in the styles of DateStyle. Errors are ICU error codes, never
// exceptions.
#pragma once

#include "runtime/processor/date.h"
#include "runtime/processor/string.h"

#include <unicode/uversion.h>

#include <cstdint>
#include <memory>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

namespace Processor {

// Any other style number is taken as short.
enum DateStyle : int {
    kDateShort = 0,
    kDateMedium = 1,
    kDateLong = 2,
    kDateFull = 3,
    // A fixed form in UTC: "yyyy-MM-dd", "HH:mm:ss 'UNC'", both joined by a
    // blank for date and time.
    kDateFixedUtc = 4,
};

class DateFormat {
public:
    // out is replaced; answers its length (0 on failure).
    virtual int32_t format(String& out, const Date& date) = 0;
    // Answers an ICU error code, 0 on success.
    virtual int32_t parse(const String& text, Date& out) = 0;
    virtual ~DateFormat() = default;
};

class DateFormatICU : public DateFormat {
public:
    enum Kind {
        KindDate = 0,
        KindTime = 1,
        KindDateTime = 2
    };
    DateFormatICU(int kind, int style);
    ~DateFormatICU() override;

    int32_t format(String& out, const Date& date) override;
    // A time-only text means that time today; a date-only text that day at
    // the current time of day.
    int32_t parse(const String& text, Date& out) override;
    // Answers the whole length; copies at most capacity units, no NUL.
    virtual int32_t formatToBuffer(char16_t* buffer, int32_t capacity, const Date& date);
    virtual int32_t parseToSeconds(const String& text, uint32_t& seconds);

private:
    // Gives the formatter ICU's current default zone when that changed since
    // it was made (a kept formatter follows the zone); the fixed style stays
    // in UTC.
    void FollowDefaultZone();

    std::unique_ptr<icu::DateFormat> format_;
    int kind_;
    int style_;
};

std::unique_ptr<DateFormatICU> CreateDateFormat(int style);
std::unique_ptr<DateFormatICU> CreateTimeFormat(int style);
std::unique_ptr<DateFormatICU> CreateDateTimeFormat(int style);

} // namespace Processor
