#include "runtime/common/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Common {

namespace {

inline bool InRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// The character that starts with the byte p[i] (not NUL): answers the bytes
// it takes; an invalid one comes out as one "?" of one byte (and clears valid).
inline std::size_t DecodeOne(const unsigned char* p, std::size_t i, std::size_t length, char16_t& c,
                             bool& valid) {
    const unsigned char b = p[i];
    if (b < 0x80) {
        c = char16_t(b);
        return 1;
    }
    if (InRange(b, 0xC2, 0xDF) && i + 1 < length && InRange(p[i + 1], 0x80, 0xBF)) {
        c = char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
        return 2;
    }
    if (InRange(b, 0xE0, 0xEF) && i + 2 < length && InRange(p[i + 1], b == 0xE0 ? 0xA0 : 0x80, 0xBF) &&
        InRange(p[i + 2], 0x80, 0xBF)) {
        c = char16_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
        return 3;
    }
    c = u'?';
    valid = false;
    return 1;
}

// Decodes into d, which has room for length units; answers the end.
char16_t* DecodeInto(char16_t* d, const unsigned char* p, std::size_t length, bool& valid) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    std::size_t i = 0;
    for (;;) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while they are ASCII and not NUL; all
        // sixteen are widened (d has room), the ASCII ones before the first
        // other byte are kept.
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= length) {
            const __m128i v = widen_16(d, p + i);
            const int other = _mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero));
            if (other != 0) {
                const int ascii = __builtin_ctz(static_cast<unsigned>(other));
                d += ascii;
                i += static_cast<std::size_t>(ascii);
                break;
            }
            d += 16;
            i += 16;
        }
#endif
        // Eight bytes at a time while they are ASCII and not NUL.
        while (i + 8 <= length) {
            uint64_t w;
            std::memcpy(&w, p + i, sizeof w);
            if ((w & kHigh) != 0 || ((w - kOnes) & ~w & kHigh) != 0)
                break;
            for (int k = 0; k < 8; ++k)
                d[k] = char16_t(p[i + k]);
            d += 8;
            i += 8;
        }
        // The rest of an ASCII run one byte at a time.
        while (i < length && static_cast<unsigned char>(p[i] - 1) < 0x7F)
            *d++ = char16_t(p[i++]);
        if (i >= length || p[i] == 0)
            return d;
        char16_t c;
        const std::size_t n = DecodeOne(p, i, length, c, valid);
        *d++ = c;
        i += n;
    }
}

} // namespace

char16_t* utf8_decode_to_utf16(char16_t* out, const char* bytes, std::size_t length, bool& valid) {
    if (!bytes || length == 0)
        return out;
    return DecodeInto(out, reinterpret_cast<const unsigned char*>(bytes), length, valid);
}

bool utf8_to_utf16(std::u16string& out, const char* bytes, std::size_t length) {
    out.clear();
    return utf8_append_to_utf16(out, bytes, length);
}

bool utf8_append_to_utf16(std::u16string& out, const char* bytes, std::size_t length) {
    if (!bytes || length == 0)
        return true;
    bool valid = true;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    // Every unit takes at least one byte. Short texts are decoded aside and
    // appended whole, longer ones written in place and cut to size.
    constexpr std::size_t kAside = 256;
    if (length <= kAside) {
        char16_t aside[kAside];
        const char16_t* const end = DecodeInto(aside, p, length, valid);
        out.append(aside, std::size_t(end - aside));
        return valid;
    }
    const std::size_t old = out.size();
    out.resize(old + length);
    char16_t* const first = &out[old];
    const char16_t* const end = DecodeInto(first, p, length, valid);
    out.resize(old + std::size_t(end - first));
    return valid;
}

bool utf8_to_utf16(icu::UnicodeString& out, const char* bytes, std::size_t length) {
    out.remove();
    if (!bytes)
        return true;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    bool valid = true;
    std::size_t i = 0;
    while (i < length && p[i] != 0) {
        char16_t c;
        const std::size_t n = DecodeOne(p, i, length, c, valid);
        out.append(c);
        i += n;
    }
    return valid;
}

} // namespace Common
