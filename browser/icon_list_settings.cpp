// FXKIconList's settings: view style, column order and visibility, sort
// column and direction, group column, kept by the columns' settings names in
// the window's section of the application's settings store.
#include "browser/icon_list.h"

namespace FX {

namespace {

using Column = FXKColumnDescription;

// Both functions below use these constants, so an entry saved by one is found again by the other.
const FXString kViewStyle("ViewStyle");
const FXString kSortColumn("SortColumnN");
const FXString kSortOrder("SortOrder");
const FXString kGroupColumn("GroupColumnN");
const FXString kVisible("ColVis");
const FXString kOrder("ColOrd");

} // namespace

FXint FXKIconList::writeSettings() {
    FXWindowSettings settings(this);
    if (!settings.isValid())
        return 0;
    // The style is stored before the columns are counted, so a list without columns still keeps
    // it.
    settings.writeStringEntry(kViewStyle, getViewStyleName(viewStyle_));
    const FXint n = header_->getNumItems();
    if (n == 0)
        return 1;
    // Ids become names here and names become ids again in readSettings; a sort column the header
    // does not know stores nothing.
    if (const Column* sort = header_->getColumn(header_->findItemById(getSortColumn()))) {
        settings.writeStringEntry(kSortColumn, sort->name);
        settings.writeIntEntry(kSortOrder, getSortOrder());
    }
    if (isGrouped())
        if (const Column* group = header_->getColumn(header_->findItemById(getGroupColumn())))
            settings.writeStringEntry(kGroupColumn, group->name);
    FXWString visible, order;
    for (FXint i = 0; i < n; ++i) {
        const Column* d = header_->getColumn(i);
        // Every name gets a comma after it, the last one too: shown columns name and size give
        // "name,size,".
        FXWString name = d ? d->name : FXWString();
        if (header_->isItemShown(i))
            visible += name + FXWString(u",");
        order += name + FXWString(u",");
    }
    settings.writeStringEntry(kVisible, visible);
    settings.writeStringEntry(kOrder, order);
    return 1;
}

FXint FXKIconList::readSettings() {
    FXWindowSettings settings(this);
    if (!settings.isValid())
        return 0;
    setViewStyleByName(settings.readStringEntry(kViewStyle, getViewStyleName(viewStyle_)));
    const FXint n = header_->getNumItems();
    if (n > 0) {
        FXWString order = settings.readStringEntry(kOrder, FXWString());
        if (!order.empty()) {
            FXint p = 0;
            // Positions below p are final, and each name found is swapped into position p. With
            // columns A, B, C and the stored order C,A,B the header goes to C,B,A and then to
            // C,A,B. Columns the string does not name end up behind the named ones.
            for (FXint k = 0; k < n; ++k) {
                FXWString part = order.extractPart(k, u',');
                if (part.empty())
                    break;
                FXint j = header_->findItemByName(part);
                // A name not found, or named twice, is skipped.
                if (j < p)
                    continue;
                header_->swapItems(j, p, false);
                ++p;
            }
        }
        FXWString visible = settings.readStringEntry(kVisible, FXWString());
        // An empty string leaves the flags as they are. Otherwise all columns are hidden first and
        // the named ones shown again, so a column missing from the string stays hidden.
        if (!visible.empty()) {
            for (FXint i = 0; i < n; ++i)
                header_->getColumn(i)->flags |= Column::COLUMN_HIDDEN;
            for (FXint k = 0;; ++k) {
                FXWString part = visible.extractPart(k, u',');
                // This is the only way out of the loop: the trailing comma leaves an empty part
                // after the last name.
                if (part.empty())
                    break;
                if (Column* d = header_->getColumn(header_->findItemByName(part)))
                    d->flags &= ~FXuint(Column::COLUMN_HIDDEN);
            }
            header_->layout();
            recalc();
        }
    }
    FXWString sortName = settings.readStringEntry(kSortColumn, FXWString());
    if (!sortName.empty())
        if (Column* d = header_->getColumn(header_->findItemByName(sortName))) {
            d->sortDirection = settings.readIntEntry(kSortOrder, getSortOrder());
            // The view gets the column's id, not its position, which the reordering above may have
            // changed.
            FXKBrowserView::setSortColumn(d->id, d->sortDirection);
        }
    if (extraOptions_ & EXTRA_GROUPING) {
        FXWString groupName = settings.readStringEntry(kGroupColumn, FXWString());
        if (!groupName.empty())
            if (const Column* d = header_->getColumn(header_->findItemByName(groupName)))
                FXKBrowserView::setGroupColumn(d->id);
    }
    return 1;
}

} // namespace FX
