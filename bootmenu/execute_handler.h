// execute_handler: the handler of the verb "execute", which every boot entry
// runs, whether the user activates it or the countdown ends. It takes the
// shell window's current entry, asks for confirmation where the entry
// carries a confirmation text, looks the entry's name up in the loader's
// table, and then switches the machine off ("shutdown"), or checks the entry
// password, hands the entry's index to the loader and closes the menu.
//
// The handler reaches the shell window through ExecuteHost (the boot-menu
// window implements it). The record and the name table are the window's
// copies; the handler does not own them. The verb processor owns the
// handler. GUI thread only.
#pragma once

#include "richtext/verb_binding.h"
#include "runtime/common/boot_loader.h"

namespace FX {

class ShellCommand;

// What executing needs of the shell window.
class ExecuteHost {
public:
    virtual ~ExecuteHost() = default;
    // The current entry; null when there is none.
    virtual ShellCommand* currentEntry() = 0;
    // The entry's confirmation box (Yes and No, Yes the default); the answer
    // (MESSAGEBOX_YES, MESSAGEBOX_NO, or 2 for Escape).
    virtual FXuint askConfirmation(const FXWString& text) = 0;
    // The entry-password check; true when the entry may run.
    virtual bool checkItemPassword() = 0;
    // Switches the machine off; returns when the firmware refuses.
    virtual void powerOff() = 0;
    // The window-close request: the menu's modal run ends.
    virtual void closeMenu() = 0;
};

class execute_handler : public FXKVerbHandler {
public:
    execute_handler(ExecuteHost* shell, HostBootMenuBlock* record, FXuint recordAddress,
                    const char* entryNames);
    ~execute_handler() override;

    // Executes the current entry; always 0. Repeatable: a refused
    // confirmation or password leaves the menu running.
    FXint execute(FXint argument);
    FXint doExecute(void* data) override;
    // Enables the verb's controls always.
    void doUpdate(Processor::VerbControl* control, FXuval extra) override;

private:
    ExecuteHost* shell_;
    HostBootMenuBlock* record_; // null without a loader
    FXuint recordAddress_;
    const char* entryNames_;
};

} // namespace FX
