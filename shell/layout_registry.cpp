/*
 * Keeps the registered layouts in two maps that share the same pointers: byName_ decides what is
 * registered and what gets deleted, byIndex_ follows it. setDefaultLayout and switchLayout let go
 * of the old layout through dropCurrentLayout, which deletes an object only when byName_ does not
 * hold it. switchLayout adds the activation pair and the pane rebuild, and a mode name read from
 * the settings goes through it too.
 */
#include "shell/layout_registry.h"

#include "shell/shell_command.h"

namespace FX {

namespace {
const FXString kLayoutModeKey("LAYOUTMODE");
} // namespace

FXKShellLayout::~FXKShellLayout() = default;

FXKShellLayoutRegistry::Host::~Host() = default;

FXKShellLayoutRegistry::~FXKShellLayoutRegistry() {
    dropCurrentLayout();
    for (auto& entry : byName_)
        delete entry.second;
}

void FXKShellLayoutRegistry::setDefaultLayout(FXKShellLayout* layout) {
    dropCurrentLayout();
    current_ = layout;
    currentName_.clear();
    if (current_)
        current_->activate();
}

FXint FXKShellLayoutRegistry::registerLayout(const std::string& name, FXKShellLayout* layout) {
    if (!layout)
        return 0;
    if (byName_.empty()) {
        // Dropping first leaves current_ null, so switchLayout finds nothing to deactivate. The
        // name enters byName_ only further down, so during this rebuild getCurrentLayoutName is
        // still empty while getPanelPrefix already gives the new name.
        dropCurrentLayout();
        switchLayout(name, layout);
    }
    auto it = byName_.find(name);
    if (it != byName_.end()) {
        FXKShellLayout* old = it->second;
        FXint index = 0;
        // The index is not stored with the name, so it is found by searching for the old pointer
        // before that is deleted.
        for (auto& entry : byIndex_)
            if (entry.second == old)
                index = entry.first;
        if (old != layout) {
            if (current_ == old)
                current_ = layout;
            delete old;
        }
        it->second = layout;
        byIndex_[index] = layout;
        return index;
    }
    const FXint index = ++lastIndex_;
    byName_[name] = layout;
    byIndex_[index] = layout;
    return index;
}

void FXKShellLayoutRegistry::removeAllLayouts() {
    // An unregistered default stays in force here. With indexes 1 and 2 handed out before, the
    // next registration gets 3 and switches again, because byName_ is empty.
    if (isRegistered(current_)) {
        current_ = nullptr;
        currentName_.clear();
    }
    for (auto& entry : byName_)
        delete entry.second;
    byName_.clear();
    byIndex_.clear();
}

void FXKShellLayoutRegistry::switchLayout(const std::string& name, FXKShellLayout* layout) {
    if (layout == current_)
        return;
    if (current_) {
        // Deactivation has to come before the drop, which may delete the object.
        current_->deactivate();
        dropCurrentLayout();
    }
    current_ = layout;
    currentName_ = name;
    if (current_)
        current_->activate();
    if (host_)
        host_->rebuildPanels();
}

void FXKShellLayoutRegistry::selectLayoutByName(const std::string& name) {
    if (FXKShellLayout* layout = findLayout(name))
        switchLayout(name, layout);
}

std::string FXKShellLayoutRegistry::getCurrentLayoutName() const {
    return isRegistered(current_) ? currentName_ : std::string();
}

void FXKShellLayoutRegistry::dropCurrentLayout() {
    if (current_ && !isRegistered(current_))
        delete current_;
    current_ = nullptr;
}

FXKShellLayout* FXKShellLayoutRegistry::findLayout(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

FXKShellLayout* FXKShellLayoutRegistry::findLayout(FXint index) const {
    auto it = byIndex_.find(index);
    return it == byIndex_.end() ? nullptr : it->second;
}

bool FXKShellLayoutRegistry::isRegistered(const FXKShellLayout* layout) const {
    if (!layout)
        return false;
    for (const auto& entry : byName_)
        if (entry.second == layout)
            return true;
    return false;
}

bool FXKShellLayoutRegistry::readLayoutMode(const FXWindowSettings& settings) {
    if (!settings.isValid())
        return false;
    const FXWString mode = settings.readStringEntry(kLayoutModeKey, FXWString());
    // A missing entry reads as an empty name, and a name that is not registered changes nothing;
    // the answer is true in both cases.
    selectLayoutByName(narrowLowBytes(mode));
    return true;
}

bool FXKShellLayoutRegistry::writeLayoutMode(FXWindowSettings& settings) const {
    if (!settings.isValid())
        return false;
    return settings.writeStringEntry(
        kLayoutModeKey, FXWString::fromLatin1(getCurrentLayoutName().data(), getCurrentLayoutName().size()));
}

} // namespace FX
