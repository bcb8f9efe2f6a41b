/*
 * Asks for the entry password, the secret answer and the start-up password in modal dialogs and
 * hands what was typed to the password checks. The dialogs collect text in masked fields; the
 * prompt objects run them and move the text into runtime strings, leaving the comparison of
 * passwords to the check that called the prompt. The secret answer is compared inside the password
 * dialog instead, which then reports through a flag that the password field no longer decides.
 */
#include "bootmenu/password_dialogs.h"

#include "appframe/dialog_texts.h"
#include "appframe/message_box.h"
#include "appframe/password_dialog.h"
#include "appframe/style_button.h"
#include "shell/shell_window.h"

using namespace FX;
using Processor::String;

FXDEFMAP(BootmenuPasswordDialog)
BootmenuPasswordDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, BootmenuPasswordDialog::ID_SECRET_QUESTION,
              BootmenuPasswordDialog::onCmdSecretQuestion),
};
FXIMPLEMENT(BootmenuPasswordDialog, FXKOperationDialog, BootmenuPasswordDialogMap,
            ARRAYNUMBER(BootmenuPasswordDialogMap))
FXIMPLEMENT(BootmenuSecretQuestionDialog, FXKOperationDialog, nullptr, 0)

static_assert(kShellPowerOffCommand == FXKShellWindow::ID_POWER_OFF, "the shell window's power-off command");

