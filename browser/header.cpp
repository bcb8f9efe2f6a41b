/*
 * Draws and runs a column header whose items each carry a column description, adding hidden and
 * fixed columns, a minimum width and a column menu to the toolkit's header. The order of `items`
 * is the display order, and hidden columns stay in the list, so an index counts them too. Changes
 * to size, order or visibility run placeItems() and then recalc(); painting and hit tests read the
 * positions it sets. A left press starts a resize (splitting_) or a press that may become a move
 * (moving_); motion updates it, release commits it and a lost grab cancels it.
 */
#include "browser/header.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace FX {

// The toolkit item gets the title in UTF-8 and a width of at least 0, so a description with width
// -1 makes an item of size 0.
FXIMPLEMENT(FXKHeaderItem, FXHeaderItem, nullptr, 0)

FXKHeaderItem::FXKHeaderItem(const FXKColumnDescription& description)
    : FXHeaderItem(description.title.toUTF8(), description.icon, std::max(0, description.width),
                   reinterpret_cast<void*>(description.data)),
      description_(description) {}

// The ids from ID_COLUMN_FIRST to ID_COLUMN_LAST share one update and one command handler. Both
// get the column index back by subtracting ID_COLUMN_FIRST from the id.
FXDEFMAP(FXKHeader)
FXKHeaderMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKHeader::onPaint),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXKHeader::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXKHeader::onLeftBtnRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXKHeader::onUngrabbed),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXKHeader::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXKHeader::onRightBtnRelease),
    FXMAPFUNC(SEL_MOTION, 0, FXKHeader::onMotion),
    FXMAPFUNC(SEL_COMMAND, FXKHeader::ID_COLUMN_MENU, FXKHeader::onCmdColumnMenu),
    FXMAPFUNCS(SEL_UPDATE, FXKHeader::ID_COLUMN_FIRST, FXKHeader::ID_COLUMN_LAST, FXKHeader::onUpdColumn),
    FXMAPFUNCS(SEL_COMMAND, FXKHeader::ID_COLUMN_FIRST, FXKHeader::ID_COLUMN_LAST, FXKHeader::onCmdColumn),
    FXMAPFUNC(SEL_COMMAND, FXKHeader::ID_COLUMNS_CHANGED, FXKHeader::onCmdColumnsChanged),
};

FXIMPLEMENT(FXKHeader, FXHeader, FXKHeaderMap, ARRAYNUMBER(FXKHeaderMap))

