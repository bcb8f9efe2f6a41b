#include <gtest/gtest.h>

#include "runtime/common/utf8.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
    bool valid;
};

TEST(Utf8ToUtf16, DecodesAcceptedFormsAndReplacesOthers) {
    const Utf8Case cases[] = {
        {"empty", "", u"", true},
        {"ascii", "abc", u"abc", true},
        {"two-byte", "\xC3\xA9", u"\u00E9", true},
        {"three-byte", "\xE2\x82\xAC", u"\u20AC", true},
        {"E0 lower bound", "\xE0\xA0\x80", u"\u0800", true},
        {"bad continuation", "\xC3\x41", u"?A", false},
        {"four-byte lead", "\xF0", u"?", false},
        {"four-byte form not decoded", "\xF0\x9F\x98\x80", u"????", false},
        {"overlong C0", "\xC0\x80", u"??", false},
        {"overlong E0", "\xE0\x80\x80", u"???", false},
        {"lone continuation", "\x80x", u"?x", false},
        {"cut short", "a\xE2\x82", u"a??", false},
    };
    for (const auto& c : cases) {
        std::u16string out = u"stale";
        EXPECT_EQ(Common::utf8_to_utf16(out, c.bytes.data(), c.bytes.size()), c.valid) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(Utf8ToUtf16, NulEndsTheTextAndLengthBoundsTheRead) {
    const char bytes[] = {'a', 0, '\xFF', 'b'};
    std::u16string out;
    EXPECT_TRUE(Common::utf8_to_utf16(out, bytes, sizeof bytes));
    EXPECT_EQ(out, u"a");
    // A two-byte sequence whose second byte lies beyond the length is cut short.
    EXPECT_FALSE(Common::utf8_to_utf16(out, "\xC3\xA9", 1));
    EXPECT_EQ(out, u"?");
}

// The decoding into a buffer that may be read and written 16 places past
// the text: bytes after the text that would change it (a NUL, non-ASCII)
// are there, and must not count.
std::u16string decoded_padded(const std::string& s, bool& valid) {
    std::string bytes = s + std::string(16, '\xFF');
    bytes[s.size()] = '\0';
    std::u16string out(s.size() + 16, u'#');
    valid = true;
    char16_t* end = Common::utf8_decode_padded_to_utf16(&out[0], bytes.data(), s.size(), valid);
    out.resize(std::size_t(end - out.data()));
    return out;
}

// Long texts go through the blockwise ASCII path, short ones (padded) at
// once: a NUL, a non-ASCII or an invalid byte at any place within or after
// a block is still found.
TEST(Utf8ToUtf16, LongTextsAndAppending) {
    const std::string ascii = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ"; // 46 bytes
    const std::u16string wide(ascii.begin(), ascii.end());
    auto check = [](const std::string& s, const std::u16string& expected, bool valid, std::size_t length,
                    std::size_t at) {
        std::u16string out;
        EXPECT_EQ(Common::utf8_to_utf16(out, s.data(), s.size()), valid) << length << " " << at;
        EXPECT_EQ(out, expected) << length << " " << at;
        bool padded_valid;
        EXPECT_EQ(decoded_padded(s, padded_valid), expected) << "padded " << length << " " << at;
        EXPECT_EQ(padded_valid, valid) << "padded " << length << " " << at;
    };
    for (std::size_t length = 1; length <= ascii.size(); ++length) {
        const std::string text = ascii.substr(0, length);
        bool valid;
        EXPECT_EQ(decoded_padded(text, valid), wide.substr(0, length)) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string s = text;
            s[at] = '\0';
            check(s, wide.substr(0, at), true, length, at);
            s = text.substr(0, at) + "\xC3\xA9" + text.substr(at);
            check(s, wide.substr(0, at) + u"\u00E9" + wide.substr(at, length - at), true, length, at);
            s = text;
            s[at] = '\xFF';
            check(s, wide.substr(0, at) + u"?" + wide.substr(at + 1, length - at - 1), false, length, at);
        }
    }
    std::u16string out = u"kept ";
    EXPECT_FALSE(Common::utf8_append_to_utf16(out, "x\xC3", 2));
    EXPECT_TRUE(Common::utf8_append_to_utf16(out, ascii.data(), ascii.size()));
    EXPECT_EQ(out, u"kept x?" + wide);
}

TEST(Utf8ToUtf16, UnicodeStringOverload) {
    icu::UnicodeString out("old");
    EXPECT_TRUE(Common::utf8_to_utf16(out, "h\xC3\xA9", 3));
    EXPECT_EQ(out, icu::UnicodeString(u"h\u00E9"));
    EXPECT_TRUE(Common::utf8_to_utf16(out, "x", 0));
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
