// The browser view's element classes, the view-order iterator, the lookups
// of elements by item, placing items into groups, navigation and sorting.
#include <algorithm>
#include <memory>

#include "browser/browser_view.h"

namespace FX {

// Neither element class has a message map: the container window takes the FOX messages and reaches
// its elements through direct virtual calls.
FXIMPLEMENT(FXKBrowserViewItem, FXKTerminal, nullptr, 0)
FXIMPLEMENT(FXKBrowserViewGroup, FXKContainer, nullptr, 0)

// ---- elements ---------------------------------------------------------------------------

FXKBrowserViewItem::FXKBrowserViewItem(FXKContainer* group, FXKBrowserItem* item)
    : FXKTerminal(group), item_(item) {}

// The element owns its item, so the pointer handed to the constructor must be a heap object that
// nobody else deletes. Pointers obtained from the element die with it.
FXKBrowserViewItem::~FXKBrowserViewItem() { delete item_; }

// The base constructor has already appended the group to the window's root when the key and item
// are stored. The item may be null, and the group deletes it.
FXKBrowserViewGroup::FXKBrowserViewGroup(FXKContainerWindow* window, FXuint key, FXKBrowserItem* item)
    : FXKContainer(window), key_(key), item_(item) {}

// Places the group right after the sibling. The sibling must be a direct child of the root,
// because insertChildAfter links nothing otherwise; a null sibling means appending at the end.
FXKBrowserViewGroup::FXKBrowserViewGroup(FXKTerminal* sibling, FXKContainerWindow* window, FXuint key,
                                         FXKBrowserItem* item)
    : FXKContainer(window, sibling), key_(key), item_(item) {}

// forgetElement has to run before deleteChildren: it climbs the parent links from the hot element,
// and deleteChildren cuts those links. In the other order a hot child would stay recorded after
// its deletion.
FXKBrowserViewGroup::~FXKBrowserViewGroup() {
    // The children go first (they may ask their group), then the item.
    if (FXKContainerWindow* w = getWindow())
        w->forgetElement(this);
    deleteChildren();
    delete item_;
    item_ = nullptr;
}

// Null when the group has no window or sits in a container window that is not a browser view.
FXKBrowserView* FXKBrowserViewGroup::getView() const { return dynamic_cast<FXKBrowserView*>(getWindow()); }

// ---- iterator ------------------------------------------------------------------------------

const FXKContainer* FXKBrowserViewIterator::groupAt(FXint index) const {
    // Null for a top-level element that is not a group. Both seek methods step over such a slot,
    // so the iteration covers only items inside groups.
    if (!root_)
        return nullptr;
    return dynamic_cast<const FXKBrowserViewGroup*>(root_->getChild(index));
}

// Stops at the first item of the first non-empty group from g on, g included. With groups of 0, 3
// and 2 items, seekForward(0) gives group 1, item 0. At the end only atEnd_ changes; the stale
// group_ and item_ are ignored by the comparison.
void FXKBrowserViewIterator::seekForward(FXint g) {
    FXint n = root_ ? root_->getNumChildren() : 0;
    for (; g < n; ++g) {
        const FXKContainer* group = groupAt(g);
        if (group && group->getNumChildren() > 0) {
            group_ = g;
            item_ = 0;
            atEnd_ = false;
            return;
        }
    }
    atEnd_ = true;
}

// The mirror of seekForward, landing on the last item of a non-empty group. On failure nothing
// changes, not even atEnd_, so stepping back from the end of an empty view stays at the end.
bool FXKBrowserViewIterator::seekBackward(FXint g) {
    for (; g >= 0; --g) {
        const FXKContainer* group = groupAt(g);
        if (group && group->getNumChildren() > 0) {
            group_ = g;
            item_ = group->getNumChildren() - 1;
            atEnd_ = false;
            return true;
        }
    }
    return false;
}

// Stepping past the end is a no-op. With groups of 2, 0 and 1 items the positions run (0,0),
// (0,1), (2,0), then the end.
FXKBrowserViewIterator& FXKBrowserViewIterator::operator++() {
    if (atEnd_)
        return *this;
    const FXKContainer* group = groupAt(group_);
    if (group && item_ + 1 < group->getNumChildren())
        ++item_;
    else
        seekForward(group_ + 1);
    return *this;
}

// From the end this re-enters at the last item. At the very first item it stays put, so a backward
// loop has to compare with itemsBegin() to finish.
FXKBrowserViewIterator& FXKBrowserViewIterator::operator--() {
    if (atEnd_) {
        if (root_)
            seekBackward(root_->getNumChildren() - 1);
        return *this;
    }
    if (item_ > 0) {
        --item_;
        return *this;
    }
    // At a group's first item: the last item of an earlier group, else stay.
    FXint g = group_, i = item_;
    if (!seekBackward(group_ - 1)) {
        group_ = g;
        item_ = i;
    }
    return *this;
}

// Two end positions are equal whatever indices they still hold. The root is not compared, so only
// iterators of the same view may be compared.
bool FXKBrowserViewIterator::operator==(const FXKBrowserViewIterator& o) const {
    if (atEnd_ || o.atEnd_)
        return atEnd_ == o.atEnd_;
    return group_ == o.group_ && item_ == o.item_;
}

// Resolved from the indices at each call: after elements are inserted or removed, the same
// iterator may yield another element. Null at the end or when the child is not an item element,
// hence the null checks in the loops.
FXKBrowserViewItem* FXKBrowserViewIterator::element() const {
    if (atEnd_)
        return nullptr;
    const FXKContainer* group = groupAt(group_);
    return group ? dynamic_cast<FXKBrowserViewItem*>(group->getChild(item_)) : nullptr;
}

// ---- lookups ------------------------------------------------------------------------------

FXKBrowserViewIterator FXKBrowserView::itemsBegin() const {
    // seekForward passes over leading empty groups, and turns the iterator into the end when no
    // group holds an item.
    FXKBrowserViewIterator it(&getRoot(), false);
    it.seekForward(0);
    return it;
}

// Matches with isEqual, not by address, so a clone or a separately made item finds its element.
// The first match in view order wins.
FXKBrowserViewIterator FXKBrowserView::findItemElement(const FXKBrowserItem* item) const {
    if (!item)
        return itemsEnd();
    for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it) {
        FXKBrowserViewItem* e = it.element();
        if (e && e->getItem() && e->getItem()->isEqual(item))
            return it;
    }
    return itemsEnd();
}

