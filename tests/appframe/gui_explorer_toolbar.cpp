// The explorer toolbar panel on the display: the row and its scrolling by
// 20 (by commands and by resting the pointer on an arrow), the context
// menu opened by a real right click, the view modes and "ViewMode", and the
// toolbar's own layout, painting and owner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "appframe/app.h"
#include "appframe/explorer_toolbar.h"
#include "tests/support/gui_app_suite.h"
#include "tests/support/pane_fixture.h"

using namespace FX;
using kvtest::SizedBox;

namespace {

// Records the views that attach to it, and stops the loop on a timer.
class Owner : public FXObject {
    FXDECLARE(Owner)
public:
    int attached = 0;
    long onAttach(FXObject*, FXSelector, void*) {
        ++attached;
        return 0;
    }
    long onDetach(FXObject*, FXSelector, void*) {
        --attached;
        return 0;
    }
    long onStop(FXObject*, FXSelector, void*) {
        FXApp::instance()->stop(1);
        return 1;
    }
};
FXDEFMAP(Owner)
OwnerMap[] = {
    FXMAPFUNC(TK_SEL_ATTACH_VIEW, 0, Owner::onAttach),
    FXMAPFUNC(TK_SEL_DETACH_VIEW, 0, Owner::onDetach),
    FXMAPFUNC(SEL_TIMEOUT, 1, Owner::onStop),
};
FXIMPLEMENT(Owner, FXObject, OwnerMap, ARRAYNUMBER(OwnerMap))

class ExplorerToolbarTest : public GuiAppSuite {
protected:
    void SetUp() override {
        window =
            new FXMainWindow(app, "toolbar", nullptr, nullptr, DECOR_NONE, guitest_x(), guitest_y(), 420, 80);
        panel = new FXKExplorerToolbarPanel(window, LAYOUT_FIX_X | LAYOUT_FIX_Y | LAYOUT_FIX_WIDTH |
                                                        LAYOUT_FIX_HEIGHT);
        panel->setX(10);
        panel->setY(10);
        panel->setWidth(300);
        panel->setHeight(50);
        for (FXint i = 0; i < 3; ++i)
            icons[i] = new FXIcon(app, nullptr, 0, IMAGE_OWNED, 16 + 8 * i, 16 + 8 * i);
    }
    void TearDown() override {
        delete window;
        for (FXIcon* icon : icons)
            delete icon;
        app->runWhileEvents();
    }
    static FXint guitest_x() { return FXint((getpid() * 37) % 300); }
    static FXint guitest_y() { return FXint((getpid() * 53) % 400); }

    // A toolbar of one box; its default width is the box's plus 9 (paddings
    // 2 and 3, spacing 4).
    FXKExplorerToolbar* addToolbar(FXint boxWidth, FXuint options = EXPLORERTOOLBAR_OWN_WIDTHS) {
        auto* toolbar = new FXKExplorerToolbar(panel, &owner, options);
        new SizedBox(toolbar, boxWidth, 20);
        return toolbar;
    }
    FXKExplorerButton* addButton(FXKExplorerToolbar* toolbar) {
        return new FXKExplorerButton(toolbar, FXWString(u"Back\tGo back\tGoes back"), icons[0], icons[1],
                                     icons[2], nullptr, 0, BUTTON_TOOLBAR);
    }
    void showWindow() {
        window->create();
        window->show(PLACEMENT_DEFAULT);
        settle();
    }
    void settle() {
        for (int i = 0; i < 5; ++i) {
            app->flush(true);
            app->runWhileEvents();
        }
    }
    // Runs the loop for `ms` while xdotool does `actions` (a mousemove or a
    // click at root coordinates).
    void runWhile(const std::string& actions, FXuint ms) {
        const std::string command = "timeout 10 xdotool " + actions + " >/dev/null 2>&1";
        std::thread tool([&] { (void)system(command.c_str()); });
        app->addTimeout(&owner, 1, ms);
        app->run();
        tool.join();
        app->removeTimeout(&owner, 1);
    }
    std::string at(FXWindow* w, FXint x, FXint y) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, app->getRootWindow(), x, y);
        return std::to_string(rx) + " " + std::to_string(ry);
    }
    void scroll(FXuint id, int times) {
        for (int i = 0; i < times; ++i)
            panel->handle(panel->getRightArrow(), FXSEL(SEL_COMMAND, id), nullptr);
    }

    FXMainWindow* window = nullptr;
    FXKExplorerToolbarPanel* panel = nullptr;
    FXIcon* icons[3] = {};
    Owner owner;
};

