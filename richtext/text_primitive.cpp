// The base classes of hosted objects.
#include "richtext/text_primitive.h"

#include "richtext/text_layout.h"

namespace FX {

// The metric cache has no initialiser of its own, so it is filled here; from a constructor the
// call reaches this class's resetMetrics, not an override.
FXKTextPrimitive::FXKTextPrimitive(FXKTextLayout* owner) : owner_(owner) { resetMetrics(); }

FXKTextPrimitive::~FXKTextPrimitive() = default;

void FXKTextPrimitive::resetMetrics() {
    for (FXint& m : metrics_)
        m = -1;
}

void FXKTextPrimitive::remove() {
    // Without an owner there is no map to leave.
    if (owner_)
        owner_->removeObject(this);
}

void FXKTextPrimitive::invalidate() {
    if (owner_)
        owner_->invalidate(getRect());
}

void FXKTextPrimitive::setRect(const FXKRect& r) {
    x_ = r.x;
    y_ = r.y;
    width_ = r.w;
    height_ = r.h;
}

} // namespace FX
