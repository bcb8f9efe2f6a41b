// FXKSimpleList: an icon list in the details style that owns its document,
// a plain browser whose items are numbered rows (FXKSimpleBrowserItem), so
// that dialog code fills a list by text: columns, rows in groups, and each
// row's selection, check mark, enabled state and checkability.
//
// Ownership: the browser is made by the list and held only through the
// view's counted reference; it goes with the list. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "browser/icon_group.h"
#include "browser/icon_item.h"
#include "browser/icon_list.h"

namespace FX {

// One row: told apart from the others only by its number.
class FXKSimpleBrowserItem : public FXKBrowserItem {
public:
    explicit FXKSimpleBrowserItem(FXint rowId = 0) : rowId(rowId) {}
    FXint compare(const FXKBrowserItem* other) const override;
    FXKBrowserItem* clone() const override { return new FXKSimpleBrowserItem(*this); }

    FXint rowId = 0;
};

class FXKSimpleList : public FXKIconList {
    FXDECLARE(FXKSimpleList)
public:
    // The browser's messages go to target with selector.
    FXKSimpleList(FXComposite* parent, FXuint options, FXObject* target, FXSelector selector);

    // Appends a column (id 0: the next automatic id); answers the last
    // automatic id handed out, -1 when none was.
    FXint addColumn(const FXWString& title, FXuint flags, FXint id);
    // The top-level group with that key, made with the caption when there is none.
    FXKIconGroup* getGroup(FXuint groupId, const FXWString& caption);
    // A new row in the group with that key; null (nothing made) without one.
    FXKIconItem* addRow(FXuint groupId, const FXWString& text);
    // A row in the default group.
    FXKIconItem* appendRow(const FXWString& text);

    void selectRow(FXKTerminal* row, bool select, bool notify);
    void setRowCheck(FXKTerminal* row, bool check, bool notify);
    void setRowEnabled(FXKTerminal* row, bool enabled, bool notify);
    void setRowCheckable(FXKTerminal* row, bool checkable, bool notify);
    void setCurrentRow(FXKTerminal* row, bool notify);
    // The cursor element when it is a row, else null.
    FXKIconItem* getCurrentRow() const;
    FXint getRowCount() const { return rowCounter_; }

    // The rows are the list's own: a refresh never rebuilds them from the
    // browser; with a grouping they are regrouped.
    void refresh(FXuint bits) override;

protected:
    FXKSimpleList() = default;

private:
    FXint nextColumnId_ = 0;
    FXint rowCounter_ = 0;
};

} // namespace FX
