/*
 * Shows the items of a browser model as elements and turns clicks, focus and menu requests into
 * calls on that browser. A press becomes a click command, which runs through clickItem and
 * selectByInput into the browser; its notifications come back here, where single elements are
 * repainted, added or deleted, and its flushed change bits reach refresh, which rebuilds the
 * elements or moves the cursor. The view owns copies of the root item and the anchor, while the
 * cursor points into the element tree and must be dropped before elements go. create attaches the
 * view to the browser, destroy detaches it.
 */
#include "browser/browser_view.h"

#include <memory>

#include "platform/toolkit/fxscreen.h"

namespace FX {

namespace {

// The bits travel in the data pointer's own value, so it must not be dereferenced.
FXuint dataBits(void* data) { return static_cast<FXuint>(reinterpret_cast<FXuval>(data)); }

// Sets the view's current event for the scope of a handler.
class EventScope {
public:
    // Keeps the previous event, so that a handler running inside another one gives the outer event
    // back instead of null.
    EventScope(const FXEvent*& slot, const FXEvent* event) : slot_(slot), saved_(slot) { slot_ = event; }
    ~EventScope() { slot_ = saved_; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    // A reference to the view's pointer, so the assignments reach the view's field itself.
    const FXEvent*& slot_;
    const FXEvent* saved_;
};

} // namespace

// Selecting and deselecting share one handler, which tells them apart by the selector type. The
// FXMAPFUNCS entry covers a range of ids: the other two ids that onNotifySelected sends must lie
// between its ends.
FXDEFMAP(FXKBrowserView)
FXKBrowserViewMap[] = {
    FXMAPFUNC(SEL_FOCUSIN, 0, FXKBrowserView::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXKBrowserView::onFocusOut),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXKBrowserView::onLeftBtnPress),
    FXMAPFUNC(SEL_SELECTED, FXKDocument::ID_NOTIFY, FXKBrowserView::onNotifySelected),
    FXMAPFUNC(SEL_DESELECTED, FXKDocument::ID_NOTIFY, FXKBrowserView::onNotifySelected),
    FXMAPFUNC(SEL_DELETED, FXKDocument::ID_NOTIFY, FXKBrowserView::onNotifyDeleted),
    FXMAPFUNC(SEL_INSERTED, FXKDocument::ID_NOTIFY, FXKBrowserView::onNotifyInserted),
    FXMAPFUNC(SEL_VERIFY, FXKDocument::ID_NOTIFY, FXKBrowserView::onNotifyVerify),
    FXMAPFUNC(SEL_CHANGED, FXKDocument::ID_NOTIFY, FXKBrowserView::onNotifyChanged),
    FXMAPFUNC(TK_SEL_QUERY_HELP, 0, FXKBrowserView::onQueryHelp),
    FXMAPFUNC(TK_SEL_QUERY_TIP, 0, FXKBrowserView::onQueryTip),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXKBrowserView::onRightBtnRelease),
    FXMAPFUNC(SEL_COMMAND, FXKBrowserView::ID_CONTEXT_MENU, FXKBrowserView::onCmdContextMenu),
    FXMAPFUNC(SEL_CLICKED, 0, FXKBrowserView::onClicked),
    FXMAPFUNC(SEL_DOUBLECLICKED, 0, FXKBrowserView::onDoubleClicked),
    FXMAPFUNC(SEL_COMMAND, FXKBrowserView::ID_TOGGLE_CHECK, FXKBrowserView::onCmdToggleCheck),
    FXMAPFUNC(SEL_COMMAND, FXKBrowserView::ID_TOGGLE_GROUP_CHECK, FXKBrowserView::onCmdToggleGroupCheck),
    FXMAPFUNCS(SEL_COMMAND, FXKBrowserView::ID_ITEM_CHECKED, FXKBrowserView::ID_GROUP_UNCHECKED,
               FXKBrowserView::onCmdCheckChanged),
    FXMAPFUNC(SEL_COMMAND, FXKBrowserView::ID_ITEM_CLICKED, FXKBrowserView::onCmdItemClicked),
    FXMAPFUNC(SEL_COMMAND, FXKBrowserView::ID_GROUP_CLICKED, FXKBrowserView::onCmdGroupClicked),
};
FXIMPLEMENT(FXKBrowserView, FXKContainerWindow, FXKBrowserViewMap, ARRAYNUMBER(FXKBrowserViewMap))

