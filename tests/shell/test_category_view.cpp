// The category view without a display: groups by key, item elements by
// command key, removing and refreshing them, the context menu taken from the
// window's panes, and pointer motion passed on to the target.
#include <gtest/gtest.h>

#include "shell_view_fixture.h"

using namespace FX;

namespace {

// The view exists only when the window has a shell browser. Otherwise SetUp skips the test and
// view stays null.
class CategoryView : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // GTEST_SKIP returns from SetUp, so the test body is not run, but gtest still calls
        // TearDown.
        if (!window->getShellBrowser())
            GTEST_SKIP() << "the window makes no shell browser yet";
        view = new FXKShellCategoryView(window, window, LAYOUT_FILL);
        // Texts are measured by a fixed measure, so that no font of a display is needed.
        view->setTextMeasure(&font);
        view->addViewStyle(FXKIconList::STYLE_CATEGORY);
        view->setTarget(&target);
        // MotionGoesToTheTargetFirst expects this number as the message id the target receives.
        view->setSelector(20072);
        browsertest::attach(window->getShellBrowser(), view);
    }
    // The order matters: the view leaves the browser while both exist, and it is deleted before
    // the window, because a FOX parent deletes the children it still has. After a skipped SetUp
    // view is null, so there is nothing to detach and the delete does nothing.
    void TearDown() override {
        if (view)
            browsertest::detach(window->getShellBrowser(), view);
        delete view;
        ShellFixture::TearDown();
    }
    FXWString titleOf(FXKIconItem* element) { return element->getColumnText(FXKColumnDescription::ID_NAME); }

    FXKShellCategoryView* view = nullptr;
    FXFixedMeasure font;
    icontest::Target target;
};

// A group's number is the count of groups present when it is made, so boot gets 0 and tools 1.
// Asking for boot again returns the first group and adds none.
TEST_F(CategoryView, GroupsByKeyInTheOrderMade) {
    FXKShellCategoryGroup* boot = view->addGroup("boot");
    FXKShellCategoryGroup* tools = view->addGroup("tools");
    ASSERT_NE(boot, nullptr);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(view->addGroup("boot"), boot);
    EXPECT_EQ(boot->getKey(), 0u);
    EXPECT_EQ(tools->getKey(), 1u);
    EXPECT_EQ(boot->getGroupKey(), "boot");
    EXPECT_EQ(view->findGroup("tools"), tools);
    EXPECT_EQ(view->findGroup("Tools"), nullptr) << "keys are compared byte for byte";
    EXPECT_EQ(view->findGroup(""), nullptr);
    EXPECT_EQ(view->groups(), (std::vector<FXKShellCategoryGroup*>{boot, tools}));
}

// Both records have the verb start and differ only in their id, so a lookup has to compare verb
// and id together.
TEST_F(CategoryView, ItemElementsCarryTheKeyAndTheRecordsTexts) {
    FXIcon* extra = icon("icon_original_48.png");
    ShellCommand* start = command("start", 1, {{"title", "Start"}, {"icon_extra", "icon_original_48.png"}});
    ShellCommand* safe = command("start", 2, {{"title", "Safe start"}});
    // These two fields of the record come back below as a static element without a frame.
    safe->separator = 1;
    safe->framed = 0;
    FXKShellCategoryGroup* boot = view->addGroup("boot");
    FXKShellCategoryGroup* other = view->addGroup("other");
    FXKIconItem* a = view->addItem(boot, start);
    FXKIconItem* b = view->addItem(other, safe);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(titleOf(a), FXWString(u"Start"));
    EXPECT_EQ(a->findCell(FXKColumnDescription::ID_NAME)->icon(0, 2), extra) << "CATEGORY shows icon_extra";
    EXPECT_TRUE(b->isStatic());
    EXPECT_FALSE(b->isFramed());
    EXPECT_EQ(view->findElement("start", 1), a);
    EXPECT_EQ(view->findElement("start", 2), b);
    // The element exists, but in the other group, and this lookup stays within the group it is
    // given.
    EXPECT_EQ(view->findGroupElement(boot, "start", 2), nullptr);
    EXPECT_EQ(view->findElement("start", 3), nullptr);
    EXPECT_EQ(view->addItem(nullptr, start), nullptr);
}

