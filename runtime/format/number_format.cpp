/*
 * Turns numbers, byte sizes and time spans into text, and reads numbers and sizes back.
 * NumberFormatHEX divides by a radix and needs no locale. NumberFormatICU works through an ICU
 * formatter but writes 32-bit whole numbers itself once a set of probes has shown that the result
 * equals ICU's; that finding is cached in one atomic word, which SetPrecision clears.
 * SizeFormatImpl picks a unit and a precision and leaves the digits to ICU formatters, while time
 * spans put their fields together from radix digits.
 */
#include "runtime/format/number_format.h"

#include "runtime/format/message_text.h"
#include "runtime/processor/variant.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <cstring>

namespace Processor {

// ---- Radix digits ------------------------------------------------------

int32_t NumberFormatHEX::FormatToBuffer(char16_t* buffer, int32_t capacity, const Variant& value,
                                        int32_t minDigits) {
    // Returns the number of units written from the start of the buffer, without a terminator; 0
    // also stands for a type that has no radix digits.
    if (buffer == nullptr || capacity <= 0)
        return 0;
    uint64_t v;
    bool negative = false;
    switch (value.getType()) {
    case Variant::TLong: {
        int32_t x = value.getLong();
        if (radix_ == 10 && x < 0) {
            negative = true;
            // Widened before the negation, because the magnitude of INT32_MIN does not fit
            // int32_t.
            v = static_cast<uint64_t>(-static_cast<int64_t>(x));
        } else {
            // Other radices show the bit pattern instead of a sign: -1 in radix 16 is FFFFFFFF.
            v = static_cast<uint32_t>(x);
        }
        break;
    }
    case Variant::TULong:
        v = value.getULong();
        break;
    case Variant::TLong64: {
        int64_t x = value.getLong64();
        negative = radix_ == 10 && x < 0;
        // Subtracting in unsigned arithmetic is defined even for INT64_MIN, where negating the
        // signed value would overflow.
        v = negative ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
        break;
    }
    case Variant::TULong64:
        v = value.getULong64();
        break;
    default:
        return 0;
    }
    static const char16_t digits[] = u"0123456789ABCDEF";
    const uint32_t radix = radix_ < 2 || radix_ > 16 ? 10 : radix_;
    // Written from the end of the buffer backwards.
    int32_t pos = capacity;
    // Keeps one place free for the minus sign while digits and padding are written.
    int32_t sign = negative ? 1 : 0;
    // The body runs before the test so that zero still gives one digit.
    do {
        buffer[--pos] = digits[v % radix];
        v /= radix;
    } while (v != 0 && pos > sign);
    // The minimum counts digits only, not the sign: -5 with a minimum of 3 becomes "-005".
    while (capacity - pos < minDigits && pos > sign)
        buffer[--pos] = u'0';
    if (negative && pos > 0) // a full buffer keeps its digits and has no room for the sign
        buffer[--pos] = u'-';
    int32_t count = capacity - pos;
    std::copy(buffer + pos, buffer + capacity, buffer);
    return count;
}

int32_t NumberFormatHEX::Format(String& result, const Variant& value, int32_t minDigits) {
    // The two extra units leave room for a sign. The floor of 33 is also the buffer size in
    // SubformatNumber::Append, and the two must stay equal for both ways to give the same text.
    int32_t capacity = std::clamp(minDigits + 2, 33, 4096);
    // Writes straight into the string's storage, which stays open until releaseBuffer sets the new
    // length. The old content is replaced, not extended.
    char16_t* buffer = result.getBuffer(capacity);
    if (buffer == nullptr)
        return 0;
    int32_t count = FormatToBuffer(buffer, capacity, value, minDigits);
    result.releaseBuffer(count);
    return count;
}

double NumberFormatHEX::Parse(const String& text, int32_t* consumed) {
    uint64_t acc = 0;
    int sign = 1;
    bool signSeen = false, prefixSeen = false, leadingZero = false, digitSeen = false;
    uint32_t radix = radix_;
    int32_t i = 0;
    const int32_t n = text.length();
    for (; i < n; ++i) {
        char16_t c = text.charAt(i);
        // Blanks, separators and units beyond 'z' end the number; this is not an error, and
        // consumed tells the caller where reading stopped.
        if (c <= u'*' || c > u'z' || c == u'.' || c == u',' || c == u'/')
            break;
        if (c == u'-' || c == u'+') {
            // A sign counts only as the very first unit; later it ends the number.
            if (signSeen || leadingZero || digitSeen)
                break;
            if (c == u'-')
                sign = -1;
            signSeen = true;
            continue;
        }
        if (c == u'x' || c == u'X') {
            // The 'x' is accepted only right after a single leading zero, and it switches to radix
            // 16 whatever the formatter's own radix: "0x1F" gives 31.
            if (!leadingZero || prefixSeen || digitSeen)
                break;
            prefixSeen = true;
            radix = 16;
            continue;
        }
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'Z')
            digit = c - u'A' + 10;
        else
            break;
        // The first zero is noted without setting digitSeen, so that an 'x' may still follow. Its
        // value adds nothing, so skipping the sum is harmless.
        if (digit == 0 && !digitSeen && !leadingZero) {
            leadingZero = true;
            continue;
        }
        // A digit too large for the radix ends the number: "12A" in radix 10 gives 12 with 2 units
        // consumed.
        if (digit >= radix)
            break;
        digitSeen = true;
        acc = acc * radix + digit;
    }
    if (consumed != nullptr)
        *consumed = i;
    return static_cast<double>(acc) * sign;
}

