/*
 * Keeps a tree of category groups and command items that is built by hand instead of from the
 * browser. Callers first get a group with addGroup, then hang records in it with addItem, and both
 * lookups and removals find an element by comparing its browser item with the command's name and
 * id. No separate index is held, so each search walks the element tree afresh. Refreshing
 * therefore only fills the existing elements again, and the context menu comes from the window
 * given at construction.
 */
#include "shell/category_view.h"

#include "shell/shell_browser.h"
#include "shell/shell_command.h"
#include "shell/shell_window.h"

namespace FX {

// FOX looks in this map before the base class's, so pointer motion reaches the onMotion below
// first.
FXDEFMAP(FXKShellCategoryView)
FXKShellCategoryViewMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXKShellCategoryView::onMotion),
};
FXIMPLEMENT(FXKShellCategoryView, FXKIconList, FXKShellCategoryViewMap, ARRAYNUMBER(FXKShellCategoryViewMap))

namespace {

// Runs in the constructor's initializer list before window_ is set, hence the parameter. A null
// window gives a null browser.
Processor::Ref<FXKBrowser> browserOf(FXKShellWindow* window) {
    return Processor::Ref<FXKBrowser>(window ? window->getShellBrowser() : nullptr);
}

// Both parts of the key must match. An element that is no icon item, or whose browser item is null
// or of another type, fails a cast and simply does not match.
bool hasKey(const FXKTerminal* element, const std::string& name, FXuint id) {
    const FXKIconItem* item = dynamic_cast<const FXKIconItem*>(element);
    const FXKShellBrowserItem* s = item ? dynamic_cast<const FXKShellBrowserItem*>(item->getItem()) : nullptr;
    return s && s->getId() == id && s->getName() == name;
}

} // namespace

FXKShellCategoryView::FXKShellCategoryView(FXComposite* parent, FXKShellWindow* window, FXuint options)
    : FXKIconList(parent, browserOf(window), options), window_(window) {}

FXKShellCategoryView::~FXKShellCategoryView() = default;

// The vector is a copy, so a caller may delete groups while walking it.
std::vector<FXKShellCategoryGroup*> FXKShellCategoryView::groups() const {
    std::vector<FXKShellCategoryGroup*> out;
    for (FXKTerminal* e : getElements())
        if (FXKShellCategoryGroup* g = dynamic_cast<FXKShellCategoryGroup*>(e))
            out.push_back(g);
    return out;
}

FXKShellCategoryGroup* FXKShellCategoryView::findGroup(const std::string& key) const {
    for (FXKShellCategoryGroup* g : groups())
        if (g->getGroupKey() == key)
            return g;
    return nullptr;
}

FXKBrowserViewGroup* FXKShellCategoryView::makeGroup(FXuint key, const FXKBrowserItem*) {
    return new FXKShellCategoryGroup(this, key);
}

FXKShellCategoryGroup* FXKShellCategoryView::addGroup(const std::string& key) {
    FXKShellCategoryGroup* group = findGroup(key);
    if (!group) {
        // The number is the count of groups at this moment, so the first gets 0. Lookup goes by
        // the text key set below.
        group = dynamic_cast<FXKShellCategoryGroup*>(makeGroup(FXuint(groups().size()), nullptr));
        if (group) {
            fillGroup(group);
            group->setGroupKey(key);
        }
    }
    recalc();
    return group;
}

FXKIconItem* FXKShellCategoryView::addItem(FXKShellCategoryGroup* group, const ShellCommand* record) {
    if (!group || !record)
        return nullptr;
    FXKBrowserItem* item =
        new FXKShellBrowserItem(record->verb(), record->id(), record->getSeparator(), record->getFramed());
    FXKIconItem* element = dynamic_cast<FXKIconItem*>(makeItem(group, item));
    if (!element)
        return nullptr;
    fillItem(element);
    // id() is 0 until the view has its server window. An element added earlier is not created
    // here, and no layout is asked for.
    if (id()) {
        element->create();
        recalc();
    }
    return element;
}

// A null group finds nothing. The static_cast is sound because hasKey has already proved the
// element to be an FXKIconItem.
FXKIconItem* FXKShellCategoryView::findGroupElement(const FXKShellCategoryGroup* group,
                                                    const std::string& name, FXuint id) const {
    if (group)
        for (FXKTerminal* e : group->getChildren())
            if (hasKey(e, name, id))
                return static_cast<FXKIconItem*>(e);
    return nullptr;
}

FXKIconItem* FXKShellCategoryView::findElement(const std::string& name, FXuint id) const {
    for (FXKShellCategoryGroup* g : groups())
        if (FXKIconItem* e = findGroupElement(g, name, id))
            return e;
    return nullptr;
}

void FXKShellCategoryView::removeItem(FXKShellCategoryGroup* group, const ShellCommand* record) {
    FXKIconItem* element = record ? findGroupElement(group, record->verb(), record->id()) : nullptr;
    if (!element)
        return;
    // The cursor must leave the element before the delete, or the view would keep a pointer to
    // freed memory.
    if (getCursorElement() == element)
        setCursorItem(nullptr);
    delete element;
}

void FXKShellCategoryView::removeEmptyGroups() {
    // Every group is judged before the first one is deleted.
    std::vector<FXKShellCategoryGroup*> empty;
    for (FXKShellCategoryGroup* g : groups())
        if (g->isEmpty())
            empty.push_back(g);
    for (FXKShellCategoryGroup* g : empty)
        delete g;
}

void FXKShellCategoryView::refresh(FXuint bits) {
    constexpr FXuint kRefill = 0x01 | 0x10;
    if (bits & kRefill)
        for (FXKShellCategoryGroup* g : groups())
            for (FXKTerminal* e : g->getChildren())
                if (FXKBrowserViewItem* item = dynamic_cast<FXKBrowserViewItem*>(e))
                    fillItem(item);
    // The refill bits are masked out because they are done: 0x13 refills here and passes on 0x02.
    FXKIconList::refresh(bits & ~kRefill);
}

FXMenuPane* FXKShellCategoryView::getContextMenu(const FXKBrowserItem* item) {
    if (!item)
        return FXKIconList::getContextMenu(item);
    const FXKShellBrowserItem* s = dynamic_cast<const FXKShellBrowserItem*>(item);
    if (!s)
        return nullptr;
    if (s->getSeparator())
        return nullptr;
    return window_ ? window_->findMenuPane(s->getName()) : nullptr;
}

long FXKShellCategoryView::onMotion(FXObject* sender, FXSelector sel, void* ptr) {
    // The target's answer is ignored, so it can watch the motion but cannot keep the list from
    // handling it.
    if (target)
        target->tryHandle(this, FXSEL(SEL_MOTION, message), ptr);
    return FXKIconList::onMotion(sender, sel, ptr);
}

} // namespace FX
