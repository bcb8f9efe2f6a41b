#include "appframe/chore_queue.h"

#include <mutex>

namespace FX {

// Every operation that drops records moves them into a local `removed`
// declared before the lock guard, so that they (and their parameters) go
// after the lock is released.

FXKChoreParam::~FXKChoreParam() {}

namespace {

// Moves the records that `match` picks from `from` to `removed`, in order.
template <class Match>
void takeMatching(std::deque<FXKChoreRecord>& from, Match match, std::deque<FXKChoreRecord>& removed) {
    for (auto it = from.begin(); it != from.end();) {
        if (match(*it)) {
            removed.push_back(std::move(*it));
            it = from.erase(it);
        } else {
            ++it;
        }
    }
}

// The target's records of `id` (0: of every id).
auto ofTarget(FXObject* target, FXuint id) {
    return [target, id](const FXKChoreRecord& r) { return r.target == target && (id == 0 || r.id == id); };
}

} // namespace

bool FXKChoreQueue::Push(FXKChoreRecord record, bool replace) {
    Records removed;
    std::lock_guard<Mutex> lock(mutex_);
    if (closed_) {
        removed.push_back(std::move(record));
        return false;
    }
    if (replace)
        takeMatching(pending_, ofTarget(record.target, record.id), removed);
    pending_.push_back(std::move(record));
    passedOn_ = 0;
    return true;
}

void FXKChoreQueue::Remove(FXObject* target, FXuint id) {
    Records removed;
    std::lock_guard<Mutex> lock(mutex_);
    takeMatching(pending_, ofTarget(target, id), removed);
    takeMatching(setAside_, ofTarget(target, id), removed);
}

void FXKChoreQueue::RemoveWindow(const FXToolkitWindow* window) {
    if (!window)
        return;
    Records removed;
    std::lock_guard<Mutex> lock(mutex_);
    auto ofWindow = [window](const FXKChoreRecord& r) { return r.window == window; };
    takeMatching(pending_, ofWindow, removed);
    takeMatching(setAside_, ofWindow, removed);
}

void FXKChoreQueue::Clear() {
    Records removed, removedAside;
    std::lock_guard<Mutex> lock(mutex_);
    removed.swap(pending_);
    removedAside.swap(setAside_);
}

void FXKChoreQueue::Close() {
    {
        std::lock_guard<Mutex> lock(mutex_);
        closed_ = true;
    }
    Clear();
}

bool FXKChoreQueue::IsClosed() const {
    std::lock_guard<Mutex> lock(mutex_);
    return closed_;
}

size_t FXKChoreQueue::Size() const {
    std::lock_guard<Mutex> lock(mutex_);
    return pending_.size();
}

bool FXKChoreQueue::Empty() const { return Size() == 0; }

bool FXKChoreQueue::TakeFirst(FXKChoreRecord& record) {
    std::lock_guard<Mutex> lock(mutex_);
    if (pending_.empty())
        return false;
    record = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

bool FXKChoreQueue::PassOn(FXKChoreRecord record) {
    Records removed;
    std::lock_guard<Mutex> lock(mutex_);
    if (closed_) {
        removed.push_back(std::move(record));
        return false;
    }
    pending_.push_back(std::move(record));
    ++passedOn_;
    return true;
}

FXKChoreQueue::Backlog FXKChoreQueue::GetBacklog() const {
    std::lock_guard<Mutex> lock(mutex_);
    return Backlog{!pending_.empty(), !pending_.empty() && passedOn_ < pending_.size()};
}

void FXKChoreQueue::NewRound() {
    std::lock_guard<Mutex> lock(mutex_);
    passedOn_ = 0;
}

void FXKChoreQueue::SetAside() {
    std::lock_guard<Mutex> lock(mutex_);
    for (FXKChoreRecord& r : pending_)
        setAside_.push_back(std::move(r));
    pending_.clear();
}

void FXKChoreQueue::Restore() {
    std::lock_guard<Mutex> lock(mutex_);
    for (FXKChoreRecord& r : setAside_)
        pending_.push_back(std::move(r));
    setAside_.clear();
    passedOn_ = 0;
}

void FXKChoreQueue::Wake() {
    // Signalled under the lock, so that the signal is never used once the
    // queue is closed (the application then goes, and the signal with it).
    std::lock_guard<Mutex> lock(mutex_);
    if (!wakeOutstanding_ && !closed_) {
        wakeOutstanding_ = true;
        wakeSignal_->signal();
    }
}

void FXKChoreQueue::Woken() {
    std::lock_guard<Mutex> lock(mutex_);
    wakeOutstanding_ = false;
}

} // namespace FX
