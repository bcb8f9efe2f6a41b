// The collector's intrusive doubly linked list: a head node links to itself
// when the list is empty; a node in no list has a null back pointer. Not
// thread-safe: the collector changes its lists under its collection lock.
#pragma once

#include <cstddef>

namespace Processor::GC {

struct ListNode {
    ListNode* fwd = nullptr;
    ListNode* back = nullptr; // null: in no list
};

inline bool InList(const ListNode* n) noexcept { return n->back != nullptr; }

inline void ListInit(ListNode& head) noexcept { head.fwd = head.back = &head; }
inline bool ListEmpty(const ListNode& head) noexcept { return head.fwd == &head; }
inline void ListUnlink(ListNode* n) noexcept {
    n->back->fwd = n->fwd;
    n->fwd->back = n->back;
    n->fwd = n->back = nullptr;
}
inline void ListPushBack(ListNode& head, ListNode* n) noexcept {
    n->fwd = &head;
    n->back = head.back;
    head.back->fwd = n;
    head.back = n;
}
inline void ListMoveToBack(ListNode& head, ListNode* n) noexcept {
    if (InList(n))
        ListUnlink(n);
    ListPushBack(head, n);
}
inline std::size_t ListLength(const ListNode& head) noexcept {
    std::size_t n = 0;
    for (const ListNode* p = head.fwd; p != &head; p = p->fwd)
        ++n;
    return n;
}

// Stable merge of two chains linked through fwd; before(a, b) is true when a
// strictly precedes b.
template <class Before>
ListNode* MergeChains(ListNode* a, ListNode* b, Before before) noexcept {
    ListNode head;
    ListNode* tail = &head;
    while (a && b) {
        // b goes first only when it strictly precedes a: stability.
        if (before(b, a)) {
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

// Sorts the list stably by before(a, b) (a strictly precedes b).
template <class Before>
void ListSort(ListNode& head, Before before) noexcept {
    if (head.fwd == &head || head.fwd->fwd == &head)
        return;
    // Bottom-up merge sort: bucket i holds a sorted run of up to 2^i nodes.
    constexpr int kBuckets = 25;
    ListNode* buckets[kBuckets] = {};
    int used = 0;
    ListNode* n = head.fwd;
    head.back->fwd = nullptr;
    while (n) {
        ListNode* carry = n;
        n = n->fwd;
        carry->fwd = nullptr;
        int i = 0;
        for (; i < used && buckets[i]; ++i) {
            carry = MergeChains(buckets[i], carry, before);
            buckets[i] = nullptr;
        }
        if (i == kBuckets) {
            --i;
            buckets[i] = MergeChains(buckets[i], carry, before);
        } else {
            buckets[i] = carry;
            if (i == used)
                ++used;
        }
    }
    ListNode* sorted = nullptr;
    for (int i = 0; i < used; ++i)
        if (buckets[i])
            sorted = sorted ? MergeChains(buckets[i], sorted, before) : buckets[i];
    // Relink with back pointers.
    ListNode* prev = &head;
    for (ListNode* p = sorted; p; p = p->fwd) {
        p->back = prev;
        prev->fwd = p;
        prev = p;
    }
    prev->fwd = &head;
    head.back = prev;
}

} // namespace Processor::GC
