/*
 * Reads integers with 32-bit results from char and char16_t text. One scanner template skips white
 * space, takes sign, prefix and digits, and leaves a 64-bit magnitude with flags; toUnsigned or
 * toSigned then folds that into the result, saturating where it does not fit. The NUL-terminated
 * entry points measure the text first and go through the same counted scan. No state outlives a
 * call.
 */
#include "platform/toolkit/cnumbers.h"

namespace FX {
namespace {

template <typename C>
bool isSpace(C c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// 99 is above every base that scan accepts (36 at most), so the one test `d >= base` stops at
// foreign characters and at digits too large for the base.
template <typename C>
int digitValue(C c) {
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'z')
        return int(c - 'a') + 10;
    if (c >= 'A' && c <= 'Z')
        return int(c - 'A') + 10;
    return 99;
}

// The common scanner: magnitude (saturated at 2^32 - 1 plus an overflow
// flag), sign and the number of units used.
template <typename C>
struct Scan {
    uint64_t magnitude = 0;
    bool overflow = false;
    bool negative = false;
    size_t used = 0;
};

template <typename C>
Scan<C> scan(const C* text, size_t length, int base) {
    Scan<C> r;
    if (!text || base < 0 || base == 1 || base > 36)
        return r;
    size_t i = 0;
    while (i < length && isSpace(text[i]))
        ++i;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        r.negative = text[i] == '-';
        ++i;
    }
    bool hexPrefix = i + 1 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if ((base == 0 || base == 16) && hexPrefix && i + 2 < length && digitValue(text[i + 2]) < 16) {
        base = 16;
        i += 2;
    } else if (base == 0) {
        // Only the base is chosen here; the "0" is still read as a digit, so "0" alone gives 0
        // with one unit used.
        base = (i < length && text[i] == '0') ? 8 : 10;
    }
    size_t firstDigit = i;
    while (i < length) {
        int d = digitValue(text[i]);
        if (d >= base)
            break;
        // After an overflow the digits are still consumed, so that `used` ends behind the whole
        // number. Until then the magnitude is at most 2^32 - 1, and times 36 plus 35 stays far
        // inside 64 bits.
        if (!r.overflow) {
            r.magnitude = r.magnitude * uint64_t(base) + uint64_t(d);
            if (r.magnitude > 0xFFFFFFFFull)
                r.overflow = true;
        }
        ++i;
    }
    if (i == firstDigit) {
        // No digits: nothing is read (a lone "0x" reads its "0" above, since
        // the prefix needs a hexadecimal digit after it).
        r = Scan<C>();
        return r;
    }
    r.used = i;
    return r;
}

template <typename C>
size_t terminatedLength(const C* text) {
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

// Overflow is tested before the sign: "-4294967296" gives 4294967295, while "-1" has magnitude 1
// and wraps to 4294967295.
template <typename C>
uint32_t toUnsigned(const Scan<C>& s) {
    if (s.overflow)
        return 0xFFFFFFFFu;
    uint32_t v = uint32_t(s.magnitude);
    return s.negative ? uint32_t(0u - v) : v;
}

template <typename C>
int32_t toSigned(const Scan<C>& s) {
    if (s.negative) {
        if (s.overflow || s.magnitude > 0x80000000ull)
            return INT32_MIN;
        // Negated in 64 bits, because the magnitude may be 2^31, which int32_t cannot hold as a
        // positive number.
        return int32_t(-int64_t(s.magnitude));
    }
    if (s.overflow || s.magnitude > 0x7FFFFFFFull)
        return INT32_MAX;
    return int32_t(s.magnitude);
}

} // namespace

uint32_t strtoul32(const char* text, size_t length, size_t* used, int base) {
    Scan<char> s = scan(text, length, base);
    if (used)
        *used = s.used;
    return toUnsigned(s);
}

uint32_t strtoul32(const char16_t* text, size_t length, size_t* used, int base) {
    Scan<char16_t> s = scan(text, length, base);
    if (used)
        *used = s.used;
    return toUnsigned(s);
}

uint32_t strtoul32(const char* text, const char** end, int base) {
    Scan<char> s = scan(text, terminatedLength(text), base);
    if (end)
        *end = text + s.used;
    return toUnsigned(s);
}

uint32_t strtoul32(const char16_t* text, const char16_t** end, int base) {
    Scan<char16_t> s = scan(text, terminatedLength(text), base);
    if (end)
        *end = text + s.used;
    return toUnsigned(s);
}

int32_t strtol32(const char* text, const char** end, int base) {
    Scan<char> s = scan(text, terminatedLength(text), base);
    if (end)
        *end = text + s.used;
    return toSigned(s);
}

int32_t strtol32(const char16_t* text, const char16_t** end, int base) {
    Scan<char16_t> s = scan(text, terminatedLength(text), base);
    if (end)
        *end = text + s.used;
    return toSigned(s);
}

int32_t atoi32(const char* text) { return strtol32(text, nullptr, 10); }
int32_t atoi32(const char16_t* text) { return strtol32(text, nullptr, 10); }

} // namespace FX