// ---- construction ---------------------------------------------------------------------------

FXKBrowserView::FXKBrowserView() = default;

FXKBrowserView::FXKBrowserView(FXComposite* parent, const Processor::Ref<FXKBrowser>& browser, FXuint opts,
                               FXint x, FXint y, FXint w, FXint h)
    : FXKContainerWindow(parent, opts, x, y, w, h), browser_(browser) {
    // Starts with the layout marked stale, so no position is relied on before the first layout.
    flags |= FLAG_ENABLED | FLAG_RECALC;
    changeWindowFlags(this, TK_FLAG_THEMED | TK_FLAG_LAYOUT_DIRTY, 0);
}

FXKBrowserView::~FXKBrowserView() {
    // A view deleted while the browser lives on leaves its set of views.
    detachFromBrowser();
    // Both refer to elements, so they are cleared before deleteChildren frees the tree.
    cursor_ = nullptr;
    setHotElement(nullptr);
    getRoot().deleteChildren();
    delete popup_;
    popup_ = nullptr;
    delete rootItem_;
    rootItem_ = nullptr;
    delete anchor_;
    anchor_ = nullptr;
    // The reference goes last because detaching needs the browser; if it was the last one, the
    // browser goes with it.
    browser_ = nullptr;
}

// The destructor sends this too, so it can arrive for a view that was never created or was already
// detached by destroy.
void FXKBrowserView::detachFromBrowser() {
    if (browser_)
        browser_->handle(this, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
}

void FXKBrowserView::create() {
    // A window that already has an id is attached; a second pass would attach it again.
    if (id())
        return;
    FXKContainerWindow::create();
    if (browser_)
        browser_->handle(this, FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr);
}

void FXKBrowserView::destroy() {
    // Detaches while the window still exists, the reverse of the order in create. The popup is
    // kept and only loses its window.
    if (id()) {
        detachFromBrowser();
        if (popup_)
            popup_->destroy();
    }
    FXKContainerWindow::destroy();
}

void FXKBrowserView::resize(FXint w, FXint h) {
    // An unchanged size returns at once and leaves the layout valid.
    if (w == width && h == height)
        return;
    FXKContainerWindow::resize(w, h);
    flags |= FLAG_RECALC;
}

void FXKBrowserView::position(FXint x, FXint y, FXint w, FXint h) {
    // Only a new size makes the layout stale; a plain move still has to reach the base class, so
    // there is no early return as in resize.
    if (w != width || h != height)
        flags |= FLAG_RECALC;
    FXKContainerWindow::position(x, y, w, h);
}

void FXKBrowserView::forgetElement(const FXKTerminal* element) {
    FXKContainerWindow::forgetElement(element);
    // The cursor may also lie inside the element, as an item does in its group, so comparing the
    // two pointers would not be enough.
    if (cursor_ && cursor_->isWithin(element))
        cursor_ = nullptr;
}

// ---- virtual operations ------------------------------------------------------------------

void FXKBrowserView::clearElements() {
    // The root item and the anchor stay. A caller that wants the cursor back must clone its item
    // first, as refresh does.
    cursor_ = nullptr;
    setHotElement(nullptr);
    getRoot().deleteChildren();
}

// The last argument is not used here. False tells getContextMenu to discard the pane.
bool FXKBrowserView::fillContextMenu(FXMenuPane* pane, const FXKBrowserItem* item, FXuint) {
    if (!item || !browser_)
        return false;
    return browser_->addItemCommands(pane, item);
}

bool FXKBrowserView::isItemSelected(const FXKBrowserItem* item) {
    return browser_ && browser_->isSelected(item);
}
bool FXKBrowserView::isElementSelected(const FXKTerminal* element) {
    return isItemSelected(itemOfElement(element));
}

bool FXKBrowserView::canActivate(const FXKBrowserItem* item) {
    // Browse-only is asked first, so in that mode the answer is true even for a null item.
    if (isBrowseOnly())
        return true;
    return browser_ && item && browser_->isEnabled(item);
}
bool FXKBrowserView::canActivateElement(const FXKTerminal* element) {
    return canActivate(itemOfElement(element));
}

bool FXKBrowserView::canExecute(const FXKBrowserItem* item) {
    // Compares by equality, not by address, so a copy of the cursor's item also passes.
    return hasFocus() && !isBrowseOnly() && item && sameItem(getCursorItem(), item);
}
bool FXKBrowserView::canExecuteElement(const FXKTerminal* element) {
    return canExecute(itemOfElement(element));
}

FXint FXKBrowserView::getItemCheck(const FXKBrowserItem* item) {
    // Without a browser everything counts as unchecked (0).
    return browser_ ? browser_->getCheck(item) : 0;
}
FXint FXKBrowserView::getElementCheck(const FXKTerminal* element) {
    return getItemCheck(itemOfElement(element));
}

bool FXKBrowserView::isItemCheckable(const FXKBrowserItem* item) {
    return browser_ && item && browser_->isCheckable(item);
}
bool FXKBrowserView::isElementCheckable(const FXKTerminal* element) {
    return isItemCheckable(itemOfElement(element));
}

void FXKBrowserView::makeVisible(FXKTerminal* element) {
    if (!element)
        return;
    FXKPoint p = element->windowPosition();
    // Wide integers keep the sums below from overflowing; the results are cut back to FXint at the
    // end.
    int64_t left = p.x, top = p.y;
    int64_t right = left + element->getWidth(), bottom = top + element->getHeight();
    int64_t w = viewport_w, h = viewport_h;
    int64_t x = pos_x, y = pos_y;
    if (right >= w) {
        x -= right - w;
        left -= right - w;
    }
    if (left < 1)
        x -= left;
    // With a viewport 100 high and an element at top 90 and height 20, bottom is 110, so y drops
    // by 10 and top becomes 80. The last test then has nothing to correct.
    if (bottom >= h) {
        y -= bottom - h;
        top -= bottom - h;
    }
    // Runs second, so the top edge wins when the element is too tall: at top 10 and height 150 in
    // a viewport of 100, y first drops by 60 and top becomes -50, then y rises by 50, which puts
    // the top edge at 0.
    if (top < 1)
        y -= top;
    // Scroll positions are zero or negative, so 0 is the upper limit.
    auto clamp = [](int64_t v) { return FXint(std::max<int64_t>(-0x7fffffff, std::min<int64_t>(0, v))); };
    setPosition(clamp(x), clamp(y));
}

void FXKBrowserView::relayout(bool deep) {
    recalc();
    // The elements are invalidated only on request; otherwise just the view itself is laid out
    // again.
    if (deep) {
        for (FXKTerminal* e : getElements())
            e->recalc();
    }
    flags |= FLAG_RECALC;
}

void FXKBrowserView::fillItem(FXKBrowserViewItem* element) {
    if (!element)
        return;
    // Preparing comes first, because updateFromItem reads what the item then holds.
    if (browser_)
        browser_->prepareItem(element->getItem());
    element->updateFromItem();
}

void FXKBrowserView::fillGroup(FXKBrowserViewGroup* group) {
    if (!group)
        return;
    // A group may stand without an item; it is then only updated.
    if (group->hasItem() && browser_)
        browser_->prepareItem(group->getItem());
    group->updateFromItem();
}

bool FXKBrowserView::acceptsItem(const FXKBrowserItem* item) {
    if (!item)
        return false;
    // When groups stand for the parents, a container is not listed as an item as well.
    if (groupsByParent() && item->isContainer())
        return false;
    return browser_ && browser_->isShown(item);
}

bool FXKBrowserView::setRootItem(const FXKBrowserItem* item) {
    // Answers whether the root changed, which refresh takes as its reason to rebuild. Two nulls
    // count as the same.
    if (sameItem(rootItem_, item))
        return false;
    // Cloned before the old copy is deleted, so a clone that throws leaves rootItem_ intact.
    FXKBrowserItem* copy = item ? item->clone() : nullptr;
    delete rootItem_;
    rootItem_ = copy;
    return true;
}

// Works out which item should be shown now, while rootItem_ holds the one shown last. The result
// belongs to the browser and may be null. In a view that shows the current item, a current item
// that is no container leads to the browser's root.
FXKBrowserItem* FXKBrowserView::getRootItem() {
    if (!browser_)
        return nullptr;
    if (options & BROWSERVIEW_SHOW_CURRENT) {
        FXKBrowserItem* current = browser_->getCurrentItem();
        if (current && current->isContainer())
            return current;
        return browser_->getRootItem();
    }
    return browser_->getLocationItem();
}

// The view owns the menu, which stays valid until the next call. Null means that nothing was
// filled in, and onCmdContextMenu then turns to the browser.
FXMenuPane* FXKBrowserView::getContextMenu(const FXKBrowserItem* item) {
    delete popup_; // deleting destroys it
    popup_ = new FXMenuPane(this);
    if (!fillContextMenu(popup_, item, 3)) {
        delete popup_;
        popup_ = nullptr;
    }
    return popup_;
}

// Zero means equal, so these defaults put no element before another.
FXint FXKBrowserView::compareItems(const FXKBrowserViewItem*, const FXKBrowserViewItem*, FXint) { return 0; }
FXint FXKBrowserView::compareGroups(const FXKBrowserViewGroup*, const FXKBrowserViewGroup*) { return 0; }

// Moves only the view's cursor, not the browser's current item. Null takes the cursor away; the
// old and the new element are both repainted.
void FXKBrowserView::moveCursorElement(FXKTerminal* element) {
    if (cursor_)
        cursor_->update();
    if (element) {
        // With a stale layout the element's position cannot be trusted, so scrolling to it is left
        // pending.
        if (flags & FLAG_RECALC)
            viewState_ |= VIEW_MAKE_VISIBLE_PENDING;
        else
            makeVisible(element);
        element->update();
    }
    cursor_ = element;
}

// An item that has no element here leaves the view without a cursor.
void FXKBrowserView::setCursorItem(const FXKBrowserItem* item) { moveCursorElement(findElement(item)); }

void FXKBrowserView::moveCursorTo(FXKTerminal* element, FXuint key, FXuint state) {
    if (!element)
        return;
    // An element with an item goes through the browser, and the cursor follows by a refresh. A
    // group without an item is unknown to the browser, so its cursor move happens here directly.
    if (FXKBrowserItem* item = itemOfElement(element)) {
        selectByInput(item, key, state);
        return;
    }
    if (dynamic_cast<FXKBrowserViewGroup*>(element))
        moveCursorElement(element);
}

// The item belongs to its element; callers clone it before doing anything that may send
// notifications.
FXKBrowserItem* FXKBrowserView::itemAt(FXint x, FXint y) { return itemOfElement(elementAt(x, y)); }

// ---- selection by input --------------------------------------------------------------------

bool FXKBrowserView::selectByInput(const FXKBrowserItem* item, FXuint key, FXuint state) {
    if (!item || !browser_)
        return false;
    // The item may be an element's copy that a notification replaces: keep one.
    std::unique_ptr<FXKBrowserItem> own(item->clone());
    item = own.get();
    FXKBrowser* b = browser_.Get();
    // A range needs Shift, a current item, an anchor, and a click on something other than the
    // current item.
    bool range =
        (state & TK_MOD_SHIFT) && b->getCurrentItem() && anchor_ && !sameItem(item, b->getCurrentItem());
    FXKBrowserViewIterator clicked, anchorAt;
    if (range) {
        clicked = findItemElement(item);
        anchorAt = findItemElement(anchor_);
        // An anchor (or a clicked item) no longer shown: a plain click.
        range = clicked != itemsEnd() && anchorAt != itemsEnd();
    }
    if (!range) {
        // A plain click also moves the anchor. A range leaves it in place, so the next Shift click
        // extends from the same end.
        b->select(item, key, state, true);
        FXKBrowserItem* copy = item->clone();
        delete anchor_;
        anchor_ = copy;
    } else {
        // The clicked item goes first with the keys as pressed, since this call may replace the
        // selection. The anchor and the items between are then added with Control, which keeps the
        // others.
        b->select(item, key, state, false);
        if (!b->isSelected(anchor_))
            b->select(anchor_, key, state | TK_MOD_CONTROL, false);
        // The elements strictly between the two ends, in view order.
        std::vector<std::unique_ptr<FXKBrowserItem>> between;
        // In a list A B C D E with anchor B and a click on E, the walk skips A, starts at B,
        // collects C and D and stops at E. Either end may come first. The items are only cloned
        // here and selected afterwards, so no selection call runs during the walk.
        bool inside = false;
        for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it) {
            if (it == clicked || it == anchorAt) {
                if (inside)
                    break;
                inside = true;
                continue;
            }
            if (inside && it.element() && it.element()->getItem())
                between.emplace_back(it.element()->getItem()->clone());
        }
        for (const auto& i : between) {
            // Control can toggle, so an item that is already selected must be passed over or it
            // would be switched off.
            if (!b->isSelected(i.get()))
                b->select(i.get(), key, state | TK_MOD_CONTROL, false);
        }
        // The selections of the range were made silently; this is the call that notifies.
        b->setCurrentItem(item, true);
    }
    // Making the container the location changes what getRootItem answers in views that do not
    // follow the current item.
    if ((options & BROWSERVIEW_OPEN_LOCATION) && item->isContainer())
        b->setLocationItem(item, true);
    // The cursor is not moved here but by the refresh asked for; true tells the caller that it is
    // still to follow.
    if (!sameItem(b->getCurrentItem(), getCursorItem())) {
        requestRefresh(this, FXKBrowser::CHANGE_CURRENT);
        return true;
    }
    return false;
}

