// Parse throughput of the markup readers: the text reader and the binary
// (BXML) reader, on the built-in menu definition and on a generated document
// of about 1 MB with many elements and attributes, against pugixml (building
// its DOM) and expat (building an equivalent element tree in its callbacks).
// After the runs the ratios to the peers are printed (below 1: we are faster).
#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/common/resources.h"
#include "runtime/common/utf8.h"
#include "runtime/markup/xml_reader.h"

namespace {

std::string source_root() {
    std::string f = __FILE__;
    return f.substr(0, f.rfind("/bench/"));
}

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
    for (int g = 0; d.size() < 1000000; ++g) {
        d += "  <group name=\"group" + std::to_string(g) + "\" verb=\"open\" flags=\"default, title\">\n";
        for (int i = 0; i < 20; ++i) {
            d += "    <zml:item name=\"item" + std::to_string(i) +
                 "\" verb=\"execute\" title=\"&lt;b&gt;Entry " + std::to_string(i) +
                 "&lt;/b&gt;\" help=\"Runs the entry number " + std::to_string(i) +
                 " of the group\" timeout=\"" + std::to_string(i * 10) + "\">\n";
            d += "      <icon type=\"extra\" href=\"icon_" + std::to_string(i) + ".png\"/>\n";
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
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/'));
}

// The binary form as the build's writer makes it.
std::string to_bxml(const std::string& text) {
    const std::string in = "/tmp/kv_bench_markup_" + std::to_string(getpid()) + ".xml";
    const std::string out = in + ".bxml";
    std::ofstream(in, std::ios::binary) << text;
    const std::string cmd = "'" + self_dir() + "/../tools/kv-bxml' '" + in + "' '" + out + "'";
    std::string result;
    if (std::system(cmd.c_str()) == 0)
        result = read_file(out);
    std::remove(in.c_str());
    std::remove(out.c_str());
    return result;
}

const input& menu() {
    static const input i = [] {
        input r{read_file(source_root() + "/resources/ob_boot_dynamic.xml"), {}};
        uint32_t size = 0;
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

void parse_ours(benchmark::State& state, const std::string& bytes) {
    if (bytes.empty()) {
        state.SkipWithError("no input");
        return;
    }
    for (auto _ : state) {
        buf_ifile<char> in(bytes.data(), uint32_t(bytes.size()), false);
        xml_document doc;
        unsigned line, column;
        if (!parse_xml(doc, in, line, column))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.root());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void parse_pugixml(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// expat with a tree of our own element nodes built in its callbacks.
struct expat_builder {
    xml_document doc;
    std::vector<xml_node*> stack;

    static void start(void* p, const XML_Char* name, const XML_Char** attrs) {
        auto* b = static_cast<expat_builder*>(p);
        auto made = std::make_unique<xml_node>(name);
        for (const XML_Char** a = attrs; *a; a += 2)
            Common::utf8_to_utf16(made->attributes()[a[0]], a[1], std::char_traits<char>::length(a[1]));
        xml_node* n =
            b->stack.empty() ? b->doc.reset(std::move(made)) : b->stack.back()->append_child(std::move(made));
        b->stack.push_back(n);
    }
    static void end(void* p, const XML_Char*) { static_cast<expat_builder*>(p)->stack.pop_back(); }
    static void text(void* p, const XML_Char* s, int len) {
        auto* b = static_cast<expat_builder*>(p);
        std::u16string t;
        Common::utf8_to_utf16(t, s, size_t(len));
        b->stack.back()->last_run() += t;
    }
};

void parse_expat(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        expat_builder b;
        XML_Parser p = XML_ParserCreate("UTF-8");
        XML_SetUserData(p, &b);
        XML_SetElementHandler(p, expat_builder::start, expat_builder::end);
        XML_SetCharacterDataHandler(p, expat_builder::text);
        if (XML_Parse(p, text.data(), int(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("parse failed");
        XML_ParserFree(p);
        benchmark::DoNotOptimize(b.doc.root());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_Menu_Text(benchmark::State& s) { parse_ours(s, menu().text); }
void BM_Menu_Bxml(benchmark::State& s) { parse_ours(s, menu().bxml); }
void BM_Menu_Pugixml(benchmark::State& s) { parse_pugixml(s, menu().text); }
void BM_Menu_Expat(benchmark::State& s) { parse_expat(s, menu().text); }
void BM_Large_Text(benchmark::State& s) { parse_ours(s, large().text); }
void BM_Large_Bxml(benchmark::State& s) { parse_ours(s, large().bxml); }
void BM_Large_Pugixml(benchmark::State& s) { parse_pugixml(s, large().text); }
void BM_Large_Expat(benchmark::State& s) { parse_expat(s, large().text); }

BENCHMARK(BM_Menu_Text);
BENCHMARK(BM_Menu_Bxml);
BENCHMARK(BM_Menu_Pugixml);
BENCHMARK(BM_Menu_Expat);
BENCHMARK(BM_Large_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Bxml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large_Expat)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run for the ratios.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of time per parse (ours / peer; below 1 is faster):\n");
    for (const char* doc : {"Menu", "Large"}) {
        for (const char* ours : {"Text", "Bxml"}) {
            for (const char* peer : {"Pugixml", "Expat"}) {
                const std::string a = std::string("BM_") + doc + "_" + ours;
                const std::string b = std::string("BM_") + doc + "_" + peer;
                if (reporter.times.count(a) && reporter.times.count(b) && reporter.times[b] > 0)
                    std::printf("  %-5s %-4s reader / %-7s: %6.2f\n", doc, ours, peer,
                                reporter.times[a] / reporter.times[b]);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
