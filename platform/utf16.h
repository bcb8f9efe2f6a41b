// UTF-16 surrogate pairs: the one place that knows how a code point above
// U+FFFF becomes two units and back. Header-only, no dependencies: the
// build-time tools use it too.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

constexpr uint32_t kFirstSupplementary = 0x10000; // the first code point that needs a pair
constexpr uint32_t kLastCodePoint = 0x10FFFF;

constexpr bool IsLeadSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsTrailSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// A lead or a trail unit (as a code point: not a character).
constexpr bool IsSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point of a lead and a trail unit.
constexpr uint32_t CombineSurrogates(uint32_t lead, uint32_t trail) {
    return kFirstSupplementary + ((lead - 0xD800) << 10) + (trail - 0xDC00);
}

// The units of a code point from kFirstSupplementary to kLastCodePoint.
constexpr char16_t LeadSurrogateOf(uint32_t cp) {
    return static_cast<char16_t>(0xD800 + ((cp - kFirstSupplementary) >> 10));
}
constexpr char16_t TrailSurrogateOf(uint32_t cp) {
    return static_cast<char16_t>(0xDC00 + ((cp - kFirstSupplementary) & 0x3FF));
}

// Appends a code point (at most kLastCodePoint, not a surrogate) as one unit
// or a pair.
inline void AppendUtf16(std::u16string& out, uint32_t cp) {
    if (cp >= kFirstSupplementary) {
        out += LeadSurrogateOf(cp);
        out += TrailSurrogateOf(cp);
    } else {
        out += static_cast<char16_t>(cp);
    }
}

} // namespace kv
