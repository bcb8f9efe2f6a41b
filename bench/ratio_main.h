// A main for benchmarks that are measured against a peer in the same run:
// the usual console output, then one line per pair with the subject's time
// per iteration as a multiple of the peer's, and the goal beside it.
//
//   KV_BENCHMARK_RATIO_MAIN({{"BM_Ours", "BM_Peer", 2.0, "text reader / pugixml"}, ...})
//
// Names are the benchmark names as printed ("BM_Collect/1000"); a trailing
// "/real_time" may be left out. A goal of 0 prints the ratio alone.
//
// Unless the command line says otherwise, every benchmark is repeated 31
// times in short runs (50 ms where the benchmark fixes no iteration count),
// with the repetitions of all benchmarks run in random order: the load of a
// shared machine then falls on both sides of a ratio alike, where a few long
// repetitions each catch a different moment. The ratios are those of the
// medians, and only the aggregates are shown.
//
// Pairs whose two sides swing with the machine's load (short reads, a
// collection's cost per object) are also measured alternated: the two sides
// run in blocks of a few milliseconds back to back, AB then BA, and the
// ratio is the median of the rounds' ratios, so a slow spell of a shared
// machine falls on both sides of each round alike.
//
//   kvbench::RunWithRatios(argc, argv, {...}, {}, {{"menu: text / pugixml",
//       {"BM_Text", [](std::size_t n) { ...; return seconds; }},
//       {"BM_Pugixml", ...}, 2.0}});
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace kvbench {

struct Ratio {
    Ratio(std::string s, std::string p, double g = 0, std::string l = {})
        : subject(std::move(s)), peer(std::move(p)), goal(g), label(std::move(l)) {}
    std::string subject;
    std::string peer;
    double goal;       // at most this much; 0: no goal
    std::string label; // what the line measures; the two names when empty
};

// A rate goal: the benchmark's runs per second (from its median time per
// iteration) at least this many.
struct Rate {
    std::string name;
    double atLeast;
    std::string label;
};

// One side of an alternated pair: `run(n)` does n iterations and returns the
// seconds of what they measure (setup left untimed is not counted); one
// iteration counts `units` (the result is printed per unit).
struct Side {
    std::string name; // the benchmark it stands for, as printed in the table
    std::function<double(std::size_t n)> run;
    double units = 1;
};

struct Alternated {
    std::string label;
    Side subject;
    Side peer;
    double goal = 0; // at most this much; 0: no goal
};

inline double MedianOf(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Iterations of `side` that take about `seconds` (at least one).
inline std::size_t BlockSize(const Side& side, double seconds) {
    std::size_t n = 1;
    for (;;) {
        const double t = side.run(n);
        if (t >= seconds / 4 || n >= (std::size_t(1) << 30))
            return std::max<std::size_t>(1, std::size_t(double(n) * seconds / std::max(t, 1e-9)));
        n *= 8;
    }
}

// Runs each pair alternated (`rounds` rounds of two blocks of about `block`
// seconds) and prints one line per pair.
inline void PrintAlternated(const std::vector<Alternated>& pairs, const std::string& filter, int rounds = 41,
                            double block = 0.005) {
    if (pairs.empty())
        return;
    std::printf("\nratios of alternated runs (median of %d rounds, each a block of either side back to back;"
                " below 1 is faster):\n",
                rounds);
    const bool all = filter.empty() || filter == "." || filter == "all";
    const std::regex match(all ? std::string(".") : filter);
    for (const Alternated& p : pairs) {
        if (!all && !std::regex_search(p.subject.name, match) && !std::regex_search(p.peer.name, match))
            continue;
        const std::size_t ns = BlockSize(p.subject, block), np = BlockSize(p.peer, block);
        std::vector<double> ratios, subject, peer;
        for (int r = 0; r < rounds; ++r) {
            double s, q;
            if (r % 2 == 0) {
                s = p.subject.run(ns);
                q = p.peer.run(np);
            } else {
                q = p.peer.run(np);
                s = p.subject.run(ns);
            }
            s /= double(ns) * p.subject.units;
            q /= double(np) * p.peer.units;
            subject.push_back(s);
            peer.push_back(q);
            ratios.push_back(s / q);
        }
        const double ratio = MedianOf(ratios);
        std::printf("  %-44s %7.3f", p.label.c_str(), ratio);
        if (p.goal > 0)
            std::printf("  goal <= %-5.2f %-7s", p.goal, ratio <= p.goal ? "met" : "NOT MET");
        std::printf("  (%.0f ns vs %.0f ns)\n", MedianOf(subject) * 1e9, MedianOf(peer) * 1e9);
        std::fflush(stdout);
    }
}

// The command line's --benchmark_filter, or empty.
inline std::string FilterOf(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0)
            return argv[i] + 19;
    return {};
}

// Seconds `f` takes, called n times.
template <class F>
double Timed(std::size_t n, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < n; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate) {
                shown.push_back(r);
                continue;
            }
            if (r.error_occurred || r.iterations == 0)
                continue;
            std::string name = r.benchmark_name();
            const double perIteration = r.real_accumulated_time / double(r.iterations);
            samples_[name].push_back(perIteration);
            // Also under the name without the real-time mark.
            const std::string mark = "/real_time";
            if (name.size() > mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
                samples_[name.substr(0, name.size() - mark.size())].push_back(perIteration);
        }
        bool aggregated = !shown.empty();
        for (const Run& r : runs)
            if (r.error_occurred)
                shown.push_back(r);
        ConsoleReporter::ReportRuns(aggregated ? shown : runs);
    }

    // The median time per iteration of a benchmark, or a negative number.
    double Median(const std::string& name) const {
        auto s = samples_.find(name);
        return s == samples_.end() ? -1 : MedianOf(s->second);
    }

    void PrintRatios(const std::vector<Ratio>& ratios) const {
        if (ratios.empty())
            return;
        std::printf("\nratios of the median times per iteration (subject / peer; below 1 is faster):\n");
        for (const Ratio& r : ratios) {
            const std::string label = r.label.empty() ? r.subject + " / " + r.peer : r.label;
            const double s = Median(r.subject), p = Median(r.peer);
            if (s < 0 || p <= 0) {
                std::printf("  %-44s not measured\n", label.c_str());
                continue;
            }
            const double ratio = s / p;
            std::printf("  %-44s %7.3f", label.c_str(), ratio);
            if (r.goal > 0)
                std::printf("  goal <= %-5.2f %-7s", r.goal, ratio <= r.goal ? "met" : "NOT MET");
            std::printf("  (%.0f ns vs %.0f ns)\n", s * 1e9, p * 1e9);
        }
    }

    void PrintRates(const std::vector<Rate>& rates) const {
        for (const Rate& r : rates) {
            const double s = Median(r.name);
            if (s <= 0) {
                std::printf("  %-44s not measured\n", r.label.c_str());
                continue;
            }
            const double perSecond = 1 / s;
            std::printf("  %-44s %7.1f  goal >= %-5.1f %-7s  (%.0f ns)\n", r.label.c_str(), perSecond,
                        r.atLeast, perSecond >= r.atLeast ? "met" : "NOT MET", s * 1e9);
        }
    }

