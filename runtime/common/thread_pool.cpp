/*
 * Runs tasks on threads that are kept and reused. PoolStartTask takes an idle worker or makes one,
 * fills in the task and sets its start event; WorkerLoop runs the function, stores the result and
 * sets the done event. The running task and the caller's handle each hold a reference on the
 * worker, and whichever lets go last returns it to the idle stack or destroys it. A busy worker
 * also holds the pool, which therefore outlives its release at process exit until the last such
 * worker is let go. start_thread wraps the handle in an accessor that releases it.
 */
#include "runtime/common/thread_pool.h"

#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "platform/scope_exit.h"
#include "runtime/common/error.h"
#include "runtime/common/sync.h"

namespace Common {

namespace {

struct PoolImpl;

// One reusable thread.
struct PoolWorker {
    PoolWorker* link = nullptr;     // next on the idle stack
    std::shared_ptr<PoolImpl> pool; // set while the worker has a task
    // The function, argument and level are plain fields: they are written before the start event
    // is set and read by the worker after it wakes.
    ThreadFunction function = nullptr;
    void* argument = nullptr;
    std::unique_ptr<Common::Thread> thread;
    Event done{true, true};            // set while no task runs
    Event start{false, false};         // one set hands over one task
    std::atomic<std::int32_t> refs{0}; // the running task and the handle
    std::uint32_t level = 2;
    std::atomic<std::int32_t> result{-1};
    std::atomic<int> stop{0};
    // Set when the worker's own thread destroyed the pool (and with it this
    // worker): the loop frees the worker when it ends instead of anyone
    // waiting for the thread.
    bool deletesItself = false;
};

void DestroyWorker(PoolWorker* w);

std::atomic<int> g_live_pools{0};

struct PoolImpl : std::enable_shared_from_this<PoolImpl> {
    PoolImpl() { g_live_pools.fetch_add(1); }
    PoolWorker* head = nullptr;
    std::atomic<int> spin{0};
    std::uint32_t entries = 0;
    // Updated after Push and Pop, outside the spin lock, so it can briefly differ from the stack's
    // length.
    std::atomic<std::uint32_t> idle{0};

    void LockStack() {
        int expected = 0;
        while (!spin.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
            // A failed exchange writes the value it found into expected. Left at 1, the next try
            // would swap 1 for 1 and enter while another thread holds the lock.
            expected = 0;
            IdleStaticMutexSignal();
        }
    }
    void UnlockStack() { spin.exchange(0, std::memory_order_release); }

    PoolWorker* Pop() {
        LockStack();
        PoolWorker* w = head;
        if (w) {
            head = w->link;
            w->link = nullptr;
            --entries;
        }
        UnlockStack();
        return w;
    }

    void Push(PoolWorker* w) {
        LockStack();
        w->link = head;
        head = w;
        ++entries;
        UnlockStack();
    }

