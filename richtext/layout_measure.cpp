// Minimum and natural widths of nodes and text pieces, the measuring layout
// behind the size queries, and the size cache of hosted primitives.
#include "richtext/layout_util.h"

namespace FX {

using namespace layout;

namespace {

// What a measuring layout saves and puts back.
struct FXKTextMeasureState {
    FXint contentWidth = 0, contentHeight = 0;
    FXint cachedMinWidth = 0, cachedNaturalWidth = 0;
    FXint lineCount = 0, pieceLineCount = 0;
    // Unlike the other members, this copy is not put back: the measuring layout works on it, and
    // it is dropped with the struct.
    FXKTextLayoutNode root;
    std::vector<FXKTextLine> lines;
    std::vector<FXKTextRun> runs;
    FXKRegion constantRegion;
    // Kept apart from the root copy, whose own rect is changed while measuring.
    FXint rootWidth = 0, rootHeight = 0;
};

// A fixed width (> 0) over measured widths: a minimum above it makes the
// natural width the minimum; otherwise both become the fixed width (exact)
// or at least it.
void applyFixedWidth(FXint& minimum, FXint& natural, FXint fixed, bool exact) {
    // Zero stands for "no fixed width", which is what fixedWidthOf gives for a null node or a
    // percentage, so those leave both widths alone.
    if (fixed <= 0)
        return;
    if (minimum > fixed) {
        // With a fixed width of 100, a minimum of 120 and a natural width of 300 end as 120 and
        // 120: content that can't shrink wins over the attribute.
        natural = minimum;
    } else if (exact) {
        minimum = natural = fixed;
    } else {
        // The minimum is at most the fixed width here, so it becomes that width, while a larger
        // natural width survives: 40 and 300 with a fixed 100 give 100 and 300, where the exact
        // case gives 100 and 100.
        minimum = std::max(minimum, fixed);
        natural = std::max(natural, fixed);
    }
}

bool isPlaceholderOrHidden(const FXKTextLayoutNode* node) {
    return node && (node->flags & (kNodePlaceholder | kNodeHidden));
}

} // namespace

// A percentage has no pixel value without the container's width, so it counts as no fixed width.
FXint FXKTextLayout::fixedWidthOf(FXKTextLayoutNode* node) {
    if (!node || (node->flags & kNodeWidthPercent))
        return 0;
    return mul32(horizontalUnit(node), node->widthAttr);
}

// Walks the runs once, tracking the widest unbreakable piece for the minimum and the widest line
// for the natural width. Both outputs are overwritten. The cache key holds the node id and the key
// pair but not first and end, so a caller must use a given pair for one range only; a key pair of
// 0, 0 bypasses the cache.
FXint FXKTextLayout::measureText(FXint& minimum, FXint& natural, FXKTextLayoutNode* node, FXint first,
                                 FXint end, FXint keyFirst, FXint keySecond) {
    const bool keyed = keyFirst != 0 || keySecond != 0;
    const MeasureKey key{node ? node->id : 0, keyFirst, keySecond};
    if (keyed) {
        auto hit = measureCache_.find(key);
        if (hit != measureCache_.end()) {
            minimum = hit->second.first;
            natural = hit->second.second;
            return minimum;
        }
    }
    first = std::max<FXint>(first, 0);
    end = std::min<FXint>(end, FXint(runs_.size()));
    minimum = natural = 0;
    // Summed in 64 bits and clamped when folded in, so long unbroken text can't overflow FXint.
    int64_t piece = 0, lineSum = 0;
    for (FXint i = first; i < end; i++) {
        const FXKTextRun& run = runs_[i];
        FXint w = run.width, t = run.trimmedWidth;
        if (run.flags & kRunObject) {
            // The run holds the object's width in pixels (units converted, no
            // width marked negative).
            w = t = std::max<FXint>(run.width, 0);
        }
        // A nowrap run is glued to the piece before it; any other run starts a new piece at its
        // trimmed width. Trimmed widths 30 and 40 with a nowrap run of 20 between them give pieces
        // of 30, 50 and 40, so the minimum is 50.
        if (run.flags & kRunNowrap)
            piece += w;
        else
            piece = t;
        if (run.flags & kRunBreakAfter) {
            minimum = std::max(minimum, clamp32(piece));
            natural = std::max(natural, clamp32(lineSum));
            piece = lineSum = 0;
        }
        minimum = std::max(minimum, clamp32(piece));
        // The sums were just reset for a run that ends a line; adding its width here would count
        // it towards the next line.
        if (!(run.flags & kRunBreakAfter))
            lineSum += w;
    }
    const FXint fixed = fixedWidthOf(node);
    if (node && (node->flags & kNodeCell))
        applyFixedWidth(minimum, natural, fixed, true);
    natural = std::max(natural, minimum);
    minimum = std::max(minimum, clamp32(piece));
    // Text after the last break has not reached the natural width yet; without this step a range
    // with no break would report its minimum as its natural width.
    natural = std::max(natural, clamp32(lineSum));
    applyFixedWidth(minimum, natural, fixed, false);
    // Empty ranges are not stored.
    if (keyed && keyFirst != keySecond)
        measureCache_[key] = {minimum, natural};
    return minimum;
}

// Rows add up their children, cells and tables or divs take the widest one, and everything else,
// including any node without children, goes to measureText. The container branches raise the
// passed-in values rather than reset them, so callers start from zero. A placeholder or hidden
// node leaves the outputs untouched.
FXint FXKTextLayout::measureNode(FXint& minimum, FXint& natural, FXKTextLayoutNode* node, FXint first,
                                 FXint end, FXint keyFirst, FXint keySecond) {
    if (isPlaceholderOrHidden(node))
        return 0;
    if (node && !node->children.empty()) {
        const bool ownKey = keyFirst == node->firstRun && keySecond == node->endRun;
        if (node->flags & kNodeRow) {
            const FXint hu = horizontalUnit(node);
            const int64_t pad = int64_t(hu) * node->cellPadding;
            const int64_t spacing = int64_t(hu) * node->cellSpacing;
            int64_t minSum = 0, natSum = 0;
            bool any = false;
            for (FXKTextLayoutNode& child : node->children) {
                if (isPlaceholderOrHidden(&child))
                    continue;
                FXint m = 0, n = 0;
                measureNode(m, n, &child, child.firstRun, child.endRun, child.firstRun, child.endRun);
                // Each counted child brings its padding on both sides and one spacing. Minimums of
                // 40 and 60 with padding 3 and spacing 2 (in pixels) give 48 + 68 = 116, and 114
                // once the surplus spacing is taken off below.
                minSum += m + spacing + 2 * pad;
                natSum += n + spacing + 2 * pad;
                any = true;
            }
            if (any) {
                minSum -= spacing;
                natSum -= spacing;
            }
            minimum = std::max(minimum, clamp32(minSum));
            natural = std::max(natural, clamp32(natSum));
            node->cachedMinWidth = minimum;
            node->cachedNaturalWidth = natural;
            return minimum;
        }
        // This split covers the cell's whole range, so it is taken only when the key names that
        // range.
        if ((node->flags & kNodeCell) && ownKey) {
            FXint m = 0, n = 0;
            auto measurePiece = [&](FXint a, FXint b) {
                // Skips empty gaps, and also a gap equal to the whole cell, whose text entry would
                // share the cell's own key.
                if (a >= b || (a == node->firstRun && b == node->endRun))
                    return;
                FXint pm = 0, pn = 0;
                measureText(pm, pn, node, a, b, a, b);
                m = std::max(m, pm);
                n = std::max(n, pn);
            };
            // The cursor marks the end of what is already measured. In a cell over runs 0 to 10
            // with a child over 3 to 7, runs 0 to 3 and 7 to 10 are measured as the cell's own
            // text and the child by itself.
            FXint cursor = node->firstRun;
            for (FXKTextLayoutNode& child : node->children) {
                if (child.flags & kNodePlaceholder)
                    continue;
                measurePiece(cursor, child.firstRun);
                FXint cm = 0, cn = 0;
                // A hidden child leaves cm and cn at zero, yet the cursor still moves past its
                // runs, so its text is not measured as the cell's.
                measureNode(cm, cn, &child, child.firstRun, child.endRun, child.firstRun, child.endRun);
                m = std::max(m, cm);
                n = std::max(n, cn);
                // Never moves back, so a child ending before an earlier one can't cause runs to be
                // measured twice.
                cursor = std::max(cursor, child.endRun);
            }
            measurePiece(cursor, node->endRun);
            m = std::max(m, minimum);
            n = std::max(n, natural);
            applyFixedWidth(m, n, fixedWidthOf(node), false);
            minimum = std::max(minimum, m);
            natural = std::max(natural, n);
            node->cachedMinWidth = minimum;
            node->cachedNaturalWidth = natural;
            return minimum;
        }
        // Children are stacked, so the widest decides; skipped ones contribute zero.
        if (node->flags & (kNodeTable | kNodeDiv)) {
            for (FXKTextLayoutNode& child : node->children) {
                FXint cm = 0, cn = 0;
                measureNode(cm, cn, &child, child.firstRun, child.endRun, child.firstRun, child.endRun);
                minimum = std::max(minimum, cm);
                natural = std::max(natural, cn);
            }
            applyFixedWidth(minimum, natural, fixedWidthOf(node), true);
            node->cachedMinWidth = minimum;
            node->cachedNaturalWidth = natural;
            return minimum;
        }
    }
    return measureText(minimum, natural, node, first, end, keyFirst, keySecond);
}

// Both cached widths at zero mean "not measured", so a node that really measures zero is measured
// again on each call. Plain text nodes get no widths stored on them by measureNode and rely on
// measureCache_ instead. With no runs, or for a skipped node, the outputs are not written.
FXint FXKTextLayout::cachedMeasure(FXint& minimum, FXint& natural, FXKTextLayoutNode* node) {
    if (runs_.empty() || !node || isPlaceholderOrHidden(node))
        return 0;
    if (node->cachedMinWidth == 0 && node->cachedNaturalWidth == 0)
        return measureNode(minimum, natural, node, node->firstRun, node->endRun, node->firstRun,
                           node->endRun);
    minimum = node->cachedMinWidth;
    natural = node->cachedNaturalWidth;
    return minimum;
}

// ---- measuring layout and size queries ---------------------------------------------

void FXKTextLayout::measureAt(FXint width, FXint& outWidth, FXint& outHeight) {
    // Sizes asked before the first layout of a document measure its runs.
    measureIfChanged(false);
    // Saved after the runs are measured; a copy taken earlier would put unmeasured runs back at
    // the end. Any further member that layoutFlow changes has to be both saved and restored here.
    FXKTextMeasureState saved;
    saved.contentWidth = contentWidth_;
    saved.contentHeight = contentHeight_;
    saved.cachedMinWidth = cachedMinWidth_;
    saved.cachedNaturalWidth = cachedNaturalWidth_;
    saved.lineCount = lineCount_;
    saved.pieceLineCount = pieceLineCount_;
    saved.root = root_; // the copy is laid out; the tree stays as it is
    saved.lines = lines_;
    saved.runs = runs_;
    saved.constantRegion = constantRegion_;
    saved.rootWidth = root_.rect.w;
    saved.rootHeight = root_.rect.h;

    constantRegion_.clear();
    lines_.clear();
    contentWidth_ = contentHeight_ = 0;
    // Clears the height left in the copy by the last real layout.
    saved.root.rect.h = 0;
    saved.root.contentHeight = 0;

    StyleCursor cursor;
    seekStyle(cursor, 0);
    FXint right = 0, second = 0;
    const FXint height = layoutFlow(right, second, 0, 0, std::max<FXint>(width, 0), 0, &saved.root, cursor);
    FXint w = 0;
    // The unbounded width is a marker, not a size, and may come back unchanged when laying out
    // without a limit, so it is kept out of the result.
    if (right != kUnboundedWidth)
        w = std::max(w, right);
    if (saved.root.rect.w != kUnboundedWidth)
        w = std::max(w, saved.root.rect.w);
    outWidth = w;
    outHeight = height;

    contentWidth_ = saved.contentWidth;
    contentHeight_ = saved.contentHeight;
    cachedMinWidth_ = saved.cachedMinWidth;
    cachedNaturalWidth_ = saved.cachedNaturalWidth;
    lineCount_ = saved.lineCount;
    pieceLineCount_ = saved.pieceLineCount;
    // Swapping hands the saved vectors back without a second copy; the scratch lines and runs go
    // away with the saved state.
    lines_.swap(saved.lines);
    runs_.swap(saved.runs);
    constantRegion_ = saved.constantRegion;
    root_.rect.w = saved.rootWidth;
    root_.rect.h = saved.rootHeight;
}

// At width zero the text wraps wherever it can, so the width still needed is the minimum. A result
// of zero reads as "not computed" and is measured again next time.
FXint FXKTextLayout::getMinWidth() {
    if (cachedMinWidth_ == 0) {
        FXint w = 0, h = 0;
        measureAt(0, w, h);
        cachedMinWidth_ = w;
    }
    return cachedMinWidth_;
}

// With no limit on the width, lines are not wrapped for lack of room, which gives the natural
// width.
FXint FXKTextLayout::getMaxWidth() {
    if (cachedNaturalWidth_ == 0) {
        FXint w = 0, h = 0;
        measureAt(kUnboundedWidth, w, h);
        cachedNaturalWidth_ = w;
    }
    return cachedNaturalWidth_;
}

FXint FXKTextLayout::getHeightForWidth(FXint width) {
    auto hit = heightForWidthCache_.find(width);
    if (hit != heightForWidthCache_.end())
        return hit->second;
    FXint w = 0, h = 0;
    measureAt(width, w, h);
    // A zero height is not cached, so such a width is laid out again on the next query.
    if (h != 0)
        heightForWidthCache_[width] = h;
    return h;
}

// ---- preferred sizes of hosted objects --------------------------------------------

FXint FXKTextPrimitive::getPreferredWidth() {
    // An object that fills the available width asks for just its minimum. Here -1 marks an empty
    // slot, so a width of zero is cached like any other.
    if (fillFlags_ & kFillWidth) {
        if (metrics_[kMetricMinWidth] == -1)
            metrics_[kMetricMinWidth] = getMinimumWidth();
        return metrics_[kMetricMinWidth];
    }
    if (metrics_[kMetricNaturalWidth] == -1)
        metrics_[kMetricNaturalWidth] = getNaturalWidth();
    return metrics_[kMetricNaturalWidth];
}

// Heights at the minimum and natural widths have slots of their own, and one more slot holds the
// last other width. With widths 80 and 200 known, queries for 120, 150 and 120 compute three
// times, while the heights at 80 and 200 stay cached.
FXint FXKTextPrimitive::getHeightForWidth(FXint width) {
    // The slot is tested for -1 first, so a query for width -1 can't match an unmeasured minimum.
    if (metrics_[kMetricMinWidth] != -1 && width == metrics_[kMetricMinWidth]) {
        if (metrics_[kMetricHeightAtMin] == -1)
            metrics_[kMetricHeightAtMin] = computeHeight(width);
        return metrics_[kMetricHeightAtMin];
    }
    if (metrics_[kMetricNaturalWidth] != -1 && width == metrics_[kMetricNaturalWidth]) {
        if (metrics_[kMetricHeightAtNatural] == -1)
            metrics_[kMetricHeightAtNatural] = computeHeight(width);
        return metrics_[kMetricHeightAtNatural];
    }
    if (width == metrics_[kMetricLastWidth] && metrics_[kMetricLastHeight] != -1)
        return metrics_[kMetricLastHeight];
    metrics_[kMetricLastWidth] = width;
    metrics_[kMetricLastHeight] = computeHeight(width);
    return metrics_[kMetricLastHeight];
}

} // namespace FX
