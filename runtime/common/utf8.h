// UTF-8 to UTF-16 decoding used by the binary markup readers and by the
// rebuilding of serialized errors.
#pragma once

#include <cstddef>
#include <string>

#include <unicode/unistr.h>

namespace Common {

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
char16_t* utf8_decode_padded_to_utf16(char16_t* out, const char* bytes, std::size_t length, bool& valid);

} // namespace Common

using Common::utf8_append_to_utf16;
using Common::utf8_decode_padded_to_utf16;
using Common::utf8_decode_to_utf16;
using Common::utf8_to_utf16;
