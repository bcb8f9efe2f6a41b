#include "runtime/common/timeout_monitor.h"

#include <chrono>
#include <memory>

#include "runtime/common/sync.h"

namespace Common {

namespace {

std::atomic<TimeoutTesting::Clock> g_clock{nullptr};
std::atomic<int> g_live_workers{0};
std::atomic<int> g_monitors_made{0};

// Guards every timer list, every timer's list link, monitor field and firing
// state, and the process-wide monitor pointer. Recursive: a monitor may be
// destroyed (and a worker started) while it is held.
StaticMutex g_timer_lock;

// Due at `now`: at least the interval has passed since the start.
bool Due(const TimeoutImpl& t, std::uint32_t now) { return now - t.Start() >= t.Interval(); }

// a is due no later than b.
bool DueNoLater(const TimeoutImpl& a, const TimeoutImpl& b) {
    return a.Interval() <= b.Start() + b.Interval() - a.Start();
}

struct MonitorData {
    Event wake{false, false};
    std::shared_ptr<TimeoutImpl> head; // under the timer lock
    std::atomic<bool> stop{false};
};

} // namespace

std::uint32_t monotonic_ms() {
    if (TimeoutTesting::Clock c = g_clock.load())
        return c();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return std::uint32_t(ms.count());
}

// Lets the timer sources reach the timer's fields.
struct TimeoutAccess {
    static std::shared_ptr<TimeoutImpl>& Next(TimeoutImpl& t) { return t.next_; }
    static std::shared_ptr<TimeoutMonitor>& Monitor(TimeoutImpl& t) { return t.monitor_; }
    static void BeginFiring(TimeoutImpl& t, std::uint32_t thread) {
        t.firing_ = true;
        t.firingThread_ = thread;
        t.notFiring_.Reset();
    }
    static void SetFiringThread(TimeoutImpl& t, std::uint32_t thread) { t.firingThread_ = thread; }
    // With the timer lock held.
    static void EndFiring(TimeoutImpl& t) {
        t.monitor_.reset(); // may destroy the monitor (the lock is recursive)
        t.firing_ = false;
        t.firingThread_ = 0;
        t.notFiring_.Set();
    }
    static void Call(TimeoutImpl& t) { t.callback_(t.context_); }
    static bool OwnThread(const TimeoutImpl& t) { return t.ownThread_; }
    static bool MustWait(const TimeoutImpl& t) { return t.firing_ && t.firingThread_ != CurrentThreadId(); }
    static void WaitNotFiring(TimeoutImpl& t) { t.notFiring_.Wait(); }
};

using A = TimeoutAccess;

class TimeoutMonitor {
public:
    TimeoutMonitor();
    ~TimeoutMonitor();

    // With the timer lock held.
    void Insert(const std::shared_ptr<TimeoutImpl>& timer);
    // Answers the list's reference (null when the timer is not in the list),
    // to be dropped after the lock is released.
    std::shared_ptr<TimeoutImpl> Unlink(TimeoutImpl* timer);

private:
    static std::uint32_t Run(void* arg);
    static void Fire(std::shared_ptr<TimeoutImpl> timer, MonitorData& data);
    static std::uint32_t RunOwnThread(void* arg);

