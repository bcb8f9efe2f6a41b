// The markup-built shell window without a display: named menus, group
// items with their own menus, templates and the built-in definition.
#include <gtest/gtest.h>

#include <string>

#include "platform/toolkit/fxmenu.h"
#include "shell/markup_shell_window.h"
#include "tests/shell/markup_fixture.h"

using namespace FX;

namespace {

// The captions of a pane's entries, "-" for a separator, a cascade's pane
// in brackets; "*" marks a default entry.
std::string entries(FXWindow* pane) {
    // A null pane gives an empty string, so a test with a missing pane fails in the comparison
    // instead of crashing.
    std::string s;
    for (FXWindow* w = pane ? pane->getFirst() : nullptr; w; w = w->getNext()) {
        if (!s.empty())
            s += " ";
        if (dynamic_cast<FXMenuSeparator*>(w)) {
            s += "-";
        } else if (auto* c = dynamic_cast<FXMenuCascade*>(w)) {
            // The cascade's pane is written by the same function, so a cascade Sub holding B gives
            // Sub[B], to any depth.
            s += std::string(c->getText().text()) + "[" + entries(c->getMenu()) + "]";
        } else if (auto* m = dynamic_cast<FXMenuCommand*>(w)) {
            s += std::string(isMenuDefault(m) ? "*" : "") + m->getText().text();
        }
    }
    return s;
}

// The window is deleted in the destructor's body. The application is a member and is destroyed
// only after that, so the window never outlives it.
class MarkupShellWindow : public ::testing::Test {
protected:
    FXToolkitApp app{"", ""};
    FXKXMLShellWindow* window = new FXKXMLShellWindow(&app, "shell");
    ~MarkupShellWindow() override { delete window; }
    FXWString w(const char* text) { return FXWString::fromLatin1(text); }
};

} // namespace

TEST_F(MarkupShellWindow, BuiltInDefinitionBuildsTheBootEntriesAndTheDefaultMenu) {
    // With a null argument the built-in definition is loaded. The caller has to free it with
    // freeWindowDescription.
    xml_document* description = FXKXMLShellWindow::loadWindowDescription(nullptr);
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(window->createMenuByName(description, w("menu_default")));
    EXPECT_TRUE(window->buildGroups(description, FXWString()));
    // Freed before the checks, so whatever the window shows below must be its own copy and not
    // point into the description.
    FXKXMLShellWindow::freeWindowDescription(description);

    FXMenuPane* pane = window->getDefaultMenuPane();
    EXPECT_EQ(entries(pane), "*execute");
    ASSERT_NE(pane->getFirst(), nullptr);
    // The entry sends the id of its verb to the verb core, so running it does not depend on the
    // caption.
    EXPECT_EQ(pane->getFirst()->getSelector(), window->getVerbId("execute"));
    EXPECT_EQ(pane->getFirst()->getTarget(), window->getVerbCore());
    // Every entry runs the default pane's entry.
    EXPECT_EQ(window->findMenuPane("start"), pane);

    const char* verbs[] = {"start", "safe_start", "original", "continue"};
    // The number is asserted first, because the loop reads four entries of the list.
    ASSERT_EQ(window->getNumCommands(), 4u);
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(window->listCommands()[i]->verb(), verbs[i]);
    ShellCommand* original = window->findCommand("original", 0);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->getPropertyString("icon_extra"), "icon_original_48.png");
    EXPECT_FALSE(original->getProperty("messagebox_confirmation").empty());
    // Property values are kept as text, so the number is compared as a string.
    EXPECT_EQ(window->findCommand("continue", 0)->getPropertyString("timeout"), "-1");
}

