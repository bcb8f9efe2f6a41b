// Layout of a long formatted document: paragraphs of text with bold words
// and breaks, and a table after every fifth paragraph, read from markup
// of about 10 KB, 100 KB and 1 MB and laid out (runs measured, flow, tables,
// finishing passes) at three widths. Measured with the fixed-width fake
// font, so that the time is the layout's and not the font's.
//
// After the runs it prints the time per kilobyte of markup for each size and
// width, then the growth of that time from 10 KB to 1 MB at each width,
// measured with the two sizes alternated; the goal is that layout grows
// linearly with the document (a growth near 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/ratio_main.h"

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxtext.h"
#include "richtext/text_layout.h"

using namespace FX;

namespace {

const int kSizes[] = {10 * 1024, 100 * 1024, 1024 * 1024};
const int kWidths[] = {320, 640, 1200};

std::u16string document(size_t bytes) {
    static const char16_t* words[] = {u"layout ",    u"of ",         u"a ",        u"long ",
                                      u"formatted ", u"document ",   u"with ",     u"tables ",
                                      u"and ",       u"paragraphs ", u"recovery ", u"disk "};
    std::u16string d;
    // Whole sections of five paragraphs and a table, so that every size has
    // the same mix.
    for (int p = 0; d.size() < bytes || p % 5 != 0; p++) {
        d += u"<b>Paragraph</b> ";
        for (int w = 0; w < 40; w++)
            d += words[(p + w * 7) % 12];
        d += u"<br>\n";
        if (p % 5 == 4) {
            d += u"<table cellpadding=1>";
            for (int r = 0; r < 4; r++) {
                d += u"<tr>";
                for (int c = 0; c < 3; c++)
                    d += u"<td>cell text " + std::u16string(1, char16_t(u'a' + c)) + u" of the row</td>";
                d += u"</tr>";
            }
            d += u"</table>\n";
        }
    }
    return d;
}

struct Subject {
    FXToolkitApp app{"bench", "layout"};
    FXMainWindow* window = new FXMainWindow(&app, "w");
    FXFixedMeasure measure;
    Processor::Ref<FXKTextLayout> layout{Processor::NewObject<FXKTextLayout>(window, 0u)};
    size_t bytes = 0;

    explicit Subject(size_t size) {
        layout->setTextMeasure(&measure);
        const std::u16string markup = document(size);
        bytes = markup.size();
        layout->parseMarkup(FXWString(markup));
    }
};

Subject& subject(int size) {
    static std::map<int, std::unique_ptr<Subject>> subjects;
    std::unique_ptr<Subject>& s = subjects[size];
    if (!s)
        s.reset(new Subject(size_t(size)));
    return *s;
}

void lay_out(Subject& s, FXint width) {
    s.layout->layout(width, 0, true);
    benchmark::DoNotOptimize(s.layout->getHeight());
}

void BM_Layout(benchmark::State& state) {
    Subject& s = subject(int(state.range(0)));
    const FXint width = FXint(state.range(1));
    for (auto _ : state)
        lay_out(s, width);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes));
    state.counters["lines"] = double(s.layout->lines_.size());
    // Tables exist only where the markup's table tags are known.
    size_t tables = 0;
    for (const FXKTextLayoutNode& n : s.layout->root_.children)
        tables += (n.flags & kNodeTable) ? 1 : 0;
    state.counters["tables"] = double(tables);
}

void arguments(benchmark::internal::Benchmark* b) {
    for (int size : kSizes)
        for (int width : kWidths)
            b->Args({size, width});
}
BENCHMARK(BM_Layout)->Apply(arguments)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                seconds_[r.benchmark_name()] = r.cpu_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintTimes() const {
        std::printf("\nCPU time per KB of markup (us/KB):\n");
        for (int width : kWidths) {
            std::printf("  width %4d:", width);
            for (int size : kSizes) {
                const std::string name = "BM_Layout/" + std::to_string(size) + "/" + std::to_string(width);
                auto it = seconds_.find(name);
                if (it == seconds_.end()) {
                    std::printf("  %7d KB: not measured", size / 1024);
                    continue;
                }
                const double kb = double(subject(size).bytes) / 1024.0;
                const double perKB = it->second * 1e6 / kb;
                std::printf("  %7d KB: %.2f", size / 1024, perKB);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

// Layouts of one size at one width, timed per KB of markup.
kvbench::Side side(int size, int width) {
    return {"BM_Layout/" + std::to_string(size) + "/" + std::to_string(width),
            [size, width](std::size_t n) {
                Subject& s = subject(size);
                return kvbench::Timed(n, [&] { lay_out(s, FXint(width)); });
            },
            double(subject(size).bytes) / 1024.0};
}

int main(int argc, char** argv) {
    const std::string filter = kvbench::FilterOf(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTimes();
    std::vector<kvbench::Alternated> growth;
    for (int width : kWidths)
        growth.push_back({"width " + std::to_string(width) + ": growth 10 KB -> 1 MB (goal: near 1)",
                          side(kSizes[2], width), side(kSizes[0], width)});
    kvbench::PrintAlternated(growth, filter);
    benchmark::Shutdown();
    return 0;
}
