// The markup-built shell window: named menus, category groups with their
// items and fonts, item templates and the rebuild of linked commands.
#include "shell/markup_shell_window.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "browser/browser.h"
#include "shell/markup_walk.h"
#include "shell/menu_creator.h"

namespace FX {

namespace {

// The window's own menus: titles of its menubar, cascades, commands.
struct MenuPolicy {
    typedef FXWindow* Container;
    FXKXMLShellWindow* window;
    static const char* elementName() { return "zml:menu"; }
    // Also reached for a "zml:item" with a "standard" attribute; the walk ignores the result then
    // and only the addition to the menu counts.
    Container standardContainer(Container container, const std::string& value) {
        return container ? window->createNamedStandardMenu(container, value) : nullptr;
    }
    void readDefinition(const xml_node& element, VerbDefinition& def) { readVerbDefinition(element, def); }
    Container containerFrom(Container container, const VerbDefinition& def) {
        return window->addMenuCascade(container, def);
    }
    // Used for a menu walked with neither a container nor a "standard" attribute: it becomes a
    // title in the menubar.
    Container topContainer(const xml_node& element) {
        return window->addMenuTitle(xml_attribute_fxstring(element, "title", FXWString()));
    }
    // Separators arrive here too, with a default-made definition. Without a container the entry is
    // dropped.
    void makeItem(Container container, const xml_node&, const VerbDefinition& def) {
        if (container)
            window->addMenuCommand(container, def);
    }
};

// Category groups and their items.
struct GroupPolicy {
    typedef FXKShellCategoryGroup* Container;
    FXKXMLShellWindow* window;
    static const char* elementName() { return "group"; }
    // Groups have no standard form, so a "group" with that attribute gets no container and its
    // items reach readMenuItem with a null group.
    Container standardContainer(Container, const std::string&) { return nullptr; }
    // Left blank because readMenuItem takes the key from the element itself.
    void readDefinition(const xml_node&, VerbDefinition&) {}
    Container containerFrom(Container, const VerbDefinition&) { return nullptr; }
    Container topContainer(const xml_node& element) { return window->readGroupHeader(element); }
    void makeItem(Container group, const xml_node& element, const VerbDefinition& def) {
        window->readMenuItem(group, element, def);
    }
};

const xml_node* rootOf(const xml_document* description) {
    return description ? description->root() : nullptr;
}

// Looks at direct children only and gives the first match. A null root gives null, so callers can
// pass on the result of rootOf unchecked.
const xml_node* findRootElement(const xml_node* root, const char* name) {
    if (!root)
        return nullptr;
    for (const xml_node* child : root->children())
        if (child->name() == name)
            return child;
    return nullptr;
}

} // namespace

FXIMPLEMENT(FXKXMLShellWindow, FXKShellWindow, nullptr, 0)

FXKXMLShellWindow::FXKXMLShellWindow(FXApp* app, const FXString& title, FXuint options, FXint x, FXint y,
                                     FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                     FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXKShellWindow(app, title, nullptr, nullptr, options, x, y, width, height, padLeft, padRight, padTop,
                     padBottom, hSpacing, vSpacing) {}

FXKXMLShellWindow::~FXKXMLShellWindow() = default;

xml_document* FXKXMLShellWindow::loadWindowDescription(i_file* stream) {
    // The FX:: qualifier picks the namespace function; without it the static member would call
    // itself.
    return FX::loadWindowDescription(stream);
}

void FXKXMLShellWindow::freeWindowDescription(xml_document* description) {
    FX::freeWindowDescription(description);
}

bool FXKXMLShellWindow::createMenuByName(const xml_document* description, const FXWString& name) {
    const xml_node* menu = findNamedMenu(rootOf(description), name);
    if (!menu)
        return false;
    // The pane is made only after the menu is found, so a wrong name leaves the window's default
    // menu as it was.
    FXMenuPane* pane = createDefaultMenu();
    return FXKXMLMenuCreator::createMenu(pane, this, getVerbProcessor(), menu);
}

bool FXKXMLShellWindow::buildGroups(const xml_document* description, const FXWString& name) {
    const xml_node* root = rootOf(description);
    if (!root)
        return false;
    if (name.empty()) {
        bool built = false;
        // The loop does not stop at the first success: each root group is built, and one success
        // is enough for true.
        for (const xml_node* child : root->children())
            if (child->name() == "group" && buildGroupTree(nullptr, child, false))
                built = true;
        return built;
    }
    const xml_node* group = findRootChild(root, "group", name);
    return group && buildGroupTree(nullptr, group, false);
}

bool FXKXMLShellWindow::buildMenuTree(FXWindow* container, const xml_node* element, bool direct) {
    MenuPolicy policy{this};
    return walkMarkupTree(policy, container, element, direct);
}

bool FXKXMLShellWindow::buildGroupTree(FXKShellCategoryGroup* group, const xml_node* element, bool direct) {
    GroupPolicy policy{this};
    return walkMarkupTree(policy, group, element, direct);
}

FXKShellCategoryGroup* FXKXMLShellWindow::readGroupHeader(const xml_node& element) {
    // The qualifier is needed here as well, since the member of the same name hides the namespace
    // function.
    const GroupHeader header = FX::readGroupHeader(element);
    FXKShellCategoryGroup* group = addGroup(header.key, header.title, header.flags);
    if (const xml_node* font = element.find_child("font")) {
        FXFontDescW normal;
        getDefaultFontDesc(normal);
        // The description starts as a copy of the window's default font, and the group's font is
        // set only when readGroupFont answers true.
        FXFontDescW desc = normal;
        if (readGroupFont(*font, FXToolkitApp::of(getApp()), normal, desc))
            setGroupFont(group, desc);
    }
    return group;
}

FXKTerminal* FXKXMLShellWindow::readMenuItem(FXKShellCategoryGroup* group, const xml_node& element,
                                             const VerbDefinition& def) {
    const ShellCommandKey key = readItemKey(element, ShellCommandKey(def.verb, def.id));
    // The walk runs in direct mode, so the children of the "zml:menu" go straight into the verb's
    // menu pane and the element's own "title" or "standard" is not used to choose a container.
    if (const xml_node* menu = element.find_child("zml:menu"))
        buildMenuTree(createVerbMenu(key.verb), menu, true);
    ShellCommand* record = createCommand(key.verb, key.id);
    readItemProperties(element, *record);
    return registerNamedCommand(group, record);
}

FXKTerminal* FXKXMLShellWindow::expandTemplate(FXKShellCategoryGroup* group, const xml_document* description,
                                               const std::string& name) {
    const xml_node* root = rootOf(description);
    const xml_node* element = nullptr;
    // With a "template" root element the item is chosen by name and there is no fallback when it
    // is missing. Only without a template is the group's own root element used, and then the name
    // plays no part.
    if (const xml_node* templ = findRootElement(root, "template"))
        element = xml_find_child_with_attribute(*templ, "zml:item", "name",
                                                FXWString::fromLatin1(name.data(), name.size()));
    else
        element = findRootChild(root, "group",
                                FXWString::fromLatin1(getGroupKey(group).data(), getGroupKey(group).size()));
    if (!element)
        return nullptr;
    // The definition carries just an id and its verb stays empty, so the verb has to come from
    // what readItemKey reads in the element.
    VerbDefinition def;
    def.id = nextCommandId();
    return readMenuItem(group, *element, def);
}

// With no description rebuildCommands returns at once; a derived class turns the rebuild on by
// overriding this.
xml_document* FXKXMLShellWindow::getTemplateDescription() { return nullptr; }

void FXKXMLShellWindow::refresh(FXuint flags) {
    // The current item is prepared before the commands are rebuilt. The browser change is posted
    // even without a document, and the base class then gets the flags unchanged.
    if (flags & REFRESH_COMMANDS) {
        if (FXKBrowser* document = getDocument()) {
            if (FXKBrowserItem* current = document->getCurrentItem())
                document->prepareItem(current);
            rebuildCommands();
        }
        postBrowserChange(0x11);
    }
    FXKShellWindow::refresh(flags);
}

void FXKXMLShellWindow::rebuildCommands() {
    // Takes ownership of the parsed description, so each early return below frees it too.
    std::unique_ptr<xml_document, void (*)(xml_document*)> description(getTemplateDescription(),
                                                                       &FX::freeWindowDescription);
    if (!description)
        return;
    FXKBrowser* document = getDocument();
    if (!document)
        return;
    std::unique_ptr<FXKItemEnumerator> items(document->enumerateChildren(nullptr, 1));
    if (!items)
        return;
    // Starts as the list of linked commands and loses each one the document still has. With A, B
    // and C linked and a document holding A, C and D, B remains to be removed and D is made new.
    // Commands made in the loop are not in the list, so they survive.
    std::vector<ShellCommand*> stale;
    listLinkedCommands(stale);
    for (items->first(); items->isValid(); items->next()) {
        FXKBrowserItem* current = items->getCurrent();
        const auto* item = dynamic_cast<const FXKShellDocumentItem*>(current);
        if (!item)
            continue;
        const std::string verb = item->getVerb();
        const std::string groupName = item->getGroupName();
        const FXWString guid = item->getGuid();
        ShellCommand* record = findCommandForDocumentItem(*item);
        FXKShellCategoryGroup* group = findGroup(groupName);
        // Three cases follow: a known command is registered again under its group, a new item in
        // an existing group is expanded from the description, and a new item without a group is
        // made from the template alone. If none yields a record, the item gets no command.
        if (record) {
            if (group)
                registerCommand(group, record);
            stale.erase(std::remove(stale.begin(), stale.end(), record), stale.end());
        } else if (group) {
            // expandTemplate answers the item's element in the group, not the command, so the
            // record is looked up from it before the group and guid can be set.
            record = findCommandForElement(expandTemplate(group, description.get(), verb));
            if (record) {
                record->setPropertyNarrow("group", groupName);
                record->setProperty("guid", guid);
            }
        } else if (const xml_node* templ = findRootElement(description->root(), "template")) {
            // Held by a unique_ptr until a template item of that verb is found; otherwise the new
            // command is deleted at the end of the branch. It is released before registration,
            // which happens without a group.
            std::unique_ptr<ShellCommand> made(createCommand(verb, nextCommandId()));
            const xml_node* element = xml_find_child_with_attribute(
                *templ, "zml:item", "name", FXWString::fromLatin1(verb.data(), verb.size()));
            if (element) {
                if (const xml_node* menu = element->find_child("zml:menu"))
                    buildMenuTree(createVerbMenu(verb), menu, true);
                made->setPropertyNarrow("group", groupName);
                made->setProperty("guid", guid);
                record = made.release();
                registerCommand(nullptr, record);
            }
        }
        // The record gets its own clone, so the link does not depend on the item the enumerator
        // handed out.
        if (record && current)
            setLinkedItem(record, current->clone());
    }
    // Ends the enumeration before any command is removed.
    items.reset();
    for (ShellCommand* record : stale)
        removeCommand(record);
    // Comes last because removing the stale commands can leave a group empty.
    removeEmptyGroups();
}

} // namespace FX
