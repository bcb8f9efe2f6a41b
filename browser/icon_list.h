// FXKIconList: the browser view that shows a browser's items as groups of
// icon items in one of six view styles (list, details with a column
// header, icons, thumbnails, tiles, and the category style in which every
// group is a titled block of tiles; the boot menu uses the last). It
// keeps a metrics record per style (fonts, ten colours, columns, width in
// characters, menu label), arranges its groups and sizes its cells,
// paints a background picture and the empty text, and answers keys, clicks
// and hover: in the category style the entry under the pointer becomes
// current and a single click activates it.
//
// Ownership: the list owns its header window, its check-box and expander
// strips, a prepared copy of the background and its groups and items (the
// element tree); the background and item pictures are not owned.
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <memory>
#include <vector>

#include "browser/browser_view.h"
#include "browser/header.h"

namespace FX {

class FXKIconGroup;
class FXKIconItem;
class FXKIconListEditFiled;

struct IconListStyleMetrics {
    FXFont* font = nullptr;
    FXFont* font2 = nullptr;
    FXColorHandle colors[10];
    FXint columns = 0;
    FXint widthInChars = 0;
    FXWString label;
};

class FXKIconList : public FXKBrowserView {
    FXDECLARE(FXKIconList)
public:
    // View styles.
    enum : FXint {
        STYLE_LIST = 1,
        STYLE_DETAILS = 2,
        STYLE_ICONS = 3,
        STYLE_THUMBNAILS = 4,
        STYLE_TILES = 5,
        STYLE_CATEGORY = 6
    };
    // Colour indices of a metrics record.
    enum : FXint {
        COLOR_BACK = 0,
        COLOR_TEXT = 1,
        COLOR_CAPTION = 2,
        COLOR_SELECTED_BACK = 3,
        COLOR_SELECTED_BACK_UNFOCUSED = 4,
        COLOR_SELECTED_TEXT = 5,
        COLOR_SELECTED_TEXT_UNFOCUSED = 6,
        COLOR_EDIT_SELECTED_BACK = 7,
        COLOR_EDIT_SELECTED_TEXT = 8,
        COLOR_INACTIVE_TEXT = 9
    };
    // Window options read by the list.
    enum : FXuint {
        ICONLIST_TRISTATE_GROUPS = 0x00800000,
        ICONLIST_UNSORTED = 0x01000000,
        ICONLIST_GROUP_CHECKBOXES = 0x04000000,
        ICONLIST_COLLAPSIBLE = 0x10000000,
        ICONLIST_SYNC_ON_FOCUS = 0x20000000,
        ICONLIST_DEFAULT_COLUMNS = 0x40000000
    };
    // extraOptions bits.
    enum : FXuint {
        EXTRA_FORMATTED_CELLS = 0x02,
        EXTRA_POPULATE_DEEP = 0x04,
        EXTRA_GROUP_BY_PARENT = 0x08,
        EXTRA_GROUPING = 0x10,
        EXTRA_START_COLLAPSED = 0x20
    };
    // Message ids (70 to 2087).
    enum {
        ID_HEADER = FXKBrowserView::ID_LAST, // 70
        ID_VIEW_STYLE_FIRST = 71,
        ID_VIEW_STYLE_LAST = 76,
        ID_SORT_FIRST = 77, // + column id
        ID_SORT_LAST = 1077,
        ID_GROUP_FIRST = 1078, // + column id
        ID_GROUP_LAST = 2078,
        ID_SORT_POPUP = 2079,
        ID_CHOOSE_COLUMNS = 2080,
        ID_MARK_ALL = 2081,
        ID_UNMARK_ALL = 2082,
        ID_REFRESH = 2083,
        ID_TOGGLE_GROUP_EXPANSION = 2084,
        ID_EDITOR = 2085,
        ID_COMMIT_EDIT = 2086,
        ID_LINK_CLICKED = 2087
    };
    // Message texts of the context menu.
    enum : unsigned {
        TEXT_VIEW = 14,
        TEXT_DETAILS_COLUMN = 1024,
        TEXT_NAME_COLUMN = 1026,
        TEXT_ARRANGE_BY = 1685,
        TEXT_CHOOSE_COLUMNS = 1687,
        TEXT_STYLE_DETAILS = 1689,
        TEXT_GROUP_BY = 1690,
        TEXT_STYLE_ICONS = 1691,
        TEXT_STYLE_LIST = 1692,
        TEXT_REFRESH = 1693,
        TEXT_STYLE_TILES = 1694
    };
    // Numbers of the arrangement.
    enum : FXint {
        DEFAULT_TILE_WIDTH = 196,
        MIN_TILE_HEIGHT = 52,
        ICON_CELL = 72,
        ROW_HEIGHT_MIN = 20,
        CATEGORY_MARGIN = 20,
        CATEGORY_GAP = 16,
        DETAILS_RESERVE = 15,
        EMPTY_INSET = 5
    };