// ---- refresh --------------------------------------------------------------------------------

void FXKBrowserView::refresh(FXuint bits) {
    if (!browser_)
        return;
    // setRootItem stands first because it must run even when the bits alone force a rebuild.
    // CHANGE_RETRY is 0x11, two bits, and either one is enough: CHANGE_ENABLED (16) also rebuilds.
    if (setRootItem(getRootItem()) || (bits & FXKBrowser::CHANGE_RETRY)) {
        // clearElements frees the element that owns this item, so a copy is needed to find the
        // place again.
        std::unique_ptr<FXKBrowserItem> old(getCursorItem() ? getCursorItem()->clone() : nullptr);
        clearElements();
        // Decided once, so that beginning and ending the wait cursor stay paired.
        bool waiting = (viewState_ & VIEW_WAIT_CURSOR) && id();
        if (waiting)
            getApp()->beginWaitCursor();
        populate(rootItem_, populatesDeep());
        // The elements have just been built anew, so reading the details again would be repeated
        // work.
        bits &= ~FXuint(FXKBrowser::CHANGE_DETAILS);
        // The cursor returns to the same item if it is still listed, otherwise to the first
        // element. A cursor set during populate is left alone.
        if (!cursor_ && !isEmpty()) {
            FXKTerminal* e = old ? findElement(old.get()) : nullptr;
            cursor_ = e ? e : itemsBegin().element();
        }
        getRoot().create();
        if (sortsItems())
            sort();
        if (waiting)
            getApp()->endWaitCursor();
        update();
    }
    // Comes after the rebuild, so the current item is looked up among the new elements. A null
    // current item leaves the cursor where it is.
    if (bits & FXKBrowser::CHANGE_CURRENT) {
        FXKBrowserItem* current = browser_->getCurrentItem();
        if (current && !sameItem(getCursorItem(), current))
            setCursorItem(current);
    }
    // Refills just the cursor's element, not the whole view.
    if ((bits & FXKBrowser::CHANGE_DETAILS) && cursor_) {
        if (FXKBrowserViewItem* i = dynamic_cast<FXKBrowserViewItem*>(cursor_))
            fillItem(i);
        else if (FXKBrowserViewGroup* g = dynamic_cast<FXKBrowserViewGroup*>(cursor_))
            fillGroup(g);
        update();
    }
}

