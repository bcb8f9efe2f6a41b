/*
 * Implements threads, events and semaphores on the standard C++ thread library. Threads are known
 * by 32-bit ids that lead, through one registry, to shared records holding result, end state and
 * priority. A record is held by the registry, by the running thread and by calls in progress, so
 * deleting a handle never pulls it from under a waiter. The registry's lock and a record's lock
 * are not held together here, which rules out a deadlock between them. Events and semaphores stand
 * apart from the registry and pair a mutex with a condition variable.
 */
#include "platform/threads.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

// One thread known to the scheduler.
struct ThreadRecord {
    ThreadScheduler::Handle id = 0;
    bool created = false; // made by CreateThread (can be waited for)
    // Stored, moved out or detached only with `mutex` held. It must not be joinable when the
    // record is destroyed, as std::thread then ends the process.
    std::thread thread;
    std::mutex mutex; // guards everything below
    std::condition_variable ended;
    bool finished = false;
    std::uint32_t result = 0;
    int priority = ThreadScheduler::kDefaultPriority;
};

// Never destroyed, so that the scheduler keeps working while static objects
// are destroyed; reachable through the static pointer.
struct Registry {
    std::mutex mutex;
    std::unordered_map<ThreadScheduler::Handle, std::shared_ptr<ThreadRecord>> threads;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// Trivially destructible, so usable at any time.
std::atomic<std::uint32_t> g_next_id{1};
// 0 until the thread has an id: RunThread sets it for created threads, GetCurrentThreadId on first
// request for others.
thread_local std::uint32_t t_id = 0;

// When the counter wraps after 0xFFFFFFFF it yields 0, which means no thread, so the loop takes
// the next number. Relaxed order is enough because only the number itself matters.
std::uint32_t NewId() {
    std::uint32_t id;
    do
        id = g_next_id.fetch_add(1, std::memory_order_relaxed);
    while (id == 0);
    return id;
}

// The answer is a shared reference taken under the lock, so the record stays usable after the
// registry drops it.
std::shared_ptr<ThreadRecord> Find(ThreadScheduler::Handle id) {
    if (id == 0)
        return nullptr;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.threads.find(id);
    return it == r.threads.end() ? nullptr : it->second;
}

// The record of a thread not made by CreateThread, removed when it ends.
thread_local bool t_foreign_gone = false; // trivial: readable at any time
struct ForeignRecord {
    std::shared_ptr<ThreadRecord> record;
    ~ForeignRecord() {
        // Set before the record goes, so that a priority call from a later thread-local destructor
        // does not register a record that nothing would remove.
        t_foreign_gone = true;
        if (!record)
            return;
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.threads.erase(record->id);
    }
};
thread_local ForeignRecord t_foreign;
thread_local bool t_created_thread = false;

// The record for priority changes of the thread `id`; makes one for the
// calling thread when it has none.
std::shared_ptr<ThreadRecord> RecordForPriority(ThreadScheduler::Handle id) {
    if (auto rec = Find(id))
        return rec;
    // A thread whose thread-local objects are already gone (at its end) gets
    // no new record.
    if (id == 0 || id != ThreadScheduler::GetCurrentThreadId() || t_created_thread || t_foreign_gone)
        return nullptr;
    auto rec = std::make_shared<ThreadRecord>();
    rec->id = id;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.threads.emplace(id, rec);
    }
    t_foreign.record = rec;
    return rec;
}

void RunThread(std::shared_ptr<ThreadRecord> rec, ThreadScheduler::Function function, void* argument) {
    t_id = rec->id;
    t_created_thread = true;
    // Runs without the record's lock, so other threads can query or delete this one meanwhile.
    const std::uint32_t result = function(argument);
    std::lock_guard<std::mutex> lock(rec->mutex);
    rec->result = result;
    rec->finished = true;
    rec->ended.notify_all();
}

} // namespace

ThreadScheduler::Handle ThreadScheduler::CreateThread(Function function, void* argument, int priority) {
    if (!function)
        return 0;
    auto rec = std::make_shared<ThreadRecord>();
    rec->id = NewId();
    rec->created = true;
    rec->priority = priority;
    {
        // Registered before the thread starts, so that its function can already find its own id.
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.threads.emplace(rec->id, rec);
    }
    // The record's lock keeps the new thread from finishing before its
    // std::thread is stored.
    std::unique_lock<std::mutex> lock(rec->mutex);
    try {
        rec->thread = std::thread(RunThread, rec, function, argument);
    } catch (const std::system_error&) {
        // The record's lock is released before the registry's is taken. The handle was never
        // handed out, so removing the entry undoes everything.
        lock.unlock();
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> rlock(r.mutex);
        r.threads.erase(rec->id);
        return 0;
    }
    return rec->id;
}

