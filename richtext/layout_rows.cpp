// The second half of the table layout: cells laid out in their columns,
// rows stacked, rows made tall enough for cells that span them, the table's
// height shared among percentage rows, rows and cells filled to the table,
// constant areas; and percentage heights of tables inside a cell.
#include "richtext/layout_util.h"

#include <algorithm>
#include <map>
#include <vector>

namespace FX {

using namespace layout;

namespace {

using Node = FXKTextLayoutNode;

bool isPlaceholderOf(const Node* n, const Node& cell) {
    return n && (n->flags & kNodePlaceholder) && n->id == cell.id;
}

// What a row has and what it will get: height as laid out, percentage as its share or 0 for a
// fixed row, extra as the pixels still to add. The row itself is not resized until the shares are
// known.
struct RowRecord {
    Node* row = nullptr;
    FXint height = 0;
    FXint percentage = 0;
    FXint extra = 0;
};

// The visible rows that a row-spanning cell covers, its own row first: each
// following row whose child at `position` (counting all its children) is a
// placeholder of the cell.
std::vector<size_t> spannedRows(const std::vector<std::vector<Node*>>& children, size_t own, const Node& cell,
                                size_t position) {
    // The indexes are in step with rows and records. The first row without a placeholder ends the
    // span: with own 2 and placeholders in rows 3 and 4 but not in 5, the result is 2, 3, 4.
    std::vector<size_t> spanned{own};
    for (size_t r = own + 1; r < children.size(); r++) {
        if (position >= children[r].size() || !isPlaceholderOf(children[r][position], cell))
            break;
        spanned.push_back(r);
    }
    return spanned;
}

} // namespace

void FXKTextLayout::moveChildrenAfter(FXKTextLayoutNode* parent, const FXKTextLayoutNode* after, FXint dy,
                                      bool withLines) {
    bool later = false;
    for (Node& child : parent->children) {
        if (later) {
            if (withLines)
                moveLines(lines_, child.firstLine, child.endLine, dy);
            child.rect.y = clamp32(int64_t(child.rect.y) + dy);
            offsetChildren(0, dy, &child);
        }
        if (&child == after)
            later = true;
    }
}

FXint FXKTextLayout::layoutGridRows(FXint& right, FXint& second, FXint x, FXint y, FXint width, FXint W,
                                    FXint H, FXKTextLayoutNode* table, std::vector<FXKTextLayoutNode*>& rows,
                                    const std::vector<FXint>& columnWidths, FXint R, StyleCursor& cursor) {
    const FXint hu = horizontalUnit(table), vu = verticalUnit(table);
    const int64_t hSpace = int64_t(table->cellSpacing) * hu, vSpace = int64_t(table->cellSpacing) * vu;
    const int64_t hPad = int64_t(table->cellPadding) * hu, vPad = int64_t(table->cellPadding) * vu;
    const bool percentWidth = (table->flags & kNodeWidthPercent) != 0;
    auto columnWidth = [&](size_t i) -> int64_t { return i < columnWidths.size() ? columnWidths[i] : 0; };

    // Rows take the largest percentage height of their cells.
    for (Node* row : rows) {
        // A row with its own height keeps it. The percentage found is stored in the row, so the
        // sharing below and giveHeightToTable later treat it as a percentage row.
        if (row->heightAttr != 0)
            continue;
        FXint best = 0;
        for (Node& cell : row->children)
            if (visible(cell) && (cell.flags & kNodeHeightPercent) && (cell.flags & kNodeCell))
                best = std::max(best, cell.heightAttr);
        if (best > 0) {
            row->heightAttr = best;
            row->flags |= kNodeHeightPercent;
        }
    }

    // ---- children of the table
    const FXint stretchWidth = percentWidth && width != kUnboundedWidth
                                   ? std::max<FXint>(W, mulDiv(table->widthAttr, width, 100))
                                   : W;
    int64_t bottom = y;
    FXint runCursor = table->firstRun;
    // A table's text between its rows is not laid out; a paragraph's text
    // before each of its blocks is.
    const bool isTable = (table->flags & kNodeTable) != 0;
    for (auto it = table->children.begin(); it != table->children.end(); ++it) {
        Node& child = *it;
        if (!visible(child)) {
            // A hidden child's runs are stepped over, so its text is not taken for the table's
            // own.
            runCursor = std::max(runCursor, child.endRun);
            continue;
        }
        if (!isTable && child.firstRun > runCursor) {
            bottom = layoutLines(R, second, x, clamp32(bottom), W, runCursor, child.firstRun, runCursor,
                                 child.firstRun, table, cursor);
            runCursor = child.firstRun;
        }
        if (child.flags & kNodeRow) {
            Node& row = child;
            // A percentage height sets no minimum here; it is resolved after all rows are laid
            // out, when the spare height is known.
            FXint minHeight = (row.flags & kNodeHeightPercent) ? 0 : row.heightAttr;
            const FXint rowAttr = minHeight;
            for (Node& cell : row.children)
                if (visible(cell) && (cell.flags & kNodeCell) && !(cell.flags & kNodeHeightPercent) &&
                    cell.heightAttr > rowAttr)
                    minHeight = cell.heightAttr;
            const int64_t minPixels = int64_t(minHeight) * vu;
            row.firstLine = FXint(lines_.size());
            row.rect.w = row.rect.h = 0;
            int64_t cellX = x;
            const int64_t rowTop = bottom;
            FXint localRight = 0;
            size_t index = 0;
            Node* lastChild = row.children.empty() ? nullptr : &row.children.back();
            FXint afterCells = row.firstRun;
            for (auto c = row.children.begin(); c != row.children.end(); ++c) {
                Node& cell = *c;
                afterCells = std::max(afterCells, cell.endRun);
                if (!visible(cell))
                    continue;
                int64_t used = columnWidth(index);
                if (cell.flags & kNodeColspan) {
                    // A spanning cell is as wide as its columns plus the padding and gap between
                    // them: columns of 50 and 70 with padding 4 and spacing 2 give 50 + 70 + 8 + 2
                    // = 130. Hidden siblings use up no column.
                    size_t k = index + 1;
                    for (auto p = std::next(c); p != row.children.end(); ++p) {
                        if (!visible(*p))
                            continue;
                        if (!isPlaceholderOf(&*p, cell))
                            break;
                        used += columnWidth(k++) + 2 * hPad + hSpace;
                    }
                }
                // The last cell takes what is left of a stretched table, unless it is also the
                // first. With x 0, stretchWidth 300, cellX 200 and padding 5 it gets at least 300
                // - 200 - 10 = 90.
                if (&cell == lastChild && index > 0 && percentWidth && stretchWidth != kUnboundedWidth)
                    used = std::max<int64_t>(used, int64_t(x) + stretchWidth - cellX - 2 * hPad);
                const FXint indent = indentPixels(cell.effectiveStyle());
                const FXint returned =
                    layoutFlow(localRight, second, clamp32(cellX + indent), clamp32(rowTop),
                               clamp32(std::max<int64_t>(used, 0)), 0, &cell, cursor);
                // A row-spanning cell does not push its first row down; the sharing loop further
                // below spreads its need over the rows it covers.
                if (!(cell.flags & kNodeRowspan))
                    bottom = std::max<int64_t>(bottom, returned + vPad);
                // Moves on by one column even for a spanning cell, because its visible
                // placeholders come through this loop too and each moves on by its own column.
                cellX += columnWidth(index) + 2 * hPad + hSpace;
                cell.rect.w = clamp32(int64_t(cell.rect.w) + 2 * hPad);
                cell.rect.h = clamp32(int64_t(cell.rect.h) + vPad);
                // contentHeight keeps the height before filling. Once the cell is made as tall as
                // its row, the difference is the room that distributeCellHeights and
                // alignCellContent work with.
                cell.contentHeight = cell.rect.h;
                row.rect.w = std::max(row.rect.w, clamp32(cell.rect.right() - x));
                if (!(cell.flags & kNodePlaceholder))
                    localRight = clamp32(int64_t(localRight) + 2 * hPad);
                index++;
            }
            // Text after the row's last cell goes below the cells, in the row.
            if (row.endRun > afterCells) {
                bottom = layoutLines(localRight, second, x, clamp32(bottom), row.rect.w, afterCells,
                                     row.endRun, afterCells, row.endRun, &row, cursor);
            }
            row.endLine = FXint(lines_.size());
            row.rect.x = x;
            // The minimum is applied after the cells and any trailing text: a row from 100 to 130
            // with a minimum of 50 ends at 150.
            if (bottom - rowTop < minPixels)
                bottom = rowTop + minPixels;
            row.rect.y = clamp32(rowTop);
            row.rect.h = clamp32(bottom - rowTop);
            for (auto n = std::next(it); n != table->children.end(); ++n)
                if (visible(*n)) {
                    bottom += vSpace;
                    break;
                }
            R = std::max(R, clamp32(int64_t(localRight) - hPad));
        } else {
            const FXint indent = indentPixels(child.effectiveStyle());
            const FXint cx = clamp32(int64_t(x) + indent), cy = clamp32(bottom);
            if (child.flags & kNodeDiv)
                bottom = layoutDiv(R, second, cx, cy, W, &child, cursor);
            else if (child.flags & kNodeLayer)
                bottom = layoutLayer(cx, cy, W, &child, cursor);
            else if (child.flags & kNodeTable)
                bottom = layoutGrid(R, second, cx, cy, W, &child, cursor);
            else
                bottom = layoutFlow(R, second, cx, cy, widthLess(W, indent), 0, &child, cursor);
        }
        runCursor = std::max(runCursor, child.endRun);
    }

    // ---- row heights
    for (Node& child : table->children)
        child.flags &= ~kNodePlaceholder;
    // The children of each visible row, and each child's follower in the table.
    std::vector<std::vector<Node*>> rowChildren(rows.size());
    for (size_t r = 0; r < rows.size(); r++)
        for (Node& c : rows[r]->children)
            rowChildren[r].push_back(&c);
    std::map<const Node*, Node*> followers;
    for (auto it = table->children.begin(); it != table->children.end(); ++it)
        followers[&*it] = std::next(it) == table->children.end() ? nullptr : &*std::next(it);
    // Calls f(cell, position) for each visible row-spanning cell of the row.
    auto forSpanningCells = [&](size_t r, auto f) {
        size_t position = 0;
        for (Node* cell : rowChildren[r]) {
            if (!visible(*cell))
                continue;
            if (cell->flags & kNodeRowspan)
                f(*cell, position);
            position++;
        }
    };
    std::vector<RowRecord> records;
    int64_t fixedTotal = 0, percentTotal = 0;
    for (Node* row : rows) {
        RowRecord r;
        r.row = row;
        r.height = row->rect.h;
        // Percentage rows stay out of fixedTotal, because they share what the fixed rows and the
        // gaps leave of H.
        if (row->flags & kNodeHeightPercent) {
            r.percentage = row->heightAttr;
            percentTotal += r.percentage;
        } else {
            fixedTotal += r.height;
        }
        records.push_back(r);
    }
    if (!records.empty())
        fixedTotal += vSpace * int64_t(records.size() - 1);

    // Rows that a cell spans share what the cell needs beyond them.
    for (size_t ri = records.size(); ri-- > 0;) {
        forSpanningCells(ri, [&](Node& cell, size_t position) {
            const std::vector<size_t> spanned = spannedRows(rowChildren, ri, cell, position);
            int64_t need = vSpace * int64_t(spanned.size() - 1);
            int64_t spannedPercent = 0;
            for (size_t r : spanned) {
                need += records[r].height + records[r].extra;
                spannedPercent += records[r].percentage;
            }
            if (cell.rect.h <= need)
                return;
            // Rows of 20 and 20 with a gap of 4 offer 44, so a cell of 64 lacks 20. Fixed rows add
            // 10 each; with percentages of 30 and 10 they add 15 and 5. Among mixed rows only the
            // percentage rows grow.
            const int64_t diff = cell.rect.h - need;
            for (size_t k = spanned.size(); k-- > 0;) {
                RowRecord& rec = records[spanned[k]];
                int64_t share;
                if (spannedPercent > 0)
                    share = int64_t(double(rec.percentage) * (double(diff) / double(spannedPercent)));
                else
                    share = diff / int64_t(spanned.size());
                rec.extra = clamp32(rec.extra + share);
                fixedTotal += share;
            }
        });
    }

    int64_t slack = int64_t(H) - fixedTotal;
    // Scales the percentages so that they add up to 100: two rows of 25 percent give a ratio of 2,
    // and each takes half of the slack.
    float ratio = percentTotal ? 100.0f / float(percentTotal) : 1.0f;
    auto shareOf = [&](const RowRecord& r) -> int64_t {
        return int64_t(double(r.percentage) / 100.0 * ratio * double(slack));
    };
    // A percentage row whose share would fall below its laid-out height becomes a fixed row. slack
    // and ratio do not change during the loop, so the rows are judged by the same figures.
    if (slack != 0) {
        for (RowRecord& r : records) {
            if (r.percentage == 0 || shareOf(r) >= r.height)
                continue;
            percentTotal = std::max<int64_t>(0, percentTotal - r.percentage);
            fixedTotal += r.height;
            r.percentage = 0;
        }
    }
    // shareOf reads slack and ratio by reference, so from here on it works with the new values.
    slack = std::max<int64_t>(0, int64_t(H) - fixedTotal);
    ratio = percentTotal ? 100.0f / float(percentTotal) : 1.0f;
    // Ends up as the pixels lost to rounding, which are handed out one per row. A slack of 100
    // over three rows of equal percentage, each shorter than its share, gives 33 each and leaves
    // 1, so the first row gets 34.
    int64_t leftover = slack;
    for (const RowRecord& r : records)
        if (r.percentage != 0 && shareOf(r) >= r.height)
            leftover -= shareOf(r);
    if (slack != 0) {
        for (RowRecord& r : records) {
            int64_t share = r.percentage ? shareOf(r) : 0;
            if (share != 0 && leftover > 0) {
                share++;
                leftover--;
            }
            if (share > r.height)
                r.extra = clamp32(r.extra + share - r.height);
        }
    }
    // Goes from the top down, each step moving what follows: extras of 10 and 5 in the first two
    // rows move the third by 15. The cells take their new heights in the filling step.
    for (RowRecord& r : records) {
        if (r.extra == 0)
            continue;
        bottom += r.extra;
        r.row->rect.h = clamp32(int64_t(r.row->rect.h) + r.extra);
        moveChildrenAfter(table, r.row, r.extra, true);
    }

    // ---- text after the last child
    if (table->endRun > runCursor) {
        bottom = layoutLines(R, second, x, clamp32(bottom), W == kUnboundedWidth ? W : std::max<FXint>(W, 0),
                             runCursor, table->endRun, 0, 0, nullptr, cursor);
    }

    // ---- the table's rectangle
    table->rect.x = x;
    table->rect.y = y;
    // The table covers its content, and W when that is bounded. A percentage width can widen it
    // further but counts only up to 100: 150 percent of 400 gives 400.
    int64_t tableWidth =
        W == kUnboundedWidth ? std::max<int64_t>(0, int64_t(R) - x) : std::max<int64_t>(W, int64_t(R) - x);
    if (percentWidth)
        tableWidth = std::max<int64_t>(
            tableWidth, width == kUnboundedWidth
                            ? 0
                            : std::llabs(int64_t(std::min(table->widthAttr, 100)) * width / 100));
    table->rect.w = clamp32(tableWidth);
    table->rect.h = clamp32(bottom - y);
    table->endLine = FXint(lines_.size());

    // ---- filling
    for (Node* row : rows) {
        if (row->rect.w < table->rect.w) {
            row->rect.w = table->rect.w;
            if (!row->children.empty()) {
                Node& last = row->children.back();
                if (last.rect.right() < row->rect.right())
                    last.rect.w = clamp32(row->rect.right() - last.rect.x);
            }
        }
        for (Node& cell : row->children) {
            if (!visible(cell))
                continue;
            // A row-spanning cell gets only its top here; its height depends on the last row it
            // covers and follows below.
            cell.rect.y = row->rect.y;
            if (!(cell.flags & kNodeRowspan))
                cell.rect.h = row->rect.h;
        }
    }
    for (size_t ri = 0; ri < rows.size(); ri++) {
        Node& row = *rows[ri];
        forSpanningCells(ri, [&](Node& cell, size_t position) {
            const std::vector<size_t> spanned = spannedRows(rowChildren, ri, cell, position);
            // The height is set anew for each covered row and so ends at the bottom of the last.
            // The rows grow over the gap to what follows them: rows at 0 and 24, each 20 high,
            // give a cell of 44 and a first row of 24.
            for (size_t k = 1; k < spanned.size(); k++) {
                Node& next = *rows[spanned[k]];
                cell.rect.h = clamp32(std::max<int64_t>(0, next.rect.bottom() - cell.rect.y));
                if (Node* after = followers[&row])
                    row.rect.h = clamp32(std::max<int64_t>(0, int64_t(after->rect.y) - row.rect.y));
                if (Node* after = followers[&next])
                    next.rect.h = clamp32(std::max<int64_t>(0, int64_t(after->rect.y) - next.rect.y));
            }
        });
    }
    for (Node* row : rows) {
        row->rect.x = table->rect.x;
        row->rect.w = table->rect.w;
        // Placeholders at the row's end are passed over, so a cell that spans the last columns
        // reaches the table's right edge.
        for (auto it = row->children.rbegin(); it != row->children.rend(); ++it) {
            if (it->flags & kNodePlaceholder)
                continue;
            it->rect.w = clamp32(std::max<int64_t>(0, table->rect.right() - it->rect.x));
            break;
        }
    }

    right = std::max(right, std::max(table->rect.w, R));

    // ---- constant areas
    const FXuint constant = kNodeConstantX | kNodeConstantY;
    // A constant table takes in its rows and a constant row its cells, so the inner level is
    // looked at only when the outer one is not constant. The rectangles must be filled by now.
    if (table->flags & constant) {
        constantRegion_.unite(table->rect);
    } else {
        for (Node* row : rows) {
            if (row->flags & constant) {
                constantRegion_.unite(row->rect);
                continue;
            }
            for (Node& cell : row->children)
                if (visible(cell) && (cell.flags & constant))
                    constantRegion_.unite(cell.rect);
        }
    }
    return clamp32(std::max<int64_t>(bottom, y));
}

// ---- percentage heights inside a cell ----------------------------------------------

void FXKTextLayout::distributeCellHeights(FXKTextLayoutNode* cell, FXint extra) {
    if (!(cell->flags & kNodeCell))
        return;
    int64_t percentSum = 0;
    for (Node& child : cell->children)
        if (child.flags & kNodeHeightPercent)
            percentSum += child.heightAttr;
    // Without extra, the free room is the cell's height beyond its content. giveHeightToRow passes
    // the pixels it has just added, so that only those are shared.
    const int64_t free = extra ? extra : int64_t(cell->rect.h) - cell->contentHeight;
    if (percentSum <= 0 || free <= 0)
        return;
    // Below 100 percent only that part of the free room is used: 200 free pixels with children of
    // 30 and 20 percent give a share of 100, split into 60 and 40.
    const int64_t share = percentSum <= 99 ? free * percentSum / 100 : free;
    if (share <= 0)
        return;
    std::vector<std::pair<Node*, int64_t>> offers;
    int64_t rest = share;
    for (Node& child : cell->children) {
        if (!(child.flags & kNodeHeightPercent))
            continue;
        int64_t offer = share * child.heightAttr / percentSum;
        // The offer stops where the child reaches its percentage of the cell: 30 percent of 400 is
        // 120, so a child of 100 is offered at most 20.
        const int64_t cap =
            std::max<int64_t>(0, int64_t(cell->rect.h) * child.heightAttr / 100 - child.rect.h);
        offer = std::min(offer, cap);
        rest -= offer;
        offers.emplace_back(&child, offer);
    }
    // rest is known only after the last offer, hence the second loop. It holds what rounding and
    // caps left over; each child gets at most one pixel of it and the remainder stays free.
    for (auto& [child, offer] : offers) {
        int64_t amount = offer;
        if (rest > 0) {
            amount++;
            rest--;
        }
        if (amount > 0)
            giveHeightToTable(cell, child, amount);
    }
}

void FXKTextLayout::giveHeightToTable(FXKTextLayoutNode* cell, FXKTextLayoutNode* table, int64_t amount) {
    std::vector<Node*> rows;
    for (Node& child : table->children)
        if ((child.flags & kNodeRow) && visible(child))
            rows.push_back(&child);
    // Works in rounds, because caps can leave part of the amount over, and sums the heights again
    // each time, as giveHeightToRow changes them. It stops when the amount is used up or a round
    // gives nothing, as when there are no percentages and the heights are all 0.
    while (amount > 0 && !rows.empty()) {
        int64_t heightSum = 0, rowPercentSum = 0;
        for (Node* row : rows) {
            heightSum += row->rect.h;
            if (row->flags & kNodeHeightPercent)
                rowPercentSum += row->heightAttr;
        }
        std::vector<int64_t> parts(rows.size(), 0);
        std::vector<bool> eligible(rows.size(), false);
        int64_t total = 0;
        for (size_t i = 0; i < rows.size(); i++) {
            Node* row = rows[i];
            // Without percentage rows, each row grows in proportion to its height: rows of 30 and
            // 10 split 20 into 15 and 5. Otherwise only percentage rows take part.
            if (rowPercentSum == 0) {
                parts[i] = heightSum ? int64_t(row->rect.h) * amount / heightSum : 0;
                eligible[i] = heightSum != 0;
            } else if (row->flags & kNodeHeightPercent) {
                const int64_t p = row->heightAttr;
                // The cap is what the row lacks to its part of the grown table. Two rows of 50
                // percent, 80 and 20 high in a table of 100 that gets 40, aim at 70 each: the
                // first is capped at 0 and the second takes 20.
                const int64_t cap =
                    std::max<int64_t>(0, p * (int64_t(table->rect.h) + amount) / rowPercentSum - row->rect.h);
                parts[i] = std::min(p * amount / rowPercentSum, cap);
                eligible[i] = true;
            }
            total += parts[i];
        }
        int64_t remainder = amount - total;
        int64_t given = 0;
        for (size_t i = 0; i < rows.size(); i++) {
            int64_t p = parts[i];
            if (eligible[i] && remainder > 0) {
                p++;
                remainder--;
            }
            if (p > 0)
                giveHeightToRow(cell, table, rows[i], clamp32(p));
            // Counted even when giveHeightToRow has no budget left and does nothing, so that the
            // loop still comes to an end.
            given += p;
        }
        if (given <= 0)
            break;
        amount -= given;
    }
}

void FXKTextLayout::giveHeightToRow(FXKTextLayoutNode* cell, FXKTextLayoutNode* table, FXKTextLayoutNode* row,
                                    FXint p) {
    // Nested percentage tables share heights again at every level: a budget
    // per layout keeps a pathological document from taking forever.
    if (heightGiftBudget_ <= 0)
        return;
    heightGiftBudget_--;
    row->rect.h = clamp32(int64_t(row->rect.h) + p);
    table->rect.h = clamp32(int64_t(table->rect.h) + p);
    // The table now fills more of the cell, while the cell's own height stays: the pixels come out
    // of its free room.
    cell->contentHeight = clamp32(int64_t(cell->contentHeight) + p);
    auto grow = [&](Node& c) {
        // The height must grow before the two calls, which read it. Sharing comes before
        // alignment, because alignment marks the room as used; through distributeCellHeights the
        // gift goes on into nested tables.
        c.rect.h = clamp32(int64_t(c.rect.h) + p);
        distributeCellHeights(&c, p);
        alignCellContent(&c, 0);
    };
    // A placeholder grows the cell that spans into the row (once).
    std::vector<Node*> grown;
    for (Node& c : row->children) {
        Node* target = &c;
        if (c.flags & kNodePlaceholder) {
            // The parent of such a placeholder is the spanning cell and not the row. Placeholders
            // of cells that span only columns are skipped, and so is a second placeholder of the
            // same cell.
            target = c.parent;
            if (!target || !(target->flags & kNodeRowspan) ||
                std::find(grown.begin(), grown.end(), target) != grown.end())
                continue;
            grown.push_back(target);
        }
        grow(*target);
    }
    // Everything below the row moves down: the table's later lines and
    // children, then what follows the table in the cell.
    moveLines(lines_, row->endLine, table->endLine, p);
    // withLines is false because the lines are moved here as two ranges that do not overlap, up to
    // the table's end and from there to the cell's end; passing true would move them twice.
    moveChildrenAfter(table, row, p, false);
    moveLines(lines_, table->endLine, cell->endLine, p);
    moveChildrenAfter(cell, table, p, false);
}

} // namespace FX
