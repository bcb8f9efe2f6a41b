// The shell layouts without a display: the pictures built into the module,
// the boot-menu layout's two frames, what each factory of the default and
// the boot-menu layout makes, and activation.
#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

#include "appframe/explorer_toolbar.h"
#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxstripbutton.h"
#include "runtime/common/message_table.h"
#include "shell/explorer_bar.h"
#include "shell/explorer_packer.h"
#include "shell/preview_pane.h"
#include "shell/shell_layouts.h"
#include "shell_view_fixture.h"

using namespace FX;

namespace {

TEST(ShellPictures, TheBuiltInPicturesArePNGsOfTheirSizes) {
    FXToolkitApp app("layouts", "test");
    struct Case {
        const unsigned char* data;
        unsigned size;
        // The last number is the height of one picture inside the image. The strips are 72 high
        // and count as pictures of 24, three to a strip, while the menu item picture is a single
        // one of 56.
        FXint width, height, pictureHeight;
    } cases[] = {
        {kPowerOffStrip, kPowerOffStripSize, 24, 72, 24},
        {kExitStrip, kExitStripSize, 24, 72, 24},
        {kMenuItemPicture, kMenuItemPictureSize, 270, 56, 56},
    };
    for (const Case& c : cases) {
        // The data is checked before loading, so that damaged bytes end the test here and not
        // inside the image loader.
        ASSERT_TRUE(isCompletePNG(c.data, c.size));
        FXIcon* icon = app.loadIcon(c.data, c.size, 0, 0xFF000000);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getWidth(), c.width);
        EXPECT_EQ(icon->getHeight(), c.height);
        EXPECT_EQ(getIconHeight(icon), c.pictureHeight);
        EXPECT_EQ(FXALPHAVAL(icon->getPixel(0, 0)), 0) << "transparent corner";
        app.freeImage(icon);
    }
}

TEST(MenuFrames, TopFrameIsAtLeastFortyAndTheBottomFrameSixtyHigh) {
    FXToolkitApp app("layouts", "test");
    FXMainWindow main(&app, "main");
    // The main window is the parent and deletes its children, so neither the two frames nor the
    // frames put into them are deleted by hand.
    FXKTopMenuFrame* top = new FXKTopMenuFrame(&main);
    FXKBottomMenuFrame* bottom = new FXKBottomMenuFrame(&main);
    EXPECT_EQ(top->getDefaultHeight(), 40);
    EXPECT_EQ(top->getHeightForWidth(800), 40);
    EXPECT_TRUE(getWindowFlags(top) & TK_FLAG_PAINT24);
    EXPECT_EQ(bottom->getDefaultHeight(), 60);
    // A child 55 high lifts the top frame from 40 to 55, while one of 100 leaves the bottom frame
    // at 60. The first height is a minimum and the second is fixed.
    new FXFrame(top, LAYOUT_FIX_HEIGHT, 0, 0, 10, 55);
    new FXFrame(bottom, LAYOUT_FIX_HEIGHT, 0, 0, 10, 100);
    EXPECT_EQ(top->getDefaultHeight(), 55);
    EXPECT_EQ(bottom->getDefaultHeight(), 60);
    EXPECT_EQ(bottom->getHeightForWidth(800), 60);
}

// Holds the default layout and the boot-menu layout, both made for the fixture's window. Most
// tests call the factories directly, without registering a layout with the window, so each pane
// can be checked on its own.
class Layouts : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        base.reset(createShellLayout(window, 0x04FE0000));
        menu.reset(createShellLayoutMenu(window, 0, SHELL_MENU_POWER_OFF));
    }
    void TearDown() override {
        // Both layouts were made for the window, so they go before the base fixture's own
        // tear-down.
        base.reset();
        menu.reset();
        ShellFixture::TearDown();
    }
    // Collects the direct children that are a T or derived from it, in sibling order. The tests
    // rely on that order when they take the first or second entry.
    template <class T>
    static std::vector<T*> childrenOf(FXComposite* parent) {
        std::vector<T*> out;
        for (FXWindow* w = parent->getFirst(); w; w = w->getNext())
            if (T* t = dynamic_cast<T*>(w))
                out.push_back(t);
        return out;
    }
    // Expected colours are asked from the same app the layouts use, so the tests compare stock
    // numbers and not fixed colour values.
    FXColor stock(FXint number) { return app.getStockColorValue(number); }

    std::unique_ptr<FXKShellLayout> base, menu;
};

