// The boot entries as the boot-menu window prepares and uses them: which of
// the menu definition's entries stay (those the loader offers), which one is
// the default and how long the countdown to it runs, the help line while it
// counts, and the entry that a typed letter moves the selection to.
//
// Plain functions over the shell window's command records (ShellCommand),
// given in registration order; the window removes records through the
// callback. GUI thread only (the records belong to the window).
#pragma once

#include <functional>
#include <vector>

#include "runtime/common/boot_loader.h"
#include "runtime/markup/xml_node.h"
#include "shell/shell_command.h"

namespace FX {

// The countdown of a default entry: seconds; -1 none; 0 execute at once.
constexpr FXint kNoCountdown = -1;
// The countdown that a network configuration's "default" element without
// a "timeout" gives.
constexpr FXint kConfigCountdown = 10;

struct BootDefault {
    ShellCommand* entry = nullptr; // the entry the countdown executes
    FXint countdown = kNoCountdown;
    FXWString savedHelp; // the entry's own "help", put back when the countdown stops
};

// Filters the entries and chooses the default. With a record: every entry
// whose "name" the loader does not offer is removed (`remove`); the entry
// that the network configuration's "default" element names (by "guid" or
// by "name"; the last match wins) becomes the default with the element's
// "timeout" (10 when missing); failing that, the first entry whose
// "default" is a non-zero number, with its own "timeout". Without a record
// nothing is removed and nothing but the fall-back below chooses. When
// nothing chose, the first remaining entry is the default without a
// countdown. `records` is a copy: `remove` may change the window's list.
BootDefault chooseBootDefault(std::vector<ShellCommand*> records, const HostBootMenuBlock* record,
                              const char* entryNames, const xml_node* config,
                              const std::function<void(ShellCommand*)>& remove);

// The text of an entry's title markup: what stands after its first ">" and
// before its last "</font>" (from the start without a ">", to the end
// without a "</font>").
FXWString bootEntryTitleText(const FXWString& title);

// The entry after `current` (in registration order, wrapping round once)
// whose title text starts with `key` (both lowercased); `current` itself
// never counts. From the first record when `current` is null. Null when
// none matches.
ShellCommand* findEntryByLetter(const std::vector<ShellCommand*>& records, const ShellCommand* current,
                                char16_t key);

// The help line while the countdown runs: the entry's "timeout_help" with
// the seconds left for "{0}" (empty without a "timeout_help").
FXWString countdownHelp(const ShellCommand& entry, FXint seconds);

} // namespace FX
