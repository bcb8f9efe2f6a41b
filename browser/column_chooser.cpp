/*
 * Builds a list with one row per changeable header column, lets the user reorder and check the
 * rows, and writes the result back on OK. The constructor reads the header once and stores each
 * column description's address in its row. Moving swaps the contents of two rows, while the row
 * elements stay where they are. Until canAccept runs the header is untouched; it then walks rows
 * and header positions together, swapping columns into place. The header must outlive the dialog.
 */
#include "browser/column_chooser.h"

#include <algorithm>

#include "runtime/common/message_table.h"

namespace FX {

namespace {

using Column = FXKColumnDescription;

constexpr unsigned kTitle = 423;          // "Choose Columns"
constexpr unsigned kColumnsCaption = 420; // "Columns"
constexpr unsigned kMoveUp = 424;
constexpr unsigned kMoveDown = 421;
constexpr unsigned kListHelp = 2043;
constexpr unsigned kMoveHelp = 2044;
constexpr FXuint kExtraValue = 3561;
constexpr FXint kOperationStyle = 3;
// The rows' columns: the check box, then the caption.
constexpr FXuint kCheckColumnFlags = 0x1B20;
constexpr FXuint kTextColumnFlags = 0x1920;

FXWString text(unsigned id) { return FXWString(message_text(id)); }

} // namespace

// Only the two move buttons are handled here; the list names this dialog as its target, but its
// messages have no entry in this map.
FXDEFMAP(FXKChooseDetailsDialog)
FXKChooseDetailsDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKChooseDetailsDialog::ID_MOVE_UP, FXKChooseDetailsDialog::onCmdMoveUp),
    FXMAPFUNC(SEL_COMMAND, FXKChooseDetailsDialog::ID_MOVE_DOWN, FXKChooseDetailsDialog::onCmdMoveDown),
};

FXIMPLEMENT(FXKChooseDetailsDialog, FXKOperationDialog, FXKChooseDetailsDialogMap,
            ARRAYNUMBER(FXKChooseDetailsDialogMap))

