// The strip button without a display: one picture of a three-state strip
// counted in its size and painted by state, and hot keys that leave the
// shell's accelerator table with the button.
#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxmapping.h"
#include "platform/toolkit/fxstripbutton.h"

using namespace FX;

namespace {

// Member order matters: main is built from app, so app is declared first and destroyed last. The
// icon is freed in TearDown, after a button local to the test body is gone and while app still
// exists.
class StripButton : public ::testing::Test {
protected:
    void SetUp() override {
        // 9 x 27: three 9 x 9 pictures stacked downwards.
        const FXBuiltinImage* strip = findBuiltinImage("treeexpandcollapse_res");
        ASSERT_NE(strip, nullptr);
        icon = app.loadIcon(strip->data, strip->size);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->getHeight(), 27);
    }
    void TearDown() override { app.freeImage(icon); }
    // The source row of the icon part the button paints.
    int paintedRow(FXKStripButton& button) {
        // Painting goes into a recording device that keeps a list of operations, so the source
        // rectangle of the icon can be read back. Each picture is 9 rows high, so a source y of 18
        // means row 18 / 9 = 2.
        FXKRecordingDC dc(button.getWidth(), button.getHeight());
        button.paint(dc, FXKRect(0, 0, button.getWidth(), button.getHeight()));
        for (const FXKRecordedOp& op : dc.ops())
            if (op.kind == FXKRecordedOp::IMAGE && op.image == icon) {
                EXPECT_EQ(op.rect.h, 9) << "one picture";
                return op.y1 / 9;
            }
        // Reached when no recorded operation drew this icon; -1 matches no row, so the caller's
        // comparison fails too.
        ADD_FAILURE() << "no icon painted: " << dc.describe();
        return -1;
    }

    FXToolkitApp app{"strip", "test"};
    FXMainWindow main{&app, "main"};
    FXIcon* icon = nullptr;
};

TEST_F(StripButton, CountsOnePictureAndPaintsTheRowOfItsState) {
    // The last four arguments are the left, right, top and bottom padding. Width is 2 + 3 + 9 = 14
    // and height 4 + 5 + 9 = 18; counting the whole strip would give 36.
    FXKStripButton button(&main, FXString::null, icon, nullptr, 0, 0, 0, 0, 0, 0, 2, 3, 4, 5);
    EXPECT_EQ(button.getPictureHeight(), 9);
    EXPECT_EQ(button.getDefaultWidth(), 2 + 3 + 9);
    EXPECT_EQ(button.getDefaultHeight(), 4 + 5 + 9) << "the strip is 27 high";
    button.resize(button.getDefaultWidth(), button.getDefaultHeight());
    EXPECT_EQ(paintedRow(button), 0);
    // Pressed selects the third picture, which starts at source row 18; releasing the button goes
    // back to the first.
    button.setState(STATE_DOWN);
    EXPECT_EQ(button.getStripRow(), 2);
    EXPECT_EQ(paintedRow(button), 2);
    button.setState(STATE_UP);
    EXPECT_EQ(paintedRow(button), 0);
}

TEST_F(StripButton, AnIconThatIsNoStripIsPaintedWhole) {
    FXIcon* square =
        app.loadIcon(findBuiltinImage("fox_info_ico_res")->data, findBuiltinImage("fox_info_ico_res")->size);
    ASSERT_NE(square, nullptr);
    // With no border or padding the default height is the icon's own 32, which shows that it was
    // not divided into three.
    FXKStripButton button(&main, FXString::null, square, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    button.setState(STATE_DOWN);
    EXPECT_EQ(button.getStripRow(), 0);
    EXPECT_EQ(button.getDefaultHeight(), 32);
    app.freeImage(square);
}

TEST_F(StripButton, OwnedHotKeysLeaveTheAcceleratorTableWithTheButton) {
    FXAccelTable* table = main.getAccelTable();
    ASSERT_NE(table, nullptr);
    // The upper half, 0x0008, is the control modifier and the lower half, 0xFFC1, is F4. Both are
    // translated to FOX's own values before use.
    FXHotKey ctrlF4 = hotKeyFromOriginal(0x0008FFC1);
    EXPECT_EQ(ctrlF4, MKUINT(KEY_F4, CONTROLMASK));
    // Allocated with new so that the button can be destroyed while the window and its accelerator
    // table are still there to inspect.
    FXKStripButton* button = new FXKStripButton(&main, "Off", icon);
    button->addOwnedHotKey(ctrlF4);
    EXPECT_TRUE(table->hasAccel(ctrlF4));
    delete button;
    EXPECT_FALSE(table->hasAccel(ctrlF4)) << "a deleted button would get the key";
}

} // namespace
