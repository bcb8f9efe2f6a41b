/*
 * Builds the boot menu's window and runs its countdown, keys and power commands. The constructor
 * loads the definition, builds the entries, reads the loader's record, lets chooseBootDefault
 * filter them and pick the default, then creates the execute handler; the later steps need the
 * results of the earlier ones. Afterwards queueCountdown leads to onStartCountdown, which arms a
 * one-second timer that onCountdownTick renews until zero. Key and mouse handlers end the count
 * through stopCountdown. They share countdownTimer_, which also decides whether the default entry
 * shows the countdown line or its own help.
 */
#include "bootmenu/bootmenu_shell.h"

#include <cstring>
#include <vector>

#include "appframe/app.h"
#include "appframe/message_box.h"
#include "bootmenu/linux_dialog.h"
#include "bootmenu/loader_link.h"
#include "bootmenu/password_dialogs.h"
#include "bootmenu/pxe_config.h"
#include "platform/osfiles.h"
#include "runtime/common/resources.h"
#include "shell/category_view.h"
#include "shell/shell_layouts.h"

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

// The largest menu definition or image read from the boot disk.
constexpr uint32_t kBootDiskFileLimit = 16u << 20;

// The boot menu's accessor of the module's archive and the resource-open
// hook that was in place before the boot menu's (called first).
Common::DynamicResourceAccessor* g_bootmenuAccessor = nullptr;
resource_open_function g_previousOpenHook = nullptr;
bool g_openHookInstalled = false;

// A file of the boot disk read whole into memory (through OSFiles); null
// when it does not open, can't be read or is larger than the limit.
si_file* openBootDiskFile(const char* name) {
    OSFile* file = OSFiles().open(name, 0);
    if (!file)
        return nullptr;
    std::unique_ptr<si_file> result;
    const int64_t size = file->size();
    // A file of exactly 16 MiB is still accepted. An empty file yields an empty stream, not null,
    // while a read that delivers fewer bytes than the size announced yields null.
    if (size >= 0 && size <= int64_t(kBootDiskFileLimit)) {
        std::vector<char> bytes(static_cast<std::size_t>(size));
        uint32_t done = 0;
        if (bytes.empty() || (file->read(bytes.data(), uint32_t(size), done) && done == uint32_t(size)))
            result.reset(new buf_ifile<char>(bytes.data(), uint32_t(bytes.size()), true));
    }
    file->close();
    return result.release();
}

// While an external definition is in use, resources are taken from the
// module's archive first, then through the boot menu's accessor, then from
// the boot disk (the layout's logo "bootmenu_logo.png" as "menulogo.png").
si_file* openBootmenuResource(const char* name) {
    if (g_previousOpenHook)
        if (si_file* f = g_previousOpenHook(name))
            return f;
    if (g_bootmenuAccessor) {
        const FXWString wide = FXWString::fromLatin1(name);
        if (si_file* f = g_bootmenuAccessor->open(wide.text()))
            return f;
    }
    return openBootDiskFile(std::strcmp(name, "bootmenu_logo.png") == 0 ? "menulogo.png" : name);
}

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

FXIMPLEMENT(bootmenu_shell, FXKXMLShellWindow, bootmenuShellMap, ARRAYNUMBER(bootmenuShellMap))

bootmenu_shell::bootmenu_shell(FXApp* app, FXuint shellKey)
    : FXKXMLShellWindow(app, FXString(), kBootmenuShellOptions, 0, 0, 800, 600, 0, 0, 0, 0, 0, 0),
      shellKey_(shellKey) {
    removeAllLayouts();
    registerLayout(std::string(), createShellLayoutMenu(this, 0, SHELL_MENU_POWER_OFF));

    // The menu definition, first found wins.
    Common::GetResourceAccessor();
    // The accessor is a global, so a further window first frees the one still in place; deleting
    // null does nothing.
    delete g_bootmenuAccessor;
    g_bootmenuAccessor = Common::CreateDynamicResourceAccessor(u"");
    std::unique_ptr<si_file> stream(g_bootmenuAccessor ? g_bootmenuAccessor->open(u"pxe_bootmenu.xml")
                                                       : nullptr);
    if (!stream)
        stream.reset(openBootDiskFile("bootmenu.xml"));
    // Set before the definition is loaded, so that opens made while the window is built can
    // already pass through the hook. It is saved only once: a second save would store
    // openBootmenuResource as its own predecessor, and it would call itself without end.
    if (stream && !g_openHookInstalled) {
        g_previousOpenHook = resource_open_hook;
        resource_open_hook = &openBootmenuResource;
        g_openHookInstalled = true;
    }
    xml_document* description = loadWindowDescription(stream.get());
    stream.reset();
    std::unique_ptr<xml_node> config;
    if (description) {
        createMenuByName(description, FXWString(u"menu_default"));
        buildGroups(description, FXWString());
        // The configuration has to be read before freeWindowDescription, because it is taken from
        // the description's root; chooseBootDefault needs it further down.
        config = loadPxeMenuConfig(description->root());
        freeWindowDescription(description);
    }

    // The loader's record and its name table.
    auto record = std::make_unique<HostBootMenuBlock>();
    // Address 0 means that no loader answered. The local record is then dropped and record_ stays
    // null, which makes chooseBootDefault keep all the entries and ignore the configuration.
    const unsigned long address = readHostBootMenuBlock(record.get());
    if (address != 0) {
        record_ = std::move(record);
        recordAddress_ = FXuint(address);
        // The trailing parentheses zero the table, so slots that readHostEntryNames does not fill
        // hold no random bytes.
        entryNames_.reset(new char[kEntryNamesSize]());
        readHostEntryNames(entryNames_.get(), *record_);
    }

    BootDefault chosen = chooseBootDefault(listCommands(), record_.get(), entryNames_.get(), config.get(),
                                           [this](ShellCommand* entry) { removeCommand(entry); });
    defaultEntry_ = chosen.entry;
    countdown_ = chosen.countdown;
    savedHelp_ = chosen.savedHelp;
    if (defaultEntry_)
        selectCommand(defaultEntry_);

    // The handler is given plain pointers to buffers this window owns, so it is created after both
    // are filled. Without a loader both pointers are null and the address is 0.
    executeHandler_ = new execute_handler(this, record_.get(), recordAddress_, entryNames_.get());
    registerVerb("execute", executeHandler_);

    if (getAccelTable())
        addAccelOriginal(getAccelTable(), kRestartHotKey, this, FXSEL(SEL_COMMAND, ID_RESTART));
}

