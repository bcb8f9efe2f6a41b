// The item-state sets of a browser and the rules by which items enter and
// leave them: selection, enabling, check marks (flat or three-state down the
// tree) and the purge of items that left the tree.
#include "browser/browser.h"

#include <memory>
#include <mutex>

namespace FX {

using SetLock = std::lock_guard<Mutex>;

// ---- one set ----------------------------------------------------------------------

FXKItemStateSet::~FXKItemStateSet() {
    // The set owns its entries, which are clones; they go here without any announcement.
    for (FXKBrowserItem* entry : entries_)
        delete entry;
    entries_.clear();
}

// Entries are matched by isEqual and not by address, so the caller may pass any equal item. The
// search is linear, and null is in no set.
bool FXKItemStateSet::containsItem(const FXKBrowserItem* item) {
    if (!item)
        return false;
    SetLock lock(mutex_);
    for (FXKBrowserItem* entry : entries_) {
        if (entry->isEqual(item))
            return true;
    }
    return false;
}

// True means that an entry was added; a null item, an item already present or a failed clone gives
// false and announces nothing.
bool FXKItemStateSet::addItem(const FXKBrowserItem* item, bool notify) {
    if (!item)
        return false;
    FXKBrowserItem* copy;
    {
        SetLock lock(mutex_);
        // containsItem locks the mutex again on the same thread, so Mutex has to be recursive.
        // Holding the lock across the test and the insertion keeps two threads from adding equal
        // entries.
        if (containsItem(item))
            return false;
        copy = item->clone();
        if (!copy)
            return false;
        entries_.push_back(copy);
    }
    if (notify) {
        // The record points at the set's own copy; the message data is the
        // caller's item.
        browser_->announce(copy, number_, FXKBrowser::LAST_ADDED, const_cast<FXKBrowserItem*>(item),
                           SEL_SELECTED);
    }
    return true;
}

// Takes ownership of an entry that has already left the set. It stays alive while the browser
// announces it and is freed afterwards, also when the announcement throws.
void FXKItemStateSet::announceRemoval(FXKBrowserItem* entry, bool notify) {
    std::unique_ptr<FXKBrowserItem> owned(entry);
    if (notify)
        browser_->announce(entry, number_, FXKBrowser::LAST_REMOVED, entry, SEL_DESELECTED);
}

// The entry is unlinked under the lock and announced after it is released, so listeners see the
// set without it. An item pointer that is the set's own entry is dangling once this returns true.
bool FXKItemStateSet::removeItem(const FXKBrowserItem* item, bool notify) {
    if (!item)
        return false;
    FXKBrowserItem* found = nullptr;
    {
        SetLock lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->isEqual(item)) {
                found = *it;
                entries_.erase(it);
                break;
            }
        }
    }
    if (!found)
        return false;
    announceRemoval(found, notify);
    return true;
}

void FXKItemStateSet::announceRemovals(std::vector<FXKBrowserItem*>& taken, bool notify) {
    for (size_t i = 0; i < taken.size(); ++i) {
        try {
            announceRemoval(taken[i], notify);
        } catch (...) {
            // Entry i was freed by announceRemoval even though it threw, so the cleanup starts one
            // further. With four entries and a throw at i = 1, entries 0 and 1 are gone and 2 and
            // 3 are deleted here.
            for (size_t j = i + 1; j < taken.size(); ++j)
                delete taken[j];
            taken.clear();
            throw;
        }
    }
    taken.clear();
}

// Splits the set in one pass, keeping the order of both halves, and hands the removed entries to
// the caller, who must free them; announceRemovals does so. The predicate runs with the lock held.
std::vector<FXKBrowserItem*>
FXKItemStateSet::takeWhere(const std::function<bool(const FXKBrowserItem*)>& leaves) {
    std::vector<FXKBrowserItem*> taken, kept;
    SetLock lock(mutex_);
    for (FXKBrowserItem* entry : entries_)
        (leaves(entry) ? taken : kept).push_back(entry);
    entries_.swap(kept);
    return taken;
}

void FXKItemStateSet::clearItems(bool notify) {
    // The list leaves the set as a whole first: a view that asks about an
    // item while it is told sees the set already empty.
    std::vector<FXKBrowserItem*> taken = takeWhere([](const FXKBrowserItem*) { return true; });
    announceRemovals(taken, notify);
}

// Only removes: when the item is not in the set, the set ends up empty and the item is not added.
// A null item empties it too.
void FXKItemStateSet::keepOnly(const FXKBrowserItem* item, bool notify) {
    std::vector<FXKBrowserItem*> taken =
        takeWhere([item](const FXKBrowserItem* entry) { return !item || !entry->isEqual(item); });
    announceRemovals(taken, notify);
}

