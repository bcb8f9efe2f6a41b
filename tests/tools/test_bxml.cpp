// The BXML writer: the binary form's bytes, name identifiers in order of
// first use, text runs folded as the text reader folds them, version 2 with
// raw runs, and bad markup refused with its line and column.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/bxml_decoder.h"
#include "tests/tools/tool_test_support.h"

namespace {

using kvtest::ScratchDir;

// Runs the markup converter in a scratch directory and checks its exit status, its error text and
// the bytes it writes. writeBxml does each run and hands back the status with the output; tests
// compare the raw bytes or, through dumpOf, the decoded tree. Byte tests pin the layout of both
// versions, tree tests the folding of blanks, and a table of bad markup the reported places.
// Status 1 stands for refused markup, status 2 for options that do not go together.
struct Written {
    kvtest::ToolResult result;
    std::string bytes;
};

Written writeBxml(const std::string& markup, std::vector<std::string> options = {}) {
    ScratchDir dir;
    kvtest::writeBytes(dir.file("in.xml"), markup);
    std::vector<std::string> argv = {KV_BXML};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(dir.file("in.xml"));
    argv.push_back(dir.file("out.bxml"));
    Written w;
    w.result = kvtest::runTool(argv);
    w.bytes = kvtest::exists(dir.file("out.bxml")) ? kvtest::readBytes(dir.file("out.bxml")) : "";
    // names() has to list the input alone, so a refused run fails here for a partial output and
    // equally for a temporary file under another name. Every refusal test gets this check through
    // writeBxml.
    if (w.result.status != 0) {
        EXPECT_EQ(dir.names(), std::vector<std::string>{"in.xml"}) << "output left behind";
    }
    return w;
}

// For markup that must convert. The checks are EXPECT because gtest's ASSERT macros need a
// function that returns void. After a failure the function goes on, and a document without a root
// gives "", which equals none of the expected trees.
std::string dumpOf(const std::string& markup, std::vector<std::string> options = {}) {
    const Written w = writeBxml(markup, options);
    EXPECT_EQ(w.result.status, 0) << w.result.errors;
    const kvtest::BxmlDocument doc = kvtest::BxmlDecoder(w.bytes).decode();
    EXPECT_EQ(doc.error, "");
    return doc.root ? kvtest::dumpTree(*doc.root) : "";
}

std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list)
        out += static_cast<char>(b);
    return out;
}

// The beginning of the built-in definition, as the binary form lays it out:
// magic, version 1, the ignored byte, "resource" (name 0, defined) without
// attributes, its run count, an empty first run, "string" (name 1) with one
// attribute "name" (2) = "KELVANE_INTERNAL", one empty run, the root's second
// run (one space), then "group" (3).
std::string examplePrefix(int runCount) {
    // runCount is the number of the root's children plus one, as a run stands before, between and
    // after them: five children give 6, three give 4.
    return "BXML" + bytes({1, 1, 0, 8}) + "resource" + bytes({0, runCount, 0, 1, 6}) + "string" +
           bytes({1, 2, 4}) + "name" + bytes({16}) + "KELVANE_INTERNAL" + bytes({1, 0, 1, ' ', 3, 5}) +
           "group";
}

TEST(BxmlWriter, WritesTheByteExampleExactly) {
    const Written w = writeBxml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<resource>\n"
                                "  <string name=\"KELVANE_INTERNAL\"/>\n"
                                "  <group name=\"entries\"/>\n"
                                "  <zml:menu name=\"menu_default\"/>\n"
                                "  <template/>\n"
                                "  <string name=\"other\"/>\n"
                                "</resource>\n");
    ASSERT_EQ(w.result.status, 0) << w.result.errors;
    EXPECT_EQ(w.bytes.substr(0, examplePrefix(6).size()), examplePrefix(6));
}

TEST(BxmlWriter, NamesAreNumberedInOrderOfFirstUseAndThenReferencedById) {
    const Written w = writeBxml("<a x='1'><b x='2' y='3'/><a/></a>");
    ASSERT_EQ(w.result.status, 0) << w.result.errors;
    // The ids are a = 0, x = 1, b = 2, y = 3. An id equal to the number of names so far defines a
    // new name and is followed by its length and letters; a smaller one stands alone. So x in b is
    // just 1 and then its value, and the inner a is 0, no attributes, one run, empty. The last 0
    // is the root's third run.
    EXPECT_EQ(w.bytes, "BXML" + bytes({1, 1, 0,   1, 'a', 1,   1, 1,   'x', 1, '1', 3, 0, 2, 1, 'b', 2,
                                       1, 1, '2', 3, 1,   'y', 1, '3', 1,   0, 0,   0, 0, 1, 0, 0}));
}

