// The progress and splash dialogs on the display: the bar and the text
// growing the window (which never shrinks while shown), the animation strips
// and who deletes them, the swallowed close request, and the splash over its
// picture with a partial repaint.
#include <gtest/gtest.h>

#include <memory>

#include "appframe/app.h"
#include "appframe/progress_dialog.h"
#include "tests/support/gui_app_suite.h"
#include "tests/support/test_strip.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

class ProgressDialogTest : public GuiAppSuite {
protected:
    std::unique_ptr<FXKProgressDialog> makeShown(FXuint options) {
        std::unique_ptr<FXKProgressDialog> dialog(
            new FXKProgressDialog(app->getRootWindow(), FXWString(u"Working"), options));
        dialog->create();
        dialog->show(PLACEMENT_SCREEN);
        guitest::settle(*app);
        return dialog;
    }
};

TEST_F(ProgressDialogTest, TheBarShowsAndTheWindowGrows) {
    auto dialog = makeShown(PROGRESSDIALOG_APPLICATION);
    FXProgressBar* bar = dialog->getProgressBar();
    ASSERT_FALSE(bar->shown());
    const FXint before = dialog->getHeight();
    dialog->setProgress(40);
    EXPECT_TRUE(bar->shown());
    EXPECT_EQ(bar->getProgress(), 40u);
    EXPECT_GE(dialog->getHeight(), before + 20);
    dialog->hideProgressBar();
    EXPECT_FALSE(bar->shown());
    // The default animation runs from creation.
    EXPECT_TRUE(dialog->getAnimation()->shown());
    EXPECT_EQ(dialog->getAnimation()->getImage(), dialog->getDefaultAnimation());
    EXPECT_EQ(dialog->getAnimation()->getFrameCount(), 12);
}

TEST_F(ProgressDialogTest, LongerTextWidensShorterTextDoesNotNarrow) {
    auto dialog = makeShown(PROGRESSDIALOG_APPLICATION);
    const FXint start = dialog->getWidth();
    dialog->setText(FXWString(u"Copying a great many files from one disk to another, please wait"));
    const FXint wide = dialog->getWidth();
    EXPECT_GT(wide, start);
    EXPECT_EQ(FXWString::fromUTF8(dialog->getTextLabel()->getText()),
              FXWString(u"Copying a great many files from one disk to another, please wait"));
    dialog->setText(FXWString(u"Done"));
    EXPECT_EQ(dialog->getWidth(), wide);
    // Hidden, it takes its own size again.
    dialog->hide();
    dialog->recalc();
    EXPECT_LT(dialog->getWidth(), wide);
}

// With the strips owned, a replaced strip is deleted, the default one never.
TEST_F(ProgressDialogTest, ReplacedStripsAndTheDefaultOne) {
    for (FXuint options : {FXuint(PROGRESSDIALOG_OWNS_STRIPS), FXuint(0)}) {
        SCOPED_TRACE(options);
        bool firstGone = false, secondGone = false;
        auto dialog = makeShown(options);
        FXImage* standard = dialog->getDefaultAnimation();
        ASSERT_NE(standard, nullptr);
        auto* first = new Strip(app, 64, 32, 32, &firstGone);
        auto* second = new Strip(app, 96, 32, 48, &secondGone);
        dialog->setAnimation(first, 2, 100);
        EXPECT_EQ(dialog->getAnimation()->getImage(), first);
        EXPECT_EQ(dialog->getAnimation()->getInterval(), 100);
        EXPECT_EQ(dialog->getAnimation()->getFrameCount(), 2);
        dialog->setAnimation(second, 0, 0);
        EXPECT_EQ(firstGone, options != 0);
        EXPECT_EQ(dialog->getDefaultAnimation(), standard);
        // Back to the default strip: the owned one goes, the default stays.
        dialog->setAnimation(nullptr, 0, 0);
        EXPECT_EQ(dialog->getAnimation()->getImage(), standard);
        EXPECT_EQ(secondGone, options != 0);
        dialog.reset();
        if (!options) {
            delete first;
            delete second;
        }
    }
}

TEST_F(ProgressDialogTest, CloseRequestSwallowedWithTheOption) {
    auto dialog = makeShown(PROGRESSDIALOG_APPLICATION | PROGRESSDIALOG_NOCLOSE);
    EXPECT_EQ(dialog->handle(app, FXSEL(SEL_CLOSE, 0), nullptr), 1);
    EXPECT_TRUE(dialog->shown());
    // Without it the dialog box's own handling closes the window.
    auto plain = makeShown(PROGRESSDIALOG_APPLICATION);
    plain->handle(app, FXSEL(SEL_CLOSE, 0), nullptr);
    EXPECT_FALSE(plain->shown());
}

TEST_F(ProgressDialogTest, SplashOverItsPicture) {
    auto* picture = new Strip(app, 300, 180, 300);
    std::unique_ptr<FXKSplashDialog> splash(
        new FXKSplashDialog(app->getRootWindow(), FXWString(u"Starting"), picture, 0, SPLASH_OWNS_PICTURE));
    splash->create();
    // No animation: the default strip is not made.
    splash->setAnimation(nullptr, 0, 0);
    EXPECT_EQ(splash->getAnimation()->getImage(), nullptr);
    EXPECT_FALSE(splash->getAnimation()->shown());
    splash->setProgress(50);
    splash->show(PLACEMENT_SCREEN);
    guitest::settle(*app);
    EXPECT_EQ(splash->getWidth(), 300);
    EXPECT_EQ(splash->getHeight(), 180);
    EXPECT_EQ(getThickness(splash->getProgressBar()), 10);
    // The text and the bar sit along the bottom edge.
    FXVerticalFrame* frame = splash->getFrame();
    EXPECT_EQ(frame->getY() + frame->getHeight(), 180);
    EXPECT_LT(frame->getHeight(), 90);
    EXPECT_EQ(getWindowFlags(splash.get()) & (TK_FLAG_SPLASH | TK_FLAG_PAINT24),
              TK_FLAG_SPLASH | TK_FLAG_PAINT24);

    // A repaint of a part of the picture paints that part only.
    {
        FXDCWindow dc(splash.get());
        dc.setForeground(FXRGB(0, 0, 0));
        dc.fillRectangle(0, 0, 300, 60);
    }
    FXEvent ev{};
    ev.type = SEL_PAINT;
    ev.rect = FXRectangle(10, 10, 50, 20);
    splash->handle(splash.get(), FXSEL(SEL_PAINT, 0), &ev);
    app->flush(true);
    auto shot = guitest::grab(splash.get(), 0, 0, 300, 60);
    EXPECT_EQ(guitest::channelDistance(shot->getPixel(20, 20), stripFrameColor(0)), 0);
    EXPECT_EQ(guitest::channelDistance(shot->getPixel(100, 40), FXRGB(0, 0, 0)), 0);
}

} // namespace