// The item's own entry stays, since only entries that have the item as a proper ancestor leave.
void FXKItemStateSet::removeDescendants(const FXKBrowserItem* item, bool notify) {
    if (!item)
        return;
    std::vector<FXKBrowserItem*> taken = takeWhere(
        [item](const FXKBrowserItem* entry) { return item->compare(entry) == FXKBrowserItem::ANCESTOR; });
    announceRemovals(taken, notify);
}

// The change goes through the browser's setItemState for each item walked, so every child also
// posts CHANGE_STATE. The start item is skipped if the walk reports it.
void FXKItemStateSet::setChildrenState(const FXKBrowserItem* item, bool add, bool notify, bool deep) {
    FXKBrowser* browser = browser_;
    FXuint number = number_;
    FXKBrowser::walkItems(
        [&](FXKBrowserItem* child) -> FXint {
            if (child != item)
                browser->setItemState(number, child, add, notify);
            return 1;
        },
        browser, const_cast<FXKBrowserItem*>(item), deep);
}

// The caller owns the copies and can loop over them without the lock while the set itself changes,
// as purgeStates does.
std::vector<FXKBrowserItem*> FXKItemStateSet::copyEntries() {
    std::vector<FXKBrowserItem*> copies;
    SetLock lock(mutex_);
    for (FXKBrowserItem* entry : entries_)
        copies.push_back(entry->clone());
    return copies;
}

FXint FXKItemStateSet::getNumItems() {
    SetLock lock(mutex_);
    return FXint(entries_.size());
}

// The ancestors of one item lie on a single path, so comparing them in pairs finds the nearest
// whatever the order of entries. For a/b/c with entries a and a/b, best moves from a to a/b. The
// caller owns the returned clone, or gets null when no ancestor is in the set.
FXKBrowserItem* FXKItemStateSet::deepestAncestorOf(const FXKBrowserItem* item) {
    if (!item)
        return nullptr;
    SetLock lock(mutex_);
    FXKBrowserItem* best = nullptr;
    for (FXKBrowserItem* entry : entries_) {
        if (entry->compare(item) != FXKBrowserItem::ANCESTOR)
            continue;
        if (!best || best->compare(entry) == FXKBrowserItem::ANCESTOR)
            best = entry;
    }
    return best ? best->clone() : nullptr;
}

bool FXKItemStateSet::hasDescendantOf(const FXKBrowserItem* item) {
    if (!item)
        return false;
    SetLock lock(mutex_);
    for (FXKBrowserItem* entry : entries_) {
        if (item->compare(entry) == FXKBrowserItem::ANCESTOR)
            return true;
    }
    return false;
}

// ---- browser operations --------------------------------------------------------------

void FXKBrowser::changeItemState(FXuint set, const FXKBrowserItem* item, bool add, bool notify) {
    if (set >= STATE_COUNT)
        return;
    changeSetState(*sets_[set], item, add, notify);
}

// CHANGE_STATE is posted whether or not the set changed and whatever notify says; notify governs
// just the announcement of the single item.
void FXKBrowser::changeSetState(FXKItemStateSet& set, const FXKBrowserItem* item, bool add, bool notify) {
    if (add)
        set.addItem(item, notify);
    else
        set.removeItem(item, notify);
    postChange(CHANGE_STATE);
}

void FXKBrowser::setItemState(FXuint set, const FXKBrowserItem* item, bool add, bool notify) {
    changeItemState(set, item, add, notify);
}

void FXKBrowser::clearState(FXuint set, bool notify) {
    if (set < STATE_COUNT)
        sets_[set]->clearItems(notify);
}

// The item must be enabled and accepted as the current one before the selection is touched. True
// means that the request was accepted, not that the selection changed.
bool FXKBrowser::select(const FXKBrowserItem* item, FXuint key, FXuint state, bool notify) {
    if (!item || !isEnabled(item) || !setCurrentItem(item, notify))
        return false;
    FXKItemStateSet& selection = *sets_[STATE_SELECTED];
    if (options_ & OPT_TOGGLE) {
        if (key != 0 && key != ' ')
            return true; // a key other than Space only makes the item current
        if (isSelected(item)) {
            selection.removeItem(item, notify);
            return true;
        }
    } else {
        bool removed = false;
        if (!(options_ & OPT_EXTENDED)) {
            // Others leave, but the item's own entry stays, so an already selected item is not
            // announced as removed and added again.
            if (options_ & (OPT_CLEAR_OTHERS | OPT_SINGLE))
                selection.keepOnly(item, notify);
        } else if (!(state & TK_MOD_CONTROL)) {
            // Without Control the extended mode drops the other items. With Control they stay, and
            // Control without Shift on a selected item takes that item out.
            selection.keepOnly(item, notify);
        } else if (!(state & TK_MOD_SHIFT) && isSelected(item)) {
            selection.removeItem(item, notify);
            removed = true;
        }
        // The item is added below only with OPT_SINGLE. The removed flag matters there: without
        // it, an item just taken out by Control would be put straight back.
        if (!(options_ & OPT_SINGLE) || removed)
            return true;
    }
    selection.addItem(item, notify);
    return true;
}