// Compares addresses, unlike findItemElement, and does not read the element passed in. An element
// directly under the root is not found.
FXKBrowserViewIterator FXKBrowserView::findElementIterator(const FXKTerminal* element) const {
    if (!element)
        return itemsEnd();
    for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it) {
        if (it.element() == element)
            return it;
    }
    return itemsEnd();
}

// Walks the top-level elements instead of the iterator, so that a group that is still empty is
// found too and can be reused.
FXKBrowserViewGroup* FXKBrowserView::findGroupByKey(FXuint key) const {
    for (FXKTerminal* e : getElements()) {
        FXKBrowserViewGroup* g = dynamic_cast<FXKBrowserViewGroup*>(e);
        if (g && g->getKey() == key)
            return g;
    }
    return nullptr;
}

// Groups without an item are passed over; they can be found by key only.
FXKBrowserViewGroup* FXKBrowserView::findGroupByItem(const FXKBrowserItem* item) const {
    if (!item)
        return nullptr;
    for (FXKTerminal* e : getElements()) {
        FXKBrowserViewGroup* g = dynamic_cast<FXKBrowserViewGroup*>(e);
        if (g && g->getItem() && g->getItem()->isEqual(item))
            return g;
    }
    return nullptr;
}

// Item elements take precedence: when an equal item is shown both in a group and as a group's own
// item, the former is returned.
FXKTerminal* FXKBrowserView::findElement(const FXKBrowserItem* item) const {
    if (!item)
        return nullptr;
    FXKBrowserViewIterator it = findItemElement(item);
    if (it != itemsEnd())
        return it.element();
    return findGroupByItem(item);
}

// Covers the item elements directly under the root, which the iterator and therefore findElement
// do not reach.
FXKBrowserViewItem* FXKBrowserView::findTopLevelItem(const FXKBrowserItem* item) const {
    if (!item)
        return nullptr;
    for (FXKTerminal* e : getElements()) {
        FXKBrowserViewItem* i = dynamic_cast<FXKBrowserViewItem*>(e);
        if (i && i->getItem() && i->getItem()->isEqual(item))
            return i;
    }
    return nullptr;
}

// The result is borrowed, since the element deletes its item. Null for an element of another kind
// or a null element.
FXKBrowserItem* FXKBrowserView::itemOfElement(const FXKTerminal* element) const {
    if (const FXKBrowserViewItem* i = dynamic_cast<const FXKBrowserViewItem*>(element))
        return i->getItem();
    if (const FXKBrowserViewGroup* g = dynamic_cast<const FXKBrowserViewGroup*>(element))
        return g->getItem();
    return nullptr;
}

// The cursor may rest on a group itself or on one of its children; a top-level item whose parent
// is no group gives null.
FXKBrowserViewGroup* FXKBrowserView::cursorGroup() const {
    if (FXKBrowserViewGroup* g = dynamic_cast<FXKBrowserViewGroup*>(cursor_))
        return g;
    return cursor_ ? dynamic_cast<FXKBrowserViewGroup*>(cursor_->getParent()) : nullptr;
}

