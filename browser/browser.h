// FXKBrowser: the document of the browser model. It holds the root item, the
// current and the location item (copies), seven item-state sets (selection,
// check marks and their exceptions, disabled, hidden, not enumerable, not
// checkable), a target told of every state change, and a queue of change
// bits flushed to the views once per pass of the event loop (one chore of
// the application). It answers every presentation question about an item
// through its virtual operations, so that a subclass supplies the data and
// the views stay generic. Browsers are counted objects of the runtime: make
// them with Processor::NewObject, hold them with Processor::Ref.
#pragma once

#include <fox-1.6/fx.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "browser/browser_item.h"
#include "browser/document.h"
#include "platform/threads.h"
#include "runtime/processor/ref_object.h"

namespace FX {

class FXKBrowser;

// Empty base of the browser.
class FXKIterator {};

// One of the seven item-state sets of a browser: owned copies of items, in
// the order of addition, no two equal. Each set has its own re-entrant mutex.
class FXKItemStateSet {
public:
    FXKItemStateSet(FXKBrowser* browser, FXuint number) : browser_(browser), number_(number) {}
    ~FXKItemStateSet(); // deletes the copies without notification
    FXKItemStateSet(const FXKItemStateSet&) = delete;
    FXKItemStateSet& operator=(const FXKItemStateSet&) = delete;

    FXuint getNumber() const { return number_; }
    bool containsItem(const FXKBrowserItem* item);
    // Adds a copy unless an equal entry is there; true when added.
    bool addItem(const FXKBrowserItem* item, bool notify);
    // Removes the first equal entry; true when one was there.
    bool removeItem(const FXKBrowserItem* item, bool notify);
    void clearItems(bool notify);
    // Removes every entry not equal to the item.
    void keepOnly(const FXKBrowserItem* item, bool notify);
    // Removes the entries that the item calls its descendants.
    void removeDescendants(const FXKBrowserItem* item, bool notify);
    // setItemState on every child of the item (deep: below containers too).
    void setChildrenState(const FXKBrowserItem* item, bool add, bool notify, bool deep);

    // Copies of the entries (the caller deletes them).
    std::vector<FXKBrowserItem*> copyEntries();
    FXint getNumItems();
    // The entries that are ancestors of the item: whether one exists, and
    // the deepest one (a copy, the caller deletes it; null when none).
    FXKBrowserItem* deepestAncestorOf(const FXKBrowserItem* item);
    bool hasDescendantOf(const FXKBrowserItem* item);

private:
    // Tells the target and the views that `entry` left the set, then deletes it.
    void announceRemoval(FXKBrowserItem* entry, bool notify);
    // The same for each entry in turn (all are deleted, also when one throws).
    void announceRemovals(std::vector<FXKBrowserItem*>& taken, bool notify);
    // Takes the entries for which `leaves` is true out, under the mutex.
    std::vector<FXKBrowserItem*> takeWhere(const std::function<bool(const FXKBrowserItem*)>& leaves);

    FXKBrowser* browser_;
    FXuint number_;
    std::vector<FXKBrowserItem*> entries_;
    Mutex mutex_;
};

class FXKBrowser : public FXKDocument, public FXKIterator, public Processor::RefObject {
    FXDECLARE(FXKBrowser)
public:
    // Message ids.
    enum {
        ID_SELECT = 10062,     // SEL_COMMAND: select the data item, tell the views
        ID_DESELECT = 10063,   // SEL_DESELECTED: deselect it, tell the views
        ID_QUERY_HELP = 10064, // SEL_UPDATE: the sender gets the current item's help
        ID_QUERY_TIP = 10065,  // SEL_UPDATE: ... its tool tip
        ID_FLUSH = 10066,      // SEL_CHORE: the change flush
        ID_PROPERTIES = 62,    // the command handler's Properties command
        ID_LIST_COMMAND1 = 66, // further command ids asked of the handler by views
        ID_LIST_COMMAND2 = 67,
    };

