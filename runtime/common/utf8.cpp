#include "runtime/common/utf8.h"

namespace Common {

namespace {

inline bool InRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

template <typename Append>
bool Decode(const char* bytes, std::size_t length, Append append) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    bool valid = true;
    std::size_t i = 0;
    while (i < length && p[i] != 0) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            append(char16_t(b));
            i += 1;
            continue;
        }
        if (InRange(b, 0xC2, 0xDF) && i + 1 < length && InRange(p[i + 1], 0x80, 0xBF)) {
            append(char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F)));
            i += 2;
            continue;
        }
        if (InRange(b, 0xE0, 0xEF) && i + 2 < length && InRange(p[i + 1], b == 0xE0 ? 0xA0 : 0x80, 0xBF) &&
            InRange(p[i + 2], 0x80, 0xBF)) {
            append(char16_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
            i += 3;
            continue;
        }
        append(u'?');
        valid = false;
        i += 1;
    }
    return valid;
}

} // namespace

bool utf8_to_utf16(std::u16string& out, const char* bytes, std::size_t length) {
    out.clear();
    if (!bytes)
        return true;
    // Every unit takes at least one byte: written in place, then cut to size.
    out.resize(length);
    char16_t* const first = &out[0];
    char16_t* d = first;
    const bool valid = Decode(bytes, length, [&](char16_t c) { *d++ = c; });
    out.resize(std::size_t(d - first));
    return valid;
}

bool utf8_to_utf16(icu::UnicodeString& out, const char* bytes, std::size_t length) {
    out.remove();
    if (!bytes)
        return true;
    return Decode(bytes, length, [&](char16_t c) { out.append(c); });
}

} // namespace Common
