/*
 * Arranges, paints and drives a browser view whose groups and items appear in one of several view
 * styles. A change of style, picture or size leads to layout(), which runs arrange() to compute
 * one shared cell size and stack the groups downwards, and then lets the base class settle the
 * scroll bars. Painting and measuring read the active style's fonts and colours from
 * currentMetrics_, a copy of the stored record for that style or of the defaults. Key and mouse
 * handlers turn input into cursor moves, selections, scrolling or a double-click message. Scroll
 * positions are zero or negative, so scrolling down makes pos_y smaller.
 */
#include "browser/icon_list.h"

#include <algorithm>
#include <cassert>

#include "browser/icon_group.h"
#include "browser/icon_item.h"
#include "browser/icon_list_edit.h"
#include "runtime/common/message_table.h"

namespace FX {

namespace {

constexpr unsigned kEmptyText = 1437; // "No items to display"

// The index is the style number, so the order here is tied to the STYLE_ constants. Slot 0 is the
// empty name; getViewStyleName() keeps the index between 1 and 6.
const char16_t* const kStyleNames[] = {u"",           u"LIST",  u"DETAILS", u"ICONS",
                                       u"THUMBNAILS", u"TILES", u"CATEGORY"};

// Makes a handle for a fixed, fully opaque colour (alpha 255), where the stock handles name a
// colour by index that resolve() looks up later.
FXColorHandle rgb(FXuint r, FXuint g, FXuint b) { return FXColorHandle::owned(FXRGBA(r, g, b, 255)); }

// Treats a main key and its keypad twin as one key, so the tests below need not repeat the pair.
bool isKey(FXuint code, FXuint main, FXuint keypad) { return code == main || code == keypad; }

} // namespace

// Each FXMAPFUNCS entry covers a whole range of ids, so the ids between its first and last
// constant must stay consecutive. The lookup takes the first matching entry, hence an entry added
// ahead of a range that contains its id takes that id over.
FXDEFMAP(FXKIconList)
FXKIconListMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, FXKIconList::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXKIconList::onKeyRelease),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXKIconList::onLeftBtnPress),
    FXMAPFUNC(SEL_MOTION, 0, FXKIconList::onMotion),
    FXMAPFUNC(SEL_LEAVE, 0, FXKIconList::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXKIconList::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXKIconList::onFocusOut),
    FXMAPFUNC(SEL_SELECTED, FXKDocument::ID_NOTIFY, FXKIconList::onNotifySelected),
    FXMAPFUNC(SEL_DESELECTED, FXKDocument::ID_NOTIFY, FXKIconList::onNotifySelected),
    FXMAPFUNC(SEL_CLICKED, 0, FXKIconList::onClicked),
    FXMAPFUNC(SEL_COMMAND, FXKBrowserView::ID_ITEM_CLICKED, FXKIconList::onCmdItemClicked),
    FXMAPFUNC(SEL_COMMAND, FXKBrowserView::ID_GROUP_CLICKED, FXKIconList::onCmdGroupClicked),
    FXMAPFUNC(TK_SEL_QUERY_TIP, 0, FXKIconList::onQueryTip),
    FXMAPFUNC(TK_SEL_QUERY_HELP, 0, FXKIconList::onQueryHelp),
    FXMAPFUNCS(SEL_UPDATE, FXKIconList::ID_VIEW_STYLE_FIRST, FXKIconList::ID_VIEW_STYLE_LAST,
               FXKIconList::onUpdViewStyle),
    FXMAPFUNCS(SEL_COMMAND, FXKIconList::ID_VIEW_STYLE_FIRST, FXKIconList::ID_VIEW_STYLE_LAST,
               FXKIconList::onCmdViewStyle),
    FXMAPFUNC(SEL_COLLAPSED, 0, FXKIconList::onAnimation),
    FXMAPFUNC(SEL_EXPANDED, 0, FXKIconList::onAnimation),
    FXMAPFUNC(SEL_COMMAND, FXKIconList::ID_TOGGLE_GROUP_EXPANSION, FXKIconList::onCmdToggleGroupExpansion),
    FXMAPFUNC(TK_SEL_DISPLAY_CHANGED, 0, FXKIconList::onImagesChanged),
    FXMAPFUNC(TK_SEL_SETTING_CHANGED, 0, FXKIconList::onImagesChanged),
    FXMAPFUNC(SEL_CHANGED, FXKIconList::ID_HEADER, FXKIconList::onHeaderChanged),
    // icon_list_columns.cpp
    FXMAPFUNC(SEL_COMMAND, FXKIconList::ID_HEADER, FXKIconList::onCmdHeaderClicked),
    FXMAPFUNC(SEL_UPDATE, FXKIconList::ID_HEADER, FXKIconList::onUpdHeader),
    FXMAPFUNC(SEL_INSERTED, FXKIconList::ID_HEADER, FXKIconList::onHeaderInserted),
    FXMAPFUNC(SEL_DELETED, FXKIconList::ID_HEADER, FXKIconList::onHeaderDeleted),
    FXMAPFUNCS(SEL_UPDATE, FXKIconList::ID_SORT_FIRST, FXKIconList::ID_SORT_LAST,
               FXKIconList::onUpdSortEntry),
    FXMAPFUNCS(SEL_COMMAND, FXKIconList::ID_SORT_FIRST, FXKIconList::ID_SORT_LAST,
               FXKIconList::onCmdSortEntry),
    FXMAPFUNCS(SEL_UPDATE, FXKIconList::ID_GROUP_FIRST, FXKIconList::ID_GROUP_LAST,
               FXKIconList::onUpdGroupEntry),
    FXMAPFUNCS(SEL_COMMAND, FXKIconList::ID_GROUP_FIRST, FXKIconList::ID_GROUP_LAST,
               FXKIconList::onCmdGroupEntry),
    FXMAPFUNC(SEL_COMMAND, FXKIconList::ID_SORT_POPUP, FXKIconList::onCmdSortPopup),
    FXMAPFUNC(SEL_COMMAND, FXKIconList::ID_REFRESH, FXKIconList::onCmdRefresh),
    FXMAPFUNC(SEL_COMMAND, FXKIconList::ID_CHOOSE_COLUMNS, FXKIconList::onCmdChooseColumns),
    // icon_list_edit.cpp
    FXMAPFUNC(SEL_CHANGED, FXKIconList::ID_EDITOR, FXKIconList::onEditorChanged),
    FXMAPFUNC(TK_SEL_CONFIGURE, FXKIconList::ID_EDITOR, FXKIconList::onEditorConfigure),
    FXMAPFUNC(SEL_COMMAND, FXKIconList::ID_COMMIT_EDIT, FXKIconList::onCmdCommitEdit),
    FXMAPFUNC(SEL_DELETED, FXKDocument::ID_NOTIFY, FXKIconList::onNotifyDeleted),
    FXMAPFUNC(TK_SEL_FOCUS_SELF, 0, FXKIconList::onFocusSelf),
    FXMAPFUNC(SEL_COMMAND, FXKBrowserView::ID_TOGGLE_GROUP_CHECK, FXKIconList::onCmdToggleGroupCheck),
    FXMAPFUNCS(SEL_COMMAND, FXKBrowserView::ID_ITEM_CHECKED, FXKBrowserView::ID_ITEM_UNCHECKED,
               FXKIconList::onCmdItemCheckChanged),
    FXMAPFUNCS(SEL_COMMAND, FXKBrowserView::ID_GROUP_CHECKED, FXKBrowserView::ID_GROUP_UNCHECKED,
               FXKIconList::onCmdGroupCheckSet),
    FXMAPFUNCS(SEL_COMMAND, FXKIconList::ID_MARK_ALL, FXKIconList::ID_UNMARK_ALL, FXKIconList::onCmdMarkAll),
    FXMAPFUNCS(SEL_UPDATE, FXKIconList::ID_MARK_ALL, FXKIconList::ID_UNMARK_ALL, FXKIconList::onUpdMarkAll),
};

// Ties the map to the class; a selector it does not list is looked up in the map of
// FXKBrowserView.
FXIMPLEMENT(FXKIconList, FXKBrowserView, FXKIconListMap, ARRAYNUMBER(FXKIconListMap))

FXKIconList::FXKIconList() = default;

