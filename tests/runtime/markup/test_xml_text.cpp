#include <gtest/gtest.h>

#include <vector>

#include "markup_test_util.h"

using markup_test::dump;
using markup_test::parse;

namespace {

// An input that hands out at most `piece` bytes per read and logs each
// request; optionally it stores an error after delivering everything.
class trickle_file : public i_file {
public:
    trickle_file(const std::string& data, uint32_t piece, bool fail_at_end = false)
        : data_(data), piece_(piece), fail_at_end_(fail_at_end) {}
    void read(void* buffer, uint32_t n, uint32_t& count) override {
        requests.push_back(n);
        count = std::min<uint32_t>({n, piece_, uint32_t(data_.size() - pos_)});
        std::copy_n(data_.data() + pos_, count, static_cast<char*>(buffer));
        pos_ += count;
        if (count == 0 && fail_at_end_)
            set_error(Common::Error(1, 2, 0x40001));
    }
    std::vector<uint32_t> requests;
    std::size_t pos_ = 0;

private:
    std::string data_;
    uint32_t piece_;
    bool fail_at_end_;
};

std::string tree(const std::string& text) {
    xml_document doc;
    const auto r = parse(doc, text);
    return r.ok ? dump(doc.root()) : "FAIL " + std::to_string(r.line) + ":" + std::to_string(r.column);
}

TEST(XmlText, WhitespaceFolding) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<a v=\"  a   b  \"/>", "a{v=\"a b\" }[\"\"]"},
        {"<a v='  a   b  '/>", "a{v=\"a b\" }[\"\"]"},
        {"<a v='x\t\ny'/>", "a{v=\"x y\" }[\"\"]"},
        {"<a>\n  hello   world\n</a>", "a{}[\"hello world\"]"},
        {"<a><b/>  <c/>  </a>", "a{}[\"\"b{}[\"\"]\" \"c{}[\"\"]\"\"]"},
        {"<a>x <b>y</b> z</a>", "a{}[\"x \"b{}[\"y\"]\" z\"]"},
        {"<a>p <!-- c --> q</a>", "a{}[\"p q\"]"},
        {"<a>p&amp; q</a>", "a{}[\"p& q\"]"},
        {"<a>p &lt;q</a>", "a{}[\"p <q\"]"},
        {"<a>1 > 0</a>", "a{}[\"1 > 0\"]"},
        {"<a v='say \"hi\"' w=\"it's\"/>", "a{v=\"say \"hi\"\" w=\"it's\" }[\"\"]"},
        {"<a>x <![CDATA[ in\t  cd\r\nata ]]> y</a>", "a{}[\"x  in\t  cd\nata  y\"]"},
        {"<a><![CDATA[a]b]]c]]></a>", "a{}[\"a]b]]c\"]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree(c.in), c.out) << c.in;
    // A text and a value much longer than the reader's buffer, their words
    // between runs of mixed whitespace.
    std::string text, value, folded;
    for (int i = 0; i < 3000; ++i) {
        const std::string word = "w" + std::to_string(i) + (i % 7 ? "" : "caf\xC3\xA9");
        text += word + (i % 3 ? " \t\n " : " ");
        folded += (i ? " " : "") + word;
    }
    EXPECT_EQ(tree("<a v='  " + text + "'>  " + text + "</a>"),
              "a{v=\"" + folded + "\" }[\"" + folded + "\"]");
}

TEST(XmlText, References) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<a>&quot;&gt;&lt;&amp;&apos;</a>", "a{}[\"\"><&'\"]"},
        {"<a>&#65;&#x41;&#x6a;&#x6A;&#000000000000000000065;</a>", "a{}[\"AAjjA\"]"},
        {"<a>&#65533;</a>", "a{}[\"\xEF\xBF\xBD\"]"},
        {"<a>&#9;&#10;&#13;</a>", "a{}[\"\t\n\r\"]"},
        {"<a v='&#x20;x&lt;'/>", "a{v=\" x<\" }[\"\"]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree(c.in), c.out) << c.in;
    const char* refused[] = {
        "<a>&#65534;</a>",
        "<a>&#xD800;</a>",
        "<a>&#xDFFF;</a>",
        "<a>&#X41;</a>",
        "<a>&#;</a>",
        "<a>&#x;</a>",
        "<a>&#65</a>",
        "<a>&Amp;</a>",
        "<a>&nbsp;</a>",
        "<a>&amp</a>",
        "<a>&;</a>",
        "<a>&#0;</a>",
        "<a>&#8;</a>",
        "<a>&#11;</a>",
        "<a>&#12;</a>",
        "<a>&#x1F;</a>",
        "<a>&#x0E;</a>",
        "<a>&#4294967361;</a>", // 2^32 + 65: no wrap to "A"
        "<a>&#x100000041;</a>",
        "<a>&#99999999999999999999999999;</a>",
    };
    for (const char* in : refused)
        EXPECT_EQ(tree(in).substr(0, 4), "FAIL") << in;
}