// Two menus share the name m, and the first one found is used, so Second must not appear.
TEST_F(MarkupShellWindow, NamedMenusAndTheirSeparators) {
    auto doc = parseMarkup(R"(<r>
      <zml:menu name="m">
        <separator/>
        <zml:item verb="a" title="A"/>
        <separator/><separator/>
        <zml:menu title="Sub"><zml:item verb="b" title="B"/></zml:menu>
        <separator/>
        <zml:item verb="c" title="C" flags="default"/>
        <separator/>
      </zml:menu>
      <zml:menu name="m"><zml:item verb="z" title="Second"/></zml:menu>
    </r>)");
    // A name that is not found reports failure and leaves the window without a default pane.
    EXPECT_FALSE(window->createMenuByName(doc.get(), w("missing")));
    EXPECT_EQ(window->getDefaultMenuPane(), nullptr);
    EXPECT_TRUE(window->createMenuByName(doc.get(), w("m")));
    // The separator before A is dropped and the two after it become one, but a single separator at
    // the end stays.
    EXPECT_EQ(entries(window->getDefaultMenuPane()), "A - Sub[B] - *C -");
}

// One item carries its data in attributes, child elements and a menu of its own, and the test
// follows each of them into the command record.
TEST_F(MarkupShellWindow, GroupItemsWithTheirOwnMenus) {
    auto doc = parseMarkup(R"(<r>
      <group verb="g">
        <zml:item verb="one" id="4" title="attr">
          <title>child</title>
          <extra a="1"/>
          <icon type="medium" href="m.png"/>
          <using_selection/>
          <zml:menu>
            <zml:item verb="open" title="Open" flags="default"/>
            <separator/>
            <zml:menu title="More"><zml:item verb="x" title="X"/></zml:menu>
          </zml:menu>
        </zml:item>
        <separator/>
        <zml:item title="no verb"/>
      </group>
    </r>)");
    // The name selects a group by its verb. The only group here is g, so nope builds nothing,
    // while the empty name in the next call takes it.
    EXPECT_FALSE(window->buildGroups(doc.get(), w("nope")));
    EXPECT_TRUE(window->buildGroups(doc.get(), FXWString()));
    ShellCommand* one = window->findCommand("one", 4);
    ASSERT_NE(one, nullptr);
    // The title element wins over the title attribute, which says attr.
    EXPECT_EQ(one->getPropertyString("title"), "child");
    // Each attribute of the extra element becomes a property with the prefix extra: before its
    // name.
    EXPECT_EQ(one->getPropertyString("extra:a"), "1");
    EXPECT_FALSE(one->hasProperty("icon_medium"));
    EXPECT_EQ(one->getFramed(), 0);
    EXPECT_EQ(window->getNumCommands(), 1u); // the separator and the item without a verb make none
    // The item's menu becomes the pane of its verb and is found by that verb, not by a menu name.
    EXPECT_EQ(entries(window->findMenuPane("one")), "*Open - More[X]");
    // The id comes from the item's attribute and is not counted up from 1.
    EXPECT_EQ(window->getHighestCommandId(), 4u);
}

// A description that holds only a menu and a null description are both refused with false.
TEST_F(MarkupShellWindow, WithoutGroupsNothingIsBuilt) {
    auto doc = parseMarkup("<r><zml:menu name=\"m\"/></r>");
    EXPECT_FALSE(window->buildGroups(doc.get(), FXWString()));
    EXPECT_FALSE(window->buildGroups(nullptr, FXWString()));
}

TEST_F(MarkupShellWindow, TemplatesGiveCommandsWithTheNextId) {
    auto doc = parseMarkup(R"(<r>
      <template><zml:item name="disk" verb="disk" title="Disk"/></template>
    </r>)");
    // Id 7 becomes the highest in use, so the command made from the template must get 8.
    window->registerCommand(nullptr, window->createCommand("seed", 7));
    // An unknown template name gives null.
    EXPECT_EQ(window->expandTemplate(nullptr, doc.get(), "none"), nullptr);
    window->expandTemplate(nullptr, doc.get(), "disk");
    // The template names no id, so finding disk under 8 proves that the number was assigned.
    ShellCommand* disk = window->findCommand("disk", 8);
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->getPropertyString("title"), "Disk");
}