// Builds the hidden header and editor, the default and category records and the built-in pictures.
// The window is not realized yet, so fonts and pictures are only set up here; create() realizes
// them.
FXKIconList::FXKIconList(FXComposite* parent, const Processor::Ref<FXKBrowser>& browser, FXuint opts, FXint x,
                         FXint y, FXint w, FXint h)
    : FXKBrowserView(parent, browser, opts, x, y, w, h) {
    emptyText_ = FXWString(message_text(kEmptyText));
    setGroupColumn(FXKBrowserViewGroup::DEFAULT_KEY);
    // If of() gives null, both fonts become the application's normal font, and the category style
    // then looks no different in type from the others.
    FXToolkitApp* app = FXToolkitApp::of(getApp());
    defaultMetrics_.font = app ? app->getStockFont(0) : getApp()->getNormalFont();
    defaultMetrics_.font2 = app ? app->getStockFont(1) : getApp()->getNormalFont();
    FXuint headerOptions = HEADER_TRACKING | LAYOUT_FILL_X;
    // The header columns act as buttons only if the list may be sorted; with ICONLIST_UNSORTED
    // they can still be resized through HEADER_TRACKING.
    if (!(opts & ICONLIST_UNSORTED))
        headerOptions |= HEADER_BUTTON;
    header_ = new FXKHeader(this, this, ID_HEADER, headerOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    header_->hide();
    editor_ = new FXKIconListEditFiled(this, this, ID_EDITOR);
    editor_->hide();
    // d is a reference, so the writes through it go straight into defaultMetrics_, including those
    // made after the category record has been copied.
    IconListStyleMetrics& d = defaultMetrics_;
    d.colors[0] = FXColorHandle::stock(6);
    d.colors[1] = FXColorHandle::stock(7);
    d.colors[2] = d.colors[1];
    d.colors[3] = FXColorHandle::stock(8);
    d.colors[4] = FXColorHandle::stock(0);
    d.colors[5] = FXColorHandle::stock(7);
    d.colors[6] = FXColorHandle::stock(7);
    d.colors[7] = FXColorHandle::stock(0);
    d.colors[8] = FXColorHandle::stock(8);
    d.colors[9] = FXColorHandle::stock(12);
    // Calls the base version directly. The override in this class would also write the colour
    // through setColor() into currentMetrics_, which is not filled until the next line.
    FXKContainerWindow::setBackColor(d.colors[0].resolve(getApp()));
    currentMetrics_ = d;
    // A copy of the defaults as they are at this point. Colours 7 and 8 are not set for the
    // category record, so they keep the stock values; the later writes through d do not reach it.
    IconListStyleMetrics category = d;
    category.font = d.font2;
    category.colors[0] = rgb(0x63, 0x75, 0xD6);
    category.colors[1] = rgb(0xFF, 0xFF, 0xFF);
    category.colors[2] = rgb(0xD6, 0xDF, 0xF5);
    category.colors[3] = rgb(0x63, 0x75, 0xD6);
    category.colors[4] = rgb(0x63, 0x75, 0xD6);
    category.colors[5] = rgb(0xFF, 0xFF, 0xFF);
    category.colors[6] = rgb(0xFF, 0xFF, 0xFF);
    category.colors[9] = rgb(0xC8, 0xC8, 0xC8);
    d.colors[7] = rgb(0x60, 0x60, 0x60);
    d.colors[8] = rgb(0xFF, 0xFF, 0xFF);
    setStyleMetrics(STYLE_CATEGORY, category);
    // Must be known before loadStrips(), which picks the checkbox picture by it.
    themeKindOne_ = FXTheme::of(getApp()).getKind() == TK_THEME_WHITE;
    if (themeKindOne_)
        d.colors[5] = FXColorHandle::stock(6);
    loadStrips(TK_IMAGE_DEFAULT);
    captionFont_ = defaultMetrics_.font;
    // This layout serves arrange(), which wraps the empty text to the list's width. paint() makes
    // a layout of its own for drawing.
    emptyLayout_ = std::make_unique<FXWordLayout>(defaultMetrics_.font);
    emptyLayout_->setText(emptyText_);
}

// The background, item and shared pictures are not deleted, because the list does not own them.
// The header and editor are child windows and go with the composite base class.
FXKIconList::~FXKIconList() {
    // The elements go first: they ask the list while they leave.
    setHotElement(nullptr);
    hotItem_ = hotGroup_ = nullptr;
    clearElements();
    getRoot().deleteChildren();
    // Deletes the prepared picture only if it is the list's own composed copy; otherwise it is the
    // same object as backgroundImage_.
    dropPreparedBackground();
    delete checkImage_;
    delete expanderImage_;
    checkImage_ = expanderImage_ = nullptr;
    dropContextPanes();
    delete sortPopup_;
    delete editedItem_;
    editedItem_ = nullptr;
    for (FXIcon*& icon : menuIcons_) {
        delete icon;
        icon = nullptr;
    }
}

// Replaces both built-in pictures and may be called repeatedly: the old ones are deleted first,
// and the pointers are cleared so that a picture not found stays null. The options given apply to
// the checkbox picture.
void FXKIconList::loadStrips(FXuint imageOptions) {
    delete checkImage_;
    delete expanderImage_;
    checkImage_ = expanderImage_ = nullptr;
    const FXBuiltinImage* check = findBuiltinImage(themeKindOne_ ? "checkbox_v_res" : "checkbox_res");
    const FXBuiltinImage* expander = findBuiltinImage("treeexpandcollapse_res");
    if (check)
        checkImage_ = makePNGImage(getApp(), check->data, check->size, imageOptions);
    if (expander)
        expanderImage_ = makePNGImage(getApp(), expander->data, expander->size, TK_IMAGE_DEFAULT);
    // With the window already realized the new pictures must be created here, since create()
    // returns at once on a later call and would not reach them.
    if (id()) {
        if (checkImage_)
            checkImage_->create();
        if (expanderImage_)
            expanderImage_->create();
    }
}

// The early return makes the body run once per realized window. Fonts and pictures are created
// before the window so that its first layout and paint can use them, and the settings are read
// after the default columns have been added.
void FXKIconList::create() {
    if (id())
        return;
    if (defaultMetrics_.font)
        defaultMetrics_.font->create();
    if (defaultMetrics_.font2)
        defaultMetrics_.font2->create();
    for (FXImage* image : {checkImage_, expanderImage_, backgroundImage_, itemImage_})
        if (image)
            image->create();
    // The window has no id yet, so this call creates no fonts; it sets the back colour the window
    // is then created with.
    applyMetrics(currentMetrics_);
    FXKBrowserView::create();
    addDefaultColumns();
    readSettings();
    if (viewStyle_ == STYLE_CATEGORY)
        recalc();
}

// ---- styles and metrics ----------------------------------------------------------------------------

FXint FXKIconList::iconSizeClassOf(FXint style) {
    // The result indexes the three icon sizes that fillItem() loads: 0 for list and details, 1 for
    // icons, 2 for thumbnails, tiles and category. An unknown style gets 0.
    switch (style) {
    case STYLE_ICONS:
        return 1;
    case STYLE_THUMBNAILS:
    case STYLE_TILES:
    case STYLE_CATEGORY:
        return 2;
    default:
        return 0;
    }
}

FXint FXKIconList::getIconSizeClass() const { return iconSizeClassOf(viewStyle_); }

// A style outside 1 to 6 gives an empty name instead of reading past the table.
FXWString FXKIconList::getViewStyleName(FXint style) {
    return FXWString(style >= 1 && style <= 6 ? kStyleNames[style] : u"");
}

// Looks through the allowed styles alone, so the name of a style that was not added changes
// nothing. The comparison is exact, and a match also notifies the target.
void FXKIconList::setViewStyleByName(const FXWString& name) {
    for (FXint style : allowedStyles_) {
        if (getViewStyleName(style) == name) {
            setViewStyle(style, true);
            return;
        }
    }
}

// Adding a style twice has no effect. The first style added becomes the current one, so a list
// with allowed styles starts in one of them; setViewStyle() itself does not check this set.
void FXKIconList::addViewStyle(FXint style) {
    if (std::find(allowedStyles_.begin(), allowedStyles_.end(), style) != allowedStyles_.end())
        return;
    if (allowedStyles_.empty())
        setViewStyle(style, true);
    allowedStyles_.push_back(style);
}

// The order matters: the metrics are applied before the target is told, so a target that asks back
// sees the new style and colours, and the new layout comes last, once the metrics it measures with
// are in force.
void FXKIconList::setViewStyle(FXint style, bool notify) {
    if (style == viewStyle_)
        return;
    viewStyle_ = style;
    // A style without a record of its own shares the default record.
    auto it = styleMetrics_.find(style);
    applyMetrics(it != styleMetrics_.end() ? it->second : defaultMetrics_);
    if (target && notify)
        target->tryHandle(this, FXSEL(SEL_CHANGED, message), nullptr);
    // The composed copy was filled with the back colour of the old style, so paintBackground() has
    // to make a new one.
    dropPreparedBackground();
    relayout(true);
    update();
}

// Makes a record the active one. Fonts are created here if the window exists, because measuring
// and drawing need realized fonts, and the base class gets the resolved back colour that
// getBackColor() later returns to the painter.
void FXKIconList::applyMetrics(const IconListStyleMetrics& record) {
    currentMetrics_ = record;
    if (id()) {
        if (record.font)
            record.font->create();
        if (record.font2)
            record.font2->create();
    }
    FXKContainerWindow::setBackColor(record.colors[COLOR_BACK].resolve(getApp()));
}

// Stores a copy, replacing an earlier record for the style. It takes effect at once for the
// current style; for another style it waits until setViewStyle() picks it up.
void FXKIconList::setStyleMetrics(FXint style, const IconListStyleMetrics& record) {
    styleMetrics_[style] = record;
    if (style == viewStyle_)
        applyMetrics(record);
}

// Returns a copy, so changes to it reach the list only when they are handed back through
// setStyleMetrics().
IconListStyleMetrics FXKIconList::getStyleMetrics(FXint style) const {
    auto it = styleMetrics_.find(style);
    return it != styleMetrics_.end() ? it->second : defaultMetrics_;
}

// An index outside 0 to 9 gives 0 instead of reading past the array. The handles are resolved at
// each call, so nothing here holds on to an old colour value.
FXColor FXKIconList::getColor(FXint index, const FXKTerminal*, bool forCaption) {
    if (index < 0 || index > 9)
        return 0;
    // With this theme kind the caption's selected text is opaque black, whatever the record says.
    if (themeKindOne_ && forCaption && index == COLOR_SELECTED_TEXT)
        return 0xFF000000;
    return currentMetrics_.colors[index].resolve(getApp());
}

// Changes one colour of the current style. An index out of range is ignored, and setting the
// colour it already has causes no repaint.
void FXKIconList::setColor(FXint index, FXColor color) {
    if (index < 0 || index > 9)
        return;
    FXColorHandle handle = FXColorHandle::owned(color);
    if (currentMetrics_.colors[index] == handle)
        return;
    currentMetrics_.colors[index] = handle;
    // The change is also written to the stored record, or a switch to another style and back would
    // lose it. If the current style has no record, the default record changes, and with it the
    // other styles that fall back on it.
    auto it = styleMetrics_.find(viewStyle_);
    (it != styleMetrics_.end() ? it->second : defaultMetrics_).colors[index] = handle;
    update();
}

// Keeps two places equal: the window's own back colour, which paintBackground() reads, and the
// style record, from which applyMetrics() sets the window colour again at the next style change.
void FXKIconList::setBackColor(FXColor color) {
    FXKContainerWindow::setBackColor(color);
    setColor(COLOR_BACK, color);
}

// ---- pictures ------------------------------------------------------------------------------------------

void FXKIconList::dropPreparedBackground() {
    // The prepared picture is either a copy composed by the list or the caller's backgroundImage_
    // itself. preparedOwned_ tells them apart, so the caller's picture is not deleted here.
    if (preparedBackground_ && preparedOwned_)
        delete preparedBackground_;
    preparedBackground_ = nullptr;
    preparedOwned_ = false;
}

// The list does not take ownership, so the picture must stay alive while it is set; null removes
// it. The prepared picture is dropped before the pointer changes, because it may be the old
// picture itself.
void FXKIconList::setBackgroundImage(FXImage* image) {
    if (image == backgroundImage_)
        return;
    dropPreparedBackground();
    backgroundImage_ = image;
    if (id() && image)
        image->create();
    recalc();
    update();
}

// Kept without ownership, like the background picture, and realized at once if the list already
// is.
void FXKIconList::setItemImage(FXImage* image) {
    itemImage_ = image;
    if (id() && image)
        image->create();
}

void FXKIconList::setFormattedCells(bool on) {
    extraOptions_ =
        on ? (extraOptions_ | EXTRA_FORMATTED_CELLS) : (extraOptions_ & ~FXuint(EXTRA_FORMATTED_CELLS));
}

// The picture is meant to span the origin window, and the list draws the part that lies behind it.
// Without a picture the origin is cleared too, so sharedPicturePart() sees either both or none.
void FXKIconList::setSharedPicture(FXImage* picture, FXWindow* origin) {
    sharedPicture_ = picture;
    sharedPictureOrigin_ = picture ? origin : nullptr;
    recalc();
    update();
}

// Finds which part of the shared picture lies behind the list. With an 800 by 600 picture and a
// list of 700 by 400 placed at 200, 50 in the origin window, 600 by 550 pixels of picture remain
// from there, so part becomes 0, 0, 600, 400 and offset 200, 50. The two results are set only when
// true is returned.
bool FXKIconList::sharedPicturePart(FXKRect& part, FXKPoint& offset) {
    if (!sharedPicture_ || !sharedPictureOrigin_)
        return false;
    // The list's offset: its position and its ancestors' below the window.
    int64_t ox = 0, oy = 0;
    FXWindow* w = this;
    for (; w && w != sharedPictureOrigin_; w = w->getParent()) {
        ox += w->getX();
        oy += w->getY();
    }
    if (!w)
        return false; // the window is no ancestor of the list
    // Calculated in 64 bits so that large offsets cannot overflow. A list that starts left of or
    // above the window, or past the picture's edge, gets no part at all.
    int64_t pw = int64_t(sharedPicture_->getWidth()) - ox, ph = int64_t(sharedPicture_->getHeight()) - oy;
    if (ox < 0 || oy < 0 || pw <= 0 || ph <= 0)
        return false;
    part = FXKRect(0, 0, FXint(std::min<int64_t>(width, pw)), FXint(std::min<int64_t>(height, ph)));
    offset = FXKPoint{FXint(ox), FXint(oy)};
    return true;
}

// Before the window is realized the depth is not asked for, and having a picture is enough.
// moveContents() uses the answer to decide whether pixels may be copied while scrolling.
bool FXKIconList::hasBackground() {
    if (!backgroundImage_ && !sharedPicture_)
        return false;
    // Displays of fewer than 16 bits per pixel paint no picture.
    return !id() || getVisual()->getDepth() >= 16;
}

// Paints the back colour and, over its place, either the list's own background picture or the
// shared one; the own picture wins if both are set. The prepared picture is made on the first
// paint that needs it.
void FXKIconList::paintBackground(FXKDC& dc, const FXKRect& rect) {
    FXColor back = getBackColor();
    if (!preparedBackground_ && backgroundImage_) {
        if (getToolkitImageOptions(backgroundImage_) & TK_IMAGE_KEEP) {
            // Composed with the back colour once, kept until the next style,
            // picture or display change.
            FXint w = backgroundImage_->getWidth(), h = backgroundImage_->getHeight();
            FXImage* copy = new FXImage(getApp(), nullptr, IMAGE_KEEP | IMAGE_OWNED, w, h);
            if (id())
                copy->create();
            {
                // The inner block ends the drawing context before the copy is put to use as a
                // picture.
                FXKImageDC compose(copy);
                compose.setForeground(back);
                compose.fillRectangle(0, 0, w, h);
                compose.drawImage(backgroundImage_, 0, 0);
                compose.flush();
            }
            preparedBackground_ = copy;
            preparedOwned_ = true;
        } else {
            // This picture is drawn as it is, so the pointer is shared with backgroundImage_ and
            // must not be marked as owned.
            preparedBackground_ = backgroundImage_;
            preparedOwned_ = false;
        }
    }
    FXImage* picture = preparedBackground_;
    FXKRect part;
    FXKPoint source{0, 0};
    FXKPoint offset{0, 0};
    if (picture) {
        // Turns the painted area into picture coordinates. For a 500 by 400 list and a 200 by 100
        // picture, backgroundRect_ is 300, 300, 200, 100; painting 350, 320, 50, 50 then reads the
        // picture from 50, 20.
        part = rect.intersect(backgroundRect_);
        source = FXKPoint{part.x - backgroundRect_.x, part.y - backgroundRect_.y};
    } else if (sharedPicturePart(part, offset)) {
        picture = sharedPicture_;
        // Replaces the part just found by the piece of it being painted, using the rectangle from
        // the last layout(). The offset is added because the shared picture starts at the origin
        // window's corner, not at the list's.
        part = rect.intersect(backgroundRect_);
        source = FXKPoint{part.x + offset.x, part.y + offset.y};
    }
    dc.setForeground(back);
    if (!picture) {
        dc.fillRectangle(rect);
        return;
    }
    // Fills just the area the picture leaves open, so no pixel is painted twice. If the picture
    // misses the painted area, part is empty and the whole rectangle is filled.
    dc.fillRegion(FXKRegion(rect) - FXKRegion(part));
    if (!part.empty())
        dc.drawImagePart(picture, part, source.x, source.y);
}

// ---- measuring -----------------------------------------------------------------------------------------

const FXTextMeasure& FXKIconList::measureFor(FXFont* font) {
    // A fixed measure, when set, replaces the font measures everywhere; a null font gets a neutral
    // measure, so callers need no test of their own. Otherwise one measure per font is made on
    // demand and kept. The reference stays good when more fonts are added, since each measure is
    // allocated separately.
    if (fixedMeasure_)
        return *fixedMeasure_;
    if (!font)
        return nullMeasure_;
    std::unique_ptr<FXFontMeasure>& m = fontMeasures_[font];
    if (!m)
        m = std::make_unique<FXFontMeasure>(font);
    // The font must be realized before its text widths can be asked for.
    if (!font->id())
        font->create();
    return *m;
}

// A hidden scroll bar takes no room, so it counts as 0 and the arrangement gets the full width.
FXint FXKIconList::getShownScrollBarWidth() const {
    return vertical && vertical->shown() ? vertical->getDefaultWidth() : 0;
}

// ---- arrangement ---------------------------------------------------------------------------------------

std::vector<FXKIconGroup*> FXKIconList::topGroups() const {
    // Gives the groups in element order, which arrange() also uses as their order from top to
    // bottom. Top-level elements of another kind are left out.
    std::vector<FXKIconGroup*> out;
    for (FXKTerminal* e : getElements())
        if (FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(e))
            out.push_back(g);
    return out;
}

// Arranges first if the sizes are out of date. Callers may therefore cause a full arrangement just
// by asking.
FXint FXKIconList::getCellWidth() {
    if (flags & FLAG_RECALC)
        arrange();
    return cellWidth_;
}

FXint FXKIconList::getCellHeight() {
    if (flags & FLAG_RECALC)
        arrange();
    return cellHeight_;
}

void FXKIconList::arrange() {
    // The cell-width queries of the groups and items land here while the
    // arrangement runs: they answer the sizes being computed.
    if (arranging_)
        return;
    arranging_ = true;
    // Cleared before the work starts, so the size getters called from within answer from the
    // members instead of asking for another arrangement.
    flags &= ~FLAG_RECALC;
    FXint vbar = vertical ? vertical->getDefaultWidth() : 0;
    // W gives up room only for a scroll bar that is shown now. Wd gives it up in either case, so
    // the fitted columns keep their widths when the bar comes or goes between the two passes of
    // layout().
    FXint W = getViewportWidth() - getShownScrollBarWidth();
    FXint Wd = getViewportWidth() - vbar - DETAILS_RESERVE;
    FXuint own = getWindowFlags(this);
    // Measuring the columns is costly and is repeated only if an item was filled since, which sets
    // the dirty flag, or if the usable width changed. The test for a width above 1 skips a window
    // that has not been given its real size.
    if (!isEmpty() && width > 1 && ((own & TK_FLAG_LAYOUT_DIRTY) || lastDetailsWidth_ != Wd)) {
        measureColumns();
        fitColumns(Wd);
        changeWindowFlags(this, 0, TK_FLAG_LAYOUT_DIRTY);
        lastDetailsWidth_ = Wd;
    }
    cellWidth_ = cellHeight_ = 0;
    const FXTextMeasure& F = measureFor(currentMetrics_.font);
    FXint charWidth = F.getTextWidth(u"x", 1);
    auto items = [&](const std::function<void(FXKIconItem*)>& f) {
        for (FXKIconGroup* g : topGroups())
            for (FXKTerminal* c : g->getChildren())
                if (FXKIconItem* i = dynamic_cast<FXKIconItem*>(c))
                    f(i);
    };
    switch (viewStyle_) {
    case STYLE_LIST:
        // Rows are as high as the font but not below the minimum, and the widest item sets the
        // width for all, which keeps the columns of the list style aligned.
        cellHeight_ = std::max<FXint>(ROW_HEIGHT_MIN, F.getFontHeight());
        items([&](FXKIconItem* i) { cellWidth_ = std::max(cellWidth_, i->getDefaultWidth()); });
        break;
    case STYLE_DETAILS:
        // W is raised to the total column width and used again for the groups below, so rows reach
        // under columns that need horizontal scrolling.
        W = std::max(W, getDetailsWidth());
        cellWidth_ = W;
        cellHeight_ = std::max<FXint>(ROW_HEIGHT_MIN, F.getFontHeight());
        break;
    case STYLE_ICONS:
        // Wide enough for seven letters M in the current font, but not below the square icon cell.
        cellWidth_ = std::max<FXint>(ICON_CELL, 7 * F.getTextWidth(u"M", 1));
        cellHeight_ = ICON_CELL;
        break;
    case STYLE_TILES:
        // A width given in characters is scaled by the width of a small x; zero means that the
        // default tile width applies.
        cellWidth_ =
            currentMetrics_.widthInChars ? currentMetrics_.widthInChars * charWidth : DEFAULT_TILE_WIDTH;
        cellHeight_ = MIN_TILE_HEIGHT;
        break;
    case STYLE_CATEGORY: {
        // A column count other than zero divides the free width: with 3 columns, the margin and
        // two gaps are taken off and the rest is split in three. The default tile width is the
        // lower limit, so a narrow list does not squeeze its entries.
        FXint n = currentMetrics_.columns;
        if (n != 0) {
            cellWidth_ = DEFAULT_TILE_WIDTH;
            if (W > 1)
                cellWidth_ = std::max(cellWidth_, (W - CATEGORY_MARGIN - CATEGORY_GAP * (n - 1)) / n);
        } else {
            cellWidth_ =
                currentMetrics_.widthInChars ? currentMetrics_.widthInChars * charWidth : DEFAULT_TILE_WIDTH;
        }
        cellHeight_ = MIN_TILE_HEIGHT;
        // Runs after the cell width is final, because an item's height depends on the width its
        // text wraps to. All cells take the height of the tallest item.
        if (W > 1)
            items([&](FXKIconItem* i) {
                cellHeight_ = std::max(cellHeight_, i->getDefaultHeight(cellWidth_));
            });
        break;
    }
    default:
        break;
    }
    // In the details style the groups start below the header, so their positions and the content
    // height include its height.
    FXint y = viewStyle_ == STYLE_DETAILS ? header_->getDefaultHeight() : 0;
    FXint free = height;
    std::vector<FXKIconGroup*> groups = topGroups();
    for (FXKIconGroup* g : groups) {
        FXint h = g->getDefaultHeight(viewStyle_ == STYLE_CATEGORY ? cellWidth_ : W);
        g->setGeometry(0, y, W, h);
        y += h;
        free -= h;
    }
    // Shifts the whole stack by half of what is left over. With a height of 400 and groups of 300
    // in total, free is 100 and each group moves down by 50. Content taller than the window stays
    // at the top.
    if (centerVertically_ && free > 0)
        for (FXKIconGroup* g : groups)
            g->setGeometry(g->getX(), g->getY() + free / 2, g->getWidth(), g->getHeight());
    // Done after the centring, when each group has its final rectangle to place its children in.
    for (FXKIconGroup* g : groups)
        g->layout();
    emptyLayout_->layout(width - EMPTY_INSET);
    arranging_ = false;
}

// Arranges the content, lets the base class place the scroll bars, and then fits everything that
// depends on both: header, scroll steps, background rectangle and editor.
void FXKIconList::layout() {
    bool animating = (getRoot().getFlags() & FXKTerminal::ELEMENT_ANIMATING) != 0;
    // The first pass arranges for the full width; a second runs when the
    // content then needs the vertical scroll bar.
    vertical->hide();
    arrange();
    // During an animation only the arrangement runs; the scroll bars are not given new ranges
    // until a layout after it has ended.
    if (!animating) {
        FXKContainerWindow::layout();
        if (vertical->shown()) {
            arrange();
            FXKContainerWindow::layout();
        }
    }
    FXint hh = header_->getDefaultHeight();
    if (viewStyle_ == STYLE_DETAILS) {
        // The header is a child window outside the element tree, so it has to follow the
        // horizontal scroll position itself. It is at least as wide as the viewport, leaving no
        // gap right of the last column.
        header_->position(pos_x, 0, std::max(getDetailsWidth(), getViewportWidth()), hh);
        header_->setPadLeft(headerIndent_);
        header_->show();
        if (!animating) {
            horizontal->setLine(measureFor(currentMetrics_.font).getTextWidth(u"W", 1));
            vertical->setLine(std::max(1, cellHeight_));
            // The header covers the top of the viewport, so its height comes off both the range
            // and the page. With content 1020, viewport 420 and header 20, the range is 1000 and
            // the page 400: the farthest scroll stays 600, but a page step does not skip the row
            // under the header.
            vertical->setRange(getContentHeight() - hh);
            vertical->setPage(getViewportHeight() - hh);
        }
    } else {
        header_->hide();
        if (!animating) {
            horizontal->setLine(std::max(1, cellWidth_));
            vertical->setLine(std::max(1, cellHeight_));
        }
    }
    FXKRect sharedPart;
    FXKPoint sharedOffset;
    // Places the picture in the lower right corner at its own size. One larger than the list gets
    // a negative position, and its left or upper part falls outside.
    if (backgroundImage_)
        backgroundRect_ =
            FXKRect(width - backgroundImage_->getWidth(), height - backgroundImage_->getHeight(),
                    backgroundImage_->getWidth(), backgroundImage_->getHeight());
    else if (sharedPicturePart(sharedPart, sharedOffset))
        backgroundRect_ = sharedPart;
    // A request to show the cursor element that came before the geometry was known is carried out
    // here. The flag is cleared even without a cursor, so that a later layout does not scroll
    // unexpectedly.
    if (getViewState() & VIEW_MAKE_VISIBLE_PENDING) {
        if (getCursorElement())
            makeVisible(getCursorElement());
        clearViewState(VIEW_MAKE_VISIBLE_PENDING);
    }
    // Comes after the arrangement and a possible scroll, since the editor has to sit over the
    // cell's final position.
    placeEditor();
    flags &= ~FLAG_DIRTY;
}

FXint FXKIconList::getContentWidth() {
    if (flags & FLAG_RECALC)
        arrange();
    // The columns alone count here. The groups are stretched to at least the available width, so
    // their width would not tell how much the columns need.
    if (viewStyle_ == STYLE_DETAILS)
        return getDetailsWidth();
    FXint w = 0;
    for (FXKIconGroup* g : topGroups())
        w = std::max(w, g->getWidth());
    return w;
}

// The groups are stacked in order, so the bottom edge of the last one is the height of all. It
// includes the header and the centring shift. Without elements or groups it is 0.
FXint FXKIconList::getContentHeight() {
    if (flags & FLAG_RECALC)
        arrange();
    std::vector<FXKIconGroup*> groups = topGroups();
    if (isEmpty() || groups.empty())
        return 0;
    return groups.back()->getY() + groups.back()->getHeight();
}

FXint FXKIconList::getDefaultWidth() { return getContentWidth(); }

// Adds up what the groups would need at the given width, without moving them.
FXint FXKIconList::getHeightForWidth(FXint w) {
    if (flags & FLAG_RECALC)
        arrange();
    FXint h = viewStyle_ == STYLE_DETAILS ? header_->getDefaultHeight() : 0;
    for (FXKIconGroup* g : topGroups())
        h += g->getDefaultHeight(w);
    return h;
}

FXint FXKIconList::getDefaultHeight() { return getHeightForWidth(width); }

// Applies a new scroll position. The header follows sideways only and stays at the top; the editor
// is a child window of its own, so it is shifted by the same distance as the content.
void FXKIconList::moveContents(FXint x, FXint y) {
    FXint dx = x - pos_x, dy = y - pos_y;
    pos_x = x;
    pos_y = y;
    FXint top = 0;
    if (viewStyle_ == STYLE_DETAILS) {
        header_->move(x, 0);
        top = header_->getHeight();
    }
    // Copying pixels would drag along a background picture that has to stand still, so it is done
    // only without one. The strip below the header is scrolled, not the header itself.
    if (!hasBackground() && id())
        scroll(0, top, getViewportWidth(), getViewportHeight() - top, dx, dy);
    update();
    if (editor_)
        editor_->move(editor_->getX() + dx, editor_->getY() + dy);
}

// Scrolls by the smallest amount that shows the element. For a group only the caption needs to be
// visible, as the whole group may be taller than the window.
void FXKIconList::makeVisible(FXKTerminal* element) {
    if (!element)
        return;
    FXKRect R(0, 0, element->getWidth(), element->getHeight());
    if (FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(element)) {
        R = g->getCaptionBox();
    } else if (FXKContainer* parent = element->getParent()) {
        // For the first child of a group the caption is shown first, so moving up to the first
        // item also brings its heading into view. The test for a grandparent keeps the root from
        // being treated as a group.
        if (parent->getNumChildren() > 0 && parent->getChild(0) == element && parent->getParent())
            makeVisible(parent);
    }
    FXKPoint p{R.x, R.y};
    element->toWindow(p);
    R.x = p.x;
    R.y = p.y;
    FXint top = header_->shown() ? header_->getHeight() : 0;
    int64_t x = pos_x, y = pos_y;
    int64_t vw = getViewportWidth(), vh = getViewportHeight();
    // Details rows span the columns, so the horizontal position is left alone there.
    if (viewStyle_ != STYLE_DETAILS) {
        if (int64_t(R.x) + R.w >= vw)
            x += vw - R.x - R.w;
        if (R.x < 1)
            x = int64_t(pos_x) - R.x;
    }
    // With a viewport of 400, an element at 390 with height 30 ends at 420, so the position goes
    // down by 20. The test for the upper edge comes second and overrides this, so an element
    // taller than the viewport shows its top.
    if (int64_t(R.y) + R.h >= vh)
        y += vh - R.y - R.h;
    if (R.y < top)
        y = int64_t(pos_y) + top - R.y;
    // Positions are zero or negative. The sums are made in 64 bits and limited here, before they
    // are narrowed to FXint.
    auto clamp = [](int64_t v) { return FXint(std::max<int64_t>(-0x7fffffff, std::min<int64_t>(0, v))); };
    setPosition(clamp(x), clamp(y));
}

// ---- painting ------------------------------------------------------------------------------------------

void FXKIconList::paint(FXKDC& dc, const FXKRect& dirty) {
    // Paints from back to front: shared picture, element tree, background where no group lies,
    // then the empty text and the frame around the editor.
    dc.intersectClip(FXKRect(0, 0, width, height));
    FXKRect shared;
    FXKPoint sharedOffset;
    if (sharedPicturePart(shared, sharedOffset))
        dc.drawImagePart(sharedPicture_, shared, sharedOffset.x, sharedOffset.y);
    // The element tree paints the groups and items (groups paint the
    // background behind their captions and the free space).
    FXKRegion clip = dc.getClipRegion();
    FXKContainerWindow::paint(dc, dirty);
    // The element tree may leave the context with another origin and clip, so both are put back
    // before the list paints in window coordinates.
    dc.setOrigin(0, 0);
    dc.setClipRegion(clip);
    // What no group covers: the background.
    FXKRegion rest(dirty);
    // Group rectangles are in content coordinates and must be moved by the scroll position to
    // match the painted area. What remains is the space that the groups do not paint themselves.
    for (FXKIconGroup* g : topGroups())
        rest.subtract(g->getRect().translated(pos_x, pos_y));
    if (!rest.empty()) {
        dc.setClipRegion(clip * rest);
        paintBackground(dc, dirty);
        dc.setClipRegion(clip);
    }
    if (isEmpty()) {
        dc.setForeground(getColor(COLOR_TEXT));
        dc.setFont(defaultMetrics_.font);
        FXint top = header_->shown() ? header_->getHeight() : 0;
        // Uses the default font, not the style's, and the fixed measure if there is one. The text
        // starts below the header when that is shown.
        FXWordLayout layout(defaultMetrics_.font, fixedMeasure_);
        layout.setText(emptyText_);
        drawLabel(dc, layout, FXKRect(EMPTY_INSET, EMPTY_INSET + top, width - EMPTY_INSET, height));
    }
    if (isEditing() && editor_) {
        dc.setForeground(0xFF000000);
        dc.drawRectangle(FXKRect(editor_->getX() - 1, editor_->getY() - 1, editor_->getWidth() + 2,
                                 editor_->getHeight() + 2));
    }
}

// ---- groups and items ------------------------------------------------------------------------------------

FXKBrowserViewGroup* FXKIconList::makeGroup(FXuint key, const FXKBrowserItem* item) {
    // The group represents the parent of the first item placed in it, but only with a key other
    // than the default or if grouping is by parent. Otherwise the group has no item of its own.
    FXKBrowserItem* own = nullptr;
    if ((key != FXKBrowserViewGroup::DEFAULT_KEY || groupsByParent()) && item)
        own = item->getParentItem();
    FXKIconGroup* g = new FXKIconGroup(this, key, own);
    if (options & ICONLIST_COLLAPSIBLE)
        g->setExpandState((extraOptions_ & EXTRA_START_COLLAPSED) ? 1 : 0, true);
    // A first caption made from the key in decimal; fillGroup() replaces it with a title if the
    // group has an item.
    if (key != FXKBrowserViewGroup::DEFAULT_KEY && isGrouped())
        g->setText(FXWStringVal(FXuint(key), 10));
    return g;
}

// Chooses the group's item by the same rule as makeGroup(), but sets neither an expansion state
// nor a text.
FXKIconGroup* FXKIconList::makeSubGroup(FXuint key, FXKIconGroup* parent, const FXKBrowserItem* item) {
    FXKBrowserItem* own = nullptr;
    if ((key != FXKBrowserViewGroup::DEFAULT_KEY || groupsByParent()) && item)
        own = item->getParentItem();
    return new FXKIconGroup(this, parent, key, own);
}

FXKBrowserViewItem* FXKIconList::makeItem(FXKBrowserViewGroup* group, FXKBrowserItem* item) {
    return new FXKIconItem(group, item);
}

// Copies an item's title, flags and icons from the browser into its element. It needs both a
// browser and an item; without them only the base part and the mark for re-measuring take effect.
void FXKIconList::fillItem(FXKBrowserViewItem* element) {
    FXKBrowserView::fillItem(element);
    FXKIconItem* item = dynamic_cast<FXKIconItem*>(element);
    FXKBrowser* b = getBrowser().Get();
    if (item && b && item->getItem()) {
        const FXKBrowserItem* bi = item->getItem();
        item->setColumnText(FXKColumnDescription::ID_NAME, b->getItemTitle(bi));
        item->setStatic(b->isStaticItem(bi));
        item->setFramed(b->isFramedItem(bi));
        // Row 0 holds the icon itself. A size the browser does not have is skipped, so an icon set
        // before is not replaced by null.
        for (FXint size = 0; size < 3; ++size)
            if (FXIcon* icon = b->getItemIcon(bi, size))
                item->setColumnImage(FXKColumnDescription::ID_NAME, 0, icon, size);
        FXint n = b->getItemIconCount(bi);
        // Overlay icons go into rows 1 to n: with a count of 2 the rows 1 and 2 are filled. The
        // loop stops at row 63, whatever count the browser reports. Unlike the main icon, a null
        // overlay is passed on.
        for (FXint i = 1; i <= n && i < 64; ++i)
            for (FXint size = 0; size < 3; ++size)
                item->setColumnImage(FXKColumnDescription::ID_NAME, i, b->getItemIconAt(bi, i, size), size);
        // The check cell is built only if the header has the check column.
        if (header_->findItemById(FXKColumnDescription::ID_CHECK) >= 0) {
            item->ensureCell(FXKColumnDescription::ID_CHECK);
            item->updateCell(FXKColumnDescription::ID_CHECK);
        }
    }
    // New content may need wider columns. The flag makes the next arrange() measure them again
    // even though the width is unchanged.
    changeWindowFlags(this, TK_FLAG_LAYOUT_DIRTY, 0);
}

void FXKIconList::fillGroup(FXKBrowserViewGroup* group) {
    FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(group);
    FXKBrowser* b = getBrowser().Get();
    // A group without an item, or a list without a browser, shows as unchecked.
    if (g && (options & ICONLIST_GROUP_CHECKBOXES))
        g->setCheckState(g->getItem() && b && b->getCheck(g->getItem()) ? 1 : 0);
    // Follows the same rule as makeGroup(), so filling a group puts it back into its starting
    // state.
    if (g && (options & ICONLIST_COLLAPSIBLE))
        g->setExpandState((extraOptions_ & EXTRA_START_COLLAPSED) ? 1 : 0, false);
    FXKBrowserView::fillGroup(group);
    if (g && g->getItem() && b) {
        g->setText(b->getItemTitle(g->getItem()));
        FXIcon* icon = b->getItemIcon(g->getItem(), 0);
        // On a realized list the icon must be created before it can be drawn.
        if (icon && id())
            icon->create();
        g->setIcon(icon);
    }
}

// Drops the hover pointers when their element goes away. The leaving element may also be a
// container above the hot one, hence isWithin() instead of a plain comparison; otherwise
// onMotion() would use a deleted element.
void FXKIconList::forgetElement(const FXKTerminal* element) {
    FXKBrowserView::forgetElement(element);
    if (hotItem_ && hotItem_->isWithin(element))
        hotItem_ = nullptr;
    if (hotGroup_ && hotGroup_->isWithin(element))
        hotGroup_ = nullptr;
}

// ---- hit testing, execution -------------------------------------------------------------------------------

FXKTerminal* FXKIconList::elementAt(int32_t x, int32_t y) {
    // Within a group only the caption counts as a hit. The free space between its items gives
    // null, so a click there meets no element.
    FXKTerminal* e = FXKContainerWindow::elementAt(x, y);
    if (FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(e)) {
        FXKPoint p{x, y};
        g->fromWindow(p);
        return (g->getHitZone(p.x, p.y) & FXKIconGroup::ZONE_CAPTION) ? g : nullptr;
    }
    return e;
}

// An item can be executed only if the list has the focus and the cursor is already on it; a click
// that first brings the cursor there does not qualify.
bool FXKIconList::canExecute(const FXKBrowserItem* item) {
    return hasFocus() && !isBrowseOnly() && item && sameItem(getCursorItem(), item);
}

// ---- cursor growth ----------------------------------------------------------------------------------------

bool FXKIconList::growsCursor() const {
    // The styles with cells that can show more text under the cursor. List and details rows keep
    // one height.
    return viewStyle_ == STYLE_ICONS || viewStyle_ == STYLE_THUMBNAILS || viewStyle_ == STYLE_TILES ||
           viewStyle_ == STYLE_CATEGORY;
}

// Gives an item its full height, or back the common cell height. With a cell height of 60 and an
// item that wants 90, growing sets 90 and shrinking 60. Null, groups and styles with fixed rows
// are ignored. It is repainted before and after, so that both the old and the new area are
// refreshed.
void FXKIconList::resizeElement(FXKTerminal* element, bool grow) {
    if (!element || !growsCursor() || !dynamic_cast<FXKIconItem*>(element))
        return;
    element->update();
    FXint w = getCellWidth();
    FXint h = grow ? std::max(element->getDefaultHeight(w), getCellHeight()) : getCellHeight();
    // Without the grid, a category entry keeps at least its present height, so the entries do not
    // shrink as the cursor passes.
    if (viewStyle_ == STYLE_CATEGORY && !categoryGrid_)
        h = std::max(h, element->getHeight());
    element->setGeometry(element->getX(), element->getY(), element->getWidth() ? element->getWidth() : w, h);
    element->layout();
    element->update();
}

// Shrinks the old element and grows the new one before the base class moves the cursor. If both
// are the same element, its size is left alone.
void FXKIconList::setCursorItem(const FXKBrowserItem* item) {
    FXKTerminal* old = getCursorElement();
    FXKTerminal* next = findElement(item);
    if (old != next) {
        resizeElement(old, false);
        resizeElement(next, true);
    }
    FXKBrowserView::setCursorItem(item);
}

// ---- keys -------------------------------------------------------------------------------------------------

FXKTerminal* FXKIconList::firstElement() const { return itemsBegin().element(); }

// The end iterator may be stepped back only if there is an element before it, so an empty list is
// answered with null first.
FXKTerminal* FXKIconList::lastElement() const {
    FXKBrowserViewIterator it = itemsEnd();
    if (it == itemsBegin())
        return nullptr;
    --it;
    return it.element();
}

// Tells whether the cursor and the browser's current item agree; no current item counts as
// agreement. The arrow keys for up and down are ignored while the two differ.
bool FXKIconList::inStep() {
    FXKBrowserItem* current = getBrowser() ? getBrowser()->getCurrentItem() : nullptr;
    return !current || sameItem(getCursorItem(), current);
}

// Returns 1 even if there was no item to select, so the key counts as handled.
long FXKIconList::selectElement(FXKTerminal* element, FXuint code, FXuint state) {
    if (FXKBrowserItem* item = itemOfElement(element))
        selectByInput(item, code, state);
    return 1;
}

void FXKIconList::scrollBy(FXint dx, FXint dy) { setPosition(pos_x + dx, pos_y + dy); }
void FXKIconList::scrollToTop() { setPosition(pos_x, 0); }
// Asks for a full content height, which lies beyond the last useful position, and leaves the limit
// to setPosition().
void FXKIconList::scrollToBottom() { setPosition(pos_x, -getContentHeight()); }

// Finds the row below the cursor. Without checkboxes and collapsing, captions cannot take the
// cursor and the plain item order is enough.
FXKTerminal* FXKIconList::nextRow() {
    if (!(options & (ICONLIST_GROUP_CHECKBOXES | ICONLIST_COLLAPSIBLE)))
        return nextNavigable().element();
    // Group captions are rows too.
    FXKTerminal* cursor = getCursorElement();
    FXKBrowserViewGroup* group = cursorGroup();
    std::vector<FXKIconGroup*> groups = topGroups();
    size_t gi = std::find(groups.begin(), groups.end(), group) - groups.begin();
    // From an item the next enabled sibling comes first; from a caption, the first enabled item of
    // that group. Only then does the search leave the group.
    if (group && cursor != group)
        if (FXKTerminal* n = nextEnabledChild(group, cursor))
            return n;
    if (group && cursor == group)
        if (FXKTerminal* n = nextEnabledChild(group, nullptr))
            return n;
    // In the groups below, the caption is the next row, unless its item cannot be activated; then
    // the first enabled item in the group is. A cursor group not among the top groups makes gi the
    // group count, and the loop does not run.
    for (size_t i = gi + 1; i < groups.size(); ++i) {
        FXKIconGroup* g = groups[i];
        if (!g->hasItem() || canActivate(g->getItem()))
            return g;
        if (FXKTerminal* n = nextEnabledChild(g, nullptr))
            return n;
    }
    return nullptr;
}

// The mirror of nextRow(), with the order inside a group reversed: going up, its last enabled item
// is met before its caption.
FXKTerminal* FXKIconList::previousRow() {
    if (!(options & (ICONLIST_GROUP_CHECKBOXES | ICONLIST_COLLAPSIBLE)))
        return previousNavigable().element();
    FXKTerminal* cursor = getCursorElement();
    FXKBrowserViewGroup* group = cursorGroup();
    std::vector<FXKIconGroup*> groups = topGroups();
    size_t gi = std::find(groups.begin(), groups.end(), group) - groups.begin();
    // From an item the previous sibling comes first, then the group's own caption.
    if (group && cursor != group) {
        if (FXKTerminal* p = previousEnabledChild(group, cursor))
            return p;
        if (!group->hasItem() || canActivate(group->getItem()))
            return group;
    }
    // The counter is unsigned, so it is tested before it is lowered: from group 2 the loop visits
    // 1 and then 0. Without a cursor group gi is the count, and the search starts at the last
    // group.
    for (size_t i = gi; i-- > 0;) {
        FXKIconGroup* g = groups[i];
        if (FXKTerminal* p = previousEnabledChild(g, nullptr))
            return p;
        if (!g->hasItem() || canActivate(g->getItem()))
            return g;
    }
    return nullptr;
}

long FXKIconList::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled() || !event)
        return 0;
    if (isEditing()) {
        // The editor takes the keys; Return and Tab commit, Escape cancels.
        if (isKey(event->code, TK_KEY_Return, TK_KEY_KP_Enter)) {
            endEdit(true);
            return 1;
        }
        if (event->code == TK_KEY_Escape) {
            endEdit(false);
            return 1;
        }
        if (event->code != TK_KEY_Tab)
            return editor_ ? editor_->handle(sender, sel, ptr) : 0;
        // Tab commits the edit but is not used up: it goes on to the target and moveByKey(), which
        // has no use for it and reports it as unhandled.
        endEdit(true);
    }
    // The target may take the key first; what it does not handle moves the cursor.
    if (target && target->tryHandle(this, FXSEL(SEL_KEYPRESS, message), ptr))
        return 1;
    return moveByKey(event->code, event->state);
}