    // Only idle workers can be left here, since a busy one holds a reference that keeps the pool
    // alive.
    ~PoolImpl() {
        while (PoolWorker* w = Pop())
            DestroyWorker(w);
        g_live_pools.fetch_sub(1);
    }
};

// Drops one reference on a worker; the last one returns it to its pool (or,
// on the handle-release path with `cap` and 43 or more idle workers,
// destroys it).
void ReleaseWorker(PoolWorker* w, bool cap) {
    if (w->refs.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0)
        return;
    // Moved out before the push, because a pushed worker may at once be taken for another task. An
    // idle worker that kept the pointer would also form a cycle with the pool, and neither would
    // be freed. The local copy keeps the pool alive through the push.
    std::shared_ptr<PoolImpl> pool = std::move(w->pool);
    if (cap && pool->idle.load() >= kPoolIdleCap) {
        DestroyWorker(w);
    } else {
        pool->Push(w);
        pool->idle.fetch_add(1);
    }
    pool.reset(); // may destroy the pool
}

std::uint32_t WorkerLoop(void* arg) {
    auto* w = static_cast<PoolWorker*>(arg);
    while (w->stop.load() != 1) {
        w->start.Wait();
        // DestroyWorker wakes the loop with no task to run, so the function must not be called
        // then.
        if (w->stop.load() == 1)
            break;
        const std::uint32_t level = w->level;
        if (level != 2)
            SetCurrentThreadPriority(level);
        // Stored before the done event is set, so a caller whose wait has ended reads the final
        // result.
        w->result.store(std::int32_t(w->function(w->argument)));
        if (level != 2)
            SetCurrentThreadPriority(2);
        w->done.Set();
        if (w->stop.load() == 1)
            break;
        // From here on the worker may already carry another task. Reading its stop flag and events
        // stays valid, because another thread that destroys it waits for this thread before
        // freeing it.
        ReleaseWorker(w, false);
    }
    if (w->deletesItself)
        delete w;
    return 0;
}

void DestroyWorker(PoolWorker* w) {
    // Set before the start event, so the woken loop sees it and leaves.
    w->stop.store(1);
    if (w->thread && w->thread->GetHandle() == CurrentThreadId()) {
        // The worker's own thread let go of the pool: it must not wait for
        // itself; its loop ends and frees it.
        w->deletesItself = true;
        w->start.Set();
        return;
    }
    w->start.Set();
    if (w->thread)
        w->thread->Wait();
    delete w;
}

PoolWorker* NewWorker() {
    auto w = std::make_unique<PoolWorker>();
    try {
        // The new thread may run before this assignment is done; it blocks on the start event and
        // does not touch the thread field. If no thread can be made, the worker is freed and the
        // caller gets null.
        w->thread = std::make_unique<Common::Thread>(WorkerLoop, w.get());
    } catch (const Common::Error&) {
        return nullptr;
    }
    return w.release();
}

// The process-wide pool; released at process exit.
std::atomic<bool> g_pool_gone{false};

struct PoolHolder {
    std::shared_ptr<PoolImpl> pool = std::make_shared<PoolImpl>();
    ~PoolHolder() { Release(); }
    void Release() {
        // Set before the pool is dropped, so later callers of ThePool get null and do not touch
        // the holder, even once it is destroyed. A second Release does nothing more, as the
        // pointer is already empty.
        g_pool_gone.store(true);
        pool.reset();
    }
};

PoolHolder& Holder() {
    static PoolHolder holder;
    return holder;
}

std::shared_ptr<PoolImpl> ThePool() {
    if (g_pool_gone.load())
        return nullptr;
    return Holder().pool;
}

void ClearErrorSize(std::uint32_t* errorSize) {
    if (errorSize)
        *errorSize = 0;
}

} // namespace

// A caller's handle on one task. Its reference keeps the worker from being reused, so the result
// and the done event stay those of this task until PoolReleaseTask.
struct PoolTask {
    PoolWorker* worker;
};

PoolTask* PoolStartTask(ThreadFunction function, void* argument, std::uint32_t level) {
    std::shared_ptr<PoolImpl> pool = ThePool();
    if (!pool || !function)
        return nullptr;
    PoolWorker* w = pool->Pop();
    if (w) {
        pool->idle.fetch_sub(1);
    } else {
        w = NewWorker();
        if (!w)
            return nullptr;
    }
    auto* task = new (std::nothrow) PoolTask{w};
    if (!task) {
        // The worker has no task yet, so it goes straight back to the idle stack.
        pool->Push(w);
        pool->idle.fetch_add(1);
        return nullptr;
    }
    w->pool = pool->shared_from_this();
    w->result.store(-1);
    // If the task ends first, 2 drops to 1 and the result stays readable; the handle's release
    // then reaches 0 and frees the worker for reuse. If the handle goes first, the task runs on
    // and the worker returns itself.
    w->refs.store(2);
    w->function = function;
    w->argument = argument;
    w->level = level;
    // Reset before the start: the event is still set from the idle time, and a reset after the
    // start could erase the signal of a task that ended quickly, leaving its waiters blocked.
    w->done.Reset();
    w->start.Set();
    return task;
}

void PoolReleaseTask(PoolTask* task) {
    if (!task)
        return;
    ReleaseWorker(task->worker, true);
    delete task;
}

void PoolWaitTask(PoolTask* task, std::uint32_t* errorSize) {
    ClearErrorSize(errorSize);
    task->worker->done.Wait();
}

bool PoolWaitTaskTimed(PoolTask* task, std::uint32_t milliseconds, std::uint32_t* errorSize) {
    ClearErrorSize(errorSize);
    return task->worker->done.Wait(milliseconds);
}

ThreadScheduler::Handle PoolTaskThread(PoolTask* task, std::uint32_t* errorSize) {
    ClearErrorSize(errorSize);
    return task->worker->thread->GetHandle();
}

// Answers the level given at the start without asking the scheduler: a task started with level 7
// reports 7, though its thread was set to priority 1.
std::uint32_t PoolTaskPriority(PoolTask* task, std::uint32_t* errorSize) {
    ClearErrorSize(errorSize);
    return task->worker->level;
}

std::int32_t PoolTaskResult(PoolTask* task, std::uint32_t* errorSize) {
    ClearErrorSize(errorSize);
    return task->worker->result.load();
}

std::uint32_t PoolTaskError(PoolTask*, void*, std::uint32_t) { return 0; }

namespace PoolTesting {
std::uint32_t IdleWorkers() {
    std::shared_ptr<PoolImpl> pool = ThePool();
    return pool ? pool->idle.load() : 0;
}
// Can still be 2 just after a wait has ended, as the worker sets the done event before it drops
// its reference.
int TaskReferences(PoolTask* task) { return task->worker->refs.load(); }
int LivePools() { return g_live_pools.load(); }
void ReleaseProcessPool() {
    if (!g_pool_gone.load())
        Holder().Release();
}
} // namespace PoolTesting

// ---- start_thread --------------------------------------------------------------

namespace {

// Throws the error that the pool stored for a call, when it reported one.
void ThrowStoredError(PoolTask* task, std::uint32_t errorSize) {
    if (errorSize == 0)
        return;
    std::vector<std::uint8_t> bytes(errorSize);
    if (PoolTaskError(task, bytes.data(), errorSize) != 0)
        throw read_serialized_error(bytes.data(), bytes.size());
}

class ThreadAccessorImpl final : public ThreadAccessor {
public:
    explicit ThreadAccessorImpl(PoolTask* task) : task_(task) {}
    ~ThreadAccessorImpl() override { PoolReleaseTask(task_); }

