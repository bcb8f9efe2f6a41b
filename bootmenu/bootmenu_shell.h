// bootmenu_shell: the boot menu's one window, a markup-built shell window
// with the boot-menu layout. Its constructor reads the menu definition (the
// resource "pxe_bootmenu.xml", else the file "bootmenu.xml" of the boot disk,
// else the definition built into the module), builds the entries from it,
// reads the network configuration and the loader's record, and prepares the
// entries (bootmenu/boot_entries.h); once
// the application has checked the start-up password the window counts down
// to the default entry, stops counting at the first key press or mouse
// action, moves the selection when a letter is typed, opens the kernel
// command-line editor on its key, and switches the machine off or restarts
// it on command.
//
// The window owns its copies of the record and of the loader's name table;
// the verb processor owns the execute handler. GUI thread only.
#pragma once

#include <memory>

#include "bootmenu/boot_entries.h"
#include "bootmenu/execute_handler.h"
#include "shell/markup_shell_window.h"

namespace FX {

class bootmenu_shell : public FXKXMLShellWindow, public ExecuteHost {
    FXDECLARE(bootmenu_shell)
public:
    enum {
        ID_RESTART = 20084,        // SEL_COMMAND: the restart accelerator (Ctrl+Alt+Delete)
        ID_COUNTDOWN_TICK = 20085, // SEL_TIMEOUT: one second of the countdown
        ID_START_COUNTDOWN = 20086 // SEL_CHORE: the countdown starts
    };

    bootmenu_shell(FXApp* app, FXuint shellKey);
    ~bootmenu_shell() override;

    // The entries' list takes the keyboard focus, so Return and the arrow
    // keys reach it.
    void create() override;
    void destroy() override;

    // The start-up password check (returns when the right password was typed
    // or none is set; cancelling switches the machine off).
    void checkStartupPassword();
    // Queues the chore that starts the countdown (the application calls it
    // once the start-up check has returned).
    void queueCountdown();

    // ExecuteHost.
    ShellCommand* currentEntry() override;
    FXuint askConfirmation(const FXWString& text) override;
    bool checkItemPassword() override;
    void powerOff() override;
    void closeMenu() override;

    // Stops a running countdown for good (help restored, mouse released).
    long stopCountdown();
    void updateCountdownHelp();
    void openKernelCommandLineEditor();

    long onCmdPowerOff(FXObject*, FXSelector, void*);
    long onCmdRestart(FXObject*, FXSelector, void*);
    long onKeyPress(FXObject*, FXSelector, void*);
    long onKeyRelease(FXObject*, FXSelector, void*);
    long onStartCountdown(FXObject*, FXSelector, void*);
    long onCountdownTick(FXObject*, FXSelector, void*);
    long onStopCountdown(FXObject*, FXSelector, void*);

    // For tests and the application.
    HostBootMenuBlock* getRecord() const { return record_.get(); }
    FXint getCountdown() const { return countdown_; }
    bool isCountingDown() const { return countdownTimer_.valid(); }
    ShellCommand* getDefaultEntry() const { return defaultEntry_; }
    execute_handler* getExecuteHandler() const { return executeHandler_; }

protected:
    bootmenu_shell() {}

private:
    std::unique_ptr<HostBootMenuBlock> record_; // null when no loader answered
    FXuint recordAddress_ = 0;
    std::unique_ptr<char[]> entryNames_;
    FXint countdown_ = kNoCountdown;
    FXTimerHandle countdownTimer_;
    ShellCommand* defaultEntry_ = nullptr; // the window's record, not owned
    FXuint shellKey_ = 0;
    execute_handler* executeHandler_ = nullptr; // owned by the verb processor
    FXWString savedHelp_;
};

} // namespace FX
