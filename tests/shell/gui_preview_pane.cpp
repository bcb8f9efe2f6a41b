// The preview panel on the display: it follows the browser's current item
// through the browser's change notifications, keeps its pane while the
// preview factory stays the same, hands items over after its delay, hides a
// parent it controls, and passes a link of the preview's text on to its
// target.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "appframe/app.h"
#include "richtext/text_view.h"
#include "shell/preview_pane.h"
#include "tests/browser/tree_fixture.h"
#include "tests/support/gui_app_suite.h"

using namespace FX;
using browsertest::TreeItem;

namespace {

constexpr FXSelector kPanelId = 20080;

// Titles and descriptions by path; items whose path starts with "x" want a
// preview kind of their own.
class PreviewBrowser : public browsertest::TreeBrowser {
public:
    using TreeBrowser::TreeBrowser;
    FXWString getItemTitle(const FXKBrowserItem* item) override {
        return FXWString::fromUTF8(("Title " + browsertest::pathOf(item)).c_str());
    }
    FXWString getItemDescription(const FXKBrowserItem* item) override {
        auto it = descriptions.find(browsertest::pathOf(item));
        return it == descriptions.end() ? FXWString(u"plain") : it->second;
    }
    FXIcon* getItemIcon(const FXKBrowserItem*, FXint size) override {
        sizes.push_back(size);
        return icon;
    }
    PreviewFactory getPreviewFactory(const FXKBrowserItem* item) override {
        return browsertest::pathOf(item).rfind("x", 0) == 0 ? &otherPreview
                                                            : FXKBrowser::getPreviewFactory(item);
    }
    static FXWindow* otherPreview(FXComposite* parent, FXKBrowser* browser) {
        return createSimplePreview(parent, browser);
    }
    std::map<std::string, FXWString> descriptions;
    std::vector<FXint> sizes;
    FXIcon* icon = nullptr;
};

// The panel's target: records the commands it gets, stops the loop on a timer.
class Target : public FXObject {
    FXDECLARE(Target)
public:
    int commands = 0;
    FXWString text;
    long onCommand(FXObject*, FXSelector, void* ptr) {
        ++commands;
        text = ptr ? *static_cast<FXWString*>(ptr) : FXWString();
        return 1;
    }
    long onStop(FXObject*, FXSelector, void*) {
        FXApp::instance()->stop(1);
        return 1;
    }
};
FXDEFMAP(Target)
TargetMap[] = {
    FXMAPFUNC(SEL_COMMAND, kPanelId, Target::onCommand),
    FXMAPFUNC(SEL_TIMEOUT, 1, Target::onStop),
};
FXIMPLEMENT(Target, FXObject, TargetMap, ARRAYNUMBER(TargetMap))

class PreviewPaneTest : public GuiAppSuite {
protected:
    void SetUp() override {
        browser = Processor::NewObject<PreviewBrowser>(app);
        window = new FXMainWindow(app, "preview", nullptr, nullptr, DECOR_NONE, 0, 0, 320, 240);
        holder = new FXVerticalFrame(window, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    void TearDown() override {
        delete window;
        browser = nullptr;
        app->runWhileEvents();
    }
    FXKPreviewPanel* makePanel(FXuint options = LAYOUT_FILL) {
        panel = new FXKPreviewPanel(holder, browser.Get(), options, 0, 0, 300, 400);
        panel->setTarget(&target);
        panel->setSelector(kPanelId);
        window->create();
        window->show(PLACEMENT_DEFAULT);
        return panel;
    }
    // Makes the item current and lets the browser's flush reach the panel.
    void makeCurrent(const char* path) {
        if (path) {
            TreeItem item(path);
            browser->setCurrentItem(&item, true);
        } else {
            browser->setCurrentItem(nullptr, true);
        }
        pump(0);
    }
    void pump(FXuint ms) {
        for (int i = 0; i < 10 && app->pendingChoreCount() > 0; ++i)
            app->dispatchChores();
        app->addTimeout(&target, 1, ms);
        app->run();
        app->removeTimeout(&target, 1);
    }
    FXKSimplePreview* pane() const { return dynamic_cast<FXKSimplePreview*>(panel->getPane()); }
    FXString title() const { return pane() ? pane()->getTitleLabel()->getText() : FXString("(none)"); }

    Processor::Ref<PreviewBrowser> browser;
    FXMainWindow* window = nullptr;
    FXVerticalFrame* holder = nullptr;
    FXKPreviewPanel* panel = nullptr;
    Target target;
};

TEST_F(PreviewPaneTest, PaneFollowsTheCurrentItem) {
    makePanel();
    EXPECT_TRUE(browser->isAttached(panel));
    EXPECT_EQ(panel->getPane(), nullptr);
    makeCurrent("a");
    FXWindow* first = panel->getPane();
    ASSERT_NE(pane(), nullptr);
    EXPECT_TRUE(first->id() != 0);
    EXPECT_TRUE(first->shown());
    EXPECT_EQ(title(), FXString("Title a"));
    EXPECT_EQ(first->getTarget(), &target);
    EXPECT_EQ(first->getSelector(), kPanelId);
    EXPECT_EQ(browser->sizes.back(), 1);
    // The same factory: the same pane shows the new item.
    makeCurrent("b");
    EXPECT_EQ(panel->getPane(), first);
    EXPECT_EQ(title(), FXString("Title b"));
    // Another factory: a new pane.
    makeCurrent("x1");
    EXPECT_NE(panel->getPane(), nullptr);
    EXPECT_EQ(title(), FXString("Title x1"));
    // No current item: no pane.
    makeCurrent(nullptr);
    EXPECT_EQ(panel->getPane(), nullptr);
    EXPECT_EQ(panel->getDefaultHeight(), 0);
    panel->destroy();
    EXPECT_FALSE(browser->isAttached(panel));
}

// Bits that are none of "now", "current" and "details" leave the item as it
// is, but the panel is shown and the pane created.
TEST_F(PreviewPaneTest, OtherBitsKeepTheItem) {
    makePanel();
    makeCurrent("a");
    TreeItem b("b");
    browser->setCurrentItem(&b, false); // no notification
    panel->hide();
    panel->refresh(FXKBrowser::CHANGE_STATE);
    EXPECT_EQ(title(), FXString("Title a"));
    EXPECT_TRUE(panel->shown());
    EXPECT_TRUE(pane()->id() != 0);
    panel->refresh(PREVIEW_REFRESH_DETAILS);
    EXPECT_EQ(title(), FXString("Title b"));
}

TEST_F(PreviewPaneTest, DelayedHandOver) {
    makePanel();
    makeCurrent("a");
    panel->setPreviewDelay(80);
    makeCurrent("b");
    EXPECT_TRUE(panel->hasPendingPreview());
    EXPECT_EQ(title(), FXString("Title a"));
    pump(400);
    EXPECT_FALSE(panel->hasPendingPreview());
    EXPECT_EQ(title(), FXString("Title b"));
    // "Now" does not wait; a new refresh drops the pending timer.
    TreeItem c("c");
    browser->setCurrentItem(&c, false);
    panel->refresh(PREVIEW_REFRESH_CURRENT);
    EXPECT_TRUE(panel->hasPendingPreview());
    panel->refresh(PREVIEW_REFRESH_NOW);
    EXPECT_FALSE(panel->hasPendingPreview());
    EXPECT_EQ(title(), FXString("Title c"));
}

TEST_F(PreviewPaneTest, ControlledParentIsHiddenWhileThereIsNothingToShow) {
    makePanel(LAYOUT_FILL | PREVIEWPANEL_CONTROL_PARENT);
    EXPECT_FALSE(holder->shown());
    makeCurrent("a");
    EXPECT_TRUE(holder->shown());
    ASSERT_NE(pane(), nullptr);
    // The parent's shown notice does not reach the pane through the panel.
    EXPECT_EQ(panel->handle(holder, FXSEL(SEL_COMMAND, TK_ID_PARENT_SHOWN), (void*)(FXuval)0), 0);
    makeCurrent(nullptr);
    EXPECT_FALSE(holder->shown());
    EXPECT_EQ(panel->getPane(), nullptr);
}

// A click on a link without a verb in the preview's text reaches the
// panel's target under the panel's message id with the link's text.
TEST_F(PreviewPaneTest, LinkReachesThePanelsTarget) {
    browser->descriptions["a"] = FXWString(u"<a href=far>go</a> on");
    makePanel();
    makeCurrent("a");
    window->layout();
    pump(50);
    FXKTextView* view = pane()->getTextView();
    ASSERT_NE(view, nullptr);
    FXEvent e = FXEvent();
    e.win_x = 6;
    e.win_y = 10;
    e.click_count = 1;
    e.code = LEFTBUTTON;
    e.type = SEL_LEFTBUTTONPRESS;
    view->handle(view, FXSEL(SEL_LEFTBUTTONPRESS, 0), &e);
    e.type = SEL_LEFTBUTTONRELEASE;
    view->handle(view, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &e);
    EXPECT_EQ(target.commands, 1);
    EXPECT_EQ(target.text, FXWString(u"far"));
}

} // namespace