FXKChooseDetailsDialog::FXKChooseDetailsDialog(FXWindow* owner, FXKHeader* header)
    : FXKOperationDialog(owner, text(kTitle), text(kTitle), nullptr,
                         DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER | DECOR_SHRINKABLE |
                             OPERATIONDIALOG_NO_CONTENT_BORDER,
                         kOperationStyle, kExtraValue),
      header_(header) {
    // The framed list takes the spare room in both directions; the button column beside it keeps
    // its own size.
    FXHorizontalFrame* row =
        new FXHorizontalFrame(getContentFrame(), LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    FXVerticalFrame* framed =
        new FXVerticalFrame(row, FRAME_LINE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, DEFAULT_SPACING,
                            DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    // The row order is the result that canAccept writes back, so the list has to keep the rows as
    // they were appended or moved.
    columnList_ = new FXKSimpleList(framed, FXKIconList::ICONLIST_UNSORTED | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                    this, ID_LIST);
    columnList_->addColumn(FXWString(), kCheckColumnFlags, Column::ID_CHECK);
    columnList_->addColumn(text(kColumnsCaption), kTextColumnFlags, 0);
    // A null header leaves the list empty, and canAccept then has nothing to apply.
    for (FXint i = 0; header_ && i < header_->getNumItems(); ++i) {
        Column* d = header_->getColumn(i);
        if (!d || (d->flags & Column::COLUMN_FIXED))
            continue;
        const bool hidden = (d->flags & Column::COLUMN_HIDDEN) != 0;
        const bool always = (d->flags & Column::COLUMN_ALWAYS_SHOWN) != 0;
        // Such a column gets no row: its check box would be locked in the unchecked state.
        if (hidden && always)
            continue;
        FXKIconItem* r = columnList_->appendRow(d->title);
        if (!r)
            continue;
        // The address is both the link to the column and the key by which canAccept finds it
        // again.
        r->getItem()->reserved = reinterpret_cast<FXuval>(d);
        columnList_->setRowCheck(r, !hidden, false);
        // The check box is locked, but the row can still be moved.
        if (always)
            columnList_->setRowCheckable(r, false, false);
    }
    FXVerticalFrame* buttons =
        new FXVerticalFrame(row, PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT, 0, 0, 0, 0, 5, 0, 0, 0, 5, 5);
    upButton_ = new FXButton(buttons, toFoxLabel(text(kMoveUp)), nullptr, this, ID_MOVE_UP,
                             FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    downButton_ = new FXButton(buttons, toFoxLabel(text(kMoveDown)), nullptr, this, ID_MOVE_DOWN,
                               FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    // This page setup comes before the OK and Cancel buttons are fetched below for their help
    // texts.
    buildPage(BUTTON_OK | BUTTON_CANCEL | BUTTON_HELP, BUTTON_OK);
    appendHelpAssoc(this, 5, columnList_, text(kListHelp));
    appendHelpAssoc(this, 6, upButton_, text(kMoveHelp));
    appendHelpAssoc(this, 7, downButton_, text(kMoveHelp));
    // The button's own label serves as its help text; FOX labels are UTF-8 and have to be
    // converted.
    if (FXButton* ok = getAcceptButton())
        appendHelpAssoc(this, 0, ok, FXWString::fromUTF8(ok->getText()));
    if (FXButton* cancel = getCancelButton())
        appendHelpAssoc(this, 1, cancel, FXWString::fromUTF8(cancel->getText()));
}

// The default never falls below the minimal height, 350 unless a subclass overrides it.
FXint FXKChooseDetailsDialog::getDefaultHeight() {
    return std::max(FXKOperationDialog::getDefaultHeight(), getMinimalHeight());
}

// Collected anew at each call. An index into the result is the row's position, which moveCurrent
// and canAccept both build on.
std::vector<FXKIconItem*> FXKChooseDetailsDialog::getRows() const {
    std::vector<FXKIconItem*> rows;
    for (FXKBrowserViewIterator it = columnList_->itemsBegin(); it != columnList_->itemsEnd(); ++it)
        if (FXKIconItem* r = dynamic_cast<FXKIconItem*>(it.element()))
            rows.push_back(r);
    return rows;
}

// Nothing here checks that the description still exists, so compare the address with the header's
// columns before reading through it.
FXKColumnDescription* FXKChooseDetailsDialog::columnOf(const FXKIconItem* row) {
    return row && row->getItem() ? reinterpret_cast<Column*>(row->getItem()->reserved) : nullptr;
}

// Exchanges everything that makes up a row: description, caption, check mark, enabled and
// checkable state. Both rows must have an item. A new per-row property has to be swapped here too,
// or it stays behind when the row moves.
void FXKChooseDetailsDialog::swapRows(FXKIconItem* a, FXKIconItem* b) {
    std::swap(a->getItem()->reserved, b->getItem()->reserved);
    FXWString ta = a->getColumnText(0), tb = b->getColumnText(0);
    a->setColumnText(0, tb);
    b->setColumnText(0, ta);
    // Each state read from both rows before either is written.
    FXint checkA = columnList_->getElementCheck(a), checkB = columnList_->getElementCheck(b);
    bool enabledA = columnList_->canActivateElement(a), enabledB = columnList_->canActivateElement(b);
    bool checkableA = columnList_->isElementCheckable(a), checkableB = columnList_->isElementCheckable(b);
    columnList_->setRowCheck(a, checkB != 0, true);
    columnList_->setRowCheck(b, checkA != 0, true);
    columnList_->setRowEnabled(a, enabledB, true);
    columnList_->setRowEnabled(b, enabledA, true);
    columnList_->setRowCheckable(a, checkableB, true);
    columnList_->setRowCheckable(b, checkableA, true);
    a->update();
    b->update();
}

// Does nothing without a current row or at either end: with 4 rows and the last one current, step
// 1 gives position 4 and returns.
void FXKChooseDetailsDialog::moveCurrent(FXint step) {
    FXKIconItem* cur = columnList_->getCurrentRow();
    if (!cur)
        return;
    std::vector<FXKIconItem*> rows = getRows();
    auto it = std::find(rows.begin(), rows.end(), cur);
    if (it == rows.end())
        return;
    FXint at = FXint(it - rows.begin()) + step;
    if (at < 0 || at >= FXint(rows.size()))
        return;
    FXKIconItem* other = rows[at];
    // The current row and selection go to the neighbour because that is where the moved content
    // ends up, so repeated clicks keep moving the same column.
    columnList_->selectRow(cur, false, true);
    columnList_->setCurrentRow(other, true);
    columnList_->selectRow(other, true, true);
    swapRows(cur, other);
}

long FXKChooseDetailsDialog::onCmdMoveUp(FXObject*, FXSelector, void*) {
    moveCurrent(-1);
    return 0;
}

long FXKChooseDetailsDialog::onCmdMoveDown(FXObject*, FXSelector, void*) {
    moveCurrent(1);
    return 0;
}

// Positions below i are final. For header A, B, C and rows C, A, B: the first swap gives C, B, A,
// the second C, A, B, and the third swaps B with itself.
bool FXKChooseDetailsDialog::canAccept() {
    if (!header_)
        return true;
    std::vector<FXKIconItem*> rows = getRows();
    size_t r = 0;
    FXint i = 0;
    while (i < header_->getNumItems() && r < rows.size()) {
        const Column* at = header_->getColumn(i);
        // Fixed columns have no row and keep their place, so only the header position advances.
        if (at && (at->flags & Column::COLUMN_FIXED)) {
            ++i;
            continue;
        }
        // The row's column, while the header still holds that description.
        const Column* wanted = columnOf(rows[r]);
        // The address is matched before wanted->id is read, so a description that the header has
        // dropped is not dereferenced.
        FXint j = -1;
        for (FXint k = 0; k < header_->getNumItems() && j < 0; ++k)
            if (header_->getColumn(k) == wanted)
                j = header_->findItemById(wanted->id);
        if (j < 0) {
            // The header no longer has that column: the row is skipped.
            ++r;
            // The header position stays, and the next row gets it.
            continue;
        }
        header_->swapItems(i, j, true);
        if (columnList_->getElementCheck(rows[r]) != 0)
            header_->showItem(i, true);
        else
            header_->hideItem(i, true);
        ++r;
        ++i;
    }
    return true;
}

} // namespace FX
