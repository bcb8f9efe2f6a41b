// A main for benchmarks that are measured against a peer in the same run:
// the usual console output, then one line per pair with the subject's time
// per iteration as a multiple of the peer's.
//
//   KV_BENCHMARK_RATIO_MAIN({{"BM_Ours", "BM_Peer"}, ...})
//
// Names are the benchmark names as printed ("BM_Collect/1000"); a trailing
// "/real_time" may be left out.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace kvbench {

struct Ratio {
    std::string subject;
    std::string peer;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0)
                continue;
            const double perIteration = r.real_accumulated_time / double(r.iterations);
            std::string name = r.benchmark_name();
            seconds_[name] = perIteration;
            // Also under the name without the real-time mark.
            const std::string mark = "/real_time";
            if (name.size() > mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
                seconds_[name.substr(0, name.size() - mark.size())] = perIteration;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios(const std::vector<Ratio>& ratios) const {
        std::printf("\nratios (time per iteration, subject / peer; below 1 is faster):\n");
        for (const Ratio& r : ratios) {
            auto s = seconds_.find(r.subject);
            auto p = seconds_.find(r.peer);
            if (s == seconds_.end() || p == seconds_.end() || p->second <= 0) {
                std::printf("  %s / %s: not measured\n", r.subject.c_str(), r.peer.c_str());
                continue;
            }
            std::printf("  %s / %s: %.3f  (%.0f ns vs %.0f ns)\n", r.subject.c_str(), r.peer.c_str(),
                        s->second / p->second, s->second * 1e9, p->second * 1e9);
        }
    }

private:
    std::map<std::string, double> seconds_;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}

} // namespace kvbench

#define KV_BENCHMARK_RATIO_MAIN(...)                                                                         \
    int main(int argc, char** argv) { return kvbench::RunWithRatios(argc, argv, __VA_ARGS__); }