// Returns 1 for a key that was used and 0 for one that is left to others. A browse-only list
// scrolls with the arrow and page keys where others move the cursor.
long FXKIconList::moveByKey(FXuint code, FXuint state) {
    FXKBrowser* b = getBrowser().Get();
    bool browseOnly = isBrowseOnly();
    bool details = viewStyle_ == STYLE_DETAILS;
    FXKTerminal* cursor = getCursorElement();
    if (code == ' ') {
        // Space goes to the browser only in the details style and without Alt.
        if (browseOnly || !details || (state & TK_MOD_ALT) || !getCursorItem() || !b)
            return 0;
        return b->keyAction(getCursorItem(), code, state, true) ? 1 : 0;
    }
    if (isKey(code, TK_KEY_Return, TK_KEY_KP_Enter)) {
        FXKBrowserItem* current = b ? b->getCurrentItem() : nullptr;
        FXKBrowserItem* item = getCursorItem();
        // Return acts only if the cursor is on the browser's current item. A copy of the item is
        // sent, because the receiver may refill the list and delete the original while the message
        // is still being handled.
        if (current && item && sameItem(item, current) && canActivate(item)) {
            std::unique_ptr<FXKBrowserItem> own(item->clone());
            return handle(this, FXSEL(SEL_DOUBLECLICKED, 0), own.get());
        }
        return 0;
    }
    if (isKey(code, TK_KEY_Home, TK_KEY_KP_Home)) {
        if (isEmpty())
            return 1;
        FXKTerminal* found = nullptr;
        for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it)
            if (canActivateElement(it.element())) {
                found = it.element();
                break;
            }
        return selectElement(found, code, state);
    }
    if (isKey(code, TK_KEY_End, TK_KEY_KP_End)) {
        if (isEmpty())
            return 1;
        FXKTerminal* found = nullptr;
        FXKBrowserViewIterator it = itemsEnd();
        while (it != itemsBegin()) {
            --it;
            if (canActivateElement(it.element())) {
                found = it.element();
                break;
            }
        }
        // If nothing can be activated, End falls back to the first element.
        if (!found)
            found = firstElement();
        return selectElement(found, code, state);
    }
    bool left = isKey(code, TK_KEY_Left, TK_KEY_KP_Left), right = isKey(code, TK_KEY_Right, TK_KEY_KP_Right);
    bool up = isKey(code, TK_KEY_Up, TK_KEY_KP_Up), down = isKey(code, TK_KEY_Down, TK_KEY_KP_Down);
    bool pageUp = isKey(code, TK_KEY_Page_Up, TK_KEY_KP_Page_Up);
    bool pageDown = isKey(code, TK_KEY_Page_Down, TK_KEY_KP_Page_Down);
    if (left || right) {
        if (browseOnly || details) {
            if (horizontal->shown()) {
                // Browse-only lists move by a page, details by a line. Positions are negative, so
                // going left adds to pos_x.
                FXint step = browseOnly ? horizontal->getPage() : horizontal->getLine();
                scrollBy(left ? step : -step, 0);
            }
            return 1;
        }
        FXKBrowserViewIterator it = neighbourInDirection(left ? ELEMENT_DIR_LEFT : ELEMENT_DIR_RIGHT);
        return selectElement(it.element(), code, state);
    }
    if (browseOnly && (up || down || pageUp || pageDown)) {
        if (vertical->shown())
            scrollBy(0, (up || pageUp) ? vertical->getPage() : -vertical->getPage());
        return 1;
    }
    if (up || down) {
        if (!inStep())
            return 1;
        FXKTerminal* next = nullptr;
        // Details walks through the rows, captions included; the other styles look for the nearest
        // neighbour in that direction.
        if (details)
            next = up ? previousRow() : nextRow();
        else
            next = neighbourInDirection(up ? ELEMENT_DIR_UP : ELEMENT_DIR_DOWN).element();
        // With nowhere to go, the view scrolls to its edge instead, which still reveals a caption
        // above the first item.
        if (!next || (!details && next == cursor)) {
            if (vertical->shown())
                up ? scrollToTop() : scrollToBottom();
            else if (!next)
                up ? scrollToTop() : scrollToBottom();
            return 1;
        }
        moveCursorTo(next, code, state);
        return 1;
    }
    if (pageDown) {
        if (!cursor)
            return 0;
        FXKBrowserViewIterator it = findElementIterator(cursor);
        if (it.atEnd())
            return 0;
        ++it;
        if (it.atEnd()) {
            scrollToBottom();
            return 1;
        }
        FXKTerminal* after = it.element();
        // Takes the first active element whose bottom edge reaches one page below the cursor. From
        // 40 with a page of 300 the target is 340, so a row at 320 with height 20 is taken. If
        // none reaches it, the last active element serves, or else the one right after the cursor.
        FXint target_y = cursor->windowPosition().y + vertical->getPage();
        FXKTerminal* found = nullptr;
        FXKTerminal* lastActive = nullptr;
        for (; !it.atEnd(); ++it) {
            FXKTerminal* e = it.element();
            if (!canActivateElement(e))
                continue;
            lastActive = e;
            if (e->windowPosition().y + e->getHeight() >= target_y) {
                found = e;
                break;
            }
        }
        if (!found)
            found = lastActive ? lastActive : after;
        return selectElement(found, code, state);
    }
    if (pageUp) {
        if (!cursor)
            return 1;
        if (cursor == firstElement()) {
            scrollToTop();
            return 1;
        }
        FXKBrowserViewIterator it = findElementIterator(cursor);
        // Mirrors the page-down search. From 340 with a page of 300 the target is 40, and a row at
        // 60 with height 20 meets it, as 60 less 20 is 40.
        FXint target_y = cursor->windowPosition().y - vertical->getPage();
        FXKTerminal* found = nullptr;
        FXKTerminal* lastActive = nullptr;
        FXKTerminal* before = nullptr;
        while (it != itemsBegin()) {
            --it;
            FXKTerminal* e = it.element();
            if (!before)
                before = e;
            bool active = canActivateElement(e);
            if (active && e->windowPosition().y - e->getHeight() <= target_y) {
                found = e;
                break;
            }
            if (active)
                lastActive = e;
            // The search has reached the top. If the first element cannot be activated, the
            // topmost active one passed on the way is taken; with none at all, the fallback is the
            // element just before the cursor.
            if (it == itemsBegin()) {
                found = active ? e : lastActive;
                break;
            }
        }
        if (!found)
            found = before;
        return selectElement(found, code, state);
    }
    // These keys run commands of the browser's handler. A command that is missing or disabled
    // leaves the key unhandled.
    if (isKey(code, TK_KEY_Insert, TK_KEY_KP_Insert) || isKey(code, TK_KEY_Delete, TK_KEY_KP_Delete)) {
        FXuint command = isKey(code, TK_KEY_Insert, TK_KEY_KP_Insert) ? FXKBrowser::ID_LIST_COMMAND2
                                                                      : FXKBrowser::ID_LIST_COMMAND1;
        FXKBrowserCommandHandler* handler = b ? b->getCommandHandler() : nullptr;
        if (handler && handler->isCommandEnabled(command)) {
            handler->handle(this, FXSEL(SEL_COMMAND, command), nullptr);
            return 1;
        }
        return 0;
    }
    return 0;
}

