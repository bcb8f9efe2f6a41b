// Painting the text of a node: the lines of a gap between its children, run
// by run in pieces of one font and colour, with shadow, underline, the
// hover underline of links, the look of the focused link, hosted objects,
// the selection highlight, the "..." of ellipsis mode and the page bottom
// of printing.
#include <algorithm>

#include "platform/toolkit/fxtheme.h"
#include "richtext/text_layout.h"

namespace FX {

namespace {

// The focused link's text colour: opaque red.
constexpr FXColor kFocusMarkColor = 0xFF0000FFu;

const FXKTextStyleState& defaultStyle() {
    // Static, because pens keep a pointer to it.
    static const FXKTextStyleState style;
    return style;
}

} // namespace

// Entry 0 of the focus list is never matched, so a result is either -1 or at least 1.
FXint FXKTextLayout::linkIdOf(const FXKTextStyleState& style) const {
    // A link is known by its focus entry: the text link's range that holds
    // the position where the style takes effect.
    for (size_t i = 1; i < focusList_.size(); ++i) {
        const FXKTextLayoutRange& e = focusList_[i];
        // Ranges are half open, and a negative end means no end: a range 10 to 20 holds position
        // 10 but not 20.
        if (e.begin <= style.position && (e.end < 0 || style.position < e.end))
            return FXint(i);
    }
    return -1;
}

// An empty or out-of-range piece measures 0 instead of reading outside the text.
FXint FXKTextLayout::pieceWidth(FXFont* font, FXint from, FXint to) {
    if (to <= from || from < 0 || to > text_.length())
        return 0;
    return measureOf(font).getTextWidth(text_.data() + from, to - from);
}

// The drawing state carried from run to run. `style` points into an entry of styleChanges_, so
// that container must not lose entries while a pen is in use.
struct FXKTextLayout::RunPen {
    FXKDC& dc;
    FXKTextLayoutNode* node;
    FXuint flags;
    bool flat;
    FXColor c6, c7;
    const FXKTextStyleState* style = &defaultStyle();
    FXint stylePosition = -1;
    FXFont* font = nullptr;
    FXint height = 0, ascent = 0;
    FXColor fg = 0, bg = 0;
    RunPen(FXKDC& d, FXKTextLayoutNode* n, FXuint f, bool fl, FXColor a, FXColor b)
        : dc(d), node(n), flags(f), flat(fl), c6(a), c7(b) {}
};

// Loads the style at the cursor into the pen and the DC. At the end of the changes it takes the
// default style with position -1. Without `setFont` only colours and metrics are renewed, for use
// when the font on the DC is already right.
void FXKTextLayout::takeStyle(RunPen& pen, StyleCursor cursor, bool setFont) {
    if (cursor != styleChanges_.end()) {
        pen.style = &cursor->second;
        pen.stylePosition = cursor->first;
    } else {
        pen.style = &defaultStyle();
        pen.stylePosition = -1;
    }
    FXFont* font = fontForStyle(*pen.style);
    const FXTextMeasure& m = measureOf(font);
    pen.height = m.getFontHeight();
    pen.ascent = m.getFontAscent();
    if (setFont) {
        pen.font = font;
        pen.dc.setFont(font);
    }
    // The flat look ignores the colours of node and style and uses the two stock colours given to
    // the pen.
    pen.fg = pen.flat ? pen.c7 : textColourOf(pen.node, pen.style);
    pen.bg = pen.flat ? pen.c6 : backColourOf(pen.node, pen.style);
    pen.dc.setForeground(pen.fg);
    pen.dc.setBackground(pen.bg);
}

// x and y are relative to the DC's origin, which paintRuns has moved to the bottom of the line;
// `lineBottom` is needed only to get back to the coordinates of `region`.
void FXKTextLayout::drawPiece(RunPen& pen, FXint x, FXint y, FXint from, FXint to, FXint lineBottom,
                              FXKRegion& region) {
    FXKDC& dc = pen.dc;
    FXuint sf = pen.style->flags;
    bool underline = false, mark = false;
    // The order of the cases matters: a flat link is underlined only while its node is hot, and if
    // it is not, it can still get the hover underline or the one asked for by the paint flags.
    if ((sf & kStyleUnderline) && (sf & kStyleFlatLink) && pen.node && (pen.node->flags & kNodeHot)) {
        underline = true;
    } else if ((sf & kStyleHoverUnderline) && hoveredLinkId_ >= 0 && linkIdOf(*pen.style) == hoveredLinkId_) {
        underline = true;
    } else if ((sf & kStyleUnderline) && !(sf & kStyleFlatLink)) {
        underline = true;
        // The mark goes to a piece whose style takes effect exactly where the focused range
        // begins.
        mark = focusedRange_ > 0 && size_t(focusedRange_) < focusList_.size() &&
               pen.stylePosition == focusList_[size_t(focusedRange_)].begin;
    } else {
        underline = (pen.flags & kPaintUnderline) != 0;
    }
    FXint w = pieceWidth(pen.font ? pen.font : fontForStyle(*pen.style), from, to);
    // Each channel is cut to about three quarters of the background's: 200 becomes 50 * 3 = 150.
    // The shadow is drawn before the text so that the text covers it.
    if ((sf & kStyleShadow) && !pen.flat) {
        FXColor b = backColourOf(pen.node, pen.style);
        FXColor shadow = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            shadow |= ((((b >> shift) & 0xFF) >> 2) * 3) << shift;
        dc.setForeground(shadow);
        dc.drawText(x + 1, y + 1, text_.data() + from, to - from);
        dc.setForeground(pen.fg);
    }
    if (mark)
        dc.setForeground(kFocusMarkColor);
    dc.drawText(x, y, text_.data() + from, to - from);
    if (underline)
        dc.drawLine(x, y + 1, x + w, y + 1);
    if (mark) {
        // The dots invert every second pixel. The function must be put back, or all later drawing
        // would invert too.
        FXFunction saved = dc.getFunction();
        dc.setFunction(TK_ROP_INVERT);
        for (FXint px = x + 1; px < x + w; px += 2)
            dc.drawPoint(px, y + 3);
        dc.setFunction(saved);
        // The dotted row leaves the region still to be painted. With lineBottom = 100 and y = -5
        // it lies at 98.
        region.subtract(FXKRect(x, lineBottom + y + 3, w, 1));
        dc.setForeground(pen.fg);
    }
}

void FXKTextLayout::paintRuns(FXKTextLayoutNode* node, FXint firstLine, FXint endLine, StyleCursor& cursor,
                              FXKDC& dc, const FXKRect& rect, FXuint f, FXKRegion& region) {
    if (!node || (node->flags & kNodePlaceholder))
        return;
    // Kept to restore the origin exactly at the end, whatever the loop did to it.
    const FXint ox = dc.getOriginX(), oy = dc.getOriginY();
    bool flat = isFlatLook();
    RunPen pen(dc, node, f, flat, stockColorValue(TK_STOCK_COLOR_TIPBACK),
               stockColorValue(TK_STOCK_COLOR_TIPFORE));
    takeStyle(pen, cursor, true);

    bool ellipsisDrawn = false;
    const FXint lineCount_ = FXint(lines_.size());
    const int64_t rectBottom = rect.bottom();
    for (FXint li = std::max(firstLine, 0); li < endLine && li < lineCount_; ++li) {
        const FXKTextLine& line = lines_[size_t(li)];
        const FXint top = line.bottom - line.height;
        if ((f & kPaintPrinting) && pageState_) {
            FXint pageBottom = pageState_->rect.y + pageState_->rect.h;
            // A line cut by the page bottom starts the next page, unless it is
            // taller than a page: then it is painted here, clipped.
            if (line.bottom > pageBottom && top <= pageBottom && line.height < pageState_->rect.h) {
                // The carry is zero or negative: a line top at 990 on a page ending at 1000 gives
                // -10. The minimum keeps the highest cut line when several are cut.
                pageState_->carry = std::min(pageState_->carry, top - pageBottom);
                continue;
            }
        }
        if ((f & kPaintEllipsis) && ellipsisDrawn)
            break;
        dc.translate(0, line.bottom);
        // Relative to the line's bottom: height 20 and baseline 15 give -5.
        const FXint baseY = line.baseline - line.height;
        // The dots replace the last line that fits: with line bottoms at 20, 40 and 60 and the
        // rectangle ending at 50, the line at 40 shows them.
        if ((f & kPaintEllipsis) && li + 1 < endLine && li + 1 < lineCount_ &&
            int64_t(lines_[size_t(li) + 1].bottom) > rectBottom) {
            dc.drawText(0, -1, FXWString(u"..."));
            ellipsisDrawn = true;
            dc.setOrigin(ox, oy);
            continue;
        }
        bool refetchMetrics = false;
        for (FXint ri = std::max(line.firstRun, 0); ri <= line.lastRun && ri < FXint(runs_.size()); ++ri) {
            const FXKTextRun& run = runs_[size_t(ri)];
            FXint x = run.x;
            if (cursor != styleChanges_.end() && cursor->first <= run.textBegin) {
                seekStyle(cursor, run.textBegin);
                takeStyle(pen, cursor, true);
                // A full takeStyle has just renewed everything, so nothing is left over from a
                // hosted object.
                refetchMetrics = false;
            } else if (refetchMetrics) {
                takeStyle(pen, cursor, false);
                refetchMetrics = false;
            }
            if (run.flags & kRunObject) {
                auto it = objects_.find(run.textBegin);
                // An object that belongs to another node is skipped here.
                if (it != objects_.end() && it->second && (!it->second->node_ || it->second->node_ == node)) {
                    FXKTextPrimitive* p = it->second.get();
                    FXint sx = dc.getOriginX(), sy = dc.getOriginY();
                    // The origin is at the line's bottom, so the object's top lies run.height
                    // above it.
                    p->paint(dc, FXKRect(x, -run.height, p->getWidth(), p->getHeight()), p->isTransparent(),
                             node->flags);
                    dc.setOrigin(sx, sy);
                    dc.setFont(pen.font);
                }
                // The object drew with the same DC and may have changed its colours; the next text
                // run sets them again.
                refetchMetrics = true;
                continue;
            }
            StyleCursor next = cursor == styleChanges_.end() ? cursor : std::next(cursor);
            FXint from = run.textBegin;
            FXint to = run.textEnd;
            // The run is cut only where font or colour changes within it: a run 10 to 30 with a
            // colour change at 18 is drawn as 10 to 18 and 18 to 30. Otherwise it stays in one
            // piece.
            if (next != styleChanges_.end() && next->first > run.textBegin && next->first < run.textEnd &&
                (fontChangesIn(run, cursor, next) || colourChangesIn(run, cursor, next)))
                to = next->first;
            for (;;) {
                if (to > from)
                    drawPiece(pen, x, baseY, from, to, line.bottom, region);
                if (to >= run.textEnd || next == styleChanges_.end())
                    break;
                // Must come before takeStyle, since the piece just drawn is measured with its own
                // font.
                x += pieceWidth(pen.font, from, to);
                cursor = next;
                takeStyle(pen, cursor, true);
                from = to;
                next = std::next(cursor);
                to = (next != styleChanges_.end() && next->first > from && next->first < run.textEnd)
                         ? next->first
                         : run.textEnd;
            }
        }
        // Back to document coordinates, which paintSelection expects. It runs after the text
        // because it inverts the finished pixels.
        dc.translate(0, -line.bottom);
        if (!(f & kPaintPrinting))
            paintSelection(line, dc);
    }
    dc.setOrigin(ox, oy);
}

void FXKTextLayout::paintSelection(const FXKTextLine& line, FXKDC& dc) {
    FXint sb = selection_.begin, se = selection_.end;
    if (sb >= se || line.firstRun < 0 || line.lastRun < line.firstRun || line.lastRun >= FXint(runs_.size()))
        return;
    if (se <= runs_[size_t(line.firstRun)].textBegin || sb >= runs_[size_t(line.lastRun)].textEnd)
        return;
    const FXKTextRun* first = nullptr;
    const FXKTextRun* last = nullptr;
    // Finds the first and last non-empty runs that touch the selection; everything between them is
    // highlighted as one rectangle.
    for (FXint i = line.firstRun; i <= line.lastRun; ++i) {
        const FXKTextRun& r = runs_[size_t(i)];
        if (r.textEnd > r.textBegin && r.textBegin < se && sb < r.textEnd) {
            if (!first)
                first = &r;
            last = &r;
        }
    }
    if (!first)
        return;
    FXint s = std::max(first->textBegin, sb);
    FXint e = std::min(last->textEnd, se);
    // For a run 10 to 20 at x = 40 and a selection from 13, the left edge is 40 plus the width of
    // the text from 10 to 13.
    FXint left = first->x;
    if (s > first->textBegin)
        left += textWidth(first->textBegin, s);
    // A last run selected to its end uses its stored trimmedWidth; a partly selected one is
    // measured up to the selection's end.
    FXint right = last->x + (last->textEnd <= e ? last->trimmedWidth : textWidth(last->textBegin, e));
    invertRect(FXKRect(left, line.bottom - line.height, right - left, line.height), dc);
}

// Inverting the same pixels twice brings them back, so a highlighted area must be passed just once
// per paint.
void FXKTextLayout::invertRect(const FXKRect& r, FXKDC& dc) {
    FXFunction saved = dc.getFunction();
    dc.setFunction(TK_ROP_INVERT);
    dc.fillRectangle(r);
    dc.setFunction(saved);
}

} // namespace FX