// ---- ICU numbers -------------------------------------------------------

NumberFormatICU::NumberFormatICU(icu::NumberFormat* format) : format_(format) {}

NumberFormatICU::NumberFormatICU(const String& pattern) {
    // An invalid pattern leaves format_ empty. The other methods test for that and then give no
    // text or 0.
    UErrorCode status = U_ZERO_ERROR;
    auto* format = new icu::DecimalFormat(pattern, status);
    if (U_FAILURE(status)) {
        delete format;
        return;
    }
    format_.reset(format);
}

NumberFormatICU::~NumberFormatICU() = default;

int32_t NumberFormatICU::Format(String& result, const Variant& value, int32_t minDigits) {
    result.remove();
    switch (value.getType()) {
    case Variant::TLong64:
    case Variant::TULong64:
        // 64-bit values do not go through ICU: they come out as plain decimal digits, without the
        // locale's separators.
        return NumberFormatHEX(10).Format(result, value, minDigits);
    case Variant::TDouble:
        if (format_)
            format_->format(value.getDouble(), result);
        return result.length();
    case Variant::TLong:
    case Variant::TULong: {
        if (!format_)
            return 0;
        const int64_t whole = value.getType() == Variant::TLong ? int64_t{value.getLong()} : value.getULong();
        char16_t digits[kWholeRoom];
        const int32_t count = FormatWhole(whole, digits);
        // A negative count means that the shortcut does not apply, and ICU writes the number
        // instead.
        if (count >= 0)
            result.append(digits, count);
        else if (value.getType() == Variant::TLong)
            format_->format(value.getLong(), result);
        else
            format_->format(whole, result);
        return result.length();
    }
    case Variant::TDate:
    case Variant::TString:
        break;
    default:
        return 0;
    }
    if (!format_)
        return 0;
    icu::Formattable number;
    if (value.getType() == Variant::TDate)
        number.setDate(value.getDate().Milliseconds());
    else
        number.setString(value.getString());
    // The status is not passed on; the caller sees only the length of the resulting text.
    UErrorCode status = U_ZERO_ERROR;
    icu::FieldPosition position;
    format_->format(number, result, position, status);
    return result.length();
}

int32_t NumberFormatICU::FormatToBuffer(char16_t* buffer, int32_t capacity, const Variant& value,
                                        int32_t minDigits) {
    String text;
    Format(text, value, minDigits);
    UErrorCode status = U_ZERO_ERROR;
    text.extract(buffer, capacity, status);
    return std::min(text.length(), std::max(capacity, 0));
}

double NumberFormatICU::Parse(const String& text, int32_t* consumed) {
    icu::ParsePosition position(0);
    icu::Formattable result;
    if (format_)
        format_->parse(text, result, position);
    // ICU leaves the position at 0 when nothing can be read, so a failed parse reports 0 consumed
    // units and returns 0.
    if (consumed != nullptr)
        *consumed = position.getIndex();
    switch (result.getType()) {
    case icu::Formattable::kLong:
        return result.getLong();
    case icu::Formattable::kInt64:
        return static_cast<double>(result.getInt64());
    case icu::Formattable::kDouble:
        return result.getDouble();
    default:
        return 0;
    }
}

