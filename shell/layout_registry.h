// The layouts of a shell window: registered layouts by name and by index
// (the first index handed out is 1), the layout in force (registered, or an
// unregistered default the registry owns by itself), switching with the
// activation pair and a rebuild of the panes, and the window's one setting
// of its own, "LAYOUTMODE", the name of the layout in force. The registry
// owns every layout it holds. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <string>

#include "platform/toolkit/fxsettings.h"
#include "shell/shell_layout.h"

namespace FX {

class FXKShellLayoutRegistry {
public:
    // The window side of a switch: every pane is torn down and made again.
    class Host {
    public:
        virtual ~Host();
        virtual void rebuildPanels() = 0;
    };

    explicit FXKShellLayoutRegistry(Host* host) : host_(host) {}
    FXKShellLayoutRegistry(const FXKShellLayoutRegistry&) = delete;
    FXKShellLayoutRegistry& operator=(const FXKShellLayoutRegistry&) = delete;
    // Drops the layout in force, then deletes the registered ones.
    ~FXKShellLayoutRegistry();

    // Makes an unregistered layout current and activates it (no rebuild):
    // the window's default layout at construction.
    void setDefaultLayout(FXKShellLayout* layout);

    // Registers the layout under the name and answers its index. The first
    // registration drops the layout in force (an unregistered one is deleted
    // without being deactivated) and switches to the new one. A name that is
    // registered keeps its index; its old object is deleted and, when it was
    // current, the new one is current (neither activated nor rebuilt).
    // Otherwise registering never switches.
    FXint registerLayout(const std::string& name, FXKShellLayout* layout);
    // Deletes every registered layout (a registered current one too: then no
    // layout is in force); the last index handed out is kept.
    void removeAllLayouts();
    // Nothing when the layout is current; else the current one is
    // deactivated and dropped, the new one activated, the panes rebuilt.
    void switchLayout(const std::string& name, FXKShellLayout* layout);
    // Switches to the registered layout of that name; an unknown name
    // changes nothing.
    void selectLayoutByName(const std::string& name);
    // The registered name of the layout in force; empty when it is not
    // registered.
    std::string getCurrentLayoutName() const;
    // Forgets the layout in force; an unregistered one is deleted.
    void dropCurrentLayout();

    FXKShellLayout* getCurrentLayout() const { return current_; }
    // The name the layout in force was switched in with, registered or not:
    // the prefix of the pane names.
    const std::string& getPanelPrefix() const { return currentName_; }
    FXKShellLayout* findLayout(const std::string& name) const;
    FXKShellLayout* findLayout(FXint index) const;
    bool isRegistered(const FXKShellLayout* layout) const;

    // "LAYOUTMODE" of the window's settings: read selects the named layout
    // (only from valid settings: false otherwise); write stores the current
    // layout's registered name (empty when unregistered).
    bool readLayoutMode(const FXWindowSettings& settings);
    bool writeLayoutMode(FXWindowSettings& settings) const;

private:
    Host* host_;
    FXKShellLayout* current_ = nullptr;
    std::string currentName_;
    std::map<std::string, FXKShellLayout*> byName_;
    std::map<FXint, FXKShellLayout*> byIndex_;
    FXint lastIndex_ = 0;
};

} // namespace FX