FXKHeader::FXKHeader(FXComposite* parent, FXObject* target, FXSelector selector, FXuint options, FXint x,
                     FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXHeader(parent, target, selector, options, x, y, w, h, pl, pr, pt, pb) {}

// The menu and the cached font measure belong to the header; fixedMeasure_ and the font are not
// deleted here.
FXKHeader::~FXKHeader() {
    dropMenu();
    delete fontMeasure_;
}

void FXKHeader::create() {
    // A menu built while the header had no window gets its own window here.
    if (columnMenu_ && !columnMenu_->id())
        columnMenu_->create();
    FXHeader::create();
}

void FXKHeader::destroy() {
    if (columnMenu_)
        columnMenu_->destroy();
    FXHeader::destroy();
}

// The pointer is cleared so that a second call, or the destructor after it, deletes null, which
// does nothing.
void FXKHeader::dropMenu() {
    delete columnMenu_;
    columnMenu_ = nullptr;
}

// ---- columns ---------------------------------------------------------------------------------------------

FXKHeaderItem* FXKHeader::getHeaderItem(FXint index) const {
    if (index < 0 || index >= items.no())
        return nullptr;
    // An item of another class gives null, just like a bad index, so callers need only one test
    // for "no description".
    return dynamic_cast<FXKHeaderItem*>(items[index]);
}

FXKColumnDescription* FXKHeader::getColumn(FXint index) const {
    FXKHeaderItem* item = getHeaderItem(index);
    return item ? &item->getDescription() : nullptr;
}

// The search includes hidden columns and returns the first match, or -1.
FXint FXKHeader::findItemById(FXint id) const {
    for (FXint i = 0; i < items.no(); ++i) {
        if (const FXKColumnDescription* d = getColumn(i); d && d->id == id)
            return i;
    }
    return -1;
}

FXint FXKHeader::findItemByName(const FXWString& name) const {
    for (FXint i = 0; i < items.no(); ++i) {
        if (const FXKColumnDescription* d = getColumn(i); d && d->name == name)
            return i;
    }
    return -1;
}

// An item without a description counts as not shown and so takes no room.
bool FXKHeader::isItemShown(FXint index) const {
    const FXKColumnDescription* d = getColumn(index);
    return d && !(d->flags & FXKColumnDescription::COLUMN_HIDDEN);
}

// Positions start at 0 and leave out the scroll position and the leading offset. A hidden item
// gets a position but takes no space: sizes 100, 50 (hidden) and 80 give positions 0, 100 and 100.
void FXKHeader::placeItems() {
    FXint p = 0;
    for (FXint i = 0; i < items.no(); ++i) {
        items[i]->setPos(p);
        if (isItemShown(i))
            p += items[i]->getSize();
    }
}

// Gives the size on screen, which is 0 for a hidden column. The item itself keeps its real size,
// so showing it again restores the old width.
FXint FXKHeader::getItemSize(FXint index) const {
    if (index < 0 || index >= items.no() || !isItemShown(index))
        return 0;
    return items[index]->getSize();
}

// Here `notify` asks for a repaint and sends nothing to the target; callers that want SEL_CHANGED
// send it themselves.
void FXKHeader::setItemSize(FXint index, FXint size, FXbool notify) {
    if (index < 0 || index >= items.no()) {
        assert(!"FXKHeader::setItemSize: index out of range");
        return;
    }
    const FXKColumnDescription* d = getColumn(index);
    FXint natural = d ? d->naturalWidth : 0;
    // The natural width is the lower limit: asking for 30 with a naturalWidth of 40 gives 40. The
    // comparison below uses the raised value, so dragging below the limit causes no further
    // layout.
    size = std::max(std::max(size, 0), natural);
    if (size == items[index]->getSize())
        return;
    items[index]->setSize(size);
    placeItems();
    recalc();
    if (notify)
        repaint();
}

// Includes the scroll position but not the leading offset, which callers add to get a window
// coordinate.
FXint FXKHeader::getItemOffset(FXint index) const {
    if (index < 0 || index >= items.no())
        return 0;
    return pos + items[index]->getPos();
}

// Takes a coordinate with the leading offset already subtracted. Ranges are half open, so with
// columns of 100 and 80 the coordinate 100 belongs to the second. Hidden columns have size 0 and
// are never hit.
FXint FXKHeader::getItemAt(FXint coord) const {
    coord -= pos;
    for (FXint i = 0; i < items.no(); ++i) {
        FXint s = getItemSize(i);
        if (s > 0 && coord >= items[i]->getPos() && coord < items[i]->getPos() + s)
            return i;
    }
    return -1;
}

// A fixed measure wins over the font. With no font, or an uncreated font in a header without a
// window, the static fallback serves, so sizes can be asked for before create().
const FXTextMeasure& FXKHeader::measure() {
    static FXFixedMeasure uncreated;
    if (fixedMeasure_)
        return *fixedMeasure_;
    if (!font || (!font->id() && !id()))
        return uncreated;
    if (!font->id())
        font->create();
    // The cached measure is tied to the font pointer and is rebuilt when the header gets another
    // font.
    if (!fontMeasure_ || measuredFont_ != font) {
        delete fontMeasure_;
        fontMeasure_ = new FXFontMeasure(font);
        measuredFont_ = font;
    }
    return *fontMeasure_;
}

FXint FXKHeader::getCaptionWidth(FXint index) const {
    const FXKColumnDescription* d = getColumn(index);
    if (!d)
        return 0;
    FXint w = 0;
    // The cast is needed because measure() may create the font and fill the cache.
    if (!d->title.empty())
        w = const_cast<FXKHeader*>(this)->measure().getTextWidth(d->title.data(), FXint(d->title.length()));
    // The 4 pixels are the gap between icon and title, the same as in paint(). A 16-pixel icon and
    // a 50-pixel title need 70 before borders and padding.
    if (d->icon)
        w += d->icon->getWidth() + 4;
    return w + 2 * getBorderWidth() + getPadRight() + getPadLeft();
}

FXKHeaderItem* FXKHeader::createItem(const FXKColumnDescription& description) {
    return new FXKHeaderItem(description);
}

// The toolkit's own item factory, routed to the one above. `ptr` must point to a
// FXKColumnDescription, not to user data; the text, icon and size arguments are ignored, and null
// gives a default description.
FXHeaderItem* FXKHeader::createItem(const FXString&, FXIcon*, FXint, void* ptr) {
    FXKColumnDescription empty;
    return createItem(ptr ? *static_cast<const FXKColumnDescription*>(ptr) : empty);
}

// The data travels as a number inside the pointer argument, so the target must cast it back and
// not dereference it.
void FXKHeader::notify(FXuint type, FXival data) {
    if (target)
        target->tryHandle(this, FXSEL(type, message), reinterpret_cast<void*>(data));
}

// An index outside the list is clamped: -5 inserts at the front, a too large one at the end. The
// index really used is returned.
FXint FXKHeader::insertItem(FXint index, const FXKColumnDescription& description, FXbool notifyTarget) {
    index = std::max(0, std::min(index, items.no()));
    FXKHeaderItem* item = createItem(description);
    // An item added before the header has a window is not created here.
    if (id())
        item->create();
    items.insert(index, item);
    placeItems();
    // Sent after placeItems(), so the target can already ask for the new column's position.
    if (notifyTarget)
        notify(SEL_INSERTED, index);
    recalc();
    return index;
}

FXint FXKHeader::appendItem(const FXKColumnDescription& description, FXbool notifyTarget) {
    return insertItem(items.no(), description, notifyTarget);
}

void FXKHeader::removeItem(FXint index, FXbool notifyTarget) {
    if (index < 0 || index >= items.no()) {
        assert(!"FXKHeader::removeItem: index out of range");
        return;
    }
    // The target is told before the deletion, while the column's description can still be read.
    if (notifyTarget)
        notify(SEL_DELETED, index);
    if (index >= items.no())
        return; // the target took it already
    delete items[index];
    items.erase(index);
    if (hot_ >= items.no())
        hot_ = -1;
    // Any press in progress is dropped, because its index could now mean another column. Later
    // motion and release find active at -1 and touch no column.
    active = -1;
    splitting_ = moving_ = false;
    placeItems();
    recalc();
}

// Runs from the end so that each removal leaves the remaining indices unchanged.
void FXKHeader::clearItems(FXbool notifyTarget) {
    for (FXint i = items.no() - 1; i >= 0; --i)
        removeItem(i, notifyTarget);
}

// To the target, showing a column looks like an insertion and hiding one like a deletion, though
// the item stays in the list and the index counts hidden columns.
void FXKHeader::showItem(FXint index, FXbool notifyTarget) {
    FXKColumnDescription* d = getColumn(index);
    if (!d || !(d->flags & FXKColumnDescription::COLUMN_HIDDEN))
        return;
    d->flags &= ~FXuint(FXKColumnDescription::COLUMN_HIDDEN);
    placeItems();
    if (notifyTarget)
        notify(SEL_INSERTED, index);
    recalc();
}

void FXKHeader::hideItem(FXint index, FXbool notifyTarget) {
    FXKColumnDescription* d = getColumn(index);
    if (!d || (d->flags & FXKColumnDescription::COLUMN_HIDDEN))
        return;
    d->flags |= FXKColumnDescription::COLUMN_HIDDEN;
    if (hot_ == index)
        hot_ = -1;
    placeItems();
    // Unlike in removeItem(), the column is already hidden when the target hears of it, and its
    // description still exists.
    if (notifyTarget)
        notify(SEL_DELETED, index);
    recalc();
}

void FXKHeader::swapItems(FXint i, FXint j, FXbool notifyTarget) {
    if (i < 0 || j < 0 || i >= items.no() || j >= items.no()) {
        assert(!"FXKHeader::swapItems: index out of range");
        return;
    }
    if (i == j)
        return;
    std::swap(items[i], items[j]);
    placeItems();
    recalc();
    update();
    if (notifyTarget)
        notify(SEL_CHANGED, i);
}

// `to` is the final index, counted after the item was taken out. Moving A from 0 to 2 in A B C D
// gives B C D, then B C A D.
void FXKHeader::moveItem(FXint from, FXint to, FXbool notifyTarget) {
    if (from < 0 || to < 0 || from >= items.no() || to >= items.no()) {
        assert(!"FXKHeader::moveItem: index out of range");
        return;
    }
    if (from == to)
        return;
    FXHeaderItem* item = items[from];
    items.erase(from);
    items.insert(to, item);
    placeItems();
    recalc();
    update();
    if (notifyTarget)
        notify(SEL_CHANGED, to);
}

void FXKHeader::setArrowDir(FXint index, FXbool dir) {
    if (index < 0 || index >= items.no())
        return;
    if (items[index]->getArrowDir() != dir) {
        items[index]->setArrowDir(dir);
        updateItem(index);
    }
}

// MAYBE means no arrow, and is also the answer for a bad index; paint() draws TRUE with the tip up
// and FALSE with the tip down.
FXbool FXKHeader::getArrowDir(FXint index) const {
    return index >= 0 && index < items.no() ? items[index]->getArrowDir() : MAYBE;
}

void FXKHeader::setItemPressed(FXint index, FXbool pressed) {
    if (index < 0 || index >= items.no())
        return;
    if (items[index]->isPressed() != (pressed != 0)) {
        items[index]->setPressed(pressed);
        updateItem(index);
    }
}

FXbool FXKHeader::isItemPressed(FXint index) const {
    return index >= 0 && index < items.no() && items[index]->isPressed();
}

// The rectangle is in header window coordinates and spans the full cross direction. A hidden
// column has size 0, so paint() and updateItem() pass over it.
FXKRect FXKHeader::itemRect(FXint index) const {
    FXint start = getLeadingOffset() + getItemOffset(index);
    FXint size = getItemSize(index);
    if (vertical())
        return FXKRect(0, start, width, size);
    return FXKRect(start, 0, size, height);
}

void FXKHeader::updateItem(FXint index) {
    FXKRect r = itemRect(index);
    if (!r.empty())
        update(r.x, r.y, r.w, r.h);
}

// ---- geometry --------------------------------------------------------------------------------------------

void FXKHeader::layout() {
    placeItems();
    flags &= ~FLAG_DIRTY;
}

FXint FXKHeader::getDefaultWidth() {
    FXint w = 0;
    // A vertical header stacks its columns, so the widest caption decides; a horizontal one adds
    // up the sizes of the shown columns.
    for (FXint i = 0; i < items.no(); ++i)
        w = vertical() ? std::max(w, getCaptionWidth(i)) : w + getItemSize(i);
    return w + (vertical() ? 0 : getPadLeft() + getPadRight() + 2 * getBorderWidth());
}

FXint FXKHeader::getDefaultHeight() {
    if (vertical()) {
        FXint h = 0;
        for (FXint i = 0; i < items.no(); ++i)
            h += getItemSize(i);
        return h;
    }
    // As FOX's header: the tallest caption text or icon.
    FXint h = 0;
    // Hidden columns count as well, so hiding or showing a column does not change the height.
    for (FXint i = 0; i < items.no(); ++i) {
        const FXKColumnDescription* d = getColumn(i);
        if (d && !d->title.empty())
            h = std::max(h, measure().getFontHeight());
        if (d && d->icon)
            h = std::max(h, d->icon->getHeight());
    }
    return h + getPadTop() + getPadBottom() + 2 * getBorderWidth();
}

// ---- painting --------------------------------------------------------------------------------------------

long FXKHeader::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

namespace {

// A sort arrow of `size` pixels across, its tip up or down.
void drawArrow(FXKDC& dc, FXint x, FXint y, FXint size, bool up) {
    // Size 8 gives 4 rows: the tip runs from x+3 to x+4 and the base from x to x+7. For a downward
    // arrow the same rows are taken in reverse.
    FXint rows = size / 2;
    for (FXint k = 0; k < rows; ++k) {
        FXint row = up ? k : rows - 1 - k;
        dc.drawLine(x + rows - 1 - row, y + k, x + size - rows + row, y + k);
    }
}

} // namespace

void FXKHeader::paint(FXKDC& dc, const FXKRect& dirty) {
    FXKRect all(0, 0, width, height);
    FXKRect area = dirty.intersect(all);
    dc.setForeground(getBackColor());
    dc.fillRectangle(area);
    const FXTextMeasure& m = measure();
    dc.setFont(font);
    const bool buttons = (options & HEADER_BUTTON) != 0;
    // Both sides use the larger of the two paddings, so captions have equal margins left and
    // right.
    const FXint inner = std::max(getPadLeft(), getPadRight());
    for (FXint i = 0; i < items.no(); ++i) {
        FXKRect r = itemRect(i);
        if (r.empty() || r.intersect(area).empty())
            continue;
        const FXKColumnDescription* d = getColumn(i);
        bool pressed = items[i]->isPressed() != 0;
        if (buttons && i == hot_ && !pressed) {
            dc.setForeground(getHiliteColor());
            dc.fillRectangle(r.inset(1, 1));
        }
        if (pressed)
            FX::drawSunkenRectangle(dc, r, getHiliteColor(), getShadowColor());
        else
            FX::drawRaisedRectangle(dc, r, getHiliteColor(), getShadowColor());
        // The caption is clipped to the inside of the frame. The old clip is put back at the end
        // of the turn, or the next column would be clipped to this one.
        FXKRegion clip = dc.getClipRegion();
        dc.intersectClip(r.inset(1, 1));
        FXint shift = pressed ? 1 : 0;
        FXint x = r.x + inner + shift;
        FXint right = r.x + r.w - inner;
        if (d && d->icon) {
            dc.drawIcon(d->icon, x, r.y + (r.h - d->icon->getHeight()) / 2 + shift);
            x += d->icon->getWidth() + 4;
        }
        FXbool arrow = items[i]->getArrowDir();
        if (arrow != MAYBE) {
            const FXint size = 8;
            // The arrow takes its room before the title is cut: with right at 100 it starts at 92,
            // and the title must end by 88.
            right -= size;
            dc.setForeground(getShadowColor());
            drawArrow(dc, right, r.y + (r.h - size / 2) / 2 + shift, size, arrow == TRUE);
            right -= 4;
        }
        if (d && !d->title.empty() && right > x) {
            FXWString text = CutStringToWidth(d->title, m, right - x);
            dc.setForeground(isEnabled() ? textColor : getShadowColor());
            dc.drawText(x, r.y + (r.h - m.getFontHeight()) / 2 + m.getFontAscent() + shift, text);
        }
        dc.setClipRegion(clip);
    }
    if (moving_ && active >= 0) {
        // Where the moved column would go: after the drop column.
        FXint at = getLeadingOffset() + pos;
        if (drop_ >= 0)
            at = getLeadingOffset() + getItemOffset(drop_) + getItemSize(drop_);
        dc.setForeground(textColor);
        if (vertical())
            dc.fillRectangle(0, at - 1, width, 2);
        else
            dc.fillRectangle(at - 1, 0, 2, height);
    }
    // The outer frame comes last so that it lies over the columns' edges.
    if (getBorderWidth() > 0) {
        if (options & FRAME_SUNKEN)
            FX::drawSunkenRectangle(dc, all, getHiliteColor(), getShadowColor());
        else if (options & FRAME_RAISED)
            FX::drawRaisedRectangle(dc, all, getHiliteColor(), getShadowColor());
    }
}

// Inverts a two-pixel line in the parent, from the header to the parent's far edge. A second call
// at the same place erases it, so calls must come in pairs; `at` is a header coordinate.
void FXKHeader::drawSplit(FXint at) {
    if (!id() || !getParent() || !getParent()->id())
        return;
    FXKWindowDC dc(getParent());
    dc.setFunction(TK_ROP_INVERT);
    if (vertical())
        dc.fillRectangle(getX(), getY() + at, getParent()->getWidth() - getX(), 2);
    else
        dc.fillRectangle(getX() + at, getY(), 2, getParent()->getHeight() - getY());
}

// ---- the pointer -----------------------------------------------------------------------------------------

FXint FXKHeader::edgeAt(FXint coord) const {
    FXint x = getLeadingOffset() + pos;
    for (FXint i = 0; i < items.no(); ++i) {
        if (!isItemShown(i))
            continue;
        FXint w = items[i]->getSize();
        // The zone reaches GRIP pixels to both sides of the column's far edge. Where the zones of
        // narrow columns overlap, the earlier column wins.
        if (coord >= x + w - GRIP && coord < x + w + GRIP)
            return i;
        x += w;
    }
    return -1;
}

// Once a move has begun it stays one, even if the pointer returns to the start. Before that it
// needs a held press on a column that is not fixed, and more than the drag distance: with the
// fallback of 3 and a press at 50, 53 is still a click and 54 a move.
bool FXKHeader::isColumnMoving(FXint x, FXint y) const {
    if (moving_)
        return true;
    if (active < 0 || splitting_ || !(flags & FLAG_PRESSED))
        return false;
    const FXKColumnDescription* d = getColumn(active);
    if (!d || (d->flags & FXKColumnDescription::COLUMN_FIXED))
        return false;
    FXint delta = getApp() ? getApp()->getDragDelta() : 3;
    return std::abs((vertical() ? y : x) - pressAt_) > delta;
}

long FXKHeader::onMotion(FXObject*, FXSelector, void* ptr) {
    FXEvent* e = static_cast<FXEvent*>(ptr);
    if (!e)
        return 0;
    const FXint coord = vertical() ? e->win_y : e->win_x;
    // The drop column is worked out anew on each motion; -1 stands for the front.
    drop_ = -1;
    const bool hadTip = (flags & FLAG_TIP) != 0;
    flags &= ~FLAG_TIP;
    if (!(flags & FLAG_PRESSED)) {
        FXint old = hot_;
        hot_ = -1;
        if (isEnabled()) {
            FXint x = getLeadingOffset() + pos;
            for (FXint i = 0; i < items.no(); ++i) {
                if (!isItemShown(i))
                    continue;
                FXint w = items[i]->getSize();
                // Tested before the hover highlight, so near an edge the resize cursor is shown
                // for the column being passed.
                if (coord >= x + w - GRIP && coord < x + w + GRIP) {
                    setDefaultCursor(
                        getApp()->getDefaultCursor(vertical() ? DEF_VSPLIT_CURSOR : DEF_HSPLIT_CURSOR));
                    if (old != hot_)
                        update();
                    return 1;
                }
                if (!vertical() && coord >= x && coord < x + w)
                    hot_ = i;
                x += w;
            }
        }
        setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
        if (old != hot_)
            update();
        return hadTip ? 1 : 0;
    }
    if (splitting_) {
        // `offset` is how far from the edge the press landed, so the edge does not jump to the
        // pointer. With activepos 100, activesize 50 and a press at 152, offset is 2, and moving
        // to 172 gives 70.
        FXint size = std::max(0, coord - offset - activepos);
        if (activepos + size == activepos + activesize)
            return 1;
        if (!(options & HEADER_TRACKING)) {
            // The first call erases the old line and the second draws the new one. The column
            // itself is resized on release.
            drawSplit(activepos + activesize);
            drawSplit(activepos + size);
            activesize = size;
        } else {
            setItemSize(active, size, true);
            // The size is read back because setItemSize() may have raised it to the natural width.
            activesize = getItemSize(active);
            notify(SEL_CHANGED, active);
        }
        return 1;
    }
    if (active < 0)
        return 1;
    if (!isColumnMoving(e->win_x, e->win_y)) {
        // The pressed look follows the pointer over the pressed column.
        FXKRect r = itemRect(active);
        // Release sends a command only if the column still looks pressed, so letting go outside it
        // cancels the click.
        setItemPressed(active, r.contains(e->win_x, e->win_y));
        return 1;
    }
    if (!moving_) {
        moving_ = true;
        setItemPressed(active, false);
    }
    // drop_ names the shown column after which the moved one will go. Over the second half of
    // column 2 it is 2; over the first half it is the nearest shown column before, or -1 if there
    // is none. Past the last column it is the last shown one.
    FXint i = getItemAt(coord - getLeadingOffset());
    if (i < 0) {
        if (coord > getLeadingOffset() + getItemOffset(0)) {
            for (FXint k = items.no() - 1; k >= 0; --k)
                if (isItemShown(k)) {
                    drop_ = k;
                    break;
                }
        }
    } else if (coord < getLeadingOffset() + getItemOffset(i) + getItemSize(i) / 2) {
        for (FXint k = i - 1; k >= 0; --k)
            if (isItemShown(k)) {
                drop_ = k;
                break;
            }
    } else {
        drop_ = i;
    }
    update();
    return 1;
}

long FXKHeader::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* e = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled() || !e)
        return 0;
    // The target is asked first; if it handles the press, no resize or click starts.
    if (target && target->tryHandle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr))
        return 1;
    const FXint coord = vertical() ? e->win_y : e->win_x;
    // Edges are tested before columns, since the grip zone overlaps the columns on both sides.
    FXint edge = edgeAt(coord);
    if (edge >= 0) {
        const FXKColumnDescription* d = getColumn(edge);
        // The check-box column keeps its size.
        if (d && (d->flags & FXKColumnDescription::COLUMN_CHECKBOX))
            return 1;
        active = edge;
        activepos = getLeadingOffset() + getItemOffset(edge);
        activesize = getItemSize(edge);
        offset = coord - (activepos + activesize);
        splitting_ = true;
        flags |= FLAG_PRESSED;
        if (id())
            grab();
        // Draws the first inverted line, which the next motion, the release or a lost grab erases.
        if (!(options & HEADER_TRACKING))
            drawSplit(activepos + activesize);
        return 1;
    }
    FXint i = getItemAt(coord - getLeadingOffset());
    if (i >= 0 && (options & HEADER_BUTTON)) {
        active = i;
        activepos = getLeadingOffset() + getItemOffset(i);
        activesize = getItemSize(i);
        // isColumnMoving() measures the drag distance from this point.
        pressAt_ = coord;
        moving_ = false;
        flags |= FLAG_PRESSED;
        if (id())
            grab();
        setItemPressed(i, true);
    }
    return 1;
}

