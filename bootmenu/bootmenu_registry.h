// The boot menu's settings store: the toolkit's registry in memory only.
// Settings written during a run are read back in that run and never reach a
// file; nothing of an earlier run is read.
#pragma once

#include "appframe/app.h"
#include "runtime/common/settings_file.h"

namespace FX {

class bootmenu_registry : public FXKRegistry {
public:
    bootmenu_registry(); // no application and no vendor name
    ~bootmenu_registry() override;

    // Both touch no file and answer true.
    bool read() override;
    bool write() override;
};

// What the boot-menu application's makeRegistry answers: a store over a new
// bootmenu_registry that it owns.
FXSettingsStore* makeBootmenuSettingsStore();

} // namespace FX