// ---- message handlers --------------------------------------------------------------------------

long FXKBrowserView::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    // Gives the keyboard a place to start from; the browser's current item is not changed.
    if (!cursor_ && !isEmpty())
        cursor_ = itemsBegin().element();
    if (cursor_)
        cursor_->update();
    return FXKContainerWindow::onFocusIn(sender, sel, ptr);
}

long FXKBrowserView::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    if (cursor_)
        cursor_->update();
    return FXKContainerWindow::onFocusOut(sender, sel, ptr);
}

long FXKBrowserView::onLeftBtnPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // Lets clickItem, reached through the command sent below, read the modifier keys and the click
    // count.
    EventScope scope(currentEvent_, event);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(TK_SEL_FOCUS_SELF, 0), ptr);
    if (event && isEnabled() && !isBrowseOnly()) {
        FXKTerminal* e = elementAt(event->win_x, event->win_y);
        if (FXKBrowserViewItem* item = dynamic_cast<FXKBrowserViewItem*>(e)) {
            FXKContainerWindow::onLeftBtnPress(sender, sel, ptr);
            return handle(this, FXSEL(SEL_COMMAND, ID_ITEM_CLICKED), item->getItem());
        }
        // The group itself is sent, not its item, because onCmdGroupClicked expects the element.
        if (FXKBrowserViewGroup* group = dynamic_cast<FXKBrowserViewGroup*>(e)) {
            FXKContainerWindow::onLeftBtnPress(sender, sel, ptr);
            return handle(this, FXSEL(SEL_COMMAND, ID_GROUP_CLICKED), group);
        }
        // A press on empty space deselects just the cursor's item. It is cloned because the
        // notification may replace the element that owns it.
        if (!e && browser_) {
            if (FXKBrowserItem* cursorItem = getCursorItem()) {
                std::unique_ptr<FXKBrowserItem> copy(cursorItem->clone());
                browser_->selectItem(copy.get(), false, true);
            }
        }
    }
    return FXKContainerWindow::onLeftBtnPress(sender, sel, ptr);
}

