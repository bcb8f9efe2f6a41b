#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "markup_test_util.h"

using markup_test::dump;

namespace {

// Builds binary markup by hand.
struct bxml {
    std::string bytes;
    explicit bxml(int version, bool magic = true) {
        if (magic)
            bytes = "BXML";
        bytes += char(version);
        bytes += char(1);
    }
    bxml& varint(uint32_t v) {
        do {
            unsigned char b = v & 0x7F;
            v >>= 7;
            bytes += char(v ? b | 0x80 : b);
        } while (v);
        return *this;
    }
    bxml& raw(const std::string& s) {
        bytes += s;
        return *this;
    }
    bxml& byte(unsigned char b) {
        bytes += char(b);
        return *this;
    }
    bxml& def(uint32_t id, const std::string& s) { return varint(id).varint(uint32_t(s.size())).raw(s); }
    bxml& text(const std::string& s) { return varint(uint32_t(s.size())).raw(s); }
};

struct outcome {
    bool ok;
    std::string tree;
};

outcome read(const std::string& bytes) {
    xml_document doc;
    buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
    unsigned line, column;
    const bool ok = parse_xml(doc, in, line, column);
    return {ok, dump(doc.root())};
}

class recorder : public xml_reader_interface {
public:
    std::string log;
    void startDocument() override { log += "D"; }
    void endDocument() override { log += "d"; }
    void startElement(const std::string& n) override { log += "<" + n; }
    void endElement() override { log += ">"; }
    void attribute(const std::string& n, const std::u16string& v) override {
        log += " " + n + "=" + markup_test::utf8(v);
    }
    void text(const std::u16string& v) override { log += "'" + markup_test::utf8(v) + "'"; }
    void rawData(const std::string& b) override { log += "#" + std::to_string(b.size()); }
};

std::string events(const std::string& bytes, bool* ok = nullptr) {
    recorder r;
    buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
    const bool result = read_binary_xml(r, in);
    if (ok)
        *ok = result;
    return r.log;
}

// The beginning of the shipped resource, closed after its first child.
std::string shipped_prefix() {
    bxml b(1);
    b.def(0, "resource").byte(0).varint(2).text("");
    b.def(1, "string").byte(1).def(2, "name").text("KELVANE_INTERNAL").varint(1).text("");
    b.text(" ");
    return b.bytes;
}

TEST(XmlBinary, Version1ReadsTheShippedForm) {
    const std::string bytes = shipped_prefix();
    EXPECT_EQ(bytes.substr(0, 17), std::string("BXML\x01\x01\x00\x08resource\x00", 17));
    const outcome o = read(bytes);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.tree, "resource{}[\"\"string{name=\"KELVANE_INTERNAL\" }[\"\"]\" \"]");
}

TEST(XmlBinary, NamesAreInternedAndRunsLandInOrder) {
    bxml c(1);
    c.def(5, "a").byte(2).def(6, "k").text("first").varint(6).text("second").varint(3).text("r0");
    c.def(7, "c").byte(0).varint(1).text("").text("r1");
    c.varint(7).byte(0).varint(0).text("only").text("r2");
    const outcome o = read(c.bytes);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.tree, "a{k=\"first\" }[\"r0\"c{}[\"\"]\"r1\"c{}[\"only\"]\"r2\"]");
}

// One name as the root's, a child's and attributes' name, by a small and a
// large identifier; the names come out whole wherever they are used.
TEST(XmlBinary, OneNameServesElementsAndAttributes) {
    bxml c(1);
    c.def(0, "n").byte(1).varint(0).text("v").varint(3).text("");
    c.varint(0).byte(1).def(5000, "big").text("x").varint(1).text("").text("");
    c.varint(5000).byte(2).varint(5000).text("y").varint(0).text("z").varint(1).text("t").text("e");
    const outcome o = read(c.bytes);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.tree, "n{n=\"v\" }[\"\"n{big=\"x\" }[\"\"]\"\"big{big=\"y\" n=\"z\" }[\"t\"]\"e\"]");
}