TEST_F(ExplorerToolbarTest, NarrowRowLeavesTheArrowsHiddenAndStretchesTheLast) {
    FXKExplorerToolbar* first = addToolbar(50);
    FXKExplorerToolbar* second = addToolbar(50);
    EXPECT_EQ(panel->getDefaultWidth(), 2 * 59);
    panel->layout();
    EXPECT_EQ(panel->getScrollOffset(), 0);
    EXPECT_FALSE(panel->getLeftArrow()->shown());
    EXPECT_FALSE(panel->getRightArrow()->shown());
    EXPECT_EQ(first->getX(), 0);
    EXPECT_EQ(first->getWidth(), 59);
    EXPECT_EQ(second->getX(), 59);
    EXPECT_EQ(second->getX() + second->getWidth(), 300);
    EXPECT_EQ(second->getHeight(), 50);
}

// A row 100 pixels wider than the panel: five steps of 20 each way; then a
// wider panel pulls the offset back so that the row ends at the edge.
TEST_F(ExplorerToolbarTest, ScrollsByTwentyEachWay) {
    FXKExplorerToolbar* first = addToolbar(191);
    FXKExplorerToolbar* second = addToolbar(191);
    panel->layout();
    EXPECT_EQ(panel->getContentWidth(), 400);
    EXPECT_TRUE(panel->getRightArrow()->shown());
    EXPECT_FALSE(panel->getLeftArrow()->shown());
    for (int step = 1; step <= 5; ++step) {
        scroll(FXKExplorerToolbarPanel::ID_SCROLL_RIGHT, 1);
        EXPECT_EQ(panel->getScrollOffset(), -20 * step);
        EXPECT_EQ(first->getX(), -20 * step);
    }
    EXPECT_FALSE(panel->getRightArrow()->shown());
    EXPECT_TRUE(panel->getLeftArrow()->shown());
    scroll(FXKExplorerToolbarPanel::ID_SCROLL_RIGHT, 1); // no further than the end
    EXPECT_EQ(panel->getScrollOffset(), -100);
    scroll(FXKExplorerToolbarPanel::ID_SCROLL_LEFT, 5);
    EXPECT_EQ(panel->getScrollOffset(), 0);
    EXPECT_FALSE(panel->getLeftArrow()->shown());
    EXPECT_TRUE(panel->getRightArrow()->shown());
    scroll(FXKExplorerToolbarPanel::ID_SCROLL_LEFT, 1);
    EXPECT_EQ(panel->getScrollOffset(), 0);

    scroll(FXKExplorerToolbarPanel::ID_SCROLL_RIGHT, 5);
    panel->setWidth(350);
    panel->layout();
    EXPECT_EQ(panel->getScrollOffset(), -50);
    EXPECT_EQ(second->getX() + second->getWidth(), 350);
    EXPECT_FALSE(panel->getRightArrow()->shown());
    EXPECT_TRUE(panel->getLeftArrow()->shown());
    // Wide enough for the whole row: back to 0, both arrows gone.
    panel->setWidth(420);
    panel->layout();
    EXPECT_EQ(panel->getScrollOffset(), 0);
    EXPECT_FALSE(panel->getLeftArrow()->shown());
}

// The pointer resting on the right arrow scrolls the row to its end.
TEST_F(ExplorerToolbarTest, PointerRestingOnTheArrowScrolls) {
    addToolbar(191);
    addToolbar(191);
    showWindow();
    ASSERT_TRUE(panel->getRightArrow()->shown());
    FXArrowButton* arrow = panel->getRightArrow();
    runWhile("mousemove --sync " + at(arrow, arrow->getWidth() / 2, arrow->getHeight() / 2), 3000);
    EXPECT_EQ(panel->getScrollOffset(), -100);
    EXPECT_TRUE(panel->getLeftArrow()->shown());
    runWhile("mousemove --sync 0 0", 100);
}