long FXKBrowserView::onNotifySelected(FXObject*, FXSelector sel, void* ptr) {
    FXKTerminal* e = findElement(static_cast<FXKBrowserItem*>(ptr));
    if (!e || !browser_)
        return 0;
    // The same message reports several state sets, and the browser's last change tells which. A
    // check mark taken from a group is passed on as ID_GROUP_UNCHECKED; a change in another set,
    // such as STATE_UNCHECKED, only repaints.
    if (browser_->getLastChange().set == FXKBrowser::STATE_CHECKED) {
        bool selected = FXSELTYPE(sel) == SEL_SELECTED;
        bool group = dynamic_cast<FXKBrowserViewGroup*>(e) != nullptr;
        FXint id = group ? (selected ? ID_GROUP_CHECKED : ID_GROUP_UNCHECKED)
                         : (selected ? ID_ITEM_CHECKED : ID_ITEM_UNCHECKED);
        return handle(this, FXSEL(SEL_COMMAND, id), e);
    }
    e->update();
    return 0;
}

long FXKBrowserView::onNotifyDeleted(FXObject*, FXSelector, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    if (!item)
        return 0;
    // The root copy and the cursor are dropped at once; the old elements go in the rebuild that
    // CHANGE_RETRY forces.
    if (rootItem_ && rootItem_->isEqual(item)) {
        // The shown container itself went away.
        setRootItem(nullptr);
        cursor_ = nullptr;
        if (browser_)
            browser_->setCurrentItem(nullptr, true);
        requestRefresh(this, FXKBrowser::CHANGE_RETRY);
        return 0;
    }
    if (FXKTerminal* e = findElement(item))
        delete e; // drops the cursor when it is or lies inside the element
    return 0;
}