bootmenu_shell::~bootmenu_shell() {
    removeTimeout(getApp(), countdownTimer_); // a window deleted without destroy
    // The hook stays; without the accessor it goes on to the boot disk.
    delete g_bootmenuAccessor;
    // openBootmenuResource tests this pointer, and the hook outlives the window, so a deleted
    // accessor must not stay in it.
    g_bootmenuAccessor = nullptr;
}

void bootmenu_shell::create() {
    FXKXMLShellWindow::create();
    if (FXWindow* entries = getCategoryView())
        entries->setFocus();
}

void bootmenu_shell::destroy() {
    // Cancelled before the base class tears the window down, so that no tick arrives in a window
    // already destroyed.
    removeTimeout(getApp(), countdownTimer_);
    FXKXMLShellWindow::destroy();
}

void bootmenu_shell::queueCountdown() {
    // The chore runs from the event loop, which bootmenu_app::run enters right after this call.
    // Under any other application class nothing is queued and the countdown does not start.
    if (FXKelvaneApp* app = dynamic_cast<FXKelvaneApp*>(getApp()))
        app->addChore(this, ID_START_COUNTDOWN, nullptr, nullptr, true);
}

// The leading :: is needed because the member of the same name hides the free function.
void bootmenu_shell::checkStartupPassword() { ::checkStartupPassword(this); }

ShellCommand* bootmenu_shell::currentEntry() { return getCurrentCommand(); }

FXuint bootmenu_shell::askConfirmation(const FXWString& text) {
    return showSimpleMessageBox(this, MESSAGEBOX_CONFIRMATION, text, FXWString(),
                                (1u << MESSAGEBOX_DEFAULT_SHIFT) | MESSAGEBOX_YES | MESSAGEBOX_NO,
                                FXWString(), FXWString());
}

bool bootmenu_shell::checkItemPassword() { return ::checkItemPassword(this); }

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
    // execute is not told which entry to run, and currentEntry answers the selected one, so the
    // default is selected before anything can execute.
    if (defaultEntry_)
        selectCommand(defaultEntry_);
    if (countdown_ == 0) {
        executeHandler_->execute(0);
    } else if (countdown_ > 0) {
        // The timer is set first because updateCountdownHelp looks at it to choose the text. The
        // grab then directs mouse events to this window even over its child widgets, so that a
        // movement or click there stops the countdown too.
        countdownTimer_ = addTimeout(getApp(), this, FXSEL(SEL_TIMEOUT, ID_COUNTDOWN_TICK), 1000);
        updateCountdownHelp();
        grab();
    }
    return 1;
}

long bootmenu_shell::onCountdownTick(FXObject*, FXSelector, void*) {
    // From 3, the help shows 3 at the start, 2 after one second and 1 after two; the third tick
    // reaches 0 and executes. A timeout fires once, so each tick above zero sets the next.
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
    // Without a timer there is no help to restore and no grab to release. Mouse movements and key
    // presses keep calling this long after the countdown has ended.
    if (!countdownTimer_)
        return 1;
    // The timer goes before the help update: while it is set, updateCountdownHelp would write the
    // countdown line again. countdown_ keeps the seconds that were left.
    removeTimeout(getApp(), countdownTimer_);
    updateCountdownHelp();
    ungrab();
    return 1;
}

long bootmenu_shell::onStopCountdown(FXObject*, FXSelector, void*) { return stopCountdown(); }

void bootmenu_shell::updateCountdownHelp() {
    if (!defaultEntry_)
        return;
    // The countdown line is made from "timeout_help", a separate property, so overwriting "help"
    // every second loses only the text kept in savedHelp_.
    if (countdownTimer_)
        defaultEntry_->setProperty("help", countdownHelp(*defaultEntry_, countdown_));
    else
        defaultEntry_->setProperty("help", savedHelp_);
}

long bootmenu_shell::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    // Comes before any test of the key, so that keys which select nothing, and the editor's key,
    // stop the countdown too.
    stopCountdown();
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (FXuint(event->code) == shellKey_) {
        openKernelCommandLineEditor();
        return 1;
    }
    const FXWString text = FXWString::fromUTF8(event->text);
    if (text.empty())
        return FXMainWindow::onKeyPress(sender, sel, ptr);
    // Only the first character counts. The search begins after the current entry, so typing the
    // same letter again steps through all entries that start with it.
    if (ShellCommand* next = findEntryByLetter(listCommands(), getCurrentCommand(), text.at(0))) {
        selectCommand(next);
        return 1;
    }
    return FXMainWindow::onKeyPress(sender, sel, ptr);
}

long bootmenu_shell::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // The press was handled in onKeyPress without the base class, so its release is kept from the
    // base class as well.
    if (FXuint(event->code) == shellKey_)
        return 1;
    return FXShell::onKeyRelease(sender, sel, ptr);
}

void bootmenu_shell::openKernelCommandLineEditor() { runCommandLineEditor(this, record_.get()); }

} // namespace FX