    // Item-state sets.
    enum {
        STATE_SELECTED = 0,
        STATE_CHECKED = 1,
        STATE_UNCHECKED = 2, // exceptions below a checked ancestor (hierarchical checks)
        STATE_DISABLED = 3,
        STATE_HIDDEN = 4,
        STATE_NOT_ENUMERABLE = 5,
        STATE_NOT_CHECKABLE = 6,
        STATE_COUNT = 7,
        STATE_NONE = 7 // the last change concerned the current or the location item
    };

    // Options word (initially OPT_SINGLE).
    enum : FXuint {
        OPT_CLEAR_OTHERS =
            0x01,              // a selection clears the others, not selecting itself; one check mark at most
        OPT_SINGLE = 0x02,     // single selection
        OPT_TOGGLE = 0x04,     // a click or Space toggles; others stay
        OPT_EXTENDED = 0x08,   // Control toggles or adds, else the selection is replaced
        OPT_CHECKBOXES = 0x10, // items carry check boxes
        OPT_HIERARCHICAL = 0x100 // three-state check marks down the tree
    };

    // Change bits.
    enum : FXuint {
        CHANGE_ENABLED = 16,
        CHANGE_CURRENT = 32,
        CHANGE_STATE = 64,
        CHANGE_CHECK = 128,
        CHANGE_DETAILS = 0x400, // the current element's details changed (views re-read it)
        CHANGE_PURGE = 0x1000,
        CHANGE_RETRY = 0x11,
        CHANGE_FORCE = 2048
    };

    // Kinds of the last change.
    enum {
        LAST_NONE = 0,
        LAST_ADDED = 1,
        LAST_REMOVED = 2,
        LAST_CURRENT = 3,
        LAST_LOCATION = 4
    };

    struct LastChange {
        FXKBrowserItem* item = nullptr; // valid only while the change is broadcast
        FXuint set = STATE_NONE;
        FXuint kind = LAST_NONE;
    };

    struct Link {
        FXKBrowserItem* item = nullptr;   // owned
        FXKBrowserItem* anchor = nullptr; // owned; items it relates to have this link
        Processor::Ref<FXKBrowser> browser;
    };
    typedef std::map<FXuval, Link> LinkMap;

    // Makes the preview pane of an item (parent, browser).
    typedef FXWindow* (*PreviewFactory)(FXComposite* parent, FXKBrowser* browser);

    explicit FXKBrowser(FXApp* app);
    ~FXKBrowser() override;

