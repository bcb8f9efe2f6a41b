#include "bootmenu/bootmenu_shell.h"

#include "appframe/app.h"
#include "appframe/message_box.h"
#include "bootmenu/loader_link.h"
#include "bootmenu/passwords.h"

namespace FX {

namespace {

// The restart accelerator in the original build's notation: Control (8) and
// Alt (0x10) with Delete (0xFF1C).
constexpr FXuint kRestartHotKey = 0x18FF1C;

// The four panes, no decorations.
constexpr FXuint kBootmenuShellOptions =
    SHELL_PANE_TOPFRAME | SHELL_PANE_SIDEPANEL | SHELL_PANE_MAINPANEL | SHELL_PANE_BOTTOMFRAME;

// The largest name table the record can announce: 255 names of 16 bytes.
constexpr size_t kEntryNamesSize = 255 * kHostEntryNameSize;

} // namespace

FXDEFMAP(bootmenu_shell)
bootmenuShellMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_POWER_OFF, bootmenu_shell::onCmdPowerOff),
    FXMAPFUNC(SEL_COMMAND, bootmenu_shell::ID_RESTART, bootmenu_shell::onCmdRestart),
    FXMAPFUNC(SEL_KEYPRESS, 0, bootmenu_shell::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, bootmenu_shell::onKeyRelease),
    FXMAPFUNC(SEL_CHORE, bootmenu_shell::ID_START_COUNTDOWN, bootmenu_shell::onStartCountdown),
    FXMAPFUNC(SEL_TIMEOUT, bootmenu_shell::ID_COUNTDOWN_TICK, bootmenu_shell::onCountdownTick),
    FXMAPFUNC(SEL_MOTION, 0, bootmenu_shell::onStopCountdown),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, bootmenu_shell::onStopCountdown),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, bootmenu_shell::onStopCountdown),
};

FXIMPLEMENT(bootmenu_shell, FXKShellWindow, bootmenuShellMap, ARRAYNUMBER(bootmenuShellMap))

bootmenu_shell::bootmenu_shell(FXApp* app, FXuint shellKey)
    : FXKShellWindow(app, FXString(), nullptr, nullptr, kBootmenuShellOptions, 0, 0, 800, 600, 0, 0, 0, 0, 0,
                     0),
      shellKey_(shellKey) {
    // The loader's record and its name table.
    auto record = std::make_unique<HostBootMenuBlock>();
    const unsigned long address = readHostBootMenuBlock(record.get());
    if (address != 0) {
        record_ = std::move(record);
        recordAddress_ = FXuint(address);
        entryNames_.reset(new char[kEntryNamesSize]());
        readHostEntryNames(entryNames_.get(), *record_);
    }

    BootDefault chosen = chooseBootDefault(listCommands(), record_.get(), entryNames_.get(), nullptr,
                                           [this](ShellCommand* entry) { removeCommand(entry); });
    defaultEntry_ = chosen.entry;
    countdown_ = chosen.countdown;
    savedHelp_ = chosen.savedHelp;
    if (defaultEntry_)
        selectCommand(defaultEntry_);

    executeHandler_ = new execute_handler(this, record_.get(), recordAddress_, entryNames_.get());
    registerVerb("execute", executeHandler_);

    if (getAccelTable())
        addAccelOriginal(getAccelTable(), kRestartHotKey, this, FXSEL(SEL_COMMAND, ID_RESTART));
}

bootmenu_shell::~bootmenu_shell() {}

void bootmenu_shell::destroy() {
    removeTimeout(getApp(), countdownTimer_);
    FXKShellWindow::destroy();
}

void bootmenu_shell::queueCountdown() {
    if (FXKelvaneApp* app = dynamic_cast<FXKelvaneApp*>(getApp()))
        app->addChore(this, ID_START_COUNTDOWN, nullptr, nullptr, true);
}

void bootmenu_shell::checkStartupPassword() {}

ShellCommand* bootmenu_shell::currentEntry() { return getCurrentCommand(); }

FXuint bootmenu_shell::askConfirmation(const FXWString& text) {
    return showSimpleMessageBox(this, MESSAGEBOX_CONFIRMATION, text, FXWString(),
                                (1u << MESSAGEBOX_DEFAULT_SHIFT) | MESSAGEBOX_YES | MESSAGEBOX_NO,
                                FXWString(), FXWString());
}

bool bootmenu_shell::checkItemPassword() { return true; }

void bootmenu_shell::powerOff() { powerOffMachine(); }

void bootmenu_shell::closeMenu() { handle(this, FXSEL(TK_SEL_CLOSE, 0), nullptr); }

long bootmenu_shell::onCmdPowerOff(FXObject*, FXSelector, void*) {
    powerOffMachine();
    return 1;
}

long bootmenu_shell::onCmdRestart(FXObject*, FXSelector, void*) {
    restartMachine();
    return 1;
}

long bootmenu_shell::onStartCountdown(FXObject*, FXSelector, void*) {
    if (defaultEntry_)
        selectCommand(defaultEntry_);
    if (countdown_ == 0) {
        executeHandler_->execute(0);
    } else if (countdown_ > 0) {
        countdownTimer_ = addTimeout(getApp(), this, FXSEL(SEL_TIMEOUT, ID_COUNTDOWN_TICK), 1000);
        updateCountdownHelp();
        grab();
    }
    return 1;
}

long bootmenu_shell::onCountdownTick(FXObject*, FXSelector, void*) {
    --countdown_;
    if (countdown_ == 0) {
        stopCountdown(); // help restored, mouse released
        executeHandler_->execute(0);
        return 1;
    }
    countdownTimer_ = addTimeout(getApp(), this, FXSEL(SEL_TIMEOUT, ID_COUNTDOWN_TICK), 1000);
    updateCountdownHelp();
    return 1;
}

long bootmenu_shell::stopCountdown() {
    if (!countdownTimer_)
        return 1;
    removeTimeout(getApp(), countdownTimer_);
    updateCountdownHelp();
    ungrab();
    return 1;
}

long bootmenu_shell::onStopCountdown(FXObject*, FXSelector, void*) { return stopCountdown(); }

void bootmenu_shell::updateCountdownHelp() {
    if (!defaultEntry_)
        return;
    if (countdownTimer_)
        defaultEntry_->setProperty("help", countdownHelp(*defaultEntry_, countdown_));
    else
        defaultEntry_->setProperty("help", savedHelp_);
}

long bootmenu_shell::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    stopCountdown();
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (FXuint(event->code) == shellKey_) {
        openKernelCommandLineEditor();
        return 1;
    }
    const FXWString text = FXWString::fromUTF8(event->text);
    if (text.empty())
        return FXMainWindow::onKeyPress(sender, sel, ptr);
    if (ShellCommand* next = findEntryByLetter(listCommands(), getCurrentCommand(), text.at(0))) {
        selectCommand(next);
        return 1;
    }
    return FXMainWindow::onKeyPress(sender, sel, ptr);
}

long bootmenu_shell::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (FXuint(event->code) == shellKey_)
        return 1;
    return FXShell::onKeyRelease(sender, sel, ptr);
}

void bootmenu_shell::openKernelCommandLineEditor() {}

} // namespace FX