// A real right click on a button opens the panel's menu; choosing "Medium
// Icons" there gives mode 2, the medium icons and the radio mark; the word
// reaches the settings as "ViewMode".
TEST_F(ExplorerToolbarTest, ContextMenuChoosesTheViewMode) {
    FXKExplorerToolbar* toolbar = addToolbar(40);
    FXKExplorerButton* button = addButton(toolbar);
    showWindow();
    panel->handle(panel, FXSEL(SEL_COMMAND, FXKExplorerToolbarPanel::ID_VIEW_SMALL), nullptr);
    EXPECT_EQ(button->getIcon(), icons[0]);
    EXPECT_EQ(panel->getScrollOffset(), 0);

    runWhile("mousemove --sync " + at(button, 4, 4) + " sleep 0.1 click 3", 600);
    FXMenuPane* menu = panel->getContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->shown());
    // The toolbar's entry (its caption is empty), a separator, the three
    // sizes, a separator and the text labels.
    std::vector<FXWindow*> entries;
    for (FXWindow* w = menu->getFirst(); w; w = w->getNext())
        entries.push_back(w);
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[0]->getTarget(), toolbar);
    EXPECT_EQ(entries[0]->getSelector(), FXSelector(TK_ID_TOGGLESHOWN));
    EXPECT_STREQ(static_cast<FXMenuCommand*>(entries[3])->getText().text(), "Medium Icons");
    runWhile("mousemove --sync " + at(entries[3], 8, entries[3]->getHeight() / 2) + " sleep 0.1 click 1",
             600);
    EXPECT_FALSE(menu->shown());
    EXPECT_EQ(panel->getViewMode(), FXuint(EXPLORER_MODE_MEDIUM));
    EXPECT_EQ(button->getIcon(), icons[1]);
    EXPECT_EQ(FXWString::fromUTF8(button->FXLabel::getText()), FXWString());
    EXPECT_EQ(button->getPadLeft(), 24 / 4);
    EXPECT_EQ(button->getTipText(), FXString("Go back"));

    for (size_t i = 2; i <= 4; ++i) {
        entries[i]->handle(entries[i], FXSEL(SEL_UPDATE, 0), nullptr);
        EXPECT_EQ(isRadioChecked(entries[i]), i == 3) << i;
    }

    FXWindowSettings::setSettingsName(panel, "ExplorerPanelTest");
    EXPECT_EQ(panel->writeSettings(), 1);
    FXWindowSettings settings(panel);
    EXPECT_EQ(settings.readIntEntry("ViewMode", 0), 2);
    settings.writeIntEntry("ViewMode", 0x11);
    EXPECT_EQ(panel->readSettings(), 1);
    EXPECT_EQ(panel->getViewMode(), 0x11u);
}

TEST_F(ExplorerToolbarTest, TextLabelsShowTheTexts) {
    FXKExplorerToolbar* toolbar = addToolbar(40);
    FXKExplorerButton* button = addButton(toolbar);
    panel->handle(panel, FXSEL(SEL_COMMAND, FXKExplorerToolbarPanel::ID_TEXT_LABELS), nullptr);
    EXPECT_EQ(panel->getViewMode(), 0x13u);
    EXPECT_EQ(button->getIcon(), icons[2]);
    EXPECT_EQ(button->FXLabel::getText(), FXString("Back"));
    EXPECT_EQ(button->getText(), FXWString(u"Back\tGo back\tGoes back"));
    for (FXint pad :
         {button->getPadLeft(), button->getPadRight(), button->getPadTop(), button->getPadBottom()})
        EXPECT_EQ(pad, 2);
    // Labels are at most 100 pixels wide.
    EXPECT_LE(button->getDefaultWidth(), 100);
    panel->handle(panel, FXSEL(SEL_COMMAND, FXKExplorerToolbarPanel::ID_TEXT_LABELS), nullptr);
    EXPECT_EQ(panel->getViewMode(), 3u);
    EXPECT_EQ(button->FXLabel::getText(), FXString());
    EXPECT_EQ(button->getPadLeft(), 32 / 4);

    // A new text through the string-value command: the tip goes, the look
    // follows at the refresh pass.
    FXString text("Forward\tGo forward");
    EXPECT_EQ(button->handle(nullptr, FXSEL(SEL_COMMAND, TK_ID_SETSTRINGVALUE), &text), 1);
    EXPECT_EQ(button->getText(), FXWString(u"Forward\tGo forward"));
    EXPECT_NE(getPendingRefresh(button) & EXPLORER_REFRESH_LOOK, 0u);
    runRefreshPass();
    EXPECT_EQ(button->getTipText(), FXString("Go forward"));
}

TEST_F(ExplorerToolbarTest, PanelWithoutMenuTakesNoRightPress) {
    auto* quiet = new FXKExplorerToolbarPanel(window, EXPLORERPANEL_NO_MENU);
    auto* toolbar = new FXKExplorerToolbar(quiet, nullptr, 0);
    auto* button = new FXKExplorerButton(toolbar, FXWString(u"Close"), icons[0], nullptr, nullptr);
    quiet->setViewMode(EXPLORER_MODE_SMALL);
    showWindow();
    FXEvent event = FXEvent();
    event.type = SEL_RIGHTBUTTONPRESS;
    EXPECT_EQ(button->handle(button, FXSEL(SEL_RIGHTBUTTONPRESS, 0), &event), 0);
    EXPECT_EQ(quiet->getContextMenu(), nullptr);
    EXPECT_EQ(toolbar->handle(toolbar, FXSEL(SEL_RIGHTBUTTONPRESS, 0), &event), 0);
    // The tip is the label's text when the text has no tip part.
    EXPECT_EQ(button->getTipText(), FXString("Close"));
}

