// The base classes of hosted objects.
#include "richtext/text_primitive.h"

#include "richtext/text_layout.h"

namespace FX {

FXKTextPrimitive::FXKTextPrimitive(FXKTextLayout* owner_) : owner(owner_) { resetMetrics(); }

FXKTextPrimitive::~FXKTextPrimitive() = default;

void FXKTextPrimitive::resetMetrics() {
    for (FXint& m : metrics)
        m = -1;
}

void FXKTextPrimitive::remove() {
    if (owner)
        owner->removeObject(this);
}

void FXKTextPrimitive::invalidate() {
    if (owner)
        owner->invalidate(getRect());
}

void FXKTextPrimitive::setRect(const FXKRect& r) {
    x = r.x;
    y = r.y;
    width = r.w;
    height = r.h;
}

} // namespace FX