bool FXKBrowser::setCurrentAndSelect(const FXKBrowserItem* item, bool notify) {
    if (!item || !isEnabled(item) || !setCurrentItem(item, notify))
        return false;
    // Outside the toggle and extended modes the old selection goes silently, the item's own entry
    // included, so the item is then announced as selected even if it was selected before.
    if (!(options_ & (OPT_TOGGLE | OPT_EXTENDED)))
        sets_[STATE_SELECTED]->clearItems(false);
    if (isSelected(item))
        return true;
    sets_[STATE_SELECTED]->addItem(item, notify);
    return true;
}

bool FXKBrowser::keyAction(const FXKBrowserItem* item, FXuint key, FXuint state, bool notify) {
    // In mode 1 the key flips the check mark, which is what the value 2 asks of setCheck; in other
    // modes it acts on the selection.
    if (keyActionMode_ == 1)
        return setCheck(item, state, notify, 2);
    return select(item, key, state, notify);
}

void FXKBrowser::setEnabled(const FXKBrowserItem* item, bool enable, bool notify) {
    if (!item)
        return;
    FXKItemStateSet& disabled = *sets_[STATE_DISABLED];
    bool changed = false;
    if (enable) {
        changed = disabled.removeItem(item, notify);
    } else if (!disabled.containsItem(item)) {
        // A disabled item does not stay selected. With notify the listeners get the deselection
        // alone, as the entry into the disabled set is made silently.
        if (isSelected(item)) {
            sets_[STATE_SELECTED]->removeItem(item, notify);
            disabled.addItem(item, false);
        } else {
            disabled.addItem(item, notify);
        }
        changed = true;
    }
    if (changed && notify)
        postChange(CHANGE_ENABLED);
}

// ---- check marks ---------------------------------------------------------------------

bool FXKBrowser::hasEffectiveCheckedAncestor(const FXKBrowserItem* item) {
    std::unique_ptr<FXKBrowserItem> a(sets_[STATE_CHECKED]->deepestAncestorOf(item));
    if (!a)
        return false;
    std::unique_ptr<FXKBrowserItem> b(sets_[STATE_UNCHECKED]->deepestAncestorOf(item));
    // A nearer exception wins over the checked ancestor.
    return !(b && a->compare(b.get()) == FXKBrowserItem::ANCESTOR);
}

// Answers 0 for unchecked, 1 for checked and 2 for a container whose subtree is mixed. In
// hierarchical mode an item without an entry of its own takes its state from its ancestors.
FXint FXKBrowser::getCheck(const FXKBrowserItem* item) {
    if (!item)
        return 0;
    FXKItemStateSet& checked = *sets_[STATE_CHECKED];
    if (!(options_ & OPT_HIERARCHICAL))
        return checked.containsItem(item) ? 1 : 0;
    FXKItemStateSet& unchecked = *sets_[STATE_UNCHECKED];
    if (!checked.containsItem(item)) {
        // Checked items below come first: a container that is itself an exception still shows 2
        // when something under it is checked.
        if (item->isContainer() && checked.hasDescendantOf(item))
            return 2;
        if (unchecked.containsItem(item))
            return 0;
        if (!hasEffectiveCheckedAncestor(item))
            return 0;
    }
    if (!item->isContainer())
        return 1;
    return unchecked.hasDescendantOf(item) ? 2 : 1;
}

