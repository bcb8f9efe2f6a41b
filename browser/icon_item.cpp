/*
 * Holds one entry of an icon list as a set of per-column cells, and sizes, lays out and paints it
 * in the list's current view style. Cells are made on demand by getCell, filled by the column
 * setters, and placed by layoutCell, which stores a text and an image rectangle in item
 * coordinates. Painting, mouse dispatch and in-place editing only read those rectangles, so layout
 * must have run before them. The details style takes its column positions from the parent group,
 * while the other styles show the name cell alone. Without a list, the sizing and painting methods
 * give up early or return small defaults.
 */
#include "browser/icon_item.h"

#include <algorithm>

#include "browser/icon_group.h"
#include "browser/icon_list.h"

namespace FX {

FXIMPLEMENT(FXKIconItem, FXKBrowserViewItem, nullptr, 0)

namespace {

// Stands in for the image width in the category style until a layout has recorded a real one; see
// getDefaultHeight.
constexpr FXint kCategoryIconWidth = 48;

} // namespace

FXKIconItem::FXKIconItem(FXKContainer* group, FXKBrowserItem* item) : FXKBrowserViewItem(group, item) {}

// The list keeps a plain pointer to the hot item and paintCell compares against it, so the item
// has to withdraw itself before it goes away. An item that is no longer in an icon list skips
// this.
FXKIconItem::~FXKIconItem() {
    if (FXKIconList* list = getList())
        list->forgetHotItem(this);
    cells_.clear();
}

FXKIconList* FXKIconItem::getList() const { return dynamic_cast<FXKIconList*>(getWindow()); }

// Gives the index into a cell's icon triple that suits the view style, or 0 when there is no list.
FXint FXKIconItem::iconSize() const {
    FXKIconList* list = getList();
    return list ? FXKIconList::iconSizeClassOf(list->getViewStyle()) : 0;
}

// The test relies on the numeric order of the style constants: a style added after STYLE_DETAILS
// counts as multi-line, one added before it does not. A null argument means the item's own list.
bool FXKIconItem::isMultiLineStyle(FXKIconList* list) const {
    if (!list)
        list = getList();
    return list && list->getViewStyle() > FXKIconList::STYLE_DETAILS;
}

// ---- cells ------------------------------------------------------------------------------------

FXKIconItemCell* FXKIconItem::findCell(FXint column) const {
    auto it = cells_.find(column);
    return it == cells_.end() ? nullptr : it->second.get();
}

// Finds or creates the cell for a column, so unlike findCell it never returns null. The kind of
// cell follows the column's header flags plus the list-wide formatted setting. Each call also
// resets a stretch column's naturalWidth to -1, even when the cell already exists.
FXKIconItemCell* FXKIconItem::getCell(FXint column) {
    FXKIconList* list = getList();
    FXuint flags = 0;
    if (list && list->getHeader()) {
        FXKHeader* header = list->getHeader();
        if (FXKColumnDescription* d = header->getColumn(header->findItemById(column))) {
            flags = d->flags;
            if (flags & FXKColumnDescription::COLUMN_STRETCH)
                d->naturalWidth = -1;
        }
    }
    if (list && list->isFormattedCells())
        flags |= FXKColumnDescription::COLUMN_FORMATTED;
    auto it = cells_.find(column);
    if (it != cells_.end()) {
        // A cell whose formatted state no longer fits is dropped with its holder, which takes its
        // text, icons and rectangles along. Callers must then fill the column again and must not
        // keep holder pointers across a call to getCell.
        bool wantFormatted = (flags & FXKColumnDescription::COLUMN_FORMATTED) != 0;
        if (wantFormatted == it->second->cell->isFormatted())
            return it->second.get();
        cells_.erase(it);
    }
    auto holder = std::make_unique<FXKIconItemCell>();
    icu::BreakIterator* breaks = nullptr;
    if (list)
        if (FXToolkitApp* app = FXToolkitApp::of(list->getApp()))
            breaks = app->getLineBreakIterator();
    // The order sets the priority: a progress or rating column keeps its special cell even if the
    // list asks for formatted cells, and formatted wins over link.
    if (flags & FXKColumnDescription::COLUMN_PROGRESS)
        holder->cell = std::make_unique<FXKIconItemProgress>(breaks);
    else if (flags & FXKColumnDescription::COLUMN_RATING)
        holder->cell = std::make_unique<FXKIconItemRating>(list, this, column);
    else if (flags & FXKColumnDescription::COLUMN_FORMATTED)
        holder->cell = std::make_unique<FXKIconItemFormatted>(list, this);
    else if (flags & FXKColumnDescription::COLUMN_LINK)
        holder->cell = std::make_unique<FXKIconItemFormattedLink>(list);
    else
        holder->cell = std::make_unique<FXKIconItemTextSimple>(breaks);
    // Raised by the first interactive cell and not lowered here when that cell is replaced, so it
    // means "there may be one"; passToCells still asks the individual cells.
    if (holder->cell->isInteractive())
        interactive_ = true;
    // A cell added after the item was created has missed create(), so it is created at once.
    if (getFlags() & ELEMENT_CREATED)
        holder->cell->create();
    FXKIconItemCell* raw = holder.get();
    cells_[column] = std::move(holder);
    return raw;
}

void FXKIconItem::ensureCell(FXint column) {
    getCell(column);
    recalc();
}

// Invalidates just the cell's text and image rectangles, shifted from item to window coordinates.
// Nothing happens for a column without a cell.
void FXKIconItem::updateCell(FXint column) {
    FXKIconItemCell* holder = findCell(column);
    FXKContainerWindow* w = getWindow();
    if (!holder || !w)
        return;
    for (const FXKRect& r : {holder->textRect, holder->imageRect}) {
        FXKPoint p = windowPosition();
        w->update(p.x + r.x, p.y + r.y, r.w, r.h);
    }
}

FXWString FXKIconItem::getColumnText(FXint column) const {
    FXKIconItemCell* holder = findCell(column);
    return holder ? holder->cell->getText() : FXWString();
}

FXIcon* FXKIconItem::getColumnImage(FXint column) const {
    FXKIconItemCell* holder = findCell(column);
    return holder ? holder->icon(0, 0) : nullptr;
}

// Setting text creates the cell if needed. The early return needs both unchanged text and a hidden
// item; a shown item is laid out and repainted even for equal text. As a missing cell reads as
// empty text, giving empty text to a hidden item does not create one.
void FXKIconItem::setColumnText(FXint column, const FXWString& text) {
    FXKIconList* list = getList();
    bool hidden = list && list->getBrowser() && getItem() &&
                  list->getBrowser()->hasState(FXKBrowser::STATE_HIDDEN, getItem());
    if (text == getColumnText(column) && hidden)
        return;
    getCell(column)->cell->setText(text);
    recalc();
    // An item narrower or lower than 2 pixels has no useful area yet, so its cells wait for a
    // later layout.
    if (getWidth() >= 2 && getHeight() >= 2)
        layout();
    update();
}

// Stores an icon for a layer (row) and a size class from 0 to 2; other values are ignored. A null
// icon clears the slot but never shortens the list of rows.
void FXKIconItem::setColumnImage(FXint column, FXint row, FXIcon* icon, FXint size) {
    if (row < 0 || size < 0 || size > 2)
        return;
    FXKIconItemCell* holder = getCell(column);
    if (icon) {
        // Rows that are skipped over are filled with nulls: setting row 2 on a cell without icons
        // makes three rows, of which the first two draw nothing.
        while (holder->icons.size() <= size_t(row))
            holder->icons.push_back({nullptr, nullptr, nullptr});
        holder->icons[row][size] = icon;
        if (getFlags() & ELEMENT_CREATED)
            icon->create();
    } else if (size_t(row) < holder->icons.size()) {
        holder->icons[row][size] = nullptr;
    }
    update();
    recalc();
}

// Breaks the cell's text for the given width in the list's current font and returns the width that
// layoutCell uses for the text rectangle. The cell keeps the resulting lines, so later line count
// and height queries depend on the last call made here.
FXint FXKIconItem::measureCell(FXKIconItemCell* holder, FXint width, FXint maxLines, bool singleLine) {
    FXKIconList* list = getList();
    if (!holder || !list)
        return 0;
    return holder->cell->layoutText(list->measureFor(list->getCurrentFont()), width, maxLines, singleLine);
}

// ---- sizes --------------------------------------------------------------------------------------

FXint FXKIconItem::getPreferredWidth(FXint column) {
    // Returns the width at which a column shows its content in full. The 9 extra pixels cover the
    // gaps that layoutCell takes: text 50 wide without an icon gives 59, of which 55 remain for
    // the text after the 2-pixel margins. A column without a cell yields just the 9.
    FXKIconList* list = getList();
    if (column == FXKColumnDescription::ID_CHECK)
        return (list && list->getCheckImage() ? list->getCheckImage()->getWidth() : 0) + 4;
    FXKIconItemCell* holder = findCell(column);
    if (!holder || !list)
        return 9;
    FXint w = 0;
    if (FXIcon* icon = holder->icon(0, iconSize()))
        w = icon->getHeight() + 2;
    return w + holder->cell->getNaturalWidth(list->measureFor(list->getCurrentFont())) + 9;
}

// Computes the height for a width from the name cell alone. The icons style stacks image and text,
// so their heights add up; the other styles put them side by side, so the tallest part decides.
// The image position comes from the previous layout, so the answer can change once the item has
// been laid out.
FXint FXKIconItem::getDefaultHeight(FXint width) {
    FXKIconList* list = getList();
    FXKIconItemCell* holder = findCell(FXKColumnDescription::ID_NAME);
    if (!holder || !list)
        return 0;
    FXint style = list->getViewStyle();
    const FXTextMeasure& font = list->measureFor(list->getCurrentFont());
    if (style == FXKIconList::STYLE_ICONS)
        measureCell(holder, width - 4, 2, false);
    FXint iconPart = 0;
    if (FXIcon* icon = holder->icon(0, iconSize()))
        iconPart = icon->getHeight() + (static_ ? 10 : 4);
    FXint iw = holder->imageRect.w, ix = holder->imageRect.x;
    // Before the first layout the image rectangle is empty, and the text would be measured too
    // wide and come out too low. The fallback reserves the usual space: for a width of 300 and a
    // 16-pixel scroll bar the text gets 300 - 16 - 4 - 48 - 8 = 224.
    if (style == FXKIconList::STYLE_CATEGORY) {
        if (iw == 0)
            iw = kCategoryIconWidth;
        if (ix == 0)
            ix = 4;
    }
    FXint s = style == FXKIconList::STYLE_CATEGORY ? list->getShownScrollBarWidth() : 0;
    FXint textPart = holder->cell->getHeightForWidth(font, width - s - ix - iw - 8) + 4;
    // With a 32-pixel icon and text 28 high this is 36 + 2 + 32 = 70; a static item adds 10
    // instead of 4 to the icon and gets 76.
    if (style == FXKIconList::STYLE_ICONS)
        return iconPart + 2 + textPart;
    // A framed item must be at least as high as the frame picture plus 6 pixels, or the borders
    // would not fit.
    FXint framePart = 0;
    if (list->hasItemImage() && framed_ && !static_)
        framePart = list->getItemImage()->getHeight() + 6;
    return std::max(std::max(iconPart, textPart), framePart);
}

// ---- layout -------------------------------------------------------------------------------------

void FXKIconItem::layout() {
    FXKIconList* list = getList();
    FXKRect r(0, 0, getWidth(), getHeight());
    if (list && list->getViewStyle() == FXKIconList::STYLE_DETAILS) {
        FXKIconGroup* group = dynamic_cast<FXKIconGroup*>(getParent());
        // The column ids are copied first so that the loop holds no iterator into cells_ while
        // layoutCell calls out to the list.
        std::vector<FXint> columns;
        for (auto& entry : cells_)
            columns.push_back(entry.first);
        for (FXint column : columns) {
            // Column positions from the group replace only x and width; under any other parent a
            // column gets the full item rectangle.
            FXKRect c = r;
            if (group) {
                c.x = group->getColumnX(column);
                c.w = group->getColumnWidth(column);
            }
            layoutCell(column, c);
        }
    } else {
        layoutCell(FXKColumnDescription::ID_NAME, r);
    }
    // Cleared here as well because layoutCell returns before its own reset when there is no list
    // or no such cell.
    setFlag(ELEMENT_LAYOUT, false);
}

// Places one cell's image and text inside r. Only the list and details styles invalidate what
// moved; the other styles just store the rectangles and leave repainting to the caller.
void FXKIconItem::layoutCell(FXint column, const FXKRect& r) {
    FXKIconList* list = getList();
    if (!list)
        return;
    list->noteIndent(getIndent());
    FXKIconItemCell* holder = findCell(column);
    if (!holder)
        return;
    const FXTextMeasure& font = list->measureFor(list->getCurrentFont());
    FXint lh = font.getFontHeight();
    FXint style = list->getViewStyle();
    // An item that is both selected and the one canExecuteElement accepts may show its whole text,
    // while others are cut to two lines below. paintCell tests the same pair for the multi-line
    // styles, so the two must stay in step.
    bool focusSelected = list->canExecuteElement(this) && list->isElementSelected(this);
    switch (style) {
    case FXKIconList::STYLE_LIST:
    case FXKIconList::STYLE_DETAILS: {
        FXint x = r.x + 2;
        FXKRect imageRect = holder->imageRect;
        bool placed = false;
        if (column == FXKColumnDescription::ID_CHECK) {
            FXImage* strip = list->getCheckImage();
            // The check strip stacks twelve pictures, so one is a twelfth of its height: a strip
            // 192 high has pictures of 16. paintCell picks the picture by the height stored here.
            FXint s = strip ? strip->getHeight() / 12 : 0;
            imageRect = FXKRect(x, s ? (r.h - s) / 2 : 0, strip ? strip->getWidth() : 0, s);
            placed = true;
        } else if (FXIcon* icon = holder->icon(0, 0)) {
            FXint ih = icon->getHeight();
            imageRect = FXKRect(x, ih ? (r.h - ih) / 2 : 0, icon->getWidth(), ih);
            placed = true;
        }
        if (placed)
            x += imageRect.w + 2;
        // The text takes what is left of the column less a 2-pixel margin. For a column at 100
        // that is 80 wide with a 16-pixel icon, x becomes 102 + 18 = 120 and the width 180 - 120 -
        // 2 = 58.
        FXKRect text(x, lh ? (r.h - lh) / 2 : 0, r.x + r.w - x - 2, lh);
        if (text.w < 0) {
            text.w = 0;
        } else if (list->getHeader()) {
            FXKHeader* header = list->getHeader();
            const FXKColumnDescription* d = header->getColumn(header->findItemById(column));
            FXuint cflags = d ? d->flags : 0;
            FXint w = font.getTextWidth(holder->cell->getText());
            FXint move = 0;
            if (cflags & FXKColumnDescription::COLUMN_CENTER)
                move = (text.w - w) / 2;
            else if (cflags & FXKColumnDescription::COLUMN_RIGHT)
                move = text.w - w;
            // Text wider than its room would get a negative shift and run left over the icon, so
            // it starts at the left edge instead. In a room of 58, right-aligned text 30 wide
            // moves by 28, while text 70 wide stays put.
            move = std::max(0, move);
            text.x += move;
            text.w -= move;
        }
        text.w = measureCell(holder, text.w, 1, true);
        FXKPoint p = windowPosition();
        FXKContainerWindow* w = getWindow();
        // Invalidates the old and the new place, and only if the rectangle really changed, so
        // laying out a long details list again does not repaint cells that stayed where they were.
        auto store = [&](FXKRect& slot, const FXKRect& value) {
            if (slot == value)
                return;
            if (w) {
                w->update(p.x + slot.x, p.y + slot.y, slot.w, slot.h);
                w->update(p.x + value.x, p.y + value.y, value.w, value.h);
            }
            slot = value;
        };
        store(holder->textRect, text);
        if (placed)
            store(holder->imageRect, imageRect);
        break;
    }
    case FXKIconList::STYLE_ICONS: {
        FXKRect image;
        if (FXIcon* icon = holder->icon(0, 1))
            image = FXKRect(std::max(0, r.x + (r.w - icon->getWidth()) / 2), 2, icon->getWidth(),
                            icon->getHeight());
        FXKRect text;
        text.x = 2;
        text.y = image.y + image.h + 2;
        text.w = measureCell(holder, r.w - 4, 2, false);
        // Centres the measured text between the 2-pixel margins: in an item 100 wide, text of 60
        // starts at 2 + (96 - 60) / 2 = 20.
        text.x += (r.w - 4 - text.w) / 2;
        if (holder->cell->getLineCount() > 1 && !focusSelected)
            text.h = 2 * lh;
        else
            text.h = holder->cell->getHeight(font);
        holder->imageRect = image;
        holder->textRect = text;
        break;
    }
    case FXKIconList::STYLE_TILES:
    case FXKIconList::STYLE_CATEGORY: {
        FXKRect image;
        if (FXIcon* icon = holder->icon(0, 2)) {
            FXint ih = icon->getHeight();
            image = FXKRect(r.x + 2, r.y + 2, icon->getWidth(), ih);
            if (r.h > ih)
                image.y = (r.h - ih) / 2;
        }
        // Leaves room for the frame's left border. The text position and width below derive from
        // image.x, so they shift along: with a 32-pixel icon in an item 200 wide, the text starts
        // at 44 instead of 38 and gets 154 instead of 160.
        if (list->hasItemImage() && framed_)
            image.x += 6;
        FXKRect text;
        text.x = image.x + image.w + 4;
        text.w = measureCell(holder, r.w - image.x - image.w - 6, 2, false);
        FXint full = holder->cell->getHeight(font);
        // The category style shows the full text in any state; a tile is cut to two lines unless
        // it is selected and current.
        if (style == FXKIconList::STYLE_CATEGORY || holder->cell->getLineCount() <= 1 || focusSelected)
            text.h = full;
        else
            text.h = 2 * lh;
        text.y = r.h > text.h ? (r.h - text.h) / 2 : 2;
        holder->imageRect = image;
        holder->textRect = text;
        break;
    }
    default:
        break;
    }
    setFlag(ELEMENT_LAYOUT, false);
}

// Returns the rectangle for the in-place editor in item coordinates, derived from the image
// rectangle of the last layout. It spans the available width rather than the current text, so
// there is room to type. An empty rectangle means that there is nothing to edit.
FXKRect FXKIconItem::getEditRect(FXint column) {
    FXKIconItemCell* holder = findCell(column);
    FXKIconList* list = getList();
    if (!holder || !list)
        return FXKRect();
    FXint lh = list->measureFor(list->getCurrentFont()).getFontHeight();
    const FXKRect& ir = holder->imageRect;
    switch (list->getViewStyle()) {
    case FXKIconList::STYLE_LIST:
    case FXKIconList::STYLE_DETAILS: {
        FXint x = ir.x + ir.w + 2;
        return FXKRect(x, lh ? (getHeight() - lh) / 2 : 0, getWidth() - x - 2, lh);
    }
    case FXKIconList::STYLE_ICONS:
        return FXKRect(2, ir.y + ir.h + 2, getWidth() - 4,
                       holder->cell->getHeight(list->measureFor(list->getCurrentFont())));
    case FXKIconList::STYLE_TILES:
    case FXKIconList::STYLE_CATEGORY:
        return FXKRect(ir.x + ir.w + 4, 2, getWidth() - ir.x - ir.w - 6, getHeight() - 2);
    default:
        return FXKRect();
    }
}

// ---- creation and mouse -----------------------------------------------------------------------------

void FXKIconItem::create() {
    // Covers the cells and icons present at this moment; those added later are created by getCell
    // and setColumnImage once the created flag is set.
    if (getFlags() & ELEMENT_CREATED)
        return;
    for (auto& entry : cells_) {
        for (auto& row : entry.second->icons)
            for (FXIcon* icon : row)
                if (icon)
                    icon->create();
        entry.second->cell->create();
    }
    FXKBrowserViewItem::create();
}

// Hands a mouse event to the interactive cells in their text rectangle's coordinates. The kinds
// are 0 enter, 1 motion, 2 press, 3 leave and anything else release.
void FXKIconItem::passToCells(FXint kind, int32_t x, int32_t y) {
    if (!interactive_)
        return;
    FXKIconList* list = getList();
    FXKPoint origin = windowPosition();
    for (auto& entry : cells_) {
        FXKIconItemCell* holder = entry.second.get();
        if (!holder->cell->isInteractive())
            continue;
        // With the item at (10, 40) in the window and the text at (20, 4) in the item, a pointer
        // at (35, 50) reaches the cell as (5, 6).
        const FXKRect& t = holder->textRect;
        // Window coordinates to the text rectangle's.
        FXint cx = x - origin.x - t.x, cy = y - origin.y - t.y;
        (void)list;
        bool inside = cx >= 0 && cy >= 0 && cx < t.w && cy < t.h;
        switch (kind) {
        case 0:
            if (inside)
                holder->cell->onEnter(cx, cy);
            break;
        case 1:
            if (inside)
                holder->cell->onMotion(cx, cy);
            break;
        case 2:
            if (inside)
                holder->cell->onLeftBtnPress(cx, cy);
            break;
        // Leave and release are delivered even outside the text, since the pointer may have moved
        // off after the enter or press; otherwise a cell could stay hot or pressed.
        case 3:
            holder->cell->onLeave(cx, cy);
            break;
        default:
            holder->cell->onLeftBtnRelease(cx, cy);
            break;
        }
    }
}

// The base class handles the event first, here and in the four handlers below, so cells see it
// after the element itself has reacted.
void FXKIconItem::onEnter(int32_t x, int32_t y) {
    FXKBrowserViewItem::onEnter(x, y);
    passToCells(0, x, y);
}
void FXKIconItem::onMotion(int32_t x, int32_t y) {
    FXKBrowserViewItem::onMotion(x, y);
    passToCells(1, x, y);
}
void FXKIconItem::onLeftBtnPress(int32_t x, int32_t y) {
    FXKBrowserViewItem::onLeftBtnPress(x, y);
    passToCells(2, x, y);
}
void FXKIconItem::onLeave(int32_t x, int32_t y) {
    FXKBrowserViewItem::onLeave(x, y);
    passToCells(3, x, y);
}
void FXKIconItem::onLeftBtnRelease(int32_t x, int32_t y) {
    FXKBrowserViewItem::onLeftBtnRelease(x, y);
    passToCells(4, x, y);
}

// ---- painting ---------------------------------------------------------------------------------------

void FXKIconItem::paint(FXKDC& dc, const FXKRect& rect, FXKRegion& region) {
    FXKIconList* list = getList();
    // With a frame or a picture behind it, the item is composed offscreen
    // and copied in one step: no flicker, and the icon's blended looks are
    // blended with what was painted under them.
    bool offscreen = list && list->id() && (list->hasItemImage() || list->hasBackground()) &&
                     dc.hasCapability(TK_DC_CAP_OFFSCREEN) && !dc.hasCapability(TK_DC_CAP_OFFSCREEN_TARGET) &&
                     !dc.hasCapability(TK_DC_CAP_PRINTER);
    // Limiting the area to the item keeps the offscreen image small; an empty area would ask for
    // an image without pixels, so it takes the direct path.
    FXKRect area = rect.intersect(FXKRect(0, 0, getWidth(), getHeight()));
    if (!offscreen || area.empty()) {
        paintLooks(dc, rect, region);
        return;
    }
    FXImage image(list->getApp(), nullptr, IMAGE_KEEP | IMAGE_OWNED, area.w, area.h);
    image.create();
    {
        // The inner scope ends the drawing context before the image is copied out. The shifted
        // origin lets paintLooks go on using item coordinates: for an area at (10, 5), that point
        // lands on pixel (0, 0).
        FXKImageDC offscreenDC(&image);
        offscreenDC.setOrigin(-area.x, -area.y);
        offscreenDC.setFont(dc.getFont());
        // What the list shows under an item without a frame or a picture.
        offscreenDC.setForeground(list->getColor(FXKIconList::COLOR_BACK, this));
        offscreenDC.fillRectangle(area);
        paintLooks(offscreenDC, area, region);
        offscreenDC.flush();
    }
    dc.drawImage(&image, area.x, area.y, TK_BLEND_NONE);
}

// Paints what lies behind the item, then its cells. The mode passed to paintCell tells what is
// there: 0 nothing, so the cell fills its own background; 1 the list's picture; 2 a frame or a
// picture that the text must not cover.
void FXKIconItem::paintLooks(FXKDC& dc, const FXKRect& rectIn, FXKRegion& region) {
    FXKIconList* list = getList();
    if (!list)
        return;
    FXint style = list->getViewStyle();
    bool sel = list->isElementSelected(this);
    bool focus = list->hasFocus();
    FXint backIndex = FXKIconList::COLOR_SELECTED_BACK_UNFOCUSED;
    bool frame = false;
    bool picture = list->hasBackground();
    if (!static_) {
        // A selected details row covers the list's picture with the selection colour or frame. In
        // the other cases a frame appears only for a framed category item that is current, or hot
        // while the list lacks the focus.
        if (style == FXKIconList::STYLE_DETAILS && sel) {
            picture = false;
            frame = list->hasItemImage();
            backIndex = focus ? FXKIconList::COLOR_SELECTED_BACK : FXKIconList::COLOR_SELECTED_BACK_UNFOCUSED;
        } else {
            backIndex = FXKIconList::COLOR_BACK;
            if (style == FXKIconList::STYLE_CATEGORY && framed_ && list->hasItemImage() &&
                (list->canExecuteElement(this) || (!focus && list->getHotItem() == this)))
                frame = true;
        }
    }
    FXColor back = list->getColor(backIndex, this);
    FXKRegion clip = dc.getClipRegion();
    FXKRect r = rectIn;
    FXint mode = 0;
    if (frame) {
        dc.setForeground(back);
        dc.setBackground(back);
        dc.fillRectangle(r);
        FXImage* image = list->getItemImage();
        // The border is drawn for the whole item even if only part is repainted, so its edges fall
        // in the same place each time. The clip is then put back, as the cells painted next take
        // theirs from the context.
        FXTheme::DrawBorder(dc, FXKRect(0, 0, getWidth(), getHeight()), image,
                            FXKRect(0, 0, image->getWidth(), image->getHeight()), TK_BORDER_ALL);
        dc.setClipRegion(clip);
        mode = 2;
    } else if (picture && getWidth() && getHeight()) {
        dc.setForeground(back);
        dc.setBackground(back);
        paintBackground(dc, r);
        dc.setClipRegion(clip);
        mode = 1;
    }
    if (style == FXKIconList::STYLE_DETAILS) {
        FXKIconGroup* group = dynamic_cast<FXKIconGroup*>(getParent());
        FXKRect row(0, r.y, getWidth(), r.h);
        if (group && group->getColumnWidth(FXKColumnDescription::ID_CHECK)) {
            FXKRect check = row;
            check.x = group->getColumnX(FXKColumnDescription::ID_CHECK);
            check.w = group->getColumnWidth(FXKColumnDescription::ID_CHECK);
            paintCell(dc, FXKColumnDescription::ID_CHECK, check, mode);
            // Painted areas are taken out of the clip one after another, so a later column cannot
            // draw over the check box and the final fill touches only what no cell has covered.
            clip.subtract(check);
        }
        r.x = getIndent();
        for (auto& entry : cells_) {
            if (entry.first == FXKColumnDescription::ID_CHECK || !group)
                continue;
            FXKRect c(group->getColumnX(entry.first), r.y, group->getColumnWidth(entry.first), r.h);
            if (c.w == 0 || c.h == 0)
                continue;
            dc.setClipRegion(clip * FXKRegion(c));
            paintCell(dc, entry.first, c, mode);
            clip.subtract(c);
        }
        if (!picture) {
            dc.setForeground(back);
            dc.setClipRegion(clip);
            dc.fillRectangle(r);
        } else if (!clip.empty()) {
            dc.setClipRegion(clip);
            dc.setForeground(back);
            dc.setBackground(back);
            paintBackground(dc, r);
        }
        if (list->canExecuteElement(this)) {
            dc.setClipRectangle(r);
            bool themedSel = list->isThemed() && sel;
            dc.setForeground(
                list->getColor(themedSel ? FXKIconList::COLOR_SELECTED_TEXT : FXKIconList::COLOR_TEXT));
            // A dotted rectangle one pixel inside the right and bottom edges.
            FXKRect f(r.x, r.y, r.w - 1, r.h - 1);
            for (FXint x = f.x; x <= f.x + f.w; x += 2) {
                dc.drawPoint(x, f.y);
                dc.drawPoint(x, f.y + f.h);
            }
            for (FXint y = f.y; y <= f.y + f.h; y += 2) {
                dc.drawPoint(f.x, y);
                dc.drawPoint(f.x + f.w, y);
            }
        }
        dc.setClipRegion(clip);
        return;
    }
    clip = clip * FXKRegion(r);
    dc.setClipRegion(clip);
    // Over a background image the text is drawn without a filled box, and its surroundings are
    // taken out of the caller's region, moved by the item's position into the parent's
    // coordinates. While an editor is open this is skipped.
    if (list->getBackgroundImage() && !list->isEditing()) {
        if (FXKIconItemCell* name = findCell(FXKColumnDescription::ID_NAME)) {
            FXKRect t = name->textRect.inset(-2, -2).translated(getX(), getY());
            region.subtract(t);
        }
        mode = 2;
    }
    paintCell(dc, FXKColumnDescription::ID_NAME, r, mode);
}

// Draws one cell and, in mode 0, fills the rest of r. The parts already drawn are cut from the
// clip first, so the background is not painted over them. A column without a cell still gets its
// background.
void FXKIconItem::paintCell(FXKDC& dc, FXint column, const FXKRect& r, FXint mode) {
    FXKIconList* list = getList();
    if (!list)
        return;
    FXKRegion clip = dc.getClipRegion();
    bool sel = list->isElementSelected(this);
    bool focus = list->hasFocus();
    bool active = list->canActivateElement(this);
    FXint style = list->getViewStyle();
    FXint textIndex = FXKIconList::COLOR_TEXT, backIndex = FXKIconList::COLOR_BACK;
    if (sel) {
        backIndex = focus ? FXKIconList::COLOR_SELECTED_BACK : FXKIconList::COLOR_SELECTED_BACK_UNFOCUSED;
        textIndex = focus ? FXKIconList::COLOR_SELECTED_TEXT : FXKIconList::COLOR_SELECTED_TEXT_UNFOCUSED;
    } else if (!active) {
        textIndex = FXKIconList::COLOR_INACTIVE_TEXT;
    }
    FXColor text = list->getColor(textIndex, this);
    FXColor back = list->getColor(backIndex, this);
    FXKIconItemCell* holder = findCell(column);
    if (holder && column == FXKColumnDescription::ID_CHECK) {
        FXImage* strip = list->getCheckImage();
        FXint state = list->getElementCheck(this);
        bool disabled =
            !active || (list->getBrowser() && getItem() && !list->getBrowser()->isCheckable(getItem()));
        // The strip holds four looks per check state: 0 normal, 1 current, 3 disabled. State 1 on
        // a disabled item gives 4 + 3 = 7, which is 112 pixels down a strip with 16-pixel
        // pictures.
        FXint index = 4 * state + (disabled ? 3 : list->canExecuteElement(this) ? 1 : 0);
        if (strip)
            dc.drawImagePart(strip, holder->imageRect, 0, index * holder->imageRect.h);
        clip.subtract(holder->imageRect);
    } else if (holder) {
        FXint size = FXKIconList::iconSizeClassOf(style);
        dc.setBackground(style == FXKIconList::STYLE_DETAILS ? back
                                                             : list->getColor(FXKIconList::COLOR_BACK));
        bool hot = list->getHotItem() == this;
        if (!holder->imageRect.intersect(r).empty()) {
            // The rows share one position, so a later row lies on top of the earlier ones, as an
            // overlay does.
            for (size_t row = 0; row < holder->icons.size(); ++row) {
                FXIcon* icon = holder->icon(row, size);
                if (!icon)
                    continue;
                FXint x = holder->imageRect.x, y = holder->imageRect.y;
                if (sel || hot) {
                    drawIconHot(dc, icon, x, y);
                    if (!active)
                        drawIconDisabled(dc, icon, x, y);
                } else if (active) {
                    drawIcon(dc, icon, x, y);
                } else {
                    drawIconDisabled(dc, icon, x, y);
                }
            }
        }
        clip.subtract(holder->imageRect);
        // The text under an open editor is left out, so it does not show around or behind the
        // editor.
        bool edited =
            list->isEditing() && list->getEditedColumn() == column && list->getCursorElement() == this;
        if (!edited && !holder->cell->isEmpty()) {
            FXKRect box = holder->textRect.inset(-2, -2);
            if (mode == 0)
                clip.subtract(box);
            if (!box.intersect(r).empty()) {
                const FXTextMeasure& font = list->measureFor(list->getCurrentFont());
                dc.setFont(list->getCurrentFont());
                // Over the list's picture only unselected text is see-through; selected text keeps
                // its filled box so that the selection stays visible.
                bool transparent = mode == 2 || (mode == 1 && !sel);
                bool underline = style == FXKIconList::STYLE_CATEGORY && hot;
                bool whole = isMultiLineStyle(list) && list->canExecuteElement(this) && sel;
                dc.setForeground(text);
                dc.setBackground(back);
                holder->cell->draw(dc, font, holder->textRect, whole, transparent, underline, style);
                // The cell draws within the text rectangle only, so the 2-pixel rim that the box
                // adds is filled separately.
                if (!transparent) {
                    dc.setForeground(back);
                    dc.fillRegion(FXKRegion(box) - FXKRegion(holder->textRect));
                }
                // The details style has its dotted row rectangle and the category style its frame,
                // so only the remaining styles outline the text of the current item.
                if (style != FXKIconList::STYLE_DETAILS && style != FXKIconList::STYLE_CATEGORY &&
                    list->canExecuteElement(this)) {
                    dc.setForeground(text);
                    dc.drawRectangle(box);
                }
            }
        }
    }
    dc.setForeground(style == FXKIconList::STYLE_DETAILS ? back : list->getColor(FXKIconList::COLOR_BACK));
    if (mode == 0) {
        dc.setClipRegion(clip);
        dc.fillRectangle(r);
    }
}

} // namespace FX
