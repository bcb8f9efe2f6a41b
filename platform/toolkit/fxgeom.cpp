/*
 * Does the rectangle and region arithmetic behind clipping and painting. Edges are computed in 64
 * bits, so x + w cannot overflow, and are clamped when a rectangle is built from them. A region is
 * a list of disjoint, non-empty rectangles: unite and subtract keep it so by cutting with
 * subtractRect, intersect by pairwise overlaps. The same pixels may be held as different lists.
 */
#include "platform/toolkit/fxgeom.h"

#include <algorithm>

namespace FX {

namespace {
int32_t clamp32(int64_t v) { return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : int32_t(v)); }

FXKRect fromEdges(int64_t l, int64_t t, int64_t r, int64_t b) {
    // Crossed or touching edges give the one empty rectangle 0,0 0x0, so no negative size comes
    // out of here.
    if (r <= l || b <= t)
        return FXKRect();
    return FXKRect(clamp32(l), clamp32(t), clamp32(r - l), clamp32(b - t));
}

// a minus b as up to four disjoint pieces.
void subtractRect(const FXKRect& a, const FXKRect& b, std::vector<FXKRect>& out) {
    FXKRect i = a.intersect(b);
    if (i.empty()) {
        out.push_back(a);
        return;
    }
    auto push = [&](const FXKRect& r) {
        if (!r.empty())
            out.push_back(r);
    };
    // Above and below take a's full width, left and right only the rows of the overlap, so no
    // pixel lands in two pieces. Taking 2,3 4x5 from 0,0 10x10 gives 0,0 10x3, 0,8 10x2, 0,3 2x5
    // and 6,3 4x5: 80 pixels, which is 100 - 20.
    push(fromEdges(a.x, a.y, a.right(), i.y));               // above
    push(fromEdges(a.x, i.bottom(), a.right(), a.bottom())); // below
    push(fromEdges(a.x, i.y, i.x, i.bottom()));              // left
    push(fromEdges(i.right(), i.y, a.right(), i.bottom()));  // right
}
} // namespace

bool FXKRect::contains(const FXKRect& r) const {
    return r.empty() || (!empty() && r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom());
}

FXKRect FXKRect::intersect(const FXKRect& r) const {
    if (empty() || r.empty())
        return FXKRect();
    return fromEdges(std::max<int64_t>(x, r.x), std::max<int64_t>(y, r.y), std::min(right(), r.right()),
                     std::min(bottom(), r.bottom()));
}

FXKRect FXKRect::unite(const FXKRect& r) const {
    if (empty())
        return r.empty() ? FXKRect() : r;
    if (r.empty())
        return *this;
    return fromEdges(std::min<int64_t>(x, r.x), std::min<int64_t>(y, r.y), std::max(right(), r.right()),
                     std::max(bottom(), r.bottom()));
}

FXKRect FXKRegion::bounds() const {
    // Starts empty, which unite ignores, so the origin is not drawn into the bounds.
    FXKRect b;
    for (const FXKRect& r : rects_)
        b = b.unite(r);
    return b;
}

bool FXKRegion::contains(int32_t x, int32_t y) const {
    for (const FXKRect& r : rects_)
        if (r.contains(x, y))
            return true;
    return false;
}

bool FXKRegion::overlaps(const FXKRect& r) const {
    for (const FXKRect& q : rects_)
        if (q.overlaps(r))
            return true;
    return false;
}

int64_t FXKRegion::area() const {
    int64_t a = 0;
    // The plain sum is right only because the rectangles are disjoint.
    for (const FXKRect& r : rects_)
        a += int64_t(r.w) * r.h;
    return a;
}

FXKRegion& FXKRegion::unite(const FXKRegion& other) {
    // Add the parts of each new rectangle that are not covered yet.
    for (const FXKRect& n : other.rects_) {
        // Each rectangle already held cuts its overlap out of the pieces; what survives is
        // disjoint from them all and can be appended.
        std::vector<FXKRect> pieces{n};
        for (const FXKRect& have : rects_) {
            std::vector<FXKRect> next;
            for (const FXKRect& p : pieces)
                subtractRect(p, have, next);
            pieces.swap(next);
            if (pieces.empty())
                break;
        }
        rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    }
    return *this;
}

FXKRegion& FXKRegion::intersect(const FXKRegion& other) {
    std::vector<FXKRect> out;
    for (const FXKRect& a : rects_)
        for (const FXKRect& b : other.rects_) {
            FXKRect i = a.intersect(b);
            if (!i.empty())
                out.push_back(i);
        }
    rects_.swap(out);
    return *this;
}

FXKRegion& FXKRegion::subtract(const FXKRegion& other) {
    for (const FXKRect& b : other.rects_) {
        std::vector<FXKRect> out;
        for (const FXKRect& a : rects_)
            subtractRect(a, b, out);
        rects_.swap(out);
        if (rects_.empty())
            break;
    }
    return *this;
}

FXKRegion& FXKRegion::translate(int32_t dx, int32_t dy) {
    for (FXKRect& r : rects_)
        r = r.translated(dx, dy);
    return *this;
}

bool FXKRegion::operator==(const FXKRegion& o) const {
    // Compares by difference both ways, since the lists may be cut differently: 0,0 10x5 with 0,5
    // 10x5 equals 0,0 10x10.
    return (FXKRegion(*this) - o).empty() && (FXKRegion(o) - *this).empty();
}

FXRectangle toFXRectangle(const FXKRect& r) {
    auto c16 = [](int64_t v) { return FXshort(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); };
    FXshort x = c16(r.x), y = c16(r.y);
    // The size is measured from the clamped x and y, so x 32000 with width 2000 becomes width 767.
    FXshort w = c16(std::min<int64_t>(r.right(), 32767) - x),
            h = c16(std::min<int64_t>(r.bottom(), 32767) - y);
    // A rectangle wholly left of or above the 16-bit range comes out negative here and is made
    // empty, which toFXRegion then skips.
    return FXRectangle(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
}

FXRegion toFXRegion(const FXKRegion& region) {
    FXRegion out;
    for (const FXKRect& r : region.rectangles()) {
        FXRectangle f = toFXRectangle(r);
        if (f.w > 0 && f.h > 0)
            out = out + FXRegion(f.x, f.y, f.w, f.h);
    }
    return out;
}

} // namespace FX