TEST(XmlBinary, VersionByte) {
    bool ok = true;
    EXPECT_EQ(events(std::string("\x03\x01\x00\x01"
                                 "a\x00\x01\x00",
                                 8),
                     &ok),
              "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(events(std::string("\x00\x00", 2), &ok), "");
    EXPECT_FALSE(ok);
    // The reserved byte may hold anything.
    EXPECT_EQ(events(std::string("\x01\xFF\x00\x01"
                                 "a\x00\x01\x00",
                                 8),
                     &ok),
              "D<a''>d");
    EXPECT_TRUE(ok);
}

TEST(XmlBinary, Varints) {
    recorder r;
    const std::string bytes("\x80\x01"
                            "\x81\x80\x80\x80\x80\x01"
                            "\x7F",
                            9);
    buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
    xml_reader_binary_old reader(in, r);
    EXPECT_EQ(reader.read_varint(), 128u);
    EXPECT_EQ(reader.read_varint(), 1u | (1u << 3)); // the sixth byte's shift wraps to 3
    EXPECT_EQ(reader.read_varint(), 127u);
    EXPECT_TRUE(in.good());
}

TEST(XmlBinary, Version2) {
    bool ok = false;
    // A root whose name identifier is 0: no element, and a good read.
    EXPECT_EQ(events(bxml(2, false).varint(0).bytes, &ok), "Dd");
    EXPECT_TRUE(ok);
    outcome o = read(bxml(2).varint(0).bytes);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.tree, "(null)");

    bxml b(2, false);
    b.def(1, "root").def(2, "x").varint(2 << 1).raw("v1").def(3, "x2").varint(0).varint(0); // attributes
    b.varint(7).raw("RAW");                                   // raw content run: 3 bytes
    b.def(4, "kid").varint(0).varint(6).raw("abc").varint(0); // child with text "abc"
    b.varint(6).raw("def");                                   // run after the child
    b.varint(0);                                              // end of children
    EXPECT_EQ(events(b.bytes, &ok), "D<root x=v1 x2=#3<kid'abc'>'def'>d");
    EXPECT_TRUE(ok);
    o = read("BXML" + b.bytes);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.tree, "root{x=\"v1\" x2=\"\" }[\"\"kid{}[\"abc\"]\"def\"]");
}

TEST(XmlBinary, RepeatedAttributeKeepsTheFirstValue) {
    bxml b(1);
    b.def(1, "e").byte(2).def(2, "a").text("one").varint(2).text("two").varint(1).text("");
    EXPECT_EQ(read(b.bytes).tree, "e{a=\"one\" }[\"\"]");
}

TEST(XmlBinary, InvalidUtf8BecomesQuestionMarks) {
    bxml b(1);
    b.def(1, "e").byte(0).varint(1).text("\xC3"
                                         "A");
    const outcome o = read(b.bytes);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.tree, "e{}[\"?A\"]");
}

TEST(XmlBinary, UndefinedIdentifierIsReadAsADefinition) {
    bxml b(1);
    b.def(9, "e").byte(0).varint(2).text("").def(3, "f").byte(0).varint(1).text("").text("");
    EXPECT_EQ(read(b.bytes).tree, "e{}[\"\"f{}[\"\"]\"\"]");
}

// A thread's readers share their name tables one after another: each
// document's names are its own (and a reader made while the thread ends,
// after the shared table has gone, reads as any other).
TEST(XmlBinary, NamesOfOneDocumentAreNotAnothers) {
    auto doc = [](const std::string& root, const std::string& attribute, const std::string& child) {
        bxml b(1);
        b.def(1, root).byte(1).def(2, attribute).text("v").varint(2).text("");
        b.def(3, child).byte(1).varint(2).text("w").varint(1).text("").text("");
        return b.bytes;
    };
    const std::string first = doc("a", "k", "c"), second = doc("bee", "kay", std::string(40, 's'));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read(first).tree, "a{k=\"v\" }[\"\"c{k=\"w\" }[\"\"]\"\"]");
        EXPECT_EQ(read(second).tree,
                  "bee{kay=\"v\" }[\"\"" + std::string(40, 's') + "{kay=\"w\" }[\"\"]\"\"]");
    }
    struct read_at_thread_end {
        const std::string* bytes;
        std::string* out;
        ~read_at_thread_end() { *out = read(*bytes).tree; }
    };
    std::string late;
    std::thread([&] {
        static thread_local read_at_thread_end reader;
        reader.bytes = &second;
        reader.out = &late;
        read(first); // leaves a table for the thread, gone before reader
    }).join();
    EXPECT_EQ(late, read(second).tree);
}

