/*
 * Decides which boot entries stay, which one is the default, and which one a typed letter selects.
 * chooseBootDefault is called while the window is built, and its result feeds the countdown; the
 * other functions serve key presses and countdown ticks. findEntryByLetter compares the text that
 * bootEntryTitleText cuts out of the title markup.
 */
#include "bootmenu/boot_entries.h"

#include "bootmenu/loader_link.h"
#include "platform/toolkit/cnumbers.h"
#include "runtime/format/message_format.h"

namespace FX {

BootDefault chooseBootDefault(std::vector<ShellCommand*> records, const HostBootMenuBlock* record,
                              const char* entryNames, const xml_node* config,
                              const std::function<void(ShellCommand*)>& remove) {
    BootDefault chosen;
    std::vector<ShellCommand*> kept;
    if (record) {
        std::string configGuid, configName;
        FXint configTimeout = kConfigCountdown;
        if (config) {
            if (const xml_node* element = config->find_child("default")) {
                configGuid = element->get_attribute("guid", "");
                configName = element->get_attribute("name", "");
                configTimeout = FXint(element->get_attribute_uint("timeout", FXuint(kConfigCountdown)));
            }
        }
        for (ShellCommand* entry : records) {
            const std::string name = entry->getPropertyString("name");
            const std::string guid = entry->getPropertyString("guid");
            if (findHostEntry(record, entryNames, name) < 0) {
                remove(entry);
                continue;
            }
            kept.push_back(entry);
            // Two empty values never count as a match. This branch also replaces a default found
            // earlier: if A has "default" 1 and "timeout" 5 and a later B matches with a
            // configured 20, A with 5 is chosen first, then B with 20.
            if (config && ((!guid.empty() && guid == configGuid) || (!name.empty() && name == configName))) {
                chosen.entry = entry;
                chosen.savedHelp = entry->getProperty("help");
                chosen.countdown = configTimeout;
            } else if (!chosen.entry && atoi32(entry->getPropertyString("default").c_str()) != 0) {
                chosen.countdown = atoi32(entry->getPropertyString("timeout").c_str());
                chosen.entry = entry;
                chosen.savedHelp = entry->getProperty("help");
            }
        }
    } else {
        kept = records;
    }
    // savedHelp stays empty here, which does no harm because the countdown stays at -1 and
    // onStartCountdown then starts no timer.
    if (!chosen.entry && !kept.empty())
        chosen.entry = kept.front();
    return chosen;
}

FXWString bootEntryTitleText(const FXWString& title) {
    const FXint open = title.find(u'>');
    // In "<font>Linux</font>" the first ">" is at 5 and "</font>" at 11, so mid(6, 5) gives
    // "Linux".
    const FXint start = open < 0 ? 0 : open + 1;
    FXint end = title.rfind(FXWString(u"</font>"));
    if (end < start)
        end = title.length();
    return title.mid(start, end - start);
}

ShellCommand* findEntryByLetter(const std::vector<ShellCommand*>& records, const ShellCommand* current,
                                char16_t key) {
    const FXWString wanted = FXWString(1, key).toLower();
    size_t start = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i] == current) {
            start = i + 1;
            break;
        }
    }
    // With three records and the current one at index 1, start is 2 and the visits go 2, 0, 1. An
    // empty list never reaches the modulo.
    for (size_t n = 0; n < records.size(); ++n) {
        ShellCommand* entry = records[(start + n) % records.size()];
        if (entry == current)
            continue;
        const FXWString text = bootEntryTitleText(entry->getProperty("title"));
        if (!text.empty() && text.left(1).toLower() == wanted)
            return entry;
    }
    return nullptr;
}

FXWString countdownHelp(const ShellCommand& entry, FXint seconds) {
    return Processor::FormatMessageWithInt(entry.getProperty("timeout_help"), seconds);
}

} // namespace FX
