// The collection: hand-over of new records and links, the release queue, the
// mark, the sweep and the free phase. Runs under the collection lock, on the
// collector's worker or a test stepping by hand.
#include "runtime/processor/gc_tracker.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>

#include "runtime/processor/ref_object.h"

namespace Processor::GC {

namespace {

bool Untouched(uint32_t state) noexcept { return (state & (kStateScanned | kStatePinMask)) == kStateScanned; }
bool Untouched(const ObjectRecord* r) noexcept { return Untouched(r->state.load(std::memory_order_acquire)); }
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

// The free phase's order: higher mark words first, then higher counts, then
// lower record addresses, so that the groups of the mark lie together and
// each record's holders next to it. The keys are unique.
bool DiesBefore(const ListNode* a, const ListNode* b) noexcept {
    const ObjectRecord* x = static_cast<const ObjectRecord*>(a);
    const ObjectRecord* y = static_cast<const ObjectRecord*>(b);
    if (x->mark != y->mark)
        return x->mark > y->mark;
    if (x->markCount != y->markCount)
        return x->markCount > y->markCount;
    return std::less<const ObjectRecord*>()(x, y);
}

} // namespace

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
    ListMoveToBack(tracked_, r);
}

namespace {

// What a pin and an unpin by the collector's own side leave behind: the
// scanned bit cleared, the pin count as it was. Only the collection looks at
// the pin count and only the collection sets the scanned bit, so the bit
// found clear needs no atomic operation.
void TouchRecord(ObjectRecord* r) noexcept {
    if (r->state.load(std::memory_order_acquire) & kStateScanned)
        r->state.fetch_and(~kStateScanned, std::memory_order_acq_rel);
}

} // namespace

