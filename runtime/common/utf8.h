// UTF-8 to UTF-16 decoding used by the binary markup readers and by the
// rebuilding of serialized errors, and the widening of ASCII 16 bytes at a
// time that the text reader shares.
#pragma once

#include <cstddef>
#include <string>

#include <unicode/unistr.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Common {

#if defined(__SSE2__)
// Widens the sixteen bytes at `bytes` to sixteen units at `out` and answers
// the bytes, for the caller to see which of them it keeps.
inline __m128i widen_16(char16_t* out, const void* bytes) {
    const __m128i v = _mm_loadu_si128(static_cast<const __m128i*>(bytes));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    return v;
}
#endif

// Decodes `bytes` (at most `length` of them; a NUL byte ends the text early)
// into `out`, which is cleared first. Accepted are the one-, two- and
// three-byte forms; every other lead byte (80-C1, F0-FF, a continuation byte
// out of range, a sequence cut short by the length) becomes one "?" and
// decoding goes on with the next byte. Four-byte forms are not decoded, so
// every character of the output lies in the basic multilingual plane.
// Answers true when all input was valid.
bool utf8_to_utf16(std::u16string& out, const char* bytes, std::size_t length);
bool utf8_to_utf16(icu::UnicodeString& out, const char* bytes, std::size_t length);
// The same decoding, appended to what `out` holds.
bool utf8_append_to_utf16(std::u16string& out, const char* bytes, std::size_t length);
// The same decoding into `out`, which has room for `length` units (a unit
// takes at least one byte); answers the end of what was written.
char16_t* utf8_decode_to_utf16(char16_t* out, const char* bytes, std::size_t length, bool& valid);
// The same, for a caller that lets it read and write in pieces of 16: it
// may read `length` rounded up to a multiple of 16 bytes at `bytes` and
// write as many units at `out` (ASCII goes 16 bytes at a time).
inline char16_t* utf8_decode_padded_to_utf16(char16_t* out, const char* bytes, std::size_t length,
                                             bool& valid) {
#if defined(__SSE2__)
    // Sixteen bytes at a time while they are ASCII and not NUL, the last
    // piece too (only its first bytes count); from the first other byte on,
    // as any text.
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = 0; i < length; i += 16) {
        const __m128i v = widen_16(out + i, bytes + i);
        unsigned other = unsigned(_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        const std::size_t left = length - i;
        if (left < 16)
            other &= (1u << left) - 1;
        if (other != 0) {
            const std::size_t ascii = i + std::size_t(__builtin_ctz(other));
            return utf8_decode_to_utf16(out + ascii, bytes + ascii, length - ascii, valid);
        }
    }
    return out + length;
#else
    return utf8_decode_to_utf16(out, bytes, length, valid);
#endif
}

} // namespace Common

using Common::utf8_append_to_utf16;
using Common::utf8_decode_padded_to_utf16;
using Common::utf8_decode_to_utf16;
using Common::utf8_to_utf16;
#if defined(__SSE2__)
using Common::widen_16;
#endif
