// The group box on the display: its default size, real clicks that collapse
// and expand it (what the parent and the children are told, what the box
// answers during the animation), a press released outside, hiding itself
// while its children are hidden, "GroupState", a box without a body, and
// partial repaints (a screenshot is kept as build/tests/group_box.png).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "appframe/app.h"
#include "appframe/group_box.h"
#include "tests/support/gui_app_suite.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

// A group box whose animation is short.
class QuickBox : public FXKGroupBox {
public:
    using FXKGroupBox::FXKGroupBox;

protected:
    FXint getAnimationDuration() const override { return 150; }
};

// A child that notes the parent-shown notices it gets.
class Child : public FXFrame {
    FXDECLARE(Child)
public:
    Child(FXComposite* parent)
        : FXFrame(parent, FRAME_NONE | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 60, 40) {}
    long onParentShown(FXObject*, FXSelector, void* ptr) {
        notices.push_back(ptr != nullptr);
        return 1;
    }
    std::vector<bool> notices;

protected:
    Child() {}
};
FXDEFMAP(Child) ChildMap[] = {FXMAPFUNC(SEL_COMMAND, TK_ID_PARENT_SHOWN, Child::onParentShown)};
FXIMPLEMENT(Child, FXFrame, ChildMap, ARRAYNUMBER(ChildMap))

// The box's parent: notes the animation messages, answers whether to paint
// whole, and looks at the box while the animation runs.
class Holder : public FXVerticalFrame, public FXToolkitWindow {
    FXDECLARE(Holder)
public:
    Holder(FXComposite* parent)
        : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 8, 8, 8, 8) {}
    long onCollapsed(FXObject* sender, FXSelector, void*) {
        messages.push_back("collapsed");
        auto* box = static_cast<FXKGroupBox*>(sender);
        // During the animation: the current height, no layout, no drawing.
        FXint childY = box->getFirst() ? box->getFirst()->getY() : 0;
        box->recalc();
        box->layout();
        FXKRecordingDC dc(box->getWidth(), box->getHeight());
        box->doDraw(FXKRect(0, 0, box->getWidth(), box->getHeight()), dc);
        duringAnimation = box->isAnimating() && box->getDefaultHeight() == box->getHeight() &&
                          (!box->getFirst() || box->getFirst()->getY() == childY) && dc.ops().empty();
        return 1;
    }
    long onExpanded(FXObject*, FXSelector, void*) {
        messages.push_back("expanded");
        if (stopOnExpanded) {
            getApp()->stop(0);
            static_cast<FXKelvaneApp*>(getApp())->unfreeze();
        }
        return 1;
    }
    long onAskWhole(FXObject*, FXSelector, void*) { return paintWhole ? 1 : 0; }
    long onStop(FXObject*, FXSelector, void*) {
        getApp()->stop(1);
        static_cast<FXKelvaneApp*>(getApp())->unfreeze();
        return 1;
    }
    std::vector<std::string> messages;
    bool duringAnimation = false;
    bool stopOnExpanded = true;
    bool paintWhole = false;

protected:
    Holder() {}
};
FXDEFMAP(Holder)
HolderMap[] = {
    FXMAPFUNC(SEL_COLLAPSED, 0, Holder::onCollapsed),
    FXMAPFUNC(SEL_EXPANDED, 0, Holder::onExpanded),
    FXMAPFUNC(SEL_COMMAND, FXKGroupBox::ID_ASK_PAINT_WHOLE, Holder::onAskWhole),
    FXMAPFUNC(SEL_TIMEOUT, 1, Holder::onStop),
};
FXIMPLEMENT(Holder, FXVerticalFrame, HolderMap, ARRAYNUMBER(HolderMap))

class GroupBoxTest : public GuiAppSuite {
protected:
    void SetUp() override {
        window = new FXMainWindow(app, "group", nullptr, nullptr, DECOR_NONE, guitest::testX(300),
                                  guitest::testY(260), 300, 260);
        holder = new Holder(window);
        box = new QuickBox(holder, FXWString(u"Tasks"), LAYOUT_FILL_X);
        child = new Child(box);
        window->create();
        window->show(PLACEMENT_DEFAULT);
        guitest::settle(*app);
    }
    void TearDown() override { delete window; }

