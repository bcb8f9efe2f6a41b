// FXKBrowserView: the generic view of a browser. A container window that
// shows the children of one item of an FXKBrowser as item elements
// (FXKBrowserViewItem, terminals) inside group elements
// (FXKBrowserViewGroup, containers in the window's root), keeps a keyboard
// cursor on one element, turns clicks into selection, check-mark and
// activation messages, follows the browser's notifications and change bits
// and offers a context menu. It draws nothing beyond the element tree; the
// icon list derives from it and gives the look.
//
// Ownership: elements own copies of their items; the view owns its root
// item copy, the anchor copy and its last context menu, and holds the
// browser by counted reference. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "browser/browser.h"
#include "browser/element.h"

namespace FX {

class FXKBrowserView;

// An element showing one browser item (an owned copy; null when made by name).
class FXKBrowserViewItem : public FXKTerminal {
    FXDECLARE(FXKBrowserViewItem)
public:
    FXKBrowserViewItem() = default;
    // In `group`; takes the item over.
    FXKBrowserViewItem(FXKContainer* group, FXKBrowserItem* item);
    ~FXKBrowserViewItem() override;
    virtual void updateFromItem() {}
    FXKBrowserItem* getItem() const { return item_; }

private:
    FXKBrowserItem* item_ = nullptr;
};

// A group of item elements, with a key (0x7fffffff: the default group) and
// an optional item of its own (an owned copy).
class FXKBrowserViewGroup : public FXKContainer {
    FXDECLARE(FXKBrowserViewGroup)
public:
    enum : FXuint {
        DEFAULT_KEY = 0x7fffffff
    };
    FXKBrowserViewGroup() = default;
    // In the window's root: appended, or after `sibling`. Takes the item over.
    FXKBrowserViewGroup(FXKContainerWindow* window, FXuint key, FXKBrowserItem* item);
    FXKBrowserViewGroup(FXKTerminal* sibling, FXKContainerWindow* window, FXuint key, FXKBrowserItem* item);
    ~FXKBrowserViewGroup() override;
    virtual void updateFromItem() {}
    FXuint getKey() const { return key_; }
    FXKBrowserItem* getItem() const { return item_; }
    bool hasItem() const { return item_ != nullptr; }
    FXKBrowserView* getView() const;

private:
    FXuint key_ = DEFAULT_KEY;
    FXKBrowserItem* item_ = nullptr;
};

// View order over every item element: the items of each top-level group in
// turn. Positions are indexes; an iterator is valid until the tree changes.
class FXKBrowserViewIterator {
public:
    FXKBrowserViewIterator() = default;
    FXKBrowserViewIterator(const FXKContainer* root, bool atEnd) : root_(root), atEnd_(atEnd) {}
    FXKBrowserViewIterator& operator++();
    FXKBrowserViewIterator& operator--();
    bool operator==(const FXKBrowserViewIterator& o) const;
    bool operator!=(const FXKBrowserViewIterator& o) const { return !(*this == o); }
    // The item element, or null at the end.
    FXKBrowserViewItem* element() const;
    FXKBrowserViewItem* operator*() const { return element(); }
    bool atEnd() const { return atEnd_; }

private:
    friend class FXKBrowserView;
    const FXKContainer* groupAt(FXint index) const;
    // The first item at or after group `g` (at-end when none).
    void seekForward(FXint g);
    // The last item at or before group `g`; false when none.
    bool seekBackward(FXint g);

    const FXKContainer* root_ = nullptr;
    bool atEnd_ = true;
    FXint group_ = 0;
    FXint item_ = 0;
};

class FXKBrowserView : public FXKContainerWindow {
    FXDECLARE(FXKBrowserView)
public:
    // Window options read by the view.
    enum : FXuint {
        BROWSERVIEW_BROWSE_ONLY = 0x00100000,   // every item can be activated; clicks select nothing
        BROWSERVIEW_OPEN_LOCATION = 0x00200000, // a click on a container makes it the location
        BROWSERVIEW_SHOW_CURRENT = 0x00400000   // show the current container, not the location
    };
    // View state bits.
    enum : FXuint {
        VIEW_MAKE_VISIBLE_PENDING = 0x1,
        VIEW_WAIT_CURSOR = 0x2
    };
    // Message ids (60 to 69; the icon list's start at ID_LAST).
    enum {
        ID_CONTEXT_MENU = FXWindow::ID_QUERY_MENU,
        ID_TOGGLE_CHECK = 62,
        ID_TOGGLE_GROUP_CHECK = 63,
        ID_ITEM_CHECKED = 64,
        ID_ITEM_UNCHECKED = 65,
        ID_GROUP_CHECKED = 66,
        ID_GROUP_UNCHECKED = 67,
        ID_ITEM_CLICKED = 68,
        ID_GROUP_CLICKED = 69,
        ID_LAST = 70
    };

