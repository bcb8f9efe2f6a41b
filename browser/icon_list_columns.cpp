// FXKIconList's columns: the built-in columns, measuring and fitting,
// sorting by header click or menu, grouping by a column's value, the sort,
// group and context menus, and the list's refresh.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "browser/column_chooser.h"
#include "browser/icon_group.h"
#include "browser/icon_item.h"
#include "browser/icon_list.h"
#include "runtime/common/message_table.h"

namespace FX {

namespace {

using Column = FXKColumnDescription;

constexpr FXuint kNameFlags = 0x10920;
constexpr FXuint kCheckFlags = 0x3904;
constexpr FXuint kDetailsFlags = 0x820;

// Ids whose menu selectors stay inside their ranges (77 + id, 1078 + id).
bool hasMenuSelector(FXint id) { return id >= Column::ID_NAME && id <= Column::ID_LAST_OWN; }

FXint sign(FXint v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

FXWString text(unsigned id) { return FXWString(message_text(id)); }

} // namespace

// ---- columns -----------------------------------------------------------------------------------------------

bool FXKIconList::initColumn(FXKColumnDescription& d) {
    // Flags are OR-ed in, so those the caller set beforehand survive; refresh relies on this when
    // it sets COLUMN_SORTABLE before calling. An id not listed here keeps its name, title and
    // flags, loses its icon, and still yields true.
    switch (d.id) {
    case Column::ID_NAME:
        d.name = FXWString(u"NAME");
        d.title = text(TEXT_NAME_COLUMN);
        d.flags |= kNameFlags;
        break;
    case Column::ID_CHECK:
        d.name = FXWString(u"CHECK");
        d.title = FXWString();
        d.flags |= kCheckFlags;
        if (!(d.flags & Column::COLUMN_GROUPED_HIDDEN))
            d.flags |= Column::COLUMN_HIDDEN;
        d.flags |= Column::COLUMN_CHECKBOX;
        break;
    case Column::ID_DETAILS:
        d.name = FXWString(u"DETAILS");
        d.title = text(TEXT_DETAILS_COLUMN);
        d.flags |= kDetailsFlags;
        break;
    default:
        break;
    }
    d.icon = nullptr;
    return true;
}

void FXKIconList::addDefaultColumns() {
    if (!(options & ICONLIST_DEFAULT_COLUMNS))
        return;
    for (FXint id : {FXint(Column::ID_NAME), FXint(Column::ID_DETAILS)}) {
        Column d;
        d.id = id;
        if (initColumn(d))
            header_->appendItem(d, false);
    }
}

FXint FXKIconList::getDetailsWidth() { return header_->getLeadingOffset() + header_->getDefaultWidth(); }

FXint FXKIconList::getColumnOffset(FXint id) const {
    FXint i = id < 0 ? -1 : header_->findItemById(id);
    return i < 0 ? 0 : header_->getItemOffset(i);
}

FXint FXKIconList::getColumnWidth(FXint id) const {
    FXint i = id < 0 ? -1 : header_->findItemById(id);
    return i < 0 ? 0 : header_->getItemSize(i);
}

// In both naturalWidth and width, -1 means not set yet. The natural width is the larger of the
// caption and the widest item: a caption of 40 with items of 55 and 72 gives 72. It is then kept,
// so changed items count only after something sets naturalWidth back to -1.
void FXKIconList::measureColumns() {
    for (FXint i = 0; i < header_->getNumItems(); ++i) {
        Column* d = header_->getColumn(i);
        if (!d)
            continue;
        if (d->naturalWidth == -1) {
            FXint w = header_->getCaptionWidth(i);
            for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it)
                if (FXKIconItem* item = dynamic_cast<FXKIconItem*>(it.element()))
                    w = std::max(w, item->getPreferredWidth(d->id));
            d->naturalWidth = w;
        }
        if (d->width == -1)
            header_->setItemSize(i, d->naturalWidth, false);
    }
}

// Spreads the difference between available and the present total over the shown columns with
// COLUMN_STRETCH; the others count towards the total but keep their size. The natural widths
// should have been measured by then, since an unmeasured -1 is taken as 0.
void FXKIconList::fitColumns(FXint available) {
    const FXint n = header_->getNumItems();
    std::vector<FXint> size(n), natural(n);
    std::vector<bool> stretch(n);
    int64_t total = 0, stretchable = 0;
    for (FXint i = 0; i < n; ++i) {
        const Column* d = header_->getColumn(i);
        size[i] = header_->getItemSize(i);
        natural[i] = d ? std::max(0, d->naturalWidth) : 0;
        stretch[i] = d && (d->flags & Column::COLUMN_STRETCH) && header_->isItemShown(i);
        total += size[i];
        if (stretch[i])
            stretchable += size[i];
    }
    if (stretchable == 0)
        return;
    int64_t D = int64_t(available) - total;
    // D and S shrink as each column is served, so rounding and whatever the cap refuses pass on to
    // later columns. Sizes 100 and 300 with 500 available: D is 100 and S 400, the first becomes
    // 125, then D is 75 and S 300, and the second becomes 375. With 1000 available they stop at
    // 200 and 600, and 200 stays unused.
    if (D > 0) {
        // Grow: each stretchable column by its share, at most to twice its size.
        int64_t S = stretchable;
        for (FXint i = 0; i < n && S != 0; ++i) {
            if (!stretch[i])
                continue;
            int64_t s = size[i];
            int64_t grown = std::min(s + s * D / S, 2 * s);
            D -= grown - s;
            S -= s;
            header_->setItemSize(i, FXint(grown), false);
        }
    } else if (D < 0) {
        // Shrink: scale the stretchable columns by one ratio; a column that
        // would fall below 1 or its natural width is pinned there and gives
        // up only what lies above it, and the pass starts again.
        std::vector<bool> pinned(n, false);
        std::vector<int64_t> scaled(size.begin(), size.end());
        // Sizes 100 and 200, natural widths 90 and 50, 240 available: D is -60 and S 300, so the
        // ratio is -0.2 and the first column would be 80. It is pinned at 90, which leaves D at
        // -50 and S at 200. The next pass uses -0.25 and gives the second column 150, for a total
        // of 240.
        int64_t S = stretchable;
        bool pinnedOne = true;
        while (pinnedOne && S != 0) {
            pinnedOne = false;
            double ratio = double(D) / double(S);
            for (FXint i = 0; i < n; ++i) {
                if (!stretch[i] || pinned[i])
                    continue;
                int64_t s = size[i];
                // Truncation is towards zero, so a column gives up slightly too little rather than
                // too much, and the total may stay a few pixels above available.
                scaled[i] = s + int64_t(std::trunc(double(s) * ratio));
                if (scaled[i] < 1 || scaled[i] < natural[i]) {
                    pinned[i] = true;
                    S -= s;
                    D += s - natural[i];
                    pinnedOne = true;
                    // The pin changed D and S, so sizes already scaled in this pass used an old
                    // ratio. Each restart follows one more pin, so the loop ends after at most n +
                    // 1 passes.
                    break;
                }
            }
        }
        for (FXint i = 0; i < n; ++i) {
            if (pinned[i])
                header_->setItemSize(i, natural[i], false);
            else if (stretch[i])
                header_->setItemSize(i, FXint(std::max<int64_t>(0, scaled[i])), false);
        }
    }
}

// ---- sorting -------------------------------------------------------------------------------------------------

FXint FXKIconList::compareItems(const FXKBrowserViewItem* a, const FXKBrowserViewItem* b, FXint column) {
    // Compares for ascending order; sortDirection is not looked at here. The first rule that fits
    // wins: check state, then the reserved value, then numbers, then text. Zero means equal and is
    // also the answer when the column or an element is missing. getGroupKey uses that zero to
    // decide that two items share a group.
    FXint i = header_->findItemById(column);
    const Column* d = header_->getColumn(i);
    if (!d || !a || !b)
        return 0;
    FXKBrowser* br = getBrowser().Get();
    if (column == Column::ID_CHECK)
        return br && a->getItem() && b->getItem()
                   ? sign(br->getCheck(a->getItem()) - br->getCheck(b->getItem()))
                   : 0;
    if (d->flags & Column::COLUMN_BY_RESERVED) {
        FXival ra = a->getItem() ? FXival(a->getItem()->reserved) : 0;
        FXival rb = b->getItem() ? FXival(b->getItem()->reserved) : 0;
        // Compared rather than subtracted: FXival is as wide as a pointer, and a difference could
        // overflow or be cut when returned as FXint.
        return ra < rb ? -1 : (ra > rb ? 1 : 0);
    }
    const FXKIconItem* ia = dynamic_cast<const FXKIconItem*>(a);
    const FXKIconItem* ib = dynamic_cast<const FXKIconItem*>(b);
    FXWString ta = ia ? ia->getColumnText(column) : FXWString();
    FXWString tb = ib ? ib->getColumnText(column) : FXWString();
    // As text, "10" sorts before "9"; converting first puts 9 before 10.
    if (d->flags & Column::COLUMN_NUMERIC) {
        FXdouble va = FXDoubleVal(ta.toUTF8()), vb = FXDoubleVal(tb.toUTF8());
        if (va == vb)
            return 0;
        return va >= vb ? 1 : -1;
    }
    return sign(FXWString::caseCompare(ta, tb));
}

FXint FXKIconList::compareGroups(const FXKBrowserViewGroup* a, const FXKBrowserViewGroup* b) {
    // Each group is represented by its first child. That is enough for keyed groups, because
    // getGroupKey matches an item to a group only when it compares equal to that child. A group
    // without children has no value to compare and counts as equal.
    if (!(extraOptions_ & EXTRA_GROUPING) || !a || !b || a->getNumChildren() == 0 || b->getNumChildren() == 0)
        return 0;
    return compareItems(dynamic_cast<const FXKBrowserViewItem*>(a->getChild(0)),
                        dynamic_cast<const FXKBrowserViewItem*>(b->getChild(0)), getGroupColumn());
}

void FXKIconList::sortByColumn(FXKColumnDescription& d) {
    // Choosing the current sort column again reverses it, 1 to -1 and back; a direction of 0 first
    // takes the list's order and is then reversed. Another column keeps the direction it last had,
    // so one left at -1 comes back at -1, and one at 0 starts at 1.
    if (d.id == getSortColumn()) {
        if (d.sortDirection == 0)
            d.sortDirection = getSortOrder();
        d.sortDirection = d.sortDirection == 1 ? -1 : 1;
    } else if (d.sortDirection == 0) {
        d.sortDirection = 1;
    }
    setSortColumn(d.id, d.sortDirection);
    sort();
}

FXint FXKIconList::sortByColumnId(FXint id) {
    Column* d = header_->getColumn(header_->findItemById(id));
    if (!d)
        return -1;
    sortByColumn(*d);
    return 0;
}

// ---- grouping ------------------------------------------------------------------------------------------------

bool FXKIconList::isGrouped() {
    return (extraOptions_ & EXTRA_GROUPING) && getGroupColumn() != FXint(FXKBrowserViewGroup::DEFAULT_KEY);
}

void FXKIconList::groupByColumn(FXint id) {
    // Passing DEFAULT_KEY ends grouping. The old group column must be looked up before
    // setGroupColumn replaces it. COLUMN_GROUPED_HIDDEN records that grouping hid a column: moving
    // from visible column A to visible column B shows A again and hides B.
    if (id == getGroupColumn())
        return;
    FXint old = header_->findItemById(getGroupColumn());
    if (const Column* d = header_->getColumn(old); d && (d->flags & Column::COLUMN_GROUPED_HIDDEN))
        header_->showItem(old, true);
    FXint now = header_->findItemById(id);
    if (Column* d = header_->getColumn(now)) {
        if (header_->isItemShown(now)) {
            d->flags |= Column::COLUMN_GROUPED_HIDDEN;
            header_->hideItem(now, true);
        } else {
            // This column was hidden already, so a flag left from an earlier grouping must go;
            // otherwise ending this grouping would show a column that was hidden before it began.
            d->flags &= ~FXuint(Column::COLUMN_GROUPED_HIDDEN);
        }
    }
    setGroupColumn(id);
    refresh(FXuint(-1));
}

FXuint FXKIconList::getGroupKey(const FXKBrowserItem* item) {
    // The item joins the first keyed group whose first child compares equal to it in the group
    // column. It needs an element in the list, since compareItems works on elements; without one
    // it gets the default key.
    if (!isGrouped())
        return FXKBrowserViewGroup::DEFAULT_KEY;
    const FXKBrowserViewItem* element = dynamic_cast<const FXKBrowserViewItem*>(findElement(item));
    if (!element)
        return FXKBrowserViewGroup::DEFAULT_KEY;
    FXuint count = 0;
    for (FXKTerminal* t : getElements()) {
        const FXKBrowserViewGroup* g = dynamic_cast<const FXKBrowserViewGroup*>(t);
        if (!g)
            continue;
        // Counted before the skip below, so the default group and empty groups are included. With
        // the default group and keys 1 and 2, count ends at 3 and becomes the new key; with keys 1
        // and 3 left, 3 is taken and the key is 4.
        ++count;
        if (g->getKey() == FXKBrowserViewGroup::DEFAULT_KEY || g->getNumChildren() == 0)
            continue;
        const FXKBrowserViewItem* first = dynamic_cast<const FXKBrowserViewItem*>(g->getChild(0));
        if (first && compareItems(first, element, getGroupColumn()) == 0)
            return g->getKey();
    }
    // A new key: the number of groups, or the next one free when a group
    // that went left that number taken.
    while (findGroupByKey(count))
        ++count;
    return count;
}

void FXKIconList::regroupItems() {
    // Moves items out of the default group into one group per distinct value. When grouping is
    // off, getGroupKey returns the default key, the group found is the source itself, and the
    // items stay where they are.
    FXKBrowserViewGroup* source = findGroupByKey(FXKBrowserViewGroup::DEFAULT_KEY);
    if (!source)
        return;
    // A copy, because setParent takes children out of the source during the loop.
    std::vector<FXKTerminal*> children = source->getChildren();
    for (FXKTerminal* child : children) {
        FXKIconItem* element = dynamic_cast<FXKIconItem*>(child);
        if (!element || !element->getItem())
            continue;
        FXuint key = getGroupKey(element->getItem());
        FXKBrowserViewGroup* group = findGroupByKey(key);
        if (!group) {
            group = makeGroup(key, element->getItem());
            if (FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(group)) {
                g->setText(element->getColumnText(getGroupColumn()));
                g->setIcon(element->getColumnImage(getGroupColumn()));
                if (id())
                    g->create();
            }
        }
        // The item must be in its group before the next one is looked up, because getGroupKey
        // skips groups without children and would open a second group for the same value.
        if (group && group != source)
            element->setParent(group);
    }
    relayout(true);
}

// ---- refresh -------------------------------------------------------------------------------------------------

void FXKIconList::refresh(FXuint bits) {
    const bool full = (bits & (FXKBrowser::CHANGE_RETRY)) != 0;
    FXKBrowser* b = getBrowser().Get();
    if (full && b && (b->getOptions() & FXKBrowser::OPT_CHECKBOXES)) {
        // The lookup prevents a second check column on later refreshes. The showItem below is
        // needed even after an insert, since initColumn marks the column hidden.
        if (header_->findItemById(Column::ID_CHECK) < 0) {
            Column d;
            d.id = Column::ID_CHECK;
            d.flags = Column::COLUMN_SORTABLE;
            if (initColumn(d))
                header_->insertItem(0, d, true);
        }
        header_->showItem(header_->findItemById(Column::ID_CHECK), true);
    }
    FXKBrowserView::refresh(bits);
    if (full) {
        // An edit whose item went ends without commit.
        if (isEditing() && editedItem_ && !findElement(editedItem_))
            endEdit(false);
        if (options & ICONLIST_GROUP_CHECKBOXES)
            for (FXKIconGroup* g : topGroups())
                updateGroupCheck(g);
    }
}

// ---- menus ---------------------------------------------------------------------------------------------------

bool FXKIconList::fillSortMenu(FXMenuPane* pane) {
    // Each entry carries its column in the selector, ID_SORT_FIRST + id, and the sort entry
    // handlers subtract it again. A menu without entries still returns true, so fillContextMenu
    // counts the children instead.
    for (FXint i = 0; i < header_->getNumItems(); ++i) {
        const Column* d = header_->getColumn(i);
        if (d && (d->flags & Column::COLUMN_SORTABLE) && !(d->flags & Column::COLUMN_NOT_IN_SORT_MENU) &&
            hasMenuSelector(d->id))
            makeMenuCommand(pane, d->title, nullptr, this, ID_SORT_FIRST + d->id, TK_MENU_ENTRY);
    }
    return true;
}

bool FXKIconList::fillGroupMenu(FXMenuPane* pane) {
    for (FXint i = 0; i < header_->getNumItems(); ++i) {
        const Column* d = header_->getColumn(i);
        if (d && (d->flags & Column::COLUMN_SORTABLE) && (d->flags & Column::COLUMN_GROUPABLE) &&
            hasMenuSelector(d->id))
            makeMenuCommand(pane, d->title, nullptr, this, ID_GROUP_FIRST + d->id, TK_MENU_ENTRY);
    }
    return true;
}

void FXKIconList::dropContextPanes() {
    // contextPanes_ owns the submenus of the last context menu. They must outlive fillContextMenu,
    // because the menu refers to them while it is open, and are freed when the next one is built.
    for (FXMenuPane* p : contextPanes_)
        delete p;
    contextPanes_.clear();
}

FXIcon* FXKIconList::menuIcon(FXint kind) {
    // Each picture is drawn on first use and kept in menuIcons_, so callers share the returned
    // icon and must not delete it.
    if (kind < 0 || kind > 2)
        return nullptr;
    if (menuIcons_[kind])
        return menuIcons_[kind];
    // 16 x 16 pictures drawn here: arrange (bars of falling length), columns
    // (three columns), refresh (a frame with an arrow head).
    constexpr FXint S = 16;
    FXIcon* icon = new FXIcon(getApp(), nullptr, 0, IMAGE_KEEP | IMAGE_OWNED, S, S);
    FXColor* px = icon->getData();
    const FXColor ink = FXRGBA(0x31, 0x4C, 0x9B, 255);
    std::fill(px, px + S * S, FXRGBA(0, 0, 0, 0));
    auto dot = [&](FXint x, FXint y) {
        if (x >= 0 && y >= 0 && x < S && y < S)
            px[y * S + x] = ink;
    };
    for (FXint a = 0; a < S; ++a)
        for (FXint b = 0; b < S; ++b) {
            bool on = false;
            // Here a is x and b is y. Row 3 runs from 2 to 13, row 4 to 10, rows 8 and 9 to 7, and
            // row 13 to 4.
            if (kind == 0)
                on = (b == 3 || b == 4 || b == 8 || b == 9 || b == 13) && a >= 2 && a < 14 - (b / 4) * 3;
            else if (kind == 1)
                on = b >= 2 && b < 14 && (a == 2 || a == 3 || a == 7 || a == 8 || a == 12 || a == 13);
            else
                on = ((a == 3 || a == 12) && b >= 4 && b <= 12) ||
                     ((b == 4 || b == 12) && a >= 3 && a <= 12 && a != 8);
            if (on)
                dot(a, b);
        }
    if (kind == 2)
        for (FXint k = 0; k < 3; ++k) {
            dot(9 + k, 2 + k);
            dot(9 + k, 6 - k);
        }
    if (id())
        icon->create();
    menuIcons_[kind] = icon;
    return icon;
}

bool FXKIconList::fillContextMenu(FXMenuPane* P, const FXKBrowserItem* item, FXuint flags) {
    if (item)
        return getBrowser() ? getBrowser()->addItemCommands(P, item) : false;
    dropContextPanes();
    auto ownPane = [&](FXWindow* owner) {
        FXMenuPane* pane = new FXMenuPane(owner);
        contextPanes_.push_back(pane);
        return pane;
    };
    // Takes the entry out of contextPanes_ before deleting, or the next dropContextPanes would
    // delete the pane a second time.
    auto dropPane = [&](FXMenuPane* pane) {
        contextPanes_.erase(std::remove(contextPanes_.begin(), contextPanes_.end(), pane),
                            contextPanes_.end());
        delete pane;
    };
    const bool cascade = (flags & 0x02) != 0;
    FXMenuPane* V = cascade ? ownPane(this) : P;
    const bool styles = allowedStyles_.size() > 1;
    if (styles) {
        for (FXint style : allowedStyles_) {
            if (style < STYLE_LIST || style > STYLE_CATEGORY)
                continue;
            FXWString label = getStyleMetrics(style).label;
            if (label.empty()) {
                unsigned id = style == STYLE_LIST      ? TEXT_STYLE_LIST
                              : style == STYLE_DETAILS ? TEXT_STYLE_DETAILS
                              : style == STYLE_ICONS   ? TEXT_STYLE_ICONS
                                                       : TEXT_STYLE_TILES;
                label = text(id);
            }
            makeMenuCommand(V, label, nullptr, this, ID_HEADER + style, TK_MENU_ENTRY);
        }
    } else if (V != P) {
        // No style entries will fill this pane, so it is removed. V must point back to P, since
        // V->getOwner() is read next.
        dropPane(V);
        V = P;
    }
    FXMenuPane* sortPane = ownPane(V->getOwner() ? V->getOwner() : this);
    fillSortMenu(sortPane);
    FXMenuPane* groupPane = nullptr;
    if (extraOptions_ & EXTRA_GROUPING) {
        groupPane = ownPane(this);
        fillGroupMenu(groupPane);
        if (groupPane->numChildren() == 0) {
            dropPane(groupPane);
            groupPane = nullptr;
        }
    }
    if (styles) {
        if (cascade)
            makeMenuCascade(P, text(TEXT_VIEW), nullptr, V, TK_MENU_CASCADE);
        new FXMenuSeparator(P);
    }
    if (groupPane)
        makeMenuCascade(P, text(TEXT_GROUP_BY), nullptr, groupPane, TK_MENU_CASCADE);
    if (sortPane->numChildren() > 0)
        makeMenuCascade(P, text(TEXT_ARRANGE_BY), menuIcon(0), sortPane, TK_MENU_CASCADE);
    else
        dropPane(sortPane);
    bool details =
        std::find(allowedStyles_.begin(), allowedStyles_.end(), STYLE_DETAILS) != allowedStyles_.end();
    bool choosable = false;
    // The entry is offered only if some column can be changed: one that is not fixed and is either
    // shown or not flagged as always shown.
    for (FXint i = 0; i < header_->getNumItems(); ++i) {
        const Column* d = header_->getColumn(i);
        if (d && !(d->flags & Column::COLUMN_FIXED) &&
            (header_->isItemShown(i) || !(d->flags & Column::COLUMN_ALWAYS_SHOWN)))
            choosable = true;
    }
    if (details && choosable)
        makeMenuCommand(P, text(TEXT_CHOOSE_COLUMNS), menuIcon(1), this, ID_CHOOSE_COLUMNS, TK_MENU_ENTRY);
    makeMenuCommand(P, text(TEXT_REFRESH), menuIcon(2), this, ID_REFRESH, TK_MENU_ENTRY);
    return true;
}

// ---- message handlers ----------------------------------------------------------------------------------------

long FXKIconList::onCmdHeaderClicked(FXObject*, FXSelector, void* ptr) {
    Column* d = header_->getColumn(FXint(reinterpret_cast<FXival>(ptr)));
    if (d && (d->flags & Column::COLUMN_SORTABLE))
        sortByColumn(*d);
    return 1;
}

long FXKIconList::onUpdHeader(FXObject*, FXSelector, void*) {
    // Every column is visited, so the arrow also disappears from the column that was sorted
    // before.
    for (FXint i = 0; i < header_->getNumItems(); ++i) {
        const Column* d = header_->getColumn(i);
        FXbool dir = MAYBE;
        if (d && d->id == getSortColumn())
            dir = d->sortDirection == 1 ? TRUE : (d->sortDirection == -1 ? FALSE : MAYBE);
        header_->setArrowDir(i, dir);
    }
    return 1;
}

long FXKIconList::onHeaderInserted(FXObject*, FXSelector, void* ptr) {
    if (const Column* d = header_->getColumn(FXint(reinterpret_cast<FXival>(ptr))))
        for (FXKIconGroup* g : topGroups())
            g->ensureColumnCells(d->id);
    changeWindowFlags(this, TK_FLAG_LAYOUT_DIRTY, 0);
    return 1;
}

long FXKIconList::onHeaderDeleted(FXObject*, FXSelector, void* ptr) {
    // The column is read back by index, so the header must still hold it when this message
    // arrives, or its cells could not be matched by id.
    if (const Column* d = header_->getColumn(FXint(reinterpret_cast<FXival>(ptr))))
        for (FXKIconGroup* g : topGroups())
            g->updateColumnCells(d->id);
    changeWindowFlags(this, TK_FLAG_LAYOUT_DIRTY, 0);
    return 1;
}

long FXKIconList::onUpdSortEntry(FXObject* sender, FXSelector sel, void*) {
    // Radio marks, as the list has one sort column at a time; the group entries use check marks,
    // because choosing the current one again switches grouping off.
    if (FXSELID(sel) - ID_SORT_FIRST == getSortColumn())
        checkRadio(sender);
    else
        uncheckRadio(sender);
    return 0;
}

long FXKIconList::onCmdSortEntry(FXObject*, FXSelector sel, void*) {
    Column* d = header_->getColumn(header_->findItemById(FXSELID(sel) - ID_SORT_FIRST));
    if (d && (d->flags & Column::COLUMN_SORTABLE))
        sortByColumn(*d);
    return 1;
}

long FXKIconList::onUpdGroupEntry(FXObject* sender, FXSelector sel, void*) {
    if (FXSELID(sel) - ID_GROUP_FIRST == getGroupColumn())
        check(sender);
    else
        uncheck(sender);
    return 0;
}

long FXKIconList::onCmdGroupEntry(FXObject*, FXSelector sel, void*) {
    FXint id = FXSELID(sel) - ID_GROUP_FIRST;
    if (id == getGroupColumn()) {
        groupByColumn(FXKBrowserViewGroup::DEFAULT_KEY);
        return 1;
    }
    const Column* d = header_->getColumn(header_->findItemById(id));
    if (d && (d->flags & Column::COLUMN_GROUPABLE))
        groupByColumn(id);
    return 1;
}

long FXKIconList::onCmdSortPopup(FXObject* sender, FXSelector, void*) {
    // The popup is still needed after this handler returns, so it lives in a member and is freed
    // on the next use. Building it anew picks up the present columns.
    delete sortPopup_;
    sortPopup_ = new FXMenuPane(this);
    if (!fillSortMenu(sortPopup_))
        return 0;
    FXint x = 0, y = 0;
    // Opens the menu at the sender's lower left corner, converted to screen coordinates; a sender
    // that is not a window leaves it at 0, 0.
    if (FXWindow* w = dynamic_cast<FXWindow*>(sender)) {
        y = w->getHeight();
        clientToScreen(w, x, y);
    }
    if (id()) {
        sortPopup_->create();
        sortPopup_->popup(nullptr, x, y);
    }
    return 1;
}

long FXKIconList::onCmdChooseColumns(FXObject*, FXSelector, void*) {
    FXKChooseDetailsDialog* dialog = new FXKChooseDetailsDialog(getShell(), header_);
    dialog->execute(TK_PLACEMENT_SCREEN);
    delete dialog;
    return 0;
}

long FXKIconList::onCmdRefresh(FXObject*, FXSelector, void*) {
    if (getBrowser())
        getBrowser()->postChange(FXuint(-1));
    return 1;
}

} // namespace FX