// A toolbar that the context menu must not hide answers its entry's update
// by hiding the entry; an ordinary one checks it while shown.
TEST_F(ExplorerToolbarTest, ToolbarEntriesFollowTheToolbars) {
    FXKExplorerToolbar* kept = addToolbar(30, EXPLORERTOOLBAR_KEEP_SHOWN);
    FXKExplorerToolbar* plain = addToolbar(30);
    FXMenuPane pane(window);
    ASSERT_TRUE(panel->fillContextMenu(&pane));
    FXWindow* keptEntry = pane.getFirst();
    FXWindow* plainEntry = keptEntry->getNext();
    ASSERT_EQ(keptEntry->getTarget(), kept);
    ASSERT_EQ(plainEntry->getTarget(), plain);
    keptEntry->handle(keptEntry, FXSEL(SEL_UPDATE, 0), nullptr);
    plainEntry->handle(plainEntry, FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_FALSE(keptEntry->shown());
    EXPECT_TRUE(isChecked(plainEntry));
    plain->handle(plainEntry, FXSEL(SEL_COMMAND, TK_ID_TOGGLESHOWN), nullptr);
    EXPECT_FALSE(plain->shown());
    plainEntry->handle(plainEntry, FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_FALSE(isChecked(plainEntry));
    FXWString caption(u"stale");
    EXPECT_EQ(plain->handle(nullptr, FXSEL(SEL_COMMAND, FXKExplorerToolbar::ID_GET_CAPTION), &caption), 1);
    EXPECT_EQ(caption, FXWString());
}

// Children side by side: the widest child's width for all, a vertical
// separator and every child with the own-widths option their own; the
// owner is attached between create and destroy.
TEST_F(ExplorerToolbarTest, ToolbarLayoutAndOwner) {
    auto* toolbar = new FXKExplorerToolbar(panel, &owner, 0);
    auto* a = new SizedBox(toolbar, 10, 20);
    auto* separator = new FXVerticalSeparator(toolbar);
    auto* b = new SizedBox(toolbar, 30, 22, LAYOUT_RIGHT);
    const FXint sw = separator->getDefaultWidth();
    EXPECT_EQ(toolbar->getDefaultWidth(), 2 + (30 + 4) + (sw + 4) + (30 + 4) + 3);
    EXPECT_EQ(toolbar->getDefaultHeight(), 22 + 3 + 2);
    toolbar->position(0, 0, 200, 40);
    toolbar->layout();
    EXPECT_EQ(a->getX(), 2);
    EXPECT_EQ(a->getWidth(), 30);
    EXPECT_EQ(separator->getX(), 2 + 30 + 4);
    EXPECT_EQ(b->getX(), 200 - 3 - 30);
    EXPECT_EQ(b->getY(), 3);
    EXPECT_EQ(b->getHeight(), 40 - 3 - 2);

    EXPECT_EQ(owner.attached, 0);
    showWindow();
    EXPECT_EQ(owner.attached, 1);
    toolbar->destroy();
    EXPECT_EQ(owner.attached, 0);
    toolbar->create();
    EXPECT_EQ(owner.attached, 1);
    delete toolbar;
    EXPECT_EQ(owner.attached, 0);
}

// The thick toolbar's edge lines in a partial repaint: the dirty rectangle
// over the right end only gets the shadow line and the top line.
TEST_F(ExplorerToolbarTest, ThickToolbarPaintsEdgeLinesInPartialRepaints) {
    auto* toolbar = new FXKExplorerToolbar(panel, nullptr, FRAME_THICK);
    showWindow();
    toolbar->position(0, 0, 60, 30);
    const FXKRect dirty(40, 0, 20, 30);
    auto image =
        kvtest::paintInto(app, 60, 30, dirty, [&](FXKDC& dc, const FXKRect& r) { toolbar->paint24(dc, r); });
    using kvtest::opaque;
    EXPECT_EQ(image->getPixel(39, 10), kvtest::kMarker);
    EXPECT_EQ(image->getPixel(0, 10), kvtest::kMarker); // the left line lies outside
    EXPECT_EQ(opaque(image->getPixel(50, 0)), opaque(toolbar->getHiliteColor()));
    EXPECT_EQ(opaque(image->getPixel(59, 10)), opaque(toolbar->getShadowColor()));
    EXPECT_EQ(opaque(image->getPixel(50, 10)), opaque(toolbar->getBackColor()));
}

} // namespace