long FXKBrowserView::onNotifyInserted(FXObject*, FXSelector, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    // An item that already has an element is ignored, so a repeated notification adds no second
    // one.
    if (!item || !acceptsItem(item) || findElement(item))
        return 0;
    FXKBrowserViewItem* e = makeElementFor(item->clone());
    if (sortsItems())
        sort();
    // Before the view has a window there is nothing to create the element in.
    if (e && id())
        e->create();
    return 0;
}

long FXKBrowserView::onNotifyVerify(FXObject*, FXSelector, void* ptr) {
    FXKTerminal* e = findElement(static_cast<FXKBrowserItem*>(ptr));
    if (!e)
        return 0;
    // The item's data changed in place, so its element is read again and keeps its position.
    if (FXKBrowserViewItem* i = dynamic_cast<FXKBrowserViewItem*>(e))
        fillItem(i);
    else if (FXKBrowserViewGroup* g = dynamic_cast<FXKBrowserViewGroup*>(e))
        fillGroup(g);
    e->update();
    return 0;
}

long FXKBrowserView::onNotifyChanged(FXObject*, FXSelector, void* ptr) {
    // The browser's flushed change bits come to refresh here, beside the
    // bits the view asks for itself through requestRefresh.
    refresh(dataBits(ptr));
    return 1;
}

