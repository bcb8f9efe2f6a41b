/*
 * Measures, places, draws and animates one captioned group of items in an icon list. The list
 * supplies the view style, cell sizes, fonts and image strips. getDefaultHeight() says how high
 * the group wants to be, and layout() then places the caption parts and children at the height it
 * was given. The boxes layout() stores are what getHitZone() tests and the paint methods draw
 * from, so a layout must precede both. setExpandState() changes the state bits first and then may
 * run animate(), which steps the height and repaints before it returns.
 */
#include "browser/icon_group.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "browser/icon_item.h"
#include "browser/icon_list.h"

namespace FX {

FXIMPLEMENT(FXKIconGroup, FXKBrowserViewGroup, nullptr, 0)

namespace {

constexpr FXint kCaptionBoxWidth = 300;
constexpr FXColor kThemedCaptionColor = 0xFF993300; // red 0, green 51, blue 153
constexpr FXColor kThemedRuleColor = 0xFFDFBCA7;    // red 167, green 188, blue 223

// The steady clock does not jump when the system time is set, so the elapsed time in animate()
// cannot run backwards.
int64_t monotonicMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool themeIsWhite(FXKContainerWindow* list) {
    return list && list->getApp() && FXTheme::of(list->getApp()).getKind() == TK_THEME_WHITE;
}

// Where a nested group goes in the root: after its parent's last nested group.
FXKTerminal* nestedPlace(FXKIconGroup* parent) {
    // Follows the last nested group down until one has none. If P holds A and B, and B holds C, a
    // new group in P goes after C, which keeps each branch together in the root's order.
    if (!parent)
        return nullptr;
    FXKTerminal* after = parent;
    while (true) {
        const std::vector<FXKIconGroup*>& nested = static_cast<FXKIconGroup*>(after)->getNestedGroups();
        if (nested.empty())
            return after;
        after = nested.back();
    }
}

} // namespace

// The theme is looked up here and kept in themed_; the methods below read the stored flag and do
// not ask the theme again.
FXKIconGroup::FXKIconGroup(FXKContainerWindow* list, FXuint key, FXKBrowserItem* item)
    : FXKBrowserViewGroup(list, key, item), themed_(themeIsWhite(list)) {}

// The base is built before the body runs, so nestedPlace() searches the parent's list while this
// group is not yet in it. With the push first, the walk would end at this half-built group itself.
FXKIconGroup::FXKIconGroup(FXKContainerWindow* list, FXKIconGroup* parent, FXuint key, FXKBrowserItem* item)
    : FXKBrowserViewGroup(nestedPlace(parent), list, key, item), parentGroup_(parent) {
    if (parent) {
        nestingIndent_ = parent->nestingIndent_ + 5;
        parent->nested_.push_back(this);
    }
}

// Every pointer that other objects here hold to this group is cleared: the list's hot group, the
// parent's entry and the children's parentGroup_. The nested groups are not deleted.
FXKIconGroup::~FXKIconGroup() {
    if (FXKIconList* list = getList())
        list->forgetHotGroup(this);
    // A nested group leaves its parent's list; its own nested groups lose their parent.
    if (parentGroup_) {
        auto& v = parentGroup_->nested_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    for (FXKIconGroup* child : nested_)
        child->parentGroup_ = nullptr;
}

// Null when the window is not an icon list, hence the null tests in the callers.
FXKIconList* FXKIconGroup::getList() const { return dynamic_cast<FXKIconList*>(getWindow()); }

FXint FXKIconGroup::getCaptionSpacing() const { return themed_ ? 0 : 2; }

// The column is an id, not a position: the header is searched for it first. An unknown id, a
// negative one or a missing header gives 0, as in getColumnWidth().
FXint FXKIconGroup::getColumnX(FXint column) const {
    FXKIconList* list = getList();
    if (column < 0 || !list || !list->getHeader())
        return 0;
    FXint i = list->getHeader()->findItemById(column);
    return i < 0 ? 0 : list->getHeader()->getItemOffset(i);
}

FXint FXKIconGroup::getColumnWidth(FXint column) const {
    FXKIconList* list = getList();
    if (column < 0 || !list || !list->getHeader())
        return 0;
    FXint i = list->getHeader()->findItemById(column);
    return i < 0 ? 0 : list->getHeader()->getItemSize(i);
}

void FXKIconGroup::ensureColumnCells(FXint column) {
    for (FXKTerminal* child : getChildren())
        if (FXKIconItem* item = dynamic_cast<FXKIconItem*>(child))
            item->ensureCell(column);
}

void FXKIconGroup::updateColumnCells(FXint column) {
    for (FXKTerminal* child : getChildren())
        if (FXKIconItem* item = dynamic_cast<FXKIconItem*>(child))
            item->updateCell(column);
}

// The first child in order that contains the point wins; null when the point lies on none, for
// example on the caption.
FXKTerminal* FXKIconGroup::elementAt(int32_t x, int32_t y) {
    for (FXKTerminal* child : getChildren())
        if (child->contains(x, y))
            return child;
    return nullptr;
}

void FXKIconGroup::create() {
    FXKBrowserViewGroup::create();
    if (font_)
        font_->create();
}

void FXKIconGroup::recalc() {
    // The flag stands for a layout already asked for. It ends the recursion that starts when a
    // child's recalc() comes back to this group, and layout() clears it again.
    if (getFlags() & ELEMENT_LAYOUT)
        return;
    // Marked first: a child's recalc asks its parent again.
    FXKBrowserViewGroup::recalc();
    for (FXKTerminal* child : getChildren())
        child->recalc();
}

// ---- texts, icons, states -------------------------------------------------------------------------

void FXKIconGroup::setText(const FXWString& text) {
    if (text == caption_)
        return;
    caption_ = text;
    update();
}

void FXKIconGroup::setIcon(FXIcon* icon) {
    if (icon == icon_)
        return;
    icon_ = icon;
    update();
}

void FXKIconGroup::setFont(FXFont* font) {
    font_ = font;
    // Before the group is created the font is just stored, and create() makes it later. The recalc
    // is needed because the caption's height and width come from the font.
    if (font_ && (getFlags() & ELEMENT_CREATED))
        font_->create();
    recalc();
    update();
}

FXFont* FXKIconGroup::getFont() const {
    if (font_)
        return font_;
    FXKIconList* list = getList();
    return list ? list->getCurrentMetrics().font2 : nullptr;
}

// Any value other than 1 or 2 means unchecked. One of the three bits is set afterwards in each
// case, and a non-zero GROUP_CHECK_MASK is what gives the group a check box in layout, hit test
// and painting.
void FXKIconGroup::setCheckState(FXint state) {
    FXuint bits = state == 1 ? GROUP_CHECKED : state == 2 ? GROUP_PARTLY : GROUP_UNCHECKED;
    if ((state_ & GROUP_CHECK_MASK) == bits)
        return;
    state_ = (state_ & ~GROUP_CHECK_MASK) | bits;
    update();
}

FXint FXKIconGroup::getCheckState() const {
    if (state_ & GROUP_CHECKED)
        return 1;
    if (state_ & GROUP_UNCHECKED)
        return 0;
    // Also the answer for a group without a check box, so test GROUP_CHECK_MASK before relying on
    // 2 as partly checked.
    return 2;
}

// 0 is expanded, 1 collapsed, and 2 means that neither bit is set: the group has no expander.
FXint FXKIconGroup::getExpandState() const {
    if (state_ & GROUP_COLLAPSED)
        return 1;
    if (state_ & GROUP_EXPANDED)
        return 0;
    return 2;
}

// A state other than 0 or 1 clears both bits and so takes the expander away. Without animateIt
// just the bits change: no recalc or update is made here.
void FXKIconGroup::setExpandState(FXint state, bool animateIt) {
    FXuint bits = state == 0 ? FXuint(GROUP_EXPANDED) : state == 1 ? FXuint(GROUP_COLLAPSED) : 0u;
    if ((state_ & GROUP_EXPANDER_MASK) == bits)
        return;
    state_ = (state_ & ~GROUP_EXPANDER_MASK) | bits;
    if (animateIt)
        animate();
}

// Replaces both hover bits at once; 0 removes the mark. The value is not masked, so other bits
// passed in would end up in state_. Nothing is repainted here.
void FXKIconGroup::setHoverMark(FXuint mark) {
    state_ = (state_ & ~FXuint(GROUP_OVER_CAPTION | GROUP_OVER_EXPANDER)) | mark;
}

// ---- sizes ----------------------------------------------------------------------------------------

FXint FXKIconGroup::getCaptionTextHeight() const {
    FXKIconList* list = getList();
    if (!list)
        return 0;
    // The themed caption has its height even when the text is empty; the plain one then takes
    // none.
    if (themed_)
        return list->measureFor(list->getCaptionFont()).getFontHeight() + 4;
    return caption_.empty() ? 0 : list->measureFor(getFont()).getFontHeight();
}

// For a plain caption with a font height of 14 this is 14 + 2 + 8 = 24. A check box can raise the
// first term: one picture is a twelfth of the strip, plus 8. A themed caption is its text height
// alone.
FXint FXKIconGroup::getCaptionHeight(FXint) const {
    FXint h = getCaptionTextHeight();
    if (themed_)
        return h;
    FXKIconList* list = getList();
    if ((state_ & GROUP_CHECK_MASK) && list && list->getCheckImage())
        h = std::max(h, list->getCheckImage()->getHeight() / 12 + 8);
    return h == 0 ? 0 : h + getCaptionSpacing() + 8;
}

FXint FXKIconGroup::getItemWidth(FXint width) const {
    FXKIconList* list = getList();
    if (!list)
        return 0;
    // With n columns there are n - 1 gaps between them, so three columns lose the margin and two
    // gaps before the division. Zero columns or a width below 2 fall back to the list's cell
    // width, which also keeps n from being a zero divisor.
    FXint n = list->getCurrentMetrics().columns;
    if (n != 0 && width >= 2)
        return (width - FXKIconList::CATEGORY_MARGIN - FXKIconList::CATEGORY_GAP * (n - 1)) / n;
    return list->getCellWidth();
}

// Hidden and static children count too, as the loop does not filter.
FXint FXKIconGroup::getMaxItemHeight(FXint width) {
    FXint m = 0;
    for (FXKTerminal* child : getChildren())
        m = std::max(m, child->getDefaultHeight(width));
    return m;
}

FXint FXKIconGroup::getMaxItemWidth() {
    FXint m = 0;
    for (FXKTerminal* child : getChildren())
        m = std::max(m, child->getDefaultWidth());
    return m;
}

bool FXKIconGroup::isItemVisible(const FXKTerminal* child) const {
    FXKIconList* list = getList();
    const FXKBrowserViewItem* item = dynamic_cast<const FXKBrowserViewItem*>(child);
    // Only a browser item can be hidden. A child without one, or a list without a browser, counts
    // as visible.
    if (!list || !item || !list->getBrowser() || !item->getItem())
        return true;
    return !list->getBrowser()->hasState(FXKBrowser::STATE_HIDDEN, item->getItem());
}

FXint FXKIconGroup::visibleWidth() const {
    FXKIconList* list = getList();
    return list ? list->getWidth() - list->getShownScrollBarWidth() : 0;
}

FXint FXKIconGroup::getDefaultHeight(FXint width) {
    // The order of these tests matters. A collapsed parent leaves no room for this group whatever
    // its own state. During an animation the current height is returned, so that a recalc of the
    // list keeps the height of the step instead of jumping to the final one.
    if (parentGroup_ && parentGroup_->isCollapsed())
        return 0;
    if (getFlags() & ELEMENT_ANIMATING)
        return getHeight();
    FXKIconList* list = getList();
    if (!list)
        return 0;
    FXint h = getCaptionHeight(width);
    if (isCollapsed())
        return h + (caption_.empty() ? 0 : 4);
    FXint n = getNumChildren();
    switch (list->getViewStyle()) {
    case FXKIconList::STYLE_LIST:
    case FXKIconList::STYLE_DETAILS:
        h += list->getCellHeight() * n;
        break;
    case FXKIconList::STYLE_ICONS:
    case FXKIconList::STYLE_TILES: {
        // Each cell carries 16 pixels of gap. With width 404 and cell width 84, cw is 100 and cols
        // is 400 / 100 = 4; 9 children then need (9 + 3) / 4 = 3 rows. The fallback to 1 keeps a
        // narrow group from dividing by zero.
        FXint cw = list->getCellWidth() + 16, rh = list->getCellHeight() + 16;
        FXint cols = width - 4 > cw ? (width - 4) / cw : 1;
        FXint rows = (n + cols - 1) / cols;
        h += rows * rh;
        break;
    }
    case FXKIconList::STYLE_CATEGORY: {
        FXint cell = getItemWidth(width);
        bool grid = list->getCategoryGrid();
        // Rows of the grid are laid out at least the list's cell height high.
        FXint m = grid ? std::max(getMaxItemHeight(cell), list->getCellHeight()) : 0;
        FXint normal = 0, statics = 0, skipped = 0, counted = 0;
        for (FXKTerminal* child : getChildren()) {
            FXKIconItem* item = dynamic_cast<FXKIconItem*>(child);
            if (!item)
                continue;
            // Static items are added with their own height outside the grid, and hidden ones take
            // no place, so neither may enter the row count below.
            if (item->isStatic()) {
                statics += item->getDefaultHeight(cell + 16);
                ++skipped;
                continue;
            }
            if (!isItemVisible(item)) {
                ++skipped;
                continue;
            }
            ++counted;
            if (!grid)
                normal += item->getDefaultHeight(cell + 16);
        }
        FXint cols = width - 4 > cell + 16 ? (width - 4) / (cell + 16) : 1;
        if (grid) {
            // A partial last row counts as a row.
            FXint rows = (counted + cols - 1) / cols;
            h += rows * m + statics;
        } else {
            h += normal + statics;
        }
        break;
    }
    default:
        break;
    }
    // Room below the items. With a caption of height 24, a top-level group adds 4 here and 4 more
    // for its caption.
    if (!parentGroup_)
        h += 4;
    if (!caption_.empty())
        h += 4;
    return h;
}

// ---- layout ---------------------------------------------------------------------------------------

void FXKIconGroup::layout() {
    FXKIconList* list = getList();
    // Cleared first so that a group without a check box has an empty one: the themed caption below
    // adds its width to the text position.
    checkBox_ = FXKRect();
    if (!list)
        return;
    FXint style = list->getViewStyle();
    FXint indent = 0;
    // While animating, the children keep the positions animate() gives them; placing them here
    // would undo its offsets.
    if (!(getFlags() & ELEMENT_ANIMATING)) {
        const FXTextMeasure& font = list->measureFor(getFont());
        FXint h = caption_.empty() ? 0 : font.getFontHeight() + 4;
        captionBox_ = FXKRect(0, 4, 0, 0);
        textX_ = 20;
        textY_ = 4;
        textW_ = font.getTextWidth(caption_);
        textH_ = font.getFontHeight();
        if (!caption_.empty()) {
            if ((state_ & GROUP_EXPANDER_MASK) && list->getExpanderImage()) {
                FXImage* strip = list->getExpanderImage();
                FXint e = strip->getHeight() / 3;
                // A picture higher than the caption stretches it, and the text is moved down to
                // stay centred. With h 18 and e 20 the caption becomes 24 high, textY_ is 4 + (24
                // - 18) / 2 = 7 and the expander's top is 4 + (24 - 20) / 2 = 6.
                if (h < e + 4) {
                    textY_ = captionBox_.y + (e + 4 - h) / 2;
                    h = e + 4;
                }
                expanderBox_ = FXKRect(4, 4 + (h - e) / 2, strip->getWidth(), e);
                textX_ = expanderBox_.x + expanderBox_.w + 4;
            }
            if ((state_ & GROUP_CHECK_MASK) && list->getCheckImage()) {
                FXImage* strip = list->getCheckImage();
                FXint c = strip->getHeight() / 12;
                if (h < c + 4) {
                    textY_ = captionBox_.y + (c + 4 - h) / 2;
                    h = c + 4;
                }
                checkBox_ = FXKRect(4, 4 + (h - c - 4) / 2, strip->getWidth(), c);
                // Replaces the text position the expander set, so with both pictures the text
                // follows the check box.
                textX_ = checkBox_.x + checkBox_.w + 8;
                if (style == FXKIconList::STYLE_DETAILS)
                    indent = 20;
            }
        }
        FXint firstRow = 0;
        if (h != 0) {
            // The minimum width lets a click to the right of a short caption still hit it, since
            // getHitZone() tests this box. With h 18 the box is 20 high and the items start at 4 +
            // 20 + 4 = 28.
            captionBox_.w = std::max(kCaptionBoxWidth, textX_ + textW_);
            captionBox_.h = getCaptionSpacing() + h;
            firstRow = captionBox_.y + captionBox_.h + 4;
        }
        list->noteIndent(indent);
        itemArea_ = FXKRect(indent, firstRow, getWidth(), getHeight() - firstRow);
        FXint cw = list->getCellWidth(), ch = list->getCellHeight();
        switch (style) {
        case FXKIconList::STYLE_LIST: {
            FXint x = indent, y = firstRow;
            for (FXKTerminal* child : getChildren()) {
                // Items run down a column; once the next top lies below the group's height, a new
                // column starts 16 pixels to the right of the last.
                if (getHeight() < y) {
                    y = firstRow;
                    x += cw + 16;
                }
                FXint w = std::min(child->getDefaultWidth(), getWidth() - x);
                child->setGeometry(x, y, w, ch);
                y += ch;
            }
            break;
        }
        case FXKIconList::STYLE_DETAILS: {
            FXint y = firstRow;
            for (FXKTerminal* child : getChildren()) {
                // The indent is taken off the width, so the right edges stay at the cell width
                // with or without it.
                child->setGeometry(indent, y, cw - indent, ch);
                y += ch;
            }
            break;
        }
        case FXKIconList::STYLE_ICONS:
        case FXKIconList::STYLE_TILES:
        case FXKIconList::STYLE_CATEGORY: {
            FXint x = 5, y = firstRow;
            FXint cell = getItemWidth(getWidth());
            for (FXKTerminal* child : getChildren()) {
                FXKIconItem* item = dynamic_cast<FXKIconItem*>(child);
                if (item && !isItemVisible(item)) {
                    // A hidden item gets an empty box and leaves x and y alone, so the next
                    // visible one takes its place. getDefaultHeight() skips it in the category
                    // view as well.
                    child->setGeometry(x, y, 0, 0);
                    continue;
                }
                FXint own = child->getDefaultHeight(cell);
                FXint rowHeight = list->getCategoryGrid() ? std::max(ch, own) : own;
                if (item && item->isStatic())
                    rowHeight = own;
                child->setGeometry(x, y, cell, rowHeight);
                x += cell + 16;
                // Wraps when another cell would not fit. With width 404 and cell 84 the items
                // stand at 5, 105, 205 and 305; then 405 + 84 is too wide. The category view has
                // no gap between rows, matching its height in getDefaultHeight().
                if (x + cell > getWidth()) {
                    x = 5;
                    y += rowHeight + (style == FXKIconList::STYLE_CATEGORY ? 0 : 16);
                }
            }
            break;
        }
        default:
            break;
        }
        // From here on a recalc() is let through again.
        setFlag(ELEMENT_LAYOUT, false);
    }
    // Step 7: nested groups move right; the themed caption is laid out anew.
    expanderBox_.x += nestingIndent_;
    checkBox_.x += nestingIndent_;
    textX_ += nestingIndent_;
    if (themed_) {
        captionBox_ = FXKRect(0, 0, list->getCellWidth(), getCaptionHeight(list->getCellWidth()));
        textX_ = captionBox_.x;
        textW_ = captionBox_.w;
        if (state_ & GROUP_CHECK_MASK) {
            textX_ += checkBox_.w + 6;
            textW_ += checkBox_.w + 6;
        }
        // Measured from the visible right edge, so the nesting indent added above does not apply:
        // a visible width of 300 puts it at 279.
        expanderBox_ = FXKRect(visibleWidth() - 21, 2, 15, 15);
    }
}

// ---- hit zones ------------------------------------------------------------------------------------

FXuint FXKIconGroup::getHitZone(int32_t x, int32_t y) const {
    FXKIconList* list = getList();
    int32_t px = x + (list ? -list->getScrollX() : 0);
    bool hasCheck = (state_ & GROUP_CHECK_MASK) != 0;
    bool hasExpander = (state_ & GROUP_EXPANDER_MASK) != 0;
    // A themed caption with an expander reacts across the full width: only y is tested, both edges
    // included. The check box is tested first, and its zone lacks ZONE_EXPANDABLE, so callers can
    // tell ticking from expanding.
    if (themed_ && hasExpander) {
        if (y >= captionBox_.y && y <= captionBox_.y + captionBox_.h) {
            if (hasCheck && checkBox_.contains(px, y))
                return ZONE_CAPTION | ZONE_CHECK;
            if (expanderBox_.contains(px, y))
                return ZONE_CAPTION | ZONE_EXPANDABLE | ZONE_EXPANDER;
            return ZONE_CAPTION | ZONE_EXPANDABLE;
        }
        return 0;
    }
    if (!captionBox_.contains(px, y))
        return 0;
    if (hasCheck && checkBox_.contains(px, y))
        return ZONE_CAPTION | ZONE_CHECK;
    if (!themed_ && hasExpander) {
        // The expander box is tested with the scroll position too.
        if (expanderBox_.contains(px, y))
            return ZONE_CAPTION | ZONE_EXPANDABLE | ZONE_EXPANDER;
        return ZONE_CAPTION | ZONE_EXPANDABLE;
    }
    return ZONE_CAPTION;
}

// ---- painting --------------------------------------------------------------------------------------

void FXKIconGroup::paint(FXKDC& dc, const FXKRect& rect, FXKRegion& region) {
    if (getFlags() & ELEMENT_ANIMATING) {
        // An expanding group holds its children shifted upwards. Cutting to the caption box and
        // item area of the last layout keeps those above the group's top from being painted.
        FXKRect r = rect.intersect(itemArea_.unite(captionBox_));
        FXKBrowserViewGroup::paint(dc, r, region);
        return;
    }
    FXKBrowserViewGroup::paint(dc, rect, region);
}

void FXKIconGroup::paintSelf(FXKDC& dc, const FXKRect& rect) {
    FXKIconList* list = getList();
    if (!list)
        return;
    FXColor back = list->getColor(FXKIconList::COLOR_BACK, this);
    if (list->hasBackground()) {
        FXKRect cap = rect.intersect(captionBox_);
        FXKPoint p = windowPosition();
        // Over the picture the caption is composed offscreen and copied in
        // one step: the picture shows through it without flicker.
        if (!cap.translated(p.x, p.y).intersect(list->getBackgroundRect()).empty()) {
            FXImage image(list->getApp(), nullptr, IMAGE_KEEP | IMAGE_OWNED, cap.w, cap.h);
            if (list->id())
                image.create();
            {
                // The shifted origin lets the paint methods keep using group coordinates while
                // cap's corner lands on the image's first pixel. The inner block ends the DC
                // before the image is copied.
                FXKImageDC offscreen(&image);
                offscreen.setOrigin(-cap.x, -cap.y);
                offscreen.setFont(dc.getFont());
                offscreen.setTextMeasure(dc.getTextMeasure());
                offscreen.setForeground(back);
                offscreen.setBackground(back);
                paintBackground(offscreen, cap);
                if (!caption_.empty())
                    paintCaption(offscreen, cap, true);
                offscreen.flush();
            }
            dc.drawImage(&image, cap.x, cap.y, TK_BLEND_NONE);
        } else if (!cap.empty() && !caption_.empty()) {
            paintCaption(dc, cap, false);
        }
        // The rest of the rectangle: the picture behind the items.
        FXKRegion clip = dc.getClipRegion();
        // The caption is cut out of the clip so that the background does not cover what was just
        // drawn; the caller's clip is put back afterwards.
        dc.setClipRegion(clip - FXKRegion(cap));
        dc.setForeground(back);
        dc.setBackground(back);
        paintBackground(dc, rect);
        dc.setClipRegion(clip);
        return;
    }
    if (caption_.empty()) {
        dc.setForeground(back);
        dc.fillRectangle(rect);
        return;
    }
    dc.setForeground(back);
    dc.fillRectangle(rect);
    paintCaption(dc, rect, false);
}

// Uses the list without a null test; paintSelf() has already returned when there is none.
void FXKIconGroup::paintCaption(FXKDC& dc, const FXKRect& rect, bool backgroundPainted) {
    FXKIconList* list = getList();
    FXKBrowser* browser = list->getBrowser().Get();
    FXint row = getCheckState() == 1 ? 1 : getCheckState() == 2 ? 2 : 0;
    FXint variant = 0;
    if (getItem() && browser)
        variant = !browser->isEnabled(getItem()) ? 3 : browser->isSelected(getItem()) ? 1 : 0;
    FXImage* checks = list->getCheckImage();
    if (themed_) {
        FXint v = visibleWidth();
        // Set again at each paint, because a scroll bar that came or went changes the visible
        // width the hit test depends on.
        expanderBox_ = FXKRect(v - 21, 2, 15, 15);
        dc.setForeground(0xFFFFFFFF);
        dc.fillRectangle(rect);
        FXint th = getCaptionTextHeight();
        FXKRect bar(0, rect.y, v - list->getScrollX(), th);
        if (state_ & (GROUP_OVER_CAPTION | GROUP_OVER_EXPANDER))
            FXTheme::of(list->getApp()).drawHighlight(dc, bar, TK_HILITE_HOT | TK_HILITE_BAR);
        const FXTextMeasure& font = list->measureFor(list->getCaptionFont());
        dc.setForeground(kThemedCaptionColor);
        dc.setFont(list->getCaptionFont());
        FXint cw = (state_ & GROUP_CHECK_MASK) ? checkBox_.w : 0;
        FXint ascent = font.getFontAscent();
        dc.drawText(cw + 6, (th - ascent) / 2 + ascent, caption_);
        FXint capW = font.getTextWidth(caption_);
        // The rule fills the space between text and expander. With a bar of 300, a caption of 80
        // and no check box it starts at 92 and is 181 wide, ending at 273, just before the
        // expander at 279. Without an expander it is 16 longer.
        FXint ruleW = bar.w - capW - 39 - cw + ((state_ & GROUP_EXPANDER_MASK) ? 0 : 16);
        dc.setForeground(kThemedRuleColor);
        dc.fillRectangle(FXKRect(capW + 12 + cw, th / 2 + 1, ruleW, 1));
        if ((state_ & GROUP_EXPANDER_MASK) && list->getExpanderImage()) {
            FXImage* strip = list->getExpanderImage();
            FXint e = strip->getHeight() / 3;
            FXint stateRow = (isCollapsed() ? 0 : 1);
            (void)stateRow;
            dc.drawImagePart(strip, FXKRect(bar.w - 21, 2, strip->getWidth(), e), 0,
                             (isCollapsed() ? 0 : 1) * e);
        }
        if ((state_ & GROUP_CHECK_MASK) && checks && variant != 3)
            dc.drawImagePart(checks, checkBox_, 0, (4 * row + variant) * checkBox_.h);
        return;
    }
    if ((state_ & GROUP_CHECK_MASK) && checks && variant != 3)
        dc.drawImagePart(checks, checkBox_, 0, (4 * row + variant) * checkBox_.h);
    if ((state_ & GROUP_EXPANDER_MASK) && list->getExpanderImage()) {
        dc.setBackground(list->getColor(FXKIconList::COLOR_BACK, this));
        FXImage* strip = list->getExpanderImage();
        dc.drawImagePart(strip, expanderBox_, 0, (isCollapsed() ? 0 : 1) * expanderBox_.h);
    }
    FXuint flags = backgroundPainted ? 1 : 0;
    if (!parentGroup_ && list->getViewStyle() != FXKIconList::STYLE_CATEGORY)
        flags |= 2;
    if (getItem()) {
        if (list->canExecute(getItem()))
            flags |= 4;
        if (browser && browser->isSelected(getItem()))
            flags |= 8;
    } else if (list->getCursorElement() == this) {
        flags |= 8;
    }
    // Bit 1 is set on either path, so drawCaptionText() does not fill the rectangle. A fill there
    // would wipe out the check box and expander drawn above.
    drawCaptionText(dc, rect, flags | (backgroundPainted ? 0 : 1));
}

// The bits of flags: 1 the background is already there, 2 underline wanted, 4 use the focused
// selection colours, 8 selected. Bit 4 affects the colours only together with 8.
void FXKIconGroup::drawCaptionText(FXKDC& dc, const FXKRect& rect, FXuint flags) {
    if (caption_.empty())
        return;
    FXKIconList* list = getList();
    if (!(flags & 1)) {
        dc.setForeground(list->getColor(FXKIconList::COLOR_BACK, this));
        dc.fillRectangle(rect);
    }
    FXColor text = list->getColor(FXKIconList::COLOR_CAPTION, this, true);
    FXColor back = list->getColor(FXKIconList::COLOR_BACK, this);
    if (flags & 8) {
        bool focus = (flags & 4) != 0;
        text = list->getColor(focus ? FXKIconList::COLOR_SELECTED_TEXT
                                    : FXKIconList::COLOR_SELECTED_TEXT_UNFOCUSED,
                              this, true);
        back = list->getColor(
            focus ? FXKIconList::COLOR_SELECTED_BACK : FXKIconList::COLOR_SELECTED_BACK_UNFOCUSED, this);
    }
    const FXTextMeasure& font = list->measureFor(getFont());
    FXint ascent = font.getFontAscent();
    if ((state_ & (GROUP_OVER_CAPTION | GROUP_OVER_EXPANDER)) || (flags & 8)) {
        FXint v = visibleWidth();
        dc.setForeground(back);
        FXTheme::of(list->getApp())
            .drawHighlight(dc,
                           FXKRect(textX_ - 1, textY_ + ascent / 2 + 1 - (textH_ + 6) / 2,
                                   v - list->getScrollX() - textX_ - 1, textH_ + 6),
                           TK_HILITE_HOT | TK_HILITE_TEXT);
    }
    FXint x = textX_;
    if (icon_) {
        // Centred on the text line but not above the group's top: a 16 pixel icon beside text at 4
        // of height 14 starts at 4 + 7 - 8 = 3.
        FXint y = std::max(0, textY_ + textH_ / 2 - icon_->getHeight() / 2);
        drawIcon(dc, icon_, x, y);
        x += icon_->getWidth() + 1;
    }
    dc.setForeground(text);
    dc.setFont(getFont());
    dc.drawText(x, textY_ + ascent, caption_);
    // Nothing but bits 1 and 2 may be set: a selected or executable caption gets no underline.
    if ((flags & 2) && !(flags & ~FXuint(3))) {
        // The gradient underline on the caption box's last row.
        FXint y = captionBox_.h - 1;
        FXint n = std::min(kCaptionBoxWidth, captionBox_.w);
        FXColor end = list->getColor(FXKIconList::COLOR_BACK, this);
        for (FXint i = 0; i < n; ++i) {
            // Blends linearly from blue 200 towards the background. On white, i = 150 gives red
            // 255 * 150 / 300 = 127 and blue 200 + 55 * 150 / 300 = 227.
            auto mixc = [&](FXint s, FXint e) { return s + (e - s) * i / kCaptionBoxWidth; };
            dc.setForeground(
                FXRGBA(mixc(0, FXREDVAL(end)), mixc(0, FXGREENVAL(end)), mixc(200, FXBLUEVAL(end)), 255));
            dc.fillRectangle(FXKRect(i, y, 1, 1));
        }
    }
}

// ---- animation -------------------------------------------------------------------------------------

void FXKIconGroup::animate() {
    FXKIconList* list = getList();
    if (!list || !(getFlags() & ELEMENT_CREATED) || !list->shown() || !list->id())
        return;
    FXint c = getCaptionHeight(getWidth());
    setHoverMark(state_ & GROUP_OVER_CAPTION);
    update();
    list->repaint();
    bool expanding = !(state_ & GROUP_COLLAPSED);
    if (expanding) {
        // The group takes its full height, the children get their final places and are then pushed
        // up by the distance to travel. This must happen before ELEMENT_ANIMATING is set: with it,
        // getDefaultHeight() returns the current height and layout() does not place the children.
        setGeometry(getX(), getY(), getWidth(), getDefaultHeight(getWidth()));
        layout();
        moveChildren(0, -(getHeight() - c));
    }
    FXint d = getHeight() - c;
    FXint duration = getAnimationDuration();
    // Besides skipping an empty run, this keeps d and duration from being zero divisors below.
    if (d <= 0 || duration <= 0) {
        // Nothing to travel: the final state at once.
        if (expanding)
            moveChildren(0, std::max(0, d));
        else
            setGeometry(getX(), getY(), getWidth(), c);
        list->recalc();
        return;
    }
    setFlag(ELEMENT_ANIMATING, true);
    int64_t t0 = monotonicMilliseconds();
    if (expanding)
        setGeometry(getX(), getY(), getWidth(), c);
    // Sent at the start in both directions, as SEL_EXPANDED is at the end; the handler can read
    // the state to tell them apart.
    list->handle(this, FXSEL(SEL_COLLAPSED, 0), nullptr);
    FXint last = -1;
    // A group with nested groups skips the steps and goes straight to the end position.
    if (nested_.empty()) {
        while (true) {
            // Pixels travelled so far: with d 200 and duration 400, 100 ms give 50. The cap at d +
            // 1 is enough to end the loop and keeps a long stall from overflowing FXint.
            int64_t s64 = (monotonicMilliseconds() - t0) * d / duration;
            FXint s = FXint(std::min<int64_t>(s64, int64_t(d) + 1));
            if (s == last) {
                // No new pixel is due yet, so it sleeps about half the time one takes, at least 1
                // ms, rather than spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(std::max(1, duration / d / 2)));
                continue;
            }
            last = s;
            if (s > d)
                break;
            FXint h = expanding ? c + s : c + d - s;
            FXint dh = h - getHeight();
            setGeometry(getX(), getY(), getWidth(), h);
            // When expanding, the children come down with the lower edge; when collapsing they
            // stay and the edge rises past them.
            moveChildren(0, expanding ? dh : 0);
            list->recalc();
            list->layout();
            list->update();
            // Paints at once, because the loop does not return to the event loop where a pending
            // update would be handled.
            list->repaint();
        }
    }
    if (expanding)
        moveChildren(0, c + d - getHeight());
    if (!expanding)
        setGeometry(getX(), getY(), getWidth(), c);
    list->handle(this, FXSEL(SEL_EXPANDED, 0), nullptr);
    // Cleared before the recalc, so that getDefaultHeight() works out the real height again and
    // layout() can place the children.
    setFlag(ELEMENT_ANIMATING, false);
    list->recalc();
}

} // namespace FX