// Values with references, spaces and bad references at every place of the
// first 16-byte pieces, longer than the pieces and in both quotes.
TEST(XmlText, ReferencesInValuesAtEveryPlace) {
    for (std::size_t k = 0; k < 40; ++k) {
        const std::string x(k, 'x');
        for (const char* q : {"\"", "'"}) {
            const struct {
                std::string in, out;
            } cases[] = {
                {x + "&lt;b&gt; y", x + "<b> y"},
                {"&amp;" + x + "&quot;&apos;", "&" + x + "\"'"},
                {x + " &gt; " + x, x + " > " + x},
                {x + "  &gt;  " + x + "z", x + " > " + x + "z"},
                {x + "&#x41;&lt;", x + "A<"},
                {x + " ", x},
                {x + "&gt; ", x + ">"},
                {x + "&lt;" + std::string(1000, 'y') + "&gt;", x + "<" + std::string(1000, 'y') + ">"},
            };
            for (const auto& c : cases) {
                const std::string in = std::string("<a v=") + q + c.in + q + " w='1'/>";
                std::string out = c.out; // whitespace at either end is dropped
                out.erase(0, out.find_first_not_of(' '));
                out.erase(out.find_last_not_of(' ') + 1);
                EXPECT_EQ(tree(in), "a{v=\"" + out + "\" w=\"1\" }[\"\"]") << in;
            }
            const std::string column = std::to_string(7 + k);
            EXPECT_EQ(tree(std::string("<a v=") + q + x + "&lt" + q + "/>"), "FAIL 1:" + column) << k;
            EXPECT_EQ(tree(std::string("<a v=") + q + x + "&bad; y" + q + "/>"), "FAIL 1:" + column) << k;
            EXPECT_EQ(tree(std::string("<a v='1' v=") + q + x + "&lt;" + q + "/>"), "FAIL 1:10") << k;
        }
    }
}

