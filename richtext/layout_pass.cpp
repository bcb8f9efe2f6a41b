// The layout of a whole formatted text at a width and height: run
// measurement when the document changed, the flow of the root, then the
// finishing passes (cell content alignment, vertical divisions, tables in
// cells, parents grown around their children, background images, hosted
// objects, hidden nodes); and the colours of a node for painting.
#include "richtext/layout_util.h"

#include "platform/toolkit/fximage.h"

namespace FX {

using namespace layout;

namespace {

using Node = FXKTextLayoutNode;

void forgetNodeSizes(Node& node) {
    node.cachedMinWidth = node.cachedNaturalWidth = 0;
    for (Node& child : node.children)
        forgetNodeSizes(child);
}

// The offset that aligns content of `content` pixels in `room` pixels.
FXint alignOffset(FXuint valign, int64_t room, int64_t content) {
    // Any valign other than centre gives the bottom offset, so callers first check that it is
    // centre or bottom. Content of 40 in a room of 100 moves by 30 for centre and by 60 for
    // bottom.
    const int64_t d = room - content;
    return clamp32(valign == kStyleValignCenter ? d / 2 : d);
}

} // namespace

// Flows the text once and then corrects the result in place. The order of the passes matters:
// heights are shared out before content is aligned, because alignCellContent sets contentHeight to
// the full room and would leave distributeCellHeights nothing to share; backgrounds are placed
// from rectangles that have already grown; hidden nodes are cleared last, so that no later pass
// gives them a size again.
void FXKTextLayout::layout(FXint width, FXint height, bool force) {
    if (force)
        heightForWidthCache_.clear();
    askedWidth_ = width;
    askedHeight_ = height;
    constantRegion_.clear();
    // Sizes are cleared first, so an object that ends up on no line does not keep the size of the
    // previous layout.
    for (auto& entry : objects_) {
        entry.second->setWidth(0);
        entry.second->setHeight(0);
    }
    width = std::max<FXint>(width, 0);
    lines_.clear();
    measureIfChanged(force);
    contentWidth_ = 0;
    heightGiftBudget_ = kMaxHeightGifts;
    root_.rect.h = height;
    StyleCursor cursor;
    seekStyle(cursor, 0);
    FXint second = 0;
    contentHeight_ = layoutFlow(contentWidth_, second, 0, 0, width, height, &root_, cursor);
    // The root counts as a cell from here on, which lets alignTablesInCells move the tables
    // directly in it.
    root_.flags |= kNodeCell;

    for (Node& table : root_.children)
        for (Node& row : table.children)
            for (Node& cell : row.children) {
                distributeCellHeights(&cell, 0);
                alignCellContent(&cell, 0);
            }
    arrangeVerticalDivs(&root_);
    alignTablesInCells(&root_);
    growAncestors(&root_);
    placeBackgrounds(&root_);

    // The wider of content and root sets the width of both, but kUnboundedWidth is not copied
    // here, since it means no limit and is not a size. Content of 500 widens a root of 400 to 500;
    // content of 300 is raised to 400.
    if (contentWidth_ > root_.rect.w) {
        if (contentWidth_ != kUnboundedWidth)
            root_.rect.w = contentWidth_;
    } else if (root_.rect.w != kUnboundedWidth) {
        contentWidth_ = root_.rect.w;
    }
    if (contentWidth_ == kUnboundedWidth)
        contentWidth_ = 0;
    if (root_.rect.w != 0 && root_.rect.h != 0) {
        FXint objectsSecond = 0;
        placeObjects(contentWidth_, objectsSecond);
    }
    collapseHiddenNodes(&root_);
    contentWidth_ = std::max(contentWidth_, root_.rect.w);
}

void FXKTextLayout::measureIfChanged(bool force) {
    if (!(layoutFlags_ & kLayoutChanged) && !force)
        return;
    // The caches are emptied before measureRuns, so that it cannot pick up values kept from before
    // the change.
    hUnit_ = vUnit_ = 0;
    measureCache_.clear();
    // The nodes' widths were measured with the old run widths.
    forgetNodeSizes(root_);
    measureRuns(0, FXint(runs_.size()));
    layoutFlags_ &= ~kLayoutChanged;
}

// Runs the full layout each time; the check for changes sits in measureIfChanged and spares only
// the run measurement.
void FXKTextLayout::layoutIfDirty(FXint width, FXint height, bool force) { layout(width, height, force); }

// Only stores the offset; hosted objects move when placeObjectsOnLines next sets their rectangles.
void FXKTextLayout::setScrollOffset(FXint x, FXint y) {
    scrollX_ = x;
    scrollY_ = y;
}

// ---- moving ------------------------------------------------------------------------

void FXKTextLayout::offsetChildren(FXint dx, FXint dy, FXKTextLayoutNode* node) {
    // The node's own rectangle is left alone, and so are lines and runs. A caller that moves a
    // whole node must shift those itself, as alignTablesInCell does.
    if (dx == 0 && dy == 0)
        return;
    for (Node& child : node->children) {
        offsetChildren(dx, dy, &child);
        child.rect.x = clamp32(int64_t(child.rect.x) + dx);
        child.rect.y = clamp32(int64_t(child.rect.y) + dy);
    }
}

// ---- vertical alignment in cells ---------------------------------------------------

void FXKTextLayout::alignCellContent(FXKTextLayoutNode* node, FXint height) {
    const FXint room = height ? height : node->rect.h;
    const FXuint valign = node->align & kStyleValignMask;
    // Setting contentHeight to the room marks the space as used, so a second call with the same
    // height does nothing and later growth adds just the difference. Centred content of 40 in 100
    // moves by 30; when the cell grows to 120 it moves by (120 - 100) / 2 = 10 more, 40 in all,
    // which equals (120 - 40) / 2.
    if ((node->flags & kNodeCell) && (valign == kStyleValignCenter || valign == kStyleValignBottom) &&
        node->endLine > node->firstLine && node->contentHeight < room) {
        const FXint offset = alignOffset(valign, room, node->contentHeight);
        moveLines(lines_, node->firstLine, node->endLine, offset);
        offsetChildren(0, offset, node);
        node->contentHeight = room;
    }
    if ((node->flags & kNodeDiv) && (valign == kStyleValignCenter || valign == kStyleValignBottom)) {
        // Items of a division line up against the tallest item that shares
        // their top edge (a row of items side by side; all items of a
        // vertical division before they are stacked).
        for (Node& child : node->children) {
            int64_t tallest = 0;
            for (Node& other : node->children)
                if (other.rect.y == child.rect.y)
                    tallest = std::max<int64_t>(tallest, other.rect.h);
            if (child.rect.h >= tallest)
                continue;
            // Only the item's lines and descendants move. Its own rect.y stays, so the comparison
            // of top edges still works for the items that follow.
            const FXint offset = alignOffset(valign, tallest, child.rect.h);
            moveLines(lines_, child.firstLine, child.endLine, offset);
            offsetChildren(0, offset, &child);
        }
    }
    for (Node& child : node->children)
        alignCellContent(&child, 0);
}

// ---- tables in cells ---------------------------------------------------------------

void FXKTextLayout::alignTablesInCells(FXKTextLayoutNode* node) {
    alignTablesInCell(node);
    for (Node& child : node->children)
        alignTablesInCells(&child);
}

void FXKTextLayout::alignTablesInCell(FXKTextLayoutNode* node) {
    const FXuint halign = node->align & kStyleAlignMask;
    if (!(node->flags & kNodeCell) || halign == 0)
        return;
    const int64_t pad = int64_t(horizontalUnit(node)) * node->cellPadding;
    for (Node& table : node->children) {
        if (!(table.flags & kNodeTable))
            continue;
        // The room is the cell's width less the padding on both sides. A table of 100 in a cell of
        // 200 with padding 5 moves by (200 - 100 - 10) / 2 = 45 when centred and by 90 when
        // right-aligned. A table wider than the room gives a negative offset and stays in place.
        int64_t offset = 0;
        if (halign == kStyleAlignCenter)
            offset = (int64_t(node->rect.w) - table.rect.w - 2 * pad) / 2;
        else if (halign == kStyleAlignRight)
            offset = int64_t(node->rect.w) - table.rect.w - 2 * pad;
        if (offset <= 0)
            continue;
        const FXint dx = clamp32(offset);
        // Runs hold their own x apart from the node rectangles, so the text has to be shifted
        // along with the table.
        const FXint end = std::min<FXint>(table.endRun, FXint(runs_.size()));
        for (FXint i = std::max<FXint>(table.firstRun, 0); i < end; i++)
            runs_[i].x = clamp32(int64_t(runs_[i].x) + dx);
        table.rect.x = clamp32(int64_t(table.rect.x) + dx);
        offsetChildren(dx, 0, &table);
    }
}

// ---- parents around their children -------------------------------------------------

void FXKTextLayout::growAncestors(FXKTextLayoutNode* node) {
    for (Node& child : node->children) {
        // A cell that spans rows reaches below its own row on purpose, and a placeholder only
        // stands in for another cell, so neither stretches the row.
        const bool spanInRow = (node->flags & kNodeRow) && (child.flags & (kNodeRowspan | kNodePlaceholder));
        // The union goes up to the root at once, because the ancestors were tested before this
        // child was reached and are not tested again.
        if (!node->rect.contains(child.rect) && !spanInRow)
            for (Node* n = node; n; n = n->parent)
                n->rect = n->rect.unite(child.rect);
        growAncestors(&child);
    }
}

// ---- background images -------------------------------------------------------------

void FXKTextLayout::placeBackgrounds(FXKTextLayoutNode* node) {
    placeBackground(node);
    for (Node& child : node->children)
        placeBackgrounds(&child);
}

void FXKTextLayout::placeBackground(FXKTextLayoutNode* node) {
    FXKTextBackground* bg = node->background.get();
    if (!bg || (!bg->image && !bg->hoverImage))
        return;
    if (bg->placement & (kPlaceTile | kPlaceBorder)) {
        bg->rect = node->rect;
        return;
    }
    FXImage* image = bg->image ? bg->image : bg->hoverImage;
    const FXint w = image->getWidth();
    const FXint h = image->getHeight() == w ? w : getIconHeight(image);
    int64_t x, y;
    // With neither the left nor the centre flag the image goes to the right edge, and in the same
    // way to the bottom edge further down. An image 20 wide in a node at x 10 that is 100 wide is
    // centred at 10 + (100 - 20) / 2 = 50.
    if (bg->placement & kPlaceLeft)
        x = node->rect.x;
    else if (bg->placement & kPlaceCenter)
        x = node->rect.x + (int64_t(node->rect.w) - w) / 2;
    else
        x = node->rect.right() - w;
    if (bg->placement & kPlaceTop)
        y = node->rect.y;
    else if (bg->placement & kPlaceCenterY)
        y = node->rect.y + (int64_t(node->rect.h) - h) / 2;
    else
        y = node->rect.bottom() - h;
    bg->rect = FXKRect(clamp32(x), clamp32(y), w, h);
}

// ---- hosted objects ----------------------------------------------------------------

void FXKTextLayout::placeObjects(FXint& right, FXint& second) {
    if (objects_.empty() || lines_.empty())
        return;
    // One cursor serves the whole tree walk and never goes back, so objects_ must be ordered by
    // text position, as the lines are.
    ObjectCursor cursor = objects_.begin();
    placeObjectsIn(&root_, cursor, right, second);
}

void FXKTextLayout::placeObjectsIn(FXKTextLayoutNode* node, ObjectCursor& cursor, FXint& right,
                                   FXint& second) {
    FXint line = node->firstLine;
    for (Node& child : node->children) {
        placeObjectsOnLines(line, child.firstLine, node, cursor, right, second);
        placeObjectsIn(&child, cursor, right, second);
        line = std::max(line, child.endLine);
    }
    placeObjectsOnLines(line, node->endLine, node, cursor, right, second);
}

void FXKTextLayout::placeObjectsOnLines(FXint first, FXint end, FXKTextLayoutNode* node, ObjectCursor& cursor,
                                        FXint& right, FXint& second) {
    first = std::max<FXint>(first, 0);
    end = std::min<FXint>(end, FXint(lines_.size()));
    FXint li = first;
    while (li < end && cursor != objects_.end()) {
        FXKTextLine& line = lines_[li];
        if (line.firstRun < 0 || line.lastRun >= FXint(runs_.size()) || line.firstRun > line.lastRun) {
            li++;
            continue;
        }
        // Lines and objects advance like a merge of two sorted lists. After a placement only the
        // cursor moves on, so that further objects on the same line are found.
        const FXint position = cursor->first;
        if (position < runs_[line.firstRun].textBegin) {
            // An object on no line stays where it was.
            ++cursor;
            continue;
        }
        if (position > runs_[line.lastRun].textEnd) {
            li++;
            continue;
        }
        // Looks for the run that begins at the object's position; if there is none, the loop stops
        // at the line's last run and that one is used.
        FXint ri = line.firstRun;
        while (ri < line.lastRun && runs_[ri].textBegin != position)
            ri++;
        FXKTextRun& run = runs_[ri];
        FXKTextPrimitive* object = cursor->second.get();

        int64_t x = int64_t(run.x) + viewRect_.x;
        int64_t y = int64_t(line.bottom) - line.height + viewRect_.y;
        const FXint w0 = object->getPreferredWidth();
        int64_t w = w0;
        int64_t h = object->getHeightForWidth(w0);
        Node* owner = object->node_ ? object->node_ : node;
        if (!object->node_)
            object->node_ = node;
        const int64_t hPad = int64_t(horizontalUnit(owner)) * owner->cellPadding;
        const int64_t vPad = int64_t(verticalUnit(owner)) * owner->cellPadding;
        const int64_t availableW = int64_t(owner->rect.w) - 2 * hPad;
        const int64_t availableH = int64_t(owner->rect.h) - 2 * vPad;
        const int64_t innerX = owner->rect.x + hPad, innerY = owner->rect.y + vPad;
        const FXuint fill = object->getFlags();
        // An object too wide for its owner is treated like one that fills the width. run.x moves
        // with it, so that text and object agree on the place.
        if ((fill & kFillWidth) || w > availableW) {
            w = std::max<int64_t>(availableW, 0);
            x = innerX;
            run.x = clamp32(innerX);
        }
        if (fill & kFillHeight) {
            h = std::max<int64_t>(availableH, 0);
            y = innerY;
            if (owner->align & kStyleValignMask)
                line.bottom = clamp32(innerY);
        }
        // Negative sizes (no width) are laid out at 0.
        w = std::max<int64_t>(w, 0);
        h = std::max<int64_t>(h, 0);
        // The object's rectangle has the scroll offset taken off, while x_ and y_ below keep the
        // unscrolled position: x 100 with scrollX_ 30 gives a rectangle at 70 and an x_ of 100.
        object->setRect(FXKRect(clamp32(x - scrollX_), clamp32(y - scrollY_), clamp32(w), clamp32(h)));
        const FXint edge = clamp32(x + w - marginLeft_);
        right = std::max(right, edge);
        second = std::max(second, std::max(clamp32(w), edge));
        object->x_ = clamp32(x);
        object->y_ = clamp32(y);
        object->width_ = clamp32(w);
        object->height_ = clamp32(h);
        ++cursor;
    }
}

// ---- hidden nodes ------------------------------------------------------------------

void FXKTextLayout::collapseHiddenNodes(FXKTextLayoutNode* node) {
    if (node->flags & kNodeHidden) {
        resetNodeMetrics(node, true);
        return;
    }
    for (Node& child : node->children)
        collapseHiddenNodes(&child);
}

// Clears the node and, with deep, its descendants. Ancestors keep their rectangles and lose only
// their cached widths, which may include the node that is now cleared.
void FXKTextLayout::resetNodeMetrics(FXKTextLayoutNode* node, bool deep) {
    struct Reset {
        static void one(Node* n, bool deep) {
            n->rect = FXKRect();
            n->contentHeight = 0;
            n->cachedMinWidth = n->cachedNaturalWidth = 0;
            if (n->background)
                n->background->rect = FXKRect();
            if (deep)
                for (Node& c : n->children)
                    one(&c, true);
        }
    };
    Reset::one(node, deep);
    for (Node* p = node->parent; p; p = p->parent)
        p->cachedMinWidth = p->cachedNaturalWidth = 0;
}

// ---- colours -----------------------------------------------------------------------

namespace {

// The first colour set of: the hover colours (state, node) of a hot node, the
// state's colour, the node's colour, the layout's default.
FXColor colourOf(const FXKTextLayoutNode* node, const FXKTextStyleState* state,
                 FXColorHandle FXKTextStyleState::*own, FXColorHandle FXKTextStyleState::*hover,
                 FXColorHandle FXKTextLayoutNode::*nodeOwn, FXColorHandle FXKTextLayoutNode::*nodeHover,
                 const FXColorHandle& fallback) {
    // Entries are null where the node or state is missing or the node is not hot, so both pointers
    // may be null. A hot node without hover colours falls through to the normal ones.
    const FXColorHandle* order[] = {
        node && (node->flags & kNodeHot) && state ? &(state->*hover) : nullptr,
        node && (node->flags & kNodeHot) ? &(node->*nodeHover) : nullptr,
        state ? &(state->*own) : nullptr,
        node ? &(node->*nodeOwn) : nullptr,
    };
    // A value of 0 counts as not set. The fallback is returned even if it is 0.
    for (const FXColorHandle* c : order)
        if (c && colorValue(*c))
            return colorValue(*c);
    return colorValue(fallback);
}

} // namespace

FXColor FXKTextLayout::textColourOf(const FXKTextLayoutNode* node, const FXKTextStyleState* state) const {
    return colourOf(node, state, &FXKTextStyleState::textColor, &FXKTextStyleState::hoverTextColor,
                    &FXKTextLayoutNode::textColor, &FXKTextLayoutNode::hoverTextColor, textColor_);
}

FXColor FXKTextLayout::backColourOf(const FXKTextLayoutNode* node, const FXKTextStyleState* state) const {
    return colourOf(node, state, &FXKTextStyleState::backColor, &FXKTextStyleState::hoverBackColor,
                    &FXKTextLayoutNode::backColor, &FXKTextLayoutNode::hoverBackColor, backColor_);
}

} // namespace FX
