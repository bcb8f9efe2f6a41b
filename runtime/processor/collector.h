// The garbage collector's outer side: the reference layer of free functions
// that objects, references and member references call; the member reference
// MemberRef<T>; the collector object with its worker thread; and the
// deterministic test mode that holds the worker and steps the collector by
// hand.
//
// An object takes part only once something asks for its collector record (a
// member reference to it or from it). Objects that never get a record are
// freed by plain counting and never reach the tracker.
//
// Lock order: the collector lock, the collector mutex, the tracker's
// collection lock, the weak-processing lock, the weak lock; the tracker's 64
// stripe locks guard single member links; the stacks' spin locks are
// innermost. The record lock (making records) is taken only around the
// tracker's record creation.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include "platform/threads.h"
#include "runtime/common/thread.h"
#include "runtime/processor/gc_tracker.h"
#include "runtime/processor/ref_object.h"

namespace Processor {

// ---------------------------------------------------------------------------
// Reference layer (any thread). AllocateObject, DeleteObject, ReleaseObject and
// ThrowNullReference are declared in ref_object.h.

// The collector record of an object, made on first need; null without a
// collector or for a null object.
GC::ObjectRecord* GetObjectRecord(RefObject* object);
// Registers a member link of owner to target (kind 7: weak) and stores it in
// the member's first word; null without a collector.
GC::LinkRecord* AddMemberLink(void* member, RefObject* owner, RefObject* target, GC::MemberHandler handler,
                              uint32_t kind);
// The same for a member that belongs to no collected object: its reference is
// an outside reference to the collector.
GC::LinkRecord* AddOwnerlessLink(void* member, RefObject* target, GC::MemberHandler handler, uint32_t kind);
void DeleteMemberLink(void* member);
// False when there is no collector or the member has no link: the member then
// re-points or locks itself, so that it still works as a counted pointer.
bool ResetMemberLink(void* member, GC::RepointBlock* block);
bool InvokeMemberHandler(void* member, void* argument);

void EnsureCollector();
uint32_t CreateCollector();
void DestroyCollector(uint32_t registration);
void CollectorWaitForCollection();
void EnableCollectorThreads();
void StartPendingCollectorThread();
// The registration id of the process-wide collector (0: none).
uint32_t CollectorRegistration() noexcept;
// Sets the stored registration id back to 0 after DestroyCollector with it, so
// that a later allocation makes a new collector.
void ForgetCollectorRegistration(uint32_t registration);

namespace GC {

class Collector : public RefObjectPublic {
public:
    Collector();
    ~Collector() override;

    void Start();
    void Stop();
    void WaitForCollection();
    bool Running() const noexcept { return running_.load(std::memory_order_acquire); }
    bool HasThread();

    // One tick of the release countdown: the 42nd after a wait wakes the worker.
    void Tick() noexcept;

    ObjectTracker& Tracker() noexcept { return tracker_; }

    // Forwarders to the tracker.
    LinkRecord* Add(ObjectRecord* owner, ObjectRecord* target, uint32_t kind, void* member,
                    MemberHandler handler) {
        return tracker_.Add(owner, target, kind, member, handler);
    }
    LinkRecord* AddWeak(ObjectRecord* owner, ObjectRecord* target, void* member, MemberHandler handler) {
        return tracker_.AddWeak(owner, target, member, handler);
    }
    void DeleteMember(LinkRecord* link) { tracker_.DeleteMember(link); }
    void Reset(LinkRecord* link, ObjectRecord* target, RepointBlock* block) {
        tracker_.Reset(link, target, block);
        Tick();
    }
    void ResetWeak(LinkRecord* link, ObjectRecord* target, RepointBlock* block) {
        tracker_.ResetWeak(link, target, block);
        Tick();
    }
    void Invoke(LinkRecord* link, void* argument) { tracker_.Invoke(link, argument); }
    bool Release(ObjectRecord* record, bool final) {
        bool answer = tracker_.Release(record, final);
        Tick();
        return answer;
    }
    ObjectRecord* CreateObject(std::atomic<int32_t>* count, RefObject* object) {
        return tracker_.CreateObject(count, object);
    }
    void QueueDelete(void* memory) {
        tracker_.QueueDelete(memory, Running());
        Tick();
    }

    // Deterministic test mode: the holder keeps the collector mutex, so the
    // worker cannot run a step; WaitForCollection on the holder's thread runs
    // the steps inline.
    void Hold();
    void Unhold();
    uint32_t HolderThread() const noexcept { return holder_.load(std::memory_order_acquire); }
    int32_t Countdown() const noexcept { return countdown_.load(std::memory_order_acquire); }
    uint32_t WakeCount() const noexcept { return wakes_.load(std::memory_order_acquire); }
    // Waits for the wake event as the worker does (for a collector whose
    // worker is not running).
    bool TakeWake(uint32_t milliseconds);

private:
    static uint32_t Worker(void* collector);
    void RunSteps();
    void SignalWaiters();