long FXKIconList::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (!isEnabled() || !event)
        return 0;
    if (isEditing() && editor_)
        return editor_->handle(sender, sel, ptr);
    // Releases of Space, the arrows and the page keys are reported as handled; other keys are
    // passed on.
    FXuint c = event->code;
    if (c == ' ')
        return 1;
    for (FXuint k :
         {TK_KEY_Left, TK_KEY_Up, TK_KEY_Right, TK_KEY_Down, TK_KEY_Page_Up, TK_KEY_Page_Down, TK_KEY_KP_Left,
          TK_KEY_KP_Up, TK_KEY_KP_Right, TK_KEY_KP_Down, TK_KEY_KP_Page_Up, TK_KEY_KP_Page_Down})
        if (c == k)
            return 1;
    return 0;
}

// ---- mouse ------------------------------------------------------------------------------------------------

long FXKIconList::onLeftBtnPress(FXObject* sender, FXSelector sel, void* ptr) {
    // A press outside the editor commits the edit and is then used up, so the same click does not
    // also select an item.
    if (isEditing()) {
        endEdit(true);
        return 1;
    }
    return FXKBrowserView::onLeftBtnPress(sender, sel, ptr);
}

long FXKIconList::onCmdItemClicked(FXObject* sender, FXSelector sel, void* ptr) {
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    if (viewStyle_ == STYLE_CATEGORY && item && currentEvent() && currentEvent()->click_count >= 2) {
        // The first press of the double click activated the entry already.
        std::unique_ptr<FXKBrowserItem> own(item->clone());
        selectByInput(own.get(), 0, currentEvent()->state);
        return 1;
    }
    if (viewStyle_ == STYLE_DETAILS && isEnabled() && item && currentEvent()) {
        // The header's position carries the scroll offset: at window x 150 with the header at
        // -100, the column is looked up at 250.
        FXint col = header_->getItemAt(currentEvent()->win_x - header_->getX());
        FXKColumnDescription* d = header_->getColumn(col);
        // A click in the check column of a checkable item that can be activated changes its check
        // and leaves the selection alone.
        if (d && d->id == FXKColumnDescription::ID_CHECK && getBrowser() && getBrowser()->isCheckable(item) &&
            canActivate(item)) {
            getBrowser()->setCheck(item, 0, true, 2);
            return 1;
        }
    }
    return FXKBrowserView::onCmdItemClicked(sender, sel, ptr);
}

