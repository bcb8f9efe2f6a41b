// A pool task's round trip (start, wait, release) against handing the same
// call to one persistent worker thread and waiting for it, against creating
// and joining a std::thread and against std::async.
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "bench/ratio_main.h"
#include "runtime/common/thread.h"
#include "runtime/common/thread_pool.h"

namespace {

// Every variant runs this same near-empty call, so the times differ by the cost of handing it over
// and waiting, not by the work.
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
// Real time, because part of the round trip passes on another thread while this one sleeps.
BENCHMARK(BM_PoolTaskRoundTrip)->UseRealTime();

// One worker thread that waits for a call, runs it and says it is done.
class PersistentWorker {
public:
    PersistentWorker() : thread_([this] { Loop(); }) {}
    ~PersistentWorker() {
        {
            // Set under the mutex, so the change cannot fall between the worker's check of the
            // predicate and its sleep, which would lose the wake-up and hang the join.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // For one caller at a time, with a non-null call: Loop reads a null call_ as no work, so the
    // wait would never end.
    void RunAndWait(std::uint32_t (*call)(void*), void* arg) {
        std::unique_lock<std::mutex> lock(mutex_);
        call_ = call;
        arg_ = arg;
        done_ = false;
        wake_.notify_one();
        finished_.wait(lock, [this] { return done_; });
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // The predicate also covers a call posted before the worker first gets here, and
            // spurious wake-ups.
            wake_.wait(lock, [this] { return stop_ || call_; });
            if (stop_)
                return;
            auto call = call_;
            // Cleared so that the next pass sleeps instead of running the call again.
            call_ = nullptr;
            lock.unlock();
            // Runs unlocked; arg_ stays unchanged because the caller is blocked until done_ is
            // set.
            call(arg_);
            lock.lock();
            done_ = true;
            finished_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::uint32_t (*call_)(void*) = nullptr;
    void* arg_ = nullptr;
    bool done_ = false, stop_ = false;
    // Declared last: Loop starts at once and uses the members above, which must already be
    // initialized.
    std::thread thread_;
};

void BM_PersistentWorkerRoundTrip(benchmark::State& state) {
    // Made outside the loop, so thread creation is not timed.
    PersistentWorker worker;
    for (auto _ : state)
        worker.RunAndWait(Noop, nullptr);
}
BENCHMARK(BM_PersistentWorkerRoundTrip)->UseRealTime();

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

// Names omit the "/real_time" that UseRealTime appends; the reporter files samples under both
// forms. Without goals, only ratios are printed.
KV_BENCHMARK_RATIO_MAIN({{"BM_PoolTaskRoundTrip", "BM_PersistentWorkerRoundTrip"},
                         {"BM_PoolTaskRoundTrip", "BM_StdThreadRoundTrip"},
                         {"BM_PoolTaskRoundTrip", "BM_StdAsyncRoundTrip"},
                         {"BM_StartThreadRoundTrip", "BM_StdThreadRoundTrip"}})
