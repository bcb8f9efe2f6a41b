// The default explorer-style layout with all its panes in a shell window on
// the display: the explorer packer with the menubar row and a toolbar panel,
// the explorer bar with a group box of link commands, the preview panel
// showing the current entry, the category view and the status bar. A
// screenshot is kept as build/tests/explorer_layout.png.
#include <gtest/gtest.h>

#include <fox-1.6/fx.h>
#include <fox-1.6/FXPNGImage.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "appframe/app.h"
#include "appframe/dialog_texts.h"
#include "appframe/explorer_toolbar.h"
#include "appframe/group_box.h"
#include "shell/category_view.h"
#include "shell/explorer_bar.h"
#include "shell/explorer_packer.h"
#include "shell/preview_pane.h"
#include "shell/shell_browser.h"
#include "shell/shell_layouts.h"
#include "shell/shell_window.h"
#include "tests/support/gui_app_suite.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

std::string besideTheProgram(const char* name) {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string("./x");
    return dir.substr(0, dir.rfind('/') + 1) + name;
}

class ExplorerLayoutTest : public GuiAppSuite {};

TEST_F(ExplorerLayoutTest, DefaultLayoutWithAllItsPanes) {
    const FXint w = 800, h = 600;
    auto* window = new FXKShellWindow(app, "Explorer", nullptr, nullptr,
                                      DECOR_NONE | SHELL_PANE_TOPFRAME | SHELL_PANE_SIDEPANEL |
                                          SHELL_PANE_MAINPANEL | SHELL_PANE_BOTTOMFRAME,
                                      0, 0, w, h);
    // The window's own default layout, registered (the first registration
    // makes it current).
    window->registerLayout("explorer", createShellLayout(window, kShellDefaultDecorations));
    auto* layout = dynamic_cast<FXKShellLayoutBase*>(window->getCurrentLayout());
    ASSERT_NE(layout, nullptr);
    window->create();

    // The window's own panes: the packer as top frame, the menubar row in it.
    auto* packer = dynamic_cast<FXKExplorerPacker*>(window->getTopFrame());
    ASSERT_NE(packer, nullptr);
    window->addMenuTitle(FXWString(u"\u2382File"));
    window->addMenuTitle(FXWString(u"\u2382View"));
    ASSERT_NE(window->getMenubar(), nullptr);
    auto* side = dynamic_cast<FXComposite*>(window->getSidePanel());
    auto* main = dynamic_cast<FXComposite*>(window->getMainPanel());
    ASSERT_NE(side, nullptr);
    ASSERT_NE(main, nullptr);

    // The explorer panes, from the layout's factories.
    auto* panel = dynamic_cast<FXKExplorerToolbarPanel*>(layout->createToolbarPanel(packer));
    ASSERT_NE(panel, nullptr);
    auto* toolbar = dynamic_cast<FXKExplorerToolbar*>(layout->createToolbar(panel, window));
    ASSERT_NE(toolbar, nullptr);
    FXIcon* small = loadIconFrom(app, "main16.png", 0, 0);
    FXIcon* large = builtinIcon(app, "fox_info_ico_res");
    FXIcon* help = builtinIcon(app, "fox_help_ico_res");
    new FXKExplorerButton(toolbar, FXWString(u"Back up\tBack up the disk"), small, large, large, nullptr, 0,
                          BUTTON_TOOLBAR | ICON_ABOVE_TEXT);
    new FXKExplorerButton(toolbar, FXWString(u"Help\tShow the help"), small, help, help, nullptr, 0,
                          BUTTON_TOOLBAR | ICON_ABOVE_TEXT);
    panel->setViewMode(EXPLORER_MODE_LARGE | EXPLORER_MODE_TEXT);
    panel->refresh(EXPLORER_REFRESH_LOOK);

    auto* bar = dynamic_cast<FXKExplorerBar*>(layout->createExplorerBar(side));
    ASSERT_NE(bar, nullptr);
    auto* tasks = new FXKGroupBox(bar, FXWString(u"Backup tasks"), LAYOUT_FILL_X);
    new FXKExplorerBarCommand(tasks, "Back up now", small, nullptr, 0, LAYOUT_FILL_X);
    new FXKExplorerBarCommand(tasks, "Restore files", small, nullptr, 0, LAYOUT_FILL_X);
    auto* details = new FXKGroupBox(bar, FXWString(u"Details"), LAYOUT_FILL_X);
    new FXKExplorerBarCommand(details, "Disk 1", nullptr, nullptr, 0, LAYOUT_FILL_X);
    auto* holder = new FXVerticalFrame(side, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // The preview follows a shell browser over the window's records.
    Processor::Ref<FXKShellBrowser> browser = Processor::NewObject<FXKShellBrowser>(window);
    auto* preview = dynamic_cast<FXKPreviewPanel*>(layout->createPreviewPanel(holder, browser.Get()));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(holder->shown()); // nothing to preview yet

    FXKShellCategoryView* view = layout->createCategoryView(main);
    ASSERT_NE(view, nullptr);
    auto* record = new ShellCommand("backup", window->nextCommandId());
    record->setProperty("title", FXWString(u"Back up the system"));
    record->setProperty("desc", FXWString(u"Makes an <b>image</b> of the system disk."));
    window->registerCommand(nullptr, record);
    FXKShellBrowserItem item(record->verb(), record->id(), 0, 1);
    browser->setCurrentItem(&item, true);
    for (int i = 0; i < 10 && app->pendingChoreCount() > 0; ++i)
        app->dispatchChores();

    // The window exists already: its new panes are created in place.
    for (FXWindow* pane :
         {static_cast<FXWindow*>(packer), static_cast<FXWindow*>(side), static_cast<FXWindow*>(main)})
        pane->create();
    window->recalc();
    window->show(PLACEMENT_DEFAULT);
    guitest::settle(*app);

    // Every pane is there and shown.
    for (FXWindow* pane :
         {static_cast<FXWindow*>(packer), window->getMenubar(), static_cast<FXWindow*>(panel),
          static_cast<FXWindow*>(toolbar), static_cast<FXWindow*>(bar), static_cast<FXWindow*>(preview),
          static_cast<FXWindow*>(view), window->getBottomFrame()})
        EXPECT_TRUE(pane && pane->shown() && pane->id() != 0);
    // The packer's two rows: the menubar's, then the toolbars' below it.
    EXPECT_GT(panel->getY(), window->getMenubar()->getParent()->getY());
    EXPECT_TRUE(holder->shown());
    auto* simple = dynamic_cast<FXKSimplePreview*>(preview->getPane());
    ASSERT_NE(simple, nullptr);
    EXPECT_STREQ(simple->getTitleLabel()->getText().text(), "Back up the system");

    // The screenshot of the screen (the window covers it), taken by the X
    // server's client "import" until the explorer bar's blue shows.
    FXint sx = 0, sy = 0;
    bar->translateCoordinatesTo(sx, sy, app->getRootWindow(), 4, bar->getHeight() - 4);
    const std::string path = besideTheProgram("explorer_layout.png");
    std::unique_ptr<FXImage> shot;
    for (int attempt = 0; attempt < 20; ++attempt) {
        window->raise();
        guitest::settle(*app);
        if (std::system(("import -window root " + path + " >/dev/null 2>&1").c_str()) != 0)
            break;
        FXFileStream in;
        if (!in.open(path.c_str(), FXStreamLoad))
            break;
        shot.reset(new FXPNGImage(app, nullptr, IMAGE_KEEP));
        if (!shot->loadPixels(in)) {
            shot.reset();
            break;
        }
        if (guitest::channelDistance(shot->getPixel(sx, sy), FXKExplorerBar::kBackColor) < 8)
            break;
        usleep(100000);
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_LT(guitest::channelDistance(shot->getPixel(sx, sy), FXKExplorerBar::kBackColor), 8);
    delete window;
    browser = nullptr;
    app->runWhileEvents();
}

} // namespace
