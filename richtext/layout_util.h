// Small helpers shared by the layout sources (flow, measuring, tables and
// divisions, the layout pass). Internal to richtext/.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "richtext/text_layout.h"

namespace FX {
namespace layout {

inline FXint clamp32(int64_t v) {
    return FXint(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// x + w, where an unbounded width stays unbounded (the sum saturates).
inline FXint edgeOf(FXint x, FXint w) {
    return w == kUnboundedWidth ? kUnboundedWidth : clamp32(int64_t(x) + w);
}

// w - d for a width: unbounded stays unbounded, the rest saturates.
inline FXint widthLess(FXint w, FXint d) {
    return w == kUnboundedWidth ? kUnboundedWidth : clamp32(int64_t(w) - d);
}

// a * b / c in 64 bits, 0 for a zero divisor.
inline FXint mulDiv(int64_t a, int64_t b, int64_t c) { return c == 0 ? 0 : clamp32(a * b / c); }

inline FXint mul32(int64_t a, int64_t b) { return clamp32(a * b); }

inline bool visible(const FXKTextLayoutNode& n) { return !(n.flags & kNodeHidden); }

// A hidden block takes no room: an empty rectangle and no lines (from
// `lineCount` on). False for a visible one.
inline bool layOutHidden(FXKTextLayoutNode* node, FXint lineCount) {
    if (visible(*node))
        return false;
    node->rect = FXKRect();
    node->firstLine = node->endLine = lineCount;
    return true;
}

// The bottoms of lines [first, end) move down by dy.
inline void moveLines(std::vector<FXKTextLine>& lines, FXint first, FXint end, FXint dy) {
    first = std::max<FXint>(first, 0);
    end = std::min<FXint>(end, FXint(lines.size()));
    for (FXint i = first; i < end; i++)
        lines[i].bottom = clamp32(int64_t(lines[i].bottom) + dy);
}

} // namespace layout
} // namespace FX