long FXKBrowserView::onQueryHelp(FXObject* sender, FXSelector, void* ptr) {
    if (!browser_)
        return 0;
    // Passes the original sender on, so the browser answers it directly.
    return browser_->handle(sender, FXSEL(SEL_UPDATE, FXKBrowser::ID_QUERY_HELP), ptr);
}

long FXKBrowserView::onQueryTip(FXObject* sender, FXSelector, void* ptr) {
    FXint x = 0, y = 0;
    // Without an event the pointer's present position stands in.
    if (const FXEvent* event = static_cast<const FXEvent*>(ptr)) {
        x = event->win_x;
        y = event->win_y;
    } else {
        FXuint buttons;
        getCursorPosition(x, y, buttons);
    }
    FXKBrowserItem* item = itemAt(x, y);
    if (!item || !browser_ || !sender)
        return 0;
    FXString tip = browser_->getItemTip(item).toUTF8();
    // The string is local, so the sender has to take its text during this call.
    sender->handle(this, FXSEL(SEL_COMMAND, TK_ID_SETSTRINGVALUE), &tip);
    return 1;
}

long FXKBrowserView::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    EventScope scope(currentEvent_, event);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(TK_SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled())
        return 0;
    FXKBrowserItem* found = event ? itemAt(event->win_x, event->win_y) : nullptr;
    // An empty place still gets a menu, even in a browse-only view; over an item, such a view
    // shows none.
    if (!found)
        return handle(this, FXSEL(SEL_COMMAND, ID_CONTEXT_MENU), ptr);
    if (isBrowseOnly() || !browser_)
        return 0;
    std::unique_ptr<FXKBrowserItem> item(found->clone());
    if (canActivate(item.get())) {
        // An item outside the selection replaces it, cleared silently because the next call
        // notifies. An item inside keeps the whole selection, so the menu can apply to all of it.
        if (!browser_->isSelected(item.get()))
            browser_->clearState(FXKBrowser::STATE_SELECTED, false);
        browser_->setCurrentAndSelect(item.get(), true);
        if ((options & BROWSERVIEW_OPEN_LOCATION) && item->isContainer())
            browser_->setLocationItem(item.get(), true);
        if (!sameItem(browser_->getCurrentItem(), getCursorItem()))
            requestRefresh(this, FXKBrowser::CHANGE_CURRENT);
    } else {
        // An item that cannot be activated gets the cursor but is not selected; its menu still
        // opens.
        setCursorItem(item.get());
    }
    return handle(this, FXSEL(SEL_COMMAND, ID_CONTEXT_MENU), ptr);
}