    FXKBrowserView(FXComposite* parent, const Processor::Ref<FXKBrowser>& browser, FXuint options = 0,
                   FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    ~FXKBrowserView() override;

    // ---- toolkit operations
    void create() override;
    void destroy() override;
    bool canFocus() const override { return true; }
    void refresh(FXuint bits) override;
    void resize(FXint w, FXint h) override;
    void position(FXint x, FXint y, FXint w, FXint h) override;
    void forgetElement(const FXKTerminal* element) override;

    // ---- virtual operations, in slot order
    virtual void clearElements();
    virtual bool fillContextMenu(FXMenuPane* pane, const FXKBrowserItem* item, FXuint flags);
    virtual bool isItemSelected(const FXKBrowserItem* item);
    virtual bool isElementSelected(const FXKTerminal* element);
    virtual bool canActivate(const FXKBrowserItem* item);
    virtual bool canActivateElement(const FXKTerminal* element);
    virtual bool canExecute(const FXKBrowserItem* item);
    virtual bool canExecuteElement(const FXKTerminal* element);
    virtual FXint getItemCheck(const FXKBrowserItem* item);
    virtual FXint getElementCheck(const FXKTerminal* element);
    virtual bool isItemCheckable(const FXKBrowserItem* item);
    virtual bool isElementCheckable(const FXKTerminal* element);
    virtual void makeVisible(FXKTerminal* element);
    virtual void relayout(bool deep);
    virtual bool populatesDeep() { return false; }
    virtual bool groupsByParent() { return false; }
    virtual bool isGrouped() { return false; }
    virtual FXuint getGroupKey(const FXKBrowserItem* item) {
        (void)item;
        return FXKBrowserViewGroup::DEFAULT_KEY;
    }
    virtual FXKBrowserViewGroup* makeGroup(FXuint key, const FXKBrowserItem* item);
    virtual void onEmptyParent(const FXKBrowserItem* item) { (void)item; }
    // Takes the item over.
    virtual FXKBrowserViewItem* makeItem(FXKBrowserViewGroup* group, FXKBrowserItem* item);
    virtual void fillItem(FXKBrowserViewItem* element);
    virtual void fillGroup(FXKBrowserViewGroup* group);
    virtual bool acceptsItem(const FXKBrowserItem* item);
    virtual void populate(const FXKBrowserItem* parent, bool deep);
    virtual bool selectByInput(const FXKBrowserItem* item, FXuint key, FXuint state);
    // False when both are set and equal, or both null; else stores a copy.
    virtual bool setRootItem(const FXKBrowserItem* item);
    virtual FXMenuPane* getContextMenu(const FXKBrowserItem* item);
    virtual FXint compareItems(const FXKBrowserViewItem* a, const FXKBrowserViewItem* b, FXint column);
    virtual FXint compareGroups(const FXKBrowserViewGroup* a, const FXKBrowserViewGroup* b);
    virtual bool sortsItems() { return false; }
    virtual void onSorted() {}
    virtual void setCursorItem(const FXKBrowserItem* item);
    // The item whose children the view shows (see the options).
    virtual FXKBrowserItem* getRootItem();
    virtual void moveCursorTo(FXKTerminal* element, FXuint key, FXuint state);
    virtual FXKBrowserItem* itemOfElement(const FXKTerminal* element) const;

    // ---- non-virtual
    const Processor::Ref<FXKBrowser>& getBrowser() const { return browser_; }
    FXKTerminal* getCursorElement() const { return cursor_; }
    FXKBrowserItem* getCursorItem() const { return itemOfElement(cursor_); }
    // The copy of the item shown (set by setRootItem).
    FXKBrowserItem* getShownItem() const { return rootItem_; }
    FXKBrowserItem* getAnchorItem() const { return anchor_; }
    FXKBrowserItem* itemAt(FXint x, FXint y);
    FXuint getViewState() const { return viewState_; }
    void setSortColumn(FXint column, FXint order) {
        sortColumn_ = column;
        sortOrder_ = order < 0 ? -1 : 1;
    }
    void setGroupColumn(FXint column) { groupColumn_ = column; }
    FXint getSortColumn() const { return sortColumn_; }
    FXint getSortOrder() const { return sortOrder_; }
    FXint getGroupColumn() const { return groupColumn_; }

    // Groups, items and view order.
    FXKBrowserViewIterator itemsBegin() const;
    FXKBrowserViewIterator itemsEnd() const { return FXKBrowserViewIterator(&getRoot(), true); }
    FXKBrowserViewIterator findItemElement(const FXKBrowserItem* item) const;
    FXKBrowserViewIterator findElementIterator(const FXKTerminal* element) const;
    FXKBrowserViewGroup* findGroupByKey(FXuint key) const;
    FXKBrowserViewGroup* findGroupByItem(const FXKBrowserItem* item) const;
    FXKTerminal* findElement(const FXKBrowserItem* item) const;
    FXKBrowserViewItem* findTopLevelItem(const FXKBrowserItem* item) const;
    // Takes the item over.
    FXKBrowserViewItem* makeElementFor(FXKBrowserItem* item);
    FXKBrowserViewItem* addItemElement(FXKBrowserViewGroup* group, FXKBrowserItem* item);
    FXKBrowserViewGroup* cursorGroup() const;
    bool isEmpty() const;
    FXKBrowserViewIterator nextNavigable();
    FXKBrowserViewIterator previousNavigable();
    FXKBrowserViewIterator neighbourInDirection(FXint direction);
    FXKTerminal* nextEnabledChild(FXKBrowserViewGroup* group, const FXKTerminal* child);
    FXKTerminal* previousEnabledChild(FXKBrowserViewGroup* group, const FXKTerminal* child);
    void sort();

    bool isBrowseOnly() const { return (options & BROWSERVIEW_BROWSE_ONLY) != 0; }

    // Message handlers.
    long onFocusIn(FXObject*, FXSelector, void*);
    long onFocusOut(FXObject*, FXSelector, void*);
    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onNotifySelected(FXObject*, FXSelector, void*);
    long onNotifyDeleted(FXObject*, FXSelector, void*);
    long onNotifyInserted(FXObject*, FXSelector, void*);
    long onNotifyVerify(FXObject*, FXSelector, void*);
    long onNotifyChanged(FXObject*, FXSelector, void*);
    long onQueryHelp(FXObject*, FXSelector, void*);
    long onQueryTip(FXObject*, FXSelector, void*);
    long onRightBtnRelease(FXObject*, FXSelector, void*);
    long onCmdContextMenu(FXObject*, FXSelector, void*);
    long onClicked(FXObject*, FXSelector, void*);
    long onDoubleClicked(FXObject*, FXSelector, void*);
    long onCmdToggleCheck(FXObject*, FXSelector, void*);
    long onCmdToggleGroupCheck(FXObject*, FXSelector, void*);
    long onCmdCheckChanged(FXObject*, FXSelector, void*);
    long onCmdItemClicked(FXObject*, FXSelector, void*);
    long onCmdGroupClicked(FXObject*, FXSelector, void*);

protected:
    FXKBrowserView();
    // The pointer event being handled, or null.
    const FXEvent* currentEvent() const { return currentEvent_; }
    // For subclasses that act on a view-state bit (a deferred make-visible).
    void clearViewState(FXuint bits) { viewState_ &= ~bits; }

private:
    FXKBrowserView(const FXKBrowserView&) = delete;
    FXKBrowserView& operator=(const FXKBrowserView&) = delete;

    void detachFromBrowser();
    long clickItem(const FXKBrowserItem* item);
    // The cursor element moved: repaint the old, show and repaint the new.
    void moveCursorElement(FXKTerminal* element);

    FXKTerminal* cursor_ = nullptr;
    FXKBrowserItem* rootItem_ = nullptr;
    Processor::Ref<FXKBrowser> browser_;
    FXMenuPane* popup_ = nullptr;
    FXint sortColumn_ = 0;
    FXint groupColumn_ = 0;
    FXint sortOrder_ = 1;
    FXKBrowserItem* anchor_ = nullptr;
    FXuint viewState_ = VIEW_MAKE_VISIBLE_PENDING | VIEW_WAIT_CURSOR;
    const FXEvent* currentEvent_ = nullptr;
};

} // namespace FX
