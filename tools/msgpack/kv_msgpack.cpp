// kv-msgpack SOURCE OUTPUT
//
// Packs the message source (resources/messages.txt) into the message table
// "ob_boot_dynamic.msg": the count (2883), the data size, one offset per
// message id counted from the start of the data area, then the texts. UTF-16
// texts (little-endian, ended by a 16-bit zero) come first, the nine 8-bit
// texts (ended by a NUL byte) after all of them, so every UTF-16 text starts
// at an even offset. Every empty UTF-16 text shares the one empty text at
// offset 0.
//
// Source lines:
//   # comment            blank lines are ignored too
//   <id><TAB><text>      a UTF-16 message
//   <id>!<TAB><text>     one of the nine 8-bit messages (ASCII or \xHH bytes)
// Escapes: \t \n \\, \h (U+2382, the hot-key mark), \u{H...} (1 to 6 hex
// digits, any code point but a surrogate; above U+FFFF it is stored as a
// surrogate pair), \xHH (one byte, 8-bit texts only). A text cannot hold NUL.

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/utf16.h"
#include "tools/common/tool_support.h"

namespace {

using kvtool::Failure;

constexpr uint32_t kMessageCount = 2883;

// The messages whose readers take them as 8-bit text: code-page names, the
// product and web-address texts, the plural rule, the locale name and the
// font encodings.
const std::set<uint32_t> kEightBitIds = {566, 567, 569, 1180, 1443, 1503, 2526, 2630, 2872};

struct Message {
    bool listed = false;
    bool eightBit = false;
    int line = 0;
    std::u16string wide;
    std::string narrow;
};

class SourceError {
public:
    SourceError(const std::string& source, int line) : prefix_(source + ":" + std::to_string(line)) {}
    [[noreturn]] void fail(const std::string& message) const { throw Failure(prefix_ + ": " + message); }
    [[noreturn]] void failAt(size_t column, const std::string& message) const {
        throw Failure(prefix_ + ":" + std::to_string(column) + ": " + message);
    }

private:
    std::string prefix_;
};

int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string hex(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", value);
    return buffer;
}

// Resolves the text of a line, from byte `begin` to its end, into the message;
// errors name the line and the 1-based byte column.
void readText(const std::string& line, size_t begin, const SourceError& at, Message& message) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const unsigned char* end = bytes + line.size();
    size_t i = begin;
    auto store = [&](uint32_t cp, size_t column) {
        if (cp == 0)
            at.failAt(column, "a text cannot hold NUL (texts end at the first NUL)");
        if (message.eightBit) {
            if (cp > 0x7F)
                at.failAt(column, hex(cp) + " does not fit an 8-bit text (ASCII or \\xHH only)");
            message.narrow += static_cast<char>(cp);
        } else {
            kv::AppendUtf16(message.wide, cp);
        }
    };
    while (i < line.size()) {
        const size_t column = i + 1;
        const unsigned char c = bytes[i];
        if (c == '\r')
            at.failAt(column, "carriage return in a line (the source must use LF line ends)");
        if (c != '\\') {
            uint32_t cp = 0;
            const size_t length = kvtool::decodeUtf8(bytes + i, end, cp);
            if (length == 0)
                at.failAt(column, "invalid UTF-8");
            if (message.eightBit && cp > 0x7F)
                at.failAt(column, "non-ASCII character " + hex(cp) + " in an 8-bit text");
            store(cp, column);
            i += length;
            continue;
        }
        if (i + 1 >= line.size())
            at.failAt(column, "backslash at the end of the line");
        const char e = line[i + 1];
        i += 2;
        switch (e) {
        case 't':
            store('\t', column);
            break;
        case 'n':
            store('\n', column);
            break;
        case '\\':
            store('\\', column);
            break;
        case 'h':
            if (message.eightBit)
                at.failAt(column, "\\h (U+2382) does not fit an 8-bit text");
            store(0x2382, column);
            break;
        case 'x': {
            if (!message.eightBit)
                at.failAt(column, "\\xHH is for 8-bit texts only");
            const int high = i < line.size() ? hexValue(bytes[i]) : -1;
            const int low = i + 1 < line.size() ? hexValue(bytes[i + 1]) : -1;
            if (high < 0 || low < 0)
                at.failAt(column, "\\x needs two hex digits");
            const int value = high * 16 + low;
            if (value == 0)
                at.failAt(column, "a text cannot hold NUL (texts end at the first NUL)");
            message.narrow += static_cast<char>(value);
            i += 2;
            break;
        }
        case 'u': {
            if (i >= line.size() || line[i] != '{')
                at.failAt(column, "\\u needs {hex digits}");
            ++i;
            uint32_t value = 0;
            size_t digits = 0;
            while (i < line.size() && hexValue(bytes[i]) >= 0) {
                if (++digits > 6)
                    at.failAt(column, "\\u{...} takes at most 6 hex digits");
                value = value * 16 + static_cast<uint32_t>(hexValue(bytes[i]));
                ++i;
            }
            if (digits == 0)
                at.failAt(column, "\\u{...} needs at least one hex digit");
            if (i >= line.size() || line[i] != '}')
                at.failAt(column, "\\u{... is not closed by }");
            ++i;
            if (value > 0x10FFFF)
                at.failAt(column, hex(value) + " is not a code point");
            if (kv::IsSurrogate(value))
                at.failAt(column, "lone surrogate " + hex(value));
            store(value, column);
            break;
        }
        default:
            at.failAt(column, std::string("unknown escape \\") + e);
        }
    }
}

