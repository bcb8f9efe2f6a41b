/*
 * Fills a details list from text instead of from a document tree. Each new row gets the next
 * number as its browser item, the view makes an element for it in a group, and the text goes into
 * column 0. A group has to exist before addRow can use it, which is why appendRow asks for the
 * default one first. The row setters look up the element's item and pass the change to the
 * browser, which holds the states; an element without an item is ignored.
 */
#include "browser/simple_list.h"

#include "browser/icon_group.h"

namespace FX {

// Null and items of other types are unrelated. ANCESTOR is never answered, so rows have no parents
// or descendants in the state sets.
FXint FXKSimpleBrowserItem::compare(const FXKBrowserItem* other) const {
    const FXKSimpleBrowserItem* row = dynamic_cast<const FXKSimpleBrowserItem*>(other);
    return row && row->rowId == rowId ? SAME : UNRELATED;
}

FXIMPLEMENT(FXKSimpleList, FXKIconList, nullptr, 0)

FXKSimpleList::FXKSimpleList(FXComposite* parent, FXuint options, FXObject* target, FXSelector selector)
    : FXKIconList(parent, Processor::Ref<FXKBrowser>(Processor::NewObject<FXKBrowser>(parent->getApp())),
                  options) {
    addViewStyle(STYLE_DETAILS);
    setViewStyle(STYLE_DETAILS, true);
    getBrowser()->setTarget(target, selector);
}

FXint FXKSimpleList::addColumn(const FXWString& title, FXuint flags, FXint id) {
    FXKColumnDescription d;
    d.title = title;
    d.flags = flags;
    // Id 0 asks for an automatic id, and the first of those is itself 0. A given id leaves the
    // counter alone: an automatic column followed by one with id 7 answers 0 both times.
    d.id = id != 0 ? id : nextColumnId_++;
    getHeader()->appendItem(d, false);
    return nextColumnId_ - 1;
}

FXKIconGroup* FXKSimpleList::getGroup(FXuint groupId, const FXWString& caption) {
    if (FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(findGroupByKey(groupId)))
        return g;
    FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(makeGroup(groupId, nullptr));
    if (g) {
        g->setText(caption);
        // A list that already has its window must create the new group at once.
        if (id())
            g->create();
    }
    return g;
}

FXKIconItem* FXKSimpleList::addRow(FXuint groupId, const FXWString& text) {
    FXKBrowserViewGroup* group = findGroupByKey(groupId);
    if (!group)
        return nullptr;
    FXKSimpleBrowserItem* item = new FXKSimpleBrowserItem(++rowCounter_);
    // Has to be read before the row is added, as the list is not empty afterwards.
    const bool wasEmpty = isEmpty();
    FXKIconItem* row = dynamic_cast<FXKIconItem*>(addItemElement(group, item));
    if (!row)
        return nullptr;
    row->setColumnText(0, text);
    if (id())
        row->create();
    // The first row becomes the current one, and with OPT_SINGLE also the selected one.
    if (wasEmpty) {
        FXKBrowser* b = getBrowser().Get();
        b->setCurrentItem(row->getItem(), true);
        if (b->getOptions() & FXKBrowser::OPT_SINGLE)
            b->selectItem(row->getItem(), true, false);
    }
    return row;
}

FXKIconItem* FXKSimpleList::appendRow(const FXWString& text) {
    getGroup(FXKBrowserViewGroup::DEFAULT_KEY, FXWString());
    return addRow(FXKBrowserViewGroup::DEFAULT_KEY, text);
}

void FXKSimpleList::selectRow(FXKTerminal* row, bool select, bool notify) {
    if (FXKBrowserItem* item = itemOfElement(row))
        getBrowser()->selectItem(item, select, notify);
}

void FXKSimpleList::setRowCheck(FXKTerminal* row, bool check, bool notify) {
    if (FXKBrowserItem* item = itemOfElement(row))
        getBrowser()->setItemState(FXKBrowser::STATE_CHECKED, item, check, notify);
}

void FXKSimpleList::setRowEnabled(FXKTerminal* row, bool enabled, bool notify) {
    if (FXKBrowserItem* item = itemOfElement(row))
        getBrowser()->setEnabled(item, enabled, notify);
}

void FXKSimpleList::setRowCheckable(FXKTerminal* row, bool checkable, bool notify) {
    if (FXKBrowserItem* item = itemOfElement(row))
        getBrowser()->setItemState(FXKBrowser::STATE_NOT_CHECKABLE, item, !checkable, notify);
}

void FXKSimpleList::setCurrentRow(FXKTerminal* row, bool notify) {
    if (FXKBrowserItem* item = itemOfElement(row))
        getBrowser()->setCurrentItem(item, notify);
}

FXKIconItem* FXKSimpleList::getCurrentRow() const { return dynamic_cast<FXKIconItem*>(getCursorElement()); }

void FXKSimpleList::refresh(FXuint bits) {
    // The base class does not see these two bits; the test below uses the caller's full set, so a
    // retry still regroups a grouped list.
    FXKIconList::refresh(bits & ~FXuint(FXKBrowser::CHANGE_RETRY | FXKBrowser::CHANGE_DETAILS));
    if ((bits & FXKBrowser::CHANGE_RETRY) && isGrouped())
        regroupItems();
}

} // namespace FX
