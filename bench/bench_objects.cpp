// Objects against their standard peers, and the collector's cost per object
// as the number of garbage cycles grows.
//   NewObject + release      against  std::make_shared + reset
//   copying a Processor::Ref against  copying a std::shared_ptr
//   collecting N two-object cycles linked by member references, N = 10^3,
//   10^4, 10^5: time per object, as ratios against N = 10^3 (flat is 1)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/ratio_main.h"
#include "runtime/processor/collector.h"
#include "runtime/processor/ref_object.h"

namespace {

using namespace Processor;

struct Plain : RefObject {
    int value = 1;
};
struct PlainShared {
    int value = 1;
};

struct Node : RefObject {
    MemberRef<Node> other{this};
};

void new_object_release() {
    Ref<Plain> p = NewObject<Plain>();
    benchmark::DoNotOptimize(p.Get());
}

void make_shared_reset() {
    std::shared_ptr<PlainShared> p = std::make_shared<PlainShared>();
    benchmark::DoNotOptimize(p.get());
    p.reset();
}

void BM_NewObjectRelease(benchmark::State& state) {
    for (auto _ : state)
        new_object_release();
}
BENCHMARK(BM_NewObjectRelease);

void BM_MakeSharedReset(benchmark::State& state) {
    for (auto _ : state)
        make_shared_reset();
}
BENCHMARK(BM_MakeSharedReset);

void BM_RefCopy(benchmark::State& state) {
    Ref<Plain> source = NewObject<Plain>();
    for (auto _ : state) {
        Ref<Plain> copy = source;
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(BM_RefCopy);

void BM_SharedPtrCopy(benchmark::State& state) {
    auto source = std::make_shared<PlainShared>();
    for (auto _ : state) {
        std::shared_ptr<PlainShared> copy = source;
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_SharedPtrCopy);

// One iteration: N cycles are made and dropped (not timed), then the
// collector, stepped by hand, takes their records in, finds the cycles and
// frees them; the seconds the collection took.
double collect_cycles(GC::CollectorTestMode& mode, std::size_t cycles) {
    for (std::size_t i = 0; i < cycles; ++i) {
        Ref<Node> a = NewObject<Node>(), b = NewObject<Node>();
        a->other = b;
        b->other = a;
    }
    auto start = std::chrono::steady_clock::now();
    mode.CollectAll();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time reported is per object.
void BM_CollectCycles(benchmark::State& state) {
    const auto cycles = static_cast<std::size_t>(state.range(0));
    GC::CollectorTestMode mode;
    mode.CollectAll();
    for (auto _ : state)
        state.SetIterationTime(collect_cycles(mode, cycles) / double(2 * cycles));
    state.counters["objects"] = double(2 * cycles);
}
// The time per iteration is per object, so the number of iterations is fixed
// (a minimum time would make millions of collections).
BENCHMARK(BM_CollectCycles)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    // The alternated sides of the collection share one test mode, made before
    // the first round and kept to the end.
    std::unique_ptr<GC::CollectorTestMode> mode;
    auto collect = [&](const char* name, std::size_t cycles) {
        return kvbench::Side{name,
                             [&mode, cycles](std::size_t n) {
                                 if (!mode) {
                                     mode = std::make_unique<GC::CollectorTestMode>();
                                     mode->CollectAll();
                                 }
                                 double seconds = 0;
                                 for (std::size_t i = 0; i < n; ++i)
                                     seconds += collect_cycles(*mode, cycles);
                                 return seconds;
                             },
                             double(2 * cycles)};
    };
    const kvbench::Side collect3 = collect("BM_CollectCycles/1000", 1000),
                        collect4 = collect("BM_CollectCycles/10000", 10000),
                        collect5 = collect("BM_CollectCycles/100000", 100000);
    const kvbench::Side newObject{"BM_NewObjectRelease",
                                  [](std::size_t n) { return kvbench::Timed(n, new_object_release); }},
        makeShared{"BM_MakeSharedReset", [](std::size_t n) { return kvbench::Timed(n, make_shared_reset); }};
    const int result = kvbench::RunWithRatios(
        argc, argv, {{"BM_RefCopy", "BM_SharedPtrCopy", 0, "Ref copy / shared_ptr copy"}}, {},
        {
            {"NewObject+Release / make_shared+reset", newObject, makeShared, 1.0},
            {"collection per object, 10^4 / 10^3 cycles", collect4, collect3},
            {"collection per object, 10^5 / 10^3 cycles", collect5, collect3, 1.3},
        });
    mode.reset();
    return result;
}
