// Parse throughput of the markup readers: the text reader and the binary
// (BXML) reader, on the built-in menu definition and on a generated document
// of about 1 MB with many elements and attributes, against pugixml (building
// its DOM) and expat (building an equivalent element tree in its callbacks).
// After the runs each goal's ratio, measured with the two sides alternated,
// is printed beside the goal.
#include <expat.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "runtime/common/resources.h"
#include "runtime/common/utf8.h"
#include "runtime/markup/xml_builder.h"
#include "runtime/markup/xml_reader.h"

namespace {

std::string source_root() {
    std::string f = __FILE__;
    return f.substr(0, f.rfind("/bench/"));
}

// A file that cannot be opened yields an empty string, which measure() later reports as "no
// input".
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A document of about 1 MB: nested groups of items with several attributes,
// text, references and comments.
std::string generated_document() {
    std::string d = "<?xml version=\"1.0\"?>\n<resource>\n";
    // The size is tested only between groups, so the last group is always complete and the
    // document ends slightly above 1,000,000 bytes.
    for (int g = 0; d.size() < 1000000; ++g) {
        d += "  <group name=\"group" + std::to_string(g) + "\" verb=\"open\" flags=\"default, title\">\n";
        for (int i = 0; i < 20; ++i) {
            d += "    <zml:item name=\"item" + std::to_string(i) +
                 "\" verb=\"execute\" title=\"&lt;b&gt;Entry " + std::to_string(i) +
                 "&lt;/b&gt;\" help=\"Runs the entry number " + std::to_string(i) +
                 " of the group\" timeout=\"" + std::to_string(i * 10) + "\">\n";
            d += "      <icon type=\"extra\" href=\"icon_" + std::to_string(i) + ".png\"/>\n";
            // The two escaped bytes are one UTF-8 character, so the readers also meet non-ASCII
            // text. The blank after \xA9 ends the escape; a hex digit there would be taken into
            // it.
            d += "      Some text of the entry, caf\xC3\xA9 &amp; more text.\n";
            d += "    </zml:item>\n";
        }
        d += "    <!-- end of group -->\n  </group>\n";
    }
    return d + "</resource>\n";
}

struct input {
    std::string text;
    std::string bxml;
};

std::string self_dir() {
    char buf[4096];
    // readlink() does not terminate the buffer, so its result is the only valid length; a failure
    // (-1) becomes an empty path.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/'));
}

// The binary form as the build's writer makes it.
std::string to_bxml(const std::string& text) {
    // The process id keeps two runs at the same time from overwriting each other's files.
    const std::string in = "/tmp/kv_bench_markup_" + std::to_string(getpid()) + ".xml";
    const std::string out = in + ".bxml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(in, std::ios::binary) << text;
    const std::string cmd = "'" + self_dir() + "/../tools/kv-bxml' '" + in + "' '" + out + "'";
    std::string result;
    // If the tool fails, result stays empty and the BXML benchmark is skipped with "no input";
    // both temporary files are removed in either case.
    if (std::system(cmd.c_str()) == 0)
        result = read_file(out);
    std::remove(in.c_str());
    std::remove(out.c_str());
    return result;
}

const input& menu() {
    // Loaded once, on first use, and then shared by reference, so every reader gets the same bytes
    // and the pointers into them stay valid.
    static const input i = [] {
        input r{read_file(source_root() + "/resources/ob_boot_dynamic.xml"), {}};
        uint32_t size = 0;
        // The returned buffer is owned here and released with delete[] after assign() has copied
        // it. When nothing is returned, bxml stays empty.
        std::unique_ptr<char[]> data(load_resource_file(kDefaultResourceName, &size));
        if (data)
            r.bxml.assign(data.get(), size);
        return r;
    }();
    return i;
}

const input& large() {
    static const input i = [] {
        input r{generated_document(), {}};
        r.bxml = to_bxml(r.text);
        return r;
    }();
    return i;
}

// One read of each kind; false when the input was not read.
bool read_ours(const std::string& bytes) {
    // Text and BXML take this same path, and nothing here says which of the two the bytes are:
    // parse_xml has to tell from the content.
    buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
    xml_document doc;
    unsigned line, column;
    const bool ok = parse_xml(doc, in, line, column);
    benchmark::DoNotOptimize(doc.root());
    return ok;
}

bool read_pugixml(const std::string& text) {
    pugi::xml_document doc;
    // load_buffer() parses a private copy, so the shared input is unchanged for the next pass and
    // the copying is part of pugixml's time. As in the other readers, the document's destruction
    // on return is timed too.
    const bool ok = bool(doc.load_buffer(text.data(), text.size()));
    benchmark::DoNotOptimize(doc.first_child());
    return ok;
}

// expat with a tree of our own element nodes built in its callbacks, through
// the builder our readers use.
struct expat_builder {
    // Must be declared before tree, whose initializer takes it: members are constructed in the
    // order of declaration.
    xml_document doc;
    xml_tree_builder tree{doc};
    std::u16string piece;

