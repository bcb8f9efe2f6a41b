// The animation window on the display: frames of a strip, the timer through
// show, hide and the parent's visibility, the owned strip, partial repaints.
#include <gtest/gtest.h>

#include "appframe/app.h"
#include "appframe/icon_animation.h"
#include "tests/support/gui_app_suite.h"
#include "tests/support/test_strip.h"

using namespace FX;

namespace {

// Timer target that ends the event loop: a test arms timeout 1 on it and then calls run(), which
// returns once onStop has run.
class Stopper : public FXObject {
    FXDECLARE(Stopper)
public:
    long onStop(FXObject*, FXSelector, void*) {
        FXApp::instance()->stop(0);
        static_cast<FXKelvaneApp*>(FXApp::instance())->unfreeze();
        return 1;
    }
};
FXDEFMAP(Stopper) StopperMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, Stopper::onStop)};
FXIMPLEMENT(Stopper, FXObject, StopperMap, ARRAYNUMBER(StopperMap))

class IconAnimationTest : public GuiAppSuite {
protected:
    // The animation starts without an image. ICONANIMATION_OWNED makes it delete its strips, so
    // the tests hand over new ones and do not free them.
    void SetUp() override {
        window = new FXMainWindow(app, "animation", nullptr, nullptr, DECOR_NONE, 0, 0, 200, 100);
        box = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        animation = new FXKIconAnimation(box, ICONANIMATION_OWNED);
        animation->show(); // a plain FOX window starts hidden
        window->create();
        window->show(PLACEMENT_DEFAULT);
        app->runWhileEvents();
    }
    void TearDown() override { delete window; }
    // Delivers the timer message by hand, so a test moves one frame per call without running the
    // loop or waiting for the interval.
    void tick() { animation->handle(app, FXSEL(SEL_TIMEOUT, FXKIconAnimation::ID_TIMER), nullptr); }

    FXMainWindow* window = nullptr;
    FXVerticalFrame* box = nullptr;
    FXKIconAnimation* animation = nullptr;
};

TEST_F(IconAnimationTest, FramesOfAStrip) {
    // A count of 0 means square frames: 384 / 32 gives 12. With a count of 3, 100 / 3 gives 33 and
    // the last pixel column is left over.
    struct Case {
        FXint width, height, count;
        FXint frames, frameWidth;
    } cases[] = {
        {384, 32, 0, 12, 32}, // square frames
        {100, 20, 3, 3, 33},  // integer division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        animation->setImage(new Strip(app, c.width, c.height, c.frameWidth), c.count);
        EXPECT_EQ(animation->getFrameCount(), c.frames);
        EXPECT_EQ(animation->getFrameWidth(), c.frameWidth);
        EXPECT_EQ(animation->getDefaultWidth(), c.frameWidth);
        EXPECT_EQ(animation->getDefaultHeight(), c.height);
        EXPECT_TRUE(animation->isRunning());
        EXPECT_TRUE(animation->isTimerPending());
        EXPECT_EQ(animation->getInterval(), 200);
    }
}

TEST_F(IconAnimationTest, FramesAdvanceAndWrap) {
    animation->setImage(new Strip(app, 384, 32, 32), 0);
    // Eleven ticks lead from frame 0 to 11, the last of the twelve; the next one wraps to 0.
    for (FXint i = 1; i < 12; ++i)
        tick();
    EXPECT_EQ(animation->getFrame(), 11);
    tick();
    EXPECT_EQ(animation->getFrame(), 0);
    EXPECT_TRUE(animation->isTimerPending());

    // And on the real timer, in the loop.
    animation->setInterval(20);
    Stopper stopper;
    // At 20 ms a frame, 150 ms leaves room for about seven steps from frame 0. That is short of
    // the 240 ms of a full round, so the frame cannot have wrapped back to a low number, and a
    // slow machine still passes with two.
    app->addTimeout(&stopper, 1, 150);
    app->run();
    EXPECT_GT(animation->getFrame(), 1);
}

