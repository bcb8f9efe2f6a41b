// The shell window with its shell browser and category view, without a
// display: registering into groups, the current command, removing, item
// activation, groups and their fonts, and the built-in definition's entries
// as item elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/category_view.h"
#include "shell/markup_shell_window.h"
#include "shell/shell_browser.h"
#include "tests/browser/tree_fixture.h"
#include "tests/shell/markup_fixture.h"
#include "tests/shell/test_verb.h"

using namespace FX;

namespace {

// Records the commands it gets after an activation ran (id 20083).
class RecordingWindow : public FXKXMLShellWindow {
    // FXDECLARE, FXDEFMAP and FXIMPLEMENT belong together: the first declares the class data that
    // the other two define, and without it the message map below has no class to attach to.
    FXDECLARE(RecordingWindow)
public:
    explicit RecordingWindow(FXApp* app) : FXKXMLShellWindow(app, "shell") {}
    // Keeps the sender pointers in order of arrival, so a test can tell which menu entry was
    // reported and how often. The 1 tells FOX that the message was handled.
    long onActivated(FXObject* sender, FXSelector, void*) {
        activated.push_back(sender);
        return 1;
    }
    std::vector<FXObject*> activated;

protected:
    // FXIMPLEMENT generates a function that creates the object without arguments, so a default
    // constructor has to exist although the tests use the other one.
    RecordingWindow() = default;
};

// A message that matches no entry here goes on to the map of FXKXMLShellWindow, the base class
// named in FXIMPLEMENT.
FXDEFMAP(RecordingWindow)
RecordingWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKShellWindow::ID_ITEM_ACTIVATED, RecordingWindow::onActivated)};
FXIMPLEMENT(RecordingWindow, FXKXMLShellWindow, RecordingWindowMap, ARRAYNUMBER(RecordingWindowMap))

using Verb = kvtest::LoggedVerb;

class ShellWindowViews : public ::testing::Test {
protected:
    // Has to stand before the window: members are initialised in this order, and the window's
    // initialiser takes the address of app.
    browsertest::TestApp app;
    RecordingWindow* window = new RecordingWindow(&app);
    // Verbs made by entry() hold a reference to this vector. It still exists while the destructor
    // body deletes the window, since members are destroyed after that body.
    std::vector<std::string> log;
    ~ShellWindowViews() override {
        delete window;
        app.runChores();
    }
    FXWString w(const char* text) { return FXWString::fromLatin1(text); }
    const FXKShellBrowserItem* current() {
        // The cast gives null for no current item as well as for an item of another class, so a
        // non-null result settles both.
        return dynamic_cast<const FXKShellBrowserItem*>(window->getShellBrowser()->getCurrentItem());
    }
    // An item of the key, as the category view hands it over.
    long activate(const std::string& name, FXuint id) {
        FXKShellBrowserItem item(name, id, 0, 1);
        // The item lives on the stack, so the pointer is good for this call only. The handler's
        // result comes back unchanged, which lets a test see the verb's own answer.
        return window->handle(nullptr, FXSEL(SEL_DOUBLECLICKED, FXKShellWindow::ID_ITEM), &item);
    }
    void entry(FXMenuPane* pane, const std::string& verb, bool isDefault, bool enabled) {
        // The verb answers 5 so that its result can be told from the plain 1 of an activation that
        // ran nothing.
        window->registerVerb(verb, new Verb(log, verb, enabled, 5));
        VerbDefinition def;
        def.verb = verb;
        def.title = FXWString::fromLatin1(verb.c_str());
        def.flags = isDefault ? FXuint(VERB_FLAG_DEFAULT) : 0u;
        window->addMenuCommand(pane, def);
    }
};

} // namespace

TEST_F(ShellWindowViews, RegisteringMakesTheFirstCommandCurrentAndGivesItsElement) {
    FXKShellCategoryGroup* group = window->addGroup("g", w("Group"), 0);
    ASSERT_NE(group, nullptr);
    // Asking for a known key gives the existing group back, and the empty title passed here must
    // not overwrite "Group".
    EXPECT_EQ(window->addGroup("g", FXWString(), 0), group);
    EXPECT_EQ(group->getText(), w("Group"));
    ShellCommand* first = window->createCommand("first", 1);
    FXKTerminal* element = window->registerCommand(group, first);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(window->findCommandForElement(element), first);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->getName(), "first");
    EXPECT_TRUE(window->getShellBrowser()->isSelected(current()));
    EXPECT_EQ(window->getCurrentCommand(), first);
    // Registered again: the same element. A later command leaves the current one.
    EXPECT_EQ(window->registerCommand(group, first), element);
    ShellCommand* second = window->createCommand("second", 2);
    window->registerCommand(group, second);
    EXPECT_EQ(window->getCurrentCommand(), first);
    window->selectCommand(second);
    EXPECT_EQ(window->getCurrentCommand(), second);

    // Removing the current command clears the current item; its element goes.
    window->removeCommand(second);
    // The selection does not fall back to the first command, although that one is still registered
    // and keeps its element.
    EXPECT_EQ(window->getShellBrowser()->getCurrentItem(), nullptr);
    EXPECT_EQ(window->getCategoryView()->findElement("second", 2), nullptr);
    EXPECT_NE(window->getCategoryView()->findElement("first", 1), nullptr);
    window->selectCommand(nullptr);
    EXPECT_EQ(window->getCurrentCommand(), nullptr);
}

