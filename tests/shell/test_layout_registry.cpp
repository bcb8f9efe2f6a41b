/*
 * Tests how the layout registry switches, replaces, names and deletes layouts, mostly by comparing
 * a log of strings. The layouts and the host write to one shared log, so a single comparison
 * checks both which calls were made and their order. Tests empty the log between steps, so that
 * each expectation covers only the calls since the last one. Layouts are made with new and handed
 * over to the registry, whose deletions show up in the log. The last test checks how the current
 * layout's name is saved in the window settings and read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/layout_registry.h"

using namespace FX;

namespace {

// A layout that makes no pane and logs its activation and deletion.
class Layout : public FXKShellLayout {
public:
    // The log is kept by reference and written even by the destructor, so it must outlive the
    // layout.
    Layout(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Layout() override { log_.push_back("delete " + name_); }
    void activate() override { log_.push_back("activate " + name_); }
    void deactivate() override { log_.push_back("deactivate " + name_); }
    FXWindow* createTopFrame(FXComposite*) override { return nullptr; }
    FXComposite* createClientParent(FXComposite* p) override { return p; }
    FXWindow* createBottomFrame(FXComposite*) override { return nullptr; }
    FXWindow* createSidePanel(FXComposite*) override { return nullptr; }
    FXWindow* createMainPanel(FXComposite*) override { return nullptr; }
    FXWindow* createMenubar(FXComposite*) override { return nullptr; }
    FXWindow* createToolbarPanel(FXComposite*) override { return nullptr; }
    FXWindow* createToolbar(FXComposite*, FXWindow*) override { return nullptr; }
    FXWindow* createExplorerBar(FXComposite*) override { return nullptr; }
    FXKShellCategoryView* createCategoryView(FXComposite*) override { return nullptr; }
    FXWindow* createStatusBar(FXComposite*) override { return nullptr; }
    FXWindow* createPreviewPanel(FXComposite*, FXKBrowser*) override { return nullptr; }
    FXuint getCategoryViewOptions() override { return 0; }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Logs the rebuild between the layouts' own lines, which shows that it comes after the new
// layout's activation.
class Host : public FXKShellLayoutRegistry::Host {
public:
    explicit Host(std::vector<std::string>& log) : log_(log) {}
    void rebuildPanels() override { log_.push_back("rebuild"); }

private:
    std::vector<std::string>& log_;
};

class LayoutRegistry : public ::testing::Test {
protected:
    // Declared before the host and the registry, so it is destroyed after them and can still be
    // written while they go away.
    std::vector<std::string> log;
    Host host{log};
    FXKShellLayoutRegistry registry{&host};
    Layout* make(const std::string& name) { return new Layout(log, name); }
    // Swapping returns what was logged and leaves the log empty for the next step.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

// The lists are written as Log({...}) inside the macros, because the parentheses keep the commas
// from splitting the macro's arguments.
typedef std::vector<std::string> Log;

} // namespace

// The first registered layout takes over from the default, while later ones are only stored.
TEST_F(LayoutRegistry, RegisteringSwitchesOnlyTheFirstTime) {
    registry.setDefaultLayout(make("default"));
    EXPECT_EQ(take(), Log({"activate default"}));
    EXPECT_EQ(registry.getCurrentLayoutName(), ""); // the default is not registered

    Layout* a = make("a");
    // The result is the layout's index, counted from 1, and findLayout below accepts it.
    EXPECT_EQ(registry.registerLayout("a", a), 1);
    // The default goes without being deactivated.
    EXPECT_EQ(take(), Log({"delete default", "activate a", "rebuild"}));
    EXPECT_EQ(registry.getCurrentLayout(), a);
    EXPECT_EQ(registry.getCurrentLayoutName(), "a");

    EXPECT_EQ(registry.registerLayout("b", make("b")), 2);
    EXPECT_EQ(registry.getCurrentLayout(), a);
    EXPECT_TRUE(take().empty());

    // Using a known name again replaces the layout in place: the index stays 1 and the old object
    // is deleted.
    Layout* a2 = make("a2");
    EXPECT_EQ(registry.registerLayout("a", a2), 1);
    EXPECT_EQ(take(), Log({"delete a"})); // the new one is current, not activated
    EXPECT_EQ(registry.getCurrentLayout(), a2);
    EXPECT_EQ(registry.findLayout(1), a2);
    EXPECT_EQ(registry.getCurrentLayoutName(), "a");
}

// Registered layouts survive being switched away from, so b is only deactivated later and can be
// selected again.
TEST_F(LayoutRegistry, SwitchingAndSelecting) {
    registry.registerLayout("a", make("a"));
    registry.registerLayout("b", make("b"));
    take();
    // Neither an unknown name nor the name of the current layout causes a call.
    registry.selectLayoutByName("none");
    registry.selectLayoutByName("a"); // already current
    EXPECT_TRUE(take().empty());
    registry.selectLayoutByName("b");
    EXPECT_EQ(take(), Log({"deactivate a", "activate b", "rebuild"}));
    EXPECT_EQ(registry.getCurrentLayoutName(), "b");
    EXPECT_EQ(registry.getPanelPrefix(), "b");
    // An unregistered layout switched in is deleted when it is dropped.
    registry.switchLayout("x", make("x"));
    EXPECT_EQ(registry.getCurrentLayoutName(), "");
    // The prefix is the name given to the switch, whether it is registered or not.
    EXPECT_EQ(registry.getPanelPrefix(), "x");
    take();
    registry.selectLayoutByName("a");
    // Nothing else holds x, so it is deleted after its deactivation and before a is activated.
    EXPECT_EQ(take(), Log({"deactivate x", "delete x", "activate a", "rebuild"}));
}

TEST_F(LayoutRegistry, RemovingAllKeepsTheDefaultAndTheIndexCount) {
    registry.setDefaultLayout(make("default"));
    Layout* d = make("d2");
    registry.registerLayout("a", make("a"));
    // d becomes the current layout without being registered, which is why removing the registered
    // ones leaves it in force.
    registry.switchLayout("", d);
    registry.registerLayout("b", make("b"));
    take();
    registry.removeAllLayouts();
    EXPECT_EQ(registry.getCurrentLayout(), d);
    EXPECT_EQ(registry.findLayout("a"), nullptr);
    // a and b had the indexes 1 and 2. Removing them does not start the count again, so c gets 3.
    EXPECT_EQ(registry.registerLayout("c", make("c")), 3);
    // The first registration after removing all switches again.
    EXPECT_EQ(registry.getCurrentLayoutName(), "c");
    // A registered current layout removed: none is in force.
    registry.removeAllLayouts();
    // c was both registered and current, so its removal leaves no layout behind.
    EXPECT_EQ(registry.getCurrentLayout(), nullptr);
}

// The name goes through the LAYOUTMODE entry of the window's settings, and reading it selects the
// layout of that name.
TEST_F(LayoutRegistry, LayoutModeSetting) {
    FXSettings settings;
    FXSettingsAdapter store(settings);
    FXWindowSettings window(&store, "MAIN");
    registry.setDefaultLayout(make("default"));
    ASSERT_TRUE(registry.writeLayoutMode(window));
    // The fallback is unset, so any other result shows that the entry was really written.
    EXPECT_EQ(window.readStringEntry("LAYOUTMODE", FXWString(u"unset")), FXWString(u""));

    registry.registerLayout("menu", make("menu"));
    registry.registerLayout("other", make("other"));
    registry.selectLayoutByName("other");
    ASSERT_TRUE(registry.writeLayoutMode(window));
    EXPECT_EQ(window.readStringEntry("LAYOUTMODE", FXWString()), FXWString(u"other"));

    // Moving to menu first gives the read something to change. Otherwise other would already be
    // current and the check would prove nothing.
    registry.selectLayoutByName("menu");
    ASSERT_TRUE(registry.readLayoutMode(window));
    EXPECT_EQ(registry.getCurrentLayoutName(), "other");
    window.writeStringEntry("LAYOUTMODE", FXWString(u"gone"));
    // The read still reports success, although no layout called gone exists.
    ASSERT_TRUE(registry.readLayoutMode(window));
    EXPECT_EQ(registry.getCurrentLayoutName(), "other"); // an unknown name keeps the layout

    FXWindowSettings invalid(&store, "");
    // Both calls report failure for these settings, where the same calls reported success above.
    EXPECT_FALSE(registry.readLayoutMode(invalid));
    EXPECT_FALSE(registry.writeLayoutMode(invalid));
}
