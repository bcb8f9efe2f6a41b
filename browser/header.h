// FXKHeader: the column header of the icon list. FOX's header whose items
// (FXKHeaderItem) each carry an owned copy of the list's column description,
// so that a column can be found by its id or its settings name, hidden
// without being removed (a hidden column keeps its place, reports size 0 and
// takes no room), swapped and moved by dragging its caption. The header lays
// out, paints and tracks the pointer itself (stock FOX's header knows no
// hidden or moved columns): a grip zone 8 pixels either side of a column's
// edge resizes it (never the check-box column's), a press on a caption makes
// it a pressed button whose release sends SEL_COMMAND (index) to the target,
// and a right click opens a menu with a check entry per column that may be
// hidden. Notifications carry the header's message id: SEL_CHANGED (a column
// resized, moved or swapped; data the index, 0 or -1), SEL_INSERTED /
// SEL_DELETED (a column shown or hidden, inserted or removed; data the index).
//
// Ownership: the header owns its items (and they their descriptions) and the
// last column menu; icons are not owned. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "browser/header_data.h"
#include "platform/toolkit/fxframedraw.h"
#include "platform/toolkit/fxmenu.h"
#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKHeaderItem : public FXHeaderItem {
    FXDECLARE(FXKHeaderItem)
public:
    explicit FXKHeaderItem(const FXKColumnDescription& description);
    FXKColumnDescription& getDescription() { return description_; }
    const FXKColumnDescription& getDescription() const { return description_; }

protected:
    FXKHeaderItem() = default;

private:
    FXKColumnDescription description_;
};

class FXKHeader : public FXHeader, public FXToolkitWindow {
    FXDECLARE(FXKHeader)
public:
    // Message ids.
    enum {
        ID_COLUMN_MENU = 40,
        ID_COLUMN_FIRST = 63,
        ID_COLUMN_LAST = 1063,
        ID_COLUMNS_CHANGED = 1064
    };
    // Pixels either side of a column's edge that grip it.
    enum : FXint {
        GRIP = 8
    };

    FXKHeader(FXComposite* parent, FXObject* target = nullptr, FXSelector selector = 0,
              FXuint options = HEADER_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
              FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);
    ~FXKHeader() override;

    // ---- toolkit operations
    void create() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;

    // ---- columns
    // The description of the column at index; null outside 0 .. count - 1.
    FXKColumnDescription* getColumn(FXint index) const;
    FXKHeaderItem* getHeaderItem(FXint index) const;
    // The first column with that id / settings name; -1 when none.
    FXint findItemById(FXint id) const;
    FXint findItemByName(const FXWString& name) const;
    // 0 for a hidden column (and for an index out of range).
    FXint getItemSize(FXint index) const;
    // At least 0 and the column's natural width; with notify the header
    // repaints at once. An index out of range is ignored (asserted in debug
    // builds).
    void setItemSize(FXint index, FXint size, FXbool notify = false);
    // Left edge of the column, leading offset not counted (a hidden column's
    // is where it would start); 0 out of range.
    FXint getItemOffset(FXint index) const;
    // The shown column at coord (the coordinates of getItemOffset); -1 none.
    FXint getItemAt(FXint coord) const;
    // Caption text, icon, borders and pads; 0 out of range.
    FXint getCaptionWidth(FXint index) const;
    // The leading offset between list and header coordinates.
    FXint getLeadingOffset() const { return getPadLeft(); }
    FXint insertItem(FXint index, const FXKColumnDescription& description, FXbool notify = false);
    FXint appendItem(const FXKColumnDescription& description, FXbool notify = false);
    void removeItem(FXint index, FXbool notify = false);
    void clearItems(FXbool notify = false);
    void showItem(FXint index, FXbool notify = false);
    void hideItem(FXint index, FXbool notify = false);
    // Exchanges two columns (SEL_CHANGED with i when notified). Indexes out of
    // range are ignored (asserted in debug builds).
    void swapItems(FXint i, FXint j, FXbool notify = false);
    // Takes the column at `from` out and puts it at `to` (SEL_CHANGED with
    // the new index when notified).
    void moveItem(FXint from, FXint to, FXbool notify = false);
    // Sort arrows: TRUE up, FALSE down, MAYBE none.
    void setArrowDir(FXint index, FXbool dir);
    FXbool getArrowDir(FXint index) const;
    void setItemPressed(FXint index, FXbool pressed);
    FXbool isItemPressed(FXint index) const;
    void updateItem(FXint index);

    // ---- pointer state
    FXint getHotItem() const { return hot_; }
    FXint getDropPosition() const { return drop_; }
    FXint getActiveItem() const { return active; }
    bool isSplitDragging() const { return splitting_; }
    // Whether the pressed caption is being dragged to another place.
    bool isColumnMoving(FXint x, FXint y) const;
    FXMenuPane* getColumnMenu() const { return columnMenu_; }
    // A fixed measure for the captions (headless tests); not owned.
    void setTextMeasure(FXTextMeasure* measure) { fixedMeasure_ = measure; }

    virtual bool isItemShown(FXint index) const;
    virtual FXKHeaderItem* createItem(const FXKColumnDescription& description);
    // One check entry per column that may be hidden; whether it made one.
    virtual bool fillColumnMenu(FXMenuPane* pane);

    long onPaint(FXObject*, FXSelector, void*);
    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onLeftBtnRelease(FXObject*, FXSelector, void*);
    long onUngrabbed(FXObject*, FXSelector, void*);
    long onRightBtnPress(FXObject*, FXSelector, void*);
    long onRightBtnRelease(FXObject*, FXSelector, void*);
    long onMotion(FXObject*, FXSelector, void*);
    long onCmdColumnMenu(FXObject*, FXSelector, void*);
    long onUpdColumn(FXObject*, FXSelector, void*);
    long onCmdColumn(FXObject*, FXSelector, void*);
    long onCmdColumnsChanged(FXObject*, FXSelector, void*);

protected:
    FXKHeader() = default;
    // FOX's item factory: `ptr` is the description.
    FXHeaderItem* createItem(const FXString& text, FXIcon* icon, FXint size, void* ptr) override;

private:
    bool vertical() const { return (options & HEADER_VERTICAL) != 0; }
    // Places the columns one after the other, hidden ones taking no room.
    void placeItems();
    // The column's rectangle in window coordinates.
    FXKRect itemRect(FXint index) const;
    // The column whose edge lies within the grip zone of coord; -1 none.
    FXint edgeAt(FXint coord) const;
    const FXTextMeasure& measure();
    void notify(FXuint type, FXival data);
    void drawSplit(FXint at);
    void dropMenu();
    void endPress();

    FXMenuPane* columnMenu_ = nullptr;
    FXint hot_ = -1;
    FXint drop_ = -1;
    FXint pressAt_ = 0;  // where the caption was pressed
    FXint splitAt_ = -1; // split line drawn (without tracking), -1 none
    bool splitting_ = false;
    bool moving_ = false;
    FXTextMeasure* fixedMeasure_ = nullptr;
    FXFontMeasure* fontMeasure_ = nullptr;
    FXFont* measuredFont_ = nullptr;
};

} // namespace FX