void FXKHeader::endPress() {
    if (id() && grabbed())
        ungrab();
    flags &= ~FLAG_PRESSED;
}

long FXKHeader::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled())
        return 0;
    // Read before endPress(), which clears the flag. The grab is released before the target is
    // called.
    const bool wasPressed = (flags & FLAG_PRESSED) != 0;
    endPress();
    if (target && target->tryHandle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr))
        return 1;
    if (!wasPressed)
        return 1;
    // `active` is cleared before any notification, and the rest works on the local copy.
    FXint index = active;
    active = -1;
    if (splitting_) {
        splitting_ = false;
        if (!(options & HEADER_TRACKING)) {
            drawSplit(activepos + activesize);
            setItemSize(index, activesize, true);
        }
        notify(SEL_CHANGED, index);
        return 1;
    }
    if (moving_) {
        moving_ = false;
        FXint drop = drop_;
        drop_ = -1;
        update();
        if (index >= 0) {
            // Turns "after column drop" into moveItem()'s final index. Moving 3 after 0 gives 1,
            // and moving 1 after 3 gives 3, because taking the item out shifts the later ones
            // down. Dropping a column after itself or after its direct predecessor gives its own
            // index, and nothing moves.
            FXint to = drop < 0 ? 0 : (drop < index ? drop + 1 : drop);
            if (to != index)
                moveItem(index, to, true);
        }
        return 1;
    }
    if (index >= 0 && isItemPressed(index)) {
        // The pressed look is removed first, as the command handler may reorder or remove columns.
        setItemPressed(index, false);
        notify(SEL_COMMAND, index);
    } else if (index >= 0) {
        setItemPressed(index, false);
    }
    return 1;
}