    ObjectTracker tracker_;
    std::atomic<bool> running_{false};
    std::atomic<uint32_t> waiters_{0};
    std::unique_ptr<Thread> thread_;
    Event wake_;
    Semaphore done_;
    ::Mutex mutex_; // re-entrant: WaitForCollection on the worker's own thread locks it again
    std::atomic<int32_t> countdown_{42};
    std::atomic<uint32_t> holder_{0};
    std::atomic<uint32_t> wakes_{0};
};

// A counted reference to the process-wide collector, or null.
Ref<Collector> CurrentCollector();

// Holds the worker of the process-wide collector (making the collector when
// there is none) and lets a test step it by hand. While it lives, no step runs
// but the ones it asks for; queued releases and deletions wait for them. Only
// one exists at a time; not to be used across DestroyCollector.
class CollectorTestMode {
public:
    CollectorTestMode();
    ~CollectorTestMode();
    CollectorTestMode(const CollectorTestMode&) = delete;
    CollectorTestMode& operator=(const CollectorTestMode&) = delete;

    // One collection step; true when something was collected or the step must
    // be repeated.
    bool Step();
    // Steps until the collector would go to sleep, as the worker does.
    void CollectAll();
    void FinalCollect();
    bool HasPendingWork();
    ObjectTracker& Tracker() { return collector_->Tracker(); }
    Collector& GetCollector() { return *collector_; }

private:
    Ref<Collector> collector_;
};

// Handler and mapping for member references to T.
template <class T>
struct MemberTraits {
    static RefObject* Counted(T* p) noexcept { return RefTraits<T>::Counted(p); }
};

} // namespace GC

// A member reference from one collected object (the owner) to another: the
// link registered with the collector and a raw pointer, which the collector
// re-points, clears and locks through the member's handler. It holds one
// strong reference on its target. A member with no owner (a global holder)
// makes an ownerless link: to the collector its reference is an outside one.
template <class T>
class MemberRef {
public:
    explicit MemberRef(RefObject* owner, T* target = nullptr) {
        RefObject* counted = target ? GC::MemberTraits<T>::Counted(target) : nullptr;
        if (counted)
            counted->AddRef();
        pointer_.store(target, std::memory_order_release);
        if (owner)
            AddMemberLink(this, owner, counted, &Handler, GC::kMemberLink);
        else
            AddOwnerlessLink(this, counted, &Handler, GC::kMemberLink);
    }
    MemberRef(const MemberRef&) = delete;
    MemberRef& operator=(const MemberRef&) = delete;
    ~MemberRef() {
        Clear();
        DeleteMemberLink(this);
    }

    MemberRef& operator=(T* target) {
        Assign(target);
        return *this;
    }
    MemberRef& operator=(const Ref<T>& target) {
        Assign(target.Get());
        return *this;
    }

    void Assign(T* target) {
        RefObject* counted = target ? GC::MemberTraits<T>::Counted(target) : nullptr;
        if (counted)
            counted->AddRef();
        GC::RepointBlock block{target, counted, nullptr};
        if (!ResetMemberLink(this, &block))
            Handler(this, GC::Repoint, &block);
        if (block.oldObject)
            block.oldObject->Release();
    }
    void Clear() { Assign(nullptr); }

    // A new strong reference to the current target (null when there is none).
    void Lock(Ref<T>& holder) {
        Ref<T> locked;
        if (pointer_.load(std::memory_order_acquire) && !InvokeMemberHandler(this, &locked))
            Handler(this, GC::Lock, &locked);
        holder = std::move(locked);
    }
    Ref<T> Lock() {
        Ref<T> holder;
        Lock(holder);
        return holder;
    }

    // The raw pointer; valid while the owner keeps the member.
    T* Get() const noexcept { return pointer_.load(std::memory_order_acquire); }
    T* operator->() const {
        T* p = Get();
        if (!p)
            ThrowNullReference();
        return p;
    }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    GC::LinkRecord* Link() const noexcept { return header_.link; }

private:
    static void Handler(void* member, int operation, void* argument) {
        auto* self = static_cast<MemberRef*>(member);
        switch (operation) {
        case GC::Repoint:
            if (argument) {
                auto* block = static_cast<GC::RepointBlock*>(argument);
                T* old = self->pointer_.load(std::memory_order_acquire);
                block->oldObject = old ? GC::MemberTraits<T>::Counted(old) : nullptr;
                self->pointer_.exchange(static_cast<T*>(block->newPointer), std::memory_order_acq_rel);
            } else {
                self->pointer_.store(nullptr, std::memory_order_release);
            }
            break;
        case GC::Clear:
            self->Clear();
            break;
        case GC::Lock: {
            auto* holder = static_cast<Ref<T>*>(argument);
            *holder = self->pointer_.load(std::memory_order_acquire);
            break;
        }
        default:
            break;
        }
    }

    GC::MemberHeader header_;
    std::atomic<T*> pointer_{nullptr};
};

} // namespace Processor