// A view that holds only empty groups counts as empty, which lets the navigation methods assume at
// least one item.
bool FXKBrowserView::isEmpty() const { return getRoot().isEmpty() || itemsBegin() == itemsEnd(); }

// ---- placing items -----------------------------------------------------------------------

FXKBrowserViewGroup* FXKBrowserView::makeGroup(FXuint key, const FXKBrowserItem* item) {
    // The parent item is handed to us: the group keeps it.
    return new FXKBrowserViewGroup(this, key, item ? item->getParentItem() : nullptr);
}

// Takes over the item in either case: without a group it is deleted here, so the caller must not
// touch it after a null result.
FXKBrowserViewItem* FXKBrowserView::makeItem(FXKBrowserViewGroup* group, FXKBrowserItem* item) {
    if (!group) {
        delete item;
        return nullptr;
    }
    return new FXKBrowserViewItem(group, item);
}

// The item is gone for the caller even when null is returned. The element is filled before the
// layout is requested.
FXKBrowserViewItem* FXKBrowserView::addItemElement(FXKBrowserViewGroup* group, FXKBrowserItem* item) {
    FXKBrowserViewItem* e = makeItem(group, item);
    if (e)
        fillItem(e);
    recalc();
    return e;
}

// Owns the item until it is handed on. Looks for a fitting group, makes one if there is none, and
// adds the element to it.
FXKBrowserViewItem* FXKBrowserView::makeElementFor(FXKBrowserItem* item) {
    std::unique_ptr<FXKBrowserItem> owned(item);
    if (!item)
        return nullptr;
    FXKBrowserViewGroup* group = nullptr;
    FXuint key = getGroupKey(item);
    if (groupsByParent()) {
        // The parent item is ours to delete and serves the search only; makeGroup asks for another
        // one that its group keeps.
        std::unique_ptr<FXKBrowserItem> parent(item->getParentItem());
        if (parent)
            group = findGroupByItem(parent.get());
    } else if (isGrouped()) {
        key = FXKBrowserViewGroup::DEFAULT_KEY;
    }
    // This also runs when the search by parent found nothing. Keys therefore have to differ
    // between parents, or the children of a new parent join an existing group with the same key.
    if (!group)
        group = findGroupByKey(key);
    // A new group is filled before it gets its first item. If makeGroup returns null,
    // addItemElement deletes the item and answers null.
    if (!group) {
        group = makeGroup(key, item);
        if (group)
            fillGroup(group);
    }
    return addItemElement(group, owned.release());
}

// Adds the children of one parent and, when deep, recurses into shown containers. The recursion
// does not depend on acceptsItem: a container that is itself rejected is still searched.
void FXKBrowserView::populate(const FXKBrowserItem* parent, bool deep) {
    bool shown = false;
    FXKItemEnumerator* e = browser_ ? browser_->enumerateChildren(parent, 1) : nullptr;
    std::unique_ptr<FXKItemEnumerator> owned(e);
    if (e) {
        for (; e->isValid(); e->next()) {
            FXKBrowserItem* child = e->getCurrent();
            if (!child)
                continue;
            if (acceptsItem(child)) {
                // The element deletes its item, so it gets a clone rather than the enumerator's
                // current one.
                makeElementFor(child->clone());
                shown = true;
            }
            FXKBrowserItem* kind = e->getCurrentItem();
            if (deep && kind && kind->isContainer() && browser_->isShown(child))
                populate(child, deep);
        }
    }
    // Counts this level only: a parent whose accepted items all lie deeper still gets the call, as
    // does one that could not be enumerated.
    if (!shown)
        onEmptyParent(parent);
}

// ---- navigation ------------------------------------------------------------------------------

FXKBrowserViewIterator FXKBrowserView::nextNavigable() {
    // The end iterator means there is nowhere to go. Without a cursor the first item is returned
    // without asking canActivateElement.
    if (isEmpty())
        return itemsEnd();
    if (!cursor_)
        return itemsBegin();
    FXKBrowserViewIterator it = findItemElement(getCursorItem());
    if (it == itemsEnd())
        return it;
    for (++it; it != itemsEnd(); ++it) {
        if (canActivateElement(it.element()))
            return it;
    }
    return itemsEnd();
}

// Without a cursor, stepping back from the end gives the last item. A cursor already on the first
// item gets that same position back.
FXKBrowserViewIterator FXKBrowserView::previousNavigable() {
    if (isEmpty())
        return itemsEnd();
    if (!cursor_) {
        FXKBrowserViewIterator last = itemsEnd();
        return --last;
    }
    FXKBrowserViewIterator it = findItemElement(getCursorItem());
    if (it == itemsEnd() || it == itemsBegin())
        return it;
    FXKBrowserViewIterator begin = itemsBegin();
    // The test against begin comes after the step, so the first element is examined as well before
    // the loop ends.
    do {
        --it;
        if (canActivateElement(it.element()))
            return it;
    } while (it != begin);
    return it; // the first element, even when it cannot be activated
}