// One removal names the wrong group and one the right group, and only the second may take an
// element away.
TEST_F(CategoryView, RemovingTheCursorsItemLeavesNoCursorAndEmptyGroupsGoOnRequest) {
    ShellCommand* start = command("start", 1);
    ShellCommand* safe = command("safe", 1);
    FXKShellCategoryGroup* boot = view->addGroup("boot");
    FXKShellCategoryGroup* empty = view->addGroup("empty");
    FXKShellCategoryGroup* last = view->addGroup("last");
    view->addItem(boot, start);
    view->addItem(last, safe);
    // The cursor is set by a key with the verb and id of the record, not by a pointer to the
    // element.
    FXKShellBrowserItem key("start", 1, 0, 1);
    view->setCursorItem(&key);
    ASSERT_NE(view->getCursorElement(), nullptr);
    view->removeItem(boot, safe); // not in that group
    EXPECT_NE(view->findElement("safe", 1), nullptr);
    view->removeItem(boot, start);
    EXPECT_EQ(view->getCursorElement(), nullptr);
    EXPECT_EQ(view->findElement("start", 1), nullptr);
    EXPECT_TRUE(boot->isEmpty());
    (void)empty;
    // boot became empty through the removal above and empty was never filled. Neither goes away
    // until this call, which leaves only last.
    view->removeEmptyGroups();
    EXPECT_EQ(view->groups(), (std::vector<FXKShellCategoryGroup*>{last}));
    // boot was number 0 at first. Now one group is left, so the new boot gets 1.
    EXPECT_EQ(view->addGroup("boot")->getKey(), 1u) << "a new group's id is the number of groups";
}

// Changing a property does not change the element by itself. The text follows only when a refresh
// re-reads the record, and the element stays the same object.
TEST_F(CategoryView, RefreshReReadsTheRecordsAndNeverRebuildsFromTheBrowser) {
    ShellCommand* start = command("start", 1, {{"title", "Start"}});
    FXKIconItem* element = view->addItem(view->addGroup("boot"), start);
    start->setProperty("title", FXWString(u"Begin"));
    view->refresh(0x01 | 0x10 | FXKBrowser::CHANGE_CURRENT);
    ASSERT_EQ(view->findElement("start", 1), element) << "the browser lists no items: nothing is rebuilt";
    EXPECT_EQ(titleOf(element), FXWString(u"Begin"));
    start->setProperty("title", FXWString(u"Again"));
    // The record now says Again, but this bit alone was not enough to fetch it, so Begin is still
    // shown.
    view->refresh(FXKBrowser::CHANGE_CURRENT);
    EXPECT_EQ(titleOf(element), FXWString(u"Begin")) << "other bits do not re-read the items";
}

// A verb with a pane of its own gets that pane, other verbs get the default pane, and a separator
// gets none.
TEST_F(CategoryView, ContextMenuFromTheWindowsPanes) {
    ShellCommand* start = command("start", 1);
    FXMenuPane* own = window->createVerbMenu("own");
    FXMenuPane* pane = window->createDefaultMenu();
    // Only start is registered as a command. The menus are found from the keys alone, and the
    // third argument makes the last one a separator.
    FXKShellBrowserItem entry("start", 1, 0, 1), ownEntry("own", 1, 0, 1), separator("sep", 1, 1, 1);
    EXPECT_EQ(view->getContextMenu(&entry), pane);
    EXPECT_EQ(view->getContextMenu(&ownEntry), own);
    EXPECT_EQ(view->getContextMenu(&separator), nullptr);
    FXMenuPane* none = view->getContextMenu(nullptr);
    EXPECT_NE(none, pane) << "without an item the view's own menu";
    EXPECT_NE(none, own);
    (void)start;
}

// The message is sent to the view with id 0 and must reach the target with the view's own selector
// id and the view as its sender.
TEST_F(CategoryView, MotionGoesToTheTargetFirst) {
    struct Recorder : public FXObject {
        long handle(FXObject* sender, FXSelector sel, void*) override {
            seen.push_back(sel);
            from = sender;
            // In FOX a result of 1 tells the sender that the message was handled.
            return 1;
        }
        std::vector<FXSelector> seen;
        FXObject* from = nullptr;
    } recorder;
    view->setTarget(&recorder);
    FXEvent e = icontest::pointerEvent(5, 5);
    view->handle(view, FXSEL(SEL_MOTION, 0), &e);
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen.front(), FXSEL(SEL_MOTION, 20072));
    EXPECT_EQ(recorder.from, view);
    EXPECT_STREQ(view->getClassName(), "FXKShellCategoryView");
}

} // namespace