void NumberFormatICU::SetPrecision(int32_t maxFractionDigits) {
    if (format_)
        format_->setMaximumFractionDigits(maxFractionDigits);
    // The formatter has changed, so what was learned about it no longer holds; the next
    // FormatWhole probes it again.
    plain_.store(kPlainUnknown, std::memory_order_relaxed);
}

int32_t NumberFormatICU::FormatWhole(int64_t value, char16_t* out) {
    // On -1 nothing is written to out, and the caller must take another way. Otherwise out needs
    // room for kWholeRoom units.
    if (value < INT32_MIN || value > INT32_MAX || !format_)
        return -1;
    const uint64_t plain = PlainDigits();
    return (plain & 3) == kPlainYes ? WritePlainDigits(plain, value, out) : -1;
}

// The word: the state in bits 0-1, the zero digit in bits 16-31, the group
// separator (0 for none) in 32-47 and the minus sign in 48-63.
int32_t NumberFormatICU::WritePlainDigits(uint64_t plain, int64_t value, char16_t* out) {
    const auto zero = static_cast<char16_t>(plain >> 16);
    const auto group = static_cast<char16_t>(plain >> 32);
    const auto minus = static_cast<char16_t>(plain >> 48);
    // Negated as unsigned, which stays defined for every input.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The longest text, such as -2,147,483,648, takes 14 units: ten digits, three separators and
    // the sign.
    char16_t text[kWholeRoom];
    int32_t pos = kWholeRoom;
    int digits = 0;
    do {
        // Digits come out from the right, so a separator is due after each full three, but only
        // when another digit follows: 1234567 gets two and 123 gets none.
        if (group != 0 && digits != 0 && digits % 3 == 0)
            text[--pos] = group;
        // Relies on the locale's ten digits being consecutive code units, starting at its zero.
        text[--pos] = static_cast<char16_t>(zero + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0)
        text[--pos] = minus;
    const int32_t count = kWholeRoom - pos;
    std::memcpy(out, text + pos, sizeof(char16_t) * static_cast<size_t>(count));
    return count;
}

uint64_t NumberFormatICU::PlainDigits() const {
    uint64_t plain = plain_.load(std::memory_order_acquire);
    if (plain != kPlainUnknown)
        return plain;
    // The answer stays "no" unless every test below passes, so an unusual formatter is left to
    // ICU.
    plain = kPlainNo;
    const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format_.get());
    const icu::DecimalFormatSymbols* symbols = decimal ? decimal->getDecimalFormatSymbols() : nullptr;
    // Each of these settings can change the text of a whole number beyond sign, digits and
    // grouping, which is all that the cached word can describe.
    if (symbols != nullptr && !decimal->isScientificNotation() && !decimal->areSignificantDigitsUsed() &&
        decimal->getMultiplier() == 1 && decimal->getMultiplierScale() == 0 &&
        decimal->getFormatWidth() <= 0 && decimal->getRoundingIncrement() == 0 &&
        !decimal->isSignAlwaysShown()) {
        const icu::UnicodeString zero = symbols->getSymbol(icu::DecimalFormatSymbols::kZeroDigitSymbol);
        const icu::UnicodeString minus = symbols->getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol);
        const icu::UnicodeString group =
            symbols->getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
        const bool grouped = decimal->isGroupingUsed();
        // The word has 16 bits for each symbol, so a zero digit outside the basic plane, or a
        // minus sign made of several units, rules the shortcut out.
        if (zero.length() == 1 && minus.length() == 1 && (!grouped || group.length() == 1)) {
            const uint64_t candidate = kPlainYes | uint64_t{zero.charAt(0)} << 16 |
                                       uint64_t{grouped ? group.charAt(0) : char16_t{0}} << 32 |
                                       uint64_t{minus.charAt(0)} << 48;
            // Catches what the settings above do not reveal, for example a locale that groups as
            // 12,34,567, one that writes 1000 without a separator, or a pattern with a prefix.
            if (ReadsAsIcuWrites(candidate))
                plain = candidate;
        }
    }
    // Threads that get here at once find the same word.
    plain_.store(plain, std::memory_order_release);
    return plain;
}

