// The shell window: command records, verbs, item activation, menus, icons,
// fonts and groups. Panes, placement, layouts and settings are in
// shell_panels.cpp.
#include "shell/shell_window.h"

#include <algorithm>
#include <cstring>

#include "appframe/dialog_texts.h"
#include "platform/toolkit/fxmenu.h"
#include "shell/menu_activation.h"

namespace FX {

namespace {

constexpr unsigned kToolbarsText = 1681; // "Toolbars" with its hot-key mark

} // namespace

FXKShellDocumentItem::~FXKShellDocumentItem() = default;

FXKShellLinkedDocument::~FXKShellLinkedDocument() = default;

// clang-format off
FXDEFMAP(FXKShellWindow) FXKShellWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_LINK, FXKShellWindow::onCmdLink),
    FXMAPFUNC(SEL_DOUBLECLICKED, FXKShellWindow::ID_ITEM, FXKShellWindow::onActivateItem),
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_ABOUT, FXKShellWindow::onCmdAbout),
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_HELP_CONTEXT, FXKShellWindow::onCmdHelpContext),
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_WEB_SUPPORT, FXKShellWindow::onCmdWeb),
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_WEB_PRODUCT, FXKShellWindow::onCmdWeb),
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_USER_MANUAL, FXKShellWindow::onCmdWeb),
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_EXIT, FXKShellWindow::onCmdExit),
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_RUN_VERB, FXKShellWindow::onCmdRunVerb),
    FXMAPFUNC(SEL_CHANGED, FXKShellWindow::ID_ITEM, FXKShellWindow::onItemTextChanged),
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_EXECUTE_VERB, FXKShellWindow::onCmdExecuteVerb),
    FXMAPFUNC(TK_SEL_CLOSE, 0, FXKShellWindow::onClose),
    FXMAPFUNC(SEL_COMMAND, FXTopWindow::ID_CLOSE, FXKShellWindow::onClose),
};
// clang-format on

FXIMPLEMENT(FXKShellWindow, FXMainWindow, FXKShellWindowMap, ARRAYNUMBER(FXKShellWindowMap))

FXKShellWindow::FXKShellWindow() = default;

