// Processor::String: the runtime's text type, ICU's UnicodeString (UTF-16 code
// units) with the runtime's constructors and comparisons.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace Processor {

class String : public icu::UnicodeString {
public:
    String() = default;
    // Terminated UTF-16 text; a null pointer gives the empty string.
    String(const char16_t* text);
    String(const char16_t* text, int32_t count);
    explicit String(char16_t unit);
    String(const icu::UnicodeString& other) : icu::UnicodeString(other) {}
    String(const String& other) = default;
    String(String&& other) noexcept = default;
    // 8-bit text: each byte becomes the code unit of the same value; no code
    // page is applied.
    String(const char* bytes);
    String(const char* bytes, int32_t count);
    ~String() override;

    String& operator=(const String& other) = default;
    String& operator=(String&& other) noexcept = default;
    String& operator=(const icu::UnicodeString& other) {
        icu::UnicodeString::operator=(other);
        return *this;
    }

    // Both bogus, or neither bogus with the same code units.
    bool operator==(const String& other) const;
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator==(const char16_t* text) const;
    // Code-unit order of the whole strings: the order of maps keyed by strings.
    bool operator<(const String& other) const;
    // Compares the whole string with the first n units of the other.
    int8_t ComparePrefix(const String& other, int32_t n) const;
    bool IsEmpty() const { return length() == 0; }
    // The UTF-16 data; null when bogus or when the buffer is open for writing.
    const char16_t* Data() const { return getBuffer(); }
    // ICU's invariant-character extraction; answers the number of bytes the
    // whole string needs (at most capacity are written).
    int32_t ToBytes(char* target, int32_t capacity) const;
};

// The stored-text encoding of the password files: the runtime's scrambling
// text converter. Both answer false and leave out unchanged for an empty
// input or when the converter can't be made.
bool EncodeText(String& out, const String& in);
bool DecodeStoredText(String& out, const String& in);

} // namespace Processor
