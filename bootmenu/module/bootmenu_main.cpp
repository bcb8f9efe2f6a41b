// The module's one exported function: the boot loader calls it once the
// module is loaded. The choice goes back through the loader's record (or the
// machine is switched off or restarted), never through the result.
#include "bootmenu/bootmenu_app.h"
#include "platform/toolkit/fxmapping.h"

extern "C" __attribute__((visibility("default"))) int bootmenu_main(int argc, char** argv) {
    FX::bootmenu_app app(FX::TK_KEY_F11);
    app.init(argc, argv);
    app.create();
    app.run();
    app.destroy();
    return 0;
}
