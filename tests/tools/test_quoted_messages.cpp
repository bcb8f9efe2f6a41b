// Reads back the message table that the build packs from resources/messages.txt
// and checks every fixed text of tests/tools/quoted_messages.tsv at its id.
// The table is parsed here on its own (count, data size, offsets, texts), so a
// fault of the packer cannot hide behind the same fault in a shared reader.

#include <gtest/gtest.h>

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef KV_PACKED_MESSAGES
#error "KV_PACKED_MESSAGES must name the packed ob_boot_dynamic.msg"
#endif
#ifndef KV_QUOTED_MESSAGES
#error "KV_QUOTED_MESSAGES must name quoted_messages.tsv"
#endif

namespace {

// Checks the message table of the build against a list of texts kept in a tab-separated file.
// PackedTable loads the binary file and checks its bounds, readQuotedRows turns the list into
// rows, and the QuotedMessages fixture loads both once for its tests. A bad packed file raises no
// failure by itself but is described by error(), so a test has to look there before it asks for an
// offset or a text.
constexpr uint32_t kMessageCount = 2883;

// The nine messages that the runtime reads as 8-bit text.
const std::set<uint32_t> kNarrowIds = {566, 567, 569, 1180, 1443, 1503, 2526, 2630, 2872};

struct QuotedRow {
    uint32_t id = 0;
    bool narrow = false;
    std::string text; // UTF-8
    int line = 0;
};

// A row without an id is reported and skipped, so one run names all such rows. A file that cannot
// be opened gives no rows, which the header test then refuses as an empty list.
std::vector<QuotedRow> readQuotedRows(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot open " << path;
    std::vector<QuotedRow> rows;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) {
            ADD_FAILURE() << path << ":" << lineNo << ": no id and tab";
            continue;
        }
        QuotedRow row;
        row.line = lineNo;
        std::string key = line.substr(0, tab);
        if (key.back() == '!') {
            row.narrow = true;
            key.pop_back();
        }
        row.id = static_cast<uint32_t>(std::stoul(key));
        for (size_t i = tab + 1; i < line.size(); ++i) {
            char c = line[i];
            // Backslash t and n become a tab and a line feed; any other escaped character stands
            // for itself. Both characters are consumed together, so two backslashes and a "t" give
            // one backslash and "t", not a tab. A single backslash at the end of the line is kept.
            if (c == '\\' && i + 1 < line.size()) {
                const char e = line[++i];
                c = e == 't' ? '\t' : e == 'n' ? '\n' : e;
            }
            row.text += c;
        }
        rows.push_back(row);
    }
    return rows;
}

// The packed file, parsed: offsets and the data area, with bounded text reads.
class PackedTable {
public:
    explicit PackedTable(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error_ = "cannot open " + path;
            return;
        }
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes_.size() < 8) {
            error_ = "shorter than its header";
            return;
        }
        count_ = word(0);
        dataSize_ = word(4);
        if (count_ != kMessageCount) {
            error_ = "count is " + std::to_string(count_);
            return;
        }
        // Held in 64 bits so that adding a huge data size from the header cannot wrap around and
        // match the file's real size. With 2883 messages the data starts at 8 + 11532 = 11540.
        const uint64_t dataStart = 8 + 4ull * count_;
        if (bytes_.size() != dataStart + dataSize_) {
            error_ = "file size " + std::to_string(bytes_.size()) + " does not match data size " +
                     std::to_string(dataSize_);
            return;
        }
        data_ = bytes_.data() + dataStart;
        for (uint32_t i = 0; i < count_; ++i) {
            offsets_.push_back(word(8 + 4 * i));
            // An offset equal to the data size is refused as well, because even an empty text
            // needs room for its terminator.
            if (offsets_.back() >= dataSize_) {
                error_ = "offset of message " + std::to_string(i) + " lies outside the data";
                return;
            }
        }
    }

    const std::string& error() const { return error_; }
    // at() throws std::out_of_range for an id past the table, and for every id when the
    // constructor stopped before it read the offsets.
    uint32_t offset(uint32_t id) const { return offsets_.at(id); }

    // The UTF-16 text at the id's offset; false when it has no terminating zero.
    bool wide(uint32_t id, std::u16string& out, uint32_t& end) const {
        out.clear();
        // Both bytes of a unit must lie inside the data, so a single byte left at the end is not
        // read. end is set only when the terminator is found.
        for (uint32_t at = offsets_.at(id); at + 1 < dataSize_; at += 2) {
            const char16_t unit = static_cast<char16_t>(data_[at] | (data_[at + 1] << 8));
            if (unit == 0) {
                end = at + 2;
                return true;
            }
            out += unit;
        }
        return false;
    }

    // The 8-bit text at the id's offset; false when it has no terminating NUL.
    bool narrow(uint32_t id, std::string& out, uint32_t& end) const {
        out.clear();
        for (uint32_t at = offsets_.at(id); at < dataSize_; ++at) {
            if (data_[at] == 0) {
                end = at + 1;
                return true;
            }
            out += static_cast<char>(data_[at]);
        }
        return false;
    }

