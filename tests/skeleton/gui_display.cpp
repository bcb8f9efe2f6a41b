#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

// GUI tests get the harness's Xvfb: one 800x600 screen of 24-bit colour.
TEST(TestDisplay, XvfbScreenIs800x600x24) {
    int argc = 1;
    char name[] = "gui_skeleton";
    char* argv[] = {name, nullptr};
    FX::FXApp app("", "");
    app.init(argc, argv, true);
    ASSERT_NE(app.getDisplay(), nullptr);
    FX::FXMainWindow win(&app, "probe", nullptr, nullptr, FX::DECOR_NONE, 0, 0, 10, 10);
    app.create();
    EXPECT_EQ(win.getRoot()->getWidth(), 800);
    EXPECT_EQ(win.getRoot()->getHeight(), 600);
    EXPECT_EQ(app.getDefaultVisual()->getDepth(), 24u);
}
