// The boot-menu layout on the display in a shell window: the logo column,
// the entries in the category style, the 60-pixel bottom frame with the
// power-off button and the status line; the status line shows the help of
// the entry under the pointer, and Ctrl+F4 presses the power-off button.
// Driven by real pointer and key events (xdotool); a screenshot of the
// screen is kept as build/tests/boot_menu_layout.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/toolkit/fxstripbutton.h"
#include "shell_view_fixture.h"
#include "tests/browser/gui_fixture.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

constexpr FXColor kShell = FXRGB(0x00, 0x8E, 0xDE);
constexpr FXColor kBorder = FXRGB(0x00, 0x4B, 0x96);

// An application on the display with the boot menu's shell colours.
class DisplayApp : public browsertest::DisplayApp {
public:
    bool getSystemDefaultColor(FXint number, FXColor& color) override {
        switch (number) {
        case 26:
            color = kShell;
            return true;
        case 27:
            color = kBorder;
            return true;
        case 29:
            color = FXRGB(255, 255, 255);
            return true;
        default:
            return browsertest::DisplayApp::getSystemDefaultColor(number, color);
        }
    }
};

// Keeps the power-off button's presses (the boot menu's window acts on them).
class Shell : public FXKShellWindow {
public:
    using FXKShellWindow::FXKShellWindow;
    long handle(FXObject* sender, FXSelector sel, void* ptr) override {
        if (sel == FXSEL(SEL_COMMAND, SHELL_ID_POWER_OFF)) {
            ++powerOffs;
            return 1;
        }
        return FXKShellWindow::handle(sender, sel, ptr);
    }
    int powerOffs = 0;
};

bool reddish(FXColor c) { return FXREDVAL(c) > 150 && FXGREENVAL(c) < 110 && FXBLUEVAL(c) < 110; }

class GuiBootMenuLayout : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Shell(&app, "probe").getShellBrowser())
            GTEST_SKIP() << "the window makes no shell browser yet";
        window = new Shell(&app, "boot menu", nullptr, nullptr,
                           DECOR_NONE | SHELL_PANE_TOPFRAME | SHELL_PANE_SIDEPANEL | SHELL_PANE_MAINPANEL |
                               SHELL_PANE_BOTTOMFRAME,
                           0, 0, 800, 600);
        window->registerLayout("", createShellLayoutMenu(window, 0, SHELL_MENU_POWER_OFF));
        FXKShellCategoryGroup* group = window->addGroup("boot", FXWString(), 0);
        ASSERT_NE(group, nullptr);
        const char* entries[][3] = {
            {"start", "Start Kelvane Recovery", "icon_start_48.png"},
            {"safe_start", "Start in safe mode", "icon_start_safe_48.png"},
            {"original", "Restore the original system", "icon_original_48.png"},
            {"continue", "Continue booting", "icon_continue_48.png"},
        };
        FXuint id = 1;
        for (const auto& e : entries) {
            ShellCommand* record = window->createCommand(e[0], id++);
            record->setPropertyNarrow("title", std::string("<bold>") + e[1] + "</bold>");
            record->setPropertyNarrow("help", std::string("Help of ") + e[0]);
            record->setPropertyNarrow("icon_extra", e[2]);
            window->registerCommand(group, record);
        }
        window->create();
        window->show(PLACEMENT_DEFAULT);
        guitest::settle(app);
    }
    void TearDown() override {
        delete window;
        app.runChores();
    }

    // The status line takes its text in the update pass: each look runs it.
    bool drive(const std::string& actions, const std::function<bool()>& done) {
        return app.drive(
            actions,
            [&] {
                app.forceRefresh();
                return done();
            },
            3);
    }
    // What the screen shows (the window covers it), read back from a
    // screenshot taken by the X server's client "import" and kept as
    // boot_menu_layout.png; taken again until `ready` accepts it.
    std::unique_ptr<FXImage> screenshot(const std::function<bool(const FXImage&)>& ready) {
        std::unique_ptr<FXImage> img;
        for (int attempt = 0; attempt < 20; ++attempt) {
            window->raise();
            app.forceRefresh(); // the status line takes its normal text in the update pass
            guitest::settle(app);
            if (std::system("import -window root boot_menu_layout.png >/dev/null 2>&1") != 0)
                return nullptr;
            FXFileStream in;
            if (!in.open("boot_menu_layout.png", FXStreamLoad))
                return nullptr;
            img.reset(new FXPNGImage(&app, nullptr, IMAGE_KEEP));
            if (!img->loadPixels(in))
                return nullptr;
            if (ready(*img))
                break;
            usleep(100000);
        }
        return img;
    }
    FXKShellCategoryView* view() { return window->getCategoryView(); }
    FXStatusLine* statusLine() {
        for (FXWindow* w = static_cast<FXComposite*>(window->getBottomFrame())->getFirst(); w;
             w = w->getNext())
            if (FXStatusLine* s = dynamic_cast<FXStatusLine*>(w))
                return s;
        return nullptr;
    }
    FXKStripButton* button() {
        FXComposite* row = static_cast<FXComposite*>(window->getBottomFrame()->getFirst());
        return dynamic_cast<FXKStripButton*>(row->getFirst());
    }
    // An entry's centre in the view's coordinates.
    std::string centre(const char* name, FXuint id) {
        FXKIconItem* e = view()->findElement(name, id);
        EXPECT_NE(e, nullptr) << name;
        if (!e)
            return "0 0";
        FXKPoint p = e->windowPosition();
        return std::to_string(p.x + e->getWidth() / 2) + " " + std::to_string(p.y + e->getHeight() / 2);
    }

    DisplayApp app;
    Shell* window = nullptr;
};

