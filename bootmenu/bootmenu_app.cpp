#include "bootmenu/bootmenu_app.h"

#include "bootmenu/bootmenu_registry.h"
#include "bootmenu/bootmenu_shell.h"
#include "bootmenu/stock_atoms.h"

// Last: Xlib's macros (None, Bool ...) would clash with the headers above.
#include <X11/Xlib.h>

namespace FX {

namespace {

// The toolkit's application option word the boot menu asks for; stock FOX
// has no such options (FXKelvaneApp keeps it reserved).
constexpr FXuint kBootmenuAppOptions = 2;

} // namespace

bootmenu_app::bootmenu_app(FXuint shellKey)
    : FXKelvaneApp(FXWString(), FXWString(), 0, kBootmenuAppOptions), shellKey_(shellKey) {
    GrEnableFreeType(true);
    FXVideoInfo mode;
    mode.width = 800;
    mode.height = 600;
    mode.bitsPerPixel = 24;
    setDefaultVideoMode(mode);
    for (const BootmenuStockAtom& atom : kBootmenuStockAtoms)
        registerSystemAtom(atom.kind, atom.number, atom.name);
    new FXToolTip(this, 0, 0, 0, 0, 0); // the toolkit owns it
}

bootmenu_app::~bootmenu_app() {}

bool bootmenu_app::dispatchEvent(FXRawEvent& ev) {
    const bool handled = FXKelvaneApp::dispatchEvent(ev);
    if (ev.xany.type == MapNotify)
        if (auto* top = dynamic_cast<FXTopWindow*>(findWindowWithId(ev.xmap.window)))
            if (top->shown())
                top->setFocus();
    return handled;
}

void bootmenu_app::init(int& argc, char** argv, bool connect) {
    FXKelvaneApp::init(argc, argv, connect);
    shell_ = new bootmenu_shell(this, shellKey_);
}

FXint bootmenu_app::run() {
    shell_->show();
    shell_->checkStartupPassword();
    // Only now: a countdown must not run out (and execute the default
    // entry) while the start-up prompt is still asking.
    shell_->queueCountdown();
    return runModalWhileShown(shell_);
}

FXSettingsStore* bootmenu_app::makeRegistry() { return makeBootmenuSettingsStore(); }

bool bootmenu_app::getSystemDefaultColor(FXint number, FXColor& color) {
    if (bootmenuDefaultColor(number, color))
        return true;
    return FXKelvaneApp::getSystemDefaultColor(number, color);
}

bool bootmenu_app::getSystemDefaultFont(FXint number, FXFontDescW& desc) {
    FXFontDescW stock0;
    if ((number == 26 || number == 27) && getSystemDefaultFont(0, stock0))
        return bootmenuDefaultFont(number, stock0, desc);
    return FXKelvaneApp::getSystemDefaultFont(number, desc);
}

} // namespace FX
