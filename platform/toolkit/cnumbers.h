// Reading numbers the way the 32-bit C library does.
//
// The system was written for a C library whose `long` and `unsigned long` are
// 32 bits wide. Code that reads a number "with strtoul" or "with atoi" uses
// these helpers instead of the host's C library, whose long is 64 bits here:
//
//   strtoul32("-1")          == 4294967295   (negation in 32-bit unsigned arithmetic)
//   strtoul32("4294967296")  == 4294967295   (overflow saturates, as ERANGE does)
//   strtol32("3000000000")   == 2147483647   (saturates at LONG_MAX of 32 bits)
//   atoi32("-1")             == -1
//   atoi32("12abc")          == 12, atoi32("abc") == 0
//
// Leading white space (space, \t, \n, \v, \f, \r) is skipped, then an
// optional sign. Base 0 reads "0x"/"0X" as hexadecimal and a leading "0" as
// octal; base 16 accepts an optional "0x" prefix. Digits stop at the first
// character that is not a digit of the base. Without any digit the result is
// 0 and the end position is the start of the text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace FX {

// `end`, when given, receives the position after the last digit read (or the
// start when no digit was read). Bases outside 0 and 2..36 read nothing.
uint32_t strtoul32(const char* text, const char** end = nullptr, int base = 10);
uint32_t strtoul32(const char16_t* text, const char16_t** end = nullptr, int base = 10);
// The same over a counted text that need not be NUL-terminated.
uint32_t strtoul32(const char* text, size_t length, size_t* used, int base);
uint32_t strtoul32(const char16_t* text, size_t length, size_t* used, int base);

int32_t strtol32(const char* text, const char** end = nullptr, int base = 10);
int32_t strtol32(const char16_t* text, const char16_t** end = nullptr, int base = 10);

// atoi of the 32-bit C library: strtol32 in base 10.
int32_t atoi32(const char* text);
int32_t atoi32(const char16_t* text);

} // namespace FX