    // Runs the loop while xdotool plays `actions` (after moving to the box's
    // (x, y), without --sync: that waits for ever when the pointer is there
    // already); ends when an animation ends or after `limit` ms (code 1).
    FXint play(FXint x, FXint y, const std::string& actions, FXuint limit) {
        FXint rx = 0, ry = 0;
        box->translateCoordinatesTo(rx, ry, app->getRootWindow(), x, y);
        const std::string command = "timeout 10 xdotool mousemove " + std::to_string(rx) + " " +
                                    std::to_string(ry) + " sleep 0.2 " + actions + " >/dev/null 2>&1";
        std::thread player([&] { (void)system(command.c_str()); });
        app->addTimeout(holder, 1, limit);
        const FXint code = app->run();
        player.join();
        app->removeTimeout(holder, 1);
        guitest::settle(*app);
        return code;
    }

    FXMainWindow* window = nullptr;
    Holder* holder = nullptr;
    FXKGroupBox* box = nullptr;
    Child* child = nullptr;
};

TEST_F(GroupBoxTest, DefaultWidthFitsTheCaptionButNotBelow200) {
    EXPECT_EQ(box->getDefaultWidth(), FXKGroupBox::DEFAULT_WIDTH);
    const FXWString longCaption(u"A caption much longer than two hundred pixels of the bold stock font");
    box->setCaption(longCaption);
    const FXint text = FXFontMeasure(box->getCaptionFont()).getTextWidth(longCaption);
    ASSERT_GT(text, FXKGroupBox::DEFAULT_WIDTH);
    EXPECT_EQ(box->getDefaultWidth(),
              FXKGroupBox::BUTTON_SIZE + text + box->getPadLeft() + box->getPadRight() + 4);
}

// A real click on the caption collapses the box with its animation; a second
// one expands it again.
TEST_F(GroupBoxTest, ClickOnTheCaptionCollapsesAndExpands) {
    const FXint expandedHeight = box->getHeight();
    ASSERT_GT(expandedHeight, FXKGroupBox::CAPTION_HEIGHT);
    EXPECT_TRUE(box->isComposite());

    EXPECT_EQ(play(20, 10, "click 1", 5000), 0);
    EXPECT_TRUE(box->isCollapsed());
    EXPECT_EQ(holder->messages, (std::vector<std::string>{"collapsed", "expanded"}));
    EXPECT_TRUE(holder->duringAnimation);
    EXPECT_EQ(child->notices, std::vector<bool>{false});
    EXPECT_EQ(box->getDefaultHeight(), FXKGroupBox::CAPTION_HEIGHT);
    EXPECT_EQ(box->getHeight(), FXKGroupBox::CAPTION_HEIGHT);
    EXPECT_FALSE(box->isComposite());

    holder->messages.clear();
    holder->duringAnimation = false;
    EXPECT_EQ(play(20, 10, "click 1", 5000), 0);
    EXPECT_FALSE(box->isCollapsed());
    EXPECT_EQ(holder->messages, (std::vector<std::string>{"collapsed", "expanded"}));
    EXPECT_TRUE(holder->duringAnimation);
    EXPECT_EQ(child->notices, (std::vector<bool>{false, true}));
    EXPECT_EQ(box->getHeight(), expandedHeight);
    EXPECT_TRUE(box->isComposite());
}

// Pressed on the caption, dragged out of the box and released there: no toggle.
TEST_F(GroupBoxTest, PressReleasedOutsideDoesNotToggle) {
    const FXint below = box->getHeight() + 20;
    EXPECT_EQ(play(20, 10,
                   "mousedown 1 sleep 0.1 mousemove_relative --sync 0 " + std::to_string(below) +
                       " sleep 0.1 mouseup 1 sleep 0.2",
                   1500),
              1);
    EXPECT_FALSE(box->isCollapsed());
    EXPECT_TRUE(holder->messages.empty());
    EXPECT_EQ(box->getState() & (FXKGroupBox::STATE_PRESSED | FXKGroupBox::STATE_HOT), 0u);
}

