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

void BM_NewObjectRelease(benchmark::State& state) {
    for (auto _ : state) {
        Ref<Plain> p = NewObject<Plain>();
        benchmark::DoNotOptimize(p.Get());
    }
}
BENCHMARK(BM_NewObjectRelease);

void BM_MakeSharedReset(benchmark::State& state) {
    for (auto _ : state) {
        std::shared_ptr<PlainShared> p = std::make_shared<PlainShared>();
        benchmark::DoNotOptimize(p.get());
        p.reset();
    }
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
// frees them; the time reported is per object.
void BM_CollectCycles(benchmark::State& state) {
    const auto cycles = static_cast<std::size_t>(state.range(0));
    GC::CollectorTestMode mode;
    mode.CollectAll();
    for (auto _ : state) {
        for (std::size_t i = 0; i < cycles; ++i) {
            Ref<Node> a = NewObject<Node>(), b = NewObject<Node>();
            a->other = b;
            b->other = a;
        }
        auto start = std::chrono::steady_clock::now();
        mode.CollectAll();
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed / double(2 * cycles));
    }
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

KV_BENCHMARK_RATIO_MAIN(
    {{"BM_NewObjectRelease", "BM_MakeSharedReset", 1.0, "NewObject+Release / make_shared+reset"},
     {"BM_RefCopy", "BM_SharedPtrCopy", 0, "Ref copy / shared_ptr copy"},
     {"BM_CollectCycles/10000/iterations:8/manual_time", "BM_CollectCycles/1000/iterations:8/manual_time", 0,
      "collection per object, 10^4 / 10^3 cycles"},
     {"BM_CollectCycles/100000/iterations:8/manual_time", "BM_CollectCycles/1000/iterations:8/manual_time",
      1.3, "collection per object, 10^5 / 10^3 cycles"}})