// The pane bits belong to the shell and are masked out before the options reach FXMainWindow,
// which would take them for its own; shellOptions_ keeps the full value for createPanels. No pane
// is made here, since that waits for create.
FXKShellWindow::FXKShellWindow(FXApp* app, const FXString& title, FXIcon* bigIcon, FXIcon* miniIcon,
                               FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                               FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXMainWindow(app, title, bigIcon, miniIcon, options & ~FXuint(SHELL_PANE_MASK), x, y, width, height,
                   padLeft, padRight, padTop, padBottom, hSpacing, vSpacing),
      fontCache_(new ShellFontCache(app)),
      shellOptions_(options) {
    changeWindowFlags(this, TK_FLAG_THEMED, 0);
    FXWindowSettings::setSettingsName(this, "MAIN");
    // Has to exist before the bindings below, which go straight to it.
    verbProcessor_ = Processor::NewObject<FXKVerbProcessor>(app);
    initShellBrowser();

    // The address of the field is bound, not its value: both bars are still null here, and
    // rebuildPanels later clears and replaces the pointers. This is also why the fields have the
    // type FXObject*.
    bindVerbIndirect("toggle_statusbar", &statusBar_, TK_ID_TOGGLESHOWN);
    bindVerbIndirect("toggle_taskbar", &taskBar_, TK_ID_TOGGLESHOWN);
    bindVerb("about", ID_ABOUT);
    bindVerb("help_context", ID_HELP_CONTEXT);
    bindVerb("user_manual", ID_USER_MANUAL);
    bindVerb("web_support", ID_WEB_SUPPORT);
    bindVerb("web_product", ID_WEB_PRODUCT);
    bindVerb("exit", ID_EXIT);

    initDefaultLayout();
}

// Menu panes go first, while the shell browser reference is still there for dropPane to detach
// them from. The panes are held in four places: the default pane, the verb menus, the adopted
// panes and the toolbars pane. viewMenuPane_ is not dropped, because it merely points at a pane
// found through a menu item.
FXKShellWindow::~FXKShellWindow() {
    dropPane(defaultMenuPane_);
    for (auto& entry : verbMenus_)
        dropPane(entry.second);
    verbMenus_.clear();
    for (FXMenuPane*& pane : adoptedPanes_)
        dropPane(pane);
    adoptedPanes_.clear();
    dropPane(toolbarsPane_);
    commands_.clear();
    // A window deleted by its application's own destructor finds the
    // application gone (and its image cache with it): the icons are left.
    if (FXToolkitApp* app = FXToolkitApp::of(getApp()))
        for (auto& entry : iconCache_)
            app->freeImage(entry.second);
    iconCache_.clear();
    fontCache_.reset();
    // Reads just the items and not the records that serve as keys, so it can follow
    // commands_.clear.
    clearLinkedItems();
    layouts_.dropCurrentLayout();
    layouts_.removeAllLayouts();
}

bool FXKShellWindow::canFocus() const { return false; }

// ---- Command records ---------------------------------------------------------------

ShellCommand* FXKShellWindow::createCommand(const std::string& name, FXuint id) {
    return new ShellCommand(name, id);
}

// Takes the record over in either case: one without a verb is deleted here, so after a null answer
// the caller must not touch it again.
FXKTerminal* FXKShellWindow::registerNamedCommand(FXKShellCategoryGroup* group, ShellCommand* record) {
    if (!record)
        return nullptr;
    if (record->verb().empty()) {
        delete record;
        return nullptr;
    }
    return registerCommand(group, record);
}

// A record already in the list is not added twice, but it still gets an element in the given
// group. A different record with the same key is replaced: if A is listed under a key and B
// arrives with that key, A and its linked item are dropped before B is added.
FXKTerminal* FXKShellWindow::registerCommand(FXKShellCategoryGroup* group, ShellCommand* record) {
    if (!record)
        return nullptr;
    if (!commands_.contains(record)) {
        ShellCommand* other = commands_.find(record->key());
        if (other)
            dropCommand(other);
        commands_.add(record);
    }
    makeCurrentWhenNone(record);
    return addCommandElement(group, record);
}

ShellCommand* FXKShellWindow::findCommand(const std::string& name, FXuint id) const {
    return commands_.find(name, id);
}

FXuint FXKShellWindow::nextCommandId() { return commands_.nextCommandId(); }

// The element is removed while the record is still valid, and the record is dropped after it. Null
// and records not in the list are ignored.
void FXKShellWindow::removeCommand(ShellCommand* record) {
    if (!record || !commands_.contains(record))
        return;
    removeCommandElement(record);
    dropCommand(record);
}

// The linked item has to go with the record, because linkedItems_ is keyed by the record's
// address. An entry left behind could be found again by a later record that happens to get the
// same address.
void FXKShellWindow::dropCommand(ShellCommand* record) {
    auto linked = linkedItems_.find(record);
    if (linked != linkedItems_.end()) {
        delete linked->second;
        linkedItems_.erase(linked);
    }
    commands_.remove(record);
}

// ---- Item queries --------------------------------------------------------------------

FXWString FXKShellWindow::getItemHelp(const std::string& name, FXuint id) {
    return commands_.itemHelp(name, id);
}

FXWString FXKShellWindow::getItemDescription(const std::string& name, FXuint id) {
    return commands_.itemDescription(name, id);
}

FXWString FXKShellWindow::getItemTitle(const std::string& name, FXuint id) {
    return commands_.itemTitle(name, id);
}

// The size picks the name of a property, and the property's value is the icon's name. An unknown
// command or a size without a property gives null. The icon belongs to iconCache_, so callers must
// not delete it.
FXIcon* FXKShellWindow::getItemIcon(const std::string& name, FXuint id, FXint size) {
    const ShellCommand* record = findCommand(name, id);
    const char* property = ShellCommandList::iconProperty(size);
    if (!record || !property)
        return nullptr;
    return getIcon(record->getProperty(property));
}

// There is no separate alternative picture here; the normal icon serves for both.
FXIcon* FXKShellWindow::getItemAltIcon(const std::string& name, FXuint id, FXint size) {
    return getItemIcon(name, id, size);
}

FXIcon* FXKShellWindow::getItemOverlay(const std::string& name, FXuint id, FXint size) {
    const ShellCommand* record = findCommand(name, id);
    const char* property = ShellCommandList::overlayProperty(size);
    if (!record || !property)
        return nullptr;
    return getIcon(record->getProperty(property));
}

// The field is an FXObject* for the sake of the verb binding, so the cast holds as long as nothing
// but a window is stored in it.
FXWindow* FXKShellWindow::getStatusBar() { return static_cast<FXWindow*>(statusBar_); }

FXWindow* FXKShellWindow::getTaskBar() { return static_cast<FXWindow*>(taskBar_); }

// Hands out the field itself: a pane stored through it before create makes createPanels skip the
// layout's side panel.
FXWindow*& FXKShellWindow::sidePanelSlot() { return sidePanel_; }

// Translates a menu's name into the kind that createStandardMenu expects. Null does not always
// mean an unknown name, since "iconview" also answers null after noting the pane.
FXWindow* FXKShellWindow::createNamedStandardMenu(FXWindow* item, const std::string& name) {
    if (name == "zml:toolbar")
        return createStandardMenu(item, 0);
    if (name == "iconview")
        return createStandardMenu(item, 1);
    return nullptr;
}

void FXKShellWindow::showAbout() {}

// ---- Verbs ---------------------------------------------------------------------------

FXuint FXKShellWindow::getVerbId(const std::string& name) { return verbProcessor_->getVerbId(name); }

FXuint FXKShellWindow::executeVerb(const std::string& name) { return verbProcessor_->executeByName(name); }

void FXKShellWindow::registerVerb(const std::string& name, Processor::VerbHandler* handler) {
    verbProcessor_->setHandler(name, handler);
}

void FXKShellWindow::bindVerb(const std::string& name, FXuint message) {
    verbProcessor_->bindTarget(name, this, message);
}

void FXKShellWindow::bindVerbTarget(const std::string& name, FXObject* target, FXuint message) {
    verbProcessor_->bindTarget(name, target, message);
}

void FXKShellWindow::bindVerbIndirect(const std::string& name, FXObject** variable, FXuint message) {
    verbProcessor_->bindTargetIndirect(name, variable, message);
}

bool FXKShellWindow::findVerbBinding(FXuint id, FXObject*& target, FXuint& message) const {
    return verbProcessor_->findBinding(id, target, message);
}

// Throws the found target and message away; addMenuCommand needs just the yes or no.
bool FXKShellWindow::isVerbBound(FXuint id) const {
    FXObject* target = nullptr;
    FXuint message = 0;
    return findVerbBinding(id, target, message);
}

FXObject* FXKShellWindow::getVerbCore() const { return verbProcessor_->getCore(); }

// ---- Message handlers ------------------------------------------------------------------

long FXKShellWindow::onCmdLink(FXObject*, FXSelector, void*) { return 1; }

// The item's name leads to its verb menu, or to the default menu if it has none, and that menu's
// default entry is run as if chosen by hand. Without such an entry nothing happens.
long FXKShellWindow::onActivateItem(FXObject*, FXSelector, void* ptr) {
    if (!ptr)
        return 1;
    FXMenuPane* pane = findMenuPane(activatedItemName(ptr));
    FXWindow* entry = chooseDefaultEntry(pane);
    if (!entry)
        return 1;
    const long result = runMenuEntry(entry);
    // Sent after the entry has run; the answer is still the entry's own result, kept from before.
    handle(entry, FXSEL(SEL_COMMAND, ID_ITEM_ACTIVATED), nullptr);
    return result;
}

long FXKShellWindow::onCmdAbout(FXObject*, FXSelector, void*) {
    showAbout();
    return 1;
}

long FXKShellWindow::onCmdHelpContext(FXObject*, FXSelector, void*) {
    if (FXToolkitApp* app = FXToolkitApp::of(getApp())) {
        FXToolkitApp::showHelpParams request;
        request.window = this;
        app->showHelp(request);
    }
    return 1;
}

long FXKShellWindow::onCmdWeb(FXObject*, FXSelector, void*) { return 1; }

// Goes through the message map instead of calling onClose directly, so a derived class that maps
// the close message is reached as well.
long FXKShellWindow::onCmdExit(FXObject*, FXSelector, void*) {
    handle(this, FXSEL(TK_SEL_CLOSE, 0), nullptr);
    return 1;
}

// Hides the window without deleting it, so its owner can show it again. If a modal loop runs for
// this window it is ended with the result 0; otherwise the caller of that loop would wait on a
// hidden window.
long FXKShellWindow::onClose(FXObject*, FXSelector, void*) {
    hide();
    if (getApp()->isModal(this))
        getApp()->stopModal(this, 0);
    return 1;
}

// The pointer is zero-terminated UTF-16 text naming the verb. The verb's result is discarded and
// the message counts as handled, unlike onCmdExecuteVerb, which passes the result back to the
// sender.
long FXKShellWindow::onCmdRunVerb(FXObject*, FXSelector, void* ptr) {
    if (!ptr)
        return 1;
    executeVerb(verbProcessor_->toVerbName(FXWString(static_cast<const char16_t*>(ptr))));
    return 1;
}

long FXKShellWindow::onCmdExecuteVerb(FXObject*, FXSelector, void* ptr) {
    if (!ptr)
        return 1;
    return executeVerb(verbProcessor_->toVerbName(FXWString(static_cast<const char16_t*>(ptr))));
}

long FXKShellWindow::onItemTextChanged(FXObject*, FXSelector, void* ptr) {
    if (!ptr)
        return 1;
    return renameLinkedItem(static_cast<FXKTerminal*>(ptr));
}

// ---- Views of the shell browser ----------------------------------------------------------

FXObject* FXKShellWindow::shellBrowserObject() const { return shellBrowserRef_.Get(); }

// The view is also recorded, so that it can be detached before it dies. Without a shell browser
// nothing is recorded, and a later detachView of the same window does nothing.
void FXKShellWindow::attachView(FXWindow* view) {
    if (!shellBrowserRef_ || !view)
        return;
    shellBrowserRef_->handle(view, FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr);
    attachedViews_.push_back(view);
}

// A window that was not attached, or was detached before, is ignored, so dropPane can call this
// for any pane.
void FXKShellWindow::detachView(FXWindow* view) {
    auto found = std::find(attachedViews_.begin(), attachedViews_.end(), view);
    if (found == attachedViews_.end())
        return;
    attachedViews_.erase(found);
    if (shellBrowserRef_)
        shellBrowserRef_->handle(view, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
}

void FXKShellWindow::postBrowserChange(FXuint bits) {
    if (shellBrowserRef_)
        shellBrowserRef_->postChange(bits);
}

void FXKShellWindow::detachAllViews() {
    std::vector<FXWindow*> views;
    // The list is emptied before the messages go out, so a handler that calls detachView finds
    // nothing there and cannot disturb the loop. It also makes a later dropPane of the same panes
    // skip the second detach.
    views.swap(attachedViews_);
    if (shellBrowserRef_)
        for (FXWindow* view : views)
            shellBrowserRef_->handle(view, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
}

// ---- Menus -----------------------------------------------------------------------------

void FXKShellWindow::dropPane(FXMenuPane*& pane) {
    if (!pane)
        return;
    detachView(pane);
    pane->destroy();
    delete pane;
    pane = nullptr;
}

// The new pane is attached as a view at once. The caller must store it where the destructor drops
// it: as the default or toolbars pane, in verbMenus_, or through adoptMenuPane.
FXMenuPane* FXKShellWindow::createMenuPane() {
    FXMenuPane* pane = new FXMenuPane(this, 0);
    setViewControl(pane);
    attachView(pane);
    return pane;
}

// Replaces the previous default menu, so pointers to the old pane are dead after this call.
FXMenuPane* FXKShellWindow::createDefaultMenu() {
    dropPane(defaultMenuPane_);
    defaultMenuPane_ = createMenuPane();
    return defaultMenuPane_;
}

FXMenuPane* FXKShellWindow::createVerbMenu(const std::string& name) {
    FXMenuPane* pane = createMenuPane();
    // Takes a reference to the map's entry, made null if new. A second menu for the same verb
    // therefore deletes the first one and takes its place.
    FXMenuPane*& slot = verbMenus_[getVerbId(name)];
    dropPane(slot);
    slot = pane;
    return pane;
}

// Looks up with find, since indexing the map would leave an empty entry that hides the default
// menu next time. Null when there is neither a verb menu nor a default one.
FXMenuPane* FXKShellWindow::findMenuPane(const std::string& name) {
    auto found = verbMenus_.find(getVerbId(name));
    return found != verbMenus_.end() ? found->second : defaultMenuPane_;
}

// Lets the menu builders accept a menu title, a cascade or a pane alike; any other window, or a
// title without a menu pane, gives null.
FXMenuPane* FXKShellWindow::getMenuPane(FXWindow* item) {
    if (!item)
        return nullptr;
    if (auto* title = dynamic_cast<FXMenuTitle*>(item))
        return dynamic_cast<FXMenuPane*>(title->getMenu());
    if (auto* cascade = dynamic_cast<FXMenuCascade*>(item))
        return dynamic_cast<FXMenuPane*>(cascade->getMenu());
    return dynamic_cast<FXMenuPane*>(item);
}

// A pane is listed once at most, because the destructor deletes every entry and would otherwise
// delete the same pane twice.
void FXKShellWindow::adoptMenuPane(FXMenuPane* pane) {
    if (pane && std::find(adoptedPanes_.begin(), adoptedPanes_.end(), pane) == adoptedPanes_.end())
        adoptedPanes_.push_back(pane);
}

// Makes the menubar on first use. Null when that fails, for instance without a current layout.
FXMenuTitle* FXKShellWindow::addMenuTitle(const FXWString& title) {
    if (!menubar_)
        createMenubarPanel();
    auto* bar = dynamic_cast<FXComposite*>(menubar_);
    if (!bar)
        return nullptr;
    FXMenuPane* pane = createMenuPane();
    adoptMenuPane(pane);
    FXMenuTitle* made = makeMenuTitle(bar, title, nullptr, pane, TK_MENU_TITLE);
    // The bar's own create has already run, so a title added later must be created here.
    if (bar->id())
        made->create();
    return made;
}

FXMenuCascade* FXKShellWindow::addMenuCascade(FXWindow* item, const VerbDefinition& def) {
    FXMenuPane* parent = getMenuPane(item);
    if (!parent)
        return nullptr;
    FXMenuPane* pane = createMenuPane();
    // A FOX cascade does not delete the pane it opens, so the window adopts it. The parent was
    // checked before the pane was made, so a failed call leaves no stray pane.
    adoptMenuPane(pane);
    return makeMenuCascade(parent, def.title, loadVerbIcon(def, 0), pane, TK_MENU_CASCADE);
}

// The command sends its message to the verb processor's core with the verb's number as the
// identifier, and not to this window directly.
FXWindow* FXKShellWindow::addMenuCommand(FXWindow* item, const VerbDefinition& def) {
    FXMenuPane* pane = getMenuPane(item);
    if (!pane)
        return nullptr;
    // An empty verb stands for a separator, but not at the top of a menu. The verbs "", "open",
    // "", "exit" therefore give three children: open, a separator and exit.
    if (def.verb.empty()) {
        if (pane->numChildren() > 0)
            return new FXMenuSeparator(pane, 0);
        return nullptr;
    }
    const FXuint id = getVerbId(def.verb);
    FXuint options = TK_MENU_ENTRY;
    if (def.flags & VERB_FLAG_DEFAULT)
        options |= TK_MENU_DEFAULT;
    if (def.flags & VERB_FLAG_AUTOHIDE)
        options |= TK_MENU_AUTOHIDE;
    FXKMenuCommand* command =
        makeMenuCommand(pane, def.title, loadVerbIcon(def, 0), getVerbCore(), id, options);
    if (!def.help.empty())
        command->setHelpText(def.help.toUTF8());
    // A verb without a binding is left to the shell browser's view control unless its flags forbid
    // that. The binding is tested now, so a verb should be bound before its command is added.
    if (!(def.flags & VERB_FLAG_NO_BROWSER) && !isVerbBound(id))
        setViewControl(command);
    return command;
}

FXWindow* FXKShellWindow::createStandardMenu(FXWindow* item, FXint kind) {
    // Kind 1 makes nothing: it remembers the pane that the view menu uses, and its null answer is
    // not a failure.
    if (kind == 1) {
        viewMenuPane_ = getMenuPane(item);
        return nullptr;
    }
    FXMenuPane* parent = getMenuPane(item);
    if (!parent)
        return nullptr;
    // One pane serves all the toolbar cascades, so a second cascade opens the same entries. It is
    // made on first use, and again after rebuildPanels has cleared the field.
    if (!toolbarsPane_)
        toolbarsPane_ = createMenuPane();
    return makeMenuCascade(parent, dialogText(kToolbarsText), nullptr, toolbarsPane_, TK_MENU_CASCADE);
}

// ---- Icons and fonts ---------------------------------------------------------------------

FXIcon* FXKShellWindow::loadVerbIcon(const VerbDefinition& def, FXint sizeIndex) {
    // The index must be from 0 to 3 and pick one of the definition's icon names; an index out of
    // range or an empty name means no icon.
    if (sizeIndex < 0 || sizeIndex > 3 || def.icons[sizeIndex].empty())
        return nullptr;
    FXToolkitApp* app = FXToolkitApp::of(getApp());
    if (!app)
        return nullptr;
    return app->loadIconByName(def.icons[sizeIndex].c_str(), TK_IMAGE_TRANSPARENT | TK_IMAGE_KEEP, 0xFF000000,
                               0);
}

// Icons are cached by name, so each name is loaded once and the destructor's single freeImage
// matches that load. The window keeps the icon; callers just borrow it.
FXIcon* FXKShellWindow::getIcon(const FXWString& name) {
    if (name.empty())
        return nullptr;
    auto cached = iconCache_.find(name);
    if (cached != iconCache_.end())
        return cached->second;
    FXToolkitApp* app = FXToolkitApp::of(getApp());
    if (!app)
        return nullptr;
    // One more than the length, to leave room for the terminating zero that loadIconByName relies
    // on.
    std::vector<char> narrow(size_t(name.length()) + 1);
    name.extract(narrow.data(), FXint(narrow.size()));
    FXIcon* icon = app->loadIconByName(narrow.data(), TK_IMAGE_TRANSPARENT | TK_IMAGE_KEEP, 0xFF000000, 0);
    // A failed load is not cached, so the next request for the name tries again.
    if (!icon)
        return nullptr;
    iconCache_[name] = icon;
    // Once the window exists, an icon has to be created before it can be drawn.
    if (id())
        icon->create();
    return icon;
}

void FXKShellWindow::getDefaultFontDesc(FXFontDescW& desc) {
    // Leaves an empty face name when there is no application to fill the description in; the other
    // fields then keep what the caller put there.
    std::memset(desc.face, 0, sizeof(desc.face));
    if (FXToolkitApp* app = FXToolkitApp::of(getApp()))
        app->getStockFontDesc(0, desc);
}

FXFont* FXKShellWindow::getFont(const FXFontDescW& desc) { return fontCache_->getFont(desc); }

// ---- Linked document -----------------------------------------------------------------------

FXKBrowser* FXKShellWindow::createDocument() { return nullptr; }

FXKShellCategoryView* FXKShellWindow::createItemView(FXComposite*) { return nullptr; }

// Made on first use and then kept, with Adopt taking over the new object. While createDocument
// answers null, as it does here, the next call asks again.
FXKBrowser* FXKShellWindow::getDocument() {
    if (!linkedDocument_)
        linkedDocument_.Adopt(createDocument());
    return linkedDocument_.Get();
}

FXKBrowserItem* FXKShellWindow::getLinkedItem(const ShellCommand* record) const {
    auto found = linkedItems_.find(record);
    return found != linkedItems_.end() ? found->second : nullptr;
}

bool FXKShellWindow::hasLinkedItem(const ShellCommand* record) const {
    return getLinkedItem(record) != nullptr;
}

// Takes ownership of the item. Setting B over A deletes A, setting A again leaves it alone, and
// null deletes the old item and removes the entry, so the map holds no null items.
void FXKShellWindow::setLinkedItem(ShellCommand* record, FXKBrowserItem* item) {
    if (!record)
        return;
    FXKBrowserItem*& slot = linkedItems_[record];
    if (slot != item)
        delete slot;
    slot = item;
    if (!item)
        linkedItems_.erase(record);
}

void FXKShellWindow::clearLinkedItems() {
    for (auto& entry : linkedItems_)
        delete entry.second;
    linkedItems_.clear();
}

// Appends to the list without clearing it. It walks the command list and not linkedItems_, whose
// order says nothing about the order of the commands.
void FXKShellWindow::listLinkedCommands(std::vector<ShellCommand*>& list) const {
    for (ShellCommand* record : commands_.list())
        if (hasLinkedItem(record))
            list.push_back(record);
}

// Verb and guid must both be equal; the group decides among the rest, and the first match wins.
// For an item in group "files", a record with group "tools" is passed over, while one with group
// "files" or with no group is accepted.
ShellCommand* FXKShellWindow::findCommandForDocumentItem(const FXKShellDocumentItem& item) const {
    const std::string verb = item.getVerb();
    const FXWString guid = item.getGuid();
    const std::string group = item.getGroupName();
    for (ShellCommand* record : commands_.list()) {
        if (record->verb() != verb || record->getProperty("guid") != guid)
            continue;
        const std::string own = record->getPropertyString("group");
        if (own.empty() || own == group)
            return record;
    }
    return nullptr;
}

} // namespace FX