private:
    std::map<std::string, std::vector<double>> samples_;
};

// The command line with the default repetitions and interleaving added where
// it names none; `count` repetitions (31 unless a benchmark whose every run
// is a whole process start asks for fewer).
inline std::vector<char*> WithDefaultRepetitions(int argc, char** argv, int count = 31) {
    static char repetitions[40];
    std::snprintf(repetitions, sizeof repetitions, "--benchmark_repetitions=%d", count);
    static char minTime[] = "--benchmark_min_time=0.05";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    bool namedRepetitions = false, namedMinTime = false;
    for (int i = 1; i < argc; ++i) {
        namedRepetitions = namedRepetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        namedMinTime = namedMinTime || std::strncmp(argv[i], "--benchmark_min_time", 20) == 0;
    }
    if (!namedRepetitions) {
        args.push_back(repetitions);
        args.push_back(interleave);
        if (!namedMinTime)
            args.push_back(minTime);
    }
    args.push_back(nullptr);
    return args;
}

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                         const std::vector<Rate>& rates = {},
                         const std::vector<Alternated>& alternated = {}) {
    const std::string filter = FilterOf(argc, argv);
    std::vector<char*> args = WithDefaultRepetitions(argc, argv);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    reporter.PrintRates(rates);
    PrintAlternated(alternated, filter);
    benchmark::Shutdown();
    return 0;
}

} // namespace kvbench

#define KV_BENCHMARK_RATIO_MAIN(...)                                                                         \
    int main(int argc, char** argv) { return kvbench::RunWithRatios(argc, argv, __VA_ARGS__); }
