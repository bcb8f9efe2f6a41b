/*
 * Builds UTF-16 strings from terminated or counted text, widens 8-bit text byte by byte and
 * compares by code units, all on top of ICU's string. Null pointers and counts of zero or less
 * leave the new string empty.
 */
#include "runtime/processor/string.h"

#include <cstring>

namespace Processor {

String::String(const char16_t* text) {
    if (text != nullptr)
        setTo(text, -1);
}

String::String(const char16_t* text, int32_t count) {
    if (text != nullptr && count > 0)
        setTo(text, count);
}

String::String(char16_t unit) : icu::UnicodeString(unit) {}

String::String(const char* bytes) {
    if (bytes != nullptr)
        *this = String(bytes, static_cast<int32_t>(std::strlen(bytes)));
}

String::String(const char* bytes, int32_t count) {
    if (bytes == nullptr || count <= 0)
        return;
    char16_t* buf = getBuffer(count);
    if (buf == nullptr)
        return;
    // The cast keeps byte 0xE9 at U+00E9; a signed char would be sign-extended to U+FFE9.
    for (int32_t i = 0; i < count; ++i)
        buf[i] = static_cast<unsigned char>(bytes[i]);
    releaseBuffer(count);
}

String::~String() = default;

bool String::operator==(const String& other) const {
    // A bogus string has length 0, so without this test it would equal an empty one.
    if (isBogus() || other.isBogus())
        return isBogus() && other.isBogus();
    return length() == other.length() && compare(0, length(), other, 0, other.length()) == 0;
}

bool String::operator==(const char16_t* text) const { return *this == String(text); }

bool String::operator<(const String& other) const { return compare(other) < 0; }

int8_t String::ComparePrefix(const String& other, int32_t n) const {
    return compare(0, length(), other, 0, n);
}

int32_t String::ToBytes(char* target, int32_t capacity) const {
    // Cast directly, a capacity of -1 would become a huge unsigned one.
    return extract(0, length(), target, static_cast<uint32_t>(capacity < 0 ? 0 : capacity), "");
}

} // namespace Processor