long FXKBrowserView::onCmdContextMenu(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    std::unique_ptr<FXKBrowserItem> item;
    FXint x = 0, y = 0;
    // With an event, the menu is for the item under the pointer and opens there. Without one, it
    // is for the cursor's item and opens at that element's corner, or at the view's own corner
    // when there is no cursor.
    if (event) {
        if (FXKBrowserItem* at = itemAt(event->win_x, event->win_y))
            item.reset(at->clone());
        FXuint buttons;
        FXWindow::getRoot()->getCursorPosition(x, y, buttons);
    } else {
        if (FXKBrowserItem* at = getCursorItem())
            item.reset(at->clone());
        if (cursor_) {
            FXKPoint p = cursor_->windowPosition();
            x = p.x;
            y = p.y;
        }
        clientToScreen(this, x, y);
    }
    FXMenuPane* menu = getContextMenu(item.get());
    // The browser may show a menu of its own; the item it is given can be null.
    if (!menu)
        return browser_ && browser_->showItemMenu(item.get(), this, x, y) ? 1 : 0;
    menu->create();
    getApp()->forceRefresh();
    menu->popup(nullptr, x, y, 0, 0);
    return 1;
}

long FXKBrowserView::onClicked(FXObject*, FXSelector, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    // The target comes first, and if it handles the click the check mark is not toggled.
    if (target && target->tryHandle(this, FXSEL(SEL_CLICKED, message), ptr))
        return 1;
    if (browser_ && item && (browser_->getOptions() & FXKBrowser::OPT_CHECKBOXES) &&
        browser_->isCheckable(item))
        return handle(this, FXSEL(SEL_COMMAND, ID_TOGGLE_CHECK), ptr);
    return 0;
}

long FXKBrowserView::onDoubleClicked(FXObject*, FXSelector, void* ptr) {
    if (target)
        return target->tryHandle(this, FXSEL(SEL_DOUBLECLICKED, message), ptr);
    return 1;
}

long FXKBrowserView::onCmdToggleCheck(FXObject*, FXSelector, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    // State 2 toggles. The repaint comes with the browser's notification, not from here.
    if (browser_ && item)
        browser_->setCheck(item, 0, true, 2);
    return 1;
}

long FXKBrowserView::onCmdToggleGroupCheck(FXObject*, FXSelector, void* ptr) {
    // The pointer must have been sent as an FXObject; the dynamic cast then turns away elements
    // that are not groups, and null.
    FXKBrowserViewGroup* group = dynamic_cast<FXKBrowserViewGroup*>(static_cast<FXObject*>(ptr));
    if (!group || !group->hasItem() || !browser_)
        return 0;
    browser_->setCheck(group->getItem(), 0, true, 2);
    return 1;
}

long FXKBrowserView::onCmdCheckChanged(FXObject*, FXSelector, void* ptr) {
    // Accepts items and groups alike, since the four check commands all end here.
    if (FXKTerminal* e = dynamic_cast<FXKTerminal*>(static_cast<FXObject*>(ptr)))
        e->update();
    return 1;
}

// The item must not be null; both callers check that. It is cloned because selecting may replace
// the element that owns it.
long FXKBrowserView::clickItem(const FXKBrowserItem* item) {
    std::unique_ptr<FXKBrowserItem> own(item->clone());
    // A command sent without a mouse event counts as a plain click with no modifier keys.
    FXuint state = currentEvent_ ? currentEvent_->state : 0;
    selectByInput(own.get(), 0, state);
    // Selection has already happened when the double click is reported. Only a count of exactly 2
    // qualifies; a third click is reported as a single one.
    if (currentEvent_ && currentEvent_->click_count == 2)
        return handle(this, FXSEL(SEL_DOUBLECLICKED, 0), own.get());
    return handle(this, FXSEL(SEL_CLICKED, 0), own.get()) ? 1 : 0;
}

long FXKBrowserView::onCmdItemClicked(FXObject*, FXSelector, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    return item ? clickItem(item) : 0;
}

long FXKBrowserView::onCmdGroupClicked(FXObject*, FXSelector, void* ptr) {
    FXKBrowserViewGroup* group = dynamic_cast<FXKBrowserViewGroup*>(static_cast<FXObject*>(ptr));
    // A group without an item has nothing to select, so the click goes unhandled.
    if (!group || !group->hasItem())
        return 0;
    return clickItem(group->getItem());
}

} // namespace FX
