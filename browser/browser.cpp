/*
 * Implements the common part of a browser: a tree of items with a current item, a location item
 * and one set of items for each state. Other browsers can be linked in at points of the tree, and
 * many questions about an item are passed to the linked browser before the default answer is
 * given. Items that the browser keeps are clones which it owns and deletes. Changes are gathered
 * as bits by postChange and reach the views together, when the queued flush runs onFlush and
 * applyChanges.
 */
#include "browser/browser.h"

#include <utility>

#include "appframe/app.h"
#include "runtime/common/message_table.h"

namespace FX {

namespace {

constexpr unsigned kPropertiesText = 469; // "Properties" \t \t its status help

// A browser's SEL_CHANGED data is the change bits, not a pointer.
void* bitsData(FXuint bits) { return reinterpret_cast<void*>(static_cast<FXuval>(bits)); }
// The inverse of bitsData. The cast goes through FXuval because a pointer can be wider than
// FXuint.
FXuint dataBits(void* data) { return static_cast<FXuint>(reinterpret_cast<FXuval>(data)); }

} // namespace

// Of the messages with ID_NOTIFY, SEL_CHANGED only adds bits to the queue, while insertions and
// deletions are passed to the views at once.
FXDEFMAP(FXKBrowser)
FXKBrowserMap[] = {
    FXMAPFUNC(SEL_SELECTED, 0, FXKBrowser::onSelected),
    FXMAPFUNC(SEL_DESELECTED, 0, FXKBrowser::onDeselected),
    FXMAPFUNC(SEL_COMMAND, FXKBrowser::ID_SELECT, FXKBrowser::onCmdSelect),
    FXMAPFUNC(SEL_DESELECTED, FXKBrowser::ID_DESELECT, FXKBrowser::onCmdDeselect),
    FXMAPFUNC(SEL_UPDATE, FXKBrowser::ID_QUERY_HELP, FXKBrowser::onQueryHelp),
    FXMAPFUNC(SEL_UPDATE, FXKBrowser::ID_QUERY_TIP, FXKBrowser::onQueryTip),
    FXMAPFUNC(SEL_CHORE, FXKBrowser::ID_FLUSH, FXKBrowser::onFlush),
    FXMAPFUNC(SEL_CHANGED, FXKDocument::ID_NOTIFY, FXKBrowser::onChanged),
    FXMAPFUNC(SEL_INSERTED, FXKDocument::ID_NOTIFY, FXKBrowser::onForward),
    FXMAPFUNC(SEL_DELETED, FXKDocument::ID_NOTIFY, FXKBrowser::onForward),
};
FXIMPLEMENT(FXKBrowser, FXKDocument, FXKBrowserMap, ARRAYNUMBER(FXKBrowserMap))

// ---- construction ---------------------------------------------------------------

FXKBrowser::FXKBrowser() : FXKBrowser(nullptr) {}

FXKBrowser::FXKBrowser(FXApp* app) : app_(app) {
    // Each state below STATE_COUNT gets its set here, so the rest of the class indexes sets_
    // without testing for null.
    for (FXuint i = 0; i < STATE_COUNT; ++i)
        sets_[i] = new FXKItemStateSet(this, i);
}

FXKBrowser::~FXKBrowser() {
    // A flush may still be queued with this browser as its target, and it would be delivered to a
    // destroyed object if it were not removed. A browser made without an application looks for the
    // global one.
    if (FXKelvaneApp* app = dynamic_cast<FXKelvaneApp*>(app_ ? app_ : FXApp::instance()))
        app->removeChore(this);
    for (auto& entry : links_) {
        Link& link = entry.second;
        delete link.item;
        delete link.anchor;
        // The linked browser has this one as a view and must drop it before the object is gone.
        if (link.browser)
            link.browser->handle(this, FXSEL(TK_SEL_DETACH_VIEW, 0), this);
    }
    links_.clear();
    delete locationItem_;
    delete currentItem_;
    delete rootItem_;
    delete commandHandler_;
    locationItem_ = currentItem_ = rootItem_ = nullptr;
    commandHandler_ = nullptr;
    for (FXKItemStateSet*& set : sets_) {
        delete set;
        set = nullptr;
    }
}

// Takes over the item and deletes the former root, so a pointer to the old root must not be used
// after this call.
void FXKBrowser::setRootItemOwned(std::unique_ptr<FXKBrowserItem> item) {
    delete rootItem_;
    rootItem_ = item.release();
}

// Entries made by addItemCommands have the handler as their message target, so a menu built with
// the old handler must not be used once it has been replaced.
void FXKBrowser::setCommandHandler(std::unique_ptr<FXKBrowserCommandHandler> handler) {
    delete commandHandler_;
    commandHandler_ = handler.release();
}

// ---- links ------------------------------------------------------------------------

FXKBrowser::Link* FXKBrowser::findLink(const FXKBrowserItem* item) {
    if (!item || links_.empty())
        return nullptr;
    // The key is the quick way. An item without a key, or with one that is no longer in the map,
    // is matched by its place in the tree below.
    if (item->linkKey != 0) {
        auto it = links_.find(item->linkKey);
        if (it != links_.end())
            return &it->second;
    }
    for (auto& entry : links_) {
        // Any relation to the anchor is enough, not just equality, and the first match in map
        // order wins. The result points into links_, so it is good only while that entry stays
        // there.
        if (entry.second.anchor && entry.second.anchor->compare(item) != FXKBrowserItem::UNRELATED)
            return &entry.second;
    }
    return nullptr;
}

// Null when there is no link and also when the link holds no browser. The result is a plain
// pointer that does not keep the browser alive.
FXKBrowser* FXKBrowser::linkedBrowser(const FXKBrowserItem* item) {
    Link* link = findLink(item);
    return link && link->browser ? link->browser.Get() : nullptr;
}

// ---- presentation -----------------------------------------------------------------

FXKItemEnumerator* FXKBrowser::enumerateChildren(const FXKBrowserItem* item, FXuint flags) {
    if (!item)
        item = getRootItem();
    if (!item)
        return nullptr;
    // An item that failed before is refused here without another try, until applyChanges clears
    // the set for CHANGE_RETRY. For a linked item the linked browser's own set decides.
    if (!canEnumerate(item))
        return nullptr;
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->enumerateChildren(item, flags);
    FXKItemEnumerator* e = createEnumerator(item, links_, flags);
    // Bit 0 of flags asks for an enumerator that already stands on the first child; walkItems and
    // resolveItem rely on this.
    if (e && (flags & 1))
        e->first();
    // Null is remembered as a failure, so createEnumerator has to give an empty enumerator, not
    // null, for an item that merely has no children. The caller owns the enumerator returned.
    if (!e)
        sets_[STATE_NOT_ENUMERABLE]->addItem(item, false);
    return e;
}

// Without a createEnumerator of its own, a browser that has no link for the item marks it as not
// enumerable on the first try.
FXKItemEnumerator* FXKBrowser::createEnumerator(const FXKBrowserItem*, LinkMap&, FXuint) { return nullptr; }

bool FXKBrowser::isItemOpenable(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->isItemOpenable(item);
    return true;
}

// Looked up in this browser's own set even for a linked item, unlike canEnumerate, which asks the
// linked browser.
bool FXKBrowser::isSelected(const FXKBrowserItem* item) { return sets_[STATE_SELECTED]->containsItem(item); }
// The disabled, hidden, not-checkable and not-enumerable sets list exceptions: an item in none of
// them is enabled, shown, checkable and enumerable.
bool FXKBrowser::isEnabled(const FXKBrowserItem* item) { return !sets_[STATE_DISABLED]->containsItem(item); }

bool FXKBrowser::canEnumerate(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->canEnumerate(item);
    return !sets_[STATE_NOT_ENUMERABLE]->containsItem(item);
}

bool FXKBrowser::isShown(const FXKBrowserItem* item) { return !sets_[STATE_HIDDEN]->containsItem(item); }
bool FXKBrowser::isCheckable(const FXKBrowserItem* item) {
    return !sets_[STATE_NOT_CHECKABLE]->containsItem(item);
}

bool FXKBrowser::hasState(FXuint set, const FXKBrowserItem* item) {
    // The checked state is answered by getCheck and not by looking in a set; any non-zero check
    // value counts. It is therefore tested before the range check and the set lookup.
    if (set == STATE_CHECKED)
        return getCheck(item) != 0;
    if (set >= STATE_COUNT)
        return false;
    return sets_[set]->containsItem(item);
}

FXIcon* FXKBrowser::getItemIcon(const FXKBrowserItem* item, FXint size) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemIcon(item, size);
    return nullptr;
}

