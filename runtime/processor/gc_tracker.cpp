// The tracker's construction, caches and mutator side: records and links made,
// re-pointed, locked and released from any thread. The collection is in
// gc_collection.cpp.
#include "runtime/processor/gc_tracker.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "runtime/processor/ref_object.h"

namespace Processor::GC {
namespace {

std::atomic<TraceHook> g_traceHook{nullptr};
std::atomic<uint32_t> g_linkSequence{0};

} // namespace

void SpinPause(unsigned spins) noexcept {
    if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else {
        std::this_thread::yield();
    }
}

void SetTraceHook(TraceHook hook) noexcept { g_traceHook.store(hook, std::memory_order_release); }

void Trace(const char* format, ...) noexcept {
    TraceHook hook = g_traceHook.load(std::memory_order_acquire);
    if (!hook)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    hook(format, arguments);
    va_end(arguments);
}

// ---------------------------------------------------------------------------
// Construction, caches

ObjectTracker::ObjectTracker() {
    ListInit(tracked_);
    ListInit(dying_);
    ListInit(survivors_);
}

namespace {

// A member whose link goes with the tracker acts on itself from now on (its
// header is the member's first word); a member already destroyed is left alone.
void DetachMember(LinkRecord* l) noexcept {
    if (l->member && !(l->kindWord.load(std::memory_order_acquire) & kLinkDeleted))
        static_cast<MemberHeader*>(l->member)->link = nullptr;
}

} // namespace

ObjectTracker::~ObjectTracker() {
    // Whatever the lists and stacks still hold. Objects that outlive the
    // collector (a pool task or a timer callback still running at exit) are
    // detached first: they lose their records and their members their links,
    // so that they go on as plain counted objects, freed plainly, and never
    // reach this tracker's memory, whatever collector comes next. Every
    // record, link and item goes with its cache's blocks.
    auto detachLinks = [](LinkRecord* l) {
        for (; l; l = l->next)
            DetachMember(l);
    };
    auto detachObject = [](ObjectRecord* r) {
        RefObject* object = r->Object();
        if (object && Alive(r->state.load(std::memory_order_acquire)) && object->CollectorRecord() == r)
            object->SetCollectorRecord(nullptr);
    };
    auto detachRecords = [&](ListNode& head) {
        for (ListNode* n = head.fwd; n != &head; n = n->fwd) {
            ObjectRecord* r = AsRecord(n);
            detachObject(r);
            detachLinks(r->members);
        }
    };
    detachRecords(tracked_);
    detachRecords(dying_);
    detachRecords(survivors_);
    for (ObjectRecord* r = newRecords_.TakeAll(); r; r = AsRecord(r->fwd))
        detachObject(r);
    for (LinkRecord* chain : weakLinks_)
        detachLinks(chain);
    detachLinks(newLinks_.TakeAll());
    {
        std::lock_guard<std::mutex> lock(ownerlessLock_);
        for (LinkRecord* l : ownerless_)
            DetachMember(l);
        ownerless_.clear();
    }
    for (ReleaseItem* item = releaseQueue_.TakeAll(); item; item = item->next)
        if (item->Kind() == kReleaseMemory)
            std::free(item->Pointer());
}

bool ObjectTracker::TryPin(ObjectRecord* r) noexcept {
    uint32_t state = r->state.load(std::memory_order_acquire);
    for (;;) {
        if (state & (kStateReleaseRequested | kStateFreed))
            return false;
        if (r->state.compare_exchange_weak(state, (state & ~kStateDying) + 1, std::memory_order_acq_rel))
            return true;
    }
}

LinkRecord* ObjectTracker::NewLink() {
    LinkRecord* l = linkCache_.Take();
    return l ? l : linkCache_.Make();
}

void ObjectTracker::PushRelease(uint32_t kind, void* pointer) {
    ReleaseItem* item = itemCache_.Take();
    if (!item)
        item = itemCache_.Make();
    item->Set(kind, pointer);
    releaseQueue_.Push(item);
}

// ---------------------------------------------------------------------------
// Mutator operations

ObjectRecord* ObjectTracker::CreateObject(std::atomic<int32_t>* count, RefObject* object) {
    ObjectRecord* r = recordCache_.Take();
    if (r) {
        r->state.store(0, std::memory_order_relaxed);
        r->mark = 0;
        r->incoming.store(0, std::memory_order_relaxed);
        Trace("revive Object %p\n", static_cast<void*>(r));
    } else {
        r = recordCache_.Make();
        Trace("create Object %p\n", static_cast<void*>(r));
    }
    r->fwd = r->back = nullptr;
    r->members = nullptr;
    // The count of an object is its own count word.
    r->objectWord =
        object ? reinterpret_cast<std::uintptr_t>(object) : reinterpret_cast<std::uintptr_t>(count) | 1;
    newRecords_.Push(r);
    return r;
}

static void InitLink(LinkRecord* l, ObjectRecord* owner, ObjectRecord* target, uint32_t kind, void* member,
                     MemberHandler handler) {
    l->next = nullptr;
    l->owner = owner;
    l->target.store(target, std::memory_order_relaxed);
    uint32_t sequence = (g_linkSequence.fetch_add(1, std::memory_order_relaxed) + 1) & kLinkSequenceMask;
    l->kindWord.store(sequence | (kind << kLinkKindShift), std::memory_order_relaxed);
    l->member = member;
    l->handler = handler;
}

LinkRecord* ObjectTracker::Add(ObjectRecord* owner, ObjectRecord* target, uint32_t kind, void* member,
                               MemberHandler handler) {
    LinkRecord* l = NewLink();
    InitLink(l, owner, target, kind & kLinkKindMask, member, handler);
    if (owner) {
        if (target && kind != kUncountedLink) {
            Pin(target);
            target->incoming.fetch_add(1, std::memory_order_acq_rel);
            Unpin(target);
        }
        newLinks_.Push(l);
    } else {
        // Not in any record's list: kept here so that it goes with the tracker.
        std::lock_guard<std::mutex> lock(ownerlessLock_);
        ownerless_.insert(l);
    }
    Trace("Add(%p, %p)->%p\n", static_cast<void*>(owner), static_cast<void*>(target), static_cast<void*>(l));
    return l;
}

void ObjectTracker::AttachWeak(LinkRecord* l, ObjectRecord* target) {
    if (!target)
        return;
    if (Alive(target->state.load(std::memory_order_acquire))) {
        LinkRecord*& bucket = weakLinks_[WeakBucket(target)];
        l->next = bucket;
        bucket = l;
    } else {
        l->handler(l->member, Repoint, nullptr);
        l->target.store(nullptr, std::memory_order_release);
    }
}

void ObjectTracker::DetachWeak(LinkRecord* l, ObjectRecord* target) {
    for (LinkRecord** p = &weakLinks_[WeakBucket(target)]; *p; p = &(*p)->next) {
        if (*p == l) {
            *p = l->next;
            l->next = nullptr;
            return;
        }
    }
}

LinkRecord* ObjectTracker::AddWeak(ObjectRecord* owner, ObjectRecord* target, void* member,
                                   MemberHandler handler) {
    LinkRecord* l = NewLink();
    InitLink(l, owner, target, kWeakLink, member, handler);
    {
        std::lock_guard<std::mutex> lock(weakLock_);
        AttachWeak(l, target);
    }
    Trace("AddWeak(%p, %p)->%p\n", static_cast<void*>(owner), static_cast<void*>(target),
          static_cast<void*>(l));
    return l;
}

void ObjectTracker::DeleteMember(LinkRecord* l) {
    Trace("Delete member %p\n", static_cast<void*>(l));
    if (l->Kind() != kWeakLink && l->owner) {
        l->kindWord.fetch_or(kLinkDeleted, std::memory_order_acq_rel);
        return;
    }
    if (l->Kind() != kWeakLink) {
        std::lock_guard<std::mutex> lock(ownerlessLock_);
        ownerless_.erase(l);
    } else {
        // Its member re-pointed it to null before; a link still attached is
        // taken off its target's weak list so that nothing refers to it.
        std::lock_guard<std::mutex> lock(weakLock_);
        if (ObjectRecord* t = l->Target())
            DetachWeak(l, t);
    }
    RecycleLink(l);
}

void ObjectTracker::Reset(LinkRecord* l, ObjectRecord* newTarget, RepointBlock* block) {
    Trace("Reset(%p, %p)\n", static_cast<void*>(l), static_cast<void*>(newTarget));
    Common::ReadWriteLock& stripe = StripeOf(l);
    stripe.LockWrite();
    if (!l->owner) {
        l->handler(l->member, Repoint, block);
        l->target.store(newTarget, std::memory_order_release);
        stripe.UnlockWrite();
        return;
    }
    bool counted = l->Kind() != kUncountedLink;
    ObjectRecord* owner = l->owner;
    Pin(owner);
    ObjectRecord* old = l->Target();
    if (old) {
        Pin(old);
        if (counted)
            old->incoming.fetch_sub(1, std::memory_order_acq_rel);
    }
    if (newTarget) {
        Pin(newTarget);
        l->handler(l->member, Repoint, block);
        l->target.store(newTarget, std::memory_order_release);
        if (counted)
            newTarget->incoming.fetch_add(1, std::memory_order_acq_rel);
        Unpin(newTarget);
    } else {
        l->handler(l->member, Repoint, block);
        l->target.store(nullptr, std::memory_order_release);
    }
    if (old)
        Unpin(old);
    Unpin(owner);
    stripe.UnlockWrite();
}

void ObjectTracker::ResetWeak(LinkRecord* l, ObjectRecord* newTarget, RepointBlock* block) {
    Trace("ResetWeak(%p, %p)\n", static_cast<void*>(l), static_cast<void*>(newTarget));
    std::lock_guard<std::mutex> lock(weakLock_);
    if (ObjectRecord* old = l->Target())
        DetachWeak(l, old);
    l->handler(l->member, Repoint, block);
    l->target.store(newTarget, std::memory_order_release);
    if (block)
        AttachWeak(l, newTarget);
}

void ObjectTracker::Invoke(LinkRecord* l, void* argument) {
    if (l->Kind() == kWeakLink) {
        std::lock_guard<std::mutex> lock(weakLock_);
        ObjectRecord* t = l->Target();
        if (t && CountOf(t) != 0 && TryPin(t)) {
            l->handler(l->member, Lock, argument);
            Unpin(t);
        }
        return;
    }
    Common::ReadWriteLock& stripe = StripeOf(l);
    stripe.LockRead();
    ObjectRecord* t = l->Target();
    if (t && !(t->state.load(std::memory_order_acquire) & kStateReleaseRequested)) {
        Pin(t);
        l->handler(l->member, Lock, argument);
        Unpin(t);
    }
    stripe.UnlockRead();
}

bool ObjectTracker::Release(ObjectRecord* r, bool final) {
    Trace("Release %p\n", static_cast<void*>(r));
    if (freeingThread_.load(std::memory_order_acquire) == Common::CurrentThreadId()) {
        // A destruction caused by the free phase, on the collector's side.
        if (final) {
            if (!InList(r))
                HandOver();
            LinkRecord* l = r->members;
            r->members = nullptr;
            while (l) {
                LinkRecord* next = l->next;
                RecycleLink(l);
                l = next;
            }
            FreeObject(r);
            return true;
        }
        uint32_t state = r->state.load(std::memory_order_acquire);
        if ((state & kStateReleaseRequested) || CountOf(r) > 0)
            return false;
        r->state.fetch_or(kStateWeakCleared | kStateReleaseRequested, std::memory_order_acq_rel);
        ClearWeakLinks(r);
        if (InList(r))
            RestoreObject(r);
        return true;
    }
    if (!final && (r->state.load(std::memory_order_acquire) & kStateReleaseRequested))
        return false;
    bool busy;
    {
        std::lock_guard<std::mutex> lock(weakLock_);
        busy = !final && CountOf(r) > 0;
        if (!busy)
            r->state.fetch_or(kStateReleaseRequested, std::memory_order_acq_rel);
    }
    if (busy)
        return false;
    PushRelease(final ? kReleaseFinal : kReleaseObject, r);
    return true;
}

void ObjectTracker::QueueDelete(void* memory, bool running) {
    PushRelease(kReleaseMemory, memory);
    if (running)
        return;
    // No worker: the queue is processed now, on the calling thread. While a
    // free phase has let go of the collection lock around a handler call, the
    // records it walks must stay where they are: the collection processes the
    // queue itself when its free phase ends.
    std::lock_guard<std::mutex> lock(collectionLock_);
    if (freeingThread_.load(std::memory_order_acquire) == 0)
        ProcessReleaseQueue();
}

bool ObjectTracker::HasWeakLinks(const ObjectRecord* r) noexcept {
    for (LinkRecord* l = weakLinks_[WeakBucket(r)]; l; l = l->next)
        if (l->Target() == r)
            return true;
    return false;
}

void ObjectTracker::ClearWeakLinks(ObjectRecord* r) {
    for (;;) {
        std::lock_guard<std::mutex> lock(weakLock_);
        LinkRecord** p = &weakLinks_[WeakBucket(r)];
        while (*p && (*p)->Target() != r)
            p = &(*p)->next;
        LinkRecord* l = *p;
        if (!l)
            return;
        *p = l->next;
        l->next = nullptr;
        l->handler(l->member, Repoint, nullptr);
        l->target.store(nullptr, std::memory_order_release);
    }
}

} // namespace Processor::GC
