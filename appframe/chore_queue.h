// FXKChoreQueue: the application's queue of chore records and the wake-up of
// the GUI thread's loop for them.
//
// A record {target, id, param, data} asks for target->handle(app,
// FXSEL(SEL_CHORE, id), param or data) on the GUI thread. The record owns its
// parameter: whoever drops the record (delivered, removed, cleared, refused)
// drops the parameter with it, always outside the queue's lock, since a
// parameter's destructor may wake a waiting thread or run a caller's discard.
//
// Threading: every operation may be called from any thread; the records live
// under one re-entrant mutex. The application delivers them on the GUI thread
// (TakeFirst, PassOn) and keeps the drain's own state there.
//
// Wake-up: Wake() writes one byte into the application's FXGUISignal unless
// one is outstanding (Woken() is called when it was read), so the signal's
// pipe never fills; once the queue is closed the signal is no longer used.
#pragma once

#include <fox-1.6/fx.h>

#include <cstddef>
#include <deque>
#include <memory>

#include "platform/threads.h"

namespace FX {

class FXToolkitWindow;

// Base of chore parameters (FXKelvaneApp::choreParam).
struct FXKChoreParam {
    virtual ~FXKChoreParam();
};

struct FXKChoreRecord {
    FXObject* target = nullptr;
    FXuint id = 0;
    std::unique_ptr<FXKChoreParam> param;
    void* data = nullptr;
    // The target's toolkit-window part when it is a window of the system
    // (its records go when it goes), else null.
    FXToolkitWindow* window = nullptr;

    // What the target's handler receives: the parameter when set, else data.
    void* Message() const { return param ? static_cast<void*>(param.get()) : data; }
};

class FXKChoreQueue {
public:
    // `wakeSignal` (not owned) wakes the GUI thread's loop; it must outlive
    // every call of Wake() before Close().
    explicit FXKChoreQueue(FXGUISignal* wakeSignal) : wakeSignal_(wakeSignal) {}
    FXKChoreQueue(const FXKChoreQueue&) = delete;
    FXKChoreQueue& operator=(const FXKChoreQueue&) = delete;

    // Appends a record; with `replace` the target's pending records of that
    // id are dropped first. False once closed (the record is dropped).
    bool Push(FXKChoreRecord record, bool replace);
    // Drops the target's pending and set-aside records of `id` (0: every id).
    void Remove(FXObject* target, FXuint id);
    // Drops the pending and set-aside records of a window (by its
    // toolkit-window part).
    void RemoveWindow(const FXToolkitWindow* window);
    // Drops every record.
    void Clear();
    // Refuses records from now on and drops the pending ones; Wake() does
    // nothing any more.
    void Close();
    bool IsClosed() const;

    // The number of pending records (not those set aside).
    size_t Size() const;
    bool Empty() const;

    // Takes the first pending record; false when there is none.
    bool TakeFirst(FXKChoreRecord& record);
    // Puts a record no handler took at the back and counts it as passed on;
    // false (record dropped) when closed.
    bool PassOn(FXKChoreRecord record);
    // Whether records are pending, and whether one of them has not yet been
    // passed on in the current round.
    struct Backlog {
        bool pending;
        bool untried;
    };
    Backlog GetBacklog() const;
    // Starts a new round: every pending record counts as untried again.
    void NewRound();

    // Super mode: the pending records are set aside; Restore appends them
    // behind those queued meanwhile.
    void SetAside();
    void Restore();

    void Wake();
    void Woken();

private:
    using Records = std::deque<FXKChoreRecord>;

    mutable Mutex mutex_;
    Records pending_;
    Records setAside_;
    FXGUISignal* wakeSignal_;
    size_t passedOn_ = 0;          // records passed on in a row
    bool wakeOutstanding_ = false; // a byte is in the wake-up pipe
    bool closed_ = false;
};

} // namespace FX
