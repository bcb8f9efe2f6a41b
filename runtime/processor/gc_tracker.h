// The collector's bookkeeping: one object record per collected object, one
// link record per member reference, the lists and stacks that hold them, and
// the collection that finds groups of objects that nothing but member links
// among themselves holds.
//
// Mutators (any thread) never take the collection lock: they pin the records
// they change, and a record that was touched while a collection looked at it
// is alive for that collection. The collection never frees an object itself:
// it clears member references through each member's handler, and the objects
// go by their own counts.
//
// The lists are in gc_list.h; the mutator side is in gc_tracker.cpp, the
// collection in gc_collection.cpp.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "runtime/common/sync.h"
#include "runtime/processor/gc_list.h"
#include "runtime/processor/ref_object.h"

namespace Processor::GC {

// Operations of a member handler.
enum MemberOperation : int {
    Repoint = 1, // argument: RepointBlock* or null (weak clearing: set the raw pointer to null)
    Clear = 2,   // re-point the member to null and release what it held
    Lock = 3,    // argument: address of a strong holder; store a new reference to the target in it
};

using MemberHandler = void (*)(void* member, int operation, void* argument);

// Built on the caller's stack for a re-point: the new raw pointer, the new
// counted object, and (written by the handler) the object held before.
struct RepointBlock {
    void* newPointer;
    RefObject* newObject;
    RefObject* oldObject;
};

// Link kinds: 0 is not counted on its target, 1 to 6 are strong member links,
// 7 is a weak link. Every member reference of the system is kind 5.
constexpr uint32_t kUncountedLink = 0;
constexpr uint32_t kMemberLink = 5;
constexpr uint32_t kWeakLink = 7;

// State word of an object record.
constexpr uint32_t kStateWeakCleared = 0x80000000u;
constexpr uint32_t kStateReleaseRequested = 0x40000000u;
constexpr uint32_t kStateFreed = 0x20000000u;
constexpr uint32_t kStateScanned = 0x10000000u;
constexpr uint32_t kStateDying = 0x08000000u;
constexpr uint32_t kStatePinMask = 0x00ffffffu;

// Mark word of an object record (written only by the collection).
constexpr uint32_t kMarkLevelMask = 7u;
constexpr uint32_t kMarkBlack = 8u;
constexpr uint32_t kMarkSeen = 16u;
constexpr uint32_t kMarkGroupShift = 5; // the group (or, while counting, the outside count) above
constexpr uint32_t kMarkGroupStep = 1u << kMarkGroupShift; // one group number, one outside reference
constexpr uint32_t kMarkGroupMask = ~(kMarkGroupStep - 1);
// A record just met: seen, level 7, white; the same made black.
constexpr uint32_t kMarkFreshWhite = kMarkSeen | kMarkLevelMask;
constexpr uint32_t kMarkFreshBlack = kMarkFreshWhite | kMarkBlack;

// Kind word of a link record: the kind in the top three bits, the deleted
// flag, and a sequence number (its low bits choose the stripe lock).
constexpr uint32_t kLinkKindShift = 29;
constexpr uint32_t kLinkKindMask = 7u;
constexpr uint32_t kLinkDeleted = 0x10000000u;
constexpr uint32_t kLinkSequenceMask = 0x07ffffffu;

struct LinkRecord;

// Four fit in three cache lines (every walk of the collection reads them
// all). While a record is in no list (on the new-records stack or in the
// record cache) the list's forward link chains it in the stack; its back link
// stays null. The object's count is found through the object; a record made
// for a bare count word and no object (the tracker's own tests) keeps the
// count's address, marked in its lowest bit. The weak links that point to a
// record are kept by the tracker (they are rare).
struct ObjectRecord : ListNode {
    LinkRecord* members = nullptr; // links this object owns
    std::atomic<uint32_t> state{0};
    uint32_t mark = 0;
    std::atomic<int32_t> incoming{0}; // owned links of kinds 1 to 6 that target this record
    int32_t markCount = 0;            // the object's count as the last mark read it
    std::uintptr_t objectWord = 0;    // the RefObject, or the bare count's address | 1

