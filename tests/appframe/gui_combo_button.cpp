// The split button on the display: presses on either side of the split,
// the posted menu, a target that takes the press, the shared strips and
// partial repaints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "appframe/app.h"
#include "appframe/combo_button.h"
#include "tests/support/gui_app_suite.h"

using namespace FX;

namespace {

constexpr FXSelector kButtonId = 50;

// The button's target: counts commands and may take presses itself.
class Recorder : public FXObject {
    FXDECLARE(Recorder)
public:
    int commands = 0;
    void* lastData = nullptr;
    bool takePress = false;
    bool stopOnCommand = false;
    long onCommand(FXObject*, FXSelector, void* ptr) {
        ++commands;
        lastData = ptr;
        if (stopOnCommand)
            FXApp::instance()->stop(0);
        return 1;
    }
    long onSafety(FXObject*, FXSelector, void*) {
        FXApp::instance()->stop(1);
        static_cast<FXKelvaneApp*>(FXApp::instance())->unfreeze();
        return 1;
    }
    long onPress(FXObject*, FXSelector, void*) { return takePress ? 1 : 0; }
};
FXDEFMAP(Recorder)
RecorderMap[] = {
    FXMAPFUNC(SEL_COMMAND, kButtonId, Recorder::onCommand),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, kButtonId, Recorder::onPress),
    FXMAPFUNC(SEL_TIMEOUT, 1, Recorder::onSafety),
};
FXIMPLEMENT(Recorder, FXObject, RecorderMap, ARRAYNUMBER(RecorderMap))

class ComboButtonTest : public GuiAppSuite {
protected:
    void SetUp() override {
        window = new FXMainWindow(app, "combo", nullptr, nullptr, DECOR_NONE, 0, 0, 300, 100);
        pane = new FXPopup(window);
        entry = new FXMenuCommand(pane, "Entry", nullptr, nullptr, 0);
        button = new FXKComboButton(window, "Open", nullptr, pane, &recorder, kButtonId,
                                    LAYOUT_FIX_X | LAYOUT_FIX_Y | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
        entry->setTarget(button);
        button->setX(10);
        button->setY(10);
        button->setWidth(120);
        button->setHeight(30);
        window->create();
        window->show(PLACEMENT_DEFAULT);
        app->flush(true);
        app->runWhileEvents();
    }
    void TearDown() override {
        if (pane->shown())
            pane->popdown();
        delete window;
        app->runWhileEvents();
    }
    long press(FXint x, FXSelector type = SEL_LEFTBUTTONPRESS) {
        FXEvent event = FXEvent();
        event.type = type;
        event.win_x = x;
        event.win_y = 15;
        button->translateCoordinatesTo(event.root_x, event.root_y, app->getRootWindow(), x, 15);
        event.code = LEFTBUTTON;
        return button->handle(button, FXSEL(type, 0), &event);
    }
    long release(FXint x) { return press(x, SEL_LEFTBUTTONRELEASE); }

    FXMainWindow* window = nullptr;
    FXPopup* pane = nullptr;
    FXMenuCommand* entry = nullptr;
    FXKComboButton* button = nullptr;
    Recorder recorder;
};

TEST_F(ComboButtonTest, PaddingsLeaveRoomForTheArrowPart) {
    button->setPaddings(2, 2, 2, 2);
    EXPECT_EQ(button->getPadLeft(), 3);
    EXPECT_EQ(button->getPadRight(), 17);
    EXPECT_EQ(button->getPadTop(), 3);
    EXPECT_EQ(button->getPadBottom(), 3);
    EXPECT_EQ(button->getWidth() - button->getSplit(), 15);
}

// Either side of the split: the main part sends its command on release, the
// arrow part posts the menu, which the unpost command takes down again.
TEST_F(ComboButtonTest, PressOnEitherSideOfTheSplit) {
    button->setPaddings(2, 2, 2, 2);
    const FXint edge = button->getWidth() - button->getPadRight();

    EXPECT_EQ(press(edge - 1), 1);
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_DOWN);
    EXPECT_FALSE(pane->shown());
    EXPECT_EQ(release(edge - 1), 1);
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_UP);
    EXPECT_EQ(recorder.commands, 1);
    EXPECT_EQ(recorder.lastData, (void*)(FXuval)1);
    EXPECT_FALSE(button->grabbed());

    EXPECT_EQ(press(edge), 1);
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_POSTED);
    EXPECT_TRUE(pane->shown());
    // A press on the main part while posted unposts instead of pressing.
    EXPECT_EQ(press(5), 1);
    EXPECT_FALSE(pane->shown());
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_UP);

    EXPECT_EQ(press(edge), 1);
    EXPECT_TRUE(pane->shown());
    button->handle(entry, FXSEL(SEL_COMMAND, TK_ID_UNPOST), nullptr);
    EXPECT_FALSE(pane->shown());
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_UP);
    EXPECT_EQ(recorder.commands, 1);
}