FXIcon* FXKBrowser::getItemAltIcon(const FXKBrowserItem* item, FXint size) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemAltIcon(item, size);
    return nullptr;
}

FXint FXKBrowser::getItemIconCount(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemIconCount(item);
    return 0;
}

FXIcon* FXKBrowser::getItemIconAt(const FXKBrowserItem* item, FXint index, FXint size) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemIconAt(item, index, size);
    return nullptr;
}

bool FXKBrowser::isStaticItem(const FXKBrowserItem*) { return false; }
bool FXKBrowser::isFramedItem(const FXKBrowserItem*) { return true; }

FXWString FXKBrowser::getItemTitle(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemTitle(item);
    return FXWString();
}

FXWString FXKBrowser::getItemHelp(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemHelp(item);
    return FXWString();
}

FXWString FXKBrowser::getItemDescription(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemDescription(item);
    return FXWString();
}

FXWString FXKBrowser::getItemDetails(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemDetails(item);
    return getItemDescription(item);
}

FXWString FXKBrowser::getItemTip(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getItemTip(item);
    return getItemHelp(item);
}

namespace {

// The Properties entry keeps an owned copy of its item as its user data.
class FXKItemMenuCommand : public FXMenuCommand {
public:
    // Takes ownership of item, which may be null. The caller passes a clone, so the menu entry
    // does not depend on how long the original item lives.
    FXKItemMenuCommand(FXComposite* parent, const FXString& text, FXIcon* icon, FXObject* target,
                       FXSelector selector, FXKBrowserItem* item)
        : FXMenuCommand(parent, text, icon, target, selector, 0) {
        setUserData(item);
    }
    // The cast is right only while the user data is the pointer given to the constructor, so
    // nothing else may be stored there.
    ~FXKItemMenuCommand() override { delete static_cast<FXKBrowserItem*>(getUserData()); }
};

} // namespace

