// FXKShellWindow: the main window of the shell framework. Its panes (top
// frame, menubar, side panel, main panel, bottom frame, status bar, category
// view) are made by the current layout object; its actions are named verbs
// run through its own verb processor; its entries are command records, each
// shown as an item of the window's browser document (the shell browser) and,
// in a category group, as an item element of the category view.
//
// Ownership: the window owns its command records, menu panes, layouts, icon
// and font caches and the linked document's items; it holds the shell
// browser and the verb processor by counted references. The panes are its
// child windows. The window is never deleted by its own handlers: the close
// request hides it and ends its modal run; its owner deletes it.
//
// GUI thread only; nothing is locked. Verbs executed on other threads reach
// the window through the verb processor's hand-over to the GUI thread.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "platform/toolkit/toolkit.h"
#include "richtext/verb_binding.h"
#include "runtime/processor/ref_object.h"
#include "shell/font_cache.h"
#include "shell/layout_registry.h"
#include "shell/menu_creator.h"
#include "shell/shell_command.h"
#include "shell/shell_layout.h"
#include "shell/window_description.h"

namespace FX {

class FXKShellBrowser;
class FXKShellBrowserItem;
class FXKShellCategoryView;
class FXKShellCategoryGroup;
class FXKTerminal;

// The pane bits of a shell window's options word (the system's own; they
// never reach FOX: the window keeps them and hands FOX the rest).
enum : FXuint {
    SHELL_PANE_ITEMVIEW = 0x08000000, // an item view in the main panel (createItemView)
    SHELL_PANE_TOPFRAME = 0x10000000,
    SHELL_PANE_SIDEPANEL = 0x20000000,   // left part of the client area
    SHELL_PANE_MAINPANEL = 0x40000000,   // "HFRAME", right part
    SHELL_PANE_BOTTOMFRAME = 0x80000000, // and the status bar in it
    SHELL_PANE_MASK = 0xF8000000,
};

// The decorations the window's default layout is made with.
constexpr FXuint kShellDefaultDecorations = 0x04FE0000;

// What a linked document's item answers (the refresh of the markup-built
// window reads it). No class of this system provides one.
class FXKShellDocumentItem {
public:
    virtual ~FXKShellDocumentItem();
    virtual std::string getVerb() const = 0;
    virtual FXWString getGuid() const = 0;
    virtual std::string getGroupName() const = 0;
};

// What a linked document offers beside its browser operations: renaming
// one of its items. No class of this system provides one.
class FXKShellLinkedDocument {
public:
    virtual ~FXKShellLinkedDocument();
    // Non-zero when the item took the new text.
    virtual FXint renameItem(FXKBrowserItem* item, const FXWString& text) = 0;
};

class FXKShellWindow : public FXMainWindow,
                       public FXToolkitWindow,
                       public FXKMarkupMenuOwner,
                       private FXKShellLayoutRegistry::Host {
    FXDECLARE(FXKShellWindow)
public:
    enum {
        ID_LINK = 69,    // the link button of the default layout's menubar
        ID_ITEM = 20072, // SEL_DOUBLECLICKED activation, SEL_CHANGED text edited
        ID_ABOUT = 20074,
        ID_HELP_CONTEXT = 20075,
        ID_WEB_SUPPORT = 20076,
        ID_WEB_PRODUCT = 20077,
        ID_USER_MANUAL = 20078,
        ID_EXIT = 20079,
        ID_RUN_VERB = 20080,       // data: zero-terminated wide name
        ID_POWER_OFF = 20081,      // the boot-menu layout's power-off button
        ID_EXECUTE_VERB = 20082,   // data: zero-terminated wide name
        ID_ITEM_ACTIVATED = 20083, // sent to itself after an activation ran
    };

    FXKShellWindow(FXApp* app, const FXString& title, FXIcon* bigIcon = nullptr, FXIcon* miniIcon = nullptr,
                   FXuint options = DECOR_ALL, FXint x = 0, FXint y = 0, FXint width = 0, FXint height = 0,
                   FXint padLeft = 0, FXint padRight = 0, FXint padTop = 0, FXint padBottom = 0,
                   FXint hSpacing = 0, FXint vSpacing = 0);
    ~FXKShellWindow() override;

    // ---- FOX operations ---------------------------------------------------------
    void create() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    // Height for a width: the top and bottom frames and the taller panel.
    FXint getHeightForWidth(FXint width) override;
    void show() override;
    void show(FXuint placement) override;
    bool canFocus() const override;
    FXint readSettings() override;
    FXint writeSettings() override;

    // ---- Virtual operations, in slot order -----------------------------------------
    virtual void editCurrentItem();
    virtual void createPanels();
    // The linked document; none in this class.
    virtual FXKBrowser* createDocument();
    // An item view in the main panel; none in this class.
    virtual FXKShellCategoryView* createItemView(FXComposite* parent);
    virtual void preparePanels();
    virtual void showAbout();
    virtual FXWString getItemHelp(const std::string& name, FXuint id);
    virtual FXWString getItemDescription(const std::string& name, FXuint id);
    // "Untitled" without a title or a record.
    virtual FXWString getItemTitle(const std::string& name, FXuint id);
    // Sizes 0 small, 1 medium, 2 large, 3 extra; any other none.
    virtual FXIcon* getItemIcon(const std::string& name, FXuint id, FXint size);
    virtual FXIcon* getItemAltIcon(const std::string& name, FXuint id, FXint size);
    virtual FXIcon* getItemOverlay(const std::string& name, FXuint id, FXint size);
    // A new record, not registered.
    virtual ShellCommand* createCommand(const std::string& name, FXuint id);
    virtual FXWindow* getStatusBar();
    virtual FXWindow* getTaskBar();
    virtual FXWindow*& sidePanelSlot();
    virtual FXWindow* createTopFrame(FXComposite* parent);
    virtual FXComposite* createClientParent(FXComposite* parent);
    virtual FXWindow* createBottomFrame(FXComposite* parent);
    virtual FXWindow* createSidePanel(FXComposite* parent);
    virtual FXWindow* createMainPanel(FXComposite* parent);
    // "zml:toolbar": the toolbars submenu; "iconview": the icon-view menu.
    virtual FXWindow* createNamedStandardMenu(FXWindow* item, const std::string& name);

    // ---- Message handlers -----------------------------------------------------------
    long onCmdLink(FXObject*, FXSelector, void*);
    long onActivateItem(FXObject*, FXSelector, void*);
    long onCmdAbout(FXObject*, FXSelector, void*);
    long onCmdHelpContext(FXObject*, FXSelector, void*);
    long onCmdWeb(FXObject*, FXSelector, void*);
    long onCmdExit(FXObject*, FXSelector, void*);
    long onCmdRunVerb(FXObject*, FXSelector, void*);
    long onItemTextChanged(FXObject*, FXSelector, void*);
    long onCmdExecuteVerb(FXObject*, FXSelector, void*);
    // The close request: hides the window and ends its modal run.
    long onClose(FXObject*, FXSelector, void*);

    // ---- Commands -------------------------------------------------------------------
    // Takes the record. Answers its item element in the group (none without
    // a group).
    FXKTerminal* registerCommand(FXKShellCategoryGroup* group, ShellCommand* record);
    // None, and the record deleted, when its verb is empty.
    FXKTerminal* registerNamedCommand(FXKShellCategoryGroup* group, ShellCommand* record);
    ShellCommand* findCommand(const std::string& name, FXuint id) const;
    ShellCommand* findCommandForElement(FXKTerminal* element) const;
    ShellCommand* getCurrentCommand() const;
    void selectCommand(ShellCommand* record);
    void removeCommand(ShellCommand* record);
    FXuint nextCommandId();
    FXuint getHighestCommandId() const { return commands_.highestCommandId(); }
    std::vector<ShellCommand*> listCommands() const { return commands_.list(); }
    size_t getNumCommands() const { return commands_.size(); }

    // ---- Verbs ----------------------------------------------------------------------
    FXuint getVerbId(const std::string& name);
    FXuint executeVerb(const std::string& name);
    void registerVerb(const std::string& name, Processor::VerbHandler* handler);
    // Routes the verb to a message of this window.
    void bindVerb(const std::string& name, FXuint message);
    void bindVerbTarget(const std::string& name, FXObject* target, FXuint message);
    // Routes the verb to whatever *variable holds when the message goes.
    void bindVerbIndirect(const std::string& name, FXObject** variable, FXuint message);
    bool findVerbBinding(FXuint id, FXObject*& target, FXuint& message) const;
    bool isVerbBound(FXuint id) const;
    // The processor's core: the target of every menu command made here.
    FXObject* getVerbCore() const;
    FXKVerbProcessor* getVerbProcessor() const { return verbProcessor_.Get(); }

    // ---- Menus, icons, fonts and groups ------------------------------------------------
    FXMenuPane* createMenuPane();
    FXMenuPane* createDefaultMenu();
    FXMenuPane* createVerbMenu(const std::string& name);
    // The verb's own pane, else the default pane (may be none).
    FXMenuPane* findMenuPane(const std::string& name);
    // A title's or cascade's pop-up pane, a pane itself, else none.
    static FXMenuPane* getMenuPane(FXWindow* item);
    FXMenuTitle* addMenuTitle(const FXWString& title);
    FXMenuCascade* addMenuCascade(FXWindow* item, const VerbDefinition& def);
    // A command, or for an empty verb a separator when the pane has entries.
    FXWindow* addMenuCommand(FXWindow* item, const VerbDefinition& def);
    FXWindow* createStandardMenu(FXWindow* item, FXint kind) override;
    void adoptMenuPane(FXMenuPane* pane) override;
    // A new icon every call (the caller owns it); none for an empty name.
    FXIcon* loadVerbIcon(const VerbDefinition& def, FXint sizeIndex);
    // Cached by name; a name that does not load is not cached.
    FXIcon* getIcon(const FXWString& name);
    void getDefaultFontDesc(FXFontDescW& desc);
    FXFont* getFont(const FXFontDescW& desc);
    void setGroupFont(FXKTerminal* element, const FXFontDescW& desc);
    void setGroupFont(FXKShellCategoryGroup* group, const FXFontDescW& desc);
    // A category group's key (empty for none).
    static std::string getGroupKey(const FXKShellCategoryGroup* group);
    FXKShellCategoryGroup* addGroup(const std::string& key, const FXWString& title, FXuint flags);
    FXKShellCategoryGroup* findGroup(const std::string& key);
    void removeEmptyGroups();

    FXMenuPane* getDefaultMenuPane() const { return defaultMenuPane_; }
    FXMenuPane* getViewMenuPane() const { return viewMenuPane_; }
    FXMenuPane* getToolbarsPane() const { return toolbarsPane_; }

    // ---- Linked document ------------------------------------------------------------
    // Made through createDocument on the first call that finds none.
    FXKBrowser* getDocument();
    FXKBrowserItem* getLinkedItem(const ShellCommand* record) const;
    bool hasLinkedItem(const ShellCommand* record) const;
    // Takes the item; the one attached before is deleted.
    void setLinkedItem(ShellCommand* record, FXKBrowserItem* item);
    void clearLinkedItems();
    void listLinkedCommands(std::vector<ShellCommand*>& list) const;
    ShellCommand* findCommandForDocumentItem(const FXKShellDocumentItem& item) const;

    // ---- Panes, layouts and settings ----------------------------------------------------
    FXint registerLayout(const std::string& name, FXKShellLayout* layout);
    void removeAllLayouts();
    void switchLayout(const std::string& name, FXKShellLayout* layout);
    void selectLayoutByName(const std::string& name);
    std::string getCurrentLayoutName() const;
    void dropCurrentLayout();
    FXKShellLayout* getCurrentLayout() const;
    FXKShellLayoutRegistry& getLayoutRegistry() { return layouts_; }
    FXWindow* createMenubarPanel();
    void ensureMainPanel();
    FXKShellCategoryView* createCategoryView();
    FXWindow* createStatusBar(FXWindow* bottomFrame);
    void setPanelName(FXWindow* pane, const FXString& name);
    void rebuildPanels() override;
    const std::vector<FXWString>& getPanelNames() const { return panelNames_; }
    // The options word as given, pane bits included.
    FXuint getShellOptions() const { return shellOptions_; }

    FXWindow* getTopFrame() const { return topFrame_; }
    FXComposite* getClientParent() const { return clientParent_; }
    FXWindow* getBottomFrame() const { return bottomFrame_; }
    FXWindow* getSidePanel() const { return sidePanel_; }
    FXWindow* getMainPanel() const { return mainPanel_; }
    FXWindow* getMenubar() const { return menubar_; }
    FXKShellCategoryView* getCategoryView() const { return categoryView_; }

    // ---- Other ------------------------------------------------------------------------
    FXKShellBrowser* getShellBrowser() const { return shellBrowser_; }
    // The shell browser posts a change to its views (FXKBrowser::postChange).
    void postBrowserChange(FXuint bits);

protected:
    FXKShellWindow();

private:
    void initShellBrowser();
    // The parent of the side and main panels, made when missing (none
    // without a layout).
    FXComposite* ensureClientParent(FXComposite* parent);
    void initDefaultLayout();
    void dropCommand(ShellCommand* record);
    void dropPane(FXMenuPane*& pane);
    // The browser and category-view side of registering and removing.
    void makeCurrentWhenNone(const ShellCommand* record);
    FXKTerminal* addCommandElement(FXKShellCategoryGroup* group, const ShellCommand* record);
    void removeCommandElement(const ShellCommand* record);
    // The name of the shell browser item an activation carries.
    static std::string activatedItemName(const void* data);
    long renameLinkedItem(FXKTerminal* element);
    // A view of the shell browser (TK_SEL_ATTACH_VIEW / TK_SEL_DETACH_VIEW);
    // menu panes are kept in attachedViews_.
    void attachView(FXWindow* view);
    void detachView(FXWindow* view);
    void detachAllViews();
    // The shell browser as the sender of attach and detach messages.
    FXObject* shellBrowserObject() const;
    // The item view of SHELL_PANE_ITEMVIEW, named and its document kept.
    void makeItemView();
    // The category view's entries in the icon-view menu pane.
    void fillViewMenu();

    FXWindow* topFrame_ = nullptr;
    FXComposite* clientParent_ = nullptr;
    FXWindow* bottomFrame_ = nullptr;
    FXWindow* sidePanel_ = nullptr;
    FXWindow* mainPanel_ = nullptr;
    // The verbs "toggle_statusbar" and "toggle_taskbar" read these two
    // through their addresses, so they are kept as the object pointers the
    // binding reads; both always hold windows (or null).
    FXObject* statusBar_ = nullptr;
    FXWindow* menubar_ = nullptr;
    FXObject* taskBar_ = nullptr;
    FXKShellCategoryView* categoryView_ = nullptr;
    FXMenuPane* toolbarsPane_ = nullptr;
    FXMenuPane* viewMenuPane_ = nullptr;
    // The shell browser, counted through its browser base.
    FXKShellBrowser* shellBrowser_ = nullptr;
    Processor::Ref<FXKBrowser> shellBrowserRef_;
    FXMenuPane* defaultMenuPane_ = nullptr;
    std::map<FXuint, FXMenuPane*> verbMenus_;
    // Panes made for titles and cascades (owned; deleted with the window).
    std::vector<FXMenuPane*> adoptedPanes_;
    ShellCommandList commands_;
    std::map<FXWString, FXIcon*> iconCache_;
    std::unique_ptr<ShellFontCache> fontCache_;
    Processor::Ref<FXKBrowser> itemViewDocument_;
    Processor::Ref<FXKBrowser> linkedDocument_;
    std::map<const ShellCommand*, FXKBrowserItem*> linkedItems_;
    std::vector<FXWString> panelNames_;
    std::vector<FXWindow*> attachedViews_;
    FXKShellLayoutRegistry layouts_{this};
    Processor::Ref<FXKVerbProcessor> verbProcessor_;
    FXuint shellOptions_ = 0;
};

} // namespace FX