    FXKIconList(FXComposite* parent, const Processor::Ref<FXKBrowser>& browser, FXuint options = 0,
                FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    ~FXKIconList() override;

    // ---- toolkit operations
    void create() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    FXint getHeightForWidth(FXint width) override;
    FXint getContentWidth() override;
    FXint getContentHeight() override;
    void moveContents(FXint x, FXint y) override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;
    void setBackColor(FXColor color) override;

    // ---- element tree and browser view
    FXKTerminal* elementAt(int32_t x, int32_t y) override;
    bool hasBackground() override;
    void paintBackground(FXKDC& dc, const FXKRect& rect) override;
    void makeVisible(FXKTerminal* element) override;
    bool canExecute(const FXKBrowserItem* item) override;
    bool populatesDeep() override { return (extraOptions_ & EXTRA_POPULATE_DEEP) != 0; }
    bool groupsByParent() override { return (extraOptions_ & EXTRA_GROUP_BY_PARENT) != 0; }
    bool sortsItems() override { return !(options & ICONLIST_UNSORTED); }
    FXKBrowserViewGroup* makeGroup(FXuint key, const FXKBrowserItem* item) override;
    FXKBrowserViewItem* makeItem(FXKBrowserViewGroup* group, FXKBrowserItem* item) override;
    void fillItem(FXKBrowserViewItem* element) override;
    void fillGroup(FXKBrowserViewGroup* group) override;
    void setCursorItem(const FXKBrowserItem* item) override;
    void forgetElement(const FXKTerminal* element) override;

    // ---- virtual operations of the list, in slot order
    virtual FXColor getColor(FXint index, const FXKTerminal* element = nullptr, bool forCaption = false);
    virtual void setColor(FXint index, FXColor color);
    virtual FXint getDetailsWidth();
    virtual bool hasItemImage() { return itemImage_ != nullptr; }
    virtual void arrange();
    virtual FXKIconGroup* makeSubGroup(FXuint key, FXKIconGroup* parent, const FXKBrowserItem* item);
    virtual void setViewStyleByName(const FXWString& name);
    virtual FXWString getViewStyleName(FXint style);

    // ---- columns, sorting, grouping and the context menu (icon_list_columns.cpp)
    // One entry per sortable column not kept out of the sort menu / per
    // sortable, groupable column (ids 0 to 1000 only); always true.
    virtual bool fillSortMenu(FXMenuPane* pane);
    virtual bool fillGroupMenu(FXMenuPane* pane);
    // Fills the built-in columns by id; always true.
    virtual bool initColumn(FXKColumnDescription& description);
    virtual void setSortColumn(FXint id, FXint order) { FXKBrowserView::setSortColumn(id, order); }
    virtual void setGroupColumn(FXint id) { FXKBrowserView::setGroupColumn(id); }
    // NAME and DETAILS with option ICONLIST_DEFAULT_COLUMNS.
    virtual void addDefaultColumns();
    // -1 when the header has no such column.
    virtual FXint sortByColumnId(FXint id);
    virtual void sortByColumn(FXKColumnDescription& description);
    virtual void groupByColumn(FXint id);
    bool isGrouped() override;
    FXuint getGroupKey(const FXKBrowserItem* item) override;
    // -1, 0 or 1.
    FXint compareItems(const FXKBrowserViewItem* a, const FXKBrowserViewItem* b, FXint column) override;
    FXint compareGroups(const FXKBrowserViewGroup* a, const FXKBrowserViewGroup* b) override;
    bool fillContextMenu(FXMenuPane* pane, const FXKBrowserItem* item, FXuint flags) override;
    void refresh(FXuint bits) override;
    // The default group's items move into groups by their value in the group
    // column (made as needed, captioned with that value).
    void regroupItems();
    // 0 for a negative id or a column the header lacks (width: or hidden).
    FXint getColumnOffset(FXint id) const;
    FXint getColumnWidth(FXint id) const;
    // Natural widths measured from captions and items, then the stretchable
    // columns fitted to `width` (run by arrange).
    void measureColumns();
    void fitColumns(FXint width);
    FXMenuPane* getSortPopup() const { return sortPopup_; }

    // ---- in-place editing, group check boxes, bulk commands (icon_list_edit.cpp)
    // Starts an edit of the item's text in the column (nothing while one runs).
    void editItem(const FXKBrowserItem* item, FXint column);
    void beginEdit(FXKIconItem* element, FXint column);
    // Ends a running edit; with commit the new text goes to the target.
    void endEdit(bool commit);
    // Places and shows the editor while an edit runs, hides it otherwise.
    virtual void placeEditor();
    // 0 unchecked, 1 checked, 2 partly checked, from the group's items.
    virtual FXint getGroupCheckState(FXKIconGroup* group);
    virtual void updateGroupCheck(FXKIconGroup* group);
    void setGroupCheck(FXKIconGroup* group, FXint state);
    FXKIconListEditFiled* getEditor() const { return editor_; }
    // The copy of the item being edited (owned), null when no edit runs.
    FXKBrowserItem* getEditedItem() const { return editedItem_; }
    // The editor's size without text and its height for a width.
    FXint getEditorDefaultWidth();
    FXint getEditorHeightForWidth(FXint width);

    // ---- settings (icon_list_settings.cpp): 1 when the window's settings
    // section is valid, else 0 and nothing read or written.
    FXint readSettings() override;
    FXint writeSettings() override;

    // ---- styles and metrics
    void addViewStyle(FXint style);
    void clearViewStyles() { allowedStyles_.clear(); }
    const std::vector<FXint>& getAllowedStyles() const { return allowedStyles_; }
    void setViewStyle(FXint style, bool notify);
    FXint getViewStyle() const { return viewStyle_; }
    void setStyleMetrics(FXint style, const IconListStyleMetrics& record);
    IconListStyleMetrics getStyleMetrics(FXint style) const;
    const IconListStyleMetrics& getCurrentMetrics() const { return currentMetrics_; }
    FXint getIconSizeClass() const;
    static FXint iconSizeClassOf(FXint style);

    // ---- pictures and options
    void setBackgroundImage(FXImage* image);
    FXImage* getBackgroundImage() const { return backgroundImage_; }
    void setItemImage(FXImage* image);
    FXImage* getItemImage() const { return itemImage_; }
    FXImage* getCheckImage() const { return checkImage_; }
    FXImage* getExpanderImage() const { return expanderImage_; }
    const FXKRect& getBackgroundRect() const { return backgroundRect_; }
    // A picture painted behind the list so that it lines up with the
    // ancestor window `origin` (the list's offset inside that window picks
    // the part shown). Not owned.
    void setSharedPicture(FXImage* picture, FXWindow* origin);
    FXImage* getSharedPicture() const { return sharedPicture_; }
    FXWindow* getSharedPictureOrigin() const { return sharedPictureOrigin_; }
    // The background as painted: a copy composed with the back colour (for a
    // picture that keeps its pixels), the picture itself, or null before the
    // first paint.
    FXImage* getPreparedBackground() const { return preparedBackground_; }
    void setFormattedCells(bool on);
    bool isFormattedCells() const { return (extraOptions_ & EXTRA_FORMATTED_CELLS) != 0; }
    FXuint getExtraOptions() const { return extraOptions_; }
    void setExtraOptions(FXuint bits) { extraOptions_ = bits; }
    void setCategoryGrid(bool on) { categoryGrid_ = on; }
    bool getCategoryGrid() const { return categoryGrid_; }
    void setCenterVertically(bool on) { centerVertically_ = on; }
    bool getCenterVertically() const { return centerVertically_; }
    bool isThemed() const { return themeKindOne_; }

    // ---- sizes
    FXint getCellWidth();
    FXint getCellHeight();
    FXint getMaxIndent() const { return maxIndent_; }
    void noteIndent(FXint indent) { maxIndent_ = std::max(maxIndent_, indent); }
    FXint getScrollX() const { return pos_x; }
    FXint getScrollY() const { return pos_y; }
    // The vertical scroll bar's width while it is shown, else 0.
    FXint getShownScrollBarWidth() const;

    // ---- fonts and measuring
    FXFont* getCaptionFont() const { return captionFont_; }
    FXFont* getCurrentFont() const { return currentMetrics_.font; }
    FXFont* getDefaultFont() const { return defaultMetrics_.font; }
    // The measure of a font: the fixed one when set (headless tests).
    const FXTextMeasure& measureFor(FXFont* font);
    void setTextMeasure(FXTextMeasure* measure) {
        fixedMeasure_ = measure;
        header_->setTextMeasure(measure);
    }
    FXTextMeasure* getFixedMeasure() const { return fixedMeasure_; }

    // ---- header, hot elements
    FXKHeader* getHeader() const { return header_; }
    FXKTerminal* getHotItem() const { return hotItem_; }
    FXKTerminal* getHotGroup() const { return hotGroup_; }
    void forgetHotItem(const FXKTerminal* item) {
        if (hotItem_ == item)
            hotItem_ = nullptr;
    }
    void forgetHotGroup(const FXKTerminal* group) {
        if (hotGroup_ == group)
            hotGroup_ = nullptr;
    }
    bool isEditing() const { return (stateFlags_ & 1) != 0; }
    FXint getEditedColumn() const { return editedColumn_; }
    const FXWString& getEmptyText() const { return emptyText_; }

    // ---- message handlers
    long onKeyPress(FXObject*, FXSelector, void*);
    long onKeyRelease(FXObject*, FXSelector, void*);
    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onMotion(FXObject*, FXSelector, void*);
    long onLeave(FXObject*, FXSelector, void*);
    long onFocusIn(FXObject*, FXSelector, void*);
    long onFocusOut(FXObject*, FXSelector, void*);
    long onNotifySelected(FXObject*, FXSelector, void*);
    long onClicked(FXObject*, FXSelector, void*);
    long onCmdItemClicked(FXObject*, FXSelector, void*);
    long onCmdGroupClicked(FXObject*, FXSelector, void*);
    long onQueryTip(FXObject*, FXSelector, void*);
    long onQueryHelp(FXObject*, FXSelector, void*);
    long onUpdViewStyle(FXObject*, FXSelector, void*);
    long onCmdViewStyle(FXObject*, FXSelector, void*);
    long onAnimation(FXObject*, FXSelector, void*);
    long onCmdToggleGroupExpansion(FXObject*, FXSelector, void*);
    long onImagesChanged(FXObject*, FXSelector, void*);
    long onHeaderChanged(FXObject*, FXSelector, void*);
    long onCmdHeaderClicked(FXObject*, FXSelector, void*);
    long onUpdHeader(FXObject*, FXSelector, void*);
    long onHeaderInserted(FXObject*, FXSelector, void*);
    long onHeaderDeleted(FXObject*, FXSelector, void*);
    long onUpdSortEntry(FXObject*, FXSelector, void*);
    long onCmdSortEntry(FXObject*, FXSelector, void*);
    long onUpdGroupEntry(FXObject*, FXSelector, void*);
    long onCmdGroupEntry(FXObject*, FXSelector, void*);
    long onCmdSortPopup(FXObject*, FXSelector, void*);
    long onCmdChooseColumns(FXObject*, FXSelector, void*);
    long onCmdRefresh(FXObject*, FXSelector, void*);
    long onEditorChanged(FXObject*, FXSelector, void*);
    long onEditorConfigure(FXObject*, FXSelector, void*);
    long onCmdCommitEdit(FXObject*, FXSelector, void*);
    long onNotifyDeleted(FXObject*, FXSelector, void*);
    long onFocusSelf(FXObject*, FXSelector, void*);
    long onCmdToggleGroupCheck(FXObject*, FXSelector, void*);
    long onCmdItemCheckChanged(FXObject*, FXSelector, void*);
    long onCmdGroupCheckSet(FXObject*, FXSelector, void*);
    long onCmdMarkAll(FXObject*, FXSelector, void*);
    long onUpdMarkAll(FXObject*, FXSelector, void*);

protected:
    FXKIconList();

private:
    FXKIconList(const FXKIconList&) = delete;
    FXKIconList& operator=(const FXKIconList&) = delete;

    void applyMetrics(const IconListStyleMetrics& record);
    void dropPreparedBackground();
    // The shared picture's part that lies behind the list, in window
    // coordinates, and the list's offset inside the picture's window; false
    // when there is none.
    bool sharedPicturePart(FXKRect& part, FXKPoint& offset);
    void loadStrips(FXuint options);
    // Shrinks or grows the cursor element (the styles with labels under or
    // beside a picture show the whole label of the cursor element).
    void resizeElement(FXKTerminal* element, bool grow);
    bool growsCursor() const;
    // The keys of the table; answers the handler's result.
    long moveByKey(FXuint code, FXuint state);
    void scrollBy(FXint dx, FXint dy);
    void scrollToTop();
    void scrollToBottom();
    // Selects the element's item by input (nothing when null); 1.
    long selectElement(FXKTerminal* element, FXuint code, FXuint state);
    bool inStep();
    FXKTerminal* nextRow();
    FXKTerminal* previousRow();
    // The first / last element of the view order.
    FXKTerminal* firstElement() const;
    FXKTerminal* lastElement() const;
    std::vector<FXKIconGroup*> topGroups() const;

    // The menu icons (arrange, columns, refresh), made on first use.
    FXIcon* menuIcon(FXint kind);
    // The context menu's sub-panes, kept until the next menu.
    void dropContextPanes();

    FXKHeader* header_ = nullptr;
    FXMenuPane* sortPopup_ = nullptr;
    FXKIconListEditFiled* editor_ = nullptr;
    FXKBrowserItem* editedItem_ = nullptr;
    std::vector<FXMenuPane*> contextPanes_;
    FXIcon* menuIcons_[3] = {nullptr, nullptr, nullptr};
    FXint cellWidth_ = 0, cellHeight_ = 0;
    FXImage* backgroundImage_ = nullptr;
    FXImage* itemImage_ = nullptr;
    FXImage* preparedBackground_ = nullptr;
    bool preparedOwned_ = false;
    FXKRect backgroundRect_;
    FXImage* sharedPicture_ = nullptr;
    FXWindow* sharedPictureOrigin_ = nullptr;
    FXint viewStyle_ = 0;
    std::vector<FXint> allowedStyles_;
    FXint lastDetailsWidth_ = 0;
    std::map<FXint, IconListStyleMetrics> styleMetrics_;
    IconListStyleMetrics defaultMetrics_;
    IconListStyleMetrics currentMetrics_;
    FXKTerminal* hotItem_ = nullptr;
    FXKTerminal* hotGroup_ = nullptr;
    FXImage* checkImage_ = nullptr;
    FXImage* expanderImage_ = nullptr;
    FXint editedColumn_ = 0;
    FXuint stateFlags_ = 0;
    FXuint extraOptions_ = 0;
    FXFont* captionFont_ = nullptr;
    bool themeKindOne_ = false;
    FXint headerIndent_ = 0;
    std::unique_ptr<FXWordLayout> emptyLayout_;
    FXWString emptyText_;
    bool categoryGrid_ = true;
    bool centerVertically_ = false;
    bool arranging_ = false;
    FXint maxIndent_ = 0;
    FXTextMeasure* fixedMeasure_ = nullptr;
    std::map<FXFont*, std::unique_ptr<FXFontMeasure>> fontMeasures_;
    FXFixedMeasure nullMeasure_;
};

} // namespace FX
