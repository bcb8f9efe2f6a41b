// Tables and divisions: span placeholders, the division layout, stacking of
// vertical divisions, and the table layout (column widths, rows, heights,
// spans, filling, constant areas, percentage heights in cells).
#include "richtext/layout_util.h"

#include <cmath>
#include <vector>

namespace FX {

using namespace layout;

namespace {

using Node = FXKTextLayoutNode;

bool isRow(const Node& n) { return (n.flags & kNodeRow) != 0; }

Node makePlaceholder(const Node& cell, FXuint rowspan) {
    Node p;
    p.id = cell.id;
    p.textBegin = p.textEnd = cell.textEnd;
    p.firstLine = p.endLine = cell.endLine;
    p.flags = kNodePlaceholder | kNodeCell;
    p.cellPadding = cell.cellPadding;
    p.cellSpacing = cell.cellSpacing;
    p.rowspan = FXuchar(rowspan);
    return p;
}

// Widths of one table column without cell padding: minimum is the floor that shrinking respects,
// width is the natural width and later the final one.
struct Column {
    FXint minimum = 0;
    FXint width = 0;
    FXint weight = 0; // the width attribute of the weighting row's cell
};

} // namespace

// ---- span placeholders -------------------------------------------------------------

void FXKTextLayout::normalizeTableSpans(FXKTextLayoutNode* table) {
    // Replaces spans by real children, so that the position in a row serves as the column number.
    // Column spans come first, since the row pass walks the columns they create.
    size_t widest = 0;
    for (Node& row : table->children) {
        for (auto it = row.children.begin(); it != row.children.end(); ++it) {
            if (it->colspan > 1) {
                const FXuint n = it->colspan;
                // The span is reset to 1 as it is expanded, so a second call does not insert the
                // placeholders again.
                it->colspan = 1;
                Node& cell = *it;
                auto at = std::next(it);
                // A colspan of 3 adds two placeholders right behind the cell. The budget is a
                // member shared by both kinds of span and bounds the nodes that large span values
                // can create; when it runs out the remaining positions get none.
                for (FXuint k = 1; k < n && spanPlaceholderBudget_ > 0; k++, spanPlaceholderBudget_--) {
                    // The placeholder inherits the cell's rowspan, so the row pass extends the
                    // span downwards in each covered column. A cell 2 wide and 2 high thus also
                    // fills the two places below it.
                    Node p = makePlaceholder(cell, cell.rowspan);
                    p.parent = &cell;
                    row.children.insert(at, std::move(p));
                }
            }
        }
        widest = std::max(widest, row.children.size());
    }
    // Row spans, column by column: each row keeps its place at column c, and
    // only rows that still have a child there take part.
    typedef std::list<Node>::iterator ChildIt;
    struct RowAt {
        Node* row;
        size_t index; // the row's place in the table
        ChildIt at;
    };
    // Kept in table order, which the inner loop relies on when it stops at the first row beyond
    // the span. Insertions into a std::list leave the stored iterators valid.
    std::vector<RowAt> active;
    size_t index = 0;
    for (Node& row : table->children) {
        if (!row.children.empty())
            active.push_back(RowAt{&row, index, row.children.begin()});
        index++;
    }
    for (size_t c = 0; c < widest && !active.empty(); c++) {
        for (size_t r = 0; r < active.size(); r++) {
            Node& cell = *active[r].at;
            if (cell.rowspan <= 1)
                continue;
            const size_t n = cell.rowspan;
            // Reset for the same reason as the colspan. With a rowspan of 3 in the row with index
            // 1, the rows with index 2 and 3 get a placeholder, as both are below 1 + 3.
            cell.rowspan = 1;
            // The next n - 1 rows of the table; those without a child at c get none.
            for (size_t k = r + 1; k < active.size() && active[k].index < active[r].index + n; k++) {
                if (spanPlaceholderBudget_ <= 0)
                    break;
                // A rowspan of 0 keeps this placeholder from starting a span of its own when the
                // loop reaches its row.
                Node p = makePlaceholder(cell, 0);
                // A placeholder of a placeholder belongs to the spanning cell.
                p.parent = (cell.flags & kNodePlaceholder) && cell.parent ? cell.parent : &cell;
                // Inserted before the row's present child at this column, which thereby moves one
                // column to the right. The row's place is set to the placeholder so that the next
                // step reaches the moved child.
                active[k].at = active[k].row->children.insert(active[k].at, std::move(p));
                spanPlaceholderBudget_--;
            }
        }
        // Moves each remaining row on by one child and packs the list in place. A row that has run
        // out of children is dropped, and the others keep their order.
        size_t kept = 0;
        for (RowAt& r : active)
            if (++r.at != r.row->children.end())
                active[kept++] = r;
        active.resize(kept);
    }
}

// ---- moving ------------------------------------------------------------------------

void FXKTextLayout::moveNodeTree(FXKTextLayoutNode* node, FXint dx, FXint dy) {
    // Shifts the rectangles of the node and all its descendants. Runs and lines have positions of
    // their own and are not touched, so a caller must move those as well.
    if (dx == 0 && dy == 0)
        return;
    node->rect.x = clamp32(int64_t(node->rect.x) + dx);
    node->rect.y = clamp32(int64_t(node->rect.y) + dy);
    for (Node& child : node->children)
        moveNodeTree(&child, dx, dy);
}

// ---- divisions ---------------------------------------------------------------------

FXint FXKTextLayout::layoutDiv(FXint& right, FXint& second, FXint x, FXint y, FXint width,
                               FXKTextLayoutNode* div, StyleCursor& cursor) {
    if (layOutHidden(div, FXint(lines_.size())))
        return y;
    div->firstLine = FXint(lines_.size());
    // A vertical division lays its items on top of each other at one origin, at the widest natural
    // width among them. arrangeVerticalDiv spreads them into columns afterwards, and its offsets
    // count on this common origin.
    if (div->flags & kDivVertical) {
        div->rect = FXKRect(x, y, 0, 0);
        FXint widest = 0;
        for (Node& child : div->children) {
            FXint m = 0, n = 0;
            cachedMeasure(m, n, &child);
            widest = std::max(widest, n);
        }
        FXint w = 0, h = 0;
        for (Node& child : div->children) {
            // The extents are taken into local copies, so the items at their temporary places do
            // not widen the caller's right edge.
            FXint r = right, s = second;
            const FXint bottom = layoutGrid(r, s, x, y, widest, &child, cursor);
            w = std::max(w, child.rect.w);
            h = std::max(h, clamp32(int64_t(bottom) - y));
        }
        div->rect.w = w;
        div->rect.h = h;
        div->endLine = FXint(lines_.size());
        return clamp32(int64_t(y) + h);
    }

    // With kDivUniform the items advance by a common step, the largest minimum width; 0 means that
    // each step is the width of the item before.
    FXint uniform = 0;
    if (div->flags & (kDivTable | kDivUniform)) {
        FXint widestMinimum = 0;
        for (Node& child : div->children) {
            FXint m = 0, n = 0;
            cachedMeasure(m, n, &child);
            widestMinimum = std::max(widestMinimum, m);
        }
        if (div->flags & kDivUniform)
            uniform = widestMinimum;
    }
    // State of the horizontal flow: remaining is the width from the current item's left edge to
    // the end of the row, and earlierBottoms the lowest edge so far, where a new row may start.
    FXint bottom = y, largestBottom = y, remaining = width, earlierBottoms = y;
    FXint keptRight = right, keptSecond = second;
    FXint prevX = x, prevY = y, prevW = 0;
    bool first = true;
    for (Node& child : div->children) {
        if (!visible(child))
            continue;
        FXint m = 0, n = 0;
        cachedMeasure(m, n, &child);
        FXint r = right, s = second;
        FXint cx = x, cy = bottom;
        // The first visible item is placed without a width test, as there is no row yet to wrap
        // from.
        if (first) {
            bottom = layoutGrid(r, s, cx, cy, n, &child, cursor);
            first = false;
        } else {
            const FXint advance = uniform ? uniform : prevW;
            // With a width of 100 and items 40 wide, the second has 100 - 40 = 60 left and goes to
            // x + 40. For the third 60 - 40 = 20 is too little, so it starts a new row and the
            // full width is available again.
            if (int64_t(remaining) - advance < n) {
                cx = x;
                cy = bottom;
                remaining = width;
            } else {
                cx = clamp32(int64_t(prevX) + advance);
                cy = prevY;
                remaining = widthLess(remaining, advance);
            }
            const FXint returned = layoutGrid(r, s, cx, cy, n, &child, cursor);
            // A short item beside a taller one must not raise the bottom, or the next row would
            // run into the taller item.
            bottom = std::max(returned, earlierBottoms);
        }
        earlierBottoms = std::max<FXint>(earlierBottoms, clamp32(child.rect.bottom()));
        keptRight = std::max(keptRight, r);
        keptSecond = std::max(keptSecond, s);
        largestBottom = std::max(largestBottom, bottom);
        prevX = cx;
        prevY = cy;
        prevW = child.rect.w;
    }
    right = std::max(right, keptRight);
    second = std::max(second, keptSecond);
    // The width is what the items reached, measured from x, and is cut to the given width when
    // there is one.
    int64_t w = std::max<int64_t>(int64_t(std::max(right, second)) - x, 0);
    if (width != kUnboundedWidth)
        w = std::min<int64_t>(w, std::max<FXint>(width, 0));
    div->rect = FXKRect(x, y, clamp32(w), clamp32(int64_t(largestBottom) - y));
    div->endLine = FXint(lines_.size());
    return largestBottom;
}

void FXKTextLayout::arrangeVerticalDivs(FXKTextLayoutNode* node) {
    // The node is arranged before its descendants, because a nested vertical division takes its
    // size from its parent's rectangle. The rectangles of the tree must have been laid out before
    // this walk.
    if ((node->flags & kDivVertical) && (node->flags & kNodeDiv) && visible(*node))
        arrangeVerticalDiv(node);
    for (Node& child : node->children)
        arrangeVerticalDivs(&child);
}

void FXKTextLayout::arrangeVerticalDiv(FXKTextLayoutNode* div) {
    Node* parent = div->parent;
    // The division is stretched to the parent's inner edges, less the padding, starting from its
    // own origin. Where the parent ends before that origin the size becomes 0, not negative.
    if (parent) {
        const int64_t vPad = int64_t(parent->cellPadding) * verticalUnit(parent);
        const int64_t hPad = int64_t(parent->cellPadding) * horizontalUnit(parent);
        div->rect.h = clamp32(std::max<int64_t>(0, parent->rect.bottom() - vPad - div->rect.y));
        div->rect.w = clamp32(std::max<int64_t>(0, parent->rect.right() - hPad - div->rect.x));
    }
    FXint columnWidth = 0;
    for (Node& child : div->children)
        columnWidth = std::max(columnWidth, child.rect.w);
    FXint columnOffset = 0, rowOffset = 0;
    int64_t used = 0;
    for (Node& child : div->children) {
        // A new column when the item would reach below the division; the
        // first item of a column stays even when it is taller.
        if (rowOffset > 0 && child.rect.bottom() + rowOffset > div->rect.bottom()) {
            // In a division 100 high, items 40 high go to offsets 0 and 40; the third would end at
            // 120, so it starts the next column at offset 0. The step is the widest item, which
            // makes the columns equally wide.
            rowOffset = 0;
            columnOffset = clamp32(int64_t(columnOffset) + columnWidth);
        }
        moveNodeTree(&child, columnOffset, rowOffset);
        // The item's lines take the vertical offset and its runs the horizontal one below;
        // together with the rectangles they must all move, or the text would come apart from its
        // box.
        moveLines(lines_, child.firstLine, child.endLine, rowOffset);
        if (columnOffset != 0) {
            const FXint end = std::min<FXint>(child.endRun, FXint(runs_.size()));
            for (FXint i = std::max<FXint>(child.firstRun, 0); i < end; i++)
                runs_[i].x = clamp32(int64_t(runs_[i].x) + columnOffset);
        }
        rowOffset = clamp32(int64_t(rowOffset) + child.rect.h);
        used = std::max<int64_t>(used, child.rect.right() - div->rect.x);
    }
    // When the columns reach beyond the division, it grows together with its ancestors by the same
    // amount, and the content width follows so that it covers the new extent.
    if (used > div->rect.w) {
        const FXint grow = clamp32(used - div->rect.w);
        for (Node* n = div; n; n = n->parent) {
            n->rect.w = clamp32(int64_t(n->rect.w) + grow);
            contentWidth_ = std::max(contentWidth_, n->rect.w);
        }
    }
}

// ---- tables ------------------------------------------------------------------------

FXint FXKTextLayout::layoutGrid(FXint& right, FXint& second, FXint x, FXint y, FXint width,
                                FXKTextLayoutNode* table, StyleCursor& cursor) {
    // A hidden table's text is not laid out.
    if (layOutHidden(table, FXint(lines_.size())))
        return y;
    // Works out the target size and the column widths, then leaves the placing of the rows to
    // layoutGridRows. The widths come in stages: content, percentages, width attributes, then
    // fitting to the target.
    table->firstLine = FXint(lines_.size());
    const FXint hu = horizontalUnit(table), vu = verticalUnit(table);
    const int64_t hSpace = int64_t(table->cellSpacing) * hu;
    const int64_t hPad = int64_t(table->cellPadding) * hu;
    const bool percentWidth = (table->flags & kNodeWidthPercent) != 0;
    width = width == kUnboundedWidth ? width : std::max<FXint>(width, 0);

    // Target width and height.
    FXint W = width;
    // The height inside the parent's padding, the base for a percentage height and the default
    // target. For a percentage table directly under the root, the heights of its siblings are
    // taken off first, except those of layers, which take no room in the flow.
    int64_t available = 0;
    if (Node* parent = table->parent) {
        available = parent->rect.h - 2 * int64_t(parent->cellPadding) * vu;
        if (!parent->parent && (table->flags & kNodeHeightPercent)) {
            for (Node& other : parent->children)
                if (&other != table && !(other.flags & kNodeLayer))
                    available -= other.rect.h;
        }
    }
    // A percentage refers to the offered width and has no effect when that is unbounded. Otherwise
    // a negative attribute is a fixed number of horizontal units: -20 with a unit of 8 gives 160
    // pixels.
    if (percentWidth) {
        if (W != kUnboundedWidth)
            W = clamp32(std::llabs(int64_t(table->widthAttr) * W / 100));
    } else if (table->widthAttr < 0) {
        W = mul32(-int64_t(table->widthAttr), hu);
    }
    // With 400 pixels available a height of 50 percent gives 200; a plain height is counted in
    // vertical units, and 0 takes the whole available height.
    FXint H;
    if (table->flags & kNodeHeightPercent)
        H = clamp32(int64_t(double(available) / 100.0 * table->heightAttr));
    else if (table->heightAttr != 0)
        H = mul32(table->heightAttr, vu);
    else
        H = clamp32(available);

    FXint R = right;
    table->contentHeight = 0;
    std::vector<Node*> rows;
    for (Node& child : table->children) {
        if (!isRow(child) || !visible(child))
            continue;
        // Hidden rows are left out of this list and so take no part in the column widths. The
        // content heights are cleared so that values from an earlier layout do not carry over.
        rows.push_back(&child);
        child.contentHeight = 0;
        for (Node& cell : child.children) {
            if (!visible(cell))
                continue;
            cell.contentHeight = 0;
            // The mark on the row puts it into the second measuring pass below, after the rows
            // without spans.
            if (cell.flags & kNodeColspan)
                child.flags |= kNodeColspan;
        }
    }

    // ---- column widths
    std::vector<Column> cols;
    auto ensure = [&](size_t n) {
        if (cols.size() < n)
            cols.resize(n);
    };
    // The columns a spanning cell covers: itself and the visible placeholders
    // with its id that follow it in its row.
    auto spanOf = [&](Node& row, std::list<Node>::iterator cell) {
        size_t s = 1;
        for (auto n = std::next(cell); n != row.children.end(); ++n) {
            if (!visible(*n))
                continue;
            if (!(n->flags & kNodePlaceholder) || n->id != cell->id)
                break;
            s++;
        }
        return s;
    };
    // Adds the width a spanning cell still lacks to the columns it covers. With weights 1 and 2,
    // an extra of 10 gives 3 and 6, and the odd pixel goes to the first weighted column: 4 and 6.
    // Without weights, 10 over three columns gives 4, 3 and 3.
    auto spread = [&](size_t from, size_t s, int64_t extra, bool weighted) {
        if (s == 0 || extra <= 0)
            return;
        ensure(from + s);
        int64_t weightSum = 0;
        if (weighted)
            for (size_t k = from; k < from + s; k++)
                weightSum += std::max<FXint>(cols[k].weight, 0);
        if (weightSum > 0) {
            int64_t given = 0;
            size_t firstWeighted = from + s;
            for (size_t k = from; k < from + s; k++) {
                if (cols[k].weight <= 0)
                    continue;
                if (firstWeighted == from + s)
                    firstWeighted = k;
                const int64_t part = extra * cols[k].weight / weightSum;
                cols[k].minimum = clamp32(cols[k].minimum + part);
                given += part;
            }
            cols[firstWeighted].minimum = clamp32(cols[firstWeighted].minimum + (extra - given));
        } else {
            const int64_t each = extra / int64_t(s);
            for (size_t k = from; k < from + s; k++)
                cols[k].minimum = clamp32(cols[k].minimum + each + (k == from ? extra % int64_t(s) : 0));
        }
        // The natural width is raised with the minimum, so that it does not fall below it.
        for (size_t k = from; k < from + s; k++)
            cols[k].width = std::max(cols[k].width, cols[k].minimum);
    };
    auto spanMinimum = [&](size_t from, size_t s) {
        ensure(from + s);
        int64_t sum = 0;
        for (size_t k = from; k < from + s; k++)
            sum += cols[k].minimum;
        // A spanning cell also covers the gutters between its columns, each made of two paddings
        // and one spacing. For 3 columns with a padding of 2 and a spacing of 1 that adds 2 * 5 =
        // 10.
        return sum + int64_t(s - 1) * (2 * hPad + hSpace);
    };

    // Weights for spreading a spanning cell come from one row.
    bool weightsMade = false;
    // Made on the first need and then kept. The row with the largest positive sum of percentages
    // wins, then the one with the largest positive fixed sum, and failing both the first row.
    auto makeWeights = [&]() {
        if (weightsMade)
            return;
        weightsMade = true;
        Node* byPercent = nullptr;
        Node* byFixed = nullptr;
        int64_t bestPercent = 0, bestFixed = 0;
        for (Node* row : rows) {
            int64_t p = 0, f = 0;
            for (Node& cell : row->children) {
                if (!visible(cell))
                    continue;
                if (cell.flags & kNodeWidthPercent)
                    p += cell.widthAttr;
                else
                    f += cell.widthAttr;
            }
            if (p > bestPercent) {
                bestPercent = p;
                byPercent = row;
            }
            if (f > bestFixed) {
                bestFixed = f;
                byFixed = row;
            }
        }
        Node* row = byPercent ? byPercent : byFixed ? byFixed : (rows.empty() ? nullptr : rows.front());
        if (!row)
            return;
        const bool percent = byPercent != nullptr;
        size_t index = 0;
        for (Node& cell : row->children) {
            if (!visible(cell))
                continue;
            ensure(index + 1);
            // Percentages and fixed widths are not comparable, so only cells of the kind that won
            // the choice give a weight; the other columns stay at 0.
            if (bool(cell.flags & kNodeWidthPercent) == percent && cell.widthAttr != 0)
                cols[index].weight = cell.widthAttr;
            index++;
        }
    };

    // Takes over what the cells measure: m is the least width, n the natural one. A hidden cell
    // does not use up a column number.
    auto firstPass = [&](Node* row) {
        size_t index = 0;
        for (auto it = row->children.begin(); it != row->children.end(); ++it) {
            Node& cell = *it;
            if (!visible(cell))
                continue;
            ensure(index + 1);
            FXint m = 0, n = 0;
            cachedMeasure(m, n, &cell);
            if (W != kUnboundedWidth && !(cell.flags & kNodeWidthPercent)) {
                const FXint f = mul32(cell.widthAttr, hu);
                // A fixed width raises the minimum and becomes the natural width too, so the cell
                // asks for exactly that much unless its content needs more.
                if (f > 0) {
                    m = std::max(m, f);
                    n = m;
                }
            }
            if (!(cell.flags & kNodeColspan)) {
                cols[index].minimum = std::max(cols[index].minimum, m);
                cols[index].width = std::max(cols[index].width, n);
            } else {
                const size_t s = spanOf(*row, it);
                const int64_t need = spanMinimum(index, s);
                // Only the shortfall is spread: if the covered columns and gutters already hold
                // the cell, nothing changes.
                if (m > need) {
                    makeWeights();
                    spread(index, s, m - need, true);
                }
            }
            index++;
        }
    };
    // Rows without spans go first, so that a spanning cell is compared with columns that already
    // have their content widths and adds no more than is missing.
    for (Node* row : rows)
        if (!(row->flags & kNodeColspan))
            firstPass(row);
    for (Node* row : rows)
        if (row->flags & kNodeColspan)
            firstPass(row);
    // With no visible cells there are no columns, and the table's own measure supplies the minimum
    // for the caller.
    if (cols.empty()) {
        FXint m = 0, n = 0;
        cachedMeasure(m, n, table);
        second = std::max(second, m);
    }

    // ---- percentage columns
    int64_t largestPercent = 0, fixedMinimum = 0;
    Node* percentRow = nullptr;
    // Looks for the row with the largest sum of percentages. fixedMinimum gathers the width that
    // the percentages cannot share out: the fixed columns' minimums, the paddings and the
    // spacings.
    for (;;) {
        bool found = false;
        for (Node* row : rows) {
            int64_t fixedSum = 0, percentSum = 0;
            size_t index = 0, count = 0;
            for (Node& cell : row->children) {
                if (!visible(cell))
                    continue;
                if (!(cell.flags & kNodeWidthPercent))
                    fixedSum += index < cols.size() ? cols[index].minimum : 0;
                else
                    percentSum += cell.widthAttr;
                fixedSum += 2 * hPad + hSpace;
                index++;
                count++;
            }
            // The loop counted a spacing after each cell, but a row of n cells has n - 1 of them.
            if (count)
                fixedSum -= hSpace;
            if (percentSum > largestPercent) {
                percentRow = row;
                largestPercent = percentSum;
                fixedMinimum = std::max(fixedMinimum, fixedSum);
                found = true;
            }
        }
        if (!found)
            percentRow = rows.empty() ? nullptr : rows.front();
        if (table->widthAttr == 0 || !percentWidth || largestPercent != 0)
            break;
        // A percentage table whose cells give no widths: every cell takes 1 %.
        int64_t most = 0;
        for (Node* row : rows) {
            int64_t n = 0;
            for (Node& cell : row->children) {
                if (!visible(cell) || cell.widthAttr != 0)
                    continue;
                // The default is written into the cell itself, so later layouts find it there as
                // an ordinary percentage. Equal values make equal shares, as the ratio further
                // down scales their sum to 100.
                cell.widthAttr = 1;
                cell.flags |= kNodeWidthPercent;
                n++;
            }
            most = std::max(most, n);
        }
        largestPercent = std::max(largestPercent, most);
        // With no cell to give a percentage to, another round would change nothing, so the search
        // has to end here.
        if (largestPercent == 0)
            break;
    }
    int64_t percentSum = largestPercent;
    if (percentRow && W != kUnboundedWidth && percentSum != 0) {
        size_t index = 0;
        for (Node& cell : percentRow->children) {
            if (!visible(cell))
                continue;
            if ((cell.flags & kNodeWidthPercent) && index < cols.size() && percentSum != 0) {
                const FXint share =
                    FXint(double(cell.widthAttr) * float(int64_t(W) - fixedMinimum) / percentSum);
                // A column whose content needs more than its share leaves the division: its
                // percentage goes and its minimum counts as fixed. With 200 pixels and two cells
                // of 50 percent, a minimum of 120 beats the share of 100, and the other cell's
                // share is then 50 of 50 from the remaining 80.
                if (cols[index].minimum > share) {
                    percentSum = std::max<int64_t>(0, percentSum - cell.widthAttr);
                    fixedMinimum += cols[index].minimum;
                }
            }
            index++;
        }
    }
    second = std::max(second, clamp32(fixedMinimum));
    // slack is what the percentage cells divide among themselves. The ratio stretches the
    // percentages still taking part to a total of 100, so three cells of 1 percent get a third
    // each.
    const int64_t slack = W == kUnboundedWidth ? 0 : std::max<int64_t>(0, int64_t(W) - fixedMinimum);
    const float ratio = percentSum != 0 ? 100.0f / float(percentSum) : 1.0f;

    // ---- widths applied
    for (Node* row : rows) {
        auto percentShare = [&](const Node& cell) -> int64_t {
            return int64_t(double(cell.widthAttr) * ratio * double(slack) / 100.0);
        };
        int64_t percentTotal = 0;
        if (W != kUnboundedWidth)
            for (Node& cell : row->children)
                if (visible(cell) && (cell.flags & kNodeWidthPercent))
                    percentTotal += percentShare(cell);
        // The shares are truncated, so a few pixels may be left; they go one by one to the first
        // percentage cells. A slack of 100 over three equal cells gives 34, 33 and 33. More than
        // one pixel per cell is not a rounding rest and is not handed out.
        int64_t leftover = slack - percentTotal;
        if (leftover < 0 || leftover > int64_t(row->children.size()))
            leftover = 0;
        size_t index = 0;
        for (auto it = row->children.begin(); it != row->children.end(); ++it) {
            Node& cell = *it;
            if (!visible(cell))
                continue;
            ensure(index + 1);
            int64_t w = 0;
            if (!(cell.flags & kNodeWidthPercent)) {
                w = int64_t(cell.widthAttr) * hu;
            } else if (W != kUnboundedWidth) {
                w = percentShare(cell);
                if (leftover > 0) {
                    w++;
                    leftover--;
                }
            }
            // The sign only tells how a width attribute is encoded; from here on its size counts.
            w = std::llabs(w);
            FXint m, n;
            // A given width fixes both values, but not below what the column already needs; a cell
            // without one leaves its column as it is.
            if (w != 0) {
                m = std::max(cols[index].minimum, clamp32(w));
                n = m;
            } else {
                m = cols[index].minimum;
                n = cols[index].width;
            }
            if (cell.flags & kNodeColspan) {
                const size_t s = spanOf(*row, it);
                const int64_t need = spanMinimum(index, s);
                // Here the shortfall is spread evenly, without the weights of the first pass.
                if (m > need)
                    spread(index, s, m - need, false);
            } else {
                cols[index].minimum = std::max(cols[index].minimum, m);
                cols[index].width = std::max(cols[index].width, n);
            }
            index++;
        }
    }

    // ---- final column widths
    if (!cols.empty()) {
        // The column values leave out the cell padding, so it is added per column to compare them
        // with the room. The spacings between columns are taken off the room instead.
        int64_t naturalTotal = 0, minimumTotal = 0;
        for (const Column& c : cols) {
            naturalTotal += c.width + 2 * hPad;
            minimumTotal += c.minimum + 2 * hPad;
        }
        const int64_t spacings = hSpace * int64_t(cols.size() - 1);
        const int64_t room = W == kUnboundedWidth ? INT64_MAX : int64_t(W) - spacings;
        if (naturalTotal < room) {
            // The table shrinks to its columns when they need less than the target width.
            W = clamp32(naturalTotal + spacings);
        } else if (naturalTotal > room) {
            if (minimumTotal < room && minimumTotal < naturalTotal) {
                // Between the two totals, each column gives up the same fraction of what it has
                // above its minimum. With a natural total of 300, a minimum total of 100 and room
                // for 200 the share is 0.5, so a column from 50 to 150 gets 100.
                const float share = float(room - minimumTotal) / float(naturalTotal - minimumTotal);
                for (Column& c : cols)
                    c.width = std::max(c.minimum,
                                       clamp32(c.minimum + int64_t(double(c.width - c.minimum) * share)));
            } else {
                // There is no room beyond the minimums, so the columns take exactly those, even if
                // the table then becomes wider than its target.
                for (Column& c : cols)
                    c.width = c.minimum;
            }
        }
    }
    if (W != kUnboundedWidth)
        W = std::max<FXint>(W, 0);
    // One final width per column, in column order. The offered width and the target W are both
    // passed on, as they may differ by now.
    std::vector<FXint> widths;
    for (const Column& c : cols)
        widths.push_back(c.width);
    return layoutGridRows(right, second, x, y, width, W, H, table, rows, widths, R, cursor);
}

} // namespace FX