std::vector<Message> readSource(const std::vector<unsigned char>& bytes, const std::string& name) {
    std::vector<Message> messages(kMessageCount);
    size_t start = 0;
    int lineNumber = 0;
    while (start < bytes.size()) {
        size_t stop = start;
        while (stop < bytes.size() && bytes[stop] != '\n')
            ++stop;
        const std::string line(bytes.begin() + static_cast<long>(start),
                               bytes.begin() + static_cast<long>(stop));
        start = stop + 1;
        ++lineNumber;
        const SourceError at(name, lineNumber);
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') {
            if (line.find('\r') != std::string::npos)
                at.fail("carriage return in a line (the source must use LF line ends)");
            continue;
        }
        size_t i = 0;
        uint32_t id = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            if (id < kMessageCount)
                id = id * 10 + static_cast<uint32_t>(line[i] - '0');
            ++i;
        }
        if (i == 0)
            at.fail("expected <id><TAB><text> or <id>!<TAB><text>");
        const bool eightBit = i < line.size() && line[i] == '!';
        if (eightBit)
            ++i;
        if (i >= line.size() || line[i] != '\t')
            at.fail("expected a tab after the id " + line.substr(0, i));
        if (id >= kMessageCount)
            at.fail("id " + line.substr(0, eightBit ? i - 1 : i) + " is not below " +
                    std::to_string(kMessageCount));
        Message& message = messages[id];
        if (message.listed)
            at.fail("duplicate id " + std::to_string(id) + " (first at line " + std::to_string(message.line) +
                    ")");
        if (eightBit && !kEightBitIds.count(id))
            at.fail("id " + std::to_string(id) + " is not one of the nine 8-bit messages");
        if (!eightBit && kEightBitIds.count(id))
            at.fail("id " + std::to_string(id) + " is an 8-bit message: write it as " + std::to_string(id) +
                    "!<TAB><text>");
        message.listed = true;
        message.eightBit = eightBit;
        message.line = lineNumber;
        readText(line, i + 1, at, message);
    }
    return messages;
}

std::vector<unsigned char> pack(const std::vector<Message>& messages) {
    std::vector<uint32_t> offsets(kMessageCount, 0);
    std::vector<unsigned char> data = {0, 0}; // the shared empty UTF-16 text
    for (uint32_t id = 0; id < kMessageCount; ++id) {
        const Message& m = messages[id];
        if (m.eightBit || m.wide.empty())
            continue;
        offsets[id] = static_cast<uint32_t>(data.size());
        for (char16_t unit : m.wide) {
            data.push_back(static_cast<unsigned char>(unit));
            data.push_back(static_cast<unsigned char>(unit >> 8));
        }
        data.push_back(0);
        data.push_back(0);
    }
    for (uint32_t id = 0; id < kMessageCount; ++id) {
        const Message& m = messages[id];
        if (!m.eightBit)
            continue;
        offsets[id] = static_cast<uint32_t>(data.size());
        data.insert(data.end(), m.narrow.begin(), m.narrow.end());
        data.push_back(0);
    }
    if (data.size() > UINT32_MAX)
        throw Failure("the texts exceed 4 GiB");
    std::vector<unsigned char> out;
    out.reserve(8 + 4 * kMessageCount + data.size());
    kvtool::appendLe32(out, kMessageCount);
    kvtool::appendLe32(out, static_cast<uint32_t>(data.size()));
    for (uint32_t offset : offsets)
        kvtool::appendLe32(out, offset);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

int packMain(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv-msgpack SOURCE OUTPUT\n");
        return 2;
    }
    const std::vector<Message> messages = readSource(kvtool::readFile(argv[1]), argv[1]);
    kvtool::writeFileAtomically(argv[2], pack(messages));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return kvtool::runTool("kv-msgpack", packMain, argc, argv); }