// Losing the grab cancels the action: the split line is erased, and no move or command follows.
// With HEADER_TRACKING, sizes already set during the drag remain.
long FXKHeader::onUngrabbed(FXObject*, FXSelector, void*) {
    if (splitting_ && !(options & HEADER_TRACKING))
        drawSplit(activepos + activesize);
    if (active >= 0)
        setItemPressed(active, false);
    splitting_ = moving_ = false;
    drop_ = active = -1;
    flags &= ~FLAG_PRESSED;
    update();
    return 1;
}

// The press is only consumed; the menu opens on release.
long FXKHeader::onRightBtnPress(FXObject*, FXSelector, void*) { return 1; }

long FXKHeader::onRightBtnRelease(FXObject*, FXSelector, void*) {
    handle(this, FXSEL(SEL_COMMAND, ID_COLUMN_MENU), nullptr);
    return 1;
}

// ---- the column menu -------------------------------------------------------------------------------------

bool FXKHeader::fillColumnMenu(FXMenuPane* pane) {
    bool any = false;
    // Stops where the id range ends, so columns beyond it get no entry. Fixed columns are left
    // out, and false tells the caller that the menu is empty.
    for (FXint i = 0; i < items.no() && i <= ID_COLUMN_LAST - ID_COLUMN_FIRST; ++i) {
        const FXKColumnDescription* d = getColumn(i);
        if (!d || (d->flags & FXKColumnDescription::COLUMN_FIXED))
            continue;
        makeMenuCommand(pane, d->title, nullptr, this, ID_COLUMN_FIRST + i, TK_MENU_ENTRY);
        any = true;
    }
    return any;
}