    RefObject* Object() const noexcept {
        return objectWord & 1 ? nullptr : reinterpret_cast<RefObject*>(objectWord);
    }
    // Also read once the object is destroyed while its memory still waits in
    // the release queue (as the mark may do): only the count word's place is
    // taken from the object, so the check of its type is left out.
    __attribute__((no_sanitize("vptr"))) std::atomic<int32_t>* Count() const noexcept {
        return objectWord & 1 ? reinterpret_cast<std::atomic<int32_t>*>(objectWord - 1)
                              : reinterpret_cast<RefObject*>(objectWord)->CountAddress();
    }
};
static_assert(sizeof(ObjectRecord) == 48, "four object records fill three cache lines");

// The first word of every member reference: its link record.
struct MemberHeader {
    LinkRecord* link = nullptr;
};

struct LinkRecord {
    LinkRecord* next = nullptr; // member list, weak list, new-links stack or link cache
    ObjectRecord* owner = nullptr;
    std::atomic<ObjectRecord*> target{nullptr};
    std::atomic<uint32_t> kindWord{0};
    void* member = nullptr;
    MemberHandler handler = nullptr;

    uint32_t Kind() const noexcept { return kindWord.load(std::memory_order_relaxed) >> kLinkKindShift; }
    ObjectRecord* Target() const noexcept { return target.load(std::memory_order_acquire); }
};

// Shared by the mutator side and the collection.
inline bool Alive(uint32_t state) noexcept { return (state & (kStateReleaseRequested | kStateFreed)) == 0; }
inline int32_t CountOf(const ObjectRecord* r) noexcept { return r->Count()->load(std::memory_order_acquire); }
inline ObjectRecord* AsRecord(ListNode* n) noexcept { return static_cast<ObjectRecord*>(n); }

// What a queued release item asks for.
enum ReleaseKind : uint32_t {
    kReleaseObject = 0, // a count reached zero: weak links are cleared, the record may go
    kReleaseFinal = 1,  // the object is destroyed: its record is freed
    kReleaseMemory = 2, // object memory whose freeing waits for the queue
    kReleaseKindCount = 3
};

// The record or the memory is at least 4-aligned (records lie in their
// cache's blocks, memory comes from malloc), so the kind goes in its two
// lowest bits.
struct ReleaseItem {
    ReleaseItem* next = nullptr;
    std::uintptr_t word = 0;

    void Set(uint32_t kind, void* pointer) noexcept {
        word = reinterpret_cast<std::uintptr_t>(pointer) | kind;
    }
    uint32_t Kind() const noexcept { return uint32_t(word & 3); }
    void* Pointer() const noexcept { return reinterpret_cast<void*>(word & ~std::uintptr_t(3)); }
};
static_assert(kReleaseKindCount <= 4 && alignof(ObjectRecord) >= 4, "a kind fits below the pointer");

void SpinPause(unsigned spins) noexcept;

// A lock word taken by a compare-exchange from 0 to 1 and let go by an
// exchange with 0 (innermost of all locks; held for a few instructions).
class SpinLock {
public:
    void lock() noexcept {
        unsigned spins = 0;
        for (;;) {
            uint32_t expected = 0;
            if (word_.compare_exchange_weak(expected, 1, std::memory_order_acquire,
                                            std::memory_order_relaxed))
                return;
            SpinPause(++spins);
        }
    }
    void unlock() noexcept { word_.exchange(0, std::memory_order_release); }

private:
    std::atomic<uint32_t> word_{0};
};

// A singly linked stack under its own spin lock (held for one push or pop).
// Next is the entry's link: a pointer member to T or to a base of T.
template <class T, auto Next>
class SpinStack {
public:
    static T* NextOf(T* entry) noexcept { return static_cast<T*>(entry->*Next); }

