/*
 * Checks the 32-bit number parsers against tables of text, base and expected result. One table
 * drives strtoul32 in its end-pointer form and, widened to UTF-16, in its counted form, so both
 * must give the same value and stop at the same place. The signed calls share a second table,
 * where overflow is clamped to the nearer end of the 32-bit range.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/cnumbers.h"
#include "platform/toolkit/fxwstring.h"

using namespace FX;

namespace {

struct UlCase {
    const char* text;
    int base;
    uint32_t value;
    // Characters consumed, with leading blanks and the sign included; 0 when nothing was
    // converted.
    size_t used;
};

// The 32-bit C library's strtoul, including its sign and overflow rules.
TEST(CNumbers, Strtoul32BehavesAsThe32BitCLibrary) {
    // A minus sign negates modulo 2^32, so "-4294967295" gives 1, but a magnitude of 4294967296
    // has already overflowed and gives 4294967295 even with the sign.
    const UlCase cases[] = {
        {"0", 10, 0, 1},
        {"42", 10, 42, 2},
        {"  \t42xyz", 10, 42, 5},
        {"+7", 10, 7, 2},
        {"-1", 10, 4294967295u, 2},
        {"-4294967295", 10, 1, 11},
        {"4294967295", 10, 4294967295u, 10},
        {"4294967296", 10, 4294967295u, 10},
        {"99999999999999999999", 10, 4294967295u, 20},
        {"-4294967296", 10, 4294967295u, 11},
        {"", 10, 0, 0},
        {"abc", 10, 0, 0},
        {"-", 10, 0, 0},
        {"0x1F", 0, 31, 4},
        {"0X1f", 16, 31, 4},
        {"1f", 16, 31, 2},
        {"017", 0, 15, 3},
        {"089", 0, 0, 1}, // octal stops at 8
        {"0x", 0, 0, 1},  // the "0" only
        {"0xg", 16, 0, 1},
        {"zz", 36, 1295, 2},
        {"12", 1, 0, 0}, // invalid base
        {"12", 37, 0, 0},
    };
    for (const UlCase& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(strtoul32(c.text, &end, c.base), c.value) << c.text;
        EXPECT_EQ(size_t(end - c.text), c.used) << c.text;
        // The UTF-16 and counted forms agree.
        FXWString w = FXWString::fromLatin1(c.text);
        // No case expects 99, so a call that leaves the count unset fails.
        size_t used = 99;
        EXPECT_EQ(strtoul32(w.data(), size_t(w.length()), &used, c.base), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST(CNumbers, CountedFormStopsAtTheLength) {
    size_t used = 0;
    EXPECT_EQ(strtoul32("12345", 3, &used, 10), 123u);
    EXPECT_EQ(used, 3u);
    // With length 0 there is nothing to read, so a null pointer is accepted.
    EXPECT_EQ(strtoul32(static_cast<const char*>(nullptr), 0, &used, 10), 0u);
}

TEST(CNumbers, AtoiAndStrtolSaturateAt32Bits) {
    struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"-1", -1},
        {"12abc", 12},
        {"abc", 0},
        {"  -0042", -42},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"3000000000", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    for (auto& c : cases) {
        EXPECT_EQ(atoi32(c.text), c.value) << c.text;
        EXPECT_EQ(strtol32(c.text), c.value) << c.text;
        EXPECT_EQ(atoi32(FXWString::fromLatin1(c.text).text()), c.value) << c.text;
    }
    // Base 0 finds the 0x prefix behind the sign too.
    EXPECT_EQ(strtol32("-0x10", nullptr, 0), -16);
}

} // namespace
