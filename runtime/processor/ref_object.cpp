#include "runtime/processor/ref_object.h"

#include <cstdlib>

namespace Processor {

bool RefObject::TryAddRef() noexcept {
    int32_t count = count_.load(std::memory_order_seq_cst);
    for (;;) {
        if (count < 1)
            return false;
        if (count_.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst))
            return true;
    }
}

bool RefObject::FinalRelease() {
    if (record_.load(std::memory_order_acquire) && !ReleaseObject(this, false))
        return false;
    // The deleting destructor, done by hand: the memory of an object that
    // never had a record is not referred to by the collector, so it is freed
    // at once instead of through the collector's queue.
    void* memory = dynamic_cast<void*>(this);
    this->~RefObject();
    if (GC::t_destroyedTracked)
        DeleteObject(memory);
    else
        std::free(memory);
    return true;
}

} // namespace Processor
