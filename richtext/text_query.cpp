// Questions asked of a laid-out text: the run, style, link, tooltip or
// anchor under a point, the text position under a point and where a
// position is drawn, text widths, the plain text of a range, and the
// selection. Points are content coordinates; positions index UTF-16 units
// of the document text.
#include <algorithm>

#include "richtext/text_layout.h"

namespace FX {

// ---- Selection record ------------------------------------------------------------

void FXKTextSelection::set(FXint b, FXint e) {
    // The anchor stays at b while extendTo moves the other end: after set(5, 9), extendTo(2) gives
    // 2 to 5 and extendTo(12) gives 5 to 12.
    begin = b;
    end = e;
    anchor = b;
}

void FXKTextSelection::extendTo(FXint p) {
    begin = std::min(p, anchor);
    end = std::max(p, anchor);
}

// Returns a reference in every case, so callers need no null test; the fallback is static so that
// the reference outlives the call.
const FXTextMeasure& FXKTextLayout::measureOf(FXFont* font) {
    if (FXTextMeasure* m = measureFor(font))
        return *m;
    static const FXFixedMeasure fallback; // no font at all: the fake font's metrics
    return fallback;
}

// ---- Points to runs and styles ---------------------------------------------------

FXint FXKTextLayout::runAtPoint(FXint x, FXint y) const {
    if (y < 1)
        return -1;
    for (const FXKTextLine& line : lines_) {
        // Both bounds are strict: a line with bottom 20 and height 10 takes y from 11 to 19, and a
        // point on either edge hits nothing.
        if (!(line.bottom > y && line.bottom - line.height < y))
            continue;
        for (FXint i = std::max(line.firstRun, 0); i <= line.lastRun && i < FXint(runs_.size()); ++i) {
            const FXKTextRun& r = runs_[size_t(i)];
            // Strict on both sides as well; the sum is made in 64 bits so that a run far to the
            // right cannot overflow.
            if (r.x < x && int64_t(r.x) + r.width > x)
                return i;
        }
    }
    return -1;
}

FXint FXKTextLayout::styleKeyOfRun(FXint index) const {
    if (index < 0 || index >= FXint(runs_.size()))
        return -1;
    // The change in force is the last one at or before the run's start, hence upper_bound and one
    // step back. With changes at 0 and 10, a run starting at 7 gets key 0 and one starting at 10
    // gets key 10.
    auto it = styleChanges_.upper_bound(runs_[size_t(index)].textBegin);
    if (it == styleChanges_.begin())
        return -1;
    return std::prev(it)->first;
}

const FXKTextStyleState* FXKTextLayout::styleAtPoint(FXint x, FXint y) const {
    FXint key = styleKeyOfRun(runAtPoint(x, y));
    if (key < 0)
        return nullptr;
    auto it = styleChanges_.find(key);
    return it == styleChanges_.end() ? nullptr : &it->second;
}

// The style of the run under the point comes first, then that of the node; a disabled node answers
// null before either is tried. The root's own style is not consulted.
const FXKTextStyleState* FXKTextLayout::styleAt(FXint x, FXint y, FXuint nodeMask, FXuint runMask) {
    FXKTextLayoutNode* n = nodeAt(&root_, x, y);
    if (n && n != &root_ && (n->flags & kNodeDisabled))
        return nullptr;
    const FXKTextStyleState* s = styleAtPoint(x, y);
    if (s && (s->flags & runMask))
        return s;
    if (!n || n == &root_)
        return nullptr;
    const FXKTextStyleState* ns = n->effectiveStyle();
    // A node's style must carry a bit of each mask, whereas the run's style above needed one of
    // runMask only.
    if (!ns || !(ns->flags & runMask) || !(ns->flags & nodeMask))
        return nullptr;
    const FXKTextStyleState* first = ns;
    // Climbs while the parent has the same link text and tooltip, so that points in different
    // nested nodes of one link get the style of its outermost node. The root is not entered.
    while (n->parent && n->parent != &root_) {
        const FXKTextStyleState* ps = n->parent->effectiveStyle();
        if (!ps || !(ps->flags & runMask) || ps->linkText != first->linkText || ps->tooltip != first->tooltip)
            break;
        n = n->parent;
    }
    return n->effectiveStyle();
}

const FXKTextStyleState* FXKTextLayout::linkAt(FXint x, FXint y) {
    return styleAt(x, y, kStyleFlatLink, kStyleLink);
}

const FXKTextTooltip* FXKTextLayout::tooltipAt(FXint x, FXint y) {
    // Both masks are the same flag, so a node's tooltip counts under the same condition as a
    // run's.
    const FXKTextStyleState* s = styleAt(x, y, kStyleTooltip, kStyleTooltip);
    return s ? s->tooltip : nullptr;
}

FXKTextLayoutNode* FXKTextLayout::anchorNodeAt(FXint x, FXint y) {
    FXKTextLayoutNode* n = nodeAt(&root_, x, y);
    auto marked = [](const FXKTextLayoutNode* m) {
        const FXKTextStyleState* s = m->effectiveStyle();
        return s && (s->flags & kStyleMarked);
    };
    // Gives the outermost node of an unbroken chain of marked nodes below the root.
    if (n && n != &root_ && marked(n)) {
        while (n->parent && n->parent != &root_ && marked(n->parent))
            n = n->parent;
        return n;
    }
    // The mark may sit on the run alone; the node returned is then the one under the point, which
    // may be the root.
    const FXKTextStyleState* s = styleAtPoint(x, y);
    return s && (s->flags & kStyleMarked) ? n : nullptr;
}

const FXKTextStyleState* FXKTextLayout::linkStyleAt(FXint position) const {
    // With runs starting at 0, 5 and 9, position 5 finds its run, while position 6 lands on the
    // run at 9 and is refused below.
    auto it = std::lower_bound(runs_.begin(), runs_.end(), position,
                               [](const FXKTextRun& r, FXint p) { return r.textBegin < p; });
    // Runs are in document order; the first one not before the position
    // must begin exactly there.
    if (it == runs_.end() || it->textBegin != position)
        return nullptr;
    FXint key = styleKeyOfRun(FXint(it - runs_.begin()));
    if (key < 0)
        return nullptr;
    auto s = styleChanges_.find(key);
    return s == styleChanges_.end() ? nullptr : &s->second;
}

const FXKTextLayoutRange* FXKTextLayout::findAnchor(const FXWString& name) const {
    for (const FXKTextLayoutRange& a : anchorList_)
        if (a.name == name)
            return &a;
    return nullptr;
}

// ---- Positions and points --------------------------------------------------------

void FXKTextLayout::pointOfPosition(FXint p, FXint& x, FXint& y, FXuint mode) const {
    // Set first, so that a text without runs or lines reports 0, 0.
    x = 0;
    y = 0;
    if (runs_.empty() || lines_.empty())
        return;
    // Searching for p + 1 and stepping back finds the last run that starts at or before p. With
    // starts 0, 5 and 9, p = 6 lands on 9 and steps back to 5; a p before the first run stays on
    // the first.
    auto rit = std::lower_bound(runs_.begin(), runs_.end(), p + 1,
                                [](const FXKTextRun& r, FXint v) { return r.textBegin < v; });
    if (rit != runs_.begin())
        --rit;
    FXint ri = FXint(rit - runs_.begin());
    // The same search over lines, keyed by their first run, finds the line that holds run ri.
    auto lit = std::lower_bound(lines_.begin(), lines_.end(), ri + 1,
                                [](const FXKTextLine& l, FXint v) { return l.firstRun < v; });
    if (lit != lines_.begin())
        --lit;
    x = rit->x;
    y = lit->bottom;
    // The point is an edge of the whole run, not of the character at p. Mode bit 1 picks the right
    // edge without the trimmed part, bit 2 the line's bottom instead of its top.
    if (mode & 1)
        x += rit->trimmedWidth;
    if (!(mode & 2))
        y = lit->bottom - lit->height;
}

// Walks the run piece by piece, one style to a piece, because the font can change inside a run;
// pen is the left edge of the current piece.
FXint FXKTextLayout::charAtX(FXint x, FXint ri) {
    if (ri < 0 || ri >= FXint(runs_.size()))
        return 0;
    const FXKTextRun& run = runs_[size_t(ri)];
    int64_t pen = run.x;
    auto c = styleChanges_.upper_bound(run.textBegin);
    if (c != styleChanges_.begin())
        --c;
    FXint from = run.textBegin;
    while (from < run.textEnd) {
        auto next = c == styleChanges_.end() ? c : std::next(c);
        // The piece ends at the next style change inside the run, or else at the run's end. Either
        // way it lies beyond from, which keeps the loop moving.
        FXint to = (next != styleChanges_.end() && next->first < run.textEnd && next->first > from)
                       ? next->first
                       : run.textEnd;
        const FXTextMeasure& m =
            measureOf(fontForStyle(c == styleChanges_.end() ? FXKTextStyleState() : c->second));
        // Measures the prefix from the piece's start, not single characters. With pen 100 and
        // prefix widths 10 and 20, x = 112 fails the first test (110) and returns the second
        // character (120).
        for (FXint i = from; i < to; ++i) {
            if (pen <= x && pen + m.getTextWidth(text_.data() + from, i - from + 1) > x)
                return i;
        }
        pen += m.getTextWidth(text_.data() + from, to - from);
        from = to;
        if (next == styleChanges_.end())
            break;
        c = next;
    }
    // No character covers x, as when it lies in a gap left of the run.
    return run.textBegin;
}

// The line of the node under the point and the run on it: (line, run)
// indices, run -1 beyond the line's runs; line -1 below the node's lines.
void FXKTextLayout::lineAndRunAt(FXKTextLayoutNode* n, FXint x, FXint y, FXint& li, FXint& ri) const {
    li = -1;
    ri = -1;
    for (FXint i = std::max(n->firstLine, 0); i < n->endLine && i < FXint(lines_.size()); ++i) {
        // Only the bottom is tested, so a point in a gap above a line belongs to that line. This
        // takes the node's lines to be in order from top to bottom.
        if (lines_[size_t(i)].bottom > y) {
            li = i;
            break;
        }
    }
    if (li < 0)
        return;
    const FXKTextLine& line = lines_[size_t(li)];
    for (FXint i = std::max(line.firstRun, 0); i <= line.lastRun && i < FXint(runs_.size()); ++i) {
        // Only the right edge is tested: with runs at 0 to 40 and 60 to 90, x = 50 picks the
        // second, and a point left of the line picks its first run.
        if (int64_t(runs_[size_t(i)].x) + runs_[size_t(i)].width > x) {
            ri = i;
            return;
        }
    }
}

FXint FXKTextLayout::charAtPoint(FXint x, FXint y) {
    FXKTextLayoutNode* n = nodeAt(&root_, x, y);
    if (!n)
        return 0;
    FXint li, ri;
    lineAndRunAt(n, x, y, li, ri);
    if (li >= 0) {
        const FXKTextLine& line = lines_[size_t(li)];
        if (ri >= 0)
            return charAtX(x, ri);
        // Right of the line's last run the position is that run's end, so a caret lands behind the
        // line's text. A line without runs gives 0.
        if (line.lastRun >= line.firstRun && line.lastRun >= 0 && line.lastRun < FXint(runs_.size()))
            return runs_[size_t(line.lastRun)].textEnd;
        return 0;
    }
    // Below the node's last line, the end of that line's text is the nearest position. endLine is
    // exclusive, hence the - 1.
    if (n->endLine > n->firstLine && n->endLine - 1 < FXint(lines_.size()) && n->endLine >= 1) {
        const FXKTextLine& last = lines_[size_t(n->endLine - 1)];
        if (last.lastRun >= last.firstRun && last.lastRun >= 0 && last.lastRun < FXint(runs_.size()))
            return runs_[size_t(last.lastRun)].textEnd;
    }
    return 0;
}

std::pair<FXint, FXint> FXKTextLayout::runRangeAt(FXint x, FXint y) {
    FXKTextLayoutNode* n = nodeAt(&root_, x, y);
    if (!n)
        return {0, 0};
    FXint li, ri;
    lineAndRunAt(n, x, y, li, ri);
    // A point right of the line's text takes the last run, so a selection made there still gets a
    // range.
    if (li >= 0 && ri < 0) {
        const FXKTextLine& line = lines_[size_t(li)];
        if (line.lastRun >= line.firstRun && line.lastRun >= 0)
            ri = line.lastRun;
    }
    if (ri < 0 || ri >= FXint(runs_.size()))
        return {0, 0};
    return {runs_[size_t(ri)].textBegin, runs_[size_t(ri)].textEnd};
}

std::pair<FXint, FXint> FXKTextLayout::nodeRangeAt(FXint x, FXint y) {
    FXKTextLayoutNode* n = nodeAt(&root_, x, y);
    if (!n)
        return {0, 0};
    return {n->textBegin, n->textEnd};
}

FXint FXKTextLayout::textWidth(FXint from, FXint to) {
    from = std::max(from, 0);
    to = std::min(to, text_.length());
    if (to <= from)
        return 0;
    // Finds the style in force at from, by the same step back as in styleKeyOfRun.
    auto c = styleChanges_.upper_bound(from);
    if (c != styleChanges_.begin())
        --c;
    FXint sum = 0;
    if (c == styleChanges_.end() || c->first > from) {
        // Text before the first style change: the default style.
        FXint e = c == styleChanges_.end() ? to : std::min(c->first, to);
        sum += pieceWidth(fontForStyle(FXKTextStyleState()), from, e);
        if (c == styleChanges_.end())
            return sum;
    }
    // Cuts the range at each style change and measures every piece in its own font. With changes
    // at 0 and 10, the range 5 to 15 is measured as 5 to 10 and 10 to 15.
    for (; c != styleChanges_.end() && c->first < to; ++c) {
        auto next = std::next(c);
        FXint b = std::max(c->first, from);
        FXint e = next == styleChanges_.end() ? to : std::min(next->first, to);
        if (e > b)
            sum += pieceWidth(fontForStyle(c->second), b, e);
    }
    return sum;
}

// ---- Plain text of a range ------------------------------------------------------

namespace {

// Shared by the whole recursion; text and out are borrowed from getTextOfRange, and all nodes
// append to the one out string.
struct FXKTextExtractContext {
    const FXWString* text;
    FXWString* out;
    FXint from, to;
};

bool endsWithNewline(const FXWString& s) { return s.length() > 0 && s[s.length() - 1] == u'\n'; }

void appendRuns(FXKTextExtractContext& ctx, const std::vector<FXKTextRun>& runs,
                const FXKTextLayoutNode& node, FXint first, FXint end) {
    // Runs that stand directly in a row are left out; the text of its cells arrives through the
    // child nodes.
    if (node.flags & kNodeRow)
        return;
    first = std::max(first, 0);
    end = std::min(end, FXint(runs.size()));
    for (FXint i = first; i < end; ++i) {
        const FXKTextRun& r = runs[size_t(i)];
        // Ranges are half open: a run 5 to 9 is skipped for a range starting at 9. An empty run
        // strictly inside the range passes and can still add its tab or newline.
        if (!(r.textBegin < ctx.to && r.textEnd > ctx.from))
            continue;
        if (r.flags & kRunTabBefore)
            ctx.out->append(u'\t');
        FXint b = std::max(r.textBegin, ctx.from), e = std::min(r.textEnd, ctx.to);
        e = std::min(e, ctx.text->length());
        if (e > b)
            ctx.out->append(ctx.text->mid(b, e - b));
        if (r.flags & kRunBreakAfter)
            ctx.out->append(u'\n');
    }
}

// Restores document order by alternating the node's own runs with its children. For a node with
// runs 0 to 10 (exclusive) and a child with 3 to 6, it appends 0 to 2, then the child, then 6 to
// 9.
void appendNodeText(FXKTextExtractContext& ctx, const std::vector<FXKTextRun>& runs,
                    const FXKTextLayoutNode& node, int depth) {
    // Tables and paragraphs start on a fresh line, without doubling a newline that is already
    // there.
    if (node.flags & (kNodeTable | kNodeParagraph)) {
        if (ctx.out->length() > 0 && !endsWithNewline(*ctx.out))
            ctx.out->append(u'\n');
    }
    FXint cursor = node.firstRun;
    for (const FXKTextLayoutNode& child : node.children) {
        appendRuns(ctx, runs, node, cursor, child.firstRun);
        // The tree is built from bounded markup, but guard the stack anyway.
        if (depth < 1000)
            appendNodeText(ctx, runs, child, depth + 1);
        // The cursor never moves back, so a child that ends before it cannot make runs appear
        // twice.
        cursor = std::max(cursor, child.endRun);
    }
    appendRuns(ctx, runs, node, cursor, node.endRun);
    // These separators are added even for nodes outside the range, which is why getTextOfRange
    // trims both ends.
    if (node.flags & kNodeCell)
        ctx.out->append(u' ');
    if (node.flags & (kNodeP | kNodeRow | kNodeParagraph))
        ctx.out->append(u'\n');
}

} // namespace

FXWString FXKTextLayout::getTextOfRange(FXint from, FXint to) const {
    FXWString out;
    FXKTextExtractContext ctx{&text_, &out, from, to};
    appendNodeText(ctx, runs_, root_, 0);
    // Trims newlines and spaces, including any that belong to the document text itself; tabs stay.
    FXint b = 0, e = out.length();
    while (b < e && (out[b] == u'\n' || out[b] == u' '))
        ++b;
    while (e - 1 > b && (out[e - 1] == u'\n' || out[e - 1] == u' '))
        --e;
    return out.mid(b, e - b);
}

FXWString FXKTextLayout::getSelectedText() const { return getTextOfRange(selection_.begin, selection_.end); }

FXWString FXKTextLayout::getAllText() const { return getTextOfRange(root_.textBegin, root_.textEnd); }

// ---- Selection operations -------------------------------------------------------

void FXKTextLayout::repaintOwner() {
    if (ownerWindow_)
        ownerWindow_->update();
}

void FXKTextLayout::setCaretAt(FXint x, FXint y) {
    FXint p = charAtPoint(x, y);
    // An empty selection is the caret, and it also sets the anchor from which extendSelectionTo
    // grows.
    selection_.set(p, p);
    repaintOwner();
}

void FXKTextLayout::extendSelectionTo(FXint x, FXint y) {
    selection_.extendTo(charAtPoint(x, y));
    repaintOwner();
}

void FXKTextLayout::selectWordAt(FXint x, FXint y) {
    // The word is the whole run under the point. The anchor goes to its start, so a later
    // extension grows from there.
    auto r = runRangeAt(x, y);
    selection_.set(r.first, r.second);
    repaintOwner();
}

void FXKTextLayout::selectNodeAt(FXint x, FXint y) {
    auto r = nodeRangeAt(x, y);
    selection_.set(r.first, r.second);
    repaintOwner();
}

void FXKTextLayout::selectAll() {
    selection_.set(root_.textBegin, root_.textEnd);
    repaintOwner();
}

void FXKTextLayout::clearSelection() {
    // The anchor returns to 0 as well, so extending without a new caret selects from the start of
    // the text.
    selection_.set(0, 0);
    repaintOwner();
}

// ---- Colours ---------------------------------------------------------------------

void FXKTextLayout::setTextColor(const FXColorHandle& color) {
    // A handle whose colorValue is zero is ignored and the previous colour stays.
    if (colorValue(color))
        textColor_ = color;
}

void FXKTextLayout::setBackColor(const FXColorHandle& color) {
    // The layout's one background colour is also its default one.
    if (colorValue(color))
        backColor_ = color;
}

} // namespace FX