void ObjectTracker::HandOver() {
    std::size_t linkCount = 0, recordCount = 0;
    LinkRecord* links = newLinks_.TakeAll(&linkCount);
    ObjectRecord* records = newRecords_.TakeAll(&recordCount);
    // Both chains are newest first, and records and links made together
    // mostly belong together: taken in step, in proportion to their numbers,
    // the owner a link attaches to was mostly handed over a moment before.
    std::size_t recordsDone = 0, linksDone = 0;
    while (records || links) {
        if (records && (!links || recordsDone * linkCount <= linksDone * recordCount)) {
            ObjectRecord* r = records;
            records = AsRecord(r->fwd);
            Trace("Handle object %p\n", static_cast<void*>(r));
            ListPushBack(tracked_, r);
            TouchRecord(r);
            ++recordsDone;
            continue;
        }
        LinkRecord* l = links;
        links = l->next;
        ++linksDone;
        if (l->kindWord.load(std::memory_order_acquire) & kLinkDeleted) {
            Trace("Free unh memeber %p\n", static_cast<void*>(l));
            RecycleLink(l);
        } else {
            ObjectRecord* owner = l->owner;
            Trace("Handle memeber %p, owner %p\n", static_cast<void*>(l), static_cast<void*>(owner));
            l->next = owner->members;
            owner->members = l;
            if (ObjectRecord* target = l->Target())
                TouchRecord(target);
            TouchRecord(owner);
        }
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
    ReleaseItem* items = releaseQueue_.TakeAll();
    HandOver();
    // Sorted by kind, each kind in the order in which its items were queued:
    // the chain is newest first, so each item goes to the front of its kind.
    ReleaseItem* kinds[kReleaseKindCount] = {nullptr, nullptr, nullptr};
    while (items) {
        ReleaseItem* next = items->next;
        uint32_t k = items->Kind() < kReleaseKindCount ? items->Kind() : kReleaseMemory;
        items->next = kinds[k];
        kinds[k] = items;
        items = next;
    }
    for (ReleaseItem* item = kinds[kReleaseObject]; item;) {
        ReleaseItem* next = item->next;
        auto* r = static_cast<ObjectRecord*>(item->Pointer());
        if (!(r->state.load(std::memory_order_acquire) & kStateWeakCleared)) {
            std::lock_guard<std::mutex> lock(weakProcessingLock_);
            uint32_t state = r->state.load(std::memory_order_acquire);
            if (!(state & kStateWeakCleared) && !Alive(state)) {
                Trace("process weak object %p\n", static_cast<void*>(r));
                bool hasWeak;
                {
                    std::lock_guard<std::mutex> weak(weakLock_);
                    hasWeak = HasWeakLinks(r);
                }
                if (hasWeak)
                    ClearWeakLinks(r);
                r->state.fetch_or(kStateWeakCleared, std::memory_order_acq_rel);
            }
        }
        RecycleItem(item);
        item = next;
    }
    if (!kinds[kReleaseFinal] && !kinds[kReleaseMemory])
        return;
    for (ListNode* n = tracked_.fwd; n != &tracked_; n = n->fwd)
        FreeDeletedLinks(AsRecord(n));
    for (ReleaseItem* item = kinds[kReleaseFinal]; item;) {
        ReleaseItem* next = item->next;
        Trace("Delete object %p\n", item->Pointer());
        if (item->Pointer())
            FreeObject(static_cast<ObjectRecord*>(item->Pointer()));
        RecycleItem(item);
        item = next;
    }
    // The allocator's words around each block are fetched 16 blocks ahead
    // (their order in memory is the allocator's, mostly far apart).
    ReleaseItem* ahead = kinds[kReleaseMemory];
    auto fetchAhead = [&ahead] {
        if (ahead) {
            __builtin_prefetch(static_cast<char*>(ahead->Pointer()) - sizeof(void*), 1);
            __builtin_prefetch(ahead->Pointer(), 1);
            ahead = ahead->next;
        }
    };
    for (int i = 0; i < 16; ++i)
        fetchAhead();
    for (ReleaseItem* item = kinds[kReleaseMemory]; item;) {
        ReleaseItem* next = item->next;
        fetchAhead();
        std::free(item->Pointer());
        RecycleItem(item);
        item = next;
    }
}

// ---------------------------------------------------------------------------
// The collection

bool ObjectTracker::CollectStep() {
    std::lock_guard<std::mutex> lock(collectionLock_);
    if (!ListEmpty(dying_))
        FreeDying();
    ProcessReleaseQueue();
    Mark();
    return Sweep();
}

void ObjectTracker::FinalCollect() {
    std::lock_guard<std::mutex> lock(collectionLock_);
    if (!ListEmpty(dying_))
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
    std::lock_guard<std::mutex> lock(collectionLock_);
    return !ListEmpty(dying_) || !releaseQueue_.Empty();
}

void ObjectTracker::SetCommitHook(CommitHook hook, void* context) noexcept {
    std::lock_guard<std::mutex> lock(collectionLock_);
    commitHook_ = hook;
    commitContext_ = context;
}

ObjectTracker::Counts ObjectTracker::GetCounts() {
    std::lock_guard<std::mutex> lock(collectionLock_);
    Counts c{};
    c.tracked = ListLength(tracked_);
    c.dying = ListLength(dying_);
    c.survivors = ListLength(survivors_);
    c.cachedRecords = recordCache_.Size();
    c.cachedLinks = linkCache_.Size();
    c.cachedItems = itemCache_.Size();
    c.releaseQueue = releaseQueue_.Count();
    return c;
}

void ObjectTracker::InitRoot(ObjectRecord* r, uint32_t group) noexcept {
    r->state.fetch_or(kStateScanned, std::memory_order_acq_rel);
    r->mark = group | kMarkFreshWhite;
    int32_t count = CountOf(r);
    r->markCount = count;
    if (count == 0 || count != r->incoming.load(std::memory_order_acquire))
        SetBlack(r);
}

void ObjectTracker::InitCounts(ObjectRecord* r) noexcept {
    r->state.fetch_or(kStateScanned, std::memory_order_acq_rel);
    int32_t count = CountOf(r);
    r->markCount = count;
    uint32_t outside = static_cast<uint32_t>(count - r->incoming.load(std::memory_order_acquire));
    r->mark = (outside << kMarkGroupShift) | kMarkFreshWhite;
    if (count == 0)
        SetBlack(r);
}

void ObjectTracker::PropagateBlack(ObjectRecord* r) {
    for (LinkRecord* l = r->members; l; l = l->next) {
        ObjectRecord* t = l->Target();
        if (!t || t == r)
            continue;
        if (!Seen(t)) {
            t->mark = kMarkFreshBlack;
        } else if (White(t)) {
            SetBlack(t);
            if (InList(t))
                ListMoveToBack(tracked_, t);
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
                    ListMoveToBack(tracked_, t);
            }
        }
    }
    return found;
}