TEST_F(Layouts, DefaultLayoutPanes) {
    // The factories return base pointers, so each cast checks the type that was really made. The
    // ASSERT after it stops the test before a null pointer is used.
    FXHorizontalFrame* bottom = dynamic_cast<FXHorizontalFrame*>(base->createBottomFrame(window));
    ASSERT_NE(bottom, nullptr);
    // The whole hint word is compared, so an additional flag would fail as well.
    EXPECT_EQ(bottom->getLayoutHints(), FXuint(LAYOUT_FILL_X));
    EXPECT_EQ(bottom->getHSpacing(), 4);
    FXVerticalFrame* side = dynamic_cast<FXVerticalFrame*>(base->createSidePanel(window));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->getLayoutHints(), FXuint(LAYOUT_FILL_Y));
    FXVerticalFrame* main = dynamic_cast<FXVerticalFrame*>(base->createMainPanel(window));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getLayoutHints(), FXuint(LAYOUT_FILL));
    // The default layout puts no frame of its own around the client: the parent comes straight
    // back.
    EXPECT_EQ(base->createClientParent(window), window);
    // The same factory gives an FXToolBar here and an explorer toolbar further down, where the
    // parent is the toolbar panel and the second argument becomes the owner.
    EXPECT_NE(dynamic_cast<FXToolBar*>(base->createToolbar(window, nullptr)), nullptr);
    // The explorer panes: the packer as top frame; in it a toolbar tab and
    // the toolbar panel, whose toolbars are explorer toolbars.
    auto* packer = dynamic_cast<FXKExplorerPacker*>(base->createTopFrame(window));
    ASSERT_NE(packer, nullptr);
    EXPECT_EQ(packer->getLayoutHints(), FXuint(LAYOUT_FILL_X));
    auto* panel = dynamic_cast<FXKExplorerToolbarPanel*>(base->createToolbarPanel(packer));
    ASSERT_NE(panel, nullptr);
    // createToolbarPanel returns just the panel. The tab it makes along with it is reached as the
    // sibling directly before the panel.
    auto* tab = dynamic_cast<FXToolBarTab*>(panel->getPrev());
    ASSERT_NE(tab, nullptr);
    // The tab reports to the packer, which has to lay out its panes again when the tab is used.
    EXPECT_EQ(tab->getTarget(), packer);
    EXPECT_EQ(tab->getSelector(), FXSelector(FXKExplorerPacker::ID_RELAYOUT));
    EXPECT_EQ(panel->getLayoutHints(), FXuint(LAYOUT_FILL_X | LAYOUT_FILL_Y));
    auto* toolbar = dynamic_cast<FXKExplorerToolbar*>(base->createToolbar(panel, window));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->getOwner(), window);
    EXPECT_EQ(toolbar->getFrameStyle(), FXuint(FRAME_THICK));
    EXPECT_NE(dynamic_cast<FXKExplorerBar*>(base->createExplorerBar(window)), nullptr);
    auto* preview =
        dynamic_cast<FXKPreviewPanel*>(base->createPreviewPanel(window, window->getShellBrowser()));
    ASSERT_NE(preview, nullptr);
    // The preview panel sends its verbs to the window, as SHELL_ID_RUN_VERB.
    EXPECT_EQ(preview->getTarget(), window);
    EXPECT_EQ(preview->getSelector(), FXSelector(SHELL_ID_RUN_VERB));
    EXPECT_EQ(preview->getWidth(), 300);
    EXPECT_EQ(preview->getHeight(), 400);
}

TEST_F(Layouts, DefaultStatusBarHasADragCornerOnlyInAShrinkableWindow) {
    for (FXuint decorations : {FXuint(DECOR_ALL), FXuint(DECOR_TITLE)}) {
        window->setDecorations(decorations);
        FXStatusBar* bar = dynamic_cast<FXStatusBar*>(base->createStatusBar(window));
        ASSERT_NE(bar, nullptr);
        // DECOR_ALL includes the shrink button and DECOR_TITLE does not, so the first round
        // expects a corner and the second none. The decorations are set before the bar is made.
        EXPECT_EQ(bar->getCornerStyle(), (decorations & DECOR_SHRINKABLE) != 0);
        delete bar;
    }
}

