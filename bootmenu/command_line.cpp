/*
 * Carries the kernel command line from the loader's record to the editor and back, putting in the
 * default line on the first edit.
 */
#include "bootmenu/command_line.h"

#include <cstring>

bool& firstCommandLineEdit() {
    static bool first = true;
    return first;
}

FX::FXWString beginCommandLineEdit(HostBootMenuBlock* record, bool& firstEdit) {
    if (firstEdit) {
        // Copies six bytes, the five letters and the NUL; what follows in the field stays but lies
        // behind the terminator.
        if (record)
            std::memcpy(record->commandLine, kDefaultCommandLine, sizeof kDefaultCommandLine);
        firstEdit = false;
    }
    FX::FXWString text;
    if (record) {
        std::string line = readHostCommandLine(*record);
        text.fromANSI(line.data(), FX::FXint(line.size()));
    }
    return text;
}

void acceptCommandLine(HostBootMenuBlock* record, const FX::FXWString& text) {
    if (!record)
        return;
    record->flags = kHostFlagCommandLineEdited;
    text.getANSI(record->commandLine, FX::FXint(sizeof record->commandLine));
}