long FXKIconList::onCmdGroupClicked(FXObject* sender, FXSelector sel, void* ptr) {
    FXKIconGroup* group = dynamic_cast<FXKIconGroup*>(static_cast<FXObject*>(ptr));
    const FXEvent* event = currentEvent();
    if (group && event) {
        // The zones are measured from the group's own corner, so the pointer position is converted
        // first. The checkbox is tested before the expander; a single click works on the expander,
        // while the wider expandable zone needs a double click.
        FXKPoint p{event->win_x, event->win_y};
        group->fromWindow(p);
        FXuint zone = group->getHitZone(p.x, p.y);
        if ((zone & FXKIconGroup::ZONE_CHECK) && (options & ICONLIST_GROUP_CHECKBOXES))
            return handle(this, FXSEL(SEL_COMMAND, ID_TOGGLE_GROUP_CHECK), group);
        if (options & ICONLIST_COLLAPSIBLE) {
            if (((zone & FXKIconGroup::ZONE_EXPANDER) && event->click_count == 1) ||
                ((zone & FXKIconGroup::ZONE_EXPANDABLE) && event->click_count == 2))
                return handle(this, FXSEL(SEL_COMMAND, ID_TOGGLE_GROUP_EXPANSION), group);
        }
    }
    return FXKBrowserView::onCmdGroupClicked(sender, sel, ptr);
}

