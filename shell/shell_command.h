// ShellCommand: the shell window's record of one entry (a key of name and
// id, named text properties and two flags), and ShellCommandList, the
// registry of records in registration order that the shell window keeps.
// The registry is plain data: the shell window adds the browser and
// category-view side of registering and removing. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/fxwstring.h"

namespace FX {

// The command key: the entry's name and id. Equal when both halves are.
struct ShellCommandKey {
    std::string verb;
    FXuint id = 0;
    ShellCommandKey() = default;
    ShellCommandKey(std::string v, FXuint i) : verb(std::move(v)), id(i) {}
    bool operator==(const ShellCommandKey& o) const { return id == o.id && verb == o.verb; }
    bool operator!=(const ShellCommandKey& o) const { return !(*this == o); }
};

// The low 8 bits of each unit (the inverse of FXWString::fromLatin1).
std::string narrowLowBytes(const FXWString& text);

class ShellCommand {
public:
    // Properties "verb" (the name widened byte by byte) and "id" (decimal)
    // are set; separator 0, framed 1.
    ShellCommand(const std::string& verb, FXuint id);

    const std::string& verb() const { return verb_; }
    FXuint id() const { return id_; }
    ShellCommandKey key() const { return ShellCommandKey(verb_, id_); }

    // Inserts or replaces.
    void setProperty(const std::string& name, const FXWString& value) { properties_[name] = value; }
    // The value widened byte by byte (each byte one UTF-16 unit).
    void setPropertyNarrow(const std::string& name, const std::string& value);
    FXWString getProperty(const std::string& name, const FXWString& def = FXWString()) const;
    // The stored value narrowed (the low 8 bits of each unit), or the default.
    std::string getPropertyString(const std::string& name, const std::string& def = std::string()) const;
    bool hasProperty(const std::string& name) const { return properties_.count(name) != 0; }
    const std::map<std::string, FXWString>& properties() const { return properties_; }

    FXuchar getSeparator() const { return separator; }
    FXuchar getFramed() const { return framed; }

    FXuchar separator = 0; // copied into the browser item's static flag
    FXuchar framed = 1;    // copied into the browser item's framed flag

private:
    std::string verb_;
    FXuint id_;
    std::map<std::string, FXWString> properties_;
};

class ShellCommandList {
public:
    ShellCommandList() = default;
    ShellCommandList(const ShellCommandList&) = delete;
    ShellCommandList& operator=(const ShellCommandList&) = delete;

    // Takes ownership. A registered record with the same key is deleted and
    // the new one goes to the end; the record itself registered again stays
    // where it is. Raises the highest id. Answers the record.
    ShellCommand* add(std::unique_ptr<ShellCommand> record);
    ShellCommand* add(ShellCommand* record) { return add(std::unique_ptr<ShellCommand>(record)); }
    // The first registered record with that key, or null.
    ShellCommand* find(const std::string& verb, FXuint id) const;
    ShellCommand* find(const ShellCommandKey& key) const { return find(key.verb, key.id); }
    bool contains(const ShellCommand* record) const;
    // Deletes a registered record (an unregistered one is left alone).
    void remove(ShellCommand* record);
    void clear() { records_.clear(); }

    // Increments the highest id and answers it.
    FXuint nextCommandId() { return ++highestId_; }
    FXuint highestCommandId() const { return highestId_; }

    size_t size() const { return records_.size(); }
    ShellCommand* at(size_t i) const { return records_[i].get(); }
    std::vector<ShellCommand*> list() const;

    // The texts the shell browser asks for: the record's "title" ("Untitled"
    // when it has none or there is no record), "help" and "desc" (empty).
    FXWString itemTitle(const std::string& verb, FXuint id) const;
    FXWString itemHelp(const std::string& verb, FXuint id) const;
    FXWString itemDescription(const std::string& verb, FXuint id) const;
    // The icon property of a size (0 small, 1 medium, 2 large, 3 extra) or
    // overlay property; null for any other size.
    static const char* iconProperty(FXint size);
    static const char* overlayProperty(FXint size);

private:
    std::vector<std::unique_ptr<ShellCommand>> records_;
    FXuint highestId_ = 0;
};

} // namespace FX