namespace {

// Texts of the message table.
enum : unsigned {
    kTextAccessDenied = 32,
    kTextBackupAreaNotice = 223,
    kTextEntryPasswordTitle = 224,
    kTextFactoryAreaNotice = 226,
    kTextStartupPasswordNotice = 227,
    kTextStartupPasswordTitle = 228,
    kTextSecretQuestion = 345,
    kTextPasswordLabel = 2015,
    kTextPasswordHelp = 2045,
    kTextAnswerLabel = 2417,
};

constexpr FXuint kDecorations = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER;

FXIcon* attentionIcon(FXWindow* owner) {
    // Without an owner the application comes from FOX's global instance, so the icon can be loaded
    // for a dialog over no window.
    FXApp* app = owner ? owner->getApp() : FXApp::instance();
    return dialogIcon(app, "fox_attention_ico_32.png", TK_IMAGE_ALPHA, FXRGBA(0, 0, 0, 255));
}

// One row of the content frame: a label and a masked field. Stock FOX's text
// field keeps Return for its target: aimed at the dialog's OK, Return in the
// field accepts as the OK button does (Return only: an edited field losing
// the focus when Escape closes the dialog must not accept).
FXTextField* addMaskedRow(FXKOperationDialog* dialog, unsigned label, FXuint labelOptions) {
    FXComposite* content = dialog->getContentFrame();
    auto* row = new FXHorizontalFrame(content, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // FOX widgets do not inherit their parent's background, so the row and its caption are given
    // the content frame's colour explicitly.
    row->setBackColor(content->getBackColor());
    auto* caption = new FXLabel(row, dialogLabel(label), nullptr, labelOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    caption->setBackColor(content->getBackColor());
    return new FXTextField(row, 0, dialog, FXKOperationDialog::ID_ACCEPT_BUTTON,
                           TK_TEXTFIELD_MASKED | TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | LAYOUT_FILL_X, 0, 0, 0,
                           0, 2, 2, 2, 2);
}

// The wide text as the runtime's string; `text` is overwritten.
String takeString(FXWString& text) {
    // The copy has to be made first, because the lines below replace the source with as many zero
    // units as it had (8 for an 8-unit password) and then empty it.
    String out(text.data(), int32_t(text.length()));
    FXint length = text.length();
    text.assign(FXWString(length, u'\0').data(), length);
    text.clear();
    return out;
}

void showAccessDeniedOver(FXWindow* owner) {
    showSimpleMessageBox(owner, MESSAGEBOX_ERROR, dialogText(kTextAccessDenied), FXWString(), 0, FXWString(),
                         FXWString());
}

} // namespace

// ---- BootmenuPasswordDialog --------------------------------------------------------

BootmenuPasswordDialog::BootmenuPasswordDialog(FXWindow* owner, const FXWString& title, const FXWString& text,
                                               const EntryPasswordFile* file)
    : FXKOperationDialog(owner, title, text, attentionIcon(owner),
                         kDecorations | OPERATIONDIALOG_NO_CONTENT_BORDER, 3, 0),
      file_(file) {
    passwordField_ = addMaskedRow(this, kTextPasswordLabel, ICON_BEFORE_TEXT);
    passwordField_->setHelpText(dialogText(kTextPasswordHelp).toUTF8());
    buildPage(BUTTON_OK | BUTTON_CANCEL, BUTTON_OK);
    // With no file, or one lacking the question or its answer, secretQuestionButton_ stays null,
    // so users of its getter must test for that.
    if (file_ && file_->offersSecretQuestion())
        secretQuestionButton_ =
            new FXKStyleButton(getButtonFrame(), dialogLabel(kTextSecretQuestion), nullptr, this,
                               ID_SECRET_QUESTION, FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y);
}

// A cancelled dialog never has its text fetched by the prompt, so whatever was typed is taken out
// of the field here.
BootmenuPasswordDialog::~BootmenuPasswordDialog() { takeFieldText(passwordField_); }

void BootmenuPasswordDialog::create() {
    FXKOperationDialog::create();
    wrapDialogTitle(this);
    passwordField_->setFocus();
}

FXWString BootmenuPasswordDialog::getText() { return takeFieldText(passwordField_); }

FXint BootmenuPasswordDialog::getDefaultWidth() {
    FXint width = 0;
    // The button row can be wider than the minimum: a row of 300 with pads of 10 and 10 against a
    // minimum of 280 gives 320, while a minimum of 350 would win.
    if (auto* buttons = dynamic_cast<FXPacker*>(getButtonFrame()))
        width = buttons->getDefaultWidth() + buttons->getPadLeft() + buttons->getPadRight();
    return FXMAX(width, getMinimalWidth());
}

long BootmenuPasswordDialog::onCmdSecretQuestion(FXObject*, FXSelector, void*) {
    // The command can arrive without the button, so the condition for showing it is tested again
    // before file_ is used.
    if (!file_ || !file_->offersSecretQuestion())
        return 0;
    const String& question = file_->question;
    BootmenuSecretQuestionDialog ask(getOwner(), FXWString(),
                                     FXWString(question.getBuffer(), FXint(question.length())));
    // Cancelling the question leaves the password dialog open, and the user can still type the
    // password.
    if (!ask.execute(TK_PLACEMENT_SCREEN))
        return 0;
    FXWString typed = ask.getAnswer();
    String answer = takeString(typed);
    bool right = file_->answerMatches(answer);
    // The verdict is already held in `right`, so the answer can be wiped before either outcome is
    // acted on.
    wipeText(answer);
    if (right) {
        // The flag is set before the accept ends the modal run, since askPassword reads it as soon
        // as execute returns. The accept is called on FXDialogBox directly, so no handler of a
        // class in between takes part.
        secretQuestionUsed_ = true;
        FXDialogBox::onCmdAccept(this, FXSEL(SEL_COMMAND, ID_ACCEPT), nullptr);
        return 1;
    }
    showAccessDeniedOver(this);
    return 0;
}

// ---- BootmenuSecretQuestionDialog --------------------------------------------------

BootmenuSecretQuestionDialog::BootmenuSecretQuestionDialog(FXWindow* owner, const FXWString& title,
                                                           const FXWString& text)
    : FXKOperationDialog(owner, title, text, attentionIcon(owner),
                         kDecorations | OPERATIONDIALOG_NO_CONTENT_BORDER, 3, 0) {
    answerField_ = addMaskedRow(this, kTextAnswerLabel, ICON_BEFORE_TEXT | JUSTIFY_LEFT);
    buildPage(BUTTON_OK | BUTTON_CANCEL, BUTTON_OK);
}

// As with the password dialog, this clears an answer left in the field by a cancel.
BootmenuSecretQuestionDialog::~BootmenuSecretQuestionDialog() { takeFieldText(answerField_); }

void BootmenuSecretQuestionDialog::create() {
    FXKOperationDialog::create();
    wrapDialogTitle(this);
    answerField_->setFocus();
}

FXWString BootmenuSecretQuestionDialog::getAnswer() { return takeFieldText(answerField_); }

// ---- the prompts --------------------------------------------------------------------

bool BootmenuEntryPrompt::askPassword(bool factoryArea, const EntryPasswordFile& file, String& typed,
                                      bool& secretQuestionUsed) {
    BootmenuPasswordDialog dialog(shell_, dialogText(kTextEntryPasswordTitle),
                                  dialogText(factoryArea ? kTextFactoryAreaNotice : kTextBackupAreaNotice),
                                  &file);
    // Cleared before the dialog runs, so a cancel also reports false to the caller.
    secretQuestionUsed = false;
    if (!dialog.execute(TK_PLACEMENT_SCREEN))
        return false;
    // After a right secret answer the field may be empty or hold a wrong password. It is handed
    // over all the same, because checkEntryPassword lets the flag decide before it looks at
    // `typed`.
    FXWString text = dialog.getText();
    typed = takeString(text);
    secretQuestionUsed = dialog.isSecretQuestionUsed();
    return true;
}

void BootmenuEntryPrompt::showAccessDenied() { showAccessDeniedOver(shell_); }

BootmenuStartupPrompt::BootmenuStartupPrompt(FXWindow* shell) : shell_(shell) {}

BootmenuStartupPrompt::~BootmenuStartupPrompt() = default;

bool BootmenuStartupPrompt::askPassword(String& typed) {
    // The dialog of the previous round is destroyed before the next is built. It is kept until
    // then, not deleted on return, because powerOff names it as the sender of its message.
    dialog_.reset();
    dialog_.reset(new FXKPasswordDialog(shell_, dialogText(kTextStartupPasswordTitle),
                                        dialogText(kTextStartupPasswordNotice), kDecorations, 1, 0));
    dialog_->create();
    // The other dialogs wrap their title in their own create. FXKPasswordDialog is used as it is,
    // so it is created here first and wrapped afterwards.
    wrapDialogTitle(dialog_.get());
    if (!dialog_->execute(TK_PLACEMENT_SCREEN))
        return false;
    FXWString text = dialog_->getPassword();
    typed = takeString(text);
    return true;
}

void BootmenuStartupPrompt::powerOff() {
    // The message is handled synchronously, so coming back from it means the machine is still
    // running, and the loop in checkStartupPassword asks again. Without a shell window nothing is
    // sent and the prompt simply reappears.
    if (shell_)
        shell_->handle(dialog_.get(), FXSEL(SEL_COMMAND, kShellPowerOffCommand), nullptr);
}

bool checkItemPassword(FXWindow* shell) {
    BootmenuEntryPrompt prompt(shell);
    return checkEntryPassword(prompt);
}

void checkStartupPassword(FXWindow* shell) {
    BootmenuStartupPrompt prompt(shell);
    // This picks the overload taking a StartupPasswordPrompt, not this function again. That one
    // fetches the stored password from the resources and returns only on a match or when none is
    // set. The prompt, and with it the last dialog, lives until then.
    checkStartupPassword(prompt);
}