long FXKIconList::onCmdToggleGroupExpansion(FXObject*, FXSelector, void* ptr) {
    FXKIconGroup* group = dynamic_cast<FXKIconGroup*>(static_cast<FXObject*>(ptr));
    if (!group)
        return 0;
    // State 1 is collapsed and 0 expanded. The group's height changes, so the list is arranged
    // again.
    group->setExpandState(group->isCollapsed() ? 0 : 1, true);
    recalc();
    return 1;
}

long FXKIconList::onClicked(FXObject* sender, FXSelector sel, void* ptr) {
    if (viewStyle_ != STYLE_CATEGORY)
        return FXKBrowserView::onClicked(sender, sel, ptr);
    // One press activates an entry, only one that can be activated; the
    // second press of a double click (click count 2) goes to SEL_DOUBLECLICKED
    // in the view's click path and is answered there.
    FXKBrowserItem* item = static_cast<FXKBrowserItem*>(ptr);
    if (!item || !canActivate(item))
        return 0;
    return handle(this, FXSEL(SEL_DOUBLECLICKED, 0), ptr);
}

long FXKIconList::onAnimation(FXObject*, FXSelector sel, void*) {
    // One message type turns the animating mark on and the other turns it off; layout() reads the
    // mark and leaves the scroll bars alone while it is set.
    getRoot().setAnimating(FXSELTYPE(sel) == SEL_COLLAPSED);
    return 0;
}

