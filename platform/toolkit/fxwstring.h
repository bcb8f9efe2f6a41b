// FXWString: the toolkit's wide string, a value of UTF-16 code units.
//
// User-visible text, markup and resource names travel as FXWString. FOX 1.6
// itself speaks UTF-8 (FXString): every call into FOX converts with
// toUTF8()/fromUTF8(); ICU takes the string as an icu::UnicodeString.
// Conversions never split a surrogate pair: a pair is converted as one
// character, and an unpaired surrogate becomes U+FFFD (UTF-8) or the
// substitute byte (8-bit text).
//
// 8-bit text in the system's code page (fromANSI/getANSI) goes through the
// codec that the runtime installs with setAnsiCodec(); until one is installed
// (and in programs without the runtime) Latin-1 is used.
#pragma once

#include <fox-1.6/fx.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/toolkit/cnumbers.h"

namespace FX {

class FXWString {
public:
    typedef char16_t Unit;

    FXWString() = default;
    FXWString(const char16_t* text);               // NUL-terminated; null gives empty
    FXWString(const char16_t* text, FXint length); // exactly `length` units (negative: empty)
    FXWString(FXint count, char16_t unit);         // `count` copies of one unit
    FXWString(const std::u16string& text) : s_(text) {}
    FXWString(std::u16string&& text) : s_(std::move(text)) {}
    FXWString(const icu::UnicodeString& text); // a bogus string gives empty
    FXWString& operator=(const icu::UnicodeString& text);
    FXWString& operator=(const char16_t* text);

    // UTF-8 (FOX's text) in and out. Invalid UTF-8 bytes become U+FFFD.
    static FXWString fromUTF8(const FXString& text);
    static FXWString fromUTF8(const char* text, size_t length);
    static FXWString fromUTF8(const char* text);
    FXString toUTF8() const;
    std::string toStdUTF8() const;

    // Each byte becomes the code unit of the same value (no code page).
    static FXWString fromLatin1(const char* bytes, size_t length);
    static FXWString fromLatin1(const char* text);

    // 8-bit text in the system's code page (through the installed codec).
    // `length` < 0: up to the terminating NUL. Replaces the string; returns it.
    FXWString& fromANSI(const char* bytes, FXint length = -1);
    // Writes the string as 8-bit text into `buffer`, which holds `limit`
    // bytes: at most limit - 1 bytes of text and always a terminating NUL
    // (when limit > 0). Cuts only between characters. Returns the number of
    // text bytes written (without the NUL).
    FXint getANSI(char* buffer, FXint limit) const;
    // The whole string as 8-bit text of the code page.
    std::string getANSI() const;

    // Narrow copy into `buffer` of `size` bytes, NUL-terminated: units up to
    // U+00FF are copied as bytes, any other character becomes '?'. Returns the
    // number of bytes written without the NUL.
    FXint extract(char* buffer, FXint size) const;

    // ICU.
    icu::UnicodeString toUnicodeString() const;
    operator icu::UnicodeString() const { return toUnicodeString(); }

    // Access.
    FXint length() const { return FXint(s_.size()); }
    bool empty() const { return s_.empty(); }
    const char16_t* text() const { return s_.c_str(); } // NUL-terminated
    const char16_t* data() const { return s_.data(); }
    // Unit at `i`; 0 outside the string.
    char16_t at(FXint i) const { return (i >= 0 && i < length()) ? s_[size_t(i)] : u'\0'; }
    char16_t operator[](FXint i) const { return at(i); }
    const std::u16string& str() const { return s_; }
    // The code point starting at `i` (a surrogate pair as one character).
    FXwchar codePointAt(FXint i) const;

    // Changes.
    FXWString& clear() {
        s_.clear();
        return *this;
    }
    FXWString& assign(const char16_t* text, FXint length);
    FXWString& append(const FXWString& text) {
        s_ += text.s_;
        return *this;
    }
    FXWString& append(const char16_t* text, FXint length);
    FXWString& append(char16_t unit) {
        s_ += unit;
        return *this;
    }
    FXWString& appendCodePoint(FXwchar c);
    FXWString& prepend(const FXWString& text) {
        s_.insert(0, text.s_);
        return *this;
    }
    FXWString& insert(FXint pos, const FXWString& text); // pos clamped to [0, length]
    FXWString& insert(FXint pos, char16_t unit);
    FXWString& remove(FXint pos, FXint count); // range clamped
    FXWString& replace(FXint pos, FXint count, const FXWString& text);
    FXWString& substitute(char16_t original, char16_t replacement); // every occurrence
    FXWString& substitute(const FXWString& original, const FXWString& replacement);
    FXWString& trim(); // white space at both ends
    FXWString& operator+=(const FXWString& text) { return append(text); }
    FXWString& operator+=(const char16_t* text) { return append(FXWString(text)); }
    FXWString& operator+=(char16_t unit) { return append(unit); }

    // Parts. Positions are code units; arguments out of range are clamped.
    FXWString left(FXint n) const;
    FXWString right(FXint n) const;
    // `n` units from `pos`; a negative pos counts off the part before the
    // start (mid(-1, 3) gives the first two units).
    FXWString mid(FXint pos, FXint n) const;
    // Everything from `pos` to the end.
    FXWString mid(FXint pos) const { return mid(pos, length() - (pos < 0 ? 0 : pos)); }
    // Text before the n-th occurrence of `c` counted from the start (n > 0) or
    // from the end (n < 0: -1 is the last one). Without that occurrence the
    // whole string; n == 0 gives the empty string.
    FXWString before(char16_t c, FXint n = 1) const;
    // Text after the n-th occurrence of `c` (same counting). Without that
    // occurrence the empty string; n == 0 gives the whole string.
    FXWString after(char16_t c, FXint n = 1) const;
    FXWString rbefore(char16_t c, FXint n = 1) const { return before(c, -n); }
    FXWString rafter(char16_t c, FXint n = 1) const { return after(c, -n); }
    // Part `index` (from 0) of the text cut at every `separator`; past the
    // last part the empty string.
    FXWString extractPart(FXint index, char16_t separator) const;