TEST(XmlBinary, EveryTruncationFailsCleanly) {
    bxml b(1);
    b.def(1, "root").byte(1).def(2, "a").text("value").varint(3).text("t0");
    b.def(3, "c").byte(0).varint(1).text("inner").text("t1");
    b.varint(3).byte(0).varint(1).text("").text("t2");
    ASSERT_TRUE(read(b.bytes).ok);
    for (std::size_t n = 4; n < b.bytes.size(); ++n)
        EXPECT_FALSE(read(b.bytes.substr(0, n)).ok) << n;

    bxml v2(2);
    v2.def(1, "r").def(2, "a").varint(4).raw("xy").varint(0).varint(4).raw("ab").def(3, "k").varint(0).varint(
        0);
    v2.varint(0).varint(0).varint(0);
    ASSERT_TRUE(read(v2.bytes).ok);
    for (std::size_t n = 4; n < v2.bytes.size(); ++n)
        EXPECT_FALSE(read(v2.bytes.substr(0, n)).ok) << n;
}

// An input that only reads (no size known): lengths are read in bounded pieces.
class stream_file : public i_file {
public:
    explicit stream_file(const std::string& d) : data_(d) {}
    void read(void* buffer, uint32_t n, uint32_t& count) override {
        count = std::min<uint32_t>(n, uint32_t(data_.size() - pos_));
        std::copy_n(data_.data() + pos_, count, static_cast<char*>(buffer));
        pos_ += count;
    }

private:
    std::string data_;
    std::size_t pos_ = 0;
};

TEST(XmlBinary, HostileLengthsFailWithoutHugeAllocations) {
    const std::string cases[] = {
        bxml(1).def(1, "e").byte(0).varint(1).varint(0xFFFFFFF0u).bytes, // a text
        bxml(1).varint(1).varint(0xFFFFFFF0u).bytes,                     // a name
        bxml(1).def(1, "e").byte(0).varint(0xFFFFFFFFu).text("").bytes,  // a run count
        bxml(2).def(1, "e").varint(0).varint(0xFFFFFFFFu).bytes,         // a raw run
        bxml(1).def(1, "e").byte(255).bytes,                             // an attribute count
    };
    for (const std::string& c : cases) {
        EXPECT_FALSE(read(c).ok);
        stream_file s(c);
        xml_document doc;
        unsigned line, column;
        EXPECT_FALSE(parse_xml(doc, s, line, column));
    }
}

TEST(XmlBinary, NestingIsLimited) {
    auto nested = [](unsigned depth) {
        bxml b(1);
        b.def(1, "e").byte(0).varint(2).text("");
        for (unsigned i = 1; i < depth; ++i)
            b.varint(1).byte(0).varint(i + 1 < depth ? 2 : 1).text("");
        for (unsigned i = 1; i < depth; ++i)
            b.text("");
        return b.bytes;
    };
    EXPECT_TRUE(read(nested(kXmlMaxDepth)).ok);
    EXPECT_FALSE(read(nested(kXmlMaxDepth + 1)).ok);
}