// Two records share the key ("entry", 1). The later one takes the place of the earlier, so the
// count stays at 1 and the element found by the key leads to the new record.
TEST_F(ShellWindowViews, ARecordWithTheKeyOfAnotherReplacesItsElementToo) {
    FXKShellCategoryGroup* group = window->addGroup("g", FXWString(), 0);
    window->registerCommand(group, window->createCommand("entry", 1));
    ShellCommand* again = window->createCommand("entry", 1);
    window->registerCommand(group, again);
    EXPECT_EQ(window->getNumCommands(), 1u);
    EXPECT_EQ(window->findCommandForElement(window->getCategoryView()->findElement("entry", 1)), again);
}

TEST_F(ShellWindowViews, ActivationRunsTheFirstEnabledDefaultEntryOfTheItemsPane) {
    FXMenuPane* pane = window->createDefaultMenu();
    entry(pane, "plain", false, true);
    entry(pane, "off", true, false);
    entry(pane, "on", true, true);
    // The name "any" has no pane of its own, so the default menu is used. "plain" is enabled but
    // no default, "off" is a default but disabled, and "on" is the first to be both; its 5 is what
    // the activation returns.
    EXPECT_EQ(activate("any", 3), 5);
    EXPECT_EQ(log, std::vector<std::string>({"on"}));
    ASSERT_EQ(window->activated.size(), 1u);
    // The sender is the menu entry itself: the first is "plain", the next "off", the one after
    // that "on".
    EXPECT_EQ(window->activated[0], pane->getFirst()->getNext()->getNext());

    // An item with a pane of its own whose defaults are all disabled: nothing
    // runs, 1, and no 20083.
    FXMenuPane* own = window->createVerbMenu("own");
    entry(own, "own_off", true, false);
    entry(own, "own_plain", false, true);
    // The pane called "own" is found by the item's name. It has no enabled default, and the
    // default menu is not tried instead, or "on" would have been logged a second time.
    EXPECT_EQ(activate("own", 0), 1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(window->activated.size(), 1u);
    // A message without an item is answered with 1 as well.
    EXPECT_EQ(window->handle(nullptr, FXSEL(SEL_DOUBLECLICKED, FXKShellWindow::ID_ITEM), nullptr), 1);
}

TEST_F(ShellWindowViews, GroupsFromMarkup) {
    auto doc = parseMarkup(R"(<r>
      <group verb="same" title="First" flags="collapsed">
        <font face="Serif" size="+20" weight="bold"/>
        <zml:item verb="a" id="1"/>
      </group>
      <group verb="same"><zml:item verb="b" id="2"/></group>
      <group verb="other"><font stock="no_such_font"/><zml:item verb="c" id="3"/></group>
    </r>)");
    EXPECT_TRUE(window->buildGroups(doc.get(), FXWString()));
    FXKShellCategoryView* view = window->getCategoryView();
    ASSERT_NE(view, nullptr);
    // Three group elements give two groups, because the second "same" adds its item to the first
    // and leaves its title and collapsed state alone.
    ASSERT_EQ(view->groups().size(), 2u);
    FXKShellCategoryGroup* same = window->findGroup("same");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getText(), w("First"));
    EXPECT_TRUE(same->isCollapsed());
    EXPECT_NE(view->findGroupElement(same, "a", 1), nullptr);
    EXPECT_NE(view->findGroupElement(same, "b", 2), nullptr);
    FXFontDescW desc{};
    window->getDefaultFontDesc(desc);
    ASSERT_NE(same->getFont(), nullptr);
    EXPECT_EQ(same->getFont()->getWeight(), FXuint(FXFont::Bold));
    // A stock name the application does not know keeps the group's font.
    FXKShellCategoryGroup* other = window->findGroup("other");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->getFont(), same->getFont());

    // Empty groups go, others stay.
    window->removeCommand(window->findCommand("c", 3));
    window->removeEmptyGroups();
    EXPECT_EQ(window->findGroup("other"), nullptr);
    EXPECT_EQ(window->findGroup("same"), same);
}

TEST_F(ShellWindowViews, TheBuiltInDefinitionGivesFourTilesOfOneGroup) {
    xml_document* description = FXKXMLShellWindow::loadWindowDescription(nullptr);
    ASSERT_NE(description, nullptr);
    ASSERT_TRUE(window->createMenuByName(description, w("menu_default")));
    ASSERT_TRUE(window->buildGroups(description, FXWString()));
    // The description is freed before the checks, so groups, commands and menu have to work
    // without it.
    FXKXMLShellWindow::freeWindowDescription(description);
    FXKShellCategoryGroup* group = window->findGroup("bootmenu");
    ASSERT_NE(group, nullptr);
    for (const char* verb : {"start", "safe_start", "original", "continue"})
        EXPECT_NE(window->getCategoryView()->findGroupElement(group, verb, 0), nullptr) << verb;
    // The first command registered becomes the current one, and "start" comes first in the
    // definition.
    EXPECT_EQ(window->getCurrentCommand(), window->findCommand("start", 0));

    // Activating any of them runs "execute".
    window->registerVerb("execute", new Verb(log, "execute", true, 5));
    EXPECT_EQ(activate("original", 0), 5);
    EXPECT_EQ(log, std::vector<std::string>({"execute"}));
}
