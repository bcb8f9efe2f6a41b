#include "appframe/chore_queue.h"

#include <mutex>

namespace FX {

// Every operation that drops records moves them into a local `removed`
// declared before the lock guard, so that they (and their parameters) go
// after the lock is released.

FXKChoreParam::~FXKChoreParam() {}

void FXKChoreQueue::takeMatching(Records& from, FXObject* target, FXuint id, Records& removed) {
    for (auto it = from.begin(); it != from.end();) {
        if (it->target == target && (id == 0 || it->id == id)) {
            removed.push_back(std::move(*it));
            it = from.erase(it);
        } else {
            ++it;
        }
    }
}

bool FXKChoreQueue::push(FXKChoreRecord record, bool replace) {
    Records removed;
    std::lock_guard<Mutex> lock(mutex_);
    if (closed_) {
        removed.push_back(std::move(record));
        return false;
    }
    if (replace)
        takeMatching(pending_, record.target, record.id, removed);
    pending_.push_back(std::move(record));
    passedOn_ = 0;
    return true;
}

void FXKChoreQueue::remove(FXObject* target, FXuint id) {
    Records removed;
    std::lock_guard<Mutex> lock(mutex_);
    takeMatching(pending_, target, id, removed);
    takeMatching(setAside_, target, id, removed);
}

void FXKChoreQueue::clear() {
    Records removed, removedAside;
    std::lock_guard<Mutex> lock(mutex_);
    removed.swap(pending_);
    removedAside.swap(setAside_);
}

void FXKChoreQueue::close() {
    {
        std::lock_guard<Mutex> lock(mutex_);
        closed_ = true;
    }
    clear();
}

bool FXKChoreQueue::isClosed() const {
    std::lock_guard<Mutex> lock(mutex_);
    return closed_;
}

size_t FXKChoreQueue::size() const {
    std::lock_guard<Mutex> lock(mutex_);
    return pending_.size();
}

bool FXKChoreQueue::empty() const { return size() == 0; }

bool FXKChoreQueue::takeFirst(FXKChoreRecord& record) {
    std::lock_guard<Mutex> lock(mutex_);
    if (pending_.empty())
        return false;
    record = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

bool FXKChoreQueue::passOn(FXKChoreRecord record) {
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

FXKChoreQueue::Backlog FXKChoreQueue::backlog() const {
    std::lock_guard<Mutex> lock(mutex_);
    return Backlog{!pending_.empty(), !pending_.empty() && passedOn_ < pending_.size()};
}

void FXKChoreQueue::newRound() {
    std::lock_guard<Mutex> lock(mutex_);
    passedOn_ = 0;
}

void FXKChoreQueue::setAside() {
    std::lock_guard<Mutex> lock(mutex_);
    for (FXKChoreRecord& r : pending_)
        setAside_.push_back(std::move(r));
    pending_.clear();
}

void FXKChoreQueue::restore() {
    std::lock_guard<Mutex> lock(mutex_);
    for (FXKChoreRecord& r : setAside_)
        pending_.push_back(std::move(r));
    setAside_.clear();
    passedOn_ = 0;
}

void FXKChoreQueue::wake() {
    // Signalled under the lock, so that the signal is never used once the
    // queue is closed (the application then goes, and the signal with it).
    std::lock_guard<Mutex> lock(mutex_);
    if (!wakeOutstanding_ && !closed_) {
        wakeOutstanding_ = true;
        wakeSignal_->signal();
    }
}

void FXKChoreQueue::woken() {
    std::lock_guard<Mutex> lock(mutex_);
    wakeOutstanding_ = false;
}

} // namespace FX