// Both versions and the text reader take the same depths.
TEST(XmlBinary, AllReadersAgreeOnTheNestingLimit) {
    auto version1 = [](unsigned depth) {
        bxml b(1);
        for (unsigned i = 0; i < depth; ++i)
            (i ? b.varint(1) : b.def(1, "e")).byte(0).varint(i + 1 < depth ? 2 : 1).text("");
        for (unsigned i = 1; i < depth; ++i)
            b.text("");
        return b.bytes;
    };
    auto version2 = [](unsigned depth) {
        bxml b(2);
        for (unsigned i = 0; i < depth; ++i)
            (i ? b.varint(1) : b.def(1, "e")).varint(0).varint(0); // no attributes, empty run
        b.varint(0);                                               // the innermost has no children
        for (unsigned i = 1; i < depth; ++i)
            b.varint(0).varint(0); // the run after the child, the end of the children
        return b.bytes;
    };
    for (unsigned depth : {kXmlMaxDepth - 1, kXmlMaxDepth, kXmlMaxDepth + 1}) {
        const bool expected = depth <= kXmlMaxDepth;
        EXPECT_EQ(read(version1(depth)).ok, expected) << depth;
        EXPECT_EQ(read(version2(depth)).ok, expected) << depth;
        EXPECT_EQ(read(markup_test::nested_text(depth)).ok, expected) << depth;
    }
}

// A long name repeated by one-byte references: the repeats are bounded by
// the input, so a small file cannot make a huge tree.
TEST(XmlBinary, NameReferencesStayInProportionToTheInput) {
    auto document = [](std::size_t name_length, unsigned children) {
        bxml b(2);
        b.def(1, std::string(name_length, 'n')).varint(0).varint(0);
        for (unsigned i = 0; i < children; ++i)
            b.varint(1).varint(0).varint(0).varint(0).varint(0); // child, its run after
        b.varint(0);
        return b.bytes;
    };
    // What the boot server may send: 64 KiB that would repeat a 60,000-byte
    // name a thousand times.
    const std::string hostile = document(60000, 1000);
    ASSERT_LE(hostile.size(), 65515u);
    EXPECT_FALSE(read(hostile).ok);
    // Real documents repeat short names many times.
    EXPECT_TRUE(read(document(40, 20000)).ok);
}

// A stream that says how much it still holds without being random access:
// a hostile length fails before anything is asked for beyond the input.
class sized_stream : public si_file {
public:
    explicit sized_stream(const std::string& d) : data_(d) {}
    void read(void* buffer, uint32_t n, uint32_t& count) override {
        largest_request = std::max(largest_request, n);
        asked_beyond = asked_beyond || n > data_.size() - pos_;
        count = std::min<uint32_t>(n, uint32_t(data_.size() - pos_));
        std::copy_n(data_.data() + pos_, count, static_cast<char*>(buffer));
        pos_ += count;
    }
    int64_t remaining() override { return int64_t(data_.size() - pos_); }
    int64_t rewind() override { return int64_t(pos_ = 0); }
    int64_t size() override { return int64_t(data_.size()); }
    uint32_t largest_request = 0;
    bool asked_beyond = false; // a read asked for more than the stream held

private:
    std::string data_;
    std::size_t pos_ = 0;
};

// The reader reads ahead from an input that tells its size, but gives back
// what follows the document where the input can seek.
TEST(XmlBinary, TrailingBytesStayInTheInput) {
    const std::string doc = bxml(1).def(1, "e").byte(1).def(2, "a").text("v").varint(1).text("t").bytes;
    const std::string trail = "after the document";
    const std::string bytes = doc + trail;
    buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
    xml_document tree;
    unsigned line, column;
    ASSERT_TRUE(parse_xml(tree, in, line, column));
    EXPECT_EQ(dump(tree.root()), "e{a=\"v\" }[\"t\"]");
    std::string rest(trail.size(), '\0');
    uint32_t count = 0;
    in.read(&rest[0], uint32_t(rest.size()), count);
    EXPECT_EQ(rest.substr(0, count), trail);
}