FXKBrowserViewIterator FXKBrowserView::neighbourInDirection(FXint direction) {
    if (isEmpty())
        return itemsEnd();
    if (!cursor_)
        return itemsBegin();
    // The rectangle starts in the cursor's own coordinates, because getDirectedRect adds the
    // window position itself.
    FXKRect ref(0, 0, cursor_->getWidth(), cursor_->getHeight());
    cursor_->getDirectedRect(ref, direction);
    FXKNeighbourSearch search;
    search.left = ref.x;
    search.right = int32_t(ref.right());
    search.top = ref.y;
    search.bottom = int32_t(ref.bottom());
    FXKBrowserViewIterator best = itemsEnd();
    for (FXint pass = 0; pass < 2; ++pass) {
        for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it) {
            FXKBrowserViewItem* e = it.element();
            if (!e || e == cursor_)
                continue;
            if (e->isBetterNeighbour(search, direction, pass) && pass == 0)
                best = it;
        }
    }
    return best;
}

// A null child or the group itself starts at the first child; a child at index 2 starts the search
// at 3. A child of another group gives null.
FXKTerminal* FXKBrowserView::nextEnabledChild(FXKBrowserViewGroup* group, const FXKTerminal* child) {
    if (!group)
        return nullptr;
    const std::vector<FXKTerminal*>& children = group->getChildren();
    size_t from = 0;
    if (child && child != group) {
        FXint at = group->indexOf(child);
        if (at < 0)
            return nullptr;
        from = size_t(at) + 1;
    }
    for (size_t i = from; i < children.size(); ++i) {
        if (canActivateElement(children[i]))
            return children[i];
    }
    return nullptr;
}

// A null child starts from the last one. Nothing precedes the group itself, so passing it gives
// null, as does the child at index 0.
FXKTerminal* FXKBrowserView::previousEnabledChild(FXKBrowserViewGroup* group, const FXKTerminal* child) {
    if (!group || child == group)
        return nullptr;
    const std::vector<FXKTerminal*>& children = group->getChildren();
    FXint before = FXint(children.size());
    if (child) {
        before = group->indexOf(child);
        if (before < 0)
            return nullptr;
    }
    for (FXint i = before - 1; i >= 0; --i) {
        if (canActivateElement(children[i]))
            return children[i];
    }
    return nullptr;
}

// ---- sorting ---------------------------------------------------------------------------------

void FXKBrowserView::sort() {
    FXKContainer& root = getRoot();
    // The groups are ordered among the slots they hold; other top-level
    // elements keep their places.
    std::vector<FXint> slots;
    // Runs parallel to slots. For a root of group A, item x, group B the slots are 0 and 2; if B
    // sorts first, the order becomes B, x, A.
    std::vector<FXKBrowserViewGroup*> groups;
    for (FXint i = 0; i < root.getNumChildren(); ++i) {
        if (FXKBrowserViewGroup* g = dynamic_cast<FXKBrowserViewGroup*>(root.getChild(i))) {
            slots.push_back(i);
            groups.push_back(g);
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [this](const FXKBrowserViewGroup* a, const FXKBrowserViewGroup* b) {
                         return compareGroups(a, b) < 0;
                     });
    std::vector<FXKTerminal*> order(root.getChildren());
    for (size_t i = 0; i < slots.size(); ++i)
        order[slots[i]] = groups[i];
    // Each child occurs once in order, so comparing positions reproduces it exactly. Each
    // comparison searches linearly, which costs time with many top-level elements.
    root.sortChildren([&order](const FXKTerminal* a, const FXKTerminal* b) {
        return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
    });
    // compareItems must answer exactly -1, 0 or 1, as its result is tested for equality. With
    // sortOrder_ 1 the wanted answer is -1, so smaller items come first; with -1 it is 1 and the
    // order is reversed.
    FXint wanted = -sortOrder_;
    for (FXKBrowserViewGroup* g : groups) {
        g->sortChildren([this, wanted](const FXKTerminal* a, const FXKTerminal* b) {
            const FXKBrowserViewItem* ia = dynamic_cast<const FXKBrowserViewItem*>(a);
            const FXKBrowserViewItem* ib = dynamic_cast<const FXKBrowserViewItem*>(b);
            return ia && ib && compareItems(ia, ib, sortColumn_) == wanted;
        });
    }
    onSorted();
    relayout(true);
}

} // namespace FX
