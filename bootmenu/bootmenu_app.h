// bootmenu_app: the boot menu's application object. A thin subclass of the
// widget library's application: it asks for the 800 x 600, 24-bit screen,
// registers the menu's stock fonts and colours (bootmenu/stock_atoms.h),
// keeps its settings in memory for one run (bootmenu_registry), builds the
// boot-menu shell window in init and runs it modally.
//
// The application lives on bootmenu_main's stack and owns the shell window
// through the toolkit's window tree. GUI thread only (the thread that made
// it).
#pragma once

#include "appframe/app.h"

namespace FX {

class bootmenu_shell;

class bootmenu_app : public FXKelvaneApp {
public:
    // `shellKey`: the key that opens the kernel command-line editor
    // (bootmenu_main passes F11).
    explicit bootmenu_app(FXuint shellKey);
    ~bootmenu_app() override;

    // FXKelvaneApp::init, then the shell window is built (it reads the menu
    // definition, the network configuration and the loader's record).
    void init(int& argc, char** argv, bool connect = true) override;
    // Shows the shell, asks for the start-up password where one is set,
    // starts the countdown once that check has returned, and runs the loop
    // until the shell is no longer shown.
    FXint run();

    FXSettingsStore* makeRegistry() override;
    bool getSystemDefaultColor(FXint number, FXColor& color) override;
    bool getSystemDefaultFont(FXint number, FXFontDescW& desc) override;
    // A top window that comes on the screen takes the keyboard: no window
    // manager runs beside the boot menu to hand it over.
    bool dispatchEvent(FXRawEvent& ev) override;

    bootmenu_shell* getShell() const { return shell_; }
    FXuint getShellKey() const { return shellKey_; }

private:
    bootmenu_shell* shell_ = nullptr; // owned by the window tree
    FXuint shellKey_;
};

} // namespace FX
