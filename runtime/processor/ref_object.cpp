#include "runtime/processor/ref_object.h"

namespace Processor {

namespace {
// Set by the last RefObject destructor that ran on this thread: whether that
// object had a collector record.
thread_local bool t_destroyedTracked = false;
} // namespace

RefObject::~RefObject() {
    // Detaches the object's record from the collector; without a record
    // nothing happens.
    bool tracked = record_.load(std::memory_order_acquire) != nullptr;
    if (tracked)
        ReleaseObject(this, true);
    t_destroyedTracked = tracked;
}

bool RefObject::TryAddRef() noexcept {
    int32_t count = count_.load(std::memory_order_seq_cst);
    for (;;) {
        if (count < 1)
            return false;
        if (count_.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst))
            return true;
    }
}

bool RefObject::Release() {
    if (count_.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return false;
    return FinalRelease();
}

bool RefObject::FinalRelease() {
    if (record_.load(std::memory_order_acquire) && !ReleaseObject(this, false))
        return false;
    // The deleting destructor, done by hand: the memory of an object that
    // never had a record is not referred to by the collector, so it is freed
    // at once instead of through the collector's queue.
    void* memory = dynamic_cast<void*>(this);
    this->~RefObject();
    if (t_destroyedTracked)
        DeleteObject(memory);
    else
        ::operator delete(memory);
    return true;
}

} // namespace Processor