bool FXKBrowser::setCheck(const FXKBrowserItem* item, FXuint, bool notify, FXint state) {
    if (!item || !isEnabled(item))
        return false;
    // The item may be one of the sets' own copies, which the changes below
    // delete: work on a copy of it.
    std::unique_ptr<FXKBrowserItem> own(item->clone());
    item = own.get();
    bool hierarchical = (options_ & OPT_HIERARCHICAL) != 0;
    // State 2 flips the mark: anything but fully checked, so also a mixed container, becomes
    // checked.
    bool on = state == 2 ? getCheck(item) != 1 : state != 0;
    if (on) {
        if (options_ & OPT_CLEAR_OTHERS)
            sets_[STATE_CHECKED]->keepOnly(item, notify);
        bool needsEntry = true;
        if (hierarchical) {
            sets_[STATE_UNCHECKED]->removeItem(item, notify);
            // Dropping the exception may be enough. If a is checked and a/b was its exception, a/b
            // is covered by a again and needs no entry of its own.
            needsEntry = !hasEffectiveCheckedAncestor(item);
        }
        if (needsEntry) {
            setItemState(STATE_CHECKED, item, true, notify);
            if (hierarchical && locationItem_)
                completeChecks(locationItem_, STATE_CHECKED, notify);
        }
    } else {
        // An item with its own checked entry just loses it below. One without may be checked
        // through an ancestor, so it is recorded as an exception; the root has no ancestor to be
        // excepted from.
        if (hierarchical && !sameItem(item, rootItem_) && !sets_[STATE_CHECKED]->containsItem(item))
            sets_[STATE_UNCHECKED]->addItem(item, notify);
        setItemState(STATE_CHECKED, item, false, notify);
        if (hierarchical && locationItem_)
            completeChecks(locationItem_, STATE_UNCHECKED, notify);
    }
    // The container's new state now holds for its whole subtree, so older entries below it must
    // go, or getCheck would still report it as mixed.
    if (hierarchical && item->isContainer()) {
        sets_[STATE_CHECKED]->removeDescendants(item, true);
        sets_[STATE_UNCHECKED]->removeDescendants(item, true);
    }
    if (notify)
        postChange(CHANGE_CHECK);
    return true;
}

// Folds upwards: when all children of a container have entries in the set, their entries are
// replaced by one for the container, and the test repeats with its parent. With x and y the only
// children of p, checking both leaves just p. The climb stops at the first container that is not
// complete.
void FXKBrowser::completeChecks(const FXKBrowserItem* start, FXuint set, bool notify) {
    if (set != STATE_CHECKED && set != STATE_UNCHECKED)
        return;
    std::unique_ptr<FXKBrowserItem> p(start ? start->clone() : nullptr);
    while (p) {
        FXKItemEnumerator* e = enumerateChildren(p.get(), 1);
        if (!e)
            return;
        bool any = false, all = true;
        for (; e->isValid(); e->next()) {
            FXKBrowserItem* child = e->getCurrent();
            if (!child)
                continue;
            any = true;
            // Asks for the child's own entry, not for its effective state, so a child checked only
            // through an ancestor does not count.
            if (!sets_[set]->containsItem(child)) {
                all = false;
                break;
            }
        }
        delete e;
        // Without the test of any, a container with no children would count as complete.
        if (!any || !all)
            return;
        sets_[set]->removeDescendants(p.get(), true);
        // For the unchecked set this removes the container's checked entry, and the next step
        // records it as an exception.
        setItemState(STATE_CHECKED, p.get(), set == STATE_CHECKED, notify);
        if (set == STATE_UNCHECKED)
            setItemState(STATE_UNCHECKED, p.get(), true, notify);
        // The parent item is the caller's: it goes with `p`.
        p.reset(p->getParentItem());
    }
}

// ---- purge -----------------------------------------------------------------------------

void FXKBrowser::purgeStates() {
    std::vector<FXKBrowserItem*> present;
    auto isPresent = [&present](const FXKBrowserItem* item) {
        for (FXKBrowserItem* p : present) {
            if (p->isEqual(item))
                return true;
        }
        return false;
    };
    // Frees the copies on every way out, exceptions included. It holds a reference, so the vector
    // has to be declared before it and outlive it.
    struct Owner {
        std::vector<FXKBrowserItem*>& items;
        ~Owner() {
            for (FXKBrowserItem* i : items)
                delete i;
        }
    } owner{present};
    walkItems(
        [&](FXKBrowserItem* item) -> FXint {
            if (!isPresent(item))
                present.push_back(item->clone());
            return 1;
        },
        this, getRootItem(), true);
    if (currentItem_ && !isPresent(currentItem_))
        setCurrentItem(nullptr, true);
    for (FXuint set = 0; set < STATE_COUNT; ++set) {
        // Works on copies because setItemState deletes the set's own entries while the loop still
        // needs the items.
        std::vector<FXKBrowserItem*> entries = sets_[set]->copyEntries();
        std::vector<FXKBrowserItem*> gone;
        for (FXKBrowserItem* entry : entries) {
            if (isPresent(entry))
                delete entry;
            else
                gone.push_back(entry);
        }
        Owner goneOwner{gone};
        for (FXKBrowserItem* entry : gone)
            setItemState(set, entry, false, true);
    }
}

} // namespace FX
