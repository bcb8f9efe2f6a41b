/*
 * Reads short buffers through buf_ifile and checks counts, positions and the stored error after
 * each step. A plain read reports a short count and leaves the file good, while read_exact and the
 * unsupported calls store an error, and the first one stored stays. The constructor's last
 * argument chooses between a copy of the bytes (true) and the caller's memory in place (false).
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/common/message_table.h"
#include "runtime/markup/file.h"

namespace {

// Each digit equals its offset, so a byte read tells the position it came from. The tests pass
// length 10, which leaves the closing NUL outside the file.
const char kTen[] = "0123456789";

TEST(BufFile, ReadsInPiecesUntilTheEnd) {
    buf_ifile<char> f(kTen, 10, true);
    char buf[4];
    // A value that no read here can give, so the first check shows that read sets the count.
    uint32_t count = 99;
    const uint32_t expected[] = {4, 4, 2, 0};
    for (uint32_t e : expected) {
        f.read(buf, 4, count);
        EXPECT_EQ(count, e);
    }
    EXPECT_TRUE(f.good()); // reading at the end stores no error by itself
}

TEST(BufFile, ReadExactShortReadStoresEndOfFileOnce) {
    buf_ifile<char> f(kTen, 10, false);
    // Two of the four bytes asked for are left: they still reach the buffer before the error is
    // stored.
    f.seek_set(8);
    char buf[4] = {};
    read_exact(f, buf, 4);
    EXPECT_EQ(std::memcmp(buf, "89", 2), 0);
    ASSERT_EQ(f.error().GetCode(), 0x40002u);
    EXPECT_EQ(f.error().GetIds(), 0x7ef132f0ull | (0xd18a9c75ull << 32));
    const Common::ErrorBlock* first = f.error().Block();
    read_exact(f, buf, 4);
    // The same block address, not just an equal error: the second failure replaces nothing.
    EXPECT_EQ(f.error().Block(), first);
    // The text is the loaded message, referenced rather than copied.
    icu::UnicodeString text;
    f.error().GetText(text);
    EXPECT_EQ(text, icu::UnicodeString(message_text(1056)));
    EXPECT_EQ(text, icu::UnicodeString(u"The end of the file has been reached."));
}

TEST(BufFile, SeeksDoNotClamp) {
    buf_ifile<char> f(kTen, 10, false);
    EXPECT_EQ(f.seek_end(-3), 7);
    char c = 0;
    uint32_t count = 0;
    f.read(&c, 1, count);
    EXPECT_EQ(c, '7');
    // Positions outside the data are accepted and returned as they are, and reads there give no
    // bytes. The later relative seek counts from the unclamped 20, so 20 - 15 = 5; a position
    // clamped to 10 would not lead there.
    EXPECT_EQ(f.seek_set(-1), -1);
    f.read(&c, 1, count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(f.seek_set(20), 20);
    f.read(&c, 1, count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(f.seek_cur(-15), 5);
    EXPECT_TRUE(f.good());
}

TEST(BufFile, SizeKeepsThePosition) {
    buf_ifile<char> f(kTen, 10, false);
    f.seek_set(5);
    EXPECT_EQ(f.size(), 10);
    EXPECT_EQ(f.seek_cur(0), 5);
    EXPECT_EQ(f.rewind(), 0);
    EXPECT_EQ(f.seek_cur(0), 0);
}

TEST(BufFile, UnsupportedOperationsStoreTheFirstErrorOnly) {
    struct Case {
        void (*call)(buf_ifile<char>&);
        uint32_t id1, id2;
    };
    const Case cases[] = {
        {[](buf_ifile<char>& f) { f.unsupported_range(1, 2); }, 0x7ef13324, 0xd18a9c75},
        {[](buf_ifile<char>& f) { f.unsupported_read_range(1, 2, 0); }, 0x7ef13333, 0xd18a9c75},
        {[](buf_ifile<char>& f) { f.unsupported(); }, 0xb08c83b5, 0xa9be4c92},
    };
    for (const Case& c : cases) {
        buf_ifile<char> f(kTen, 10, false);
        c.call(f);
        EXPECT_EQ(f.error().GetCode(), 0x4000eu);
        EXPECT_EQ(f.error().GetIds(), c.id1 | (uint64_t(c.id2) << 32));
        icu::UnicodeString text;
        f.error().GetText(text);
        EXPECT_EQ(text, icu::UnicodeString(u"The operation is not supported."));
    }
    // After a short read the short-read error stays.
    buf_ifile<char> f(kTen, 10, false);
    char buf[16];
    read_exact(f, buf, 16);
    f.unsupported_range(0, 0);
    f.unsupported();
    EXPECT_EQ(f.error().GetCode(), 0x40002u);
}

TEST(BufFile, InPlaceFileSeesTheCallersBytesAtEachRead) {
    char data[] = "abcd";
    buf_ifile<char> f(data, 4, false);
    buf_ifile<char> copy(data, 4, true);
    // Changed after both files were made, so only the file without its own copy can show the new
    // byte.
    data[0] = 'X';
    char c = 0;
    uint32_t count = 0;
    f.read(&c, 1, count);
    EXPECT_EQ(c, 'X');
    copy.read(&c, 1, count);
    EXPECT_EQ(c, 'a');
}

// One error holder whatever base the file is reached through.
TEST(BufFile, OneErrorHolderThroughEveryBase) {
    buf_ifile<char> f(kTen, 10, false);
    raccess_file& r = f;
    r.unsupported_range(0, 0);
    i_file& i = f;
    sized_file& s = f;
    EXPECT_EQ(i.error().Block(), s.error().Block());
    EXPECT_EQ(static_cast<file_object&>(f).error().GetCode(), 0x4000eu);
    EXPECT_EQ(s.size(), 10); // through the shared base, the most-derived overrider
}

} // namespace