long FXKIconList::onMotion(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (!event)
        return FXKBrowserView::onMotion(sender, sel, ptr);
    FXKTerminal* e = elementAt(event->win_x, event->win_y);
    // Group captions light up.
    if (FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(e)) {
        // The caption left behind is cleared first, so that two captions are not lit together.
        if (hotGroup_ && hotGroup_ != g) {
            static_cast<FXKIconGroup*>(hotGroup_)->setHoverMark(0);
            hotGroup_->update();
        }
        FXKPoint p{event->win_x, event->win_y};
        g->fromWindow(p);
        FXuint mark = (g->getHitZone(p.x, p.y) & FXKIconGroup::ZONE_EXPANDABLE)
                          ? FXKIconGroup::GROUP_OVER_EXPANDER
                          : FXKIconGroup::GROUP_OVER_CAPTION;
        // Marks and repaints only when the state changes, as motion messages arrive for each small
        // pointer move.
        if ((g->getState() & (FXKIconGroup::GROUP_OVER_CAPTION | FXKIconGroup::GROUP_OVER_EXPANDER)) !=
            mark) {
            g->setHoverMark(mark);
            hotGroup_ = g;
            g->update();
        }
    } else if (hotGroup_) {
        static_cast<FXKIconGroup*>(hotGroup_)->setHoverMark(0);
        hotGroup_->update();
        hotGroup_ = nullptr;
    }
    // In the category style the cursor follows the pointer, so hovering does here what a click
    // does elsewhere.
    if (viewStyle_ == STYLE_CATEGORY) {
        FXKIconItem* item = dynamic_cast<FXKIconItem*>(e);
        if (!e || (item && !canActivateElement(item))) {
            if (hotItem_) {
                hotItem_->update();
                hotItem_ = nullptr;
                // Calls the base version, which clears the cursor without the resizing that this
                // class's override would do.
                FXKBrowserView::setCursorItem(nullptr);
                setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
                setDragCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
            }
            FXKBrowserView::onMotion(sender, sel, ptr);
            return 1;
        }
        if (item && item != hotItem_) {
            FXKIconItem* old = dynamic_cast<FXKIconItem*>(hotItem_);
            // Without an old item both values are true, so the first entry sets the mouse cursor
            // in either case. After that it changes only between static and active items: a hand
            // over active ones, an arrow over static ones.
            bool oldStatic = !old || old->isStatic();
            bool oldActive = !old || !old->isStatic();
            if (!item->isStatic() && oldStatic) {
                setDefaultCursor(getApp()->getDefaultCursor(DEF_HAND_CURSOR));
                setDragCursor(getApp()->getDefaultCursor(DEF_HAND_CURSOR));
            } else if (item->isStatic() && oldActive) {
                setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
                setDragCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
            }
            if (hotItem_)
                hotItem_->update();
            // Stored before the cursor moves, so further motion over the same item finds nothing
            // to do.
            hotItem_ = item;
            moveCursorTo(item, 0, 0);
            item->update();
            flags &= ~(FLAG_TIP | FLAG_HELP);
            FXKBrowserView::onMotion(sender, sel, ptr);
            return 1;
        }
    }
    return FXKBrowserView::onMotion(sender, sel, ptr);
}