    void Push(T* entry) noexcept {
        std::lock_guard<SpinLock> guard(lock_);
        entry->*Next = head_;
        head_ = entry;
        ++count_;
    }
    T* Pop() noexcept {
        std::lock_guard<SpinLock> guard(lock_);
        T* entry = head_;
        if (entry) {
            head_ = NextOf(entry);
            --count_;
        }
        return entry;
    }
    // Detaches the whole chain, newest entry first (and its length).
    T* TakeAll(std::size_t* length = nullptr) noexcept {
        std::lock_guard<SpinLock> guard(lock_);
        T* chain = head_;
        if (length)
            *length = count_;
        head_ = nullptr;
        count_ = 0;
        return chain;
    }
    bool Empty() noexcept {
        std::lock_guard<SpinLock> guard(lock_);
        return head_ == nullptr;
    }
    std::size_t Count() noexcept {
        std::lock_guard<SpinLock> guard(lock_);
        return count_;
    }

private:
    SpinLock lock_;
    T* head_ = nullptr;
    std::size_t count_ = 0;
};

// Spare entries kept for reuse. Every recycled entry is kept until the cache
// goes, so that a collection of many objects does not give its records back
// to the allocator only to take them again for the next ones: the cache grows
// to the most entries that were in use at once, and never beyond. New entries
// are cut one after the other from blocks of about 16 KiB, so that entries
// made together lie together in memory, in the order in which the
// collection's walks meet them; the blocks go with the cache (an entry is
// never freed on its own).
template <class T, auto Next>
class EntryCache {
    static_assert(std::is_trivially_destructible_v<T>, "entries go with their block");

public:
    EntryCache() = default;
    EntryCache(const EntryCache&) = delete;
    EntryCache& operator=(const EntryCache&) = delete;
    ~EntryCache() {
        while (blocks_) {
            Block* next = blocks_->next;
            delete blocks_;
            blocks_ = next;
        }
    }
    // A spare entry, or null when there is none.
    T* Take() noexcept {
        T* e = stack_.Pop();
        if (e)
            count_.fetch_sub(1, std::memory_order_relaxed);
        return e;
    }
    // A new entry; throws std::bad_alloc.
    T* Make() {
        std::lock_guard<SpinLock> guard(blockLock_);
        if (!blocks_ || blocks_->used == kPerBlock) {
            // Made under the lock: a block serves a few hundred entries.
            auto* block = new Block;
            block->next = blocks_;
            blocks_ = block;
        }
        return ::new (static_cast<void*>(blocks_->storage + sizeof(T) * blocks_->used++)) T();
    }
    void Recycle(T* e) noexcept {
        count_.fetch_add(1, std::memory_order_relaxed);
        stack_.Push(e);
    }
    uint32_t Size() const noexcept { return count_.load(std::memory_order_relaxed); }

private:
    // The entries first, from the start of a cache line.
    static constexpr std::size_t kPerBlock = (16384 - 2 * sizeof(void*)) / sizeof(T);
    struct Block {
        alignas(alignof(T) > 64 ? alignof(T) : 64) unsigned char storage[kPerBlock * sizeof(T)];
        Block* next = nullptr;
        std::size_t used = 0;
    };

    SpinStack<T, Next> stack_;
    std::atomic<uint32_t> count_{0};
    SpinLock blockLock_;
    Block* blocks_ = nullptr;
};

// The trace hook: every tracker operation names itself with a printf-style
// text. By default nothing is called. The hook runs under the tracker's locks
// and must not call into the collector.
using TraceHook = void (*)(const char* format, std::va_list arguments);
void SetTraceHook(TraceHook hook) noexcept;
void Trace(const char* format, ...) noexcept
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

class ObjectTracker {
public:
    ObjectTracker();
    ~ObjectTracker();
    ObjectTracker(const ObjectTracker&) = delete;
    ObjectTracker& operator=(const ObjectTracker&) = delete;

    // Mutator side (any thread).
    ObjectRecord* CreateObject(std::atomic<int32_t>* count, RefObject* object);
    LinkRecord* Add(ObjectRecord* owner, ObjectRecord* target, uint32_t kind, void* member,
                    MemberHandler handler);
    LinkRecord* AddWeak(ObjectRecord* owner, ObjectRecord* target, void* member, MemberHandler handler);
    void DeleteMember(LinkRecord* link);
    void Reset(LinkRecord* link, ObjectRecord* newTarget, RepointBlock* block);
    void ResetWeak(LinkRecord* link, ObjectRecord* newTarget, RepointBlock* block);
    void Invoke(LinkRecord* link, void* argument);
    bool Release(ObjectRecord* record, bool final);
    void QueueDelete(void* memory, bool running);

    // Collection side (the collector's worker, or a test stepping by hand).
    bool CollectStep();
    void FinalCollect();
    bool HasPendingWork();

    // Called after the dying set of a sweep is known and before the commit
    // (deterministic tests touch records there). Runs under the collection lock.
    using CommitHook = void (*)(void* context);
    void SetCommitHook(CommitHook hook, void* context) noexcept;

    // Figures for tests and diagnostics.
    struct Counts {
        std::size_t tracked, dying, survivors;
        std::size_t cachedRecords, cachedLinks, cachedItems;
        std::size_t releaseQueue;
    };
    Counts GetCounts();
    uint32_t FreeingThread() const noexcept { return freeingThread_.load(std::memory_order_acquire); }

