// executeSync's round trip from a worker thread to the GUI thread's event
// loop and back, against a plain hand-off to a waiting thread through a
// mutex and condition variable. Besides the mean, each reports the median
// and the 99th percentile of single round trips.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "appframe/app.h"
#include "bench/ratio_main.h"

namespace {

using Clock = std::chrono::steady_clock;

void ReportPercentiles(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// The application and its loop on a thread of their own (the GUI thread);
// the benchmark's thread is the worker.
class GuiThread {
public:
    GuiThread() {
        thread_ = std::thread([this] {
            FX::FXKelvaneApp app(FX::FXWString(u"bench"), FX::FXWString(u"bench"));
            int argc = 1;
            static char name[] = "bench_app";
            static char* argv[] = {name, nullptr};
            app.init(argc, argv, false); // no display: the loop waits on its wake-up pipe
            {
                std::lock_guard<std::mutex> lock(mutex_);
                app_ = &app;
            }
            ready_.notify_all();
            app.run();
            std::lock_guard<std::mutex> lock(mutex_);
            app_ = nullptr;
        });
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return app_ != nullptr; });
    }
    ~GuiThread() {
        app_->executeSync(&Stop, reinterpret_cast<FX::FXuval>(app_));
        thread_.join();
    }
    FX::FXKelvaneApp* app() { return app_; }

private:
    static FX::FXuint Stop(FX::FXuval app) {
        reinterpret_cast<FX::FXKelvaneApp*>(app)->stop(0);
        return 0;
    }
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    FX::FXKelvaneApp* app_ = nullptr;
};

FX::FXuint Touch(FX::FXuval value) {
    benchmark::DoNotOptimize(value);
    return 0;
}

void BM_ExecuteSyncRoundTrip(benchmark::State& state) {
    GuiThread gui;
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        auto begin = Clock::now();
        gui.app()->executeSync(&Touch, 1);
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - begin).count());
    }
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_ExecuteSyncRoundTrip)->UseRealTime();

// The peer: a thread that waits on a condition variable, runs the call and
// signals back.
void BM_CondvarRoundTrip(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable changed;
    bool request = false, done = false, quit = false;
    std::thread server([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return request || quit; });
            if (quit)
                return;
            request = false;
            Touch(1);
            done = true;
            changed.notify_all();
        }
    });
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        auto begin = Clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        request = true;
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
        done = false;
        lock.unlock();
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - begin).count());
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    changed.notify_all();
    server.join();
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_CondvarRoundTrip)->UseRealTime();

} // namespace

KV_BENCHMARK_RATIO_MAIN({{"BM_ExecuteSyncRoundTrip", "BM_CondvarRoundTrip"}})
