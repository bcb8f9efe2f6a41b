// FXKChooseDetailsDialog: the dialog in which the user chooses which columns
// of an icon list's header are shown and in which order: one row per column
// that may be changed, each with a check box, and Up / Down buttons that move
// the current row. OK applies the order and the check marks to the header
// (its target hears the swaps and the shown / hidden notices); Cancel changes
// nothing.
//
// Ownership: the header is not owned; each row's item keeps the address of
// the header's column description it stands for. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "appframe/operation_dialog.h"
#include "browser/header.h"
#include "browser/simple_list.h"

namespace FX {

class FXKChooseDetailsDialog : public FXKOperationDialog {
    FXDECLARE(FXKChooseDetailsDialog)
public:
    enum {
        ID_LIST = 71,
        ID_MOVE_UP = 72,
        ID_MOVE_DOWN = 73
    };
    enum : FXint {
        MIN_WIDTH = 300,
        MIN_HEIGHT = 350
    };

    FXKChooseDetailsDialog(FXWindow* owner, FXKHeader* header);

    // Applies the rows to the header; always true.
    bool canAccept() override;
    FXint getMinimalWidth() override { return MIN_WIDTH; }
    virtual FXint getMinimalHeight() { return MIN_HEIGHT; }
    FXint getDefaultHeight() override;

    FXKSimpleList* getColumnList() const { return columnList_; }
    FXButton* getUpButton() const { return upButton_; }
    FXButton* getDownButton() const { return downButton_; }
    // The rows in display order.
    std::vector<FXKIconItem*> getRows() const;
    // The description a row stands for.
    static FXKColumnDescription* columnOf(const FXKIconItem* row);

    long onCmdMoveUp(FXObject*, FXSelector, void*);
    long onCmdMoveDown(FXObject*, FXSelector, void*);

protected:
    FXKChooseDetailsDialog() = default;

private:
    // Moves the current row's content one place (-1 up, 1 down).
    void moveCurrent(FXint step);
    void swapRows(FXKIconItem* a, FXKIconItem* b);

    FXKHeader* header_ = nullptr;
    FXKSimpleList* columnList_ = nullptr;
    FXButton* upButton_ = nullptr;
    FXButton* downButton_ = nullptr;
};

} // namespace FX
