#include "shell/shell_browser.h"

#include "shell/shell_command.h"
#include "shell/shell_window.h"

namespace FX {

// ---- items ---------------------------------------------------------------------------

FXIMPLEMENT(FXKShellBrowserItem, FXKBrowserItem, nullptr, 0)

FXint FXKShellBrowserItem::compare(const FXKBrowserItem* other) const {
    const FXKShellBrowserItem* o = dynamic_cast<const FXKShellBrowserItem*>(other);
    return o && o->id_ == id_ && o->name_ == name_ ? SAME : UNRELATED;
}

// ---- the browser -----------------------------------------------------------------------

// The browser's own status-help query, mapped again for this class.
FXDEFMAP(FXKShellBrowser)
FXKShellBrowserMap[] = {
    FXMAPFUNC(SEL_UPDATE, FXKBrowser::ID_QUERY_HELP, FXKBrowser::onQueryHelp),
};
FXIMPLEMENT(FXKShellBrowser, FXKBrowser, FXKShellBrowserMap, ARRAYNUMBER(FXKShellBrowserMap))

FXKShellBrowser::FXKShellBrowser(FXKShellWindow* window)
    : FXKBrowser(window ? window->getApp() : nullptr), window_(window) {}

FXKShellBrowser::~FXKShellBrowser() = default;

FXint FXKShellBrowser::mapIconSize(FXint size) {
    switch (size) {
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

const FXKShellBrowserItem* FXKShellBrowser::shellItem(const FXKBrowserItem* item) {
    return dynamic_cast<const FXKShellBrowserItem*>(item);
}

ShellCommand* FXKShellBrowser::recordOf(const FXKBrowserItem* item) const {
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? window_->findCommand(s->getName(), s->getId()) : nullptr;
}

FXKBrowser* FXKShellBrowser::getLinkedDocument() const { return window_ ? window_->getDocument() : nullptr; }

bool FXKShellBrowser::hasLinkedItem(const FXKBrowserItem* item) const {
    ShellCommand* record = recordOf(item);
    return record && window_->hasLinkedItem(record);
}

FXKBrowserItem* FXKShellBrowser::getLinkedItem(const FXKBrowserItem* item) const {
    ShellCommand* record = recordOf(item);
    return record ? window_->getLinkedItem(record) : nullptr;
}

FXKBrowser* FXKShellBrowser::linkedFor(const FXKBrowserItem* item, FXKBrowserItem*& linked) const {
    linked = nullptr;
    FXKBrowser* document = getLinkedDocument();
    if (!document || !hasLinkedItem(item))
        return nullptr;
    linked = getLinkedItem(item);
    return linked ? document : nullptr;
}

FXIcon* FXKShellBrowser::getItemIcon(const FXKBrowserItem* item, FXint size) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemIcon(linked, size);
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? window_->getItemIcon(s->getName(), s->getId(), mapIconSize(size)) : nullptr;
}

FXIcon* FXKShellBrowser::getItemAltIcon(const FXKBrowserItem* item, FXint size) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemAltIcon(linked, size);
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? window_->getItemAltIcon(s->getName(), s->getId(), mapIconSize(size)) : nullptr;
}

FXint FXKShellBrowser::getItemIconCount(const FXKBrowserItem* item) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemIconCount(linked);
    return 1;
}

FXIcon* FXKShellBrowser::getItemIconAt(const FXKBrowserItem* item, FXint index, FXint size) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemIconAt(linked, index, size);
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? window_->getItemOverlay(s->getName(), s->getId(), mapIconSize(size)) : nullptr;
}

bool FXKShellBrowser::isStaticItem(const FXKBrowserItem* item) {
    const FXKShellBrowserItem* s = shellItem(item);
    return s ? s->getSeparator() != 0 : FXKBrowser::isStaticItem(item);
}

bool FXKShellBrowser::isFramedItem(const FXKBrowserItem* item) {
    const FXKShellBrowserItem* s = shellItem(item);
    return s ? s->getFramed() != 0 : FXKBrowser::isFramedItem(item);
}

FXWString FXKShellBrowser::getItemTitle(const FXKBrowserItem* item) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemTitle(linked);
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? window_->getItemTitle(s->getName(), s->getId()) : FXKBrowser::getItemTitle(item);
}

FXWString FXKShellBrowser::getItemHelp(const FXKBrowserItem* item) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemHelp(linked);
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? window_->getItemHelp(s->getName(), s->getId()) : FXKBrowser::getItemHelp(item);
}

FXWString FXKShellBrowser::getItemDescription(const FXKBrowserItem* item) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemDescription(linked);
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? window_->getItemDescription(s->getName(), s->getId())
                        : FXKBrowser::getItemDescription(item);
}

FXWString FXKShellBrowser::getItemTip(const FXKBrowserItem* item) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemTip(linked);
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? window_->getItemHelp(s->getName(), s->getId()) : FXKBrowser::getItemTip(item);
}

void FXKShellBrowser::postChange(FXuint bits) {
    if (bits & CHANGE_DETAILS)
        if (FXKBrowser* document = getLinkedDocument())
            document->FXKBrowser::postChange(CHANGE_DETAILS);
    FXKBrowser::postChange(bits);
}

FXKBrowserItem* FXKShellBrowser::setCurrent(const FXKBrowserItem* item, bool notify, FXuint bits) {
    FXKBrowserItem* stored = FXKBrowser::setCurrent(item, notify, bits);
    if (FXKBrowser* document = getLinkedDocument())
        if (stored)
            if (FXKBrowserItem* linked = getLinkedItem(stored))
                document->setCurrentItem(linked, notify);
    return stored;
}

void FXKShellBrowser::changeItemState(FXuint set, const FXKBrowserItem* item, bool add, bool notify) {
    if (FXKBrowser* document = getLinkedDocument())
        if (FXKBrowserItem* linked = getLinkedItem(item))
            document->setItemState(set, linked, add, notify);
    FXKBrowser::changeItemState(set, item, add, notify);
}

} // namespace FX
