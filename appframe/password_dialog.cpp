/*
 * Lays out up to four labelled fields in the content frame of an operation dialog and hands their
 * texts out by emptying them. The option bits given to the constructor decide which rows exist; a
 * row that was not asked for leaves its field pointer null. Return in a focused field is passed on
 * as the OK command, and canAccept then compares the two new passwords. Take the texts after that
 * check, since taking one clears its field and a later comparison would see the empty text.
 */
#include "appframe/password_dialog.h"

#include "appframe/dialog_texts.h"
#include "appframe/message_box.h"

namespace FX {

FXDEFMAP(FXKPasswordDialog)
FXKPasswordDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKPasswordDialog::ID_FIELD_ENTER, FXKPasswordDialog::onCmdFieldEnter),
};
FXIMPLEMENT(FXKPasswordDialog, FXKOperationDialog, FXKPasswordDialogMap, ARRAYNUMBER(FXKPasswordDialogMap))

namespace {

// A free function, because its result is an argument of the base constructor, when no member can
// be used yet. A null owner falls back to the running application.
FXIcon* headerPicture(FXWindow* owner, FXint mode) {
    FXApp* app = owner ? owner->getApp() : FXApp::instance();
    return dialogIcon(app, mode == 1 ? "password_banner.png" : "password_icon_32.png", TK_IMAGE_DEFAULT,
                      FXRGBA(0, 0, 0, 255));
}

} // namespace

// Mode 1 becomes style 2 and any other mode style 3. headerPicture makes the same choice, so the
// two tests must change together.
FXKPasswordDialog::FXKPasswordDialog(FXWindow* owner, const FXWString& title, const FXWString& text,
                                     FXuint options, FXint mode, FXuint extra)
    : FXKOperationDialog(owner, title, text, headerPicture(owner, mode),
                         options | OPERATIONDIALOG_NO_CONTENT_BORDER, mode == 1 ? 2 : 3, extra) {
    auto* grid =
        new FXMatrix(getContentFrame(), 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    grid->setBackColor(getContentFrame()->getBackColor());
    // Tests the parameter and not getOptions(): this bit has the same value, 0x10000000, as
    // OPERATIONDIALOG_NO_CONTENT_BORDER, which is added to the options for the base in every case.
    if (options & PASSWORDDIALOG_USER_NAME) {
        userNameField_ = addRow(grid, 2715, 0, false);
    }
    if (options & PASSWORDDIALOG_NEW_PASSWORD) {
        // Without this row passwordField_ stays null, and getPassword answers an empty string.
        if (!(options & PASSWORDDIALOG_NO_OLD))
            passwordField_ = addRow(grid, 1844, 2048, true);
        newPasswordField_ = addRow(grid, 1821, 2047, true);
        confirmField_ = addRow(grid, 2384, 2046, true);
    } else {
        passwordField_ = addRow(grid, 2015, 2045, true);
    }
    FXuint buttons = BUTTON_OK | BUTTON_CANCEL | (extra ? FXuint(BUTTON_HELP) : 0u);
    buildPage(buttons, BUTTON_OK);
    // The buttons exist only once buildPage has run.
    if (getAcceptButton())
        getAcceptButton()->setHelpText(dialogText(2040).toUTF8());
    if (getCancelButton())
        getCancelButton()->setHelpText(dialogText(2035).toUTF8());
}

void FXKPasswordDialog::create() {
    FXKOperationDialog::create();
    // The first row takes the focus: the user name when asked for, else
    // the first password.
    FXTextField* first =
        userNameField_ ? userNameField_ : (passwordField_ ? passwordField_ : newPasswordField_);
    if (first)
        first->setFocus();
}

// The grid fills row by row, so the caption must be made before its field and a call must add
// exactly two children. A help number of 0 leaves the field without help text.
FXTextField* FXKPasswordDialog::addRow(FXComposite* grid, unsigned label, unsigned help, bool masked) {
    auto* caption = new FXLabel(grid, dialogLabel(label), nullptr, ICON_BEFORE_TEXT, 0, 0, 0, 0, 2, 2, 2, 2);
    caption->setBackColor(grid->getBackColor());
    FXuint options = FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN;
    if (masked)
        options |= TK_TEXTFIELD_MASKED;
    auto* field = new FXTextField(grid, 0, this, ID_FIELD_ENTER, options, 0, 0, 0, 0, 2, 2, 2, 2);
    if (help)
        field->setHelpText(dialogText(help).toUTF8());
    return field;
}

FXWString takeFieldText(FXTextField* field) {
    if (!field)
        return FXWString();
    FXString text = field->getText();
    // Converted first, because the loop below erases the text it reads from.
    FXWString wide = FXWString::fromUTF8(text);
    // Overwrite our copy and the field's before they are freed.
    for (FXint i = 0; i < text.length(); ++i)
        text[i] = '\0';
    // A five-byte text is replaced by five spaces and then by nothing.
    FXString blank(' ', field->getText().length());
    field->setText(blank);
    field->setText(FXString::null);
    return wide;
}

long FXKPasswordDialog::onCmdFieldEnter(FXObject* sender, FXSelector, void*) {
    // Return in a field presses OK, as it does elsewhere in the dialog. An
    // edited field sends the same command when it loses the focus (as it
    // does when Escape closes the dialog): that is no OK.
    auto* field = dynamic_cast<FXWindow*>(sender);
    if (field && !field->hasFocus())
        return 1;
    return handle(this, FXSEL(SEL_COMMAND, ID_ACCEPT_BUTTON), nullptr);
}

FXWString FXKPasswordDialog::getPassword() { return takeFieldText(passwordField_); }
FXWString FXKPasswordDialog::getUserName() { return takeFieldText(userNameField_); }
FXWString FXKPasswordDialog::getNewPassword() { return takeFieldText(newPasswordField_); }

bool FXKPasswordDialog::canAccept() {
    if (!(getOptions() & PASSWORDDIALOG_NEW_PASSWORD))
        return true;
    // Read with getText and not takeFieldText, so both fields keep their text for a correction.
    // The option bit guarantees that both pointers are set. Two empty fields count as equal.
    if (confirmField_->getText() == newPasswordField_->getText())
        return true;
    showSimpleMessageBox(this, MESSAGEBOX_ERROR, dialogText(1820), FXWString(), 0, FXWString(), FXWString());
    return false;
}

} // namespace FX