bool FXKBrowser::addItemCommands(FXMenuPane* pane, const FXKBrowserItem* item) {
    // False means that no entry was added: there is no pane, no handler, or the handler has
    // Properties switched off.
    if (!pane || !commandHandler_ || !commandHandler_->isCommandEnabled(ID_PROPERTIES))
        return false;
    FXString label = toFoxLabel(FXWString(message_text(kPropertiesText)));
    // The entry has no picture: the resource library holds none for it.
    FXMenuCommand* command = new FXKItemMenuCommand(pane, label, nullptr, commandHandler_, ID_PROPERTIES,
                                                    item ? item->clone() : nullptr);
    setViewControl(command);
    return true;
}

bool FXKBrowser::showItemMenu(const FXKBrowserItem*, FXWindow*, FXint, FXint) { return false; }

bool FXKBrowser::prepareItem(FXKBrowserItem* item) {
    if (item)
        item->prepare();
    return true;
}

FXint FXKBrowser::compareItemTexts(const FXKBrowserItem* a, const FXWString& textA, const FXKBrowserItem* b,
                                   const FXWString& textB) {
    // One linked item is enough to hand over the whole pair, so the order within a linked part is
    // decided by the browser that knows its items. The link of a is preferred to that of b.
    FXKBrowser* linked = linkedBrowser(a);
    if (!linked)
        linked = linkedBrowser(b);
    if (linked)
        return linked->compareItemTexts(a, textA, b, textB);
    return FXWString::caseCompare(textA, textB);
}