TEST_F(Layouts, DefaultMenubarRowWithTheLinkButtonGoesFirst) {
    // Made before the menubar, so that it would stay first if the new row were simply appended.
    // The expected order is tab, row, then this frame.
    FXFrame* existing = new FXFrame(window);
    FXMenuBar* menubar = dynamic_cast<FXMenuBar*>(base->createMenubar(window));
    ASSERT_NE(menubar, nullptr);
    FXWindow* tab = window->getFirst();
    EXPECT_NE(dynamic_cast<FXToolBarTab*>(tab), nullptr);
    FXWindow* row = tab->getNext();
    // The menubar sits inside the row, next to the frame that holds the link button, and not
    // directly in the window.
    EXPECT_EQ(menubar->getParent(), row);
    EXPECT_EQ(row->getNext(), existing);
    std::vector<FXHorizontalFrame*> frames = childrenOf<FXHorizontalFrame>(static_cast<FXComposite*>(row));
    ASSERT_EQ(frames.size(), 1u) << "the link icon is in the resources";
    FXButton* link = dynamic_cast<FXButton*>(frames[0]->getFirst());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getTarget(), window);
    EXPECT_EQ(link->getSelector(), FXSelector(69));
    EXPECT_EQ(link->getBackColor(), FXRGBA(255, 255, 255, 255));
    EXPECT_NE(link->getIcon(), nullptr);
}

TEST_F(Layouts, DefaultCategoryViewAllowsOnlyTilesWithTheCategoryMetrics) {
    FXKShellCategoryView* view = base->createCategoryView(window);
    ASSERT_NE(view, nullptr);
    // With one allowed style there is nothing for the user to switch to.
    EXPECT_EQ(view->getAllowedStyles(), std::vector<FXint>{FXKIconList::STYLE_TILES});
    EXPECT_EQ(view->getViewStyle(), FXKIconList::STYLE_TILES);
    IconListStyleMetrics tiles = view->getStyleMetrics(FXKIconList::STYLE_TILES);
    IconListStyleMetrics category = view->getStyleMetrics(FXKIconList::STYLE_CATEGORY);
    // The tiles style takes over the column count and all ten colours of the category style, so
    // both look alike in this view.
    EXPECT_EQ(tiles.columns, category.columns);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tiles.colors[i], category.colors[i]) << i;
    EXPECT_EQ(view->getTarget(), window);
    EXPECT_EQ(view->getSelector(), FXSelector(20072));
    EXPECT_NE(view->getBackgroundImage(), nullptr) << "background.png";
    EXPECT_TRUE(view->getLayoutHints() & LAYOUT_FILL);
    EXPECT_EQ(view->getShellWindow(), window);
}

TEST_F(Layouts, MenuFlagsChooseTheButtonOfTheBottomFrame) {
    struct Case {
        FXuint flags;
        FXSelector message;
        // A null text marks the case without a button. With both flags set the power-off button
        // wins and no exit button is added.
        const char* text;
    } cases[] = {
        {SHELL_MENU_POWER_OFF, 20081, "Turn Off Computer"},
        {SHELL_MENU_POWER_OFF | SHELL_MENU_EXIT, 20081, "Turn Off Computer"},
        {SHELL_MENU_EXIT, 20079, "Exit"},
        {0, 0, nullptr},
    };
    // The form in which FOX accelerator tables keep a key: key code in the low half, modifiers in
    // the high half.
    FXHotKey ctrlF4 = MKUINT(KEY_F4, CONTROLMASK);
    for (const Case& c : cases) {
        // The flags are given when the layout is made, so each case needs a new one.
        std::unique_ptr<FXKShellLayout> layout(createShellLayoutMenu(window, 0, c.flags));
        FXKBottomMenuFrame* frame = dynamic_cast<FXKBottomMenuFrame*>(layout->createBottomFrame(window));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getBackColor(), stock(27));
        EXPECT_EQ(layout->createStatusBar(frame), frame) << "the status bar is the whole bottom frame";
        std::vector<FXHorizontalFrame*> rows = childrenOf<FXHorizontalFrame>(frame);
        std::vector<FXStatusLine*> lines = childrenOf<FXStatusLine>(frame);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->getNormalText(), FXString("To start, click a task"));
        EXPECT_EQ(lines[0]->getTextColor(), stock(29));
        // Without a button there is no empty row either: the status line is then the first child.
        if (!c.text) {
            EXPECT_TRUE(rows.empty());
            EXPECT_EQ(frame->getFirst(), lines[0]);
        } else {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(frame->getFirst(), rows[0]) << "the button row comes before the status line";
            FXKStripButton* button = dynamic_cast<FXKStripButton*>(rows[0]->getFirst());
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getText(), FXString(c.text));
            EXPECT_EQ(button->getTarget(), window);
            EXPECT_EQ(button->getSelector(), c.message);
            EXPECT_EQ(button->getTextColor(), stock(29));
            ASSERT_NE(button->getIcon(), nullptr);
            // The icon is the whole strip of three pictures, and the button shows 24 of its 72
            // rows at a time.
            EXPECT_EQ(button->getIcon()->getHeight(), 72);
            EXPECT_EQ(button->getPictureHeight(), 24);
            // Ctrl+F4 belongs to the power-off button alone, so the table has the key in the first
            // two cases and not in the exit case.
            EXPECT_EQ(window->getAccelTable()->hasAccel(ctrlF4), c.message == 20081);
        }
        // Hiding the status bar hides the button with it.
        frame->hide();
        EXPECT_FALSE(frame->shown());
        // The frame has to take its hot key along. A key left behind would still be in the
        // window's table when the exit case checks that it is absent.
        delete frame;
        EXPECT_FALSE(window->getAccelTable()->hasAccel(ctrlF4)) << "the hot key goes with the button";
    }
}

