// The message-table packer: layout and texts of a packed table, and every
// kind of source it refuses (with the line named and no output left behind).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/tool_test_support.h"

namespace {

using kvtest::ScratchDir;

// Packs small message sources with the packer tool and reads the result back through Table, which
// knows the layout: count, data size, one offset per id, then the texts. pack writes a source into
// the given scratch directory, runs the tool and returns its status and errors. One test covers
// the texts and the layout; the others feed repeated, malformed or missing sources and check the
// status, the named place and the files that remain.
constexpr uint32_t kCount = 2883;

// Little-endian. The uint8_t casts come first because plain char may be signed, and a byte such as
// 0xE9 would then fill the higher bits with ones.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// A packed table as the runtime's loader reads it.
struct Table {
    explicit Table(std::string file) : bytes(std::move(file)) {}
    uint32_t count() const { return le32(bytes, 0); }
    uint32_t dataSize() const { return le32(bytes, 4); }
    uint32_t offset(uint32_t id) const { return le32(bytes, 8 + 4 * id); }
    // The header takes 8 bytes and the offsets 4 * 2883 = 11532, so the texts start at byte 11540.
    // Offsets count from there and not from the start of the file.
    const char* data() const { return bytes.data() + 8 + 4 * kCount; }
    // The UTF-16 text at the id and the offset just past its terminating zero.
    std::u16string wide(uint32_t id, uint32_t* end = nullptr) const {
        std::u16string out;
        uint32_t at = offset(id);
        for (; at + 1 < dataSize(); at += 2) {
            const char16_t unit = char16_t(uint8_t(data()[at]) | uint8_t(data()[at + 1]) << 8);
            if (unit == 0)
                break;
            out += unit;
        }
        if (end)
            *end = at + 2;
        return out;
    }
    // Copies up to the first NUL. std::string keeps a NUL behind its last byte, so a read that
    // starts inside the file ends there at the latest.
    std::string narrow(uint32_t id) const { return std::string(data() + offset(id)); }
    std::string bytes;
};

kvtest::ToolResult pack(const ScratchDir& dir, const std::string& source) {
    kvtest::writeBytes(dir.file("messages.txt"), source);
    return kvtest::runTool({KV_MSGPACK, dir.file("messages.txt"), dir.file("out.msg")});
}

TEST(MessagePacker, PacksTextsAtTheirIdsWithEightBitTextsLast) {
    ScratchDir dir;
    // Only the first tab ends the id, so the raw tab in message 4 belongs to its text. The ids are
    // out of order on purpose of the first row's text, and 2882 is the highest one the table has
    // room for.
    const std::string source = "# a comment\n"
                               "\n"
                               "   \t \n"
                               "10\tlater id first\n"
                               "3\tE\\hxit\n"
                               "4\tcaption\\taccel\\thelp\traw tab\n"
                               "5\ttwo\\nlines \\\\ back\n"
                               "6\t\\u{41}\\u{e9}\\u{2382}\\u{1F600}\n"
                               "7\tGr\xC3\xBC\xC3\x9F"
                               "e \xE2\x82\xAC\n"
                               "8\t\n"
                               "566!\twindows-1252\n"
                               "1180!\tK\\x41\\xE9\\u{7E}\n"
                               "2630!\t\n"
                               "2882\tlast id"; // no line feed at the end
    const auto result = pack(dir, source);
    ASSERT_EQ(result.status, 0) << result.errors;
    const Table t(kvtest::readBytes(dir.file("out.msg")));
    ASSERT_GE(t.bytes.size(), 8u + 4 * kCount);
    EXPECT_EQ(t.count(), kCount);
    EXPECT_EQ(t.bytes.size(), 8u + 4 * kCount + t.dataSize());

    EXPECT_EQ(t.wide(10), u"later id first");
    EXPECT_EQ(t.wide(3), u"E\u2382xit");
    EXPECT_EQ(t.wide(4), u"caption\taccel\thelp\traw tab");
    EXPECT_EQ(t.wide(5), u"two\nlines \\ back");
    // U+1F600 lies above U+FFFF and needs two units: 0x1F600 - 0x10000 = 0xF600, whose upper ten
    // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
    EXPECT_EQ(t.wide(6), std::u16string(u"A\u00e9\u2382") + char16_t(0xD83D) + char16_t(0xDE00));
    EXPECT_EQ(t.wide(7), u"Gr\u00fc\u00dfe \u20ac");
    EXPECT_EQ(t.wide(8), u"");
    EXPECT_EQ(t.wide(100), u""); // not listed
    EXPECT_EQ(t.wide(2882), u"last id");
    EXPECT_EQ(t.narrow(566), "windows-1252");
    EXPECT_EQ(t.narrow(1180), "KA\xE9~");
    EXPECT_EQ(t.narrow(2630), "");

    const std::vector<uint32_t> eightBit = {566, 1180, 2630};
    uint32_t wideEnd = 0;
    // Ids that the source does not list take part too: each needs an offset inside the data and,
    // unless it is in eightBit, an even one with UTF-16 text. wideEnd grows to the place just past
    // the last of those texts.
    for (uint32_t id = 0; id < kCount; ++id) {
        ASSERT_LT(t.offset(id), t.dataSize()) << "message " << id;
        if (std::count(eightBit.begin(), eightBit.end(), id))
            continue;
        EXPECT_EQ(t.offset(id) % 2, 0u) << "message " << id;
        uint32_t end = 0;
        t.wide(id, &end);
        wideEnd = std::max(wideEnd, end);
    }
    for (uint32_t id : eightBit)
        EXPECT_GE(t.offset(id), wideEnd) << "message " << id;
    EXPECT_EQ(t.data()[t.dataSize() - 1], '\0');
}

struct Refusal {
    const char* what;
    std::string source;
    const char* place; // "messages.txt:<line>" or with a column
};

TEST(MessagePacker, RefusesBadSourcesNamingTheLineAndLeavesNoOutput) {
    // Columns count bytes from 1, and here a tab is one column: in "unknown escape" the id, the
    // tab and "a" take 1 to 3 and the backslash stands at 4. Some cases would give a plain
    // character if read loosely: seven digits would make "A", and C0 AF a slash.
    const Refusal cases[] = {
        {"duplicate id", "1\ta\n2\tb\n1\tc\n", "messages.txt:3:"},
        {"id not below 2883", "2883\tx\n", "messages.txt:1:"},
        {"huge id", "99999999999999999999\tx\n", "messages.txt:1:"},
        {"no tab after the id", "12 text\n", "messages.txt:1:"},
        {"no id", "# ok\nabc\tx\n", "messages.txt:2:"},
        {"unknown escape", "1\ta\\qb\n", "messages.txt:1:4:"},
        {"backslash at the end", "1\tab\\\n", "messages.txt:1:5:"},
        {"\\u without braces", "1\t\\u41\n", "messages.txt:1:"},
        {"\\u{} empty", "1\t\\u{}\n", "messages.txt:1:"},
        {"\\u{ unclosed", "1\t\\u{41\n", "messages.txt:1:"},
        {"\\u{ seven digits", "1\t\\u{0000041}\n", "messages.txt:1:"},
        {"beyond U+10FFFF", "1\t\\u{110000}\n", "messages.txt:1:"},
        {"lone high surrogate", "1\t\\u{D800}\n", "messages.txt:1:"},
        {"lone low surrogate", "1\tx\\u{DFFF}\n", "messages.txt:1:4:"},
        {"NUL by escape", "1\t\\u{0}\n", "messages.txt:1:"},
        {"NUL byte", std::string("1\ta\0b\n", 6), "messages.txt:1:"},
        {"\\x in a UTF-16 text", "1\t\\x41\n", "messages.txt:1:"},
        {"\\x00 in an 8-bit text", "566!\t\\x00\n", "messages.txt:1:"},
        {"\\x with one digit", "566!\t\\x4\n", "messages.txt:1:"},
        {"non-ASCII in an 8-bit text", "566!\twindows-\xC3\xA9\n", "messages.txt:1:"},
        {"\\h in an 8-bit text", "566!\t\\h\n", "messages.txt:1:"},
        {"\\u above 7F in an 8-bit text", "566!\t\\u{E9}\n", "messages.txt:1:"},
        {"8-bit mark on another id", "5!\tx\n", "messages.txt:1:"},
        {"8-bit id without its mark", "1\tx\n566\twindows-1252\n", "messages.txt:2:"},
        {"invalid UTF-8", "1\tok\n2\ta\xC3(\n", "messages.txt:2:4:"},
        {"overlong UTF-8", "1\t\xC0\xAF\n", "messages.txt:1:"},
        {"encoded surrogate", "1\t\xED\xA0\x80\n", "messages.txt:1:"},
        {"carriage return", "1\tx\r\n", "messages.txt:1:"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const auto result = pack(dir, c.source);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(c.place), std::string::npos) << result.errors;
        // The source must be the only file left, so an output begun before the bad line was met
        // would fail here, as would a temporary file.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"messages.txt"});
    }
}

TEST(MessagePacker, FailureLeavesAnEarlierOutputUntouched) {
    ScratchDir dir;
    ASSERT_EQ(pack(dir, "1\tfirst\n").status, 0);
    const std::string before = kvtest::readBytes(dir.file("out.msg"));
    // The same directory is used again, so this run has the first run's output in its way. The
    // first line is still good and the refusal comes at the second, when the packer has already
    // accepted a message.
    EXPECT_EQ(pack(dir, "1\tfirst\n1\tagain\n").status, 1);
    EXPECT_EQ(kvtest::readBytes(dir.file("out.msg")), before);
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"messages.txt", "out.msg"}));
}

TEST(MessagePacker, MissingSourceIsRefused) {
    ScratchDir dir;
    const auto result = kvtest::runTool({KV_MSGPACK, dir.file("none.txt"), dir.file("out.msg")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("none.txt"), std::string::npos) << result.errors;
    EXPECT_FALSE(kvtest::exists(dir.file("out.msg")));
}

} // namespace