// Content text before an end tag with characters of every length,
// references, spaces and failures at every place of the first 16-byte
// pieces, after a child, after a comment and long.
TEST(XmlText, ContentBeforeAnEndTagAtEveryPlace) {
    for (std::size_t k = 0; k < 40; ++k) {
        const std::string x(k, 'x');
        const struct {
            std::string in, out;
        } cases[] = {
            {"<a>" + x + "caf\xC3\xA9 &amp; more\n  </a>", "a{}[\"" + x + "caf\xC3\xA9 & more\"]"},
            {"<a>&lt;" + x + "\xE2\x82\xAC </a>", "a{}[\"<" + x + "\xE2\x82\xAC\"]"},
            {"<a>" + x + "w  y\t z</a>", "a{}[\"" + x + "w y z\"]"},
            {"<a>" + x + "w  y</a>", "a{}[\"" + x + "w y\"]"},
            {"<a><b/> " + x + "y</a>", "a{}[\"\"b{}[\"\"]\" " + x + "y\"]"},
            {"<a>p<!-- c --> " + x + "q</a>", "a{}[\"p " + x + "q\"]"},
            {"<a>" + x + std::string(1100, 'y') + "&gt;</a>", "a{}[\"" + x + std::string(1100, 'y') + ">\"]"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(tree(c.in), c.out) << c.in;
        EXPECT_EQ(tree("<a>" + x + "\xC3" + "A</a>"), "FAIL 1:" + std::to_string(k + 5)) << k;
        EXPECT_EQ(tree("<a>" + x + "&bad;</a>"), "FAIL 1:" + std::to_string(k + 4)) << k;
        EXPECT_EQ(tree("<a>" + x + "\xC3\xA9</b>"), "FAIL 1:" + std::to_string(k + 6)) << k;
    }
}

TEST(XmlText, DocumentFraming) {
    EXPECT_EQ(tree("<?xml version='1.0'?>\n<!-- c -->\n\n<a/>\n<!-- after --> <?pi x?>\n"), "a{}[\"\"]");
    EXPECT_EQ(tree("<a/><!-- never closed"), "a{}[\"\"]");
    EXPECT_EQ(tree("<a><!-- a -- b --></a>"), "a{}[\"\"]");
    EXPECT_EQ(tree("\xEF\xBB\xBF<a/>"), "a{}[\"\"]");
    const char* failing[] = {
        "",
        "   ",
        "text<a/>",
        "<a/>x",
        "<a/><b/>",
        "<a>",
        "<a></b>",
        "<a><b></a></b>",
        "<!DOCTYPE a><a/>",
        "<a><!x></a>",
        "<a>< b/></a>",
        "<1a/>",
        "<a b></a>",
        "<a b='1' b='2'/>",
        "<a long_name='1' long_nam='2' long_name='3'/>",
        "<a b=1/>",
        "<a b='1'='2'/>",
        "<a b='1/>",
        "<a b='<'/>",
        "<a></a  x>",
        "<a/ >",
        "<a>\x01</a>",
        "<a b='\x02'/>",
        "<a><![CDATA[x</a>",
        "<a><!-- \x03 --></a>",
    };
    for (const char* in : failing)
        EXPECT_EQ(tree(in).substr(0, 4), "FAIL") << in;
    EXPECT_EQ(tree(std::string("<a>\0</a>", 8)).substr(0, 4), "FAIL");
    EXPECT_EQ(tree("<a b = \t '1'\n c\t=\"2\" ></a >"), "a{b=\"1\" c=\"2\" }[\"\"]");
    // Names alike in their first eight bytes still go in byte-wise order.
    EXPECT_EQ(tree("<a long_name_b='1' long_name_a='2' long_nam='3' long_name='4' l='5'/>"),
              "a{l=\"5\" long_nam=\"3\" long_name=\"4\" long_name_a=\"2\" long_name_b=\"1\" }[\"\"]");
}

TEST(XmlText, Utf8Runs) {
    EXPECT_EQ(tree("<a v='\xC3\xA9'>\xE2\x8E\x82\xEF\xBF\xBD\x7F</a>"),
              "a{v=\"\xC3\xA9\" }[\"\xE2\x8E\x82\xEF\xBF\xBD\x7F\"]");
    const struct {
        const char* in;
        const char* where;
    } bad[] = {
        {"<a>ab\xC3\x41</a>", "FAIL 1:7"}, // the continuation byte is the offending one
        {"<a>\xFF</a>", "FAIL 1:4"},         {"<a>\xC0\xAF</a>", "FAIL 1:4"},     // overlong
        {"<a>\xEF\xBF\xBE</a>", "FAIL 1:6"},                                      // U+FFFE
        {"<a>\xEF\xBF\xBF</a>", "FAIL 1:6"}, {"<a>\xED\xA0\x80</a>", "FAIL 1:5"}, // a surrogate
        {"<a>\xE0\x80\x80</a>", "FAIL 1:5"}, {"<a>\xF0\x9F\x98\x80</a>", "FAIL 1:4"},
        {"<a v='x\xC3'/>", "FAIL 1:9"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(tree(c.in), c.where) << c.in;
}

TEST(XmlText, PositionsOfFailures) {
    EXPECT_EQ(tree("<a>\n  <b></c>\n</a>"), "FAIL 2:6"); // the mismatched end tag
    EXPECT_EQ(tree("<a>\nab\t</x></a>"), "FAIL 2:9");    // a tab at column 3 moves to 9
    EXPECT_EQ(tree("\xEF\xBB\xBF<a></b>"), "FAIL 1:7");  // the mark counts three columns
    EXPECT_EQ(tree("<a b='1'\n b='2'/>"), "FAIL 2:2");   // the repeated attribute
    EXPECT_EQ(tree("<a>\r\n<b>&bad;</b></a>"), "FAIL 2:4");
    // Far into the input, past the bytes the reader has let go of: lines of
    // text and tabs, then a line that ends in a tab and a bad end tag.
    std::string far = "<a>\n";
    for (int i = 0; i < 700; ++i)
        far += "x\ty\n";
    EXPECT_EQ(tree(far + "zz\t</b></a>"), "FAIL 702:9");
    EXPECT_EQ(tree(far + std::string(3000, 'z') + "</b>"), "FAIL 702:3001");
    // Long stretches of nothing but line feeds (counted 16 bytes at a time,
    // each byte lane up to 255 before the lanes are added up).
    for (std::size_t n : {15, 16, 17, 4079, 4080, 4081, 4097, 9000})
        EXPECT_EQ(tree("<a>" + std::string(n, '\n') + "</b></a>"), "FAIL " + std::to_string(n + 1) + ":1")
            << n;
}

TEST(XmlText, NestingIsLimited) {
    using markup_test::nested_text;
    EXPECT_EQ(tree(nested_text(kXmlMaxDepth)).substr(0, 4), "e{}[");
    EXPECT_EQ(tree(nested_text(kXmlMaxDepth + 1)), "FAIL 1:" + std::to_string(kXmlMaxDepth * 3 + 1));
    EXPECT_EQ(tree(nested_text(100000)).substr(0, 4), "FAIL");
}

TEST(XmlText, BinaryMagicHandsOverAfterFourBytes) {
    trickle_file in(std::string("BXML\x03\x01", 6), 1024);
    xml_document doc;
    unsigned line = 0, column = 0;
    EXPECT_FALSE(parse_xml(doc, in, line, column));
    // Four bytes for the magic, then the binary reader's version and reserved bytes.
    ASSERT_GE(in.requests.size(), 2u);
    EXPECT_EQ(in.requests[0], 4u);
    EXPECT_EQ(in.pos_, 6u);
    EXPECT_EQ(line, 1u);
    EXPECT_EQ(column, 1u);
}

TEST(XmlText, SmallReadsGiveTheSameTree) {
    std::string doc = "<?pi?><root a='" + std::string(3000, 'x') + "'>";
    for (int i = 0; i < 300; ++i)
        doc += "<item n='" + std::to_string(i) + "'>t\xC3\xA9\xE2\x8E\x82 &amp; <![CDATA[c]]></item>\n";
    doc += "<!-- " + std::string(5000, '-') + "a -->";
    doc += "</root>";
    const std::string whole = tree(doc);
    ASSERT_EQ(whole.substr(0, 4), "root");
    for (uint32_t piece : {1u, 3u, 1000u}) {
        trickle_file in(doc, piece);
        xml_document d;
        unsigned line, column;
        ASSERT_TRUE(parse_xml(d, in, line, column)) << piece;
        EXPECT_EQ(dump(d.root()), whole);
    }
}

TEST(XmlText, TokensLongerThanTheReadersBlock) {
    // A name, a value and a text of 40000 bytes each (no whitespace to
    // break them), read whole and in small pieces; then a failure after them.
    const std::string name(40000, 'n'), word(40000, 'w');
    std::string wide = "\"";
    wide += word;
    wide += '"';
    const std::string doc = "<" + name + " " + name + "='" + word + "'>" + word + "</" + name + ">";
    const std::string expected = name + "{" + name + "=" + wide + " }[" + wide + "]";
    EXPECT_EQ(tree(doc), expected);
    trickle_file in(doc, 5000);
    xml_document d;
    unsigned line, column;
    ASSERT_TRUE(parse_xml(d, in, line, column));
    EXPECT_EQ(dump(d.root()), expected);
    EXPECT_EQ(tree("<a>\n" + word + "&bad;</a>"), "FAIL 2:40001");
}

// Values of both kinds (folded ones built in a string, plain ones stored
// straight away) in one element, so many that the element's attributes
// are moved while being read (ASan finds a string used after the move).
TEST(XmlText, FoldedAndPlainValuesInOneLargeElement) {
    std::string doc = "<a f=' x  y '";
    std::string expected = "a{";
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i)
        names.push_back("v" + std::to_string(1000 + i));
    for (const std::string& n : names)
        doc += " " + n + "=\"" + n + " 1\"";
    doc += " z='&lt;'/>";
    expected += "f=\"x y\" ";
    for (const std::string& n : names)
        expected += n + "=\"" + n + " 1\" ";
    expected += "z=\"<\" }[\"\"]";
    EXPECT_EQ(tree(doc), expected);
    EXPECT_EQ(tree(doc.substr(0, doc.size() - 2) + " v1050='2'/>"), "FAIL 1:" + std::to_string(doc.size()));
}

TEST(XmlText, InputErrorFailsACompleteDocument) {
    trickle_file in("<a>ok</a>", 1024, true);
    xml_document doc;
    unsigned line, column;
    EXPECT_FALSE(parse_xml(doc, in, line, column));
    ASSERT_NE(doc.root(), nullptr); // what was built stays
    EXPECT_EQ(doc.root()->runs()[0], u"ok");
}

} // namespace
