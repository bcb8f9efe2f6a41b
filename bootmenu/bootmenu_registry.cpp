/*
 * Supplies a registry whose load and save do nothing but report success, so callers carry on with
 * settings held in memory.
 */
#include "bootmenu/bootmenu_registry.h"

namespace FX {

bootmenu_registry::bootmenu_registry() : FXKRegistry(FXWString(), FXWString()) {}

bootmenu_registry::~bootmenu_registry() {}

bool bootmenu_registry::read() { return true; }

bool bootmenu_registry::write() { return true; }

FXSettingsStore* makeBootmenuSettingsStore() { return new FXKRegistryStore(new bootmenu_registry); }

} // namespace FX
