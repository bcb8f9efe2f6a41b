/*
 * Checks String's equality, ordering, construction from 8-bit and UTF-16 text, and conversion to
 * bytes.
 */
#include "runtime/processor/string.h"

#include <gtest/gtest.h>

using Processor::String;

TEST(String, EqualityAndBogusStrings) {
    String a, b;
    a.setToBogus();
    b.setToBogus();
    EXPECT_TRUE(a == b);
    // A bogus string differs from an empty one in either order.
    EXPECT_FALSE(a == String());
    EXPECT_FALSE(String() == a);
    EXPECT_TRUE(String(u"abc") == u"abc");
    EXPECT_FALSE(String(u"abc") == String(u"abd"));
    EXPECT_EQ(a.Data(), nullptr);
}

TEST(String, EightBitTextIsBytes) {
    // The byte 0xE9 becomes the one unit U+00E9; it is not read as UTF-8.
    String s("a\xE9");
    ASSERT_EQ(s.length(), 2);
    EXPECT_EQ(s.charAt(1), 0x00E9);
    // The explicit length keeps the NUL in the middle.
    EXPECT_EQ(String("x\0y", 3).length(), 3);
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(String(static_cast<const char16_t*>(nullptr)).IsEmpty());
}

TEST(String, OrderAndPrefix) {
    EXPECT_TRUE(String(u"ab") < String(u"abc"));
    EXPECT_FALSE(String(u"ab") < String(u"ab"));
    EXPECT_EQ(String(u"ab").ComparePrefix(String(u"abc"), 2), 0);
    EXPECT_NE(String(u"ab").ComparePrefix(String(u"abc"), 3), 0);
    EXPECT_EQ(String(u"ab").charAt(2), 0xFFFF);
}

TEST(String, InvariantBytes) {
    String s(u"Ab-1");
    char buffer[8] = {};
    EXPECT_EQ(s.ToBytes(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Ab-1");
    // Without a buffer the call still answers the length needed.
    EXPECT_EQ(s.ToBytes(nullptr, 0), 4);
}
