// Number, size and time-span formats. The ICU formatters work in ICU's
// default locale, which the locale context sets. No operation throws; ICU
// failures are not reported.
#pragma once

#include "runtime/processor/string.h"

#include <unicode/uversion.h>

#include <atomic>
#include <cstdint>
#include <memory>

U_NAMESPACE_BEGIN
class NumberFormat;
U_NAMESPACE_END

namespace Processor {

class Variant;

class NumberFormat {
public:
    // result is replaced; answers its length.
    virtual int32_t Format(String& result, const Variant& value, int32_t minDigits) = 0;
    // Reads a number from the start of the text; consumed may be null.
    virtual double Parse(const String& text, int32_t* consumed) = 0;
    virtual void SetPrecision(int32_t maxFractionDigits) = 0;
    virtual ~NumberFormat() = default;
    // Answers the number of units written (cut at the capacity).
    virtual int32_t FormatToBuffer(char16_t* buffer, int32_t capacity, const Variant& value,
                                   int32_t minDigits) = 0;
};

// Digits in radix 16 ("0123456789ABCDEF") or 10 written by the runtime. Only
// TLong, TULong, TLong64 and TULong64 are written. Radix 16 writes the bit
// pattern (TLong -1: FFFFFFFF); radix 10 writes signed values with a sign.
class NumberFormatHEX : public NumberFormat {
public:
    explicit NumberFormatHEX(uint32_t radix) : radix_(radix) {}
    int32_t Format(String& result, const Variant& value, int32_t minDigits) override;
    // Digits of the radix; "0x" or "0X" after a leading zero switches to 16.
    double Parse(const String& text, int32_t* consumed) override;
    void SetPrecision(int32_t) override {}
    int32_t FormatToBuffer(char16_t* buffer, int32_t capacity, const Variant& value,
                           int32_t minDigits) override;

private:
    uint32_t radix_;
};

class NumberFormatICU : public NumberFormat {
public:
    explicit NumberFormatICU(icu::NumberFormat* format);
    // A decimal formatter built from the ICU pattern.
    explicit NumberFormatICU(const String& pattern);
    ~NumberFormatICU() override;
    // TLong64 and TULong64 go through the radix-10 digits; the minimum
    // digits apply only to them.
    int32_t Format(String& result, const Variant& value, int32_t minDigits) override;
    double Parse(const String& text, int32_t* consumed) override;
    void SetPrecision(int32_t maxFractionDigits) override;
    int32_t FormatToBuffer(char16_t* buffer, int32_t capacity, const Variant& value,
                           int32_t minDigits) override;

    // Room that FormatWhole needs: a sign, ten digits and three separators.
    static constexpr int32_t kWholeRoom = 16;
    // Writes a whole number in the 32-bit range (of either sign) into out,
    // which has room for kWholeRoom units, exactly as ICU would; answers the
    // number of units, or -1 when this formatter's text has to come from ICU.
    int32_t FormatWhole(int64_t value, char16_t* out);

private:
    // How the formatter writes whole numbers when it writes them as plain
    // digits (from its zero digit), grouped by three or not at all, after
    // its minus sign: the three units and a state, in one word so that a
    // formatter shared by threads (formatting only) stays sound. Found once
    // by comparing with ICU's own text; unknown again after a change of
    // precision.
    enum : uint64_t {
        kPlainUnknown = 0,
        kPlainYes = 1,
        kPlainNo = 2
    };
    uint64_t PlainDigits() const;
    bool ReadsAsIcuWrites(uint64_t plain) const;
    static int32_t WritePlainDigits(uint64_t plain, int64_t value, char16_t* out);

    std::unique_ptr<icu::NumberFormat> format_;
    mutable std::atomic<uint64_t> plain_{kPlainUnknown};
};

// Kind 0: ICU, default locale; kind 1: radix 16; any other: radix 10.
std::unique_ptr<NumberFormat> CreateNumberFormat(int kind);
// Kind 0 as its own type.
std::unique_ptr<NumberFormatICU> CreateLocaleNumberFormat();

// Byte counts as a number and a unit name (" bytes", " KB", " MB", " GB",
// " TB" from the message table).
class SizeFormat {
public:
    enum {
        Bytes = 0,
        KB = 1,
        MB = 2,
        GB = 3,
        TB = 4,
        AutoUnit = 5
    };
    enum {
        AutoDecimals = -1
    };
    // unit 0 to 4 or AutoUnit, decimals 0 to 3 or AutoDecimals; values
    // outside these are clamped.
    virtual int32_t Format(String& result, double bytes, int32_t unit, int32_t decimals) = 0;
    // A number and an optional unit name (case-insensitive); without a unit
    // the default unit applies. Default AutoUnit with no unit in the text:
    // answers 0 and leaves consumed untouched.
    virtual double Parse(const String& text, int32_t* consumed, int32_t defaultUnit) = 0;
    virtual int32_t UnitFor(double bytes, int32_t smallestUnit) = 0;
    virtual int32_t DecimalsFor(double bytes, int32_t unit, int32_t maxDecimals) = 0;
    virtual ~SizeFormat() = default;
    virtual int32_t FormatToBuffer(char16_t* buffer, int32_t capacity, double bytes, int32_t unit,
                                   int32_t decimals) = 0;
};

class SizeFormatImpl : public SizeFormat {
public:
    SizeFormatImpl();
    ~SizeFormatImpl() override;
    int32_t Format(String& result, double bytes, int32_t unit, int32_t decimals) override;
    double Parse(const String& text, int32_t* consumed, int32_t defaultUnit) override;
    int32_t UnitFor(double bytes, int32_t smallestUnit) override;
    int32_t DecimalsFor(double bytes, int32_t unit, int32_t maxDecimals) override;
    int32_t FormatToBuffer(char16_t* buffer, int32_t capacity, double bytes, int32_t unit,
                           int32_t decimals) override;

private:
    std::unique_ptr<NumberFormat> parser_;
    std::unique_ptr<NumberFormat> display_[4];
    String upperNames_[5];
    double divisors_[5];
    double thresholds_[5];
};

std::unique_ptr<SizeFormat> CreateSizeFormat();

// Milliseconds as hours (at least two digits, not limited to 24), minutes
// and seconds, optionally with milliseconds: 01:02:03 or 01:02:03.004.
class TimeSpanFormat {
public:
    virtual ~TimeSpanFormat() = default;
    virtual int32_t Format(String& result, uint32_t milliseconds, bool withMilliseconds) = 0;
};

std::unique_ptr<TimeSpanFormat> CreateTimeSpanFormat();

// The display name of a size unit (0 to 4), from the message table.
const char16_t* SizeUnitName(int32_t unit);

} // namespace Processor