    static constexpr unsigned kStripes = 64;

private:
    // Pins.
    static void Pin(ObjectRecord* r) noexcept { r->state.fetch_add(1, std::memory_order_acq_rel); }
    static void Unpin(ObjectRecord* r) noexcept {
        r->state.fetch_and(~kStateScanned, std::memory_order_acq_rel);
        r->state.fetch_sub(1, std::memory_order_acq_rel);
    }
    static bool TryPin(ObjectRecord* r) noexcept;

    // Caches.
    void RecycleRecord(ObjectRecord* r) { recordCache_.Recycle(r); }
    LinkRecord* NewLink();
    void RecycleLink(LinkRecord* l) { linkCache_.Recycle(l); }
    void RecycleItem(ReleaseItem* item) { itemCache_.Recycle(item); }
    void PushRelease(uint32_t kind, void* pointer);

    Common::ReadWriteLock& StripeOf(LinkRecord* l) noexcept {
        return stripes_[l->kindWord.load(std::memory_order_relaxed) & (kStripes - 1)];
    }
    // The weak links that point to each record, chained through their next
    // links in a few buckets chosen by the target (under the weak lock); a
    // record's weak list is its links in its bucket, newest first.
    static constexpr unsigned kWeakBucketBits = 6, kWeakBuckets = 1u << kWeakBucketBits;
    static unsigned WeakBucket(const ObjectRecord* r) noexcept {
        return unsigned((uint64_t(reinterpret_cast<std::uintptr_t>(r)) * 0x9e3779b97f4a7c15ull) >>
                        (64 - kWeakBucketBits));
    }
    void AttachWeak(LinkRecord* l, ObjectRecord* target); // under the weak lock
    void DetachWeak(LinkRecord* l, ObjectRecord* target); // under the weak lock
    bool HasWeakLinks(const ObjectRecord* r) noexcept;    // under the weak lock
    void ClearWeakLinks(ObjectRecord* r);

    void FreeObject(ObjectRecord* r);
    void RestoreObject(ObjectRecord* r);
    void HandOver();
    void ProcessReleaseQueue();
    void FreeDeletedLinks(ObjectRecord* r);

    // The collection (under the collection lock).
    void Mark();
    void MarkWithCounts();
    void InitRoot(ObjectRecord* r, uint32_t group) noexcept;
    void InitCounts(ObjectRecord* r) noexcept;
    void PropagateBlack(ObjectRecord* r);
    bool ScanNew(ObjectRecord* r);
    bool ScanFrom(ObjectRecord* r, LinkRecord* from);
    void ScanWithCounts(ObjectRecord* r);
    bool Sweep();
    bool CommitDying();
    void LinkRunsAgain(std::size_t runsDone, ListNode* current) noexcept;
    void SortDying();
    void FreeDying();
    void FetchAhead(ObjectRecord* r) noexcept;

    ListNode tracked_, dying_, survivors_;
    std::mutex weakLock_, weakProcessingLock_, collectionLock_;
    LinkRecord* weakLinks_[kWeakBuckets] = {};
    std::mutex ownerlessLock_;
    std::unordered_set<LinkRecord*> ownerless_; // strong links without an owner (global holders)
    EntryCache<ReleaseItem, &ReleaseItem::next> itemCache_;
    EntryCache<ObjectRecord, &ListNode::fwd> recordCache_;
    SpinStack<ObjectRecord, &ListNode::fwd> newRecords_;
    EntryCache<LinkRecord, &LinkRecord::next> linkCache_;
    SpinStack<LinkRecord, &LinkRecord::next> newLinks_;
    SpinStack<ReleaseItem, &ReleaseItem::next> releaseQueue_;
    std::atomic<uint32_t> freeingThread_{0};
    Common::ReadWriteLock stripes_[kStripes];
    CommitHook commitHook_ = nullptr;
    void* commitContext_ = nullptr;

    // The dying set: its size and the range of its groups, found by the
    // sweep; the commit chains each group's records through their back links
    // into one bucket (reused from one collection to the next), highest
    // group first.
    std::size_t dyingCount_ = 0;
    uint32_t dyingLow_ = 0, dyingHigh_ = 0;
    // Whether the sweep found the set in the free phase's order, or as runs
    // of one group in that order with the groups rising (the order in which
    // the mark numbers them); then it is not sorted.
    static constexpr uint32_t kDyingInOrder = 1, kDyingRunsReversed = 2;
    uint32_t dyingOrder_ = 0;
    bool dyingBucketed_ = false;
    std::vector<ListNode*> dyingBuckets_;
};

} // namespace Processor::GC
