// FXKPasswordDialog: asks for a password, optionally with a user name, or
// for a new password entered twice (refused while the two differ). An
// operation dialog with a two-column grid of labels and fields; password
// fields are masked.
#pragma once

#include "appframe/operation_dialog.h"

namespace FX {

// The dialog's own option bits (beside the dialog box options).
enum : FXuint {
    PASSWORDDIALOG_USER_NAME = 0x10000000,    // a user-name row first
    PASSWORDDIALOG_NEW_PASSWORD = 0x20000000, // new and confirmation rows, compared on OK
    PASSWORDDIALOG_NO_OLD = 0x40000000,       // with NEW_PASSWORD: no old-password row
};

class FXKPasswordDialog : public FXKOperationDialog {
    FXDECLARE(FXKPasswordDialog)
public:
    enum {
        kWidth = 335
    };
    enum {
        ID_FIELD_ENTER = ID_DIALOG_LAST // SEL_COMMAND from a field: Return
    };

    // `mode` 1 gives the picture banner, any other the white look; `extra`
    // the operation dialog's extra value (non-zero also asks for Help).
    FXKPasswordDialog(FXWindow* owner, const FXWString& title, const FXWString& text, FXuint options,
                      FXint mode = 1, FXuint extra = 0);

    // The password (the old one when a new one is set) and the user name;
    // read once: the field is cleared as its text is handed over. Needs the
    // field (every layout but a new password without the old one).
    FXWString getPassword();
    FXWString getUserName();
    FXWString getNewPassword();

    FXTextField* getUserNameField() const { return userNameField_; }
    FXTextField* getPasswordField() const { return passwordField_; }
    FXTextField* getNewPasswordField() const { return newPasswordField_; }
    FXTextField* getConfirmField() const { return confirmField_; }

    bool canAccept() override;
    // Gives the first field the focus (the user name when there is one).
    void create() override;

    long onCmdFieldEnter(FXObject*, FXSelector, void*);
    FXint getMinimalWidth() override { return kWidth; }
    FXint getDefaultWidth() override { return kWidth; }
    FXint getMinimalHeight() { return getDefaultHeight(); }

protected:
    FXKPasswordDialog() {}

private:
    FXTextField* addRow(FXComposite* grid, unsigned label, unsigned help, bool masked);

    FXTextField* userNameField_ = nullptr;
    FXTextField* passwordField_ = nullptr;
    FXTextField* newPasswordField_ = nullptr;
    FXTextField* confirmField_ = nullptr;
};

// A field's text, taken out of the field: the field is emptied and FOX's
// copy of the text overwritten.
FXWString takeFieldText(FXTextField* field);

} // namespace FX
