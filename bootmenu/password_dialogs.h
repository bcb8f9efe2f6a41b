// The boot menu's password dialogs and the prompts that run them for the
// checks of passwords.h:
//   BootmenuPasswordDialog        the entry password, with a "Secret Question"
//                                 button when the file offers one
//   BootmenuSecretQuestionDialog  the answer to the secret question
//   BootmenuEntryPrompt           EntryPasswordPrompt over the two
//   BootmenuStartupPrompt         StartupPasswordPrompt over FXKPasswordDialog;
//                                 a cancel sends the shell window its
//                                 power-off command
// checkItemPassword / checkStartupPassword (FXWindow*) run a whole check over
// the boot-menu window. Typed texts leave the fields as they are read and are
// overwritten once compared. Everything here runs on the GUI thread; the
// dialogs are made for one question, run modally and deleted.
#pragma once

#include <memory>

#include "appframe/operation_dialog.h"
#include "bootmenu/passwords.h"

namespace FX {
class FXKPasswordDialog;
}

// The shell window's power-off command (SEL_COMMAND), sent by the start-up
// prompt when it is cancelled.
constexpr FX::FXuint kShellPowerOffCommand = 20081;

class BootmenuPasswordDialog : public FX::FXKOperationDialog {
    FXDECLARE(BootmenuPasswordDialog)
public:
    enum {
        ID_SECRET_QUESTION = ID_DIALOG_LAST // SEL_COMMAND from the "Secret Question" button
    };

    // `file`: the entry-password file of this check (not owned; it outlives
    // the dialog). The button is shown when it offers its secret question;
    // null shows none.
    BootmenuPasswordDialog(FX::FXWindow* owner, const FX::FXWString& title, const FX::FXWString& text,
                           const EntryPasswordFile* file = nullptr);
    ~BootmenuPasswordDialog() override;

    // The password field's text, taken out of the field (read once).
    FX::FXWString getText();
    // True once the right answer to the secret question accepted the dialog.
    bool isSecretQuestionUsed() const { return secretQuestionUsed_; }

    FX::FXTextField* getPasswordField() const { return passwordField_; }
    FX::FXButton* getSecretQuestionButton() const { return secretQuestionButton_; }

    // The button row with its paddings, at least the operation dialog's
    // minimal width.
    FX::FXint getDefaultWidth() override;
    // The password field takes the focus.
    void create() override;

    // Asks the secret question; the right answer accepts this dialog, a
    // wrong one shows "The password is incorrect. Access denied." and leaves
    // it open.
    long onCmdSecretQuestion(FX::FXObject*, FX::FXSelector, void*);

protected:
    BootmenuPasswordDialog() {}

private:
    const EntryPasswordFile* file_ = nullptr;
    FX::FXTextField* passwordField_ = nullptr;
    FX::FXButton* secretQuestionButton_ = nullptr;
    bool secretQuestionUsed_ = false;
};

class BootmenuSecretQuestionDialog : public FX::FXKOperationDialog {
    FXDECLARE(BootmenuSecretQuestionDialog)
public:
    // `text`: the question (plain text).
    BootmenuSecretQuestionDialog(FX::FXWindow* owner, const FX::FXWString& title, const FX::FXWString& text);
    ~BootmenuSecretQuestionDialog() override;

    // The answer field's text, taken out of the field (read once).
    FX::FXWString getAnswer();
    FX::FXTextField* getAnswerField() const { return answerField_; }

    FX::FXint getDefaultWidth() override { return getMinimalWidth(); }
    // The answer field takes the focus.
    void create() override;

protected:
    BootmenuSecretQuestionDialog() {}

private:
    FX::FXTextField* answerField_ = nullptr;
};

// The entry check's dialogs over the boot-menu window `shell`.
class BootmenuEntryPrompt : public EntryPasswordPrompt {
public:
    explicit BootmenuEntryPrompt(FX::FXWindow* shell) : shell_(shell) {}
    bool askPassword(bool factoryArea, const EntryPasswordFile& file, Processor::String& typed,
                     bool& secretQuestionUsed) override;
    void showAccessDenied() override;

private:
    FX::FXWindow* shell_;
};

// The start-up prompt over the boot-menu window `shell`, which also gets
// the power-off command (the last prompt is its sender).
class BootmenuStartupPrompt : public StartupPasswordPrompt {
public:
    explicit BootmenuStartupPrompt(FX::FXWindow* shell);
    ~BootmenuStartupPrompt() override;
    bool askPassword(Processor::String& typed) override;
    void powerOff() override;

private:
    FX::FXWindow* shell_;
    std::unique_ptr<FX::FXKPasswordDialog> dialog_;
};

// Before an entry other than "continue" runs: true when it may run
// (checkEntryPassword with the dialogs over `shell`, on the boot disk).
bool checkItemPassword(FX::FXWindow* shell);

// Before the menu is used: returns once the start-up password (the
// resources' "password") was typed, at once when none is set. Cancelling
// sends `shell` the power-off command and asks again when the machine keeps
// running.
void checkStartupPassword(FX::FXWindow* shell);
