/*
 * Carries out the shell's current entry: doExecute, the verb's way in, leads to execute, where the
 * confirmation, the lookup and the password can each stop the run before anything reaches the
 * loader's record. The selection is written before the menu is told to close.
 */
#include "bootmenu/execute_handler.h"

#include "appframe/message_box.h"
#include "bootmenu/loader_link.h"
#include "shell/shell_command.h"

namespace FX {

execute_handler::execute_handler(ExecuteHost* shell, HostBootMenuBlock* record, FXuint recordAddress,
                                 const char* entryNames)
    : shell_(shell), record_(record), recordAddress_(recordAddress), entryNames_(entryNames) {}

execute_handler::~execute_handler() {}

FXint execute_handler::doExecute(void*) { return execute(0); }

void execute_handler::doUpdate(Processor::VerbControl* control, FXuval) { enableControl(control, 1); }

FXint execute_handler::execute(FXint) {
    ShellCommand* entry = shell_->currentEntry();
    if (entry) {
        const FXWString confirmation = entry->getProperty("messagebox_confirmation");
        if (!confirmation.empty() && shell_->askConfirmation(confirmation) != MESSAGEBOX_YES)
            return 0;
    }
    const std::string name = entry ? entry->getPropertyString("name") : std::string();
    const int index = findHostEntry(record_, entryNames_, name);
    if (index < 0)
        return 0;
    // kHostEntryShutdown is 100, so it passes the test for negative answers and has to be caught
    // here, or 100 would go to the loader as an index. No password is asked on this path.
    if (index == kHostEntryShutdown) {
        shell_->powerOff();
        return 0;
    }
    if (!equalsIgnoringCase(name, "continue") && !shell_->checkItemPassword())
        return 0;
    writeHostSelection(record_, recordAddress_, unsigned(index));
    shell_->closeMenu();
    return 0;
}

} // namespace FX
