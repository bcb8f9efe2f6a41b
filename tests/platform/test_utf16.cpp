/*
 * Checks that code points survive the trip to UTF-16 units and back, and that the surrogate tests
 * divide lead from trail at the right edge.
 */
#include <gtest/gtest.h>

#include "platform/utf16.h"

namespace {

TEST(Utf16, CodePointsAtThePlaneBoundariesGoThereAndBack) {
    struct Case {
        uint32_t cp;
        std::u16string units;
    };
    const Case cases[] = {
        {0x41, u"A"},
        {0xFFFF, std::u16string(1, char16_t(0xFFFF))},
        {0x10000, u"\xD800\xDC00"},
        {0x1F600, u"\xD83D\xDE00"},
        {0x10FFFF, u"\xDBFF\xDFFF"},
    };
    for (const Case& c : cases) {
        std::u16string out;
        kv::AppendUtf16(out, c.cp);
        EXPECT_EQ(out, c.units) << std::hex << c.cp;
        // Code points from 0x10000 up take two units: 0x1F600 less 0x10000 is 0xF600, which splits
        // into 0x3D and 0x200, giving D83D DE00.
        if (out.size() == 2) {
            EXPECT_TRUE(kv::IsLeadSurrogate(out[0]) && kv::IsTrailSurrogate(out[1]));
            EXPECT_EQ(kv::CombineSurrogates(out[0], out[1]), c.cp);
        } else {
            EXPECT_FALSE(kv::IsSurrogate(out[0]));
        }
    }
    EXPECT_TRUE(kv::IsSurrogate(0xD800) && kv::IsSurrogate(0xDFFF));
    EXPECT_FALSE(kv::IsLeadSurrogate(0xDC00) || kv::IsTrailSurrogate(0xDBFF));
}

} // namespace
