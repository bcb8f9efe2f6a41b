/*
 * Lets the shell's command entries be browsed as items. A query turns the item into the window's
 * record and, when that record is linked to an item of the window's document, passes the question
 * to the document; otherwise the window answers by the item's name and id. linkedFor and ask hold
 * this rule for the title, text and icon queries. Changes to the current item, item state and
 * details are passed on to the document as well, so that the two stay in step.
 */
#include "shell/shell_browser.h"

#include "shell/shell_command.h"
#include "shell/shell_window.h"

namespace FX {

// ---- items ---------------------------------------------------------------------------

FXIMPLEMENT(FXKShellBrowserItem, FXKBrowserItem, nullptr, 0)

FXint FXKShellBrowserItem::compare(const FXKBrowserItem* other) const {
    // Name and id must both match; a null or foreign item compares as unrelated.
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

// The window counts icon sizes differently: 1 becomes 2, 2 becomes 3 and any other size 0. A
// linked document gets the size unmapped.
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

// Null when the item is of another class, there is no window, or the window finds no such command.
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
    // Set before any return, so that callers may pass an uninitialised pointer. It ends non-null
    // exactly when a document is returned.
    linked = nullptr;
    FXKBrowser* document = getLinkedDocument();
    if (!document || !hasLinkedItem(item))
        return nullptr;
    linked = getLinkedItem(item);
    return linked ? document : nullptr;
}

// The linked document's answer for the item's linked item when it answers
// for the item, else the window's for the item's key, else `none`.
template <class Result, class FromLinked, class FromWindow>
Result FXKShellBrowser::ask(const FXKBrowserItem* item, FromLinked fromLinked, FromWindow fromWindow,
                            Result none) const {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return fromLinked(document, linked);
    const FXKShellBrowserItem* s = shellItem(item);
    return s && window_ ? fromWindow(window_, s->getName(), s->getId()) : none;
}

FXIcon* FXKShellBrowser::getItemIcon(const FXKBrowserItem* item, FXint size) {
    // The typed null makes Result an FXIcon pointer; a bare nullptr would be deduced as
    // std::nullptr_t and the answers would not convert.
    return ask(
        item, [&](FXKBrowser* d, FXKBrowserItem* l) { return d->getItemIcon(l, size); },
        [&](FXKShellWindow* w, const std::string& name, FXuint id) {
            return w->getItemIcon(name, id, mapIconSize(size));
        },
        static_cast<FXIcon*>(nullptr));
}

FXIcon* FXKShellBrowser::getItemAltIcon(const FXKBrowserItem* item, FXint size) {
    return ask(
        item, [&](FXKBrowser* d, FXKBrowserItem* l) { return d->getItemAltIcon(l, size); },
        [&](FXKShellWindow* w, const std::string& name, FXuint id) {
            return w->getItemAltIcon(name, id, mapIconSize(size));
        },
        static_cast<FXIcon*>(nullptr));
}

FXint FXKShellBrowser::getItemIconCount(const FXKBrowserItem* item) {
    FXKBrowserItem* linked;
    if (FXKBrowser* document = linkedFor(item, linked))
        return document->getItemIconCount(linked);
    // An item answered by the window counts one icon, and getItemIconAt ignores the index for it.
    return 1;
}

FXIcon* FXKShellBrowser::getItemIconAt(const FXKBrowserItem* item, FXint index, FXint size) {
    return ask(
        item, [&](FXKBrowser* d, FXKBrowserItem* l) { return d->getItemIconAt(l, index, size); },
        [&](FXKShellWindow* w, const std::string& name, FXuint id) {
            return w->getItemOverlay(name, id, mapIconSize(size));
        },
        static_cast<FXIcon*>(nullptr));
}

bool FXKShellBrowser::isStaticItem(const FXKBrowserItem* item) {
    // Decided from the item's own field, without asking the linked document; a foreign item falls
    // back to the base answer.
    const FXKShellBrowserItem* s = shellItem(item);
    return s ? s->getSeparator() != 0 : FXKBrowser::isStaticItem(item);
}

bool FXKShellBrowser::isFramedItem(const FXKBrowserItem* item) {
    const FXKShellBrowserItem* s = shellItem(item);
    return s ? s->getFramed() != 0 : FXKBrowser::isFramedItem(item);
}

FXWString FXKShellBrowser::getItemTitle(const FXKBrowserItem* item) {
    return ask(
        item, [&](FXKBrowser* d, FXKBrowserItem* l) { return d->getItemTitle(l); },
        [&](FXKShellWindow* w, const std::string& name, FXuint id) { return w->getItemTitle(name, id); },
        FXWString());
}

FXWString FXKShellBrowser::getItemHelp(const FXKBrowserItem* item) {
    return ask(
        item, [&](FXKBrowser* d, FXKBrowserItem* l) { return d->getItemHelp(l); },
        [&](FXKShellWindow* w, const std::string& name, FXuint id) { return w->getItemHelp(name, id); },
        FXWString());
}

FXWString FXKShellBrowser::getItemDescription(const FXKBrowserItem* item) {
    return ask(
        item, [&](FXKBrowser* d, FXKBrowserItem* l) { return d->getItemDescription(l); },
        [&](FXKShellWindow* w, const std::string& name, FXuint id) {
            return w->getItemDescription(name, id);
        },
        FXWString());
}

FXWString FXKShellBrowser::getItemTip(const FXKBrowserItem* item) {
    // For items the window answers, the help text doubles as the tip.
    return ask(
        item, [&](FXKBrowser* d, FXKBrowserItem* l) { return d->getItemTip(l); },
        [&](FXKShellWindow* w, const std::string& name, FXuint id) { return w->getItemHelp(name, id); },
        FXWString());
}

void FXKShellBrowser::postChange(FXuint bits) {
    // Of the bits just CHANGE_DETAILS goes to the document: current plus details here posts
    // details alone there. The qualified call bypasses an override in the document's class, so
    // forwarding done by such an override is not set off.
    if (bits & CHANGE_DETAILS)
        if (FXKBrowser* document = getLinkedDocument())
            document->FXKBrowser::postChange(CHANGE_DETAILS);
    FXKBrowser::postChange(bits);
}

FXKBrowserItem* FXKShellBrowser::setCurrent(const FXKBrowserItem* item, bool notify, FXuint bits) {
    // The base runs first because the link is looked up from the stored item it answers. A null
    // result, or an item without a link, leaves the document's current item as it was. The caller
    // gets this browser's item, not the linked one.
    FXKBrowserItem* stored = FXKBrowser::setCurrent(item, notify, bits);
    if (FXKBrowser* document = getLinkedDocument())
        if (stored)
            if (FXKBrowserItem* linked = getLinkedItem(stored))
                document->setCurrentItem(linked, notify);
    return stored;
}

void FXKShellBrowser::changeItemState(FXuint set, const FXKBrowserItem* item, bool add, bool notify) {
    // The linked item changes first, then this browser's own; an item without a link changes here
    // alone.
    if (FXKBrowser* document = getLinkedDocument())
        if (FXKBrowserItem* linked = getLinkedItem(item))
            document->setItemState(set, linked, add, notify);
    FXKBrowser::changeItemState(set, item, add, notify);
}

} // namespace FX
