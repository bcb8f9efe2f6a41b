#include "runtime/processor/gc_tracker.h"

#include <cstdio>
#include <new>
#include <thread>

#include "runtime/processor/ref_object.h"

namespace Processor::GC {

namespace {

std::atomic<TraceHook> g_traceHook{nullptr};
std::atomic<uint32_t> g_linkSequence{0};

bool Untouched(uint32_t state) noexcept { return (state & 0x10ffffffu) == 0x10000000u; }
bool Untouched(const ObjectRecord* r) noexcept { return Untouched(r->state.load(std::memory_order_acquire)); }
bool Alive(uint32_t state) noexcept { return (state & (kStateReleaseRequested | kStateFreed)) == 0; }
bool Seen(const ObjectRecord* r) noexcept { return (r->mark & kMarkSeen) != 0; }
bool Black(const ObjectRecord* r) noexcept { return (r->mark & kMarkBlack) != 0; }
bool White(const ObjectRecord* r) noexcept { return (r->mark & kMarkBlack) == 0; }
uint32_t Group(const ObjectRecord* r) noexcept { return r->mark & kMarkGroupMask; }
void SetGroup(ObjectRecord* r, uint32_t group) noexcept { r->mark = (r->mark & ~kMarkGroupMask) | group; }
void SetBlack(ObjectRecord* r) noexcept { r->mark |= kMarkBlack; }
void LowerLevel(ObjectRecord* r, uint32_t level) noexcept {
    if ((r->mark & kMarkLevelMask) > level)
        r->mark = (r->mark & ~kMarkLevelMask) | level;
}
int32_t CountOf(const ObjectRecord* r) noexcept { return r->count->load(std::memory_order_acquire); }
bool InList(const ListNode* n) noexcept { return n->back != nullptr; }

void ListInit(ListNode& head) noexcept { head.fwd = head.back = &head; }
bool ListEmpty(const ListNode& head) noexcept { return head.fwd == &head; }
void ListUnlink(ListNode* n) noexcept {
    n->back->fwd = n->fwd;
    n->fwd->back = n->back;
    n->fwd = n->back = nullptr;
}
void ListPushBack(ListNode& head, ListNode* n) noexcept {
    n->fwd = &head;
    n->back = head.back;
    head.back->fwd = n;
    head.back = n;
}
void ListMoveToBack(ListNode& head, ListNode* n) noexcept {
    if (InList(n))
        ListUnlink(n);
    ListPushBack(head, n);
}
std::size_t ListLength(const ListNode& head) noexcept {
    std::size_t n = 0;
    for (const ListNode* p = head.fwd; p != &head; p = p->fwd)
        ++n;
    return n;
}
ObjectRecord* AsRecord(ListNode* n) noexcept { return static_cast<ObjectRecord*>(n); }

// Order of the dying list: higher mark words first, then higher counts, then
// lower record addresses.
bool DyingBefore(const ObjectRecord* a, const ObjectRecord* b) noexcept {
    if (a->mark != b->mark)
        return a->mark > b->mark;
    int32_t ca = CountOf(a), cb = CountOf(b);
    if (ca != cb)
        return ca > cb;
    return a < b;
}

// Stable merge of two chains linked through fwd.
ListNode* MergeChains(ListNode* a, ListNode* b) noexcept {
    ListNode head;
    ListNode* tail = &head;
    while (a && b) {
        // b goes first only when it strictly precedes a: stability.
        if (DyingBefore(AsRecord(b), AsRecord(a))) {
            tail->fwd = b;
            b = b->fwd;
        } else {
            tail->fwd = a;
            a = a->fwd;
        }
        tail = tail->fwd;
    }
    tail->fwd = a ? a : b;
    return head.fwd;
}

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
    ListInit(m_tracked);
    ListInit(m_dying);
    ListInit(m_survivors);
}

ObjectTracker::~ObjectTracker() {
    // Whatever the lists and stacks still hold (records of objects that
    // outlive the collector are no longer looked at); the caches free their
    // own entries.
    auto freeLinks = [](LinkRecord* l) {
        while (l) {
            LinkRecord* next = l->next;
            delete l;
            l = next;
        }
    };
    auto freeRecords = [&](ListNode& head) {
        while (!ListEmpty(head)) {
            ObjectRecord* r = AsRecord(head.fwd);
            ListUnlink(r);
            freeLinks(r->members);
            freeLinks(r->weak);
            delete r;
        }
    };
    freeRecords(m_tracked);
    freeRecords(m_dying);
    freeRecords(m_survivors);
    for (ObjectRecord* r = m_newRecords.TakeAll(); r;) {
        ObjectRecord* next = r->stackNext;
        freeLinks(r->weak);
        delete r;
        r = next;
    }
    freeLinks(m_newLinks.TakeAll());
    for (ReleaseItem* item = m_releaseQueue.TakeAll(); item;) {
        ReleaseItem* next = item->next;
        if (item->kind == 2)
            ::operator delete(item->pointer);
        delete item;
        item = next;
    }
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
    LinkRecord* l = m_linkCache.Take();
    return l ? l : new LinkRecord;
}

void ObjectTracker::PushRelease(uint32_t kind, void* pointer) {
    ReleaseItem* item = m_itemCache.Take();
    if (!item)
        item = new ReleaseItem;
    item->kind = kind;
    item->pointer = pointer;
    m_releaseQueue.Push(item);
}

// ---------------------------------------------------------------------------
// Mutator operations

ObjectRecord* ObjectTracker::CreateObject(std::atomic<int32_t>* count, RefObject* object) {
    ObjectRecord* r = m_recordCache.Take();
    if (r) {
        r->state.store(0, std::memory_order_relaxed);
        r->mark = 0;
        r->incoming.store(0, std::memory_order_relaxed);
        Trace("revive Object %p\n", static_cast<void*>(r));
    } else {
        r = new ObjectRecord;
        Trace("create Object %p\n", static_cast<void*>(r));
    }
    r->fwd = r->back = nullptr;
    r->members = nullptr;
    r->weak = nullptr;
    r->count = count;
    r->object = object;
    m_newRecords.Push(r);
    return r;
}

static void InitLink(LinkRecord* l, ObjectRecord* owner, ObjectRecord* target, uint32_t kind, void* member,
                     MemberHandler handler) {
    l->next = nullptr;
    l->owner = owner;
    l->target.store(target, std::memory_order_relaxed);
    uint32_t sequence = (g_linkSequence.fetch_add(1, std::memory_order_relaxed) + 1) & kLinkSequenceMask;
    l->kindWord.store(sequence | (kind << 29), std::memory_order_relaxed);
    l->member = member;
    l->handler = handler;
}

LinkRecord* ObjectTracker::Add(ObjectRecord* owner, ObjectRecord* target, uint32_t kind, void* member,
                               MemberHandler handler) {
    LinkRecord* l = NewLink();
    InitLink(l, owner, target, kind & 7u, member, handler);
    if (owner) {
        if (target && kind != kUncountedLink) {
            Pin(target);
            target->incoming.fetch_add(1, std::memory_order_acq_rel);
            Unpin(target);
        }
        m_newLinks.Push(l);
    }
    Trace("Add(%p, %p)->%p\n", static_cast<void*>(owner), static_cast<void*>(target), static_cast<void*>(l));
    return l;
}

void ObjectTracker::AttachWeak(LinkRecord* l, ObjectRecord* target) {
    if (!target)
        return;
    if (Alive(target->state.load(std::memory_order_acquire))) {
        l->next = target->weak;
        target->weak = l;
    } else {
        l->handler(l->member, Repoint, nullptr);
        l->target.store(nullptr, std::memory_order_release);
    }
}

void ObjectTracker::DetachWeak(LinkRecord* l, ObjectRecord* target) {
    for (LinkRecord** p = &target->weak; *p; p = &(*p)->next) {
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
        std::lock_guard<std::mutex> lock(m_weakLock);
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
    if (l->Kind() == kWeakLink) {
        // Its member re-pointed it to null before; a link still attached is
        // taken off its target's weak list so that nothing refers to it.
        std::lock_guard<std::mutex> lock(m_weakLock);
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
    std::lock_guard<std::mutex> lock(m_weakLock);
    if (ObjectRecord* old = l->Target())
        DetachWeak(l, old);
    l->handler(l->member, Repoint, block);
    l->target.store(newTarget, std::memory_order_release);
    if (block)
        AttachWeak(l, newTarget);
}

void ObjectTracker::Invoke(LinkRecord* l, void* argument) {
    if (l->Kind() == kWeakLink) {
        std::lock_guard<std::mutex> lock(m_weakLock);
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
    if (m_freeingThread.load(std::memory_order_acquire) == Common::CurrentThreadId()) {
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
        std::lock_guard<std::mutex> lock(m_weakLock);
        busy = !final && CountOf(r) > 0;
        if (!busy)
            r->state.fetch_or(kStateReleaseRequested, std::memory_order_acq_rel);
    }
    if (busy)
        return false;
    PushRelease(final ? 1 : 0, r);
    return true;
}

void ObjectTracker::QueueDelete(void* memory, bool running) {
    PushRelease(2, memory);
    if (running)
        return;
    // No worker: the queue is processed now, on the calling thread. While a
    // free phase has let go of the collection lock around a handler call, the
    // records it walks must stay where they are: the collection processes the
    // queue itself when its free phase ends.
    std::lock_guard<std::mutex> lock(m_collectionLock);
    if (m_freeingThread.load(std::memory_order_acquire) == 0)
        ProcessReleaseQueue();
}

void ObjectTracker::ClearWeakLinks(ObjectRecord* r) {
    for (;;) {
        std::lock_guard<std::mutex> lock(m_weakLock);
        LinkRecord* l = r->weak;
        if (!l)
            return;
        r->weak = l->next;
        l->next = nullptr;
        l->handler(l->member, Repoint, nullptr);
        l->target.store(nullptr, std::memory_order_release);
    }
}

// ---------------------------------------------------------------------------
// Collector-side steps

void ObjectTracker::FreeObject(ObjectRecord* r) {
    Trace("FreeObject %p\n", static_cast<void*>(r));
    r->state.fetch_or(kStateFreed, std::memory_order_acq_rel);
    if (InList(r))
        ListUnlink(r);
    // Member links left here were deleted with the object's members.
    for (LinkRecord* l = r->members; l;) {
        LinkRecord* next = l->next;
        if (l->kindWord.load(std::memory_order_acquire) & kLinkDeleted)
            RecycleLink(l);
        l = next;
    }
    r->members = nullptr;
    RecycleRecord(r);
}

void ObjectTracker::RestoreObject(ObjectRecord* r) {
    Trace("RestoreObject %p\n", static_cast<void*>(r));
    r->state.fetch_and(~(kStateFreed | kStateDying), std::memory_order_acq_rel);
    ListMoveToBack(m_tracked, r);
}

void ObjectTracker::HandOver() {
    LinkRecord* links = m_newLinks.TakeAll();
    ObjectRecord* records = m_newRecords.TakeAll();
    for (ObjectRecord* r = records; r;) {
        ObjectRecord* next = r->stackNext;
        r->stackNext = nullptr;
        Pin(r);
        Trace("Handle object %p\n", static_cast<void*>(r));
        ListPushBack(m_tracked, r);
        Unpin(r);
        r = next;
    }
    for (LinkRecord* l = links; l;) {
        LinkRecord* next = l->next;
        if (l->kindWord.load(std::memory_order_acquire) & kLinkDeleted) {
            Trace("Free unh memeber %p\n", static_cast<void*>(l));
            RecycleLink(l);
        } else {
            ObjectRecord* owner = l->owner;
            ObjectRecord* target = l->Target();
            Pin(owner);
            if (target)
                Pin(target);
            Trace("Handle memeber %p, owner %p\n", static_cast<void*>(l), static_cast<void*>(owner));
            l->next = owner->members;
            owner->members = l;
            if (target)
                Unpin(target);
            Unpin(owner);
        }
        l = next;
    }
}

void ObjectTracker::FreeDeletedLinks(ObjectRecord* r) {
    LinkRecord** p = &r->members;
    bool head = true;
    while (LinkRecord* l = *p) {
        if (l->kindWord.load(std::memory_order_acquire) & kLinkDeleted) {
            *p = l->next;
            if (head)
                Trace("free member %p for object %p\n", static_cast<void*>(l), static_cast<void*>(r));
            else
                Trace("free2 member %p for object %p\n", static_cast<void*>(l), static_cast<void*>(r));
            RecycleLink(l);
        } else {
            p = &l->next;
            head = false;
        }
    }
}

void ObjectTracker::ProcessReleaseQueue() {
    ReleaseItem* items = m_releaseQueue.TakeAll();
    HandOver();
    // Back into the order in which the items were queued, sorted by kind.
    ReleaseItem* ordered = nullptr;
    while (items) {
        ReleaseItem* next = items->next;
        items->next = ordered;
        ordered = items;
        items = next;
    }
    ReleaseItem* kinds[3] = {nullptr, nullptr, nullptr};
    ReleaseItem** tails[3] = {&kinds[0], &kinds[1], &kinds[2]};
    for (ReleaseItem* item = ordered; item;) {
        ReleaseItem* next = item->next;
        item->next = nullptr;
        uint32_t k = item->kind < 3 ? item->kind : 2;
        *tails[k] = item;
        tails[k] = &item->next;
        item = next;
    }
    for (ReleaseItem* item = kinds[0]; item;) {
        ReleaseItem* next = item->next;
        auto* r = static_cast<ObjectRecord*>(item->pointer);
        if (!(r->state.load(std::memory_order_acquire) & kStateWeakCleared)) {
            std::lock_guard<std::mutex> lock(m_weakProcessingLock);
            uint32_t state = r->state.load(std::memory_order_acquire);
            if (!(state & kStateWeakCleared) && !Alive(state)) {
                Trace("process weak object %p\n", static_cast<void*>(r));
                bool hasWeak;
                {
                    std::lock_guard<std::mutex> weak(m_weakLock);
                    hasWeak = r->weak != nullptr;
                }
                if (hasWeak)
                    ClearWeakLinks(r);
                r->state.fetch_or(kStateWeakCleared, std::memory_order_acq_rel);
            }
        }
        RecycleItem(item);
        item = next;
    }
    if (!kinds[1] && !kinds[2])
        return;
    for (ListNode* n = m_tracked.fwd; n != &m_tracked; n = n->fwd)
        FreeDeletedLinks(AsRecord(n));
    for (ReleaseItem* item = kinds[1]; item;) {
        ReleaseItem* next = item->next;
        Trace("Delete object %p\n", item->pointer);
        if (item->pointer)
            FreeObject(static_cast<ObjectRecord*>(item->pointer));
        RecycleItem(item);
        item = next;
    }
    for (ReleaseItem* item = kinds[2]; item;) {
        ReleaseItem* next = item->next;
        ::operator delete(item->pointer);
        RecycleItem(item);
        item = next;
    }
}

// ---------------------------------------------------------------------------
// The collection

bool ObjectTracker::CollectStep() {
    std::lock_guard<std::mutex> lock(m_collectionLock);
    if (!ListEmpty(m_dying))
        FreeDying();
    ProcessReleaseQueue();
    Mark();
    return Sweep();
}

void ObjectTracker::FinalCollect() {
    std::lock_guard<std::mutex> lock(m_collectionLock);
    if (!ListEmpty(m_dying))
        FreeDying();
    // Repeated while something was collected: destroying one group can leave
    // another that only the first one held.
    bool collected;
    do {
        ProcessReleaseQueue();
        MarkWithCounts();
        collected = Sweep();
    } while (collected);
}

bool ObjectTracker::HasPendingWork() {
    std::lock_guard<std::mutex> lock(m_collectionLock);
    return !ListEmpty(m_dying) || !m_releaseQueue.Empty();
}

void ObjectTracker::SetCommitHook(CommitHook hook, void* context) noexcept {
    std::lock_guard<std::mutex> lock(m_collectionLock);
    m_commitHook = hook;
    m_commitContext = context;
}

ObjectTracker::Counts ObjectTracker::GetCounts() {
    std::lock_guard<std::mutex> lock(m_collectionLock);
    Counts c{};
    c.tracked = ListLength(m_tracked);
    c.dying = ListLength(m_dying);
    c.survivors = ListLength(m_survivors);
    c.cachedRecords = m_recordCache.Size();
    c.cachedLinks = m_linkCache.Size();
    c.cachedItems = m_itemCache.Size();
    c.releaseQueue = m_releaseQueue.Count();
    return c;
}

void ObjectTracker::InitRoot(ObjectRecord* r, uint32_t group) noexcept {
    r->state.fetch_or(kStateScanned, std::memory_order_acq_rel);
    r->mark = group | 23u; // seen, level 7, white
    int32_t count = CountOf(r);
    if (count == 0 || count != r->incoming.load(std::memory_order_acquire))
        SetBlack(r);
}

void ObjectTracker::InitCounts(ObjectRecord* r) noexcept {
    r->state.fetch_or(kStateScanned, std::memory_order_acq_rel);
    int32_t count = CountOf(r);
    uint32_t outside = static_cast<uint32_t>(count - r->incoming.load(std::memory_order_acquire));
    r->mark = (outside << 5) | 23u;
    if (count == 0)
        SetBlack(r);
}

void ObjectTracker::PropagateBlack(ObjectRecord* r) {
    for (LinkRecord* l = r->members; l; l = l->next) {
        ObjectRecord* t = l->Target();
        if (!t || t == r)
            continue;
        if (!Seen(t)) {
            t->mark = 31u; // seen, black, level 7
        } else if (White(t)) {
            SetBlack(t);
            if (InList(t))
                ListMoveToBack(m_tracked, t);
        }
    }
}

bool ObjectTracker::ScanNew(ObjectRecord* r) {
    uint32_t group = Group(r);
    bool found = false;
    for (LinkRecord* l = r->members; l; l = l->next) {
        ObjectRecord* t = l->Target();
        if (!t)
            continue;
        if (Seen(t)) {
            if (Black(t) || !Untouched(t))
                continue;
            found = true;
            LowerLevel(t, l->Kind());
            if (Group(t) == group)
                continue;
            // The groups merge: r and its earlier children join t's group.
            group = Group(t);
            SetGroup(r, group);
            for (LinkRecord* e = r->members; e != l; e = e->next)
                if (ObjectRecord* et = e->Target())
                    SetGroup(et, group);
            ScanFrom(r, l);
            return true;
        }
        InitRoot(t, group);
        if (l->Target() == t) {
            LowerLevel(t, l->Kind());
            found = true;
        } else {
            SetBlack(t);
        }
    }
    if (!found)
        SetBlack(r);
    return false;
}

bool ObjectTracker::ScanFrom(ObjectRecord* r, LinkRecord* from) {
    uint32_t group = Group(r);
    bool found = false;
    for (LinkRecord* l = from; l; l = l->next) {
        ObjectRecord* t = l->Target();
        if (!t)
            continue;
        if (!Seen(t)) {
            found = true;
            InitRoot(t, group);
            if (l->Target() == t)
                LowerLevel(t, l->Kind());
            else
                SetBlack(t);
        } else if (White(t) && Untouched(t)) {
            found = true;
            LowerLevel(t, l->Kind());
            // Groups only ever move to a lower number, so that two groups
            // that meet cannot chase each other round a cycle.
            if (Group(t) > group) {
                SetGroup(t, group);
                if (InList(t))
                    ListMoveToBack(m_tracked, t);
            }
        }
    }
    return found;
}

void ObjectTracker::Mark() {
    uint32_t group = 0;
    // The record being looked at never moves during the mark; records moved
    // to the back are met again.
    for (ListNode* n = m_tracked.fwd; n != &m_tracked; n = n->fwd) {
        ObjectRecord* r = AsRecord(n);
        bool fresh = false;
        if (!Seen(r)) {
            InitRoot(r, group);
            fresh = true;
        }
        if (!Untouched(r))
            SetBlack(r);
        if (Black(r)) {
            PropagateBlack(r);
        } else if (fresh) {
            // A root that kept its own group used the number up: the next
            // root starts a new group, so that the dying list sorts into
            // groups and the free phase finds each record's holders next to
            // it. (A root that joined an older group leaves the number free.)
            if (!ScanNew(r))
                group = (group + 32u) & kMarkGroupMask;
        } else if (!ScanFrom(r, r->members)) {
            SetBlack(r);
        }
    }
}

void ObjectTracker::ScanWithCounts(ObjectRecord* r) {
    bool found = false;
    for (LinkRecord* l = r->members; l; l = l->next) {
        ObjectRecord* t = l->Target();
        if (!t)
            continue;
        bool wasSeen = Seen(t);
        auto discount = [&] {
            if (l->Kind() == kUncountedLink)
                t->mark = (t->mark & ~kMarkLevelMask) - 32u;
            else
                LowerLevel(t, l->Kind());
        };
        if (!wasSeen) {
            InitCounts(t);
            discount();
        }
        if (!Untouched(t)) {
            t->state.fetch_or(kStateScanned, std::memory_order_acq_rel);
            SetBlack(t);
            if (wasSeen && t != r && InList(t))
                ListMoveToBack(m_tracked, t);
        } else if (White(t)) {
            found = true;
            if (wasSeen)
                discount(); // once per link: a record seen first here was discounted above
        }
    }
    if (!found)
        SetBlack(r);
}

void ObjectTracker::MarkWithCounts() {
    for (ListNode* n = m_tracked.fwd; n != &m_tracked; n = n->fwd) {
        ObjectRecord* r = AsRecord(n);
        if (!Seen(r))
            InitCounts(r);
        if (!Untouched(r)) {
            r->state.fetch_or(kStateScanned, std::memory_order_acq_rel);
            SetBlack(r);
        }
        if (White(r))
            ScanWithCounts(r);
        else
            PropagateBlack(r);
    }
    // Records still referenced from outside become black, and so does
    // everything they reach (records made black here are met again at the
    // back and pass their colour on).
    for (ListNode* n = m_tracked.fwd; n != &m_tracked; n = n->fwd) {
        ObjectRecord* r = AsRecord(n);
        if (White(r) && (r->mark >> 5) != 0)
            SetBlack(r);
        if (!Black(r))
            continue;
        for (LinkRecord* l = r->members; l; l = l->next) {
            ObjectRecord* t = l->Target();
            if (t && t != r && Seen(t) && White(t)) {
                SetBlack(t);
                if (InList(t))
                    ListMoveToBack(m_tracked, t);
            }
        }
    }
}

bool ObjectTracker::Sweep() {
    HandOver();
    // Collect the dying.
    for (ListNode* n = m_tracked.fwd; n != &m_tracked;) {
        ObjectRecord* r = AsRecord(n);
        r->mark &= ~kMarkSeen;
        if (!Untouched(r)) {
            SetBlack(r);
            for (LinkRecord* l = r->members; l; l = l->next) {
                ObjectRecord* t = l->Target();
                if (t && White(t)) {
                    SetBlack(t);
                    t->state.fetch_and(~kStateScanned, std::memory_order_acq_rel);
                    if (InList(t))
                        RestoreObject(t);
                }
            }
            n = r->fwd;
        } else if (White(r)) {
            n = r->fwd;
            r->state.fetch_or(kStateDying, std::memory_order_acq_rel);
            ListMoveToBack(m_dying, r);
        } else {
            n = r->fwd;
        }
    }
    if (ListEmpty(m_dying))
        return false;
    // Records that point nowhere cannot be part of a cycle: they go by
    // counting once their holders go.
    for (bool restored = true; restored;) {
        restored = false;
        for (ListNode* n = m_dying.fwd; n != &m_dying;) {
            ObjectRecord* r = AsRecord(n);
            n = r->fwd;
            bool hasTarget = false;
            for (LinkRecord* l = r->members; l && !hasTarget; l = l->next)
                hasTarget = l->Target() != nullptr;
            if (!hasTarget) {
                RestoreObject(r);
                restored = true;
            }
        }
    }
    if (ListEmpty(m_dying))
        return false;
    if (m_commitHook)
        m_commitHook(m_commitContext);
    // Commit: final only for records that nobody touched meanwhile.
    for (ListNode* n = m_dying.fwd; n != &m_dying; n = n->fwd) {
        ObjectRecord* r = AsRecord(n);
        uint32_t state = r->state.load(std::memory_order_acquire);
        bool committed = false;
        while (Untouched(state)) {
            if (r->state.compare_exchange_weak(state, (state | kStateFreed) & ~kStateDying,
                                               std::memory_order_acq_rel)) {
                committed = true;
                break;
            }
        }
        if (!committed) {
            while (!ListEmpty(m_dying))
                RestoreObject(AsRecord(m_dying.fwd));
            return true;
        }
    }
    SortDying();
    uint32_t saved = m_freeingThread.exchange(Common::CurrentThreadId(), std::memory_order_acq_rel);
    FreeDying();
    m_freeingThread.store(saved, std::memory_order_release);
    if (saved == 0)
        while (!ListEmpty(m_survivors))
            RestoreObject(AsRecord(m_survivors.fwd));
    ProcessReleaseQueue();
    return true;
}

void ObjectTracker::SortDying() {
    if (m_dying.fwd == &m_dying || m_dying.fwd->fwd == &m_dying)
        return;
    // Bottom-up merge sort: bucket i holds a sorted run of up to 2^i records.
    constexpr int kBuckets = 25;
    ListNode* buckets[kBuckets] = {};
    int used = 0;
    ListNode* n = m_dying.fwd;
    m_dying.back->fwd = nullptr;
    while (n) {
        ListNode* carry = n;
        n = n->fwd;
        carry->fwd = nullptr;
        int i = 0;
        for (; i < used && buckets[i]; ++i) {
            carry = MergeChains(buckets[i], carry);
            buckets[i] = nullptr;
        }
        if (i == kBuckets) {
            --i;
            buckets[i] = MergeChains(buckets[i], carry);
        } else {
            buckets[i] = carry;
            if (i == used)
                ++used;
        }
    }
    ListNode* sorted = nullptr;
    for (int i = 0; i < used; ++i)
        if (buckets[i])
            sorted = sorted ? MergeChains(buckets[i], sorted) : buckets[i];
    // Relink with back pointers.
    ListNode* prev = &m_dying;
    for (ListNode* p = sorted; p; p = p->fwd) {
        p->back = prev;
        prev->fwd = p;
        prev = p;
    }
    prev->fwd = &m_dying;
    m_dying.back = prev;
}

void ObjectTracker::FreeDying() {
    // Called with the collection lock held; it is let go around each handler
    // call, so that destructors run without it. Nothing found in the lists is
    // kept across such a call: the walk starts again at the front of the
    // dying list each time.
    while (!ListEmpty(m_dying)) {
        ObjectRecord* r = AsRecord(m_dying.fwd);
        bool cleared = false;
        for (ListNode* n = m_dying.fwd; n != &m_dying && !cleared; n = n->fwd) {
            ObjectRecord* o = AsRecord(n);
            for (LinkRecord* l = o->members; l; l = l->next) {
                if (l->Target() != r)
                    continue;
                // The owner stays alive while its member is cleared.
                if (!o->object->TryAddRef())
                    break;
                RefObject* owner = o->object;
                MemberHandler handler = l->handler;
                void* member = l->member;
                m_collectionLock.unlock();
                handler(member, Clear, nullptr);
                owner->Release();
                m_collectionLock.lock();
                cleared = true;
                break;
            }
        }
        if (!cleared)
            ListMoveToBack(m_survivors, r);
    }
}

} // namespace Processor::GC
