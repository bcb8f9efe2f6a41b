// Processor::Date: milliseconds since 1970-01-01 00:00 UTC, ICU's date value.
#pragma once

#include <cstdint>

namespace Processor {

// Cut toward zero to 64 bits, saturating at the ends; NaN gives 0.
int64_t TruncateToInt64(double value);

class Date {
public:
    Date() = default;
    explicit Date(double milliseconds) : ms_(milliseconds) {}
    static Date FromSeconds(uint32_t seconds) { return Date(seconds * 1000.0); }
    double Milliseconds() const { return ms_; }
    // Whole seconds, truncated toward zero.
    int64_t Seconds() const;

private:
    double ms_ = 0;
};

} // namespace Processor