long FXKHeader::onCmdColumnMenu(FXObject*, FXSelector, void*) {
    // The menu is rebuilt each time because its entries carry column indices, which change when
    // columns move.
    if (columnMenu_)
        columnMenu_->destroy();
    dropMenu();
    columnMenu_ = new FXMenuPane(this, 0);
    if (!fillColumnMenu(columnMenu_)) {
        dropMenu();
        return 1;
    }
    if (id()) {
        FXint x = 0, y = 0;
        FXuint buttons = 0;
        // The position is taken relative to the root window, since the popup is placed on the
        // screen.
        getRoot()->getCursorPosition(x, y, buttons);
        columnMenu_->create();
        columnMenu_->popup(nullptr, x, y, 0, 0);
    }
    return 1;
}

long FXKHeader::onUpdColumn(FXObject* sender, FXSelector sel, void*) {
    FXint index = FXSELID(sel) - ID_COLUMN_FIRST;
    const FXKColumnDescription* d = getColumn(index);
    if (!d || !sender)
        return 0;
    // A column that must stay visible is shown checked but disabled, so the user cannot switch it
    // off.
    if (d->flags & FXKColumnDescription::COLUMN_ALWAYS_SHOWN) {
        sender->handle(this, FXSEL(SEL_COMMAND, ID_DISABLE), nullptr);
        check(sender);
    } else if (isItemShown(index)) {
        check(sender);
    } else {
        uncheck(sender);
    }
    return 0;
}

long FXKHeader::onCmdColumn(FXObject*, FXSelector sel, void*) {
    FXint index = FXSELID(sel) - ID_COLUMN_FIRST;
    if (!getColumn(index))
        return 0;
    if (isItemShown(index))
        hideItem(index, true);
    else
        showItem(index, true);
    // Follows the SEL_INSERTED or SEL_DELETED already sent, which named the column; the 0 here
    // does not.
    notify(SEL_CHANGED, 0);
    recalc();
    return 0;
}

long FXKHeader::onCmdColumnsChanged(FXObject*, FXSelector, void*) {
    // The -1 is no column index: it reports a change that is not tied to one column.
    return target ? target->tryHandle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(FXival(-1)))
                  : 0;
}

} // namespace FX
