/*
 * Carries window settings from a key down to FOX's FXSettings. An FXWindowSettings takes its store
 * and section name once, when built from a window, and its reads and writes go to that store if
 * both are present. FXSettingsAdapter turns them into FXSettings calls, with wide text converted
 * to and from UTF-8. Section names of stock windows sit in one table shared under gNamesLock, so
 * forgetWindow has to run before such a window's address can be reused.
 */
#include "platform/toolkit/fxsettings.h"

#include <map>
#include <mutex>

#include "platform/toolkit/cnumbers.h"
#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxwindow.h"

namespace FX {

bool FXSettingsAdapter::readInt(const FXString& section, const FXString& key, FXint& value) {
    if (!settings_.existingEntry(section.text(), key.text()))
        return false;
    // The entry is read as text, not through FOX's integer read, so that a value that is no number
    // can be told from a real one. "12" gives 12; "abc" leaves end at text and the caller's value
    // untouched.
    const FXchar* text = settings_.readStringEntry(section.text(), key.text(), nullptr);
    if (!text)
        return false;
    const char* end = text;
    FXint v = strtol32(text, &end, 10);
    if (end == text)
        return false;
    value = v;
    return true;
}

bool FXSettingsAdapter::readString(const FXString& section, const FXString& key, FXWString& value) {
    if (!settings_.existingEntry(section.text(), key.text()))
        return false;
    const FXchar* text = settings_.readStringEntry(section.text(), key.text(), nullptr);
    if (!text)
        return false;
    value = FXWString::fromUTF8(text);
    return true;
}

bool FXSettingsAdapter::writeInt(const FXString& section, const FXString& key, FXint value) {
    return settings_.writeIntEntry(section.text(), key.text(), value);
}

bool FXSettingsAdapter::writeString(const FXString& section, const FXString& key, const FXWString& value) {
    // The UTF-8 temporary lives until the end of this statement, so its text() stays valid for the
    // whole call.
    return settings_.writeStringEntry(section.text(), key.text(), value.toUTF8().text());
}

bool FXSettingsAdapter::deleteEntry(const FXString& section, const FXString& key) {
    return settings_.deleteEntry(section.text(), key.text());
}

namespace {
std::mutex gNamesLock;
std::map<const FXWindow*, FXString>& names() {
    static std::map<const FXWindow*, FXString> m;
    return m;
}
} // namespace

void FXWindowSettings::setSettingsName(FXWindow* window, const FXString& name) {
    // A toolkit window stores its own name and needs neither the table nor the lock.
    if (FXToolkitWindow* t = toolkitWindow(window)) {
        t->setSettingsName(name);
        return;
    }
    std::lock_guard<std::mutex> lock(gNamesLock);
    if (name.empty())
        names().erase(window);
    else
        names()[window] = name;
}

FXString FXWindowSettings::getSettingsName(const FXWindow* window) {
    if (!window)
        return FXString();
    if (FXToolkitWindow* t = toolkitWindow(const_cast<FXWindow*>(window))) {
        if (!t->getSettingsName().empty())
            return t->getSettingsName();
        return FXString(window->getClassName());
    }
    {
        std::lock_guard<std::mutex> lock(gNamesLock);
        auto it = names().find(window);
        // The name is copied into the result while the lock is still held, so another thread may
        // change or erase the entry afterwards.
        if (it != names().end())
            return it->second;
    }
    return FXString(window->getClassName());
}

void FXWindowSettings::forgetWindow(const FXWindow* window) {
    std::lock_guard<std::mutex> lock(gNamesLock);
    names().erase(window);
}

FXWindowSettings::FXWindowSettings(FXWindow* window) {
    // Without a window the store stays null and isValid() is false: reads then give their defaults
    // and writes return false.
    if (!window)
        return;
    FXToolkitApp* app = FXToolkitApp::of(window->getApp());
    store_ = app ? app->getSettingsStore() : nullptr;
    section_ = getSettingsName(window);
}

FXint FXWindowSettings::readIntEntry(const FXString& key, FXint def) const {
    FXint v = def;
    if (isValid() && store_->readInt(section_, key, v))
        return v;
    return def;
}

FXWString FXWindowSettings::readStringEntry(const FXString& key, const FXWString& def) const {
    FXWString v;
    // A stored empty string counts as found and is returned instead of def.
    if (isValid() && store_->readString(section_, key, v))
        return v;
    return def;
}

bool FXWindowSettings::writeIntEntry(const FXString& key, FXint value) {
    return isValid() && store_->writeInt(section_, key, value);
}

bool FXWindowSettings::writeStringEntry(const FXString& key, const FXWString& value) {
    return isValid() && store_->writeString(section_, key, value);
}

bool FXWindowSettings::deleteEntry(const FXString& key) {
    return isValid() && store_->deleteEntry(section_, key);
}

} // namespace FX
