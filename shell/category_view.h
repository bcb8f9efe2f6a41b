// The category view: the icon list in which a shell window shows its
// registered commands, one FXKShellCategoryGroup per category key (a narrow
// text), each holding one item element per command. It shows the window's
// shell browser, so texts and icons come from the command records. Beside
// the icon list it finds and makes groups by key and item elements by
// command key, takes its context menu from the window's menu panes, and
// passes pointer motion on to its target (SEL_MOTION with its own message
// id) before handling it itself.
//
// The view keeps the window (not owned); its groups and item elements are
// its element tree and go with it. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <string>

#include "browser/icon_group.h"
#include "browser/icon_item.h"
#include "browser/icon_list.h"

namespace FX {

class FXKShellWindow;
class ShellCommand;

class FXKShellCategoryGroup : public FXKIconGroup {
public:
    // In the view's root, after the groups made before it; no browser item.
    FXKShellCategoryGroup(FXKIconList* view, FXuint id) : FXKIconGroup(view, id, nullptr) {}

    const std::string& getGroupKey() const { return key_; }
    void setGroupKey(const std::string& key) { key_ = key; }

private:
    std::string key_;
};

class FXKShellCategoryView : public FXKIconList {
    FXDECLARE(FXKShellCategoryView)
public:
    // An icon list over the window's shell browser.
    FXKShellCategoryView(FXComposite* parent, FXKShellWindow* window, FXuint options = 0);
    ~FXKShellCategoryView() override;

    FXKShellWindow* getShellWindow() const { return window_; }

    // The first group of that key (bytes compared), or null.
    FXKShellCategoryGroup* findGroup(const std::string& key) const;
    // The group of that key, made (and filled) when missing; the layout is
    // recalculated either way.
    FXKShellCategoryGroup* addGroup(const std::string& key);
    // A new item element in the group for the record (its key and flags),
    // filled from the browser; created at once when the view exists.
    FXKIconItem* addItem(FXKShellCategoryGroup* group, const ShellCommand* record);
    // The first item element with that command key, over every group in
    // order; within one group.
    FXKIconItem* findElement(const std::string& name, FXuint id) const;
    FXKIconItem* findGroupElement(const FXKShellCategoryGroup* group, const std::string& name,
                                  FXuint id) const;
    // Deletes the record's element in the group (the cursor first leaves it).
    void removeItem(FXKShellCategoryGroup* group, const ShellCommand* record);
    // Deletes every group without item elements.
    void removeEmptyGroups();
    // The groups in the order they were made.
    std::vector<FXKShellCategoryGroup*> groups() const;

    // ---- the icon list's operations
    // A category group of that id with an empty key (the item is not used).
    FXKBrowserViewGroup* makeGroup(FXuint key, const FXKBrowserItem* item) override;
    // Bits 0x01 and 0x10 fill every item element again from the browser
    // (the elements are never rebuilt from the browser, which lists none);
    // the rest goes to the icon list.
    void refresh(FXuint bits) override;
    // None for a separator entry; the window's pane of the entry (else its
    // default pane) for another; the view's own menu without an item.
    FXMenuPane* getContextMenu(const FXKBrowserItem* item) override;

    long onMotion(FXObject*, FXSelector, void*);

protected:
    FXKShellCategoryView() = default;

private:
    FXKShellWindow* window_ = nullptr;
};

} // namespace FX
