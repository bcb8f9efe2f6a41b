// Menus built from markup, without a display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/fxmenu.h"
#include "platform/toolkit/fxnames.h"
#include "platform/toolkit/fxwindow.h"
#include "runtime/common/resources.h"
#include "shell/menu_creator.h"
#include "shell/window_description.h"
#include "tests/shell/markup_fixture.h"

using namespace FX;

namespace {

// A window that keeps the panes made for it and records standard menus.
class Owner : public FXMainWindow, public FXKMarkupMenuOwner {
public:
    explicit Owner(FXApp* app) : FXMainWindow(app, "owner") {}
    // The adopted panes belong to this window and are deleted here, before the base class
    // destructor takes the window itself down.
    ~Owner() override {
        for (FXMenuPane* p : panes)
            delete p;
    }
    void adoptMenuPane(FXMenuPane* pane) override { panes.push_back(pane); }
    // Only records the request and makes no window, so what lands in the pane comes from the menu
    // creator alone.
    FXWindow* createStandardMenu(FXWindow* item, FXint kind) override {
        standard.emplace_back(item, kind);
        return nullptr;
    }
    std::vector<FXMenuPane*> panes;
    std::vector<std::pair<FXWindow*, FXint>> standard;
};

// The entries of a pane or menubar: a command's caption, "-" for a
// separator, a cascade's or title's caption with its pane's entries.
std::string dump(FXWindow* container) {
    // The container must not be null. A cascade or title may have no pane, so that is checked
    // before going down, and the brackets then stay empty.
    std::string s;
    for (FXWindow* w = container->getFirst(); w; w = w->getNext()) {
        if (!s.empty())
            s += " ";
        if (dynamic_cast<FXMenuSeparator*>(w)) {
            s += "-";
        } else if (auto* c = dynamic_cast<FXMenuCascade*>(w)) {
            s += std::string("[") + c->getText().text() + "](" + (c->getMenu() ? dump(c->getMenu()) : "") +
                 ")";
        } else if (auto* t = dynamic_cast<FXMenuTitle*>(w)) {
            // The prefix T: tells a menubar title from a cascade, as both hold a caption and a
            // pane.
            s += std::string("T:") + t->getText().text() + "(" + (t->getMenu() ? dump(t->getMenu()) : "") +
                 ")";
        } else if (auto* m = dynamic_cast<FXMenuCommand*>(w)) {
            s += m->getText().text();
        }
    }
    return s;
}

class MenuCreator : public ::testing::Test {
protected:
    FXApp app{"", ""};
    Owner* owner = new Owner(&app);
    Processor::Ref<FXKVerbProcessor> verbs{Processor::NewObject<FXKVerbProcessor>(&app)};
    FXMenuPane* pane = new FXMenuPane(owner, 0);
    ~MenuCreator() override { delete pane; }

    // The document is kept in a member, so its nodes are still there after the return, until the
    // next build replaces them.
    bool build(FXWindow* container, const std::string& markup) {
        doc = parseMarkup(markup);
        return FXKXMLMenuCreator::createMenu(container, owner, verbs.Get(), doc->root());
    }
    // Separators and cascades count as children too, so the index is the position in the
    // container. A child of another type gives null.
    FXMenuCommand* command(FXWindow* container, int index) {
        FXWindow* w = container->childAtIndex(index);
        return dynamic_cast<FXMenuCommand*>(w);
    }
    std::unique_ptr<xml_document> doc;
};

} // namespace

// The same menu element becomes a title in a menubar and a cascade inside a pane. Its caption may
// come from the attribute or, as for Recent, from a title element.
TEST_F(MenuCreator, MenubarTitlesCascadesAndSeparators) {
    FXMenubar* bar = new FXMenubar(owner, LAYOUT_FILL_X);
    ASSERT_TRUE(build(bar, "<zml:menu><zml:menu title='File'><separator/><zml:item verb='open' title='Open'/>"
                           "<separator/><separator/><zml:menu><title type='big'>Recent</title>"
                           "<zml:item verb='r1' title='One'/></zml:menu><separator/><zml:menu title='Empty'/>"
                           "<separator/><zml:item title='Quit' verb='exit'/></zml:menu>"
                           "<zml:menu title='Edit'/></zml:menu>"));
    // In File the separator before Open is dropped and the two after it become one. A menu without
    // entries still gets its pane, so Empty and Edit are shown with empty brackets.
    EXPECT_EQ(dump(bar), "T:File(Open - [Recent](One) - [Empty]() - Quit) T:Edit()");
    // Every pane made belongs to the owner.
    EXPECT_EQ(owner->panes.size(), 4u);
}

