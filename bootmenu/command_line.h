// The kernel command line in the loader's record, as the editor (F11) shows
// and stores it. The line is 8-bit text of the system's code page in the
// record's 256-byte field: at most 255 bytes and its terminating NUL.
#pragma once

#include "platform/toolkit/fxwstring.h"
#include "runtime/common/boot_loader.h"

// The line every first opening of the editor starts from.
constexpr char kDefaultCommandLine[] = "quiet";

// The flags value that marks an edited command line.
constexpr uint8_t kHostFlagCommandLineEdited = 1;

// The process's first-edit flag: true from the module's load until the
// editor is opened for the first time.
bool& firstCommandLineEdit();

// Opening the editor: the text to show. While `firstEdit` is set the
// record's line becomes "quiet" (whatever the loader put there) and the flag
// is cleared, with or without a record. Without a record the text is empty.
FX::FXWString beginCommandLineEdit(HostBootMenuBlock* record, bool& firstEdit = firstCommandLineEdit());

// Accepting the editor: with a record, flags := 1 and the text goes into the
// field, cut between characters to 255 bytes. Without a record nothing
// changes.
void acceptCommandLine(HostBootMenuBlock* record, const FX::FXWString& text);
