/*
 * Keeps each column's data inside its FOX header item and answers lookups, visibility and sizes
 * from it. Lookups go through getColumn, whose null for a bad index becomes the caller's own
 * answer: -1, 0, false or no action. Hiding is only a flag, so the item keeps its place and its
 * stored size. Changes to the columns end in recalc, which leaves the repositioning to the next
 * layout pass.
 */
#include "browser/header_data.h"

#include <algorithm>
#include <cassert>

namespace FX {

FXIMPLEMENT(FXKHeaderItem, FXHeaderItem, nullptr, 0)

FXKHeaderItem::FXKHeaderItem(const FXKColumnDescription& description)
    : FXHeaderItem(description.title.toUTF8(), description.icon, std::max(0, description.width),
                   reinterpret_cast<void*>(description.data)),
      description_(description) {}

FXIMPLEMENT(FXKHeader, FXHeader, nullptr, 0)

FXKHeader::FXKHeader(FXComposite* parent, FXObject* target, FXSelector selector, FXuint options, FXint x,
                     FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXHeader(parent, target, selector, options, x, y, w, h, pl, pr, pt, pb) {}

FXKColumnDescription* FXKHeader::getColumn(FXint index) const {
    // FOX's getItem stops the program on a bad index, so the range is checked first. The result
    // points into the item's own copy: writing through it changes the column, and it dies with the
    // item.
    if (index < 0 || index >= getNumItems())
        return nullptr;
    FXKHeaderItem* item = dynamic_cast<FXKHeaderItem*>(getItem(index));
    return item ? &item->getDescription() : nullptr;
}

FXint FXKHeader::findItemById(FXint id) const {
    for (FXint i = 0; i < getNumItems(); ++i) {
        if (const FXKColumnDescription* d = getColumn(i); d && d->id == id)
            return i;
    }
    return -1;
}

FXint FXKHeader::findItemByName(const FXWString& name) const {
    for (FXint i = 0; i < getNumItems(); ++i) {
        if (const FXKColumnDescription* d = getColumn(i); d && d->name == name)
            return i;
    }
    return -1;
}

bool FXKHeader::isItemShown(FXint index) const {
    const FXKColumnDescription* d = getColumn(index);
    return d && !(d->flags & FXKColumnDescription::COLUMN_HIDDEN);
}

FXint FXKHeader::getItemSize(FXint index) const {
    if (index < 0 || index >= getNumItems() || !isItemShown(index))
        return 0;
    // The base class still holds the size of a hidden column, so showing it again brings back its
    // former width.
    return FXHeader::getItemSize(index);
}

void FXKHeader::setItemSize(FXint index, FXint size, FXbool notify) {
    if (index < 0 || index >= getNumItems()) {
        assert(!"FXKHeader::setItemSize: index out of range");
        return;
    }
    const FXKColumnDescription* d = getColumn(index);
    FXint natural = d ? d->naturalWidth : 0;
    // An unmeasured natural width of -1 drops out: size -5 with natural -1 gives 0, while size 40
    // with natural 55 gives 55.
    size = std::max(std::max(size, 0), natural);
    // Compares with the stored size, because the override reports 0 for a hidden column, which can
    // be resized too.
    if (size == FXHeader::getItemSize(index))
        return;
    getItem(index)->setSize(size);
    recalc();
    if (notify)
        repaint();
}

FXint FXKHeader::getCaptionWidth(FXint index) const {
    const FXKColumnDescription* d = getColumn(index);
    if (!d)
        return 0;
    // A 30-pixel title and a 16-pixel icon give 30 + 16 + 4 = 50 before borders and pads.
    FXint w = 0;
    if (!d->title.empty() && getFont())
        w = getFont()->getTextWidth(d->title.toUTF8());
    if (d->icon)
        w += d->icon->getWidth() + 4;
    return w + 2 * getBorderWidth() + getPadRight() + getPadLeft();
}

FXKHeaderItem* FXKHeader::createItem(const FXKColumnDescription& description) {
    return new FXKHeaderItem(description);
}

FXHeaderItem* FXKHeader::createItem(const FXString&, FXIcon*, FXint, void* ptr) {
    // A null ptr yields a default description with id -1. The virtual overload makes the item, so
    // a subclass's item type is used here as well.
    FXKColumnDescription empty;
    return createItem(ptr ? *static_cast<const FXKColumnDescription*>(ptr) : empty);
}

FXint FXKHeader::insertItem(FXint index, const FXKColumnDescription& description, FXbool notify) {
    // FOX's header owns the new item from here on and sends SEL_INSERTED itself when notify is
    // set.
    FXint r = FXHeader::insertItem(index, createItem(description), notify);
    recalc();
    return r;
}

FXint FXKHeader::appendItem(const FXKColumnDescription& description, FXbool notify) {
    FXint r = FXHeader::appendItem(createItem(description), notify);
    recalc();
    return r;
}

void FXKHeader::showItem(FXint index, FXbool notify) {
    FXKColumnDescription* d = getColumn(index);
    if (!d || !(d->flags & FXKColumnDescription::COLUMN_HIDDEN))
        return;
    // Cleared before the target is told, so a handler that asks isItemShown already gets true.
    d->flags &= ~FXuint(FXKColumnDescription::COLUMN_HIDDEN);
    if (notify && getTarget())
        getTarget()->tryHandle(this, FXSEL(SEL_INSERTED, getSelector()),
                               reinterpret_cast<void*>(FXival(index)));
    recalc();
}

void FXKHeader::hideItem(FXint index, FXbool notify) {
    FXKColumnDescription* d = getColumn(index);
    if (!d || (d->flags & FXKColumnDescription::COLUMN_HIDDEN))
        return;
    d->flags |= FXKColumnDescription::COLUMN_HIDDEN;
    if (notify && getTarget())
        getTarget()->tryHandle(this, FXSEL(SEL_DELETED, getSelector()),
                               reinterpret_cast<void*>(FXival(index)));
    recalc();
}

} // namespace FX
