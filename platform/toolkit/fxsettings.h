// The settings store behind FXWindowSettings, and FXWindowSettings itself.
//
// A store keeps integer and string entries by section and key. FOX's
// FXSettings (and so FXRegistry) stand behind the interface through
// FXSettingsAdapter; the application's own store (FXKRegistry) derives from
// FXRegistry and is wrapped the same way, or implements the interface itself.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxwstring.h"

namespace FX {

class FXSettingsStore {
public:
    virtual ~FXSettingsStore() = default;
    // False (value untouched) when the entry is absent or not a number.
    virtual bool readInt(const FXString& section, const FXString& key, FXint& value) = 0;
    virtual bool readString(const FXString& section, const FXString& key, FXWString& value) = 0;
    virtual bool writeInt(const FXString& section, const FXString& key, FXint value) = 0;
    virtual bool writeString(const FXString& section, const FXString& key, const FXWString& value) = 0;
    virtual bool deleteEntry(const FXString& section, const FXString& key) = 0;
};

// FOX's FXSettings / FXRegistry as a store. Strings are kept as UTF-8;
// integers in decimal, read back as the 32-bit C library reads them.
class FXSettingsAdapter : public FXSettingsStore {
public:
    explicit FXSettingsAdapter(FXSettings& settings) : settings_(settings) {}
    bool readInt(const FXString& section, const FXString& key, FXint& value) override;
    bool readString(const FXString& section, const FXString& key, FXWString& value) override;
    bool writeInt(const FXString& section, const FXString& key, FXint value) override;
    bool writeString(const FXString& section, const FXString& key, const FXWString& value) override;
    bool deleteEntry(const FXString& section, const FXString& key) override;
    FXSettings& settings() { return settings_; }

private:
    FXSettings& settings_;
};

// The entries of one window's section. The section is the window's settings
// name (setSettingsName), else its class name; the store is the
// application's (FXToolkitApp::getSettingsStore).
class FXWindowSettings {
public:
    explicit FXWindowSettings(FXWindow* window);
    FXWindowSettings(FXSettingsStore* store, const FXString& section) : store_(store), section_(section) {}

    // A store and a non-empty section name.
    bool isValid() const { return store_ != nullptr && !section_.empty(); }
    const FXString& getSection() const { return section_; }
    FXSettingsStore* getStore() const { return store_; }

    FXint readIntEntry(const FXString& key, FXint def) const;
    FXWString readStringEntry(const FXString& key, const FXWString& def) const;
    bool writeIntEntry(const FXString& key, FXint value);
    bool writeStringEntry(const FXString& key, const FXWString& value);
    bool deleteEntry(const FXString& key);

    // The section name of a window (empty name: back to the class name). A
    // toolkit window (FXToolkitWindow) keeps it itself; for a stock window
    // it is kept in a table until forgetWindow (call it before deleting one).
    static void setSettingsName(FXWindow* window, const FXString& name);
    static FXString getSettingsName(const FXWindow* window);
    static void forgetWindow(const FXWindow* window);

private:
    FXSettingsStore* store_ = nullptr;
    FXString section_;
};

} // namespace FX
