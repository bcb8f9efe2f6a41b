// linux_dialog: the kernel command-line editor that F11 opens in the boot
// menu. An operation dialog with one text field showing the command line of
// the shell window's copy of the loader's record; OK writes the edited line
// back into the record (command_line.h), Cancel leaves the record as the
// opening left it. The first opening after the module is loaded shows
// "quiet" in place of the loader's line.
//
// The record is the caller's and must outlive the dialog; it may be null
// (no loader): the field then starts empty and OK changes nothing. Made,
// run modally and deleted on the GUI thread, once per F11
// (runCommandLineEditor does all three).
#pragma once

#include "appframe/operation_dialog.h"
#include "runtime/common/boot_loader.h"

class linux_dialog : public FX::FXKOperationDialog {
public:
    linux_dialog(FX::FXWindow* owner, HostBootMenuBlock* record);
    ~linux_dialog() override;

    // OK: the field's text into the record (flags := 1); always accepts.
    bool canAccept() override;
    // The field takes the focus when the dialog is created.
    void create() override;

    FX::FXTextField* getField() const { return field_; }

private:
    HostBootMenuBlock* record_ = nullptr;
    FX::FXTextField* field_ = nullptr;
};

// F11: makes the editor over `owner`, runs it as large as the screen and
// deletes it. True when it was accepted (the record then holds the line).
bool runCommandLineEditor(FX::FXWindow* owner, HostBootMenuBlock* record);