private:
    // Little-endian and without a bounds check: the constructor asks for 8 bytes before reading
    // the header, and for the exact file size before reading the offsets.
    uint32_t word(size_t at) const {
        return uint32_t(bytes_[at]) | uint32_t(bytes_[at + 1]) << 8 | uint32_t(bytes_[at + 2]) << 16 |
               uint32_t(bytes_[at + 3]) << 24;
    }

    std::vector<unsigned char> bytes_;
    // Points into bytes_, which must not change once this is set.
    const unsigned char* data_ = nullptr;
    uint32_t count_ = 0;
    uint32_t dataSize_ = 0;
    std::vector<uint32_t> offsets_;
    std::string error_;
};

std::string hexUnits(const std::u16string& s) {
    std::ostringstream o;
    o << std::hex;
    for (char16_t u : s)
        o << " " << unsigned(u);
    return o.str();
}

// gtest makes a new fixture object for each test, so the parsed data sits in static members, built
// before the first test and deleted after the last. The tests only read it and do not depend on
// their order.
class QuotedMessages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        table_ = new PackedTable(KV_PACKED_MESSAGES);
        rows_ = new std::vector<QuotedRow>(readQuotedRows(KV_QUOTED_MESSAGES));
    }
    static void TearDownTestSuite() {
        delete table_;
        delete rows_;
        table_ = nullptr;
        rows_ = nullptr;
    }
    static PackedTable* table_;
    static std::vector<QuotedRow>* rows_;
};

PackedTable* QuotedMessages::table_ = nullptr;
std::vector<QuotedRow>* QuotedMessages::rows_ = nullptr;

TEST_F(QuotedMessages, TableHasItsHeaderAndBoundedOffsets) {
    // Not fatal, unlike in the other two tests: the checks of the quoted list below do not need
    // the packed table and still run when it is bad.
    EXPECT_EQ(table_->error(), "");
    // The quoted table itself: ids in range and each listed once, 8-bit marks only on the nine.
    ASSERT_FALSE(rows_->empty());
    std::set<uint32_t> seen;
    for (const QuotedRow& row : *rows_) {
        EXPECT_LT(row.id, kMessageCount) << "line " << row.line;
        EXPECT_TRUE(seen.insert(row.id).second) << "id " << row.id << " listed twice";
        // Holds in both directions: a mark on another id fails, and so does one of the nine ids
        // listed without its mark.
        EXPECT_EQ(row.narrow, kNarrowIds.count(row.id) == 1) << "id " << row.id;
    }
}

TEST_F(QuotedMessages, EveryQuotedTextIsAtItsId) {
    ASSERT_EQ(table_->error(), "");
    for (const QuotedRow& row : *rows_) {
        SCOPED_TRACE("message " + std::to_string(row.id));
        uint32_t end = 0;
        if (row.narrow) {
            std::string text;
            ASSERT_TRUE(table_->narrow(row.id, text, end)) << "no terminating NUL";
            EXPECT_EQ(text, row.text);
        } else {
            std::u16string text;
            EXPECT_EQ(table_->offset(row.id) % 2, 0u) << "UTF-16 text at an odd offset";
            ASSERT_TRUE(table_->wide(row.id, text, end)) << "no terminating 16-bit zero";
            const icu::UnicodeString expected = icu::UnicodeString::fromUTF8(row.text);
            // getBuffer() does not promise a terminating zero, so the length is passed along. Both
            // sides are then UTF-16 units, the euro sign for instance being one unit, 20ac,
            // against three bytes in the list.
            const std::u16string want(expected.getBuffer(), expected.length());
            EXPECT_EQ(text, want) << "stored:" << hexUnits(text) << "\nwanted:" << hexUnits(want);
        }
    }
}

TEST_F(QuotedMessages, NineEightBitTextsFollowAllUtf16Texts) {
    ASSERT_EQ(table_->error(), "");
    uint32_t wideEnd = 0;
    // Goes through all ids and not just the quoted ones, so a text that the list does not mention
    // still has to be aligned and terminated.
    for (uint32_t id = 0; id < kMessageCount; ++id) {
        if (kNarrowIds.count(id))
            continue;
        SCOPED_TRACE("message " + std::to_string(id));
        std::u16string text;
        uint32_t end = 0;
        EXPECT_EQ(table_->offset(id) % 2, 0u);
        ASSERT_TRUE(table_->wide(id, text, end)) << "no terminating 16-bit zero";
        wideEnd = std::max(wideEnd, end);
    }
    for (uint32_t id : kNarrowIds) {
        SCOPED_TRACE("message " + std::to_string(id));
        std::string text;
        uint32_t end = 0;
        ASSERT_TRUE(table_->narrow(id, text, end)) << "no terminating NUL";
        EXPECT_FALSE(text.empty());
        // wideEnd is the place just past the last UTF-16 terminator, so an 8-bit text may start
        // exactly there. Bytes of any length can then follow without moving a UTF-16 text to an
        // odd offset.
        EXPECT_GE(table_->offset(id), wideEnd) << "8-bit text inside the UTF-16 texts";
    }
}

} // namespace
