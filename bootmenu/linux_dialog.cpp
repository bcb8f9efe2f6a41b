#include "bootmenu/linux_dialog.h"

#include "appframe/dialog_texts.h"
#include "bootmenu/command_line.h"

using namespace FX;

linux_dialog::linux_dialog(FXWindow* owner, HostBootMenuBlock* record)
    : FXKOperationDialog(owner, dialogText(229), dialogText(225), nullptr,
                         DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER, 0, 0),
      record_(record) {
    // Stock FOX's text field keeps Return for its target: aimed at the
    // dialog's OK, Return in the field accepts as the OK button does (and
    // only Return: an edited field that loses the focus, as it does when
    // Escape closes the dialog, must not accept).
    field_ = new FXTextField(getContentFrame(), 0, this, ID_ACCEPT_BUTTON,
                             TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    field_->setText(beginCommandLineEdit(record_).toUTF8());
    buildPage(BUTTON_OK | BUTTON_CANCEL, BUTTON_OK);
}

linux_dialog::~linux_dialog() = default;

void linux_dialog::create() {
    FXKOperationDialog::create();
    field_->setFocus();
}

bool linux_dialog::canAccept() {
    acceptCommandLine(record_, FXWString::fromUTF8(field_->getText()));
    return true;
}

bool runCommandLineEditor(FXWindow* owner, HostBootMenuBlock* record) {
    linux_dialog dialog(owner, record);
    return dialog.execute(TK_PLACEMENT_MAXIMIZED) != 0;
}
