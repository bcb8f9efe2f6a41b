// Hover, keyboard focus and spatial navigation over the links of a text,
// and the point hit test over the node tree. A change of hot state or focus
// ends in a repaint of the nodes concerned.
#include <algorithm>
#include <cstdlib>

#include "richtext/text_layout.h"

namespace FX {

namespace {

// A text entry has no run of node ids of its own. moveRangeFocus puts the focus on it through
// focusedRange_, whereas an entry with nodes is reached through currentItem_.
bool isTextEntry(const FXKTextLayoutRange& e) {
    return e.firstNode == -1 || e.endNode == -1 || e.endNode == -2;
}

// The left and top edges are inside, right() and bottom() are outside, so of two rects that share
// an edge only one holds a point on it. The comparison with the far edges is made in 64 bits.
bool holdsPoint(const FXKRect& r, FXint x, FXint y) {
    return x >= r.x && y >= r.y && int64_t(x) < r.right() && int64_t(y) < r.bottom();
}

} // namespace

// ---- Hit test ----------------------------------------------------------------------

FXKTextLayoutNode* FXKTextLayout::constantNodeAt(FXKTextLayoutNode* n, FXint x, FXint y) {
    for (FXKTextLayoutNode& c : n->children) {
        // Looks only at direct children with a constant flag. The scroll offset is taken off the
        // point on the constant axis alone: with scrollX_ = -30 and x = 40 the child is tested at
        // px = 70. The descent goes on with the shifted point, so the child's own subtree is
        // tested in the same coordinates.
        if (!(c.flags & (kNodeConstantX | kNodeConstantY)))
            continue;
        FXint px = (c.flags & kNodeConstantX) ? x - scrollX_ : x;
        FXint py = (c.flags & kNodeConstantY) ? y - scrollY_ : y;
        if (holdsPoint(c.rect, px, py))
            return nodeAt(&c, px, py);
    }
    return nullptr;
}

FXKTextLayoutNode* FXKTextLayout::nodeAt(FXKTextLayoutNode* n, FXint x, FXint y) {
    if (!n)
        return nullptr;
    // Constant children are asked before the ordinary ones, so they win where both hold the point.
    FXKTextLayoutNode* c = constantNodeAt(n, x, y);
    if (c && c != &root_)
        return c;
    for (FXKTextLayoutNode& child : n->children) {
        // Skipping a hidden child skips its whole subtree.
        if (child.flags & kNodeHidden)
            continue;
        bool hit = holdsPoint(child.rect, x, y);
        // A child also counts as hit when one of its own children holds the point, so content that
        // sticks out of its parent can be reached. The look-ahead is one level deep.
        for (auto g = child.children.begin(); !hit && g != child.children.end(); ++g)
            hit = holdsPoint(g->rect, x, y);
        // The first hit child in list order is taken and its answer is final; later siblings that
        // overlap it are not tried.
        if (hit)
            return nodeAt(&child, x, y);
    }
    // No child was hit, so n is the answer. Called on the root this gives the root itself, which
    // hoverAt therefore treats apart from real nodes.
    return n;
}

// Depth-first search from n, or from the root when n is null; a parent is tested before its
// children. Each call may walk the whole tree, so loops over an id range pay that for every id.
FXKTextLayoutNode* FXKTextLayout::nodeById(FXint id, FXKTextLayoutNode* n) {
    if (id == -1)
        return nullptr;
    if (!n)
        n = &root_;
    if (n->id == id)
        return n;
    for (FXKTextLayoutNode& c : n->children)
        if (FXKTextLayoutNode* f = nodeById(id, &c))
            return f;
    return nullptr;
}

// ---- Hover ---------------------------------------------------------------------------

void FXKTextLayout::endHoverUnderline() {
    hoveredLinkId_ = -1;
    if (hoveredLinkNode_) {
        // The pointer is cleared before the repaint is asked for, so invalidateNode already runs
        // with the hover ended.
        FXKTextLayoutNode* n = hoveredLinkNode_;
        hoveredLinkNode_ = nullptr;
        invalidateNode(n);
    }
}

bool FXKTextLayout::hoverAt(FXint x, FXint y) {
    // Only the pair (-1, -1) means that there is no pointer position; a single -1 is still a real
    // coordinate.
    bool real = !(x == -1 && y == -1);
    FXKTextLayoutNode* n = real ? nodeAt(&root_, x, y) : nullptr;
    // A disabled node ends every hover effect before its style is looked at, so a link on it is
    // not reported.
    if (n && n != &root_ && (n->flags & kNodeDisabled)) {
        setCurrentItem(nullptr);
        endHoverUnderline();
        return false;
    }
    const FXKTextStyleState* ns = n ? n->effectiveStyle() : nullptr;
    if (n && n != &root_ && ns && (ns->flags & kStyleLink) && (ns->flags & kStyleFlatLink)) {
        // Climbs to the outermost ancestor below the root that carries the same link text, so the
        // whole block turns hot as one. If a cell and its row both have verb A and the table has
        // none, the row becomes the current item.
        while (n->parent && n->parent != &root_) {
            const FXKTextStyleState* ps = n->parent->effectiveStyle();
            if (!ps || !(ps->flags & kStyleLink) || ps->linkText != ns->linkText)
                break;
            n = n->parent;
        }
        setCurrentItem(n);
        endHoverUnderline();
        return true;
    }
    // The null call cools the old item and drops a focused text entry. The node is then stored
    // directly, without the hot flag and without touching lastItem_. It can be the root, or null
    // when the pointer is gone.
    setCurrentItem(nullptr);
    currentItem_ = n;
    if (real) {
        // An inline link is found by the style at the point, as the node below may hold plain text
        // next to it.
        const FXKTextStyleState* s = styleAtPoint(x, y);
        if (s && (s->flags & kStyleLink)) {
            if ((s->flags & kStyleHoverUnderline) && n) {
                FXint id = linkIdOf(*s);
                // Repaints only when the link or the node changes, so moving the pointer within
                // one link costs nothing.
                if (id != hoveredLinkId_ || hoveredLinkNode_ != n) {
                    if (hoveredLinkNode_ && hoveredLinkNode_ != n)
                        invalidateNode(hoveredLinkNode_);
                    hoveredLinkId_ = id;
                    hoveredLinkNode_ = n;
                    invalidateNode(n);
                }
            }
            return true;
        }
    }
    endHoverUnderline();
    return false;
}

void FXKTextLayout::clearHover() {
    // Cools the tree from the root down. Only the hot flags change: currentItem_ and the hovered
    // link fields keep their values.
    setHotState(&root_, false);
    invalidateNode(&root_);
}

void FXKTextLayout::setCurrentItem(FXKTextLayoutNode* m) {
    // A focused text entry is dropped first, even when m is already current, so a text entry and a
    // newly set node do not both hold the focus.
    if (focusedRange_ >= 0) {
        if (size_t(focusedRange_) < focusList_.size())
            invalidateNode(focusList_[size_t(focusedRange_)].owner);
        focusedRange_ = -1;
    }
    if (m == currentItem_)
        return;
    if (currentItem_) {
        // The parent is cooled rather than the item, because siblings of the same entry may have
        // been made hot along with it.
        FXKTextLayoutNode* old = currentItem_->parent ? currentItem_->parent : currentItem_;
        setHotState(old, false);
        invalidateNode(old);
    }
    if (m)
        invalidateNode(m);
    // A placeholder never becomes current. The previous item then stays and is made hot again
    // below.
    if (!m || !(m->flags & kNodePlaceholder))
        currentItem_ = m;
    // Clearing with null leaves lastItem_ alone, which is how mode 3 of moveFocus can return to
    // it.
    if (currentItem_) {
        lastItem_ = m;
        setHotState(currentItem_, true);
        invalidateNode(currentItem_);
    }
}

void FXKTextLayout::setHotState(FXKTextLayoutNode* n, bool hot) { setHotStateAt(n, hot, 0); }

void FXKTextLayout::setHotStateAt(FXKTextLayoutNode* n, bool hot, int depth) {
    // A placeholder stops the walk together with its subtree, and nodes more than 1000 levels
    // below the start are left as they are.
    if (!n || (n->flags & kNodePlaceholder) || depth > 1000)
        return;
    // An already hot node ends the walk when heating. Cooling has no such shortcut: it passes the
    // whole subtree and repaints each node.
    if (hot && (n->flags & kNodeHot))
        return;
    if (hot) {
        n->flags |= kNodeHot;
        // Heating one node of an entry heats the entry's whole run. The entry is looked up by
        // currentItem_, not by n, so currentItem_ has to be set before this is called. With an
        // entry of nodes 5 to 7 (endNode 8) and current item 6, all three turn hot.
        if (focusList_.size() > 0 && currentItem_) {
            const FXKTextLayoutRange* entry = nullptr;
            for (size_t i = 0; i < focusList_.size(); ++i) {
                const FXKTextLayoutRange& e = focusList_[i];
                // Entries that hold the item are expected next to each other. With [3, 10)
                // followed by [5, 7) and item 6, the later one, [5, 7), is used.
                if (e.firstNode >= 0 && e.endNode >= 0 && e.firstNode <= currentItem_->id &&
                    currentItem_->id < e.endNode)
                    entry = &e; // the last of a run of such entries
                else if (entry)
                    break;
            }
            if (entry)
                for (FXint id = entry->firstNode; id < entry->endNode; ++id)
                    if (FXKTextLayoutNode* m = nodeById(id, nullptr))
                        if (!(m->flags & kNodeHot))
                            setHotFlagTree(m, true);
        }
    } else {
        n->flags &= ~kNodeHot;
        invalidateNode(n);
    }
    for (FXKTextLayoutNode& c : n->children)
        setHotStateAt(&c, hot, depth + 1);
}

void FXKTextLayout::setHotFlagTree(FXKTextLayoutNode* n, bool hot) {
    if (!n)
        return;
    // Unlike setHotStateAt this does not look at the focus list, so it can be called from there
    // without recursing back. A repaint is asked for only where the flag really changed.
    FXuint before = n->flags;
    if (hot)
        n->flags |= kNodeHot;
    else
        n->flags &= ~kNodeHot;
    if (n->flags != before)
        invalidateNode(n);
    for (FXKTextLayoutNode& c : n->children)
        setHotFlagTree(&c, hot);
}

// ---- Focus along the list --------------------------------------------------------------

FXint FXKTextLayout::entryOfRange(FXint rangeIndex) const {
    // The list size stands for "not found"; callers compare the answer with the count.
    if (rangeIndex < 0 || size_t(rangeIndex) >= focusList_.size())
        return FXint(focusList_.size());
    // Entries that start at the same position count as one, and the first of them is the answer:
    // with begins 0, 12, 12, index 2 gives 1.
    FXint begin = focusList_[size_t(rangeIndex)].begin;
    for (size_t i = 0; i < focusList_.size(); ++i)
        if (focusList_[i].begin == begin)
            return FXint(i);
    return FXint(focusList_.size());
}

void FXKTextLayout::focusRange(FXint index) {
    // index must be a valid position in the list, as it is not checked here. The current item is
    // cooled but stays set, so the next moveFocus still knows where in the list to start.
    if (currentItem_) {
        FXKTextLayoutNode* old = currentItem_->parent ? currentItem_->parent : currentItem_;
        setHotState(old, false);
        invalidateNode(old);
    }
    focusedRange_ = index;
    invalidateNode(focusList_[size_t(index)].owner);
}

bool FXKTextLayout::moveRangeFocus(FXint mode, FXint& position) {
    const FXint count = FXint(focusList_.size());
    // With a text entry focused, the step starts from that entry and position is only an output.
    // Otherwise position names the entry to focus.
    if (focusedRange_ >= 0) {
        FXint saved = position;
        FXint i = entryOfRange(focusedRange_);
        if (i >= count) {
            position = saved;
            return false;
        }
        invalidateNode(focusList_[size_t(i)].owner);
        if (mode == 2) {
            if (i == 0)
                return false;
            --i;
        } else {
            ++i;
        }
        // The neighbour has nodes or the list is over: position and focusedRange_ stay unchanged
        // and the caller goes on by itself.
        if (i >= count || !isTextEntry(focusList_[size_t(i)]))
            return false;
        position = i;
        focusRange(i);
        return true;
    }
    if (position < 0 || position >= count)
        return false;
    focusRange(position);
    return true;
}

// Mode 2 goes back, mode 3 returns to the last item, other values go forward. Null is returned
// also when the focus did move, but to a text entry.
FXKTextLayoutNode* FXKTextLayout::moveFocus(FXint mode) {
    const FXint count = FXint(focusList_.size());
    // The walk over the list begins at index 1, so with fewer than two entries there is nothing to
    // move to.
    if (count < 2)
        return currentItem_;
    if (mode == 3) {
        setCurrentItem(lastItem_);
        return lastItem_;
    }
    FXKTextLayoutNode* start = currentItem_;
    if (!start)
        start =
            nodeById(mode == 1 ? focusList_[1].firstNode : focusList_[size_t(count - 1)].firstNode, nullptr);
    FXint id = start ? start->id : 0;
    // count means that no entry begins with this node. If several do, the last one is kept.
    FXint pos = count;
    for (FXint i = 1; i < count; ++i)
        if (focusList_[size_t(i)].firstNode == id)
            pos = i;
    if (pos < count) {
        if (mode == 2) {
            if (pos > 0)
                --pos;
            if (pos > 0 && isTextEntry(focusList_[size_t(pos)])) {
                FXint p = pos;
                if (moveRangeFocus(2, p))
                    return nullptr;
            }
            // moveRangeFocus declined, so the text entries in between are passed over up to the
            // next entry with nodes.
            while (pos > 0 && isTextEntry(focusList_[size_t(pos)]))
                --pos;
            if (pos == 0) {
                if (currentItem_) {
                    setCurrentItem(nullptr);
                    return nullptr;
                }
                pos = count - 1;
            }
        } else {
            // Without a current item the step starts at 0, so the increment below lands on entry
            // 1.
            if (!currentItem_)
                pos = 0;
            ++pos;
            if (pos >= count)
                return nullptr;
            if (isTextEntry(focusList_[size_t(pos)])) {
                FXint p = pos;
                if (moveRangeFocus(1, p))
                    return nullptr;
            }
            while (pos < count && isTextEntry(focusList_[size_t(pos)]))
                ++pos;
            if (pos >= count) {
                // Walking off the end drops the item, so the next forward call starts at entry 1
                // again.
                if (currentItem_)
                    setCurrentItem(nullptr);
                return nullptr;
            }
        }
    }
    // No node entry to start from: the focus moves through the list by index alone and null is
    // returned in each case.
    if (pos >= count || pos == 0) {
        if (focusedRange_ >= 0) {
            FXint i = entryOfRange(focusedRange_);
            if (mode == 2) {
                if (i > 0)
                    --i;
            } else if (i < count) {
                ++i;
            }
            // Stepping onto index 0 or past the end gives up the focus.
            if (i != 0 && i < count) {
                focusedRange_ = i;
                invalidateNode(focusList_[size_t(i)].owner);
            } else {
                invalidateNode(focusList_[size_t(focusedRange_)].owner);
                focusedRange_ = -1;
            }
            return nullptr;
        }
        FXint i = mode == 2 ? count - 1 : 1;
        if (i > 0 && i < count) {
            focusedRange_ = i;
            invalidateNode(focusList_[size_t(i)].owner);
        }
        return nullptr;
    }
    const FXKTextLayoutRange& entry = focusList_[size_t(pos)];
    FXKTextLayoutNode* t = nodeById(entry.firstNode, nullptr);
    if (currentItem_) {
        // Cooling is done here as well because setCurrentItem returns early when t is already the
        // current item.
        FXKTextLayoutNode* old = currentItem_->parent ? currentItem_->parent : currentItem_;
        setHotState(old, false);
        invalidateNode(old);
    }
    setCurrentItem(t);
    if (t) {
        FXKTextLayoutNode* holder = t->parent ? t->parent : t;
        for (FXKTextLayoutNode& c : holder->children) {
            // An entry may span several sibling nodes; all of them turn hot, not just the first,
            // which is the current item.
            if (entry.firstNode <= c.id && c.id < entry.endNode && !(c.flags & kNodePlaceholder)) {
                setHotState(&c, true);
                invalidateNode(&c);
            }
        }
        if (focusedRange_ >= 0) {
            invalidateNode(focusList_[size_t(focusedRange_)].owner);
            focusedRange_ = -1;
        }
    }
    return t;
}

// ---- Spatial navigation -----------------------------------------------------------------

FXuint classifyDirection(const FXKRect& a, const FXKRect& b) {
    // Tells where b lies from a, as bits: 1 up, 2 left, 4 right, 8 down, or 16 for the same place.
    // Both the centre and the outer edge must lie that way, so a rect inside a has no direction.
    // For a at (100, 100) and b at (10, 10), both 20 by 20, the result is 2 | 1 = 3.
    FXint cax = a.x + a.w / 2, cay = a.y + a.h / 2;
    FXint cbx = b.x + b.w / 2, cby = b.y + b.h / 2;
    if ((cax == cbx && cay == cby) || a == b)
        return 16;
    FXuint h = 0;
    if (cax - cbx >= 1 && a.x - b.x >= 1)
        h = 2;
    else if (cax - cbx < 0 && a.right() - b.right() < 0)
        h = 4;
    if (cay - cby >= 1 && a.y - b.y >= 1)
        return h | 1;
    if (cay - cby >= 0)
        return h;
    return a.bottom() - b.bottom() < 0 ? (h | 8) : h;
}

FXKRect FXKTextLayout::entryNodesRect(const FXKTextLayoutRange& e, FXKRect r) {
    if (e.firstNode < 0)
        return r;
    // Grows r by each node of the entry; ids without a node are skipped. A caller passes an empty
    // rect, or a node's rect as the start value.
    for (FXint id = e.firstNode; id < e.endNode; ++id)
        if (FXKTextLayoutNode* n = nodeById(id, nullptr))
            r = r.unite(n->rect);
    return r;
}

const FXKTextLayoutRange* FXKTextLayout::getFocusEntry(FXint id) const {
    // Matches the first node of an entry only; a later node of the same run gives null.
    for (const FXKTextLayoutRange& e : focusList_)
        if (e.firstNode == id)
            return &e;
    return nullptr;
}

// k is the least overlap class a candidate must have. When nothing qualifies, the search is
// repeated with k lowered by one until it has run with 0.
FXKTextLayoutNode* FXKTextLayout::findNeighbourInDirection(FXKTextLayoutNode* cur, FXuint d, FXint k) {
    for (;;) {
        if (!cur || focusList_.empty())
            return nullptr;
        FXKRect S = cur->rect;
        if (const FXKTextLayoutRange* own = getFocusEntry(cur->id))
            S = entryNodesRect(*own, S);
        // Distances run between the facing sides: going right, from the middle of the right edge
        // of S to the middle of the left edge of T. A combined direction uses the centres.
        int64_t px = S.x + S.w / 2, py = S.y + S.h / 2;
        if (d == 1)
            py = S.y;
        else if (d == 2)
            px = S.x;
        else if (d == 4)
            px = S.right();
        else if (d == 8)
            py = S.bottom();
        FXKTextLayoutNode* best = nullptr;
        int64_t bestAxis = 0x7FFFFFFF, bestDistance = 0x7FFFFFFF;
        for (size_t i = 1; i < focusList_.size(); ++i) {
            const FXKTextLayoutRange& e = focusList_[i];
            FXKTextLayoutNode* first = nodeById(e.firstNode, nullptr);
            if (!first)
                continue;
            FXKRect T = entryNodesRect(e, FXKRect());
            // The current entry yields 16 against itself, which no direction bit matches, so it is
            // never its own neighbour.
            if (!(classifyDirection(S, T) & d))
                continue;
            int64_t qx = T.x + T.w / 2, qy = T.y + T.h / 2;
            if (d == 1)
                qy = T.bottom();
            else if (d == 2)
                qx = T.right();
            else if (d == 4)
                qx = T.x;
            else if (d == 8)
                qy = T.y;
            // Squared in 64 bits: an offset of 50000 alone gives 2500000000, too much for a signed
            // 32-bit value.
            int64_t distance = (px - qx) * (px - qx) + (py - qy) * (py - qy);
            int64_t axis = (d == 1 || d == 8) ? std::llabs(py - qy) : std::llabs(px - qx);
            int64_t s0, s1, t0, t1;
            if (d == 1 || d == 8) {
                s0 = S.x, s1 = S.right(), t0 = T.x, t1 = T.right();
            } else {
                s0 = S.y, s1 = S.bottom(), t0 = T.y, t1 = T.bottom();
            }
            // Overlap across the direction of travel: 3 equal spans, 2 one inside the other, 1
            // partly overlapping, 0 apart. Against 0..100, the span 20..60 is class 2, 50..150 is
            // 1, and 100..150, which only touches, is 0.
            FXint cls = 0;
            if (s0 == t0 && s1 == t1)
                cls = 3;
            else if ((t0 >= s0 && t1 <= s1) || (s0 >= t0 && s1 <= t1))
                cls = 2;
            else if ((t0 > s0 && t0 < s1) || (t1 > s0 && t1 < s1) || (s0 > t0 && s0 < t1) ||
                     (s1 > t0 && s1 < t1))
                cls = 1;
            if (cls < k)
                continue;
            // The smallest gap along the direction wins outright. On a tie an equal span takes
            // over; the plain distance decides only in the last round, when k is 0.
            if (axis < bestAxis) {
                best = first;
                bestAxis = axis;
                bestDistance = distance;
            } else if (axis == bestAxis) {
                if (cls == 3) {
                    best = first;
                    bestDistance = distance;
                } else if (k == 0 && distance < bestDistance) {
                    best = first;
                    bestDistance = distance;
                }
            }
        }
        if (best || k <= 0)
            return best;
        --k;
    }
}

FXKTextLayoutNode* FXKTextLayout::moveFocusInDirection(FXuint d, FXint count) {
    if (!currentItem_ || focusList_.size() < 2 || d < 1 || d > 15)
        return nullptr;
    for (size_t i = 1; i < focusList_.size(); ++i) {
        if (focusList_[i].firstNode != currentItem_->id)
            continue;
        // Only plain up and plain left count as going back; combined directions go forward.
        bool back = d == 1 || d == 2;
        size_t j = back ? i - 1 : i + 1;
        if (back ? i > 0 : j < focusList_.size()) {
            // A text entry has no node, so the spatial search could not find it. When it is next
            // in the list, moveFocus makes the step and null is returned.
            if (j > 0 && isTextEntry(focusList_[j])) {
                moveFocus(back ? 2 : 1);
                return nullptr;
            }
        }
    }
    FXKTextLayoutNode* n = currentItem_;
    // Running out of neighbours before count steps leaves n null, and setCurrentItem then clears
    // the current item.
    for (FXint i = 0; i < count && n; ++i)
        n = findNeighbourInDirection(n, d, 2);
    setCurrentItem(n);
    return n;
}

// ---- Rectangles for scrolling -----------------------------------------------------------

bool FXKTextLayout::getEntryRect(const FXKTextLayoutRange* e, FXKRect& r) {
    // A text entry has no first node and fails here; r is then left untouched.
    if (!e || !nodeById(e->firstNode, nullptr))
        return false;
    r = entryNodesRect(*e, FXKRect());
    return true;
}

bool FXKTextLayout::getFocusRect(FXKRect& r) {
    // The current item comes first: focusRange leaves it set, so it can be present together with a
    // focused text entry.
    if (currentItem_) {
        r = currentItem_->rect;
        if (const FXKTextLayoutRange* e = getFocusEntry(currentItem_->id))
            r = entryNodesRect(*e, r);
        return true;
    }
    if (focusedRange_ >= 0 && size_t(focusedRange_) < focusList_.size() &&
        focusList_[size_t(focusedRange_)].owner) {
        // A text entry has no rect of its own, so its owner node stands in.
        r = focusList_[size_t(focusedRange_)].owner->rect;
        return true;
    }
    return false;
}

bool FXKTextLayout::getScrollTarget(FXKRect& r) const {
    // The two nodes are set by make-visible attributes, in applyTableAttributes. With a single
    // mark both are the same node.
    if (!firstVisibleNode_)
        return false;
    r = firstVisibleNode_->rect;
    if (lastVisibleNode_)
        r = r.unite(lastVisibleNode_->rect);
    return true;
}

} // namespace FX