TEST_F(IconAnimationTest, SameImageNullImageAndInterval) {
    auto* strip = new Strip(app, 384, 32, 32);
    animation->setImage(strip, 0);
    tick();
    // Setting the strip already in place must change nothing, since the animation owns it and
    // deleting the old image would destroy the new one too.
    animation->setImage(strip, 0);
    EXPECT_EQ(animation->getFrame(), 1); // unchanged: not restarted
    animation->setInterval(50);
    // An interval of 0 selects the default of 200; setting 50 first makes that visible.
    animation->setInterval(0);
    EXPECT_EQ(animation->getInterval(), 200);
    EXPECT_TRUE(animation->isTimerPending());
    animation->setImage(nullptr, 0);
    EXPECT_FALSE(animation->isTimerPending());
    EXPECT_FALSE(animation->isRunning());
    EXPECT_EQ(animation->getDefaultWidth(), 0);
}

TEST_F(IconAnimationTest, OwnedStripIsDeletedWhenReplaced) {
    bool firstDeleted = false, secondDeleted = false;
    animation->setImage(new Strip(app, 64, 32, 32, &firstDeleted), 0);
    animation->setImage(new Strip(app, 64, 32, 32, &secondDeleted), 0);
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    // Takes the animation and its current strip along, so box and animation must not be used after
    // this.
    delete window;
    window = nullptr;
    EXPECT_TRUE(secondDeleted);
    window = new FXMainWindow(app, "again"); // for TearDown
}

TEST_F(IconAnimationTest, ParentHiddenPausesHideStops) {
    animation->setImage(new Strip(app, 384, 32, 32), 0);
    tick();
    tick();
    // The data pointer is the flag: null says the parent was hidden, non-null that it is shown.
    // Hiding the parent only drops the timer; the animation still counts as running.
    animation->handle(box, FXSEL(SEL_COMMAND, TK_ID_PARENT_SHOWN), nullptr);
    EXPECT_FALSE(animation->isTimerPending());
    EXPECT_TRUE(animation->isRunning());
    animation->handle(box, FXSEL(SEL_COMMAND, TK_ID_PARENT_SHOWN), (void*)1);
    EXPECT_TRUE(animation->isTimerPending());
    EXPECT_EQ(animation->getFrame(), 2); // continues from the same frame

    animation->hide();
    EXPECT_FALSE(animation->isRunning());
    EXPECT_FALSE(animation->isTimerPending());
    animation->show();
    EXPECT_FALSE(animation->isTimerPending()); // stays still until started
    // Unlike the parent's return, which went on from frame 2, start() begins again at frame 0.
    animation->start();
    EXPECT_TRUE(animation->isTimerPending());
    EXPECT_EQ(animation->getFrame(), 0);
}

// A repaint of the right half only: the frame shown there, the left half
// untouched.
TEST_F(IconAnimationTest, PartialRepaintShowsTheCurrentFrame) {
    animation->setImage(new Strip(app, 384, 32, 32), 0);
    tick();
    tick();
    tick();
    const FXColor marker = FXRGB(255, 0, 255);
    // IMAGE_KEEP retains the pixel data in memory, which setPixel and getPixel work on.
    FXImage image(app, nullptr, IMAGE_OWNED | IMAGE_KEEP, 32, 32);
    for (FXint y = 0; y < 32; ++y)
        for (FXint x = 0; x < 32; ++x)
            image.setPixel(x, y, marker);
    image.create();
    {
        FXKImageDC dc(&image);
        const FXKRect dirty(16, 0, 16, 32);
        dc.setClipRectangle(dirty);
        animation->paint(dc, dirty);
    }
    EXPECT_EQ(image.getPixel(5, 5), marker);
    // Alpha is forced to 255 on both sides, so only the colours count. Three ticks lead to frame
    // 3, and x = 20 lies in the dirty half, 16 to 31.
    EXPECT_EQ(image.getPixel(20, 5) | FXRGBA(0, 0, 0, 255), stripFrameColor(3) | FXRGBA(0, 0, 0, 255));
}

} // namespace