// Attributes go in the order the element tree keeps them (by name, byte by
// byte: "B" before "a"), whatever their order in the document; names are
// numbered in that order too.
TEST(BxmlWriter, AttributesAreWrittenInNameOrder) {
    const std::string markup = "<r verb='v' a='1' B='2'/>";
    const Written one = writeBxml(markup);
    ASSERT_EQ(one.result.status, 0) << one.result.errors;
    EXPECT_EQ(one.bytes, "BXML" + bytes({1, 1, 0, 1, 'r', 3, 1, 1, 'B', 1, '2', 2, 1, 'a', 1, '1', 3, 4}) +
                             "verb" + bytes({1, 'v', 1, 0}));
    const Written two = writeBxml(markup, {"--v2"});
    ASSERT_EQ(two.result.status, 0) << two.result.errors;
    // Version 2 writes no counts, so its ids start at 1 and leave 0 free as an end mark: r = 1, B
    // = 2, a = 3, verb = 4. The last three zeros end the attributes, give the empty run and end
    // the children.
    EXPECT_EQ(two.bytes, "BXML" + bytes({2, 1, 1, 1, 'r', 2, 1, 'B', 2, '2', 3, 1, 'a', 2, '1', 4, 4}) +
                             "verb" + bytes({2, 'v', 0, 0, 0}));
}

TEST(BxmlWriter, VersionTwoEndsListsWithZeroAndWritesCdataAsRawRuns) {
    const std::string markup = "<r a=\"1\"><b/><![CDATA[xyz]]></r>";
    const std::string head = "BXML" + bytes({2, 1, 1, 1, 'r', 2, 1, 'a', 2, '1', 0, 0, 3, 1, 'b', 0, 0, 0});
    const Written text = writeBxml(markup, {"--v2"});
    ASSERT_EQ(text.result.status, 0) << text.result.errors;
    // A length is shifted left by one bit and the low bit marks a raw run, so three bytes give 6
    // as folded text and 7 as a raw run. The 0 after them ends the root's children.
    EXPECT_EQ(text.bytes, head + bytes({6, 'x', 'y', 'z', 0}));
    const Written raw = writeBxml(markup, {"--v2", "--raw-cdata"});
    ASSERT_EQ(raw.result.status, 0) << raw.result.errors;
    EXPECT_EQ(raw.bytes, head + bytes({7, 'x', 'y', 'z', 0}));

    // A run that mixes CDATA with other text has no raw form.
    const Written mixed = writeBxml("<r>\n t<![CDATA[x]]></r>", {"--v2", "--raw-cdata"});
    EXPECT_EQ(mixed.result.status, 1);
    EXPECT_NE(mixed.result.errors.find("in.xml:2:3:"), std::string::npos) << mixed.result.errors;
    // Raw runs belong to version 2 only.
    EXPECT_EQ(writeBxml(markup, {"--raw-cdata"}).result.status, 2);
}

