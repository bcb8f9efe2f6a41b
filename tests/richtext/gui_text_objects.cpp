// Hosted objects on the display: a control realised with its layout, placed
// where layout puts it and deleted with the document; images realised when
// loaded into a created layout; an animation's timer advances its frames.
#include <gtest/gtest.h>

#include "richtext/text_objects.h"
#include "richtext/text_layout.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

// Gives each test a window that exists on the display and a created layout belonging to it. The
// app is opened with the fixture and outlives both.
class HostedOnDisplay : public ::testing::Test {
protected:
    std::unique_ptr<FXToolkitApp> app = guitest::openApp();
    FXMainWindow* window = nullptr;
    Processor::Ref<FXKTextLayout> layout;

    void SetUp() override {
        window = new FXMainWindow(app.get(), "rt", nullptr, nullptr, DECOR_NONE, guitest::testX(300),
                                  guitest::testY(200), 300, 200);
        // The window is realised before the layout is created, so objects that a test adds later
        // can be realised at once.
        app->create();
        layout = Processor::Ref<FXKTextLayout>(Processor::NewObject<FXKTextLayout>(window, 0));
        layout->create();
    }
    void TearDown() override {
        // The layout is destroyed and its reference dropped while its window still exists.
        layout->destroy();
        layout = Processor::Ref<FXKTextLayout>();
        delete window;
    }
};

} // namespace

TEST_F(HostedOnDisplay, ControlLivesWithTheDocument) {
    layout->parseMarkup(FXWString(u"a<control standard=checkbox title=Box verb=toggle>b"));
    ASSERT_EQ(1u, layout->objects_.size());
    auto* control = dynamic_cast<TextObjects::Control*>(layout->objects_.begin()->second.get());
    ASSERT_NE(nullptr, control);
    FXWindow* box = control->control();
    EXPECT_NE(0u, box->id()); // made at once: the layout is created
    EXPECT_EQ(window, box->getParent());
    control->setRect(FXKRect(10, 20, 60, 18));
    EXPECT_EQ(10, box->getX());
    EXPECT_EQ(20, box->getY());
    EXPECT_GT(control->getMinimumWidth(), 0);
    EXPECT_EQ(1, window->numChildren());
    // Clearing the document deletes the control and its window, so control and box must not be
    // used after this.
    layout->clearDocument();
    EXPECT_EQ(0, window->numChildren());
}

TEST_F(HostedOnDisplay, ImagesAreRealisedWhenLoaded) {
    FXIcon* icon = layout->loadImage(FXWString(u"kelvane_link_16.png"), true);
    ASSERT_NE(nullptr, icon);
    // A nonzero id shows that loading realised the icon, with no create call by the test.
    EXPECT_NE(0u, icon->id());
}

TEST_F(HostedOnDisplay, AnimationTimerAdvancesFrames) {
    layout->parseMarkup(FXWString(u"<animation src=kelvane_link_16.png width=4 height=16 speed=10>"));
    ASSERT_EQ(1u, layout->objects_.size());
    auto* anim = dynamic_cast<TextObjects::Animation*>(layout->objects_.begin()->second.get());
    ASSERT_NE(nullptr, anim);
    EXPECT_EQ(4, anim->frameCount());
    // The timer fires only while events are run, so each round sleeps 5 ms and then handles what
    // is pending. The loop stops at the first frame other than 0, or after 200 rounds, about a
    // second of sleep.
    for (int i = 0; i < 200 && anim->currentFrame() == 0; ++i) {
        usleep(5000);
        app->runWhileEvents();
    }
    EXPECT_NE(0, anim->currentFrame());
}