FXKBrowser::PreviewFactory FXKBrowser::getPreviewFactory(const FXKBrowserItem* item) {
    if (FXKBrowser* linked = linkedBrowser(item))
        return linked->getPreviewFactory(item);
    return defaultPreviewFactory_;
}

// Shared by all browsers and null until set, so getPreviewFactory can answer null.
FXKBrowser::PreviewFactory FXKBrowser::defaultPreviewFactory_ = nullptr;

void FXKBrowser::setDefaultPreviewFactory(PreviewFactory factory) { defaultPreviewFactory_ = factory; }

// Walks down from item towards wanted, one level a round, and returns a clone that the caller must
// delete. With wanted two levels below item, the first round finds its parent as an ANCESTOR and
// the second finds wanted itself as SAME. If the way down breaks off, the result is the deepest
// item reached; it is null only when item is null or cannot be cloned.
FXKBrowserItem* FXKBrowser::resolveItem(const FXKBrowserItem* item, const FXKBrowserItem* wanted) {
    FXKBrowserItem* at = item ? item->clone() : nullptr;
    while (at && wanted) {
        FXKItemEnumerator* e = enumerateChildren(at, 1);
        if (!e)
            break;
        FXKBrowserItem* below = nullptr;
        for (; e->isValid(); e->next()) {
            FXKBrowserItem* child = e->getCurrent();
            if (!child)
                continue;
            FXint relation = child->compare(wanted);
            if (relation == FXKBrowserItem::SAME) {
                // Cloned before the enumerator is deleted, because child is the enumerator's
                // current item and may not outlive it.
                FXKBrowserItem* found = child->clone();
                delete e;
                delete at;
                return found;
            }
            if (relation == FXKBrowserItem::ANCESTOR) {
                below = child->clone();
                break;
            }
        }
        delete e;
        // No child leads further, so the item reached so far is the answer.
        if (!below)
            break;
        delete at;
        at = below;
    }
    return at;
}

FXKBrowserItem* FXKBrowser::copyItem(const FXKBrowserItem* item) { return item ? item->clone() : nullptr; }

FXIcon* FXKBrowser::loadIcon(const char* name, FXuint options, FXColor transparent) {
    return loadIconFrom(app_, name, options, transparent);
}

// ---- current and location item ---------------------------------------------------

void FXKBrowser::replaceCopy(FXKBrowserItem*& slot, const FXKBrowserItem* item) {
    // The copy is made first: the caller may hand in the old copy itself.
    FXKBrowserItem* copy = item ? item->clone() : nullptr;
    delete slot;
    slot = copy;
}

// Records what is changing before the target is told, so that a receiver can look it up in
// lastChange_ during the call. A viewType of 0 leaves the views out; setCurrent does this and
// informs them through the queue instead.
void FXKBrowser::announce(FXKBrowserItem* recorded, FXuint set, FXuint kind, void* data, FXuint viewType) {
    lastChange_.item = recorded;
    lastChange_.set = set;
    lastChange_.kind = kind;
    if (target_)
        target_->handle(this, FXSEL(SEL_CHANGED, selector_), data);
    if (viewType)
        notifyViews(viewType, data);
    // The recorded item may go right after the broadcast.
    lastChange_.item = nullptr;
}

// Replaces the current item without comparing it first; setCurrentItem is the one that skips an
// equal item. The pointer returned is the browser's own copy and is deleted by the next
// replacement.
FXKBrowserItem* FXKBrowser::setCurrent(const FXKBrowserItem* item, bool notify, FXuint bits) {
    replaceCopy(currentItem_, item);
    if (notify) {
        announce(currentItem_, STATE_NONE, LAST_CURRENT, currentItem_, 0);
        postChange(bits);
    }
    return currentItem_;
}

