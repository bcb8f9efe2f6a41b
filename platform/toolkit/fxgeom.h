// 32-bit rectangles and regions for layout and painting (stock FOX's
// FXRectangle and FXRegion are 16-bit; they are used only at the window
// boundary, see toFXRegion).
#pragma once

#include <fox-1.6/fx.h>

#include <cstdint>
#include <vector>

namespace FX {

struct FXKRect {
    int32_t x = 0, y = 0, w = 0, h = 0;

    FXKRect() = default;
    FXKRect(int32_t x_, int32_t y_, int32_t w_, int32_t h_) : x(x_), y(y_), w(w_), h(h_) {}

    bool empty() const { return w <= 0 || h <= 0; }
    int64_t right() const { return int64_t(x) + w; }  // one past the last column
    int64_t bottom() const { return int64_t(y) + h; } // one past the last row
    bool contains(int32_t px, int32_t py) const {
        return !empty() && px >= x && py >= y && px < right() && py < bottom();
    }
    bool contains(const FXKRect& r) const;
    bool overlaps(const FXKRect& r) const { return !intersect(r).empty(); }
    FXKRect intersect(const FXKRect& r) const;
    // The smallest rectangle holding both (an empty one does not count).
    FXKRect unite(const FXKRect& r) const;
    FXKRect translated(int32_t dx, int32_t dy) const { return FXKRect(x + dx, y + dy, w, h); }
    FXKRect inset(int32_t dx, int32_t dy) const { return FXKRect(x + dx, y + dy, w - 2 * dx, h - 2 * dy); }
    bool operator==(const FXKRect& r) const { return x == r.x && y == r.y && w == r.w && h == r.h; }
    bool operator!=(const FXKRect& r) const { return !(*this == r); }
};

// A set of pixels as disjoint rectangles.
class FXKRegion {
public:
    FXKRegion() = default;
    explicit FXKRegion(const FXKRect& r) {
        if (!r.empty())
            rects_.push_back(r);
    }
    FXKRegion(int32_t x, int32_t y, int32_t w, int32_t h) : FXKRegion(FXKRect(x, y, w, h)) {}

    bool empty() const { return rects_.empty(); }
    FXKRect bounds() const;
    bool contains(int32_t x, int32_t y) const;
    bool overlaps(const FXKRect& r) const;
    int64_t area() const;
    const std::vector<FXKRect>& rectangles() const { return rects_; }

    FXKRegion& unite(const FXKRegion& other);
    FXKRegion& unite(const FXKRect& r) { return unite(FXKRegion(r)); }
    FXKRegion& intersect(const FXKRegion& other);
    FXKRegion& intersect(const FXKRect& r) { return intersect(FXKRegion(r)); }
    FXKRegion& subtract(const FXKRegion& other);
    FXKRegion& subtract(const FXKRect& r) { return subtract(FXKRegion(r)); }
    FXKRegion& translate(int32_t dx, int32_t dy);
    void clear() { rects_.clear(); }

    friend FXKRegion operator+(FXKRegion a, const FXKRegion& b) { return a.unite(b); }
    friend FXKRegion operator*(FXKRegion a, const FXKRegion& b) { return a.intersect(b); }
    friend FXKRegion operator-(FXKRegion a, const FXKRegion& b) { return a.subtract(b); }
    // Same set of pixels (whatever the rectangles).
    bool operator==(const FXKRegion& o) const;
    bool operator!=(const FXKRegion& o) const { return !(*this == o); }

private:
    std::vector<FXKRect> rects_;
};

// The window boundary: clamped to FOX's 16-bit coordinates.
FXRectangle toFXRectangle(const FXKRect& r);
FXRegion toFXRegion(const FXKRegion& r);

} // namespace FX