    std::shared_ptr<MonitorData> data_;
};

namespace {

// Never destroyed, so that timers keep working while statics are destroyed.
std::weak_ptr<TimeoutMonitor>& ProcessMonitor() {
    static auto* monitor = new std::weak_ptr<TimeoutMonitor>;
    return *monitor;
}

} // namespace

TimeoutMonitor::TimeoutMonitor() : data_(std::make_shared<MonitorData>()) {
    auto workerData = std::make_unique<std::shared_ptr<MonitorData>>(data_);
    start_thread(Run, workerData.get(), 2); // the accessor goes at once; the task runs on
    workerData.release();                   // the worker's now
    g_monitors_made.fetch_add(1);
}

TimeoutMonitor::~TimeoutMonitor() {
    StaticMutex::Guard lock(g_timer_lock);
    data_->stop.store(true);
    data_->wake.Set();
    // A newer monitor may already be registered; only an expired one is let go.
    if (ProcessMonitor().expired())
        ProcessMonitor().reset();
}

void TimeoutMonitor::Insert(const std::shared_ptr<TimeoutImpl>& timer) {
    std::shared_ptr<TimeoutImpl>* link = &data_->head;
    // Timers already due at the new one's start stay before it, then every
    // timer due strictly before it.
    while (*link && Due(**link, timer->Start()))
        link = &A::Next(**link);
    while (*link && !DueNoLater(*timer, **link))
        link = &A::Next(**link);
    A::Next(*timer) = *link;
    const bool head = link == &data_->head;
    *link = timer;
    if (head)
        data_->wake.Set();
}

std::shared_ptr<TimeoutImpl> TimeoutMonitor::Unlink(TimeoutImpl* timer) {
    for (std::shared_ptr<TimeoutImpl>* link = &data_->head; *link; link = &A::Next(**link)) {
        if (link->get() != timer)
            continue;
        std::shared_ptr<TimeoutImpl> out = std::move(*link);
        *link = std::move(A::Next(*out));
        return out;
    }
    return nullptr;
}

std::uint32_t TimeoutMonitor::Run(void* arg) {
    std::unique_ptr<std::shared_ptr<MonitorData>> own(static_cast<std::shared_ptr<MonitorData>*>(arg));
    MonitorData& data = **own;
    g_live_workers.fetch_add(1);
    data.wake.Wait();
    while (!data.stop.load()) {
        bool pending = false;
        std::uint32_t wait = 0;
        {
            StaticMutex::Guard lock(g_timer_lock);
            std::uint32_t now = monotonic_ms();
            while (data.head && Due(*data.head, now)) {
                std::shared_ptr<TimeoutImpl> t = std::move(data.head);
                data.head = std::move(A::Next(*t));
                Fire(std::move(t), data);
                // An inline callback took time, and may have added timers:
                // judge the rest by the clock as it is now.
                now = monotonic_ms();
            }
            if (data.head) {
                pending = true;
                wait = data.head->Start() + data.head->Interval() - now;
            }
        }
        if (pending)
            data.wake.Wait(wait);
        else
            data.wake.Wait();
    }
    g_live_workers.fetch_sub(1);
    return 0;
}

// With the timer lock held; the worker's reference keeps the timer alive
// while it fires.
void TimeoutMonitor::Fire(std::shared_ptr<TimeoutImpl> timer, MonitorData&) {
    if (A::OwnThread(*timer)) {
        A::BeginFiring(*timer, 0);
        auto* task = new std::shared_ptr<TimeoutImpl>(timer);
        try {
            start_thread(RunOwnThread, task, 2);
            return;
        } catch (...) {
            delete task; // no thread of its own: run it on the worker instead
        }
    }
    A::BeginFiring(*timer, CurrentThreadId());
    g_timer_lock.Unlock();
    A::Call(*timer);
    g_timer_lock.Lock();
    A::EndFiring(*timer);
}

std::uint32_t TimeoutMonitor::RunOwnThread(void* arg) {
    std::unique_ptr<std::shared_ptr<TimeoutImpl>> timer(static_cast<std::shared_ptr<TimeoutImpl>*>(arg));
    {
        StaticMutex::Guard lock(g_timer_lock);
        A::SetFiringThread(**timer, CurrentThreadId());
    }
    A::Call(**timer);
    StaticMutex::Guard lock(g_timer_lock);
    A::EndFiring(**timer);
    return 0;
}

TimeoutImpl::TimeoutImpl(ThreadFunction callback, void* context, std::uint32_t interval, bool ownThread)
    : callback_(callback),
      context_(context),
      interval_(interval),
      start_(monotonic_ms()),
      ownThread_(ownThread) {}

TimeoutImpl::~TimeoutImpl() { stop_timeout(this); }

Timeout add_timeout(ThreadFunction callback, void* context, std::uint32_t interval, bool ownThread) {
    auto timer = std::make_shared<TimeoutImpl>(callback, context, interval, ownThread);
    StaticMutex::Guard lock(g_timer_lock);
    std::shared_ptr<TimeoutMonitor>& monitor = A::Monitor(*timer);
    monitor = ProcessMonitor().lock();
    if (!monitor) {
        monitor = std::make_shared<TimeoutMonitor>();
        ProcessMonitor() = monitor;
    }
    monitor->Insert(timer);
    return timer;
}

void stop_timeout(TimeoutImpl* timer) {
    if (!timer)
        return;
    // The references taken out go after the lock is released (either may be
    // the last one). `keep` is null when the timer is being destroyed, which
    // never happens while it fires (the firing side holds it).
    std::shared_ptr<TimeoutMonitor> monitor;
    std::shared_ptr<TimeoutImpl> listed;
    const std::shared_ptr<TimeoutImpl> keep = timer->weak_from_this().lock();
    bool wait = false;
    {
        StaticMutex::Guard lock(g_timer_lock);
        monitor = std::move(A::Monitor(*timer));
        if (monitor)
            listed = monitor->Unlink(timer);
        wait = keep && A::MustWait(*timer);
    }
    if (wait)
        A::WaitNotFiring(*timer);
}

namespace TimeoutTesting {
void SetClock(Clock clock) { g_clock.store(clock); }
int LiveWorkers() { return g_live_workers.load(); }
int MonitorsMade() { return g_monitors_made.load(); }
} // namespace TimeoutTesting

} // namespace Common