bool ThreadScheduler::DeleteThread(Handle thread) {
    std::shared_ptr<ThreadRecord> rec;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.threads.find(thread);
        if (it == r.threads.end() || !it->second->created)
            return false;
        // Taking the record out under the registry's lock means that of two simultaneous deletes
        // one gets it and the other answers false. Later waits and result queries with this handle
        // fail, so read the result first.
        rec = std::move(it->second);
        r.threads.erase(it);
    }
    std::unique_lock<std::mutex> lock(rec->mutex);
    if (!rec->thread.joinable())
        return true;
    // A thread cannot join itself, which could arise when its own exit code deletes its handle. A
    // thread still running is detached, so this call does not wait for the function; the thread
    // keeps its own reference to the record.
    if (rec->finished && rec->thread.get_id() != std::this_thread::get_id()) {
        std::thread t = std::move(rec->thread);
        lock.unlock();
        t.join(); // the function has returned; only the thread's exit remains
    } else {
        rec->thread.detach();
    }
    return true;
}

// The standard library has no means to stop a running thread, so this always fails and the thread
// goes on.
bool ThreadScheduler::TerminateThread(Handle) { return false; }

bool ThreadScheduler::WaitForThreadTermination(Handle thread) {
    auto rec = Find(thread);
    // A thread not made here never sets `finished`, and a thread waiting for itself never could,
    // so either wait would last forever.
    if (!rec || !rec->created || thread == GetCurrentThreadId())
        return false;
    std::unique_lock<std::mutex> lock(rec->mutex);
    // `finished` stays set, so several threads may wait and a wait after the end returns at once.
    rec->ended.wait(lock, [&] { return rec->finished; });
    return true;
}

bool ThreadScheduler::WaitForThreadTermination(Handle thread, std::uint32_t milliseconds) {
    auto rec = Find(thread);
    if (!rec || !rec->created || thread == GetCurrentThreadId())
        return false;
    std::unique_lock<std::mutex> lock(rec->mutex);
    // False means the time ran out, or above, that the handle cannot be waited for. With 0
    // milliseconds it only tests whether the thread has ended.
    return rec->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return rec->finished; });
}

// `result` is left untouched unless the thread has finished. It does not wait.
bool ThreadScheduler::GetThreadResult(Handle thread, std::uint32_t& result) {
    auto rec = Find(thread);
    if (!rec)
        return false;
    std::lock_guard<std::mutex> lock(rec->mutex);
    if (!rec->finished)
        return false;
    result = rec->result;
    return true;
}

bool ThreadScheduler::SetThreadPriority(Handle thread, int priority) {
    auto rec = RecordForPriority(thread);
    if (!rec)
        return false;
    std::lock_guard<std::mutex> lock(rec->mutex);
    // Only recorded for GetThreadPriority; the system's scheduling is not changed.
    rec->priority = priority;
    return true;
}

int ThreadScheduler::GetThreadPriority(Handle thread) {
    auto rec = Find(thread);
    if (!rec)
        return kDefaultPriority;
    std::lock_guard<std::mutex> lock(rec->mutex);
    return rec->priority;
}

std::uint32_t ThreadScheduler::GetCurrentThreadId() {
    if (t_id == 0)
        t_id = NewId();
    return t_id;
}

void ThreadScheduler::Sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---- Event --------------------------------------------------------------------

Event::Event(bool manualReset, bool initialState) : manualReset_(manualReset), signalled_(initialState) {}

// Waiters are woken while the lock is held, so that a waiter that returns
// may destroy the event at once (an event on the waiter's stack).
void Event::Set() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
    // An automatic event lets one waiter through per signal, so waking one is enough. Setting it
    // twice before anyone waits still lets only one through.
    if (manualReset_)
        changed_.notify_all();
    else
        changed_.notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

void Event::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping and after each wake-up, so an earlier Set is not
    // missed and a spurious wake-up does not pass. Clearing the signal under the same lock keeps a
    // second waiter from using it.
    changed_.wait(lock, [&] { return signalled_; });
    if (!manualReset_)
        signalled_ = false;
}

bool Event::Wait(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // On a timeout the signal is left as it is. A time of 0 polls the event, and for an automatic
    // one also consumes the signal.
    if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return signalled_; }))
        return false;
    if (!manualReset_)
        signalled_ = false;
    return true;
}

// ---- Semaphore -------------------------------------------------------------------

Semaphore::Semaphore(std::uint32_t initialCount) : count_(initialCount) {}

void Semaphore::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Testing and taking a unit happen under one lock, so the count never drops below 0.
    available_.wait(lock, [&] { return count_ > 0; });
    --count_;
}

void Semaphore::Signal(std::uint32_t count) {
    if (count == 0)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    count_ += count;
    // With three waiters and a count of 0, Signal(2) wakes all three; two take a unit each, and
    // the third finds 0 and sleeps again.
    if (count == 1)
        available_.notify_one();
    else
        available_.notify_all();
}

// ---- static mutex signal -------------------------------------------------------------

struct StaticMutexSignal {
    // Starts at 0, so the first wait blocks until a set. A set that comes before the wait is
    // counted, not lost.
    Semaphore semaphore{0};
};

// The caller owns the signal and hands it back to DeleteStaticMutexSignal, when no thread is using
// it any more.
StaticMutexSignal* CreateStaticMutexSignal() { return new StaticMutexSignal; }
void DeleteStaticMutexSignal(StaticMutexSignal* signal) { delete signal; }
void WaitStaticMutexSignal(StaticMutexSignal* signal) { signal->semaphore.Wait(); }
void SetStaticMutexSignal(StaticMutexSignal* signal) { signal->semaphore.Signal(1); }
void IdleStaticMutexSignal() { std::this_thread::yield(); }