void ObjectTracker::Mark() {
    uint32_t group = 0;
    // The record being looked at never moves during the mark; records moved
    // to the back are met again.
    // The object's count and the first link of the record 32 places on are
    // asked for ahead: the records mostly come in as a stream, but the
    // objects lie in the allocator's order, far apart once many have come and
    // gone. Only a hint: the place ahead follows the list as it stands.
    ListNode* ahead = tracked_.fwd;
    for (int i = 0; i < 32 && ahead != &tracked_; ++i)
        ahead = ahead->fwd;
    for (ListNode* n = tracked_.fwd; n != &tracked_; n = n->fwd) {
        ObjectRecord* r = AsRecord(n);
        if (ahead != &tracked_) {
            __builtin_prefetch(AsRecord(ahead)->Count());
            __builtin_prefetch(AsRecord(ahead)->members);
            ahead = ahead->fwd;
        }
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
                group = (group + kMarkGroupStep) & kMarkGroupMask;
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
                t->mark = (t->mark & ~kMarkLevelMask) - kMarkGroupStep;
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
                ListMoveToBack(tracked_, t);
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
    for (ListNode* n = tracked_.fwd; n != &tracked_; n = n->fwd) {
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
    for (ListNode* n = tracked_.fwd; n != &tracked_; n = n->fwd) {
        ObjectRecord* r = AsRecord(n);
        if (White(r) && (r->mark >> kMarkGroupShift) != 0)
            SetBlack(r);
        if (!Black(r))
            continue;
        for (LinkRecord* l = r->members; l; l = l->next) {
            ObjectRecord* t = l->Target();
            if (t && t != r && Seen(t) && White(t)) {
                SetBlack(t);
                if (InList(t))
                    ListMoveToBack(tracked_, t);
            }
        }
    }
}

bool ObjectTracker::Sweep() {
    HandOver();
    // Collect the dying. Records that point nowhere cannot be part of a
    // cycle: they go by counting once their holders go, so they wait apart
    // and return to the back of the tracked list in the order met, after
    // the walk (a holder met later may bring one back sooner, as it would
    // from the dying list).
    ListNode nowhere;
    ListInit(nowhere);
    dyingCount_ = 0;
    dyingLow_ = UINT32_MAX;
    dyingHigh_ = 0;
    dyingOrder_ = kDyingInOrder | kDyingRunsReversed;
    for (ListNode* n = tracked_.fwd; n != &tracked_;) {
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
            bool hasTarget = false;
            for (LinkRecord* l = r->members; l && !hasTarget; l = l->next)
                hasTarget = l->Target() != nullptr;
            if (hasTarget) {
                r->state.fetch_or(kStateDying, std::memory_order_acq_rel);
                // Whether the set comes in the free phase's order, or as
                // runs of one group each in that order, the groups one after
                // the other as the mark numbered them: comparing with the
                // last one is enough, as a record taken out on the way keeps
                // the rest so.
                if (!ListEmpty(dying_)) {
                    const ObjectRecord* last = AsRecord(dying_.back);
                    const bool before = DiesBefore(last, r);
                    if (!before)
                        dyingOrder_ &= ~kDyingInOrder;
                    if (Group(r) == Group(last) ? !before : Group(r) < Group(last))
                        dyingOrder_ &= ~kDyingRunsReversed;
                }
                ListMoveToBack(dying_, r);
                ++dyingCount_;
                dyingLow_ = std::min(dyingLow_, r->mark >> kMarkGroupShift);
                dyingHigh_ = std::max(dyingHigh_, r->mark >> kMarkGroupShift);
            } else {
                ListMoveToBack(nowhere, r);
            }
        } else {
            n = r->fwd;
        }
    }
    while (!ListEmpty(nowhere))
        RestoreObject(AsRecord(nowhere.fwd));
    if (ListEmpty(dying_))
        return false;
    if (commitHook_)
        commitHook_(commitContext_);
    if (!CommitDying()) {
        while (!ListEmpty(dying_))
            RestoreObject(AsRecord(dying_.fwd));
        return true;
    }
    SortDying();
    uint32_t saved = freeingThread_.exchange(Common::CurrentThreadId(), std::memory_order_acq_rel);
    FreeDying();
    freeingThread_.store(saved, std::memory_order_release);
    if (saved == 0)
        while (!ListEmpty(survivors_))
            RestoreObject(AsRecord(survivors_.fwd));
    ProcessReleaseQueue();
    return true;
}

namespace {

using ChainLink = ListNode* ListNode::*;

ListNode* MergeChains(ListNode* a, ListNode* b, ChainLink link) noexcept {
    ListNode* head = nullptr;
    ListNode** tail = &head;
    while (a && b) {
        ListNode*& first = DiesBefore(b, a) ? b : a;
        *tail = first;
        tail = &(first->*link);
        first = first->*link;
    }
    *tail = a ? a : b;
    return head;
}

// Sorts a null-ended chain through the given link, in place: short chains
// (a group of the mark is mostly a few records) by insertion, longer ones by
// a merge sort of runs of one, two, four... entries, without recursion.
ListNode* SortChain(ListNode* chain, ChainLink link) noexcept {
    if (!chain || !(chain->*link))
        return chain;
    ListNode* sorted = nullptr;
    for (int n = 0; chain && n < 8; ++n) {
        ListNode* entry = chain;
        chain = chain->*link;
        ListNode** place = &sorted;
        while (*place && DiesBefore(*place, entry))
            place = &((*place)->*link);
        entry->*link = *place;
        *place = entry;
    }
    if (!chain)
        return sorted;
    ListNode* runs[64] = {};
    runs[3] = sorted; // the eight entries sorted above
    std::size_t used = 4;
    while (chain) {
        ListNode* run = chain;
        chain = chain->*link;
        run->*link = nullptr;
        std::size_t i = 0;
        for (; i < used && runs[i]; ++i) {
            run = MergeChains(runs[i], run, link);
            runs[i] = nullptr;
        }
        if (i == used)
            ++used;
        runs[i] = run;
    }
    sorted = nullptr;
    for (std::size_t i = 0; i < used; ++i)
        if (runs[i])
            sorted = MergeChains(runs[i], sorted, link);
    return sorted;
}

// Appends a null-ended chain through the given link to the list.
void AppendChain(ListNode& head, ListNode* chain, ChainLink link) noexcept {
    while (chain) {
        ListNode* next = chain->*link;
        ListPushBack(head, chain);
        chain = next;
    }
}

} // namespace

bool ObjectTracker::CommitDying() {
    // Final only for records that nobody touched meanwhile. A set that the
    // sweep found in the free phase's order stays as it is. Runs of one
    // group, each in that order, with the groups one after the other, are
    // put in the reverse order of the runs on the way: each run, once
    // committed, is linked in front of the run before it. Otherwise the mark
    // numbers its groups one after the other, so that on the way each record
    // is chained into its group's bucket (through its back link; the forward
    // links keep the list for the walk). Spread-out numbers (the final
    // collection's counts), or no memory for the buckets: the list is sorted
    // whole afterwards.
    const bool turning = dyingOrder_ == kDyingRunsReversed;
    const std::size_t span = std::size_t(dyingHigh_ - dyingLow_) + 1;
    dyingBucketed_ = false;
    if (dyingOrder_ == 0 && dyingCount_ != 0 && span <= 2 * dyingCount_ + 64) {
        try {
            dyingBuckets_.assign(span, nullptr);
            dyingBucketed_ = true;
        } catch (const std::bad_alloc&) {
        }
    }
    ListNode* runFirst = nullptr;      // the first record of the walk's run
    ListNode* previousFirst = &dying_; // the first record of the run before it
    ListNode* firstRunLast = nullptr;  // the last record of the first run
    std::size_t runsDone = 0;
    for (ListNode* n = dying_.fwd; n != &dying_;) {
        ObjectRecord* r = AsRecord(n);
        ListNode* next = n->fwd;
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
            if (turning)
                LinkRunsAgain(runsDone, runFirst ? runFirst : n);
            if (turning || dyingBucketed_) {
                // The back links of the records passed so far are the list's again.
                ListNode* previous = &dying_;
                for (ListNode* m = dying_.fwd; m != &dying_; m = m->fwd) {
                    m->back = previous;
                    previous = m;
                }
                dying_.back = previous;
            }
            return false;
        }
        if (turning) {
            if (!runFirst)
                runFirst = n;
            if (next == &dying_ || Group(AsRecord(next)) != Group(r)) {
                // n ends its run, which goes in front of the run before it.
                n->fwd = previousFirst;
                if (previousFirst != &dying_)
                    previousFirst->back = n;
                else
                    firstRunLast = n;
                previousFirst = runFirst;
                runFirst = next;
                ++runsDone;
            }
        } else if (dyingBucketed_) {
            // Bucket b holds the group high - b.
            ListNode*& bucket = dyingBuckets_[dyingHigh_ - (r->mark >> kMarkGroupShift)];
            r->back = bucket;
            bucket = r;
        }
        n = next;
    }
    if (turning && runsDone != 0) {
        dying_.fwd = previousFirst; // the first record of the last run
        previousFirst->back = &dying_;
        dying_.back = firstRunLast; // which already leads to the head
    }
    return true;
}