long FXKIconList::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    if (hotItem_) {
        hotItem_->update();
        // The category cursor exists only under the pointer, so it goes when the pointer leaves;
        // the other styles keep theirs.
        if (viewStyle_ == STYLE_CATEGORY) {
            FXKBrowserView::setCursorItem(nullptr);
            flags &= ~(FLAG_TIP | FLAG_HELP);
        }
        hotItem_ = nullptr;
    }
    if (hotGroup_) {
        static_cast<FXKIconGroup*>(hotGroup_)->setHoverMark(0);
        hotGroup_->update();
        hotGroup_ = nullptr;
    }
    return FXKBrowserView::onLeave(sender, sel, ptr);
}

long FXKIconList::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXKTerminal* cursor = getCursorElement();
    FXKBrowserItem* current = getBrowser() ? getBrowser()->getCurrentItem() : nullptr;
    // The cursor element grows if it is the browser's current item. If the two differ, the cursor
    // is moved to its element again, but only when ICONLIST_SYNC_ON_FOCUS asks for it.
    if (cursor && current) {
        if (sameItem(itemOfElement(cursor), current))
            resizeElement(cursor, true);
        else if (options & ICONLIST_SYNC_ON_FOCUS)
            moveCursorTo(cursor, 0, 0);
    }
    return FXKBrowserView::onFocusIn(sender, sel, ptr);
}

long FXKIconList::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXKTerminal* cursor = getCursorElement();
    // Only a selected cursor element is brought back to cell height.
    if (cursor && getBrowser() && itemOfElement(cursor) && getBrowser()->isSelected(itemOfElement(cursor)))
        resizeElement(cursor, false);
    return FXKBrowserView::onFocusOut(sender, sel, ptr);
}

long FXKIconList::onNotifySelected(FXObject* sender, FXSelector sel, void* ptr) {
    FXKTerminal* cursor = getCursorElement();
    // Selection grows the cursor element and deselection shrinks it. Messages about other items
    // leave the sizes alone.
    if (cursor && ptr && sameItem(itemOfElement(cursor), static_cast<FXKBrowserItem*>(ptr)))
        resizeElement(cursor, FXSELTYPE(sel) == SEL_SELECTED);
    return FXKBrowserView::onNotifySelected(sender, sel, ptr);
}

long FXKIconList::onQueryTip(FXObject* sender, FXSelector sel, void* ptr) {
    // Category entries show no tip; 0 tells the sender that there is none.
    if (viewStyle_ == STYLE_CATEGORY)
        return 0;
    return FXKBrowserView::onQueryTip(sender, sel, ptr);
}

long FXKIconList::onQueryHelp(FXObject* sender, FXSelector sel, void* ptr) {
    // In this style the hot item decides the help text, which is sent back to whoever asked. With
    // a hot item but no text the query still counts as answered.
    if (viewStyle_ == STYLE_CATEGORY && hotItem_) {
        FXKBrowserItem* item = itemOfElement(hotItem_);
        if (item && getBrowser() && sender) {
            FXString help = getBrowser()->getItemHelp(item).toUTF8();
            sender->handle(this, FXSEL(SEL_COMMAND, TK_ID_SETSTRINGVALUE), &help);
        }
        return 1;
    }
    return FXKBrowserView::onQueryHelp(sender, sel, ptr);
}

long FXKIconList::onUpdViewStyle(FXObject* sender, FXSelector sel, void*) {
    // The style number is the id's distance from ID_HEADER. The sender is told to show a check
    // mark if that style is the current one.
    if (sender)
        sender->handle(this,
                       FXSEL(SEL_COMMAND, FXSELID(sel) - ID_HEADER == viewStyle_ ? ID_CHECK : ID_UNCHECK),
                       nullptr);
    return 0;
}

long FXKIconList::onCmdViewStyle(FXObject*, FXSelector sel, void*) {
    // Uses the same distance from ID_HEADER as onUpdViewStyle(), so the menu ids have to keep the
    // order of the style numbers.
    setViewStyle(FXSELID(sel) - ID_HEADER, true);
    return 0;
}

// The strips and the composed background were made for the old display settings, so the strips are
// loaded again and the background is composed at the next paint. A setting change is also passed
// to the base class.
long FXKIconList::onImagesChanged(FXObject* sender, FXSelector sel, void* ptr) {
    loadStrips(TK_IMAGE_ALPHA);
    dropPreparedBackground();
    if (FXSELTYPE(sel) == TK_SEL_SETTING_CHANGED)
        return FXKContainerWindow::onSettingChanged(sender, sel, ptr);
    return 1;
}

long FXKIconList::onHeaderChanged(FXObject*, FXSelector, void*) {
    // A changed column width can alter how each group lays out its rows, so all top-level elements
    // are marked for a new layout.
    for (FXKTerminal* e : getElements())
        e->recalc();
    return 1;
}

} // namespace FX
