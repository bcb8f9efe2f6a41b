#include "runtime/processor/ref_object.h"

namespace Processor {

RefObject::~RefObject() {
    // Detaches the object's record from the collector; without a record
    // nothing happens.
    ReleaseObject(this, true);
}

bool RefObject::TryAddRef() noexcept {
    int32_t count = m_count.load(std::memory_order_seq_cst);
    for (;;) {
        if (count < 1)
            return false;
        if (m_count.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst))
            return true;
    }
}

bool RefObject::Release() {
    if (m_count.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return false;
    return FinalRelease();
}

bool RefObject::FinalRelease() {
    if (!ReleaseObject(this, false))
        return false;
    delete this;
    return true;
}

} // namespace Processor