void ObjectTracker::LinkRunsAgain(std::size_t runsDone, ListNode* current) noexcept {
    // After a commit that failed part way through turning the runs: the
    // forward links of the runs done lead to the run before each (the first
    // to the head), and the back link of each run's first record, but for
    // the last two, to the last record of the run after it. The links inside
    // the runs are as they were, and so is the head's forward link.
    auto groupOf = [](const ListNode* n) { return Group(static_cast<const ObjectRecord*>(n)); };
    ListNode* first = dying_.fwd;
    for (std::size_t k = 1; k <= runsDone; ++k) {
        const uint32_t group = groupOf(first);
        ListNode* last = first;
        while (last->fwd != &dying_ && groupOf(last->fwd) == group)
            last = last->fwd;
        ListNode* nextFirst = current;
        if (k < runsDone) {
            nextFirst = first->back; // the last record of the next run
            const uint32_t nextGroup = groupOf(nextFirst);
            while (nextFirst->back != &dying_ && groupOf(nextFirst->back) == nextGroup)
                nextFirst = nextFirst->back;
        }
        last->fwd = nextFirst;
        first = nextFirst;
    }
}

void ObjectTracker::SortDying() {
    if (ListEmpty(dying_) || dyingOrder_ != 0)
        return; // in order already, or put in order by the commit
    if (dyingBucketed_) {
        // Each group, mostly of a few records, is sorted on its own.
        ListInit(dying_);
        for (ListNode* bucket : dyingBuckets_)
            AppendChain(dying_, SortChain(bucket, &ListNode::back), &ListNode::back);
        return;
    }
    ListNode* chain = dying_.fwd;
    dying_.back->fwd = nullptr;
    ListInit(dying_);
    AppendChain(dying_, SortChain(chain, &ListNode::fwd), &ListNode::fwd);
}