// In the dumped trees the quoted strings are runs, standing around the children. Blanks fold to
// one space between texts or siblings, but vanish right after a start tag and right before an end
// tag. Inside CDATA they stay as written, so "c  d" keeps both spaces.
TEST(BxmlWriter, FoldsRunsAsTheTextReaderDoes) {
    struct Case {
        const char* what;
        const char* markup;
        const char* tree;
    } cases[] = {
        {"values in either quotes", "<r a=\"  a   b  \" b='  a   b  '/>", "r{a=a b,b=a b}(\"\")"},
        {"content", "<r>\n  hello   world\n</r>", "r(\"hello world\")"},
        {"siblings", "<r> <a/> <b></b>\n </r>", "r(\"\"a(\"\")\" \"b(\"\")\"\")"},
        {"after a start tag", "<r>\n <a>x</a></r>", "r(\"\"a(\"x\")\"\")"},
        {"comments and instructions keep the pending blank", "<r>a <!-- c -- d --> <?pi x?> b</r>",
         "r(\"a b\")"},
        {"CDATA keeps tabs and line feeds, drops carriage returns", "<r><![CDATA[a\tb\r\nc  d]]]></r>",
         "r(\"a\tb\nc  d]\")"},
        {"CDATA between texts", "<r>a<![CDATA[b]]>c <![CDATA[ d ]]></r>", "r(\"abc  d \")"},
        {"references", "<r a='&lt;&amp;&gt;'>&quot;&apos;&#65;&#x42;&#x6a;&#65533;</r>",
         "r{a=<&>}(\"\"'ABj\xEF\xBF\xBD\")"},
        {"reference after a blank", "<r>a &amp; b</r>", "r(\"a & b\")"},
        {"multi-byte text", "<r t='\xC3\xA9'>\xE2\x82\xAC \xEF\xBF\xBD</r>",
         "r{t=\xC3\xA9}(\"\xE2\x82\xAC \xEF\xBF\xBD\")"},
        {"byte order mark, declaration, comments, blank lines",
         "\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- c -->\n\n<r/>\n<!-- after -->\n", "r(\"\")"},
        {"comment open at the end after the root", "<r/><!-- open", "r(\"\")"},
        {"equals sign with blanks", "<r a =  'v'/>", "r{a=v}(\"\")"},
        {"'>' is text", "<r>a>b</r>", "r(\"a>b\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dumpOf(c.markup), c.tree);
    }
}

// Columns count bytes from 1: U+FFFF starts at column 4 and is refused at 6, its third byte. A tab
// moves to the next stop of eight, so after "ab" and a tab the end tag stands at 9, not 4. Input
// that ends too early is placed one past its last byte, as with ten bytes and column 11.
TEST(BxmlWriter, RefusesBadMarkupNamingLineAndColumn) {
    struct Case {
        const char* what;
        // A std::string and not a const char*, because the NUL case has to carry its zero byte and
        // gives its length, 8, explicitly.
        std::string markup;
        // The closing colon makes the column exact: "1:1:" does not match a message that says
        // 1:11.
        const char* place;
    } cases[] = {
        {"mismatched end tag", "<r>\n  <a></b>\n</r>", "in.xml:2:6:"},
        {"end tag after a tab", "<r>\nab\t</x></r>", "in.xml:2:9:"},
        {"duplicate attribute", "<r b=\"1\" b=\"2\"/>", "in.xml:1:10:"},
        {"attribute without value", "<r a/>", "in.xml:1:5:"},
        {"unquoted value", "<r a=b/>", "in.xml:1:5:"},
        {"'<' in a value", "<r a=\"<\"/>", "in.xml:1:7:"},
        {"reference above 65533", "<r>&#65534;</r>", "in.xml:1:4:"},
        {"surrogate reference", "<r>x &#xD800;</r>", "in.xml:1:6:"},
        {"reference to a control character", "<r>&#1;</r>", "in.xml:1:4:"},
        {"reference to U+001F", "<r>&#x1F;</r>", "in.xml:1:4:"},
        {"upper-case X", "<r>&#X41;</r>", "in.xml:1:4:"},
        {"empty reference", "<r>&#;</r>", "in.xml:1:4:"},
        {"unknown entity", "<r>&nbsp;</r>", "in.xml:1:4:"},
        {"entity names are case-sensitive", "<r>&LT;</r>", "in.xml:1:4:"},
        {"invalid UTF-8", "<r>ab\xC3\x41</r>", "in.xml:1:7:"},
        {"character beyond U+FFFF", "<r>\xF0\x9F\x98\x80</r>", "in.xml:1:4:"},
        {"U+FFFF", "<r>\xEF\xBF\xBF</r>", "in.xml:1:6:"},
        {"text before the root", "hello <r/>", "in.xml:1:1:"},
        {"text after the root", "<r/>\n  x", "in.xml:2:3:"},
        {"second root", "<r/><s/>", "in.xml:1:5:"},
        {"empty input", "", "in.xml:1:1:"},
        {"unclosed root", "<r><a></a>", "in.xml:1:11:"},
        {"open comment inside the root", "<r><!-- x", "in.xml:1:10:"},
        {"'<' before a digit", "<r><1/></r>", "in.xml:1:4:"},
        {"'<!' not a comment", "<r><!DOCTYPE r></r>", "in.xml:1:4:"},
        {"stray character in a tag", "<r a='1' ,/>", "in.xml:1:10:"},
        {"control byte", "<r>\x01</r>", "in.xml:1:4:"},
        {"NUL byte", std::string("<r>\0</r>", 8), "in.xml:1:4:"},
        {"binary markup", "BXML\x01\x01", "in.xml:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Written w = writeBxml(c.markup);
        EXPECT_EQ(w.result.status, 1);
        EXPECT_NE(w.result.errors.find(c.place), std::string::npos) << w.result.errors;
    }
}

TEST(BxmlWriter, BoundsTheNesting) {
    std::string ok, deep;
    for (int i = 0; i < 256; ++i)
        ok += "<a>";
    for (int i = 0; i < 256; ++i)
        ok += "</a>";
    EXPECT_EQ(writeBxml(ok).result.status, 0);
    for (int i = 0; i < 257; ++i)
        deep += "<a>";
    // Each "<a>" takes three columns, so the 257th starts at 256 * 3 + 1 = 769. The missing end
    // tags would show only at the end of the input, column 772, so this place proves that the
    // depth limit was what stopped the run.
    const Written w = writeBxml(deep);
    EXPECT_EQ(w.result.status, 1);
    EXPECT_NE(w.result.errors.find("in.xml:1:769:"), std::string::npos) << w.result.errors;
}

} // namespace

namespace {

TEST(BxmlWriter, BuiltInDefinitionBeginsAsTheExampleLaysItOut) {
    const std::string source =
        kvtest::readBytes(std::string(KV_SOURCE_DIR) + "/resources/ob_boot_dynamic.xml");
    ASSERT_FALSE(source.empty());
    // No options are passed, so the output is version 1, the one examplePrefix spells out.
    const Written w = writeBxml(source);
    ASSERT_EQ(w.result.status, 0) << w.result.errors;
    // Three children: the string, the group and the named menu.
    EXPECT_EQ(w.bytes.substr(0, examplePrefix(4).size()), examplePrefix(4));
}

} // namespace