    // Search. Answers -1 when not found.
    FXint find(char16_t c, FXint pos = 0) const;
    FXint find(const FXWString& text, FXint pos = 0) const;
    FXint rfind(char16_t c, FXint pos = 2147483647) const;
    FXint rfind(const FXWString& text, FXint pos = 2147483647) const;
    bool contains(char16_t c) const { return find(c) >= 0; }
    bool contains(const FXWString& text) const { return find(text) >= 0; }
    FXint count(char16_t c) const;

    // Case (full Unicode case mapping, root locale).
    FXWString toLower() const;
    FXWString toUpper() const;

    // Comparison of code-unit values (<0, 0, >0).
    static int compare(const FXWString& a, const FXWString& b);
    // Case-insensitive comparison (Unicode case folding).
    static int caseCompare(const FXWString& a, const FXWString& b);
    int compare(const FXWString& other) const { return compare(*this, other); }
    int caseCompare(const FXWString& other) const { return caseCompare(*this, other); }

    // Numbers, read as the 32-bit C library reads them (see cnumbers.h).
    FXuint getUnsignedValue(int base = 10) const;
    FXint getIntValue(int base = 10) const;
    // strtod of the text's narrow form; 0.0 when there is no number.
    FXdouble getDoubleValue() const;

    friend bool operator==(const FXWString& a, const FXWString& b) { return a.s_ == b.s_; }
    friend bool operator!=(const FXWString& a, const FXWString& b) { return a.s_ != b.s_; }
    friend bool operator<(const FXWString& a, const FXWString& b) { return a.s_ < b.s_; }
    friend bool operator>(const FXWString& a, const FXWString& b) { return a.s_ > b.s_; }
    friend bool operator<=(const FXWString& a, const FXWString& b) { return a.s_ <= b.s_; }
    friend bool operator>=(const FXWString& a, const FXWString& b) { return a.s_ >= b.s_; }
    friend bool operator==(const FXWString& a, const char16_t* b) { return a.s_ == (b ? b : u""); }
    friend bool operator!=(const FXWString& a, const char16_t* b) { return !(a == b); }
    friend FXWString operator+(const FXWString& a, const FXWString& b) { return FXWString(a.s_ + b.s_); }
    friend FXWString operator+(const FXWString& a, const char16_t* b) { return a + FXWString(b); }
    friend FXWString operator+(const char16_t* a, const FXWString& b) { return FXWString(a) + b; }
    friend FXWString operator+(const FXWString& a, char16_t b) {
        FXWString r(a);
        r += b;
        return r;
    }

private:
    std::u16string s_;
};

// Numbers as text.
FXWString FXWStringVal(FXint number, FXint base = 10);
FXWString FXWStringVal(FXuint number, FXint base = 10);
// Shortest form that reads back the same value ("%.*g").
FXWString FXWStringVal(FXdouble number, FXint precision = 6);

// Wide text to 8-bit text for FOX and for verb names: UTF-8.
FXString WideToChar(const FXWString& text);
FXString WideToChar(const char16_t* text);
// UTF-8 to wide text.
FXWString CharToWide(const FXString& text);
FXWString CharToWide(const char* text);

// An owned, NUL-terminated 8-bit copy (UTF-8) of a wide text. An empty text
// gives the shared empty string, which is not freed. Movable, not copyable.
class FXNarrowBuffer {
public:
    FXNarrowBuffer() = default;
    explicit FXNarrowBuffer(const FXWString& text);
    FXNarrowBuffer(FXNarrowBuffer&& other) noexcept;
    FXNarrowBuffer& operator=(FXNarrowBuffer&& other) noexcept;
    FXNarrowBuffer(const FXNarrowBuffer&) = delete;
    FXNarrowBuffer& operator=(const FXNarrowBuffer&) = delete;
    ~FXNarrowBuffer();
    const char* text() const { return owned_ ? owned_ : ""; }
    operator const char*() const { return text(); }
    size_t length() const { return length_; }
    bool isShared() const { return owned_ == nullptr; }

private:
    char* owned_ = nullptr;
    size_t length_ = 0;
};
FXNarrowBuffer WideToCharBuffer(const FXWString& text);

// The code-page codec for 8-bit text. The runtime installs one built on its
// converters; both functions must be callable from any thread.
struct FXAnsiCodec {
    // Decodes `length` bytes into `out` (replacing its content).
    void (*toWide)(const char* bytes, size_t length, std::u16string& out);
    // Encodes `length` units into at most `capacity` bytes of `out` without
    // cutting a character; returns the number of bytes written.
    size_t (*fromWide)(const char16_t* text, size_t length, char* out, size_t capacity);
    // Number of bytes the whole text needs.
    size_t (*measure)(const char16_t* text, size_t length);
};
// Installs `codec` (null restores the Latin-1 fallback). The codec must stay
// valid until it is replaced.
void setAnsiCodec(const FXAnsiCodec* codec);
const FXAnsiCodec* getAnsiCodec();
// The fallback: bytes are Latin-1; characters above U+00FF become '?'.
const FXAnsiCodec& latin1AnsiCodec();

} // namespace FX