void ObjectTracker::FetchAhead(ObjectRecord* r) noexcept {
    // The records a few places further on, and the objects and first links
    // of those halfway there (whose records were asked for before), are
    // fetched ahead of the walk: destroying an object takes long enough for
    // them to arrive. Only hints: the list is read as it stands.
    ListNode* n = r;
    for (int i = 1; i <= 8; ++i) {
        n = n->fwd;
        if (n == &dying_)
            return;
        if (i == 4) {
            __builtin_prefetch(AsRecord(n)->Object());
            __builtin_prefetch(AsRecord(n)->members);
        }
    }
    __builtin_prefetch(n);
}

void ObjectTracker::FreeDying() {
    // Called with the collection lock held; it is let go around each handler
    // call, so that destructors run without it. Nothing found in the lists is
    // kept across such a call: the walk starts again at the front of the
    // dying list each time.
    while (!ListEmpty(dying_)) {
        ObjectRecord* r = AsRecord(dying_.fwd);
        FetchAhead(r);
        bool cleared = false;
        for (ListNode* n = dying_.fwd; n != &dying_ && !cleared; n = n->fwd) {
            ObjectRecord* o = AsRecord(n);
            for (LinkRecord* l = o->members; l; l = l->next) {
                if (l->Target() != r)
                    continue;
                // The owner stays alive while its member is cleared.
                RefObject* owner = o->Object();
                if (!owner->TryAddRef())
                    break;
                MemberHandler handler = l->handler;
                void* member = l->member;
                collectionLock_.unlock();
                handler(member, Clear, nullptr);
                owner->Release();
                collectionLock_.lock();
                cleared = true;
                break;
            }
        }
        if (!cleared)
            ListMoveToBack(survivors_, r);
    }
}

} // namespace Processor::GC