    // ---- virtual operations, in slot order
    // The children of the item (null: the root item); the caller deletes
    // the enumerator. Flags bit 1 rewinds it.
    virtual FXKItemEnumerator* enumerateChildren(const FXKBrowserItem* item, FXuint flags);
    virtual bool isItemOpenable(const FXKBrowserItem* item);
    virtual bool isSelected(const FXKBrowserItem* item);
    virtual bool isEnabled(const FXKBrowserItem* item);
    // 0 unchecked, 1 checked, 2 partly checked.
    virtual FXint getCheck(const FXKBrowserItem* item);
    virtual bool canEnumerate(const FXKBrowserItem* item);
    virtual bool isShown(const FXKBrowserItem* item);
    virtual bool isCheckable(const FXKBrowserItem* item);
    virtual bool hasState(FXuint set, const FXKBrowserItem* item);
    virtual void postChange(FXuint bits);
    virtual void forceRefresh();
    virtual bool select(const FXKBrowserItem* item, FXuint key, FXuint state, bool notify);
    // State 0 off, 1 on, 2 toggle; false only for a disabled item.
    virtual bool setCheck(const FXKBrowserItem* item, FXuint key, bool notify, FXint state);
    virtual bool keyAction(const FXKBrowserItem* item, FXuint key, FXuint state, bool notify);
    virtual bool setCurrentAndSelect(const FXKBrowserItem* item, bool notify);
    virtual FXIcon* getItemIcon(const FXKBrowserItem* item, FXint size);
    virtual FXIcon* getItemAltIcon(const FXKBrowserItem* item, FXint size);
    virtual FXint getItemIconCount(const FXKBrowserItem* item);
    virtual FXIcon* getItemIconAt(const FXKBrowserItem* item, FXint index, FXint size);
    virtual bool isStaticItem(const FXKBrowserItem* item);
    virtual bool isFramedItem(const FXKBrowserItem* item);
    virtual FXWString getItemTitle(const FXKBrowserItem* item);
    virtual FXWString getItemHelp(const FXKBrowserItem* item);
    virtual FXWString getItemDescription(const FXKBrowserItem* item);
    virtual FXWString getItemDetails(const FXKBrowserItem* item);
    virtual FXWString getItemTip(const FXKBrowserItem* item);
    virtual bool addItemCommands(FXMenuPane* pane, const FXKBrowserItem* item);
    virtual bool showItemMenu(const FXKBrowserItem* item, FXWindow* window, FXint x, FXint y);
    virtual bool prepareItem(FXKBrowserItem* item);
    virtual FXint compareItemTexts(const FXKBrowserItem* a, const FXWString& textA, const FXKBrowserItem* b,
                                   const FXWString& textB);
    virtual PreviewFactory getPreviewFactory(const FXKBrowserItem* item);
    virtual Link* findLink(const FXKBrowserItem* item);
    virtual FXKBrowserItem* setCurrent(const FXKBrowserItem* item, bool notify, FXuint bits);
    virtual void setLocation(const FXKBrowserItem* item, bool notify);
    virtual void changeItemState(FXuint set, const FXKBrowserItem* item, bool add, bool notify);
    virtual void changeSetState(FXKItemStateSet& set, const FXKBrowserItem* item, bool add, bool notify);
    virtual FXKBrowserItem* getRootItem() { return rootItem_; }
    virtual FXKItemEnumerator* createEnumerator(const FXKBrowserItem* item, LinkMap& links, FXuint flags);
    virtual FXint reservedHook1() { return 0; }
    virtual FXint reservedHook2() { return 0; }
    virtual FXint reservedHook3(FXuval, FXuval, FXuval, bool) { return 0; }
    // A new copy of the descendant of `item` that equals `wanted` (walking
    // down through ancestors of it), else a copy of the deepest item reached.
    virtual FXKBrowserItem* resolveItem(const FXKBrowserItem* item, const FXKBrowserItem* wanted);
    virtual void reservedHook4() {}
    virtual FXKBrowserItem* copyItem(const FXKBrowserItem* item);
    virtual FXIcon* loadIcon(const char* name, FXuint options, FXColor transparent);
    virtual void applyChanges(FXuint bits);

    // The factory that getPreviewFactory answers by default: the simple
    // preview pane of the shell layer, which registers it (null until then).
    static void setDefaultPreviewFactory(PreviewFactory factory);
    static PreviewFactory getDefaultPreviewFactory() { return defaultPreviewFactory_; }

    // ---- current and location item
    void setTarget(FXObject* target, FXSelector selector) {
        target_ = target;
        selector_ = selector;
    }
    FXObject* getTarget() const { return target_; }
    FXSelector getSelector() const { return selector_; }
    // setCurrent (item, notify, CHANGE_CURRENT) when the item differs from
    // the current one; answers the current copy either way.
    FXKBrowserItem* setCurrentItem(const FXKBrowserItem* item, bool notify);
    FXKBrowserItem* getCurrentItem() const { return currentItem_; }
    void setLocationItem(const FXKBrowserItem* item, bool notify);
    FXKBrowserItem* getLocationItem() const { return locationItem_; }
    FXKBrowserItem* cloneCurrentItem();
    const LastChange& getLastChange() const { return lastChange_; }
    FXuint getOptions() const { return options_; }
    void setOptions(FXuint options) { options_ = options; }
    FXKBrowserCommandHandler* getCommandHandler() const { return commandHandler_; }
    FXuint getPendingChanges() const { return pendingBits_; }
    FXApp* getApp() const { return app_; }
    // 0: a key on an item selects it; 1: it toggles the item's check mark.
    FXuint getKeyActionMode() const { return keyActionMode_; }