// An engaged button stays engaged through its clicks, and each click counts.
// Real clicks through the server: the main part sends its command, the
// arrow part posts the menu.
TEST_F(ComboButtonTest, RealClicksOnEitherSideOfTheSplit) {
    FXint rx = 0, ry = 0;
    button->translateCoordinatesTo(rx, ry, app->getRootWindow(), 0, 15);
    // Runs the loop while xdotool clicks at x; ends on the command or after
    // `limit` milliseconds (code 1).
    auto clickAt = [&](FXint x, FXuint limit) {
        const std::string command = "timeout 10 xdotool mousemove --sync " + std::to_string(rx + x) + " " +
                                    std::to_string(ry) + " sleep 0.1 click 1 >/dev/null 2>&1";
        std::thread clicker([&] { (void)system(command.c_str()); });
        app->addTimeout(&recorder, 1, limit);
        const FXint code = app->run();
        clicker.join();
        app->removeTimeout(&recorder, 1);
        return code;
    };
    const FXint edge = button->getWidth() - button->getPadRight();
    recorder.stopOnCommand = true;
    EXPECT_EQ(clickAt(edge - 2, 5000), 0);
    EXPECT_EQ(recorder.commands, 1);
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_UP);
    EXPECT_FALSE(pane->shown());

    EXPECT_EQ(clickAt(edge + 2, 1000), 1);
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_POSTED);
    EXPECT_TRUE(pane->shown());
    EXPECT_EQ(recorder.commands, 1);
}

TEST_F(ComboButtonTest, EngagedStateOutlastsClicks) {
    button->setState(FXKComboButton::STATE_ENGAGED);
    for (int click = 1; click <= 2; ++click) {
        EXPECT_EQ(press(5), 1);
        EXPECT_EQ(button->getState(), FXKComboButton::STATE_ENGAGED);
        release(5);
        EXPECT_EQ(button->getState(), FXKComboButton::STATE_ENGAGED);
        EXPECT_EQ(recorder.commands, click);
    }
}

TEST_F(ComboButtonTest, TargetThatTakesThePressKeepsTheButtonUp) {
    recorder.takePress = true;
    EXPECT_EQ(press(5), 1);
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_UP);
    release(5);
    EXPECT_EQ(recorder.commands, 0);
    EXPECT_FALSE(button->grabbed());
}

TEST_F(ComboButtonTest, DisabledButtonIgnoresPressesOnTheMainPart) {
    button->disable();
    EXPECT_EQ(press(5), 0);
    release(5);
    EXPECT_EQ(button->getState(), FXKComboButton::STATE_UP);
    EXPECT_EQ(recorder.commands, 0);
}

// A menu entry that targets the button with id 0 reaches the button's target
// under the button's own id.
TEST_F(ComboButtonTest, MenuEntryCommandIsForwarded) {
    int value = 7;
    button->handle(entry, FXSEL(SEL_COMMAND, 0), &value);
    EXPECT_EQ(recorder.commands, 1);
    EXPECT_EQ(recorder.lastData, &value);
}

TEST_F(ComboButtonTest, SharedStripsLiveWhileAButtonIsCreated) {
    auto* second = new FXKComboButton(window, "Second");
    second->create();
    FXImage* strip = FXKComboButton::frameImage();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getWidth(), 24);
    EXPECT_EQ(strip->getHeight(), 138);
    EXPECT_EQ(FXKComboButton::arrowImage()->getWidth(), 11);
    second->destroy();
    EXPECT_EQ(FXKComboButton::frameImage(), strip);
    delete second;
    button->destroy();
    EXPECT_EQ(FXKComboButton::frameImage(), nullptr);
    EXPECT_EQ(FXKComboButton::arrowImage(), nullptr);
    // Created again, the strips come back.
    button->create();
    EXPECT_NE(FXKComboButton::frameImage(), nullptr);
}

// The themed look painted into an image with a dirty rectangle over the
// arrow part only: nothing outside it changes; inside, the pressed face.
TEST_F(ComboButtonTest, PartialRepaintOfThePressedArrowPart) {
    const FXColor marker = FXRGB(255, 0, 255);
    struct Case {
        FXint state;
        FXColor face;
    } cases[] = {
        {FXKComboButton::STATE_DOWN, FXRGB(200, 200, 200)},
        {FXKComboButton::STATE_POSTED, FXRGB(200, 200, 200)},
        {FXKComboButton::STATE_UP, 0}, // not under the cursor: flat, the back colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        button->setState(c.state);
        const FXint w = button->getWidth(), h = button->getHeight();
        FXImage image(app, nullptr, IMAGE_OWNED | IMAGE_KEEP, w, h);
        for (FXint y = 0; y < h; ++y)
            for (FXint x = 0; x < w; ++x)
                image.setPixel(x, y, marker);
        image.create();
        const FXint split = button->getSplit();
        const FXKRect dirty(split, 0, w - split, h);
        {
            FXKImageDC dc(&image);
            dc.setClipRectangle(dirty);
            button->paint24(dc, dirty);
        }
        EXPECT_EQ(image.getPixel(split - 1, 5), marker);
        EXPECT_EQ(image.getPixel(2, 2), marker);
        const FXColor expected = c.face ? c.face : button->getBackColor();
        EXPECT_EQ(image.getPixel(split + 4, 4) | FXRGBA(0, 0, 0, 255), expected | FXRGBA(0, 0, 0, 255));
    }
}

} // namespace
