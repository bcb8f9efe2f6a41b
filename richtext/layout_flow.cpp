// Measuring runs and flowing text into lines: the style cursor, fonts of a
// style, run metrics, line breaking with tab stops, no-wrap, alignment and
// justification, and layers.
#include "richtext/layout_util.h"

namespace FX {

using namespace layout;

namespace {
// The style flags that choose a font: bold, italic, underline and the bit below them.
constexpr FXuint kFontFlags = 0x0F00;
} // namespace

// ---- styles -----------------------------------------------------------------------

FXint FXKTextLayout::indentPixels(const FXKTextStyleState* style) {
    // The indent has an effect only when kStyleIndent is set, and a null style counts as no
    // indent, so callers can pass an optional style straight in.
    if (!style || !(style->flags & kStyleIndent))
        return 0;
    // A negative indent is a pixel count stored with its sign reversed: -12 gives 12 pixels, while
    // 2 gives two horizontal units. The negation is done in 64 bits because the lowest FXint has
    // no positive counterpart in 32 bits.
    if (style->indent < 0)
        return clamp32(-int64_t(style->indent));
    return mul32(style->indent, horizontalUnit(nullptr));
}

// ---- fonts and style changes -------------------------------------------------------

FXFont* FXKTextLayout::fontForStyle(const FXKTextStyleState& style) {
    // A named font goes first through the toolkit application's stock fonts. With no toolkit
    // application, a registration answer of -1 or no font under the number, the style falls
    // through to the three fonts of the layout below.
    if (!style.fontName.empty()) {
        if (FXToolkitApp* app = FXToolkitApp::of(getApp())) {
            const FXint number = app->registerStockFont(style.fontName.toUTF8(), false);
            if (number != -1) {
                if (FXFont* font = app->getStockFont(number)) {
                    // The font gets its server-side resources here only when the layout itself is
                    // created already; before that it is handed back uncreated.
                    if (isCreated())
                        font->create();
                    return font;
                }
            }
        }
    }
    // Italic is tested before bold, so a style with both flags gets italicFont_.
    if (style.flags & kStyleItalic)
        return italicFont_;
    if (style.flags & kStyleBold)
        return boldFont_;
    return defaultFont_;
}

FXKTextPrimitive* FXKTextLayout::findObject(FXint position) const {
    // The map, keyed by text position, keeps ownership of the object; callers get a borrowed
    // pointer, or null when nothing is hosted at that position.
    auto it = objects_.find(position);
    return it == objects_.end() ? nullptr : it->second.get();
}

bool FXKTextLayout::fontChangesIn(const FXKTextRun& run, StyleCursor current, StyleCursor next) const {
    if (next == styleChanges_.end() || current == styleChanges_.end())
        return false;
    // A change counts when it lies after the run's first character and up to and including
    // textEnd. One exactly at textBegin is already in force when the run starts. For a run from 10
    // to 15, changes at 11 to 15 qualify and one at 10 does not.
    if (next->first <= run.textBegin || next->first > run.textEnd)
        return false;
    // The exclusive or leaves the flag bits that differ, and the mask drops those that do not
    // choose a font, so a change of alignment or indent alone is not a font change.
    return ((next->second.flags ^ current->second.flags) & kFontFlags) != 0 ||
           next->second.fontName != current->second.fontName;
}

bool FXKTextLayout::colourChangesIn(const FXKTextRun& run, StyleCursor current, StyleCursor next) const {
    if (next == styleChanges_.end() || current == styleChanges_.end())
        return false;
    if (next->first <= run.textBegin || next->first > run.textEnd)
        return false;
    return next->second.textColor != current->second.textColor;
}

// ---- run metrics -------------------------------------------------------------------

namespace {

// A hosted object's length: positive pixels, 0, the "no width" mark (kept as
// -1, which painting reads as "to the content's edge"), or units.
FXint objectLength(FXint raw, FXint unit) {
    if (raw >= 0)
        return raw;
    // The lowest FXint must be caught before the negation below, or it would be taken for a huge
    // number of units. A raw value of -3 with a unit of 8 gives 24 pixels.
    if (raw == FXint(0x80000000))
        return -1;
    return mul32(-int64_t(raw), unit);
}

} // namespace

// Fills in the runs' width (with trailing spaces), trimmedWidth (without them), height and ascent.
// The style cursor starts at the beginning of the text and moves only forward, so the runs must be
// in ascending text order.
void FXKTextLayout::measureRuns(FXint first, FXint end) {
    first = std::max<FXint>(first, 0);
    end = std::min<FXint>(end, FXint(runs_.size()));
    if (first >= end)
        return;
    const FXWString& text = text_;
    const FXint textLength = text.length();
    StyleCursor cursor;
    seekStyle(cursor, 0);
    // Without a measure (no font) text measures 0.
    const FXTextMeasure* font = nullptr;
    FXint fontHeight = 0, fontAscent = 0;
    // Font, height and ascent are cached together for the cursor's style. Call this after the
    // cursor moves to a style with another font, or the text that follows is measured with the old
    // one.
    auto takeFont = [&]() {
        font = measureFor(fontForStyle(cursor->second));
        fontHeight = font ? font->getFontHeight() : 0;
        fontAscent = font ? font->getFontAscent() : 0;
    };
    takeFont();
    auto widthOf = [&](FXint from, FXint to) -> int64_t {
        return font && to > from ? font->getTextWidth(text.data() + from, to - from) : 0;
    };

    for (FXint i = first; i < end; i++) {
        FXKTextRun& run = runs_[i];
        run.width = run.trimmedWidth = run.height = 0;
        if (i == first)
            run.ascent = 0;
        // Brings the cursor to the last change at or before the run's start. Changes between runs,
        // or inside an object run, are caught up here too.
        while (std::next(cursor) != styleChanges_.end() && std::next(cursor)->first <= run.textBegin) {
            ++cursor;
            takeFont();
        }
        // The run's range is cut to the text, and its end is kept from falling before its start,
        // so the character reads below stay within the text.
        const FXint runBegin = std::max<FXint>(0, std::min(run.textBegin, textLength));
        const FXint runEnd = std::max(runBegin, std::min(run.textEnd, textLength));

        if (run.flags & kRunObject) {
            FXKTextPrimitive* object = findObject(run.textBegin);
            if (object) {
                // The raw preferred width is passed on to getHeightForWidth unconverted, since the
                // object speaks in its own encoding. Only the stored results are turned into
                // pixels.
                const FXint raw = object->getPreferredWidth();
                run.width = objectLength(raw, horizontalUnit(nullptr));
                run.height = objectLength(object->getHeightForWidth(raw), verticalUnit(nullptr));
            }
            // A width of -1, the "no width" mark, leaves trimmedWidth at 0, so line breaking and
            // alignment do not count with a negative length.
            if (run.width > 0)
                run.trimmedWidth = run.width;
            continue;
        }

        // A run may cross several fonts. Each pass measures one stretch in a single font, adds it
        // to the run's width, then takes the next font and goes on from there.
        FXint segment = runBegin;
        for (;;) {
            // The segment ends at the next change inside the run that changes
            // the font; changes that keep the font are stepped over.
            FXint segmentEnd = runEnd;
            bool fontChange = false;
            while (std::next(cursor) != styleChanges_.end() && std::next(cursor)->first > segment &&
                   std::next(cursor)->first < runEnd) {
                StyleCursor next = std::next(cursor);
                if (fontChangesIn(run, cursor, next)) {
                    segmentEnd = std::max(segment, next->first);
                    fontChange = true;
                    break;
                }
                // The cursor still moves on, so the next comparison is against the style now in
                // force. The font is unchanged, so there is no need to take it again.
                cursor = next;
            }
            if (segmentEnd > segment) {
                run.width = clamp32(run.width + widthOf(segment, segmentEnd));
                run.height = fontHeight;
            } else if (segment < textLength && text[segment] == u'\n') {
                // An empty segment standing on a newline still takes the font's height; without it
                // a blank line would have no height.
                run.height = fontHeight;
            }
            run.ascent = fontAscent;
            if (!fontChange) {
                // Trailing spaces of the last segment do not count.
                FXint trimmedEnd = segmentEnd;
                // Stops at the segment's start, so spaces at the end of an earlier segment stay
                // counted. With "ab" 20 pixels wide in one font and "c  " in the next, where "c"
                // is 8 wide, trimmedWidth becomes 20 + 8 = 28.
                while (trimmedEnd > segment && text[trimmedEnd - 1] == u' ')
                    trimmedEnd--;
                if (trimmedEnd < segmentEnd)
                    run.trimmedWidth = clamp32(run.trimmedWidth + widthOf(segment, trimmedEnd));
                else if (run.width > 0)
                    run.trimmedWidth = run.width;
                break;
            }
            // Carries the full width so far into trimmedWidth, because spaces before a font change
            // are inside the run. The last segment then adds its trimmed part to this sum.
            run.trimmedWidth = run.width;
            segment = segmentEnd;
            // The cursor steps onto the change that ended the segment, and its font is loaded
            // before the next pass measures with it.
            ++cursor;
            takeFont();
        }
    }
}

FXint FXKTextLayout::runWidth(const FXKTextRun& run, FXKTextLayoutNode*) {
    if (run.flags & kRunObject) {
        // A hosted object answers with its current width, not the one measured earlier; a run
        // whose object is not found falls back to its measured width.
        if (FXKTextPrimitive* object = findObject(run.textBegin))
            return object->getWidth();
    }
    return run.trimmedWidth;
}

FXint FXKTextLayout::runHeight(const FXKTextRun& run, FXKTextLayoutNode* node) {
    if (run.flags & kRunObject) {
        if (FXKTextPrimitive* object = findObject(run.textBegin)) {
            runWidth(run, node);
            // A control has no size of its own until it is placed (after the
            // lines are made): its line takes the height it asked for.
            const FXint h = object->getHeight();
            return h > 0 ? h : run.height;
        }
    }
    return run.height;
}

// ---- tab stops ---------------------------------------------------------------------

FXint FXKTextLayout::nextTabStop(StyleCursor& cursor, FXint x) {
    // The style's tabPoint gives the distance between stops in horizontal units; 0 means there are
    // no stops and the pen stays where it is.
    const FXint count = cursor == styleChanges_.end() ? 0 : cursor->second.tabPoint;
    if (count == 0)
        return x;
    const int64_t interval = int64_t(count) * horizontalUnit(nullptr);
    if (interval <= 0)
        return interval == 0 ? 0 : x;
    // This is a floor division, so the result lies strictly beyond x. With stops 40 apart, x = 50
    // gives 80 and x = 80 gives 120. For x = -5 the division truncates to 0, the correction makes
    // it -1, and the stop is 0.
    int64_t q = x / interval;
    if (x < 0 && x % interval != 0)
        q--;
    return clamp32((q + 1) * interval);
}

// ---- lines -----------------------------------------------------------------------------

FXint FXKTextLayout::finishLine(FXint rightEdge, StyleCursor& cursor, FXint stretch, FXint firstRun,
                                FXint lastRun, FXint& baseline, FXKTextLayoutNode* node) {
    // Aligns the finished line's runs in place and returns the line's height, with the baseline in
    // an out parameter. The runs must already have their left-aligned x, since shifts are added to
    // it. The last run's trimmedWidth is used, so trailing spaces do not push the text off the
    // edge.
    const FXKTextRun& last = runs_[lastRun];
    const FXint used = clamp32(int64_t(last.x) + last.trimmedWidth);
    const FXuint align = cursor == styleChanges_.end() ? 0 : (cursor->second.flags & kStyleAlignMask);
    // Without a right edge there is nothing to align against.
    if (rightEdge != kUnboundedWidth && used < rightEdge) {
        // With text ending at 70 and the edge at 100 the slack is 30: centred runs move by 15,
        // right-aligned ones by 30. A line that reaches or passes the edge is not moved.
        const FXint slack = rightEdge - used;
        if (align == kStyleAlignCenter || align == kStyleAlignRight) {
            const FXint shift = align == kStyleAlignCenter ? slack / 2 : slack;
            for (FXint i = firstRun; i <= lastRun; i++)
                runs_[i].x = clamp32(int64_t(runs_[i].x) + shift);
        } else if (align == kStyleAlignJustify && stretch > 0 && !(last.flags & kRunBreakAfter) &&
                   slack / stretch < 3) {
            // Justifying needs at least one gap, a line not ended by a forced break, and less than
            // 3 whole pixels per gap: a slack of 20 over 8 gaps is spread, 24 over 8 is not. The
            // offset comes from the number of gaps passed, not from adding up rounded shares, so
            // after the last gap it is the whole slack.
            FXint passed = 0, offset = 0;
            for (FXint i = firstRun; i <= lastRun; i++) {
                runs_[i].x = clamp32(int64_t(runs_[i].x) + offset);
                if (runs_[i].flags & kRunSpace) {
                    passed++;
                    offset = mulDiv(passed, slack, stretch);
                }
            }
        }
    }
    // An ascent of 0 marks a run without text metrics, such as an object. Beside a 40-pixel
    // object, text 16 high with an ascent of 12 has 4 pixels below its baseline, so the baseline
    // is max(12, 40 - 4) = 36 and the text sits at the bottom of the line.
    FXint height = 0, ascent = 0, heightWithAscent = 0;
    for (FXint i = firstRun; i <= lastRun; i++) {
        const FXint h = runHeight(runs_[i], node);
        height = std::max(height, h);
        ascent = std::max(ascent, runs_[i].ascent);
        if (runs_[i].ascent != 0)
            heightWithAscent = std::max(heightWithAscent, h);
    }
    baseline = std::max(ascent, height - (heightWithAscent - ascent));
    return height;
}

FXint FXKTextLayout::layoutLines(FXint& right, FXint& minimum, FXint x, FXint y, FXint width, FXint first,
                                 FXint end, FXint keyFirst, FXint keySecond, FXKTextLayoutNode* node,
                                 StyleCursor& cursor) {
    first = std::max<FXint>(first, 0);
    end = std::min<FXint>(end, FXint(runs_.size()));
    // An empty range makes no line and leaves y as it is. The check for style changes matters
    // because the loop reads the cursor's style without testing it.
    if (runs_.empty() || styleChanges_.empty() || first >= end)
        return y;
    const FXint rightEdge = edgeOf(x, std::max<FXint>(width, 0));
    // candidate is the last run after which the line may be broken, or -1; pen is where the next
    // run goes; stretch counts the gaps available for justifying.
    FXint lineStart = first, candidate = -1, pen = x, stretch = 0, top = y;

    auto endLine = [&](FXint lastRun) {
        FXKTextLine line;
        line.firstRun = lineStart;
        line.lastRun = lastRun;
        FXint baseline = 0;
        // finishLine must come before the update of right below, because alignment moves the runs
        // and the edge is read from the last run's final x.
        const FXint h = finishLine(rightEdge, cursor, stretch, lineStart, lastRun, baseline, node);
        top = clamp32(int64_t(top) + h);
        line.bottom = top;
        line.height = h;
        line.baseline = baseline;
        right = std::max(right, clamp32(int64_t(runs_[lastRun].x) + runs_[lastRun].trimmedWidth));
        lines_.push_back(line);
    };

    FXint i = first;
    for (; i < end; i++) {
        FXKTextRun& run = runs_[i];
        seekStyle(cursor, run.textBegin);
        const FXKTextStyleState& style = cursor->second;
        // A new line starts again at x with no gaps counted. The indent comes from the style at
        // the line's first run, so wrapped lines are indented like the first one when that style
        // has an indent.
        if (i == lineStart) {
            stretch = 0;
            pen = x;
            if (style.flags & kStyleIndent)
                pen = clamp32(int64_t(pen) + indentPixels(&style));
        }
        if (run.flags & kRunTabBefore)
            pen = nextTabStop(cursor, pen);
        run.x = pen;
        // A break needs an earlier candidate on this line, so a single run wider than the line
        // stays on it instead of being retried for ever. The trimmed width is compared, so
        // trailing spaces may hang over the edge.
        const bool overflow = candidate >= lineStart && candidate < end &&
                              int64_t(run.x) + run.trimmedWidth > int64_t(rightEdge);
        FXint ending = -1;
        if (overflow) {
            ending = candidate;
            // The space at the break ends the line and is no gap inside it, so it is taken out of
            // the count before the line is justified.
            if (runs_[candidate].flags & kRunSpace)
                stretch--;
        } else if (run.flags & kRunBreakAfter) {
            ending = i;
        }
        if (ending >= 0) {
            endLine(ending);
            // Going back to the break makes the loop continue with the run after it. With an edge
            // at 100 and runs 45 wide, 40 trimmed, the third starts at 90 and would reach 130: the
            // line ends after the second, and the third is placed again at the start of the next.
            i = ending;
            lineStart = ending + 1;
            candidate = -1;
            continue;
        }
        // A no-wrap run is not made a candidate, so the line cannot be broken after it, though an
        // earlier candidate remains usable.
        if (!(style.flags & kStyleNowrap))
            candidate = i;
        // The pen moves by the full width, trailing spaces included, so the next run starts after
        // them.
        pen = clamp32(int64_t(pen) + runs_[i].width);
        if (run.flags & kRunSpace)
            stretch++;
    }
    // Runs left over after the last break form a closing line of their own; when the range ended
    // with a break there are none.
    if (lineStart <= end - 1)
        endLine(end - 1);

    FXint runsMinimum = 0, runsNatural = 0;
    measureNode(runsMinimum, runsNatural, node, first, end, keyFirst, keySecond);
    minimum = std::max(minimum, runsMinimum);
    lineCount_ = FXint(lines_.size());
    return top;
}

// ---- flow of a block ---------------------------------------------------------------

FXint FXKTextLayout::layoutFlow(FXint& right, FXint& second, FXint x, FXint y, FXint width, FXint height,
                                FXKTextLayoutNode* node, StyleCursor& cursor) {
    width = std::max<FXint>(width, 0);
    const bool isRoot = node->parent == nullptr;
    // The lines are collected in one list for the whole tree, so only the root clears it; nested
    // calls append and note their first and end index.
    if (isRoot)
        lines_.clear();
    if (height == 0)
        node->rect.h = 0;
    node->firstLine = FXint(lines_.size());

    const FXint hPad = mul32(horizontalUnit(node), node->cellPadding);
    // The vertical padding goes above the first content only: it is set to 0 once some text or a
    // child has been placed.
    FXint vPad = mul32(verticalUnit(node), node->cellPadding);
    const FXint lineX = clamp32(int64_t(x) + hPad);
    // The first run not yet laid out. Text between children belongs to this node, and the cursor
    // tells how much of it is still due before the next child.
    FXint runCursor = node->firstRun;
    FXint largestRight = 0, largestChild = 0;
    FXint top = y;

    for (FXKTextLayoutNode& child : node->children) {
        if (layOutHidden(&child, FXint(lines_.size()))) {
            // Its text is not laid out.
            runCursor = std::max(runCursor, child.endRun);
            continue;
        }
        if (child.firstRun > runCursor) {
            FXint localRight = std::max(right, largestRight);
            // The text before the child is measured under its own bounds.
            top = layoutLines(localRight, second, lineX, clamp32(int64_t(top) + vPad), width, runCursor,
                              child.firstRun, runCursor, child.firstRun, node, cursor);
            // An unbounded edge counts as 0 here; otherwise it would swamp the real extents
            // gathered from the other pieces.
            largestRight = std::max(largestRight, localRight == kUnboundedWidth ? 0 : localRight);
            vPad = 0;
        }
        const FXint indent = indentPixels(child.effectiveStyle());
        const FXint cx = clamp32(int64_t(x) + indent + hPad);
        const FXint cy = clamp32(int64_t(top) + vPad);
        FXint childRight = std::max(right, largestRight);
        // The order of the tests decides for a node with several kind flags. A layer returns its
        // own top, so what follows starts at the same height; the other branches return the bottom
        // of what they placed.
        if (child.flags & kNodeDiv)
            top = layoutDiv(childRight, second, cx, cy, width, &child, cursor);
        else if (child.flags & kNodeLayer)
            top = layoutLayer(cx, cy, widthLess(width, indent), &child, cursor);
        else if (child.flags & kNodeTable)
            top = layoutGrid(childRight, second, cx, cy, widthLess(width, indent), &child, cursor);
        else if (child.flags & kNodeParagraph)
            top = layoutGrid(childRight, second, cx, cy, width, &child, cursor);
        else
            top = layoutFlow(childRight, second, cx, cy, width, 0, &child, cursor);
        runCursor = std::max(runCursor, child.endRun);
        vPad = 0;
        if (childRight != kUnboundedWidth)
            largestRight = std::max(largestRight, childRight);
        largestChild = std::max(largestChild, child.rect.w);
    }
    // The text after the last child, or all the text of a node without children.
    if (node->endRun > runCursor) {
        FXint localRight = std::max(right, largestRight);
        top = layoutLines(localRight, second, lineX, clamp32(int64_t(top) + vPad), width, runCursor,
                          node->endRun, runCursor, node->endRun, node, cursor);
        largestRight = std::max(largestRight, localRight == kUnboundedWidth ? 0 : localRight);
    }

    // Below the root a bounded node keeps the width it was given even if its text is narrower, and
    // an unbounded one starts at 0. The root takes its widest child, and is widened below when
    // content reaches further.
    node->rect.x = x;
    node->rect.y = y;
    node->rect.w = isRoot ? largestChild : (width == kUnboundedWidth ? 0 : width);
    node->rect.h = std::max(clamp32(int64_t(top) - y), height);
    node->endLine = FXint(lines_.size());

    right = std::max(right, largestRight);
    right = std::max(right, edgeOf(node->rect.x, node->rect.w));
    second = right;
    if (isRoot && right > node->rect.w && right != kUnboundedWidth)
        node->rect.w = right;
    return top;
}

// ---- layers ------------------------------------------------------------------------

FXint FXKTextLayout::layoutLayer(FXint x, FXint y, FXint width, FXKTextLayoutNode* node,
                                 StyleCursor& cursor) {
    // The node is laid out like a block at its own origin, then its height is set from the bottom
    // reached.
    node->rect = FXKRect(x, y, width == kUnboundedWidth ? 0 : std::max<FXint>(width, 0), 0);
    node->firstLine = FXint(lines_.size());
    FXint right = 0, second = 0;
    const FXint bottom = layoutFlow(right, second, x, y, width, 0, node, cursor);
    node->endLine = FXint(lines_.size());
    node->rect.h = clamp32(int64_t(bottom) - y);
    // Returning y instead of the bottom takes the layer out of the flow: the content after it is
    // placed as though it had no height.
    return y;
}

} // namespace FX