void FXKBrowser::setLocation(const FXKBrowserItem* item, bool notify) {
    replaceCopy(locationItem_, item);
    if (notify) {
        announce(currentItem_, STATE_NONE, LAST_LOCATION, locationItem_, 0);
        postChange(CHANGE_CURRENT);
    }
}

FXKBrowserItem* FXKBrowser::setCurrentItem(const FXKBrowserItem* item, bool notify) {
    // Setting an equal item keeps the old copy and sends nothing, so a receiver that sets the same
    // item again does not start an endless round of messages.
    if (!sameItem(item, currentItem_))
        setCurrent(item, notify, CHANGE_CURRENT);
    return currentItem_;
}

void FXKBrowser::setLocationItem(const FXKBrowserItem* item, bool notify) {
    if (!sameItem(item, locationItem_))
        setLocation(item, notify);
}

FXKBrowserItem* FXKBrowser::cloneCurrentItem() {
    if (!currentItem_)
        return nullptr;
    if (FXKBrowser* linked = linkedBrowser(currentItem_))
        return linked->copyItem(currentItem_);
    return copyItem(currentItem_);
}

// ---- change queue ----------------------------------------------------------------

void FXKBrowser::postChange(FXuint bits) {
    // At most one flush is pending: a new one replaces the queued one.
    if (FXKelvaneApp* app = dynamic_cast<FXKelvaneApp*>(app_))
        app->addChore(this, ID_FLUSH, nullptr, nullptr, true);
    // The chore carries no data, so the bits wait here and add up: two changes posted before the
    // flush reach the views as one message with both bits.
    pendingBits_ |= bits;
}

void FXKBrowser::applyChanges(FXuint bits) {
    // Done before the views are told, so that a view which enumerates again in response is not
    // refused because of an earlier failure.
    if (bits & CHANGE_RETRY)
        sets_[STATE_NOT_ENUMERABLE]->clearItems(false);
    // The signed comparison tests the top bit: when it is set, the states are kept even if
    // CHANGE_PURGE is set as well.
    if (FXint(bits) >= 0 && (bits & CHANGE_PURGE))
        purgeStates();
    notifyViews(SEL_CHANGED, bitsData(bits));
    if (app_)
        app_->refresh();
}

// Goes to the views directly and not through the queue; bits that are already pending stay there
// for their own flush.
void FXKBrowser::forceRefresh() {
    notifyViews(SEL_CHANGED, bitsData(CHANGE_FORCE));
    if (app_)
        app_->forceRefresh();
}

// ---- walking the tree ------------------------------------------------------------

FXint FXKBrowser::walkItems(const std::function<FXint(FXKBrowserItem*)>& visit, FXKBrowser* browser,
                            FXKBrowserItem* item, bool deep) {
    // A visitor answers 1 to go on. Any other value stops the whole walk, not just this branch,
    // and gives the result 0.
    if (item && visit(item) != 1)
        return 0;
    if (!browser)
        return 1;
    // Pre-order with an explicit stack of enumerators, so that a deep tree
    // does not deepen the call stack.
    std::vector<FXKItemEnumerator*> stack;
    // May push null when the item cannot be enumerated; the loop drops that like an exhausted
    // enumerator. A null item starts at the browser's root, whose children are visited but not the
    // root itself.
    stack.push_back(browser->enumerateChildren(item, 1));
    FXint result = 1;
    while (!stack.empty()) {
        FXKItemEnumerator* e = stack.back();
        if (!e || !e->isValid()) {
            delete e;
            stack.pop_back();
            continue;
        }
        FXKBrowserItem* child = e->getCurrent();
        // Both pointers are fetched while the enumerator stands on the child. The first goes to
        // the visitor, and the second tells whether there is a level below.
        FXKBrowserItem* kind = e->getCurrentItem();
        if (!child) {
            e->next();
            continue;
        }
        if (visit(child) != 1) {
            result = 0;
            break;
        }
        FXKItemEnumerator* below = nullptr;
        if (deep && kind && kind->isContainer())
            below = browser->enumerateChildren(child, 1);
        // Advanced before the lower level is pushed, so that the walk continues with the next
        // sibling once that level is done, but only after child has been used. For A with children
        // a1 and a2, followed by B, the order is A, a1, a2, B.
        e->next();
        if (below)
            stack.push_back(below);
    }
    // Enumerators are left here only when a visitor stopped the walk.
    for (FXKItemEnumerator* e : stack)
        delete e;
    return result;
}

