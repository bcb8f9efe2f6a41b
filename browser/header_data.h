// The column header of the icon list (its data side): FXKHeader is FOX's
// header whose items (FXKHeaderItem) each carry an owned copy of the list's
// column description, so that a column can be found by its id or its
// settings name and hidden without being removed (a hidden column keeps
// its place and reports size 0). GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

// What the icon list knows of one column.
struct FXKColumnDescription {
    // Column ids of the built-in columns.
    enum : FXint {
        ID_NAME = 0,
        ID_CHECK = 0x7fffffff,
        ID_DETAILS = 0x7ffffffe
    };
    // Column flags.
    enum : FXuint {
        COLUMN_CENTER = 0x01,
        COLUMN_RIGHT = 0x02,
        COLUMN_STRETCH = 0x20,
        COLUMN_SORTABLE = 0x100,
        COLUMN_GROUPED_HIDDEN = 0x200,
        COLUMN_HIDDEN = 0x400,
        COLUMN_ALWAYS_SHOWN = 0x800,
        COLUMN_FIXED = 0x1000,
        COLUMN_FORMATTED = 0x20000,
        COLUMN_LINK = 0x40000,
        COLUMN_PROGRESS = 0x80000,
        COLUMN_RATING = 0x100000,
        COLUMN_CHECKBOX = 0x400000
    };
    FXint id = -1;
    FXint width = -1;        // fixed width; -1: the natural width
    FXint naturalWidth = -1; // measured; -1: not yet
    FXWString title;
    FXIcon* icon = nullptr; // not owned
    FXuint flags = 0;
    FXint sortDirection = 0;
    FXWString name; // key in the settings
    FXuval data = 0;
};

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

class FXKHeader : public FXHeader {
    FXDECLARE(FXKHeader)
public:
    FXKHeader(FXComposite* parent, FXObject* target = nullptr, FXSelector selector = 0,
              FXuint options = HEADER_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
              FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);

    // The description of the column at index; null outside 0 .. count - 1.
    FXKColumnDescription* getColumn(FXint index) const;
    // The first column with that id / settings name; -1 when none.
    FXint findItemById(FXint id) const;
    FXint findItemByName(const FXWString& name) const;
    // 0 for a hidden column (and for an index out of range).
    FXint getItemSize(FXint index) const;
    // At least 0 and the column's natural width. An index out of range is
    // ignored (asserted in debug builds).
    void setItemSize(FXint index, FXint size, FXbool notify = false);
    // Caption text, icon, borders and pads; 0 out of range.
    FXint getCaptionWidth(FXint index) const;
    // The leading offset between list and header coordinates.
    FXint getLeadingOffset() const { return getPadLeft(); }
    FXint insertItem(FXint index, const FXKColumnDescription& description, FXbool notify = false);
    FXint appendItem(const FXKColumnDescription& description, FXbool notify = false);
    void showItem(FXint index, FXbool notify = false);
    void hideItem(FXint index, FXbool notify = false);

    virtual bool isItemShown(FXint index) const;
    virtual FXKHeaderItem* createItem(const FXKColumnDescription& description);

protected:
    FXKHeader() = default;
    // FOX's item factory: `ptr` is the description.
    FXHeaderItem* createItem(const FXString& text, FXIcon* icon, FXint size, void* ptr) override;
};

} // namespace FX
