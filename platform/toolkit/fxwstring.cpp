/*
 * Implements a UTF-16 string value on top of std::u16string, with conversions to and from UTF-8,
 * Latin-1, ICU strings and a replaceable 8-bit codec. Two local functions do the UTF-8 work, and
 * the string's methods, the free conversion functions and the owned narrow copies all end in them.
 * Code-page text goes through a codec pointer shared by the whole process, which starts at the
 * Latin-1 functions; extract and fromLatin1 call those functions directly, whatever codec is
 * installed. Methods that take signed positions clamp or reject them first, because std::u16string
 * throws on a start past its end.
 */
#include "platform/toolkit/fxwstring.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/locid.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FX {
namespace {

// FOX and ICU take signed 32-bit lengths, so a larger size is cut to the greatest one instead of
// turning negative.
FXint clampLength(size_t n) { return n > 0x7FFFFFFF ? 0x7FFFFFFF : FXint(n); }

// The plain comparisons settle the common ASCII cases before ICU is asked, which adds the Unicode
// spaces such as U+00A0 and U+3000.
bool isSpace16(char16_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || u_isUWhiteSpace(c); }

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8Of(const char16_t* s, size_t n) {
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        UChar32 c = s[i++];
        // The test on i comes before s[i] is read, so a lead surrogate at the very end counts as
        // unpaired. For D83D DE00 the pair gives U+1F600, written below as F0 9F 98 80.
        if (U16_IS_LEAD(c) && i < n && U16_IS_TRAIL(s[i])) {
            c = U16_GET_SUPPLEMENTARY(c, s[i]);
            ++i;
        } else if (U16_IS_SURROGATE(c)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-8 to UTF-16. Each maximal ill-formed part (a lead byte with the valid
// continuation bytes that follow it, or one stray byte) becomes one U+FFFD.
std::u16string utf16Of(const char* p, size_t n) {
    std::u16string out;
    out.reserve(n);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
    size_t i = 0;
    while (i < n) {
        unsigned b = s[i];
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        size_t need;
        UChar32 c;
        // Narrowing the second byte after E0, ED, F0 and F4 rejects overlong forms, surrogates and
        // values above U+10FFFF at once, so the finished value needs no check.
        unsigned lo = 0x80, hi = 0xBF; // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            c = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F; // no encoded surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            c = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        } else {
            // Lands here for a stray continuation byte, for C0 and C1, which could only begin
            // overlong forms, and for F5 and above.
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        // j counts the bytes accepted, lead included. E2 82 AC starts with c = 2, becomes 0x82 and
        // then 0x20AC, and leaves j at 3, above need = 2, which marks success.
        size_t j = 1;
        for (; j <= need && i + j < n; ++j) {
            unsigned t = s[i + j];
            unsigned l = j == 1 ? lo : 0x80, h = j == 1 ? hi : 0xBF;
            if (t < l || t > h)
                break;
            c = (c << 6) | UChar32(t & 0x3F);
        }
        // Only accepted bytes are skipped, so the byte that broke the sequence is read again as a
        // new start: E2 82 41 gives U+FFFD and then 'A'. Input that ends too early also leaves j
        // at or below need.
        i += j;
        if (j <= need) {
            out += char16_t(0xFFFD);
        } else if (c >= 0x10000) {
            out += char16_t(U16_LEAD(c));
            out += char16_t(U16_TRAIL(c));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// Latin-1 codec: the fallback before the runtime installs its converters.
void latin1ToWide(const char* bytes, size_t length, std::u16string& out) {
    out.clear();
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
        out += char16_t(static_cast<unsigned char>(bytes[i]));
}

// Writes no terminating NUL; callers that need one keep a byte back. A surrogate pair yields a
// single '?', since its lead unit is above 0xFF and its trail is skipped.
size_t latin1FromWide(const char16_t* text, size_t length, char* out, size_t capacity) {
    size_t w = 0;
    for (size_t i = 0; i < length && w < capacity; ++i) {
        char16_t c = text[i];
        if (U16_IS_LEAD(c) && i + 1 < length && U16_IS_TRAIL(text[i + 1]))
            ++i; // one character
        out[w++] = c <= 0xFF ? char(c) : '?';
    }
    return w;
}

// Must step over pairs just as latin1FromWide does, or a buffer sized by it would not match what
// is written.
size_t latin1Measure(const char16_t* text, size_t length) {
    size_t n = 0;
    for (size_t i = 0; i < length; ++i, ++n)
        if (U16_IS_LEAD(text[i]) && i + 1 < length && U16_IS_TRAIL(text[i + 1]))
            ++i;
    return n;
}

const FXAnsiCodec kLatin1 = {latin1ToWide, latin1FromWide, latin1Measure};
// Constant-initialised to the fallback, so conversions work even from static constructors that run
// before a codec is installed.
std::atomic<const FXAnsiCodec*> gCodec{&kLatin1};

} // namespace

const FXAnsiCodec& latin1AnsiCodec() { return kLatin1; }
// Null is replaced here, so the stored pointer is never null and callers use getAnsiCodec()
// without a check.
void setAnsiCodec(const FXAnsiCodec* codec) { gCodec.store(codec ? codec : &kLatin1); }
const FXAnsiCodec* getAnsiCodec() { return gCodec.load(); }

FXWString::FXWString(const char16_t* text) {
    // std::u16string may not be built from a null pointer, hence the test.
    if (text)
        s_ = text;
}

FXWString::FXWString(const char16_t* text, FXint length) {
    if (text && length > 0)
        s_.assign(text, size_t(length));
}

FXWString::FXWString(FXint count, char16_t unit) {
    if (count > 0)
        s_.assign(size_t(count), unit);
}

FXWString::FXWString(const icu::UnicodeString& text) { *this = text; }

FXWString& FXWString::operator=(const icu::UnicodeString& text) {
    // A bogus ICU string has no buffer to read, so it is handled before getBuffer is called.
    if (text.isBogus())
        s_.clear();
    else
        s_.assign(text.getBuffer(), size_t(text.length()));
    return *this;
}

FXWString& FXWString::operator=(const char16_t* text) {
    if (text)
        s_ = text;
    else
        s_.clear();
    return *this;
}

FXWString FXWString::fromUTF8(const FXString& text) {
    return FXWString(utf16Of(text.text(), size_t(text.length())));
}
FXWString FXWString::fromUTF8(const char* text, size_t length) {
    return text ? FXWString(utf16Of(text, length)) : FXWString();
}
FXWString FXWString::fromUTF8(const char* text) {
    return text ? FXWString(utf16Of(text, strlen(text))) : FXWString();
}

FXString FXWString::toUTF8() const {
    std::string u = utf8Of(s_.data(), s_.size());
    return FXString(u.data(), clampLength(u.size()));
}

std::string FXWString::toStdUTF8() const { return utf8Of(s_.data(), s_.size()); }

FXWString FXWString::fromLatin1(const char* bytes, size_t length) {
    FXWString r;
    if (bytes)
        latin1ToWide(bytes, length, r.s_);
    return r;
}

FXWString FXWString::fromLatin1(const char* text) {
    return text ? fromLatin1(text, strlen(text)) : FXWString();
}

FXWString& FXWString::fromANSI(const char* bytes, FXint length) {
    if (!bytes) {
        s_.clear();
        return *this;
    }
    size_t n = length < 0 ? strlen(bytes) : size_t(length);
    // Decodes into a local string, so the old content stays until the codec has returned.
    std::u16string out;
    getAnsiCodec()->toWide(bytes, n, out);
    s_.swap(out);
    return *this;
}

FXint FXWString::getANSI(char* buffer, FXint limit) const {
    if (!buffer || limit <= 0)
        return 0;
    // One byte of the limit is kept back for the NUL. The result is clamped as well, so that a
    // codec reporting more than its capacity cannot move the NUL past the buffer.
    size_t n = getAnsiCodec()->fromWide(s_.data(), s_.size(), buffer, size_t(limit) - 1);
    if (n > size_t(limit) - 1)
        n = size_t(limit) - 1;
    buffer[n] = '\0';
    return FXint(n);
}

std::string FXWString::getANSI() const {
    // The pointer is fetched once so that measuring and encoding use the same codec even if
    // another thread installs a new one in between.
    const FXAnsiCodec* codec = getAnsiCodec();
    std::string out(codec->measure(s_.data(), s_.size()), '\0');
    size_t n = codec->fromWide(s_.data(), s_.size(), &out[0], out.size());
    // Drops the padding when the codec wrote fewer bytes than it measured.
    out.resize(n < out.size() ? n : out.size());
    return out;
}

FXint FXWString::extract(char* buffer, FXint size) const {
    if (!buffer || size <= 0)
        return 0;
    size_t n = latin1FromWide(s_.data(), s_.size(), buffer, size_t(size) - 1);
    buffer[n] = '\0';
    return FXint(n);
}

icu::UnicodeString FXWString::toUnicodeString() const {
    return icu::UnicodeString(s_.data(), clampLength(s_.size()));
}

// An index on the trail half of a pair, or on an unpaired surrogate, returns that unit itself. A
// caller walking the text must advance by two when the result is 0x10000 or more.
FXwchar FXWString::codePointAt(FXint i) const {
    if (i < 0 || i >= length())
        return 0;
    char16_t c = s_[size_t(i)];
    if (U16_IS_LEAD(c) && i + 1 < length() && U16_IS_TRAIL(s_[size_t(i) + 1]))
        return FXwchar(U16_GET_SUPPLEMENTARY(c, s_[size_t(i) + 1]));
    return c;
}

FXWString& FXWString::assign(const char16_t* text, FXint length) {
    if (text && length > 0)
        s_.assign(text, size_t(length));
    else
        s_.clear();
    return *this;
}

FXWString& FXWString::append(const char16_t* text, FXint length) {
    if (text && length > 0)
        s_.append(text, size_t(length));
    return *this;
}

// Values above U+10FFFF become U+FFFD, but a value in the surrogate range is stored as it is and
// only replaced on conversion to UTF-8.
FXWString& FXWString::appendCodePoint(FXwchar c) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
        s_ += char16_t(U16_LEAD(c));
        s_ += char16_t(U16_TRAIL(c));
    } else if (c < 0x10000) {
        s_ += char16_t(c);
    } else {
        s_ += char16_t(0xFFFD);
    }
    return *this;
}

FXWString& FXWString::insert(FXint pos, const FXWString& text) {
    if (pos < 0)
        pos = 0;
    if (pos > length())
        pos = length();
    s_.insert(size_t(pos), text.s_);
    return *this;
}

FXWString& FXWString::insert(FXint pos, char16_t unit) { return insert(pos, FXWString(1, unit)); }

FXWString& FXWString::remove(FXint pos, FXint count) {
    // The part of the range before the start is taken off the count: remove(-1, 3) becomes
    // position 0, count 2. A count reaching past the end is cut by erase itself.
    if (pos < 0) {
        count += pos;
        pos = 0;
    }
    if (count <= 0 || pos >= length())
        return *this;
    s_.erase(size_t(pos), size_t(count));
    return *this;
}

FXWString& FXWString::replace(FXint pos, FXint count, const FXWString& text) {
    if (pos < 0) {
        count += pos;
        pos = 0;
    }
    if (pos > length())
        pos = length();
    // A range wholly before the start ends up with a negative count; at zero the call becomes a
    // plain insertion at the front.
    if (count < 0)
        count = 0;
    s_.replace(size_t(pos), size_t(count), text.s_);
    return *this;
}

FXWString& FXWString::substitute(char16_t original, char16_t replacement) {
    for (char16_t& c : s_)
        if (c == original)
            c = replacement;
    return *this;
}

FXWString& FXWString::substitute(const FXWString& original, const FXWString& replacement) {
    // An empty pattern is found at every position without moving pos forward, so the loop below
    // would never end.
    if (original.empty())
        return *this;
    // The result is built apart and swapped in last, so either argument may be this very string.
    // Inserted text is not searched again: replacing "aa" by "b" in "aaa" copies "b", goes on at 2
    // and gives "ba".
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = s_.find(original.s_, pos);
        if (hit == std::u16string::npos)
            break;
        out.append(s_, pos, hit - pos);
        out += replacement.s_;
        pos = hit + original.s_.size();
    }
    out.append(s_, pos, std::u16string::npos);
    s_.swap(out);
    return *this;
}

FXWString& FXWString::trim() {
    size_t b = 0, e = s_.size();
    while (b < e && isSpace16(s_[b]))
        ++b;
    // Stops at b, so a string of nothing but white space becomes empty.
    while (e > b && isSpace16(s_[e - 1]))
        --e;
    s_ = s_.substr(b, e - b);
    return *this;
}

FXWString FXWString::left(FXint n) const { return mid(0, n); }

FXWString FXWString::right(FXint n) const {
    if (n <= 0)
        return FXWString();
    if (n >= length())
        return *this;
    return FXWString(s_.substr(size_t(length() - n)));
}

FXWString FXWString::mid(FXint pos, FXint n) const {
    if (pos < 0) {
        // Only the part that lies inside the string counts.
        long long end = (long long)pos + n;
        pos = 0;
        n = end < 0 ? 0 : FXint(end);
    }
    if (n <= 0 || pos >= length())
        return FXWString();
    // Compared by subtraction, since pos + n could overflow for a large n.
    if (n > length() - pos)
        n = length() - pos;
    return FXWString(s_.substr(size_t(pos), size_t(n)));
}

namespace {
// Position of the n-th occurrence of c (n > 0 from the start, n < 0 from the
// end), or -1.
FXint nthPosition(const std::u16string& s, char16_t c, FXint n) {
    // Each match moves n one step towards zero, and the match that reaches zero is the answer. In
    // "a.b.c" with n = -2 the scan from the end passes index 3 and returns 1, so before gives "a"
    // and after gives "b.c".
    if (n > 0) {
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] == c && --n == 0)
                return FXint(i);
    } else if (n < 0) {
        for (size_t i = s.size(); i-- > 0;)
            if (s[i] == c && ++n == 0)
                return FXint(i);
    }
    return -1;
}
} // namespace

FXWString FXWString::before(char16_t c, FXint n) const {
    if (n == 0)
        return FXWString();
    FXint p = nthPosition(s_, c, n);
    return p < 0 ? *this : FXWString(s_.substr(0, size_t(p)));
}

FXWString FXWString::after(char16_t c, FXint n) const {
    if (n == 0)
        return *this;
    FXint p = nthPosition(s_, c, n);
    return p < 0 ? FXWString() : FXWString(s_.substr(size_t(p) + 1));
}

FXWString FXWString::extractPart(FXint index, char16_t separator) const {
    if (index < 0)
        return FXWString();
    size_t start = 0;
    // Skips one separator per round, leaving start at the wanted part. For "a;b;c" and index 1,
    // start becomes 2 and the next separator is at 3, giving "b". Adjacent separators enclose an
    // empty part.
    for (FXint k = 0; k < index; ++k) {
        size_t hit = s_.find(separator, start);
        if (hit == std::u16string::npos)
            return FXWString();
        start = hit + 1;
    }
    size_t end = s_.find(separator, start);
    return FXWString(s_.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
}

FXint FXWString::find(char16_t c, FXint pos) const {
    if (pos < 0)
        pos = 0;
    // No upper check is needed: a start past the end simply finds nothing.
    size_t r = s_.find(c, size_t(pos));
    return r == std::u16string::npos ? -1 : FXint(r);
}

// An empty text is found at pos itself, up to and including the position just after the last unit.
FXint FXWString::find(const FXWString& text, FXint pos) const {
    if (pos < 0)
        pos = 0;
    if (pos > length())
        return -1;
    size_t r = s_.find(text.s_, size_t(pos));
    return r == std::u16string::npos ? -1 : FXint(r);
}

FXint FXWString::rfind(char16_t c, FXint pos) const {
    if (pos < 0)
        return -1;
    size_t r = s_.rfind(c, size_t(pos));
    return r == std::u16string::npos ? -1 : FXint(r);
}

// pos is the last place where a match may start, not where it must end; a pos beyond the string
// searches all of it.
FXint FXWString::rfind(const FXWString& text, FXint pos) const {
    if (pos < 0)
        return -1;
    size_t r = s_.rfind(text.s_, size_t(pos));
    return r == std::u16string::npos ? -1 : FXint(r);
}

FXint FXWString::count(char16_t c) const {
    FXint n = 0;
    for (char16_t u : s_)
        if (u == c)
            ++n;
    return n;
}

FXWString FXWString::toLower() const {
    icu::UnicodeString u = toUnicodeString();
    // The root locale keeps the result independent of the user's language, so 'I' becomes 'i' even
    // under a Turkish default. Case mapping can change the length: upper-casing U+00DF gives "SS".
    u.toLower(icu::Locale::getRoot());
    return FXWString(u);
}

FXWString FXWString::toUpper() const {
    icu::UnicodeString u = toUnicodeString();
    u.toUpper(icu::Locale::getRoot());
    return FXWString(u);
}

// Orders by unit value, not by code point: a surrogate pair sorts before U+E000 to U+FFFF although
// its character is higher.
int FXWString::compare(const FXWString& a, const FXWString& b) {
    int r = a.s_.compare(b.s_);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int FXWString::caseCompare(const FXWString& a, const FXWString& b) {
    UErrorCode status = U_ZERO_ERROR;
    int r = u_strCaseCompare(a.s_.data(), clampLength(a.s_.size()), b.s_.data(), clampLength(b.s_.size()),
                             U_FOLD_CASE_DEFAULT, &status);
    // When ICU reports an error, the case-sensitive order is used so that there is still a
    // definite answer.
    if (U_FAILURE(status))
        return compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

FXuint FXWString::getUnsignedValue(int base) const {
    size_t used = 0;
    return strtoul32(s_.data(), s_.size(), &used, base);
}

FXint FXWString::getIntValue(int base) const { return strtol32(s_.c_str(), nullptr, base); }

FXdouble FXWString::getDoubleValue() const {
    // Only the first 127 characters take part. Characters above U+00FF arrive as '?', which ends
    // the number.
    char buffer[128];
    extract(buffer, sizeof buffer);
    return strtod(buffer, nullptr);
}

FXWString FXWStringVal(FXint number, FXint base) {
    if (number < 0) {
        // Negates in unsigned arithmetic because the lowest FXint has no positive counterpart:
        // -2147483648 becomes 2147483648u, which is printed after the minus sign.
        FXWString r(FXWStringVal(FXuint(0u - FXuint(number)), base));
        r.prepend(FXWString(u"-"));
        return r;
    }
    return FXWStringVal(FXuint(number), base);
}

FXWString FXWStringVal(FXuint number, FXint base) {
    if (base < 2 || base > 36)
        base = 10;
    // Base 2 needs the most room, 32 digits for a 32-bit number.
    char16_t digits[33];
    int n = 0;
    // The body runs at least once so that zero gives "0". Digits come out lowest first: 26 in base
    // 16 stores 'A' and then '1', and the loop below reads them backwards as "1A".
    do {
        FXuint d = number % FXuint(base);
        digits[n++] = char16_t(d < 10 ? u'0' + d : u'A' + (d - 10));
        number /= FXuint(base);
    } while (number);
    FXWString r;
    while (n > 0)
        r.append(digits[--n]);
    return r;
}

FXWString FXWStringVal(FXdouble number, FXint precision) {
    char buffer[64];
    if (precision < 0)
        precision = 0;
    if (precision > 30)
        precision = 30;
    // The precision counts significant digits, not decimals: 1234567 with 6 gives "1.23457e+06".
    // The limit of 30 keeps the longest text within the buffer.
    snprintf(buffer, sizeof buffer, "%.*g", precision, number);
    return FXWString::fromLatin1(buffer);
}

FXString WideToChar(const FXWString& text) { return text.toUTF8(); }
FXString WideToChar(const char16_t* text) { return FXWString(text).toUTF8(); }
FXWString CharToWide(const FXString& text) { return FXWString::fromUTF8(text); }
FXWString CharToWide(const char* text) { return FXWString::fromUTF8(text); }

FXNarrowBuffer::FXNarrowBuffer(const FXWString& text) {
    // owned_ stays null for an empty text; text() then answers a literal, and the destructor's
    // delete[] on null does nothing.
    if (text.empty())
        return;
    std::string u = text.toStdUTF8();
    owned_ = new char[u.size() + 1];
    memcpy(owned_, u.c_str(), u.size() + 1);
    // The length counts NUL characters inside the text too, so it can exceed what strlen finds.
    length_ = u.size();
}

FXNarrowBuffer::FXNarrowBuffer(FXNarrowBuffer&& other) noexcept
    : owned_(other.owned_), length_(other.length_) {
    // The source must let go of the pointer, or both destructors would free the same block; it is
    // left as a valid empty buffer.
    other.owned_ = nullptr;
    other.length_ = 0;
}

FXNarrowBuffer& FXNarrowBuffer::operator=(FXNarrowBuffer&& other) noexcept {
    // Without this test a self-move would free the block and then lose it.
    if (this != &other) {
        delete[] owned_;
        owned_ = other.owned_;
        length_ = other.length_;
        other.owned_ = nullptr;
        other.length_ = 0;
    }
    return *this;
}

FXNarrowBuffer::~FXNarrowBuffer() { delete[] owned_; }

FXNarrowBuffer WideToCharBuffer(const FXWString& text) { return FXNarrowBuffer(text); }

} // namespace FX