TEST_F(GroupBoxTest, AutoHideFollowsTheChildren) {
    auto* hiding = new FXKGroupBox(holder, FXWString(u"Hides"), GROUPBOX_AUTOHIDE);
    auto* first = new Child(hiding);
    auto* second = new Child(hiding);
    hiding->create();
    struct Case {
        bool first, second, shown;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.second));
        c.first ? first->show() : first->hide();
        c.second ? second->show() : second->hide();
        hiding->handle(app, FXSEL(SEL_UPDATE, 0), nullptr);
        EXPECT_EQ(hiding->shown() != 0, c.shown);
    }
    // Without the option the box stays as it is.
    child->hide();
    box->handle(app, FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_TRUE(box->shown());
}

// A stored state of 8 makes a new box start collapsed; the state is written back.
TEST_F(GroupBoxTest, GroupStateSetting) {
    FXSettingsStore* store = app->getSettingsStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->writeInt("GroupTest", "GroupState", 8));
    auto* stored = new FXKGroupBox(holder, FXWString(u"Stored"));
    auto* inner = new Child(stored);
    stored->setSettingsName("GroupTest");
    EXPECT_EQ(stored->readSettings(), 1);
    EXPECT_TRUE(stored->isCollapsed());
    EXPECT_EQ(inner->notices, std::vector<bool>{false});
    EXPECT_EQ(stored->getDefaultHeight(), FXKGroupBox::CAPTION_HEIGHT);

    stored->setState(0);
    EXPECT_EQ(inner->notices, (std::vector<bool>{false, true}));
    EXPECT_EQ(stored->writeSettings(), 1);
    FXint value = -1;
    EXPECT_TRUE(store->readInt("GroupTest", "GroupState", value));
    EXPECT_EQ(value, 0);
}

// A box with no room below its caption toggles at once, without an animation.
TEST_F(GroupBoxTest, NoBodyNoAnimation) {
    auto* bare = new QuickBox(holder, FXWString(u"Bare"), LAYOUT_FIX_HEIGHT, 0, 0, 0,
                              FXKGroupBox::CAPTION_HEIGHT, 0, 0, 0, 0);
    bare->create();
    guitest::settle(*app);
    ASSERT_EQ(bare->getHeight(), FXKGroupBox::CAPTION_HEIGHT);
    bare->setState(FXKGroupBox::STATE_COLLAPSED);
    EXPECT_TRUE(bare->isCollapsed());
    bare->setState(0); // expanding: its default height (0) leaves no range either
    EXPECT_FALSE(bare->isCollapsed());
    EXPECT_TRUE(holder->messages.empty());
}

// The caption text in its two colours; a hot caption shows its button frame.
TEST_F(GroupBoxTest, PlainPaintingOfTheCaption) {
    const FXint w = box->getWidth(), h = box->getHeight();
    auto textColor = [&](const FXKRect& dirty) -> FXColor {
        FXKRecordingDC dc(w, h);
        box->paint(dc, dirty);
        for (const FXKRecordedOp& op : dc.ops())
            if (op.kind == FXKRecordedOp::TEXT)
                return op.color;
        return 0;
    };
    EXPECT_EQ(textColor(FXKRect(0, 0, w, 10)), 0xFFC65D21u);
    // Only the body: no caption text.
    EXPECT_EQ(textColor(FXKRect(0, 30, w, 10)), 0u);
    box->setState(FXKGroupBox::STATE_HOT);
    EXPECT_EQ(textColor(FXKRect(0, 0, w, 10)), 0xFFFF8E42u);
}

