// The shell window's side of its shell browser and category view: the
// browser made with the window, the current item and selection of
// registered commands, their item elements in category groups, the groups
// and their fonts, activation's item, and the default layout.
#include "browser/icon_group.h"
#include "browser/icon_item.h"
#include "shell/category_view.h"
#include "shell/shell_browser.h"
#include "shell/shell_layouts.h"
#include "shell/shell_window.h"

namespace FX {

// The raw pointer is taken before the move, because afterwards the local no longer holds the
// object. shellBrowser_ counts nothing itself and stays valid only while shellBrowserRef_ keeps
// the browser.
void FXKShellWindow::initShellBrowser() {
    Processor::NewRef<FXKShellBrowser> made = Processor::NewObject<FXKShellBrowser>(this);
    shellBrowser_ = made.Get();
    shellBrowserRef_ = std::move(made);
}

void FXKShellWindow::initDefaultLayout() {
    layouts_.setDefaultLayout(createShellLayout(this, kShellDefaultDecorations));
}

// ---- Registering and removing --------------------------------------------------------

void FXKShellWindow::makeCurrentWhenNone(const ShellCommand* record) {
    // Only the first record registered while nothing is current becomes current; later ones leave
    // the present item alone. The local item serves as a key made of the record's verb and id.
    if (!shellBrowser_ || shellBrowser_->getCurrentItem())
        return;
    const FXKShellBrowserItem item(record->verb(), record->id(), 0, 1);
    shellBrowser_->setCurrentItem(&item, false);
    shellBrowser_->selectItem(&item, true, false);
}

FXKTerminal* FXKShellWindow::addCommandElement(FXKShellCategoryGroup* group, const ShellCommand* record) {
    if (!group || !categoryView_)
        return nullptr;
    // Looking up the verb and id first keeps one element per command within a group: adding the
    // same record to that group again answers the element already there.
    if (FXKIconItem* found = categoryView_->findGroupElement(group, record->verb(), record->id()))
        return found;
    return categoryView_->addItem(group, record);
}

void FXKShellWindow::removeCommandElement(const ShellCommand* record) {
    if (!categoryView_)
        return;
    // The element is found first but removed last, after the browser has let go of the item, so
    // the browser's current item no longer names a command whose element is disappearing.
    FXKIconItem* element = categoryView_->findElement(record->verb(), record->id());
    if (shellBrowser_) {
        const FXKShellBrowserItem item(record->verb(), record->id(), 0, 1);
        // sameItem is used because the current item and the local key are different objects, so
        // comparing their addresses would never match. Another command's current item stays as it
        // is.
        if (sameItem(shellBrowser_->getCurrentItem(), &item))
            shellBrowser_->setCurrentItem(nullptr, true);
    }
    if (element)
        categoryView_->removeItem(dynamic_cast<FXKShellCategoryGroup*>(element->getParent()), record);
}

// ---- Commands of items and elements ------------------------------------------------------

namespace {

// A dynamic_cast of null gives null, so callers pass in a current item or an element's item
// unchecked, and test only the result. An item of another kind also gives null.
const FXKShellBrowserItem* shellItemOf(const FXKBrowserItem* item) {
    return dynamic_cast<const FXKShellBrowserItem*>(item);
}

} // namespace

std::string FXKShellWindow::activatedItemName(const void* data) {
    // The message data is cast to the base item type first, since a void pointer carries no type
    // to check. The sender must therefore pass an FXKBrowserItem pointer, or null, which gives an
    // empty name.
    const auto* item = shellItemOf(static_cast<const FXKBrowserItem*>(data));
    return item ? item->getName() : std::string();
}

ShellCommand* FXKShellWindow::findCommandForElement(FXKTerminal* element) const {
    // Goes from element to its browser item, and from that item's name and id to the record. An
    // element that is no icon item, or carries no shell item, ends the chain with none.
    auto* icon = dynamic_cast<FXKIconItem*>(element);
    const FXKShellBrowserItem* item = icon ? shellItemOf(icon->getItem()) : nullptr;
    return item ? findCommand(item->getName(), item->getId()) : nullptr;
}

ShellCommand* FXKShellWindow::getCurrentCommand() const {
    const FXKShellBrowserItem* item = shellBrowser_ ? shellItemOf(shellBrowser_->getCurrentItem()) : nullptr;
    return item ? findCommand(item->getName(), item->getId()) : nullptr;
}

void FXKShellWindow::selectCommand(ShellCommand* record) {
    if (!shellBrowser_)
        return;
    if (!record) {
        shellBrowser_->setCurrentItem(nullptr, true);
        return;
    }
    const FXKShellBrowserItem item(record->verb(), record->id(), 0, 1);
    shellBrowser_->select(&item, 0, 0, true);
}

// Zero comes back only when the document refused the new text. An element without a record or
// linked item, or a document that cannot rename, answers 1, as a successful rename does.
long FXKShellWindow::renameLinkedItem(FXKTerminal* element) {
    ShellCommand* record = findCommandForElement(element);
    FXKBrowserItem* linked = record ? getLinkedItem(record) : nullptr;
    if (!linked)
        return 1;
    auto* icon = dynamic_cast<FXKIconItem*>(element);
    // getDocument may create the document on its first call, so it is reached only once a linked
    // item is known to exist.
    auto* document = dynamic_cast<FXKShellLinkedDocument*>(getDocument());
    if (!icon || !document)
        return 1;
    return document->renameItem(linked, icon->getColumnText(0)) ? 1 : 0;
}

void FXKShellWindow::editCurrentItem() {
    // Column 0 is the one edited here, and the one renameLinkedItem later reads the new text from.
    if (categoryView_ && shellBrowser_ && shellBrowser_->getCurrentItem())
        categoryView_->editItem(shellBrowser_->getCurrentItem(), 0);
}

// ---- Panes of the category view ------------------------------------------------------------

FXKShellCategoryView* FXKShellWindow::createCategoryView() {
    if (!mainPanel_)
        ensureMainPanel();
    // Checked again after ensureMainPanel, which may leave no main panel, for instance when no
    // layout is set. A panel that is not a composite cannot take children and also gives none.
    auto* parent = dynamic_cast<FXComposite*>(mainPanel_);
    FXKShellLayout* layout = getCurrentLayout();
    if (!parent || !layout)
        return nullptr;
    FXKShellCategoryView* view = layout->createCategoryView(parent);
    if (view)
        setPanelName(view, "IconlistList");
    return view;
}

void FXKShellWindow::makeItemView() {
    // Assigned before the test, so when createItemView makes nothing, categoryView_ is null, and
    // addGroup will then ask the layout for a view instead.
    categoryView_ = createItemView(dynamic_cast<FXComposite*>(mainPanel_));
    if (!categoryView_)
        return;
    setPanelName(categoryView_, "IconlistList");
    itemViewDocument_ = categoryView_->getBrowser();
}

void FXKShellWindow::fillViewMenu() {
    if (!categoryView_ || !viewMenuPane_)
        return;
    // The separator is added only when the pane already has entries, so the menu never opens with
    // a bare line.
    if (viewMenuPane_->numChildren() > 0)
        new FXMenuSeparator(viewMenuPane_, 0);
    categoryView_->fillContextMenu(viewMenuPane_, nullptr, 0);
    // FOX children built after their parent was realised have no window of their own until create
    // runs, so the new entries need this call.
    viewMenuPane_->create();
}

// ---- Groups ------------------------------------------------------------------------------------

FXKShellCategoryGroup* FXKShellWindow::addGroup(const std::string& key, const FXWString& title,
                                                FXuint flags) {
    // The first group brings the category view into being; findGroup and removeEmptyGroups never
    // do.
    if (!categoryView_)
        categoryView_ = createCategoryView();
    if (!categoryView_)
        return nullptr;
    FXKShellCategoryGroup* group = categoryView_->addGroup(key);
    if (!group)
        return nullptr;
    if (!title.empty())
        group->setText(title);
    if (flags & SHELL_GROUP_COLLAPSED)
        group->setExpandState(1, true);
    // The id is non-zero only once the window is realised. Groups added before that are realised
    // with the window's own create; later ones must be created here.
    if (id())
        group->create();
    return group;
}

FXKShellCategoryGroup* FXKShellWindow::findGroup(const std::string& key) {
    return categoryView_ ? categoryView_->findGroup(key) : nullptr;
}

void FXKShellWindow::removeEmptyGroups() {
    if (categoryView_)
        categoryView_->removeEmptyGroups();
}

std::string FXKShellWindow::getGroupKey(const FXKShellCategoryGroup* group) {
    return group ? group->getGroupKey() : std::string();
}

void FXKShellWindow::setGroupFont(FXKTerminal* element, const FXFontDescW& desc) {
    // Elements that are not icon groups are passed over silently.
    if (auto* group = dynamic_cast<FXKIconGroup*>(element))
        group->setFont(getFont(desc));
}

void FXKShellWindow::setGroupFont(FXKShellCategoryGroup* group, const FXFontDescW& desc) {
    if (group)
        group->setFont(getFont(desc));
}

} // namespace FX