// The text of a whole number depends on its sign and its digits: every
// length with every digit, both signs and the ends of the range, each
// through both of ICU's integer calls, must read as ICU writes them.
bool NumberFormatICU::ReadsAsIcuWrites(uint64_t plain) const {
    static const int32_t probes[] = {
        0,        1,         9,         12,         98,         123,       987,      1000,    1234,
        9876,     12345,     98765,     123456,     987654,     1000000,   1234567,  9876543, 12345678,
        98765432, 123456789, 987654321, 1000000000, 1234567890, INT32_MAX, INT32_MIN};
    icu::UnicodeString expected;
    char16_t ours[kWholeRoom];
    for (int32_t probe : probes)
        for (int64_t value : {int64_t{probe}, -int64_t{probe}}) {
            // The negative of INT32_MIN lies outside the range that FormatWhole accepts, so it is
            // not compared.
            if (value < INT32_MIN || value > INT32_MAX)
                continue;
            const int32_t count = WritePlainDigits(plain, value, ours);
            expected.remove();
            format_->format(static_cast<int32_t>(value), expected);
            if (expected.compare(ours, count) != 0)
                return false;
            expected.remove();
            format_->format(value, expected);
            if (expected.compare(ours, count) != 0)
                return false;
        }
    return true;
}

std::unique_ptr<NumberFormat> CreateNumberFormat(int kind) {
    // Kind 1 is radix 16, kind 0 the locale's format, and any other value plain decimal digits.
    if (kind == 1)
        return std::make_unique<NumberFormatHEX>(16);
    if (kind != 0)
        return std::make_unique<NumberFormatHEX>(10);
    return CreateLocaleNumberFormat();
}

std::unique_ptr<NumberFormatICU> CreateLocaleNumberFormat() {
    UErrorCode status = U_ZERO_ERROR;
    icu::NumberFormat* format = icu::NumberFormat::createInstance(status);
    // Even on failure the caller gets an object and not null, but one without an ICU formatter
    // inside.
    if (U_FAILURE(status)) {
        delete format;
        format = nullptr;
    }
    return std::make_unique<NumberFormatICU>(format);
}

// ---- Sizes -------------------------------------------------------------

const char16_t* SizeUnitName(int32_t unit) {
    // Listed by unit index, because the message ids themselves do not run in order of size.
    static const unsigned ids[5] = {FormatMessages::SizeBytes, FormatMessages::SizeKB, FormatMessages::SizeMB,
                                    FormatMessages::SizeGB, FormatMessages::SizeTB};
    return FormatMessages::Text(ids[std::clamp(unit, 0, 4)]);
}

SizeFormatImpl::SizeFormatImpl() : parser_(CreateNumberFormat(0)) {
    double divisor = 1;
    for (int d = 0; d < 4; ++d) {
        // One formatter for each number of decimals from 0 to 3, so that Format only picks one and
        // never has to change a precision, which would also discard its cached word.
        display_[d] = CreateNumberFormat(0);
        display_[d]->SetPrecision(d);
    }
    for (int u = 0; u < 5; ++u) {
        upperNames_[u] = String(SizeUnitName(u));
        // Trimmed and in upper case, for the comparison in Parse; Format uses the untouched name.
        upperNames_[u].trim();
        upperNames_[u].toUpper();
        divisors_[u] = divisor;
        // A unit is used up to 999 of itself, for KB up to 1022976 bytes. Beyond that the next
        // unit takes over, which avoids four digits before the point.
        thresholds_[u] = 999 * divisor;
        divisor *= 1024;
    }
}

SizeFormatImpl::~SizeFormatImpl() = default;

int32_t SizeFormatImpl::UnitFor(double bytes, int32_t smallestUnit) {
    int32_t unit = 4;
    // Takes the smallest unit whose threshold reaches the value: 999 stays in bytes and 1000 moves
    // to KB. What exceeds the first four thresholds is shown in TB.
    for (int32_t u = 0; u < 4; ++u)
        if (thresholds_[u] >= bytes) {
            unit = u;
            break;
        }
    // The requested smallest unit is only a floor; a large value still gets a larger unit.
    return std::max(unit, std::clamp(smallestUnit, 0, 4));
}