// A repaint of a part of the box paints that part only, unless the parent
// asks for the whole box.
TEST_F(GroupBoxTest, PartialRepaint) {
    const FXint w = box->getWidth(), h = box->getHeight();
    const FXColor black = FXRGB(0, 0, 0);
    auto paintPart = [&](const FXKRect& part) {
        {
            FXDCWindow dc(box);
            dc.setForeground(black);
            dc.fillRectangle(0, 0, w, h);
        }
        FXEvent ev{};
        ev.type = SEL_PAINT;
        ev.rect = FXRectangle(FXshort(part.x), FXshort(part.y), FXshort(part.w), FXshort(part.h));
        box->handle(box, FXSEL(SEL_PAINT, 0), &ev);
        app->flush(true);
        return guitest::grab(box, 0, 0, w, h);
    };
    const FXKRect part(80, 30, 60, 10); // right of the child
    ASSERT_GT(h, 50);
    auto isBlack = [&](const FXImage& image, FXint x, FXint y) {
        return guitest::channelDistance(image.getPixel(x, y), black) == 0;
    };
    auto image = paintPart(part);
    EXPECT_TRUE(isBlack(*image, 5, 10));      // the caption was not asked for
    EXPECT_FALSE(isBlack(*image, 100, 35));   // inside the part: the body
    EXPECT_TRUE(isBlack(*image, 100, h - 3)); // below the part

    holder->paintWhole = true;
    image = paintPart(part);
    EXPECT_FALSE(isBlack(*image, 5, 10));
    EXPECT_FALSE(isBlack(*image, 100, h - 3));
    FXFileStream out; // kept as build/tests/group_box.png
    if (out.open("group_box.png", FXStreamSave)) {
        EXPECT_TRUE(fxsavePNG(out, image->getData(), w, h));
    }
}

// The themed caches live until the size or the display changes.
TEST_F(GroupBoxTest, CachesGoWithASizeOrDisplayChange) {
    box->repaint();
    box->update();
    guitest::settle(*app);
    FXKWindowDC dc(box);
    box->paint24(dc, FXKRect(0, 0, box->getWidth(), box->getHeight()));
    ASSERT_NE(box->getCaptionCache(), nullptr);
    ASSERT_NE(box->getBodyCache(), nullptr);
    EXPECT_EQ(box->getCaptionCache()->getWidth(), box->getWidth());

    box->resize(box->getWidth() - 10, box->getHeight());
    EXPECT_EQ(box->getCaptionCache(), nullptr);
    EXPECT_EQ(box->getBodyCache(), nullptr);

    box->paint24(dc, FXKRect(0, 0, box->getWidth(), box->getHeight()));
    ASSERT_NE(box->getCaptionCache(), nullptr);
    box->handle(app, FXSEL(TK_SEL_DISPLAY_CHANGED, 0), nullptr);
    EXPECT_EQ(box->getCaptionCache(), nullptr);
    EXPECT_EQ(box->getBodyCache(), nullptr);
}

// The pointer over the caption marks it hot (hand cursor), and pressed
// while the button is held; beside the box at caption height it is not over it.
TEST_F(GroupBoxTest, PointerOverTheCaption) {
    auto move = [&](FXint x, FXint y, FXuint state) {
        FXEvent ev{};
        ev.type = SEL_MOTION;
        ev.win_x = x;
        ev.win_y = y;
        ev.state = state;
        box->handle(box, FXSEL(SEL_MOTION, 0), &ev);
        return box->getState() & (FXKGroupBox::STATE_HOT | FXKGroupBox::STATE_PRESSED);
    };
    EXPECT_EQ(move(20, 10, 0), FXuint(FXKGroupBox::STATE_HOT));
    EXPECT_EQ(box->getDefaultCursor(), app->getDefaultCursor(DEF_HAND_CURSOR));
    EXPECT_EQ(move(20, 10, LEFTBUTTONMASK), FXuint(FXKGroupBox::STATE_HOT | FXKGroupBox::STATE_PRESSED));
    box->handle(box, FXSEL(SEL_LEAVE, 0), nullptr);
    EXPECT_EQ(move(20, 40, 0), 0u); // the body
    EXPECT_EQ(box->getDefaultCursor(), app->getDefaultCursor(DEF_ARROW_CURSOR));
    EXPECT_EQ(move(box->getWidth() + 5, 10, LEFTBUTTONMASK), 0u);
    EXPECT_EQ(move(-3, 10, LEFTBUTTONMASK), 0u);
    EXPECT_FALSE(box->isCollapsed());
}

} // namespace