// Texts and names of many lengths put every kind of piece across the
// reader's read-ahead blocks: what it reads is the same from memory, from a
// stream and from a stream that tells its size, and the same as the text
// reader's tree of the document; the memory input stands right after it.
TEST(XmlBinary, PiecesAcrossReadAheadBlocksReadAlike) {
    const std::size_t lengths[] = {0, 1, 7, 15, 16, 17, 100, 1000, 8191, 8192, 8193, 16383, 16385, 20000};
    auto piece = [](std::size_t length, std::size_t seed) {
        std::string s;
        while (s.size() < length)
            s += (s.size() + seed) % 23 == 0 && s.size() + 2 <= length
                     ? "\xC3\xA9"
                     : std::string(1, char('a' + (s.size() + seed) % 26));
        return s;
    };
    // Names with identifiers kept by number and by the map, one long.
    const std::pair<uint32_t, std::string> names[] = {
        {1023, "c"}, {1024, "d"}, {70000, "v"}, {5, std::string(9000, 'n')}};
    bxml b(1);
    std::set<uint32_t> defined;
    auto name = [&](const std::pair<uint32_t, std::string>& n) {
        if (defined.insert(n.first).second)
            b.def(n.first, n.second);
        else
            b.varint(n.first);
    };
    std::string text = "<r>";
    b.def(1, "r").byte(0).varint(uint32_t(std::size(lengths) + 1)).text("");
    std::size_t seed = 0;
    for (std::size_t length : lengths) {
        const auto& element = names[seed % 4];
        const auto& attribute = names[(seed + 2) % 4];
        const std::string value = piece(length, seed);
        const std::string run = piece(lengths[(seed + 5) % std::size(lengths)], seed + 1);
        name(element);
        b.byte(1);
        name(attribute);
        b.text(value).varint(1).text("").text(run);
        text += "<" + element.second + " " + attribute.second + "=\"" + value + "\"/>" + run;
        ++seed;
    }
    text += "</r>";
    xml_document expected;
    const auto parsed = markup_test::parse(expected, text);
    ASSERT_TRUE(parsed.ok) << parsed.line << ":" << parsed.column << " " << text.size();

    const std::string document = b.bytes.substr(4);
    auto tree = [](i_file& in) {
        xml_document doc;
        binary_reader reader(doc);
        EXPECT_TRUE(reader.read(in));
        return dump(doc.root());
    };
    const std::string bytes = document + "TAIL";
    buf_ifile<char> memory(bytes.data(), uint32_t(bytes.size()), false);
    EXPECT_EQ(tree(memory), dump(expected.root()));
    EXPECT_EQ(memory.seek_cur(0), int64_t(document.size()));
    stream_file stream(document);
    EXPECT_EQ(tree(stream), dump(expected.root()));
    sized_stream sized(document);
    EXPECT_EQ(tree(sized), dump(expected.root()));
    EXPECT_FALSE(sized.asked_beyond);
}

// Texts of every short length with a NUL, a non-ASCII or an invalid byte at
// every place, as values and runs, at every offset of the read-ahead block:
// the tree built directly is the one built from the events.
TEST(XmlBinary, ShortTextsReadAsTheirEventsSay) {
    struct from_events : binary_reader {
        using binary_reader::binary_reader;
        void text(const std::u16string& v) override { binary_reader::text(v); }
    };
    const std::string ascii = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= ascii.size(); ++length) {
        texts.push_back(ascii.substr(0, length));
        for (std::size_t at = 0; at < length; ++at)
            for (const char* odd : {"\0", "\xC3\xA9", "\xFF", "\xE2\x82"})
                texts.push_back(ascii.substr(0, at) + std::string(odd, odd[0] ? std::strlen(odd) : 1) +
                                ascii.substr(at + 1, length - at - 1));
    }
    bxml b(1);
    b.def(1, "r").byte(0).varint(uint32_t(texts.size() + 1)).text("");
    b.def(2, "e").byte(1).def(3, "v").text("").varint(1).text("").text("");
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        b.varint(2).byte(1).varint(3).text(texts[i]).varint(1).text(texts[i + 1]).text(texts[i]);
    ASSERT_GT(b.bytes.size(), 40000u);
    const std::string bytes = b.bytes.substr(4);
    auto tree = [&bytes](auto* kind) {
        buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
        xml_document doc;
        std::remove_pointer_t<decltype(kind)> reader(doc);
        EXPECT_TRUE(reader.read(in));
        return dump(doc.root());
    };
    EXPECT_EQ(tree(static_cast<binary_reader*>(nullptr)), tree(static_cast<from_events*>(nullptr)));
}

