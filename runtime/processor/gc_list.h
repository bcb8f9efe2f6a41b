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

} // namespace Processor::GC