int32_t SizeFormatImpl::DecimalsFor(double bytes, int32_t unit, int32_t maxDecimals) {
    if (unit == AutoUnit)
        unit = UnitFor(bytes, 0);
    double x = bytes / divisors_[std::clamp(unit, 0, 4)];
    // Aims at about four digits in all: 1.234, 12.34, 123.4, 1234.
    int32_t d = x >= 1000 ? 0 : x >= 100 ? 1 : x >= 10 ? 2 : 3;
    return std::min(d, maxDecimals);
}

int32_t SizeFormatImpl::Format(String& result, double bytes, int32_t unit, int32_t decimals) {
    if (unit == AutoUnit)
        unit = UnitFor(bytes, 0);
    unit = std::clamp(unit, 0, 4);
    // For 1536 bytes the unit is KB and the quotient 1.5, which allows three decimals. The limit
    // of 1000 passed here never takes effect.
    if (decimals == AutoDecimals)
        decimals = DecimalsFor(bytes, unit, 1000);
    decimals = std::clamp(decimals, 0, 3);
    display_[decimals]->Format(result, Variant(bytes / divisors_[unit]), 0);
    // Nothing is put between number and unit, so any space has to come with the message text.
    result.append(SizeUnitName(unit));
    return result.length();
}

int32_t SizeFormatImpl::FormatToBuffer(char16_t* buffer, int32_t capacity, double bytes, int32_t unit,
                                       int32_t decimals) {
    String text;
    Format(text, bytes, unit, decimals);
    UErrorCode status = U_ZERO_ERROR;
    text.extract(buffer, std::max(capacity, 0), status);
    // Gives the full length even when the buffer is too small, so a result above capacity tells
    // the caller that the text did not fit.
    return text.length();
}

double SizeFormatImpl::Parse(const String& text, int32_t* consumed, int32_t defaultUnit) {
    String upper(text);
    upper.toUpper();
    int32_t used = 0;
    double number = parser_->Parse(upper, &used);
    // Zero is the same in every unit, so no unit is looked for and consumed covers the number
    // alone.
    if (number != 0 && used > 0) {
        int32_t unit = defaultUnit;
        int32_t at = used;
        while (at < upper.length() && upper.charAt(at) == u' ')
            ++at;
        for (int32_t u = 4; u >= 0; --u) {
            const String& name = upperNames_[u];
            // An empty name would match anywhere, so a unit without a text in the table is
            // skipped.
            if (!name.isEmpty() && upper.compare(at, name.length(), name) == 0) {
                unit = u;
                used = at + name.length();
                break;
            }
        }
        // No unit was named and the default is not a valid index, so the number has no meaning as
        // a size.
        if (unit < 0 || unit > 4)
            return 0;
        number *= divisors_[unit];
    }
    if (consumed != nullptr)
        *consumed = used;
    return number;
}

std::unique_ptr<SizeFormat> CreateSizeFormat() { return std::make_unique<SizeFormatImpl>(); }

// ---- Time spans --------------------------------------------------------

namespace {

// Writes hours, minutes and seconds separated by colons. Hours are not turned into days; the
// widths are minimums, so the largest uint32_t gives 1193 hours in four digits.
class TimeSpanFormatImpl : public TimeSpanFormat {
public:
    int32_t Format(String& result, uint32_t ms, bool withMilliseconds) override {
        result.remove();
        NumberFormatHEX digits(10);
        String part;
        auto put = [&](uint32_t value, int32_t width) {
            digits.Format(part, Variant(value), width);
            result.append(part);
        };
        // Each step takes out one unit and keeps the remainder: 3723000 gives 1 hour, then 123000
        // gives 2 minutes, then 3000 gives 3 seconds.
        put(ms / 3600000, 2);
        ms %= 3600000;
        result.append(u':');
        put(ms / 60000, 2);
        ms %= 60000;
        result.append(u':');
        put(ms / 1000, 2);
        if (withMilliseconds) {
            result.append(u'.');
            // Three digits, so that 7 milliseconds read as ".007" and not as ".7".
            put(ms % 1000, 3);
        }
        return result.length();
    }
};

} // namespace

std::unique_ptr<TimeSpanFormat> CreateTimeSpanFormat() { return std::make_unique<TimeSpanFormatImpl>(); }

} // namespace Processor