// ---- message handlers ------------------------------------------------------------

long FXKBrowser::onSelected(FXObject*, FXSelector, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    // Set without notice, so the target gets no message from here; the change goes to the views
    // through the queue. The result is null when item is null.
    if (setCurrentItem(item, false)) {
        if (options_ & (OPT_SINGLE | OPT_EXTENDED))
            sets_[STATE_SELECTED]->addItem(item, true);
        postChange(CHANGE_CURRENT);
    }
    return 0;
}

long FXKBrowser::onDeselected(FXObject*, FXSelector, void* ptr) {
    const FXKBrowserItem* item = static_cast<const FXKBrowserItem*>(ptr);
    if (currentItem_ && !currentItem_->isEqual(item)) {
        delete currentItem_;
        currentItem_ = nullptr;
        postChange(CHANGE_CURRENT);
    }
    return 0;
}

long FXKBrowser::onCmdSelect(FXObject*, FXSelector, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    // A disabled item is ignored, yet the message still counts as handled.
    if (item && isEnabled(item)) {
        sets_[STATE_SELECTED]->addItem(item, false);
        notifyViews(SEL_SELECTED, item);
    }
    return 1;
}

long FXKBrowser::onCmdDeselect(FXObject*, FXSelector, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    // There is no test for a disabled item here, so one that was disabled after being selected can
    // still be taken out of the selection.
    if (item) {
        sets_[STATE_SELECTED]->removeItem(item, false);
        notifyViews(SEL_DESELECTED, item);
    }
    return 1;
}

namespace {
long sendText(FXObject* sender, FXObject* self, const FXWString& text) {
    // The sender gets the address of this local string, so it must take its copy during the call.
    FXString value = text.toUTF8();
    if (sender)
        sender->handle(self, FXSEL(SEL_COMMAND, TK_ID_SETSTRINGVALUE), &value);
    return 1;
}
} // namespace

long FXKBrowser::onQueryHelp(FXObject* sender, FXSelector, void*) {
    // An answer of 0 marks the query as unhandled when there is no current item to describe.
    if (!currentItem_)
        return 0;
    return sendText(sender, this, getItemHelp(currentItem_));
}

long FXKBrowser::onQueryTip(FXObject* sender, FXSelector, void*) {
    if (!currentItem_)
        return 0;
    return sendText(sender, this, getItemTip(currentItem_));
}

long FXKBrowser::onFlush(FXObject*, FXSelector, void* ptr) {
    // A flush queued by postChange brings a null pointer and adds no bits, while another sender
    // can pass bits of its own to be applied at once.
    pendingBits_ |= dataBits(ptr);
    FXuint bits = pendingBits_;
    // Changes posted while the views are told go to the next flush.
    pendingBits_ = 0;
    applyChanges(bits);
    return 1;
}

long FXKBrowser::onChanged(FXObject*, FXSelector, void* ptr) {
    // The data of this message must be change bits: a pointer sent here would be taken for bits.
    postChange(dataBits(ptr));
    return 1;
}

long FXKBrowser::onForward(FXObject*, FXSelector sel, void* ptr) {
    // Passed on during the call with the pointer unchanged, since nothing here keeps the data
    // alive until a later flush.
    notifyViews(FXSELTYPE(sel), ptr);
    return 0;
}

} // namespace FX
