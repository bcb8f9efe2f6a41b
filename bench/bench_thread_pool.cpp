// A pool task's round trip (start, wait, release) against creating and
// joining a std::thread and against std::async.
#include <future>
#include <thread>

#include "bench/ratio_main.h"
#include "runtime/common/thread.h"
#include "runtime/common/thread_pool.h"

namespace {

std::uint32_t Noop(void* arg) {
    benchmark::DoNotOptimize(arg);
    return 0;
}

void BM_PoolTaskRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        Common::PoolTask* t = Common::PoolStartTask(Noop, nullptr, 2);
        Common::PoolWaitTask(t);
        Common::PoolReleaseTask(t);
    }
}
BENCHMARK(BM_PoolTaskRoundTrip)->UseRealTime();

void BM_StartThreadRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        auto accessor = Common::start_thread(Noop, nullptr, 2);
        accessor->Wait();
    }
}
BENCHMARK(BM_StartThreadRoundTrip)->UseRealTime();

void BM_StdThreadRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        std::thread t([] { Noop(nullptr); });
        t.join();
    }
}
BENCHMARK(BM_StdThreadRoundTrip)->UseRealTime();

void BM_StdAsyncRoundTrip(benchmark::State& state) {
    for (auto _ : state)
        std::async(std::launch::async, [] { return Noop(nullptr); }).get();
}
BENCHMARK(BM_StdAsyncRoundTrip)->UseRealTime();

} // namespace

KV_BENCHMARK_RATIO_MAIN({{"BM_PoolTaskRoundTrip", "BM_StdThreadRoundTrip"},
                         {"BM_PoolTaskRoundTrip", "BM_StdAsyncRoundTrip"},
                         {"BM_StartThreadRoundTrip", "BM_StdThreadRoundTrip"}})
