/*
 * Turns a tree of markup elements into live menu widgets. The recursive build walks an element's
 * children, and a nested menu yields the pane that serves as container for the next level down.
 * Panes go to the owner window for keeping, while commands get the processor's core as target and
 * an id looked up from their verb name. The creator itself is needed only while building, since
 * the widgets are given no pointer to it.
 */
#include "shell/menu_creator.h"

#include "appframe/app.h"
#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxmenu.h"
#include "platform/toolkit/fxnames.h"
#include "platform/toolkit/fxwindow.h"
#include "shell/markup_walk.h"
#include "shell/window_description.h"

namespace FX {

namespace {
// Icons of menu entries: transparent where the alpha is 0, pixels kept;
// the transparent colour is opaque black.
constexpr FXuint kMenuIconOptions = TK_IMAGE_TRANSPARENT | TK_IMAGE_KEEP;
constexpr FXColor kMenuIconTransparent = 0xFF000000;
} // namespace

FXKMarkupMenuOwner::~FXKMarkupMenuOwner() = default;

FXKXMLCreator::~FXKXMLCreator() = default;

// readIcon loads through this virtual, so an override also changes the icons of cascades and
// commands.
FXIcon* FXKXMLCreator::loadIcon(const char* name, FXuint options, FXColor transparent) {
    return loadIconFrom(app_, name, options, transparent);
}

std::string FXKXMLCreator::readVerb(const xml_node& element) const { return readMarkupVerb(element); }

// Not const, as a lookup may make the processor allot an id. Without a processor each verb gets 0.
FXuint FXKXMLCreator::getVerbId(const std::string& verb) {
    return processor_ ? processor_->getVerbId(verb) : 0;
}

FXuint FXKXMLCreator::readFlags(const xml_node& element, const xml_flag* table) const {
    return xml_attribute_flags(element, "flags", table, 0);
}

FXWString FXKXMLCreator::readTitle(const xml_node& element) const { return readMarkupTitle(element); }
FXWString FXKXMLCreator::readHelp(const xml_node& element) const { return readMarkupHelp(element); }
FXWString FXKXMLCreator::readTip(const xml_node& element) const { return readMarkupTip(element); }

FXIcon* FXKXMLCreator::readIcon(const xml_node& element, FXint sizeIndex) {
    const std::string href = readMarkupIconName(element, sizeIndex);
    return href.empty() ? nullptr : loadIcon(href.c_str(), kMenuIconOptions, kMenuIconTransparent);
}

bool FXKXMLCreator::hasBinding(FXuint id) const {
    FXObject* target = nullptr;
    FXuint message = 0;
    return processor_ && processor_->findBinding(id, target, message);
}

FXObject* FXKXMLCreator::getTarget() const { return processor_ ? processor_->getCore() : nullptr; }

FXKXMLMenuCreator::FXKXMLMenuCreator(FXWindow* owner, FXKVerbProcessor* processor)
    : FXKXMLCreator(owner ? owner->getApp() : nullptr, processor), owner_(owner) {}

FXKXMLMenuCreator::~FXKXMLMenuCreator() = default;

FXMenuPane* FXKXMLMenuCreator::createPane() {
    // Checked before the pane is made, because a pane that no owner adopts would have nobody to
    // delete it. A null owner fails the cast too.
    auto* keeper = dynamic_cast<FXKMarkupMenuOwner*>(owner_);
    if (!keeper)
        return nullptr;
    auto* pane = new FXMenuPane(owner_, 0);
    keeper->adoptMenuPane(pane);
    return pane;
}

// A title or cascade stands for the pane it opens, so callers may pass either the widget or its
// pane. A menubar gives null, which is why items placed directly in one make no command.
FXMenuPane* FXKXMLMenuCreator::getMenuPane(FXWindow* container) {
    if (!container)
        return nullptr;
    if (auto* title = dynamic_cast<FXMenuTitle*>(container))
        return dynamic_cast<FXMenuPane*>(title->getMenu());
    if (auto* cascade = dynamic_cast<FXMenuCascade*>(container))
        return dynamic_cast<FXMenuPane*>(cascade->getMenu());
    return dynamic_cast<FXMenuPane*>(container);
}

FXMenuPane* FXKXMLMenuCreator::createTitle(FXWindow* menubar, const xml_node& element) {
    auto* bar = dynamic_cast<FXMenubar*>(menubar);
    if (!bar)
        return nullptr;
    // Made after the bar is known to fit, so that a failed call leaves no unused pane with the
    // owner. The pane is returned rather than the title, ready to take the submenu's children.
    FXMenuPane* pane = createPane();
    if (!pane)
        return nullptr;
    makeMenuTitle(bar, readTitle(element), nullptr, pane, TK_MENU_TITLE);
    return pane;
}

FXMenuPane* FXKXMLMenuCreator::createCascade(FXWindow* container, const xml_node& element) {
    FXMenuPane* parent = getMenuPane(container);
    if (!parent)
        return nullptr;
    FXMenuPane* pane = createPane();
    if (!pane)
        return nullptr;
    makeMenuCascade(parent, readTitle(element), readIcon(element, 0), pane, TK_MENU_CASCADE);
    return pane;
}

FXMenuCommand* FXKXMLMenuCreator::createCommand(FXWindow* container, const xml_node& element) {
    FXMenuPane* pane = getMenuPane(container);
    if (!pane)
        return nullptr;
    const FXuint id = getVerbId(readVerb(element));
    const FXuint flags = readFlags(element, kShellItemFlags);
    FXuint options = TK_MENU_ENTRY;
    if (flags & VERB_FLAG_DEFAULT)
        options |= TK_MENU_DEFAULT;
    if (flags & VERB_FLAG_AUTOHIDE)
        options |= TK_MENU_AUTOHIDE;
    FXMenuCommand* command =
        makeMenuCommand(pane, readTitle(element), readIcon(element, 0), getTarget(), id, options);
    command->setHelpText(WideToChar(readHelp(element)));
    command->setTipText(WideToChar(readTip(element)));
    // An entry whose verb has no toolkit target bound is marked, unless its flags opt out. Without
    // a processor hasBinding is false, so the mark then depends on the flags alone.
    if (!(flags & VERB_FLAG_NO_BROWSER) && !hasBinding(id))
        setViewControl(command);
    return command;
}

FXMenuSeparator* FXKXMLMenuCreator::createSeparator(FXWindow* container) {
    FXMenuPane* pane = getMenuPane(container);
    if (!pane || !pane->getFirst())
        return nullptr;
    return new FXMenuSeparator(pane, 0);
}

// Answers the container instead of what the window made, since kind 1 makes nothing and build
// reads null as failure. The children of a standard menu element are then built into that same
// container.
FXWindow* FXKXMLMenuCreator::createStandardMenu(FXWindow* container, const std::string& value) {
    auto* shell = dynamic_cast<FXKMarkupMenuOwner*>(owner_);
    if (!shell || !container)
        return nullptr;
    if (value == "toolbar") {
        shell->createStandardMenu(container, 0);
        return container;
    }
    if (value == "iconview") {
        shell->createStandardMenu(container, 1);
        return container;
    }
    return nullptr;
}

bool FXKXMLMenuCreator::build(FXWindow* container, const xml_node* element, bool asMenubar, int depth) {
    if (!element || element->name() != "zml:menu" || depth >= kMarkupMaxDepth)
        return false;
    // Starting as true drops leading separators, and runs collapse: separator, item, separator,
    // separator, item gives item, separator, item.
    bool separatorLast = true;
    for (const xml_node* child : element->children()) {
        const std::string_view name = child->name();
        const auto standard = child->attributes().find("standard");
        const bool isStandard = standard != child->attributes().end();
        if (name == "zml:menu") {
            // The standard attribute wins over the menubar test. Recursion passes asMenubar as
            // false, so titles arise at the top level alone.
            FXWindow* sub = isStandard  ? createStandardMenu(container, xml_narrow(standard->value))
                            : asMenubar ? static_cast<FXWindow*>(createTitle(container, *child))
                                        : static_cast<FXWindow*>(createCascade(container, *child));
            // Children of a menu that made no container have nowhere to go.
            if (sub && build(sub, child, false, depth + 1))
                separatorLast = false;
        } else if (name == "zml:item") {
            if (isStandard)
                createStandardMenu(container, xml_narrow(standard->value));
            else
                createCommand(container, *child);
            // Cleared without looking at the result; createSeparator checks the pane for an entry
            // itself.
            separatorLast = false;
        } else if (name == "separator") {
            if (!separatorLast)
                createSeparator(container);
            separatorLast = true;
        }
    }
    return true;
}

bool FXKXMLMenuCreator::createMenu(FXWindow* container, FXWindow* owner, FXKVerbProcessor* processor,
                                   const xml_node* element) {
    FXKXMLMenuCreator creator(owner, processor);
    return creator.build(container, element, dynamic_cast<FXMenubar*>(container) != nullptr);
}

} // namespace FX