TEST_F(GuiBootMenuLayout, LooksLikeTheBootMenuAndKeepsAScreenshot) {
    ASSERT_NE(view(), nullptr);
    ASSERT_NE(window->getBottomFrame(), nullptr);
    EXPECT_EQ(window->getBottomFrame()->getHeight(), 60);
    EXPECT_EQ(window->getBottomFrame()->getY(), 540);
    ASSERT_NE(window->getSidePanel(), nullptr);
    EXPECT_EQ(window->getSidePanel()->getWidth(), 400) << "half of the client width";
    FXKStripButton* off = button();
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->shown());
    FXint bx, by;
    off->translateCoordinatesTo(bx, by, window, 0, 0);
    FXLabel* hint = dynamic_cast<FXLabel*>(static_cast<FXComposite*>(window->getMainPanel())->getFirst());
    ASSERT_NE(hint, nullptr);
    std::unique_ptr<FXImage> shot = screenshot([&](const FXImage& img) {
        return hint->getHeight() == hint->getDefaultHeight() &&
               guitest::channelDistance(img.getPixel(790, 590), kBorder) < 8 &&
               guitest::channelDistance(img.getPixel(600, 45), kShell) < 8;
    });
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getWidth(), 800);
    EXPECT_LT(guitest::channelDistance(shot->getPixel(790, 590), kBorder), 8) << "the bottom frame";
    EXPECT_LT(guitest::channelDistance(shot->getPixel(600, 45), kShell), 8) << "the entries' side";
    FXColor logo = shot->getPixel(20, 300);
    EXPECT_GT(FXBLUEVAL(logo), FXREDVAL(logo) + 80) << "the logo column";
    bool red = false;
    for (FXint y = by; y < by + off->getHeight() && !red; ++y)
        for (FXint x = bx; x < bx + 30 && !red; ++x)
            red = reddish(shot->getPixel(x, y));
    EXPECT_TRUE(red) << "the power symbol";
    EXPECT_LE(off->getHeight(), 60 - 8) << "one picture of the strip";
    // The hint is broken into lines that fit the entries' side.
    EXPECT_GT(hint->getText().contains('\n'), 0);
    EXPECT_EQ(hint->getHeight(), hint->getDefaultHeight());
    EXPECT_LE(hint->getFont()->getTextWidth(hint->getText().section('\n', 0)), hint->getWidth());
    // An entry's icon shows in its tile, its transparent corner over the
    // shell colour.
    FXKIconItem* first = view()->findElement("start", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getFlags() & FXKTerminal::ELEMENT_CREATED);
    FXKRect icon = first->findCell(FXKColumnDescription::ID_NAME)->imageRect;
    FXKPoint at = first->windowPosition();
    FXint vx, vy;
    view()->translateCoordinatesTo(vx, vy, window, 0, 0);
    FXint cx = vx + at.x + icon.x + 1, cy = vy + at.y + icon.y + 1;
    EXPECT_LT(guitest::channelDistance(shot->getPixel(cx, cy), kShell), 8) << cx << "," << cy;
    FXColor disc = shot->getPixel(cx + 24, cy + 8);
    EXPECT_GT(FXGREENVAL(disc), FXBLUEVAL(disc)) << "the green disc of the start icon";
}

TEST_F(GuiBootMenuLayout, ThePowerSymbolStaysAfterAPartialRepaintAndNewEntriesShowAtOnce) {
    FXKStripButton* off = button();
    ASSERT_NE(off, nullptr);
    FXint bx, by;
    off->translateCoordinatesTo(bx, by, window, 0, 0);
    auto hasRed = [&](const FXImage& img) {
        for (FXint y = by; y < by + off->getHeight(); ++y)
            for (FXint x = bx; x < bx + 30; ++x)
                if (reddish(img.getPixel(x, y)))
                    return true;
        return false;
    };
    ASSERT_NE(screenshot(hasRed), nullptr);
    // An expose of a corner of the button repaints only that corner.
    off->update(0, 0, 6, 6);
    std::unique_ptr<FXImage> again = screenshot(hasRed);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(hasRed(*again));
    EXPECT_LT(guitest::channelDistance(again->getPixel(bx + 1, by + 1), kBorder), 8);

    // A command registered in a group of the shown view gets its element at once.
    ShellCommand* record = window->createCommand("late", 9);
    record->setPropertyNarrow("title", "Late entry");
    window->registerCommand(window->findGroup("boot"), record);
    FXKIconItem* late = view()->findElement("late", 9);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->getFlags() & FXKTerminal::ELEMENT_CREATED);
}

TEST_F(GuiBootMenuLayout, TheStatusLineShowsTheHelpOfTheEntryUnderThePointer) {
    FXStatusLine* line = statusLine();
    ASSERT_NE(line, nullptr);
    std::string win = std::to_string(view()->id());
    ASSERT_TRUE(drive("mousemove --window " + win + " " + centre("original", 3), [&] {
        return line->getText() == FXString("Help of original");
    })) << line->getText().text();
    ASSERT_TRUE(drive("mousemove --window " + win + " " + centre("continue", 4), [&] {
        return line->getText() == FXString("Help of continue");
    })) << line->getText().text();
}

TEST_F(GuiBootMenuLayout, ControlF4PressesThePowerOffButton) {
    // A real key press through the X server to the window under the pointer.
    std::string focus = "windowfocus --sync " + std::to_string(window->id());
    ASSERT_TRUE(drive(focus + " key ctrl+F4", [&] { return window->powerOffs > 0; }));
    EXPECT_EQ(window->powerOffs, 1);
}

} // namespace
