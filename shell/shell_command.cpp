/*
 * Keeps the shell window's command records and answers questions about them by key. A record holds
 * its name and id twice: as members, which lookups compare, and as text properties. The list owns
 * its records, with at most one per key, because add() drops an older record with the same key
 * before appending. The text getters go through find() and then the property map, with a fallback
 * for a missing record or property.
 */
#include "shell/shell_command.h"

#include <algorithm>

namespace FX {

// A unit above 0xFF loses its high byte: 0x0141 comes out as 0x41. Text whose units all stay below
// 0x100 survives the round trip.
std::string narrowLowBytes(const FXWString& text) {
    std::string out;
    out.reserve(size_t(text.length()));
    for (FXint i = 0; i < text.length(); ++i)
        out.push_back(char(text[i] & 0xFF));
    return out;
}

// The two properties are copies: setting "verb" or "id" later changes neither the key nor what
// find() matches.
ShellCommand::ShellCommand(const std::string& verb, FXuint id) : verb_(verb), id_(id) {
    setPropertyNarrow("verb", verb);
    setProperty("id", FXWStringVal(id));
}

void ShellCommand::setPropertyNarrow(const std::string& name, const std::string& value) {
    properties_[name] = FXWString::fromLatin1(value.data(), value.size());
}

FXWString ShellCommand::getProperty(const std::string& name, const FXWString& def) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? def : it->second;
}

std::string ShellCommand::getPropertyString(const std::string& name, const std::string& def) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? def : narrowLowBytes(it->second);
}

ShellCommand* ShellCommandList::add(std::unique_ptr<ShellCommand> record) {
    if (!record)
        return nullptr;
    // Taken before the move below, which leaves the smart pointer empty.
    ShellCommand* raw = record.get();
    auto same = std::find_if(records_.begin(), records_.end(),
                             [&](const std::unique_ptr<ShellCommand>& r) { return r->key() == raw->key(); });
    // The same pointer handed in again would have two owners and be deleted twice, so the second
    // owner lets go.
    if (same != records_.end() && same->get() == raw) {
        record.release(); // already owned here
    } else {
        // Erasing deletes the older record, so pointers to it that were kept elsewhere dangle from
        // here on.
        if (same != records_.end())
            records_.erase(same);
        records_.push_back(std::move(record));
    }
    // Never lowered by remove() or clear(): with ids 3 and 7 added and 7 removed, nextCommandId()
    // still answers 8.
    if (raw->id() > highestId_)
        highestId_ = raw->id();
    return raw;
}

ShellCommand* ShellCommandList::find(const std::string& verb, FXuint id) const {
    for (const auto& r : records_)
        if (r->id() == id && r->verb() == verb)
            return r.get();
    return nullptr;
}

bool ShellCommandList::contains(const ShellCommand* record) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const std::unique_ptr<ShellCommand>& r) { return r.get() == record; });
}

// Matches by address, not by key, so another record with an equal key is not touched.
void ShellCommandList::remove(ShellCommand* record) {
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [&](const std::unique_ptr<ShellCommand>& r) { return r.get() == record; }),
                   records_.end());
}

std::vector<ShellCommand*> ShellCommandList::list() const {
    std::vector<ShellCommand*> out;
    for (const auto& r : records_)
        out.push_back(r.get());
    return out;
}

// A title set to empty text stays empty; the fallback is for a missing property or record.
FXWString ShellCommandList::itemTitle(const std::string& verb, FXuint id) const {
    const ShellCommand* r = find(verb, id);
    return r ? r->getProperty("title", FXWString(u"Untitled")) : FXWString(u"Untitled");
}

FXWString ShellCommandList::itemHelp(const std::string& verb, FXuint id) const {
    const ShellCommand* r = find(verb, id);
    return r ? r->getProperty("help") : FXWString();
}

FXWString ShellCommandList::itemDescription(const std::string& verb, FXuint id) const {
    const ShellCommand* r = find(verb, id);
    return r ? r->getProperty("desc") : FXWString();
}

const char* ShellCommandList::iconProperty(FXint size) {
    static const char* const names[] = {"icon_small", "icon_medium", "icon_large", "icon_extra"};
    return size >= 0 && size < 4 ? names[size] : nullptr;
}

const char* ShellCommandList::overlayProperty(FXint size) {
    static const char* const names[] = {"overlay_small", "overlay_medium", "overlay_large", "overlay_extra"};
    return size >= 0 && size < 4 ? names[size] : nullptr;
}

} // namespace FX