    // Pre-order walk of `item` and the tree below it as `browser` lists it.
    // `visit` answers 1 to go on; any other answer stops the walk (0).
    // With deep, containers are walked into. Answers 1 when completed.
    static FXint walkItems(const std::function<FXint(FXKBrowserItem*)>& visit, FXKBrowser* browser,
                           FXKBrowserItem* item, bool deep);
    template <class T>
    static FXint walkItems(T* object, FXint (T::*member)(FXKBrowserItem*, void*), void* argument,
                           FXKBrowser* browser, FXKBrowserItem* item, bool deep) {
        return walkItems([=](FXKBrowserItem* i) { return (object->*member)(i, argument); }, browser, item,
                         deep);
    }

    // ---- item states
    FXKItemStateSet& getStateSet(FXuint set) { return *sets_[set < STATE_COUNT ? set : 0]; }
    void setItemState(FXuint set, const FXKBrowserItem* item, bool add, bool notify);
    void selectItem(const FXKBrowserItem* item, bool add, bool notify) {
        setItemState(STATE_SELECTED, item, add, notify);
    }
    void clearState(FXuint set, bool notify);
    void setEnabled(const FXKBrowserItem* item, bool enable, bool notify);
    void purgeStates();

    // Message handlers.
    long onSelected(FXObject*, FXSelector, void*);
    long onDeselected(FXObject*, FXSelector, void*);
    long onCmdSelect(FXObject*, FXSelector, void*);
    long onCmdDeselect(FXObject*, FXSelector, void*);
    long onQueryHelp(FXObject*, FXSelector, void*);
    long onQueryTip(FXObject*, FXSelector, void*);
    long onFlush(FXObject*, FXSelector, void*);
    long onChanged(FXObject*, FXSelector, void*);
    long onForward(FXObject*, FXSelector, void*);

protected:
    FXKBrowser();
    // Subclasses: the root item (taken over) and the command handler (taken over).
    void setRootItemOwned(std::unique_ptr<FXKBrowserItem> item);
    void setCommandHandler(std::unique_ptr<FXKBrowserCommandHandler> handler);
    void setKeyActionMode(FXuint mode) { keyActionMode_ = mode; }
    LinkMap& getLinks() { return links_; }
    // The browser that answers for the item (its link's), or null.
    FXKBrowser* linkedBrowser(const FXKBrowserItem* item);

private:
    friend class FXKItemStateSet;
    FXKBrowser(const FXKBrowser&) = delete;
    FXKBrowser& operator=(const FXKBrowser&) = delete;

    // Records the change, tells the target and the views, clears the record.
    void announce(FXKBrowserItem* recorded, FXuint set, FXuint kind, void* data, FXuint viewType);
    // The deepest checked ancestor that is not overridden by a nearer
    // exception (hierarchical check marks).
    bool hasEffectiveCheckedAncestor(const FXKBrowserItem* item);
    void completeChecks(const FXKBrowserItem* item, FXuint set, bool notify);
    void replaceCopy(FXKBrowserItem*& slot, const FXKBrowserItem* item);

    FXApp* app_ = nullptr;
    FXKBrowserItem* rootItem_ = nullptr;
    FXKBrowserItem* currentItem_ = nullptr;
    FXKBrowserItem* locationItem_ = nullptr;
    FXObject* target_ = nullptr;
    FXSelector selector_ = 0;
    FXKBrowserCommandHandler* commandHandler_ = nullptr;
    FXuint pendingBits_ = 0;
    FXuint options_ = OPT_SINGLE;
    FXKItemStateSet* sets_[STATE_COUNT] = {};
    LinkMap links_;
    FXuint keyActionMode_ = 0;
    LastChange lastChange_;

    static PreviewFactory defaultPreviewFactory_;
};

} // namespace FX