TEST_F(Layouts, BootMenuLogoColumnAndMainPanel) {
    FXHorizontalFrame* side = dynamic_cast<FXHorizontalFrame*>(menu->createSidePanel(window));
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->getLayoutHints() & LAYOUT_FILL_X) << "half of the client width";
    // Two labels in order: first the logo, then a picture 2 wide that is held at the right edge of
    // the column.
    std::vector<FXLabel*> labels = childrenOf<FXLabel>(side);
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_NE(labels[0]->getIcon(), nullptr);
    EXPECT_EQ(labels[0]->getIcon()->getWidth(), 398);
    EXPECT_EQ(labels[0]->getBackColor(), stock(26));
    ASSERT_NE(labels[1]->getIcon(), nullptr);
    EXPECT_EQ(labels[1]->getIcon()->getWidth(), 2);
    EXPECT_TRUE(labels[1]->getLayoutHints() & LAYOUT_RIGHT);

    FXVerticalFrame* main = dynamic_cast<FXVerticalFrame*>(menu->createMainPanel(window));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getBackColor(), stock(26));
    FXLabel* hint = dynamic_cast<FXLabel*>(main->getFirst());
    ASSERT_NE(hint, nullptr);
    // The label keeps its text as UTF-8 and the message table answers in wide characters, so the
    // label text is converted back before the comparison.
    EXPECT_EQ(FXWString::fromUTF8(hint->getText().text()), FXWString(message_text(1748)));
    EXPECT_TRUE(hint->getLayoutHints() & LAYOUT_BOTTOM);
    EXPECT_EQ(hint->getTextColor(), stock(29));

    FXKTopMenuFrame* top = dynamic_cast<FXKTopMenuFrame*>(menu->createTopFrame(window));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getBackColor(), stock(27));
}

TEST_F(Layouts, BootMenuCategoryViewShowsOnlyCategoryTilesOneARow) {
    FXKShellCategoryView* view = menu->createCategoryView(window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getAllowedStyles(), std::vector<FXint>{FXKIconList::STYLE_CATEGORY});
    EXPECT_EQ(view->getViewStyle(), FXKIconList::STYLE_CATEGORY);
    IconListStyleMetrics m = view->getStyleMetrics(FXKIconList::STYLE_CATEGORY);
    EXPECT_EQ(m.columns, 1);
    // These four entries share the stock colour that the main panel uses as its background.
    for (FXint i : {0, 3, 4, 7})
        EXPECT_EQ(m.colors[i], FXColorHandle::stock(26)) << i;
    ASSERT_NE(view->getItemImage(), nullptr);
    // 270 by 56 is the size of the built-in menu item picture checked in the pictures test.
    EXPECT_EQ(view->getItemImage()->getWidth(), 270);
    EXPECT_EQ(view->getItemImage()->getHeight(), 56);
    EXPECT_TRUE(view->isFormattedCells());
    // Unlike the default layout's category view, this one has no background picture.
    EXPECT_EQ(view->getBackgroundImage(), nullptr);
    EXPECT_FALSE(view->getCategoryGrid());
    EXPECT_TRUE(view->getCenterVertically());
    EXPECT_EQ(view->getTarget(), window);
}

TEST_F(Layouts, ActivatingAndDeactivatingTheBootMenuLayoutRestoresTheWindow) {
    // Colour and decorations get values of the test's own first. activate changes both, and
    // deactivate must bring back these values and not some default.
    window->setBackColor(FXRGB(1, 2, 3));
    window->setDecorations(DECOR_TITLE | DECOR_BORDER);
    menu->activate();
    EXPECT_EQ(window->getBackColor(), stock(27));
    EXPECT_EQ(window->getDecorations(), 0u);
    menu->deactivate();
    EXPECT_EQ(window->getBackColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(window->getDecorations(), FXuint(DECOR_TITLE | DECOR_BORDER));
    // The default layout leaves the window alone.
    base->activate();
    EXPECT_EQ(window->getBackColor(), FXRGB(1, 2, 3));
    base->deactivate();
    EXPECT_EQ(window->getDecorations(), FXuint(DECOR_TITLE | DECOR_BORDER));
}

} // namespace