// A memory input is read where its bytes lie. For every cut of a document
// and its trailing bytes, in both versions and from a position past the
// start, the result, the tree and the input's position and error are those
// of the same bytes read through the read-ahead block (from a file type
// that is not read in place). The bytes lie in an allocation of their exact
// size, so that a read past them shows under ASan.
TEST(XmlBinary, MemoryReadInPlaceEndsAsReadThroughTheBlock) {
    struct through_block : buf_ifile<char> {
        using buf_ifile<char>::buf_ifile;
    };
    const std::string odd = "caf\xC3\xA9 \xFF\xE2\x82 and more";
    bxml v1(1, false);
    v1.def(1, "root").byte(2).def(2, "a").text("value").def(3, "b").text(odd).varint(3).text("t0");
    v1.def(4, "c").byte(1).varint(2).text(odd + odd).varint(1).text("inner").text(odd);
    v1.varint(4).byte(0).varint(1).text("x").text("0123456789abcdefg");
    bxml v2(2, false);
    v2.def(1, "r").def(2, "a").varint(2 * uint32_t(odd.size())).raw(odd).varint(0);
    v2.varint(2 * 17).raw("0123456789abcdefg").def(3, "k").varint(0).varint(0).varint(0);
    v2.varint(2 * uint32_t(odd.size())).raw(odd).varint(0);
    const std::string prefix = "abc";
    for (const std::string& document : {v1.bytes, v2.bytes}) {
        const std::string whole = prefix + document + "after";
        for (std::size_t n = prefix.size(); n <= whole.size(); ++n) {
            std::unique_ptr<char[]> exact(new char[n]);
            std::copy_n(whole.data(), n, exact.get());
            auto read_from = [](buf_ifile<char>& in) {
                in.seek_set(3);
                xml_document doc;
                binary_reader reader(doc);
                const bool ok = reader.read(in);
                return std::to_string(ok) + " " + std::to_string(in.seek_cur(0)) + " " +
                       std::to_string(in.error().GetCode()) + " " + dump(doc.root());
            };
            buf_ifile<char> in_place(exact.get(), uint32_t(n), false);
            through_block block(whole.data(), uint32_t(n), false);
            EXPECT_EQ(read_from(in_place), read_from(block)) << n;
        }
    }
}

// A handler derived from binary_reader still sees every event.
TEST(XmlBinary, DerivedTreeReaderGetsTheEvents) {
    struct counting : binary_reader {
        using binary_reader::binary_reader;
        int texts = 0, attributes = 0;
        void text(const std::u16string& v) override {
            ++texts;
            binary_reader::text(v);
        }
        void attribute(const std::string& n, const std::u16string& v) override {
            ++attributes;
            binary_reader::attribute(n, v);
        }
    };
    const std::string bytes = shipped_prefix().substr(4);
    buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
    xml_document doc;
    counting reader(doc);
    EXPECT_TRUE(reader.read(in));
    EXPECT_EQ(reader.texts, 3);
    EXPECT_EQ(reader.attributes, 1);
    EXPECT_EQ(dump(doc.root()), read(shipped_prefix()).tree);
}

TEST(XmlBinary, LengthsAreCheckedAgainstTheSizeAFileTells) {
    const std::string c = bxml(1).def(1, "e").byte(0).varint(1).varint(0xFFFFFFF0u).bytes;
    sized_stream s(c);
    xml_document doc;
    unsigned line, column;
    EXPECT_FALSE(parse_xml(doc, s, line, column));
    EXPECT_LE(s.largest_request, c.size());
}

} // namespace