    static void start(void* p, const XML_Char* name, const XML_Char** attrs) {
        auto* b = static_cast<expat_builder*>(p);
        b->tree.start(name);
        // expat passes names and values alternately and ends the array with a null, hence the step
        // of two. An attribute for which the builder returns null is left out.
        for (const XML_Char** a = attrs; *a; a += 2)
            if (std::u16string* value = b->tree.attribute(a[0]))
                Common::utf8_to_utf16(*value, a[1], std::char_traits<char>::length(a[1]));
    }
    static void end(void* p, const XML_Char*) { static_cast<expat_builder*>(p)->tree.end(); }
    static void text(void* p, const XML_Char* s, int len) {
        auto* b = static_cast<expat_builder*>(p);
        Common::utf8_to_utf16(b->piece, s, size_t(len));
        // Appended, not assigned: expat may deliver one stretch of text in several calls, for
        // example around &amp; or a line end.
        b->tree.text() += b->piece;
    }
};

bool read_expat(const std::string& text) {
    expat_builder b;
    // This form of the parser does no namespace processing, which the generated document relies
    // on: its zml: prefix is never declared.
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &b);
    XML_SetElementHandler(p, expat_builder::start, expat_builder::end);
    XML_SetCharacterDataHandler(p, expat_builder::text);
    // The 1 marks this as the final piece, so the whole document goes in with one call and an
    // unclosed element counts as an error. The length is an int, which limits the input to below 2
    // GB.
    const bool ok = XML_Parse(p, text.data(), int(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    benchmark::DoNotOptimize(b.doc.root());
    return ok;
}

using reader = bool (*)(const std::string&);

void measure(benchmark::State& state, reader read, const std::string& bytes) {
    if (bytes.empty()) {
        state.SkipWithError("no input");
        return;
    }
    for (auto _ : state)
        if (!read(bytes))
            state.SkipWithError("parse failed");
    // Each benchmark counts the bytes of its own form, so the MB/s of text and BXML are not
    // directly comparable; the ratios in main() compare whole reads of a document.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// A side of an alternated ratio: n reads of one input.
kvbench::Side side(const char* name, reader read, const input& (*which)(), bool binary) {
    // Captures by value because the lambda outlives this call. which() runs when the side is
    // measured but ahead of Timed(), so loading or converting the input stays out of the time.
    return {name, [=](std::size_t n) {
                const std::string& bytes = binary ? which().bxml : which().text;
                return kvbench::Timed(n, [&] { read(bytes); });
            }};
}

// In all of these, the input is an argument and so is loaded before measure() enters its timed
// loop.
void BM_Menu_Text(benchmark::State& s) { measure(s, read_ours, menu().text); }
void BM_Menu_Bxml(benchmark::State& s) { measure(s, read_ours, menu().bxml); }
void BM_Menu_Pugixml(benchmark::State& s) { measure(s, read_pugixml, menu().text); }
void BM_Menu_Expat(benchmark::State& s) { measure(s, read_expat, menu().text); }
void BM_Large_Text(benchmark::State& s) { measure(s, read_ours, large().text); }
void BM_Large_Bxml(benchmark::State& s) { measure(s, read_ours, large().bxml); }
void BM_Large_Pugixml(benchmark::State& s) { measure(s, read_pugixml, large().text); }
void BM_Large_Expat(benchmark::State& s) { measure(s, read_expat, large().text); }

BENCHMARK(BM_Menu_Text);
BENCHMARK(BM_Menu_Bxml);
BENCHMARK(BM_Menu_Pugixml);
BENCHMARK(BM_Menu_Expat);
BENCHMARK(BM_Large_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Bxml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Expat)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Naming a side does not load its document yet; only the function that returns it is stored.
    const kvbench::Side menuText = side("BM_Menu_Text", read_ours, menu, false),
                        menuBxml = side("BM_Menu_Bxml", read_ours, menu, true),
                        menuPugixml = side("BM_Menu_Pugixml", read_pugixml, menu, false),
                        menuExpat = side("BM_Menu_Expat", read_expat, menu, false),
                        largeText = side("BM_Large_Text", read_ours, large, false),
                        largeBxml = side("BM_Large_Bxml", read_ours, large, true),
                        largePugixml = side("BM_Large_Pugixml", read_pugixml, large, false),
                        largeExpat = side("BM_Large_Expat", read_expat, large, false);
    // The two empty lists mean that no ratio is taken from the registered benchmarks. The last
    // number of each entry is the goal for the first side's time over the second's: 2.0 allows
    // twice the time, 0.5 asks for half.
    return kvbench::RunWithRatios(
        argc, argv, {}, {},
        {
            {"menu: text reader / pugixml", menuText, menuPugixml, 2.0},
            {"1 MB: text reader / pugixml", largeText, largePugixml, 2.0},
            {"menu: text reader / expat building the tree", menuText, menuExpat, 0.5},
            {"1 MB: text reader / expat building the tree", largeText, largeExpat, 0.5},
            {"menu: BXML reader / text reader", menuBxml, menuText, 0.5},
            {"1 MB: BXML reader / text reader", largeBxml, largeText, 0.5},
            {"menu: BXML reader / pugixml", menuBxml, menuPugixml, 1.0},
            {"1 MB: BXML reader / pugixml", largeBxml, largePugixml, 1.0},
        });
}