    void Wait() override {
        std::uint32_t size = 0;
        PoolWaitTask(task_, &size);
        ThrowStoredError(task_, size);
    }
    bool WaitTimed(std::uint32_t milliseconds) override {
        std::uint32_t size = 0;
        const bool ended = PoolWaitTaskTimed(task_, milliseconds, &size);
        ThrowStoredError(task_, size);
        return ended;
    }
    bool Terminate() override { return false; }
    ThreadScheduler::Handle GetHandle() override {
        std::uint32_t size = 0;
        const auto h = PoolTaskThread(task_, &size);
        ThrowStoredError(task_, size);
        return h;
    }
    // Without effect: a task keeps the level it was started with.
    void SetPriority(std::uint32_t) override {}
    std::uint32_t GetPriority() override {
        std::uint32_t size = 0;
        const auto level = PoolTaskPriority(task_, &size);
        ThrowStoredError(task_, size);
        return level;
    }
    std::int32_t GetResult() override {
        std::uint32_t size = 0;
        const auto result = PoolTaskResult(task_, &size);
        ThrowStoredError(task_, size);
        return result;
    }

private:
    PoolTask* task_;
};

} // namespace

std::unique_ptr<ThreadAccessor> start_thread(ThreadFunction function, void* argument, std::uint32_t level) {
    PoolTask* task = PoolStartTask(function, argument, level);
    if (!task)
        throw Error(kThreadStartFirstId, kThreadStartSecondId, kThreadStartCode);
    // Releases the handle if making the accessor throws; the task itself runs on. Once the
    // accessor exists it owns the handle, so the guard must be dismissed or the reference would be
    // dropped twice.
    ScopeExit release([task] { PoolReleaseTask(task); });
    std::unique_ptr<ThreadAccessor> accessor = std::make_unique<ThreadAccessorImpl>(task);
    release.Dismiss();
    return accessor;
}

} // namespace Common