TEST_F(MenuCreator, CommandsSendTheirVerbIdsToTheCore) {
    // Binding must come before the build here, because the entry of this verb is expected not to
    // be a view control, unlike run.
    verbs->bindTarget("bound", owner, 5);
    ASSERT_TRUE(build(pane, "<zml:menu><zml:item verb='run' title='Run' help='H' flags='default, autohide'/>"
                            "<zml:item verb='tip' title='Tip' help='H' tip='T' flags='no_browser'/>"
                            "<zml:item verb='bound' title='B'/><zml:item title='No verb'/>"
                            "<zml:item verb='tab' title='A&#9;b'/></zml:menu>"));
    // The flags are a list with commas, and the blank after the comma does no harm: both default
    // and autohide take effect.
    FXMenuCommand* run = command(pane, 0);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getTarget(), verbs->getCore());
    EXPECT_EQ(run->getSelector(), verbs->getVerbId("run"));
    EXPECT_TRUE(isMenuDefault(run));
    EXPECT_TRUE(run->getMenuStyle() & MENU_AUTOHIDE);
    EXPECT_STREQ(run->getHelpText().text(), "H");
    EXPECT_STREQ(run->getTipText().text(), "H"); // the tip repeats the help
    EXPECT_TRUE(isViewControl(run));             // no target bound to its verb

    FXMenuCommand* tip = command(pane, 1);
    EXPECT_FALSE(isMenuDefault(tip));
    EXPECT_FALSE(tip->getMenuStyle() & MENU_AUTOHIDE);
    // With both texts given, each goes to its own place, and the help is no longer used as the
    // tip.
    EXPECT_STREQ(tip->getTipText().text(), "T");
    EXPECT_STREQ(tip->getHelpText().text(), "H");
    EXPECT_FALSE(isViewControl(tip)); // no_browser

    EXPECT_FALSE(isViewControl(command(pane, 2))); // bound to a target
    // The item without a verb still makes an entry, so it takes index 3 and the tab item comes
    // after it.
    EXPECT_EQ(command(pane, 3)->getSelector(), verbs->getVerbId(""));
    // FOX itself splits a label at tabs into text, accelerator and help, so the creator has to
    // keep this one from being split.
    EXPECT_STREQ(command(pane, 4)->getText().text(), "A\tb"); // a tab is text, not an accelerator
    EXPECT_STREQ(command(pane, 4)->getAccelText().text(), "");
}

// A standard menu is not built from the markup. The owner is called with the container and a
// number for the kind.
TEST_F(MenuCreator, StandardMenusGoToTheOwner) {
    ASSERT_TRUE(build(pane, "<zml:menu><zml:item verb='a' title='A'/>"
                            "<zml:menu standard='toolbar'><zml:item verb='t' title='T'/></zml:menu>"
                            "<zml:item standard='iconview'/><zml:menu standard='other'><zml:item title='X'/>"
                            "</zml:menu><separator/></zml:menu>"));
    // The toolbar menu's children go into the container itself; an unknown
    // value makes nothing and its children are skipped.
    EXPECT_EQ(dump(pane), "A T -");
    // The toolbar menu came with kind 0 and the iconview item with kind 1. The unknown value other
    // did not reach the owner.
    ASSERT_EQ(owner->standard.size(), 2u);
    EXPECT_EQ(owner->standard[0], std::make_pair(static_cast<FXWindow*>(pane), 0));
    EXPECT_EQ(owner->standard[1], std::make_pair(static_cast<FXWindow*>(pane), 1));
}

// This window is a plain main window that cannot adopt panes, so nothing that would need a pane or
// a standard menu is made.
TEST_F(MenuCreator, WithoutAnOwnerThatKeepsPanes) {
    FXMainWindow* plain = new FXMainWindow(&app, "plain");
    FXMenuPane* own = new FXMenuPane(plain, 0);
    auto doc = parseMarkup("<zml:menu><zml:menu title='Sub'><zml:item verb='x' title='X'/></zml:menu>"
                           "<zml:menu standard='toolbar'><zml:item verb='y' title='Y'/></zml:menu>"
                           "<zml:item verb='z' title='Z'/></zml:menu>");
    EXPECT_TRUE(FXKXMLMenuCreator::createMenu(own, plain, verbs.Get(), doc->root()));
    // Sub is left out because nobody could own its pane. The toolbar menu goes together with its
    // child Y, and only the simple entry Z remains. The call still reports success.
    EXPECT_EQ(dump(own), "Z");
    // The node passed is the item x inside Sub. An item is not a menu, so the creator refuses it,
    // as it does the null node below.
    EXPECT_FALSE(
        FXKXMLMenuCreator::createMenu(own, plain, verbs.Get(), doc->root()->children()[0]->children()[0]));
    EXPECT_FALSE(FXKXMLMenuCreator::createMenu(own, plain, verbs.Get(), nullptr));
    // Deleted by hand, since plain keeps no list of panes.
    delete own;
}

TEST_F(MenuCreator, BuiltInDefaultMenu) {
    Common::ModuleResourceAccessor* a = Common::GetResourceAccessor();
    ASSERT_NE(a, nullptr);
    // The menu is looked up by name in the document that the module's resources carry, so this
    // test fails if the built-in menu is renamed or removed.
    const xml_node* menu = findNamedMenu(a->document.root(), FXWString(u"menu_default"));
    ASSERT_TRUE(FXKXMLMenuCreator::createMenu(pane, owner, verbs.Get(), menu));
    // The entry is read by index next, so the number of children is asserted first.
    ASSERT_EQ(pane->numChildren(), 1);
    FXMenuCommand* execute = command(pane, 0);
    ASSERT_NE(execute, nullptr);
    EXPECT_TRUE(isMenuDefault(execute));
    // The selector is the id the processor gives to execute, which ties the built-in entry to the
    // same verb as a handler set under that name.
    EXPECT_EQ(execute->getSelector(), verbs->getVerbId("execute"));
    EXPECT_EQ(execute->getTarget(), verbs->getCore());
    EXPECT_STREQ(execute->getText().text(), "execute");
}
