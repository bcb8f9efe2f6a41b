// The boot menu's side of the link to the boot loader: matching menu entries
// to the loader's entries, and the two ways of leaving without the loader,
// switching the machine off through the BIOS power management (APM) and a
// warm restart. Reading and writing the loader's record is the runtime's
// (runtime/common/boot_loader.h).
#pragma once

#include <string>

#include "runtime/common/boot_loader.h"

// findHostEntry's answers besides an index.
constexpr int kHostEntryShutdown = 100; // the entry "shutdown"
constexpr int kHostEntryNone = -1;      // the loader offers no such entry

// Whether `name` equals `expected` when ASCII letters are compared without
// case (as entry names are matched).
bool equalsIgnoringCase(const std::string& name, const char* expected);

// The index of the loader's entry called `name` in the name table `names`
// (record->entryCount names of 16 bytes, padded with spaces; letter case of
// ASCII letters ignored); kHostEntryShutdown for "shutdown" whatever the table
// holds; kHostEntryNone without a record, for a name the table lacks, and for
// "continue" when the record's flags say the loader does not offer it.
int findHostEntry(const HostBootMenuBlock* record, const char* names, const std::string& name);

// One BIOS keyboard-status call (interrupt 16h, AH=01h); the answer is not
// used. It runs right before every power-off and restart.
void pollKeyboard();

// Sets the BIOS warm-boot flag and far-calls the reset vector F000:FFF0.
// Returns only when the restart did not happen.
void warmReboot();

// Switches the machine off through APM (interrupt 15h from protected mode):
// installation check (version 1.01 or later), connect, driver version, set
// power state "off" for all devices, disconnect. Returns 0 when the firmware
// has no APM or refuses, or when the machine stays on.
int apm_power_off();

// What the menu runs for a power-off and a restart: pollKeyboard, then
// apm_power_off or warmReboot. They return when the machine keeps running.
void powerOffMachine();
void restartMachine();
