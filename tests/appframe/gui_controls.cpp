// Small controls of the dialogs on the display: the style button's widths
// and the gradient frame's looks, painted whole and in part.
#include <gtest/gtest.h>

#include <memory>

#include "appframe/app.h"
#include "appframe/gradient_frame.h"
#include "appframe/style_button.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

// Checks two small widgets against a live display: the width and height rules of a style button,
// and the pixels a gradient frame really paints. The button test builds its own app and window,
// while the frame tests share a fixture that shows a gradient frame and a plain one in one column.
// Expected colours are mostly read from the app or theme, and pixels are compared from grabbed
// images. Windows must go before the app they belong to, so each test deletes its window while the
// app still exists.
char g_name[] = "gui_controls";
char* g_argv[] = {g_name, nullptr};

class ControlsApp : public FXKelvaneApp {
public:
    // Leaves create() to the tests, so they can build their widgets first and realize them all in
    // one call.
    ControlsApp() : FXKelvaneApp(FXWString(u"test"), FXWString(u"vendor")) {
        int argc = 1;
        init(argc, g_argv, true);
    }
};

TEST(StyleButton, SnapsTextOnlyWidthsAndKeepsAMinimalHeight) {
    // label width -> button width
    const FXint table[][2] = {{1, 68},  {68, 68},   {69, 82},   {70, 82},   {82, 82},
                              {83, 91}, {150, 160}, {190, 190}, {191, 191}, {200, 200}};
    for (auto& row : table)
        EXPECT_EQ(FXKStyleButton::snapWidth(row[0]), row[1]) << row[0];

    ControlsApp app;
    auto* window = new FXMainWindow(&app, "buttons", nullptr, nullptr, DECOR_NONE, 0, 0, 600, 100);
    auto* shortButton = new FXKStyleButton(window, "OK");
    auto* longButton =
        new FXKStyleButton(window, "A caption much longer than any of the fixed button widths");
    FXIcon* icon = new FXIcon(&app, nullptr, 0, IMAGE_OWNED, 5, 5);
    auto* iconButton = new FXKStyleButton(window, "", icon);
    app.create();
    EXPECT_EQ(shortButton->getDefaultWidth(), 68);
    EXPECT_GE(shortButton->getDefaultHeight(), 23);
    FXint labelWidth = longButton->FXLabel::getDefaultWidth();
    // The caption must really exceed 190, the last fixed width; a shorter label would be snapped
    // up and the equality below would no longer apply.
    ASSERT_GT(labelWidth, 190);
    EXPECT_EQ(longButton->getDefaultWidth(), labelWidth);
    // A button with an icon keeps its label's width.
    EXPECT_EQ(iconButton->getDefaultWidth(), iconButton->FXLabel::getDefaultWidth());
    // Staying under 68, the smallest snapped width, proves that the icon switched snapping off.
    EXPECT_LT(iconButton->getDefaultWidth(), 68);
    EXPECT_EQ(iconButton->getDefaultHeight(), std::max<FXint>(23, iconButton->FXLabel::getDefaultHeight()));
    // The window takes its child buttons with it, so the icon is deleted only once no button can
    // refer to it.
    delete window;
    delete icon;
}

class GradientFrameTest : public ::testing::Test {
protected:
    static constexpr FXint kW = 200, kH = 40;
    void SetUp() override {
        window = new FXMainWindow(&app, "gradient", nullptr, nullptr, DECOR_NONE, guitest::testX(kW),
                                  guitest::testY(3 * kH), kW, 3 * kH);
        window->setBackColor(FXRGB(0, 255, 0));
        auto* column =
            new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        gradient = new FXKGradientFrame(column, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT | GRADIENTFRAME_GRADIENT,
                                        0, 0, kW, kH);
        plain = new FXKGradientFrame(column, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, kW, kH);
        // The operation dialog's banner colours.
        gradient->setGradientColor(app.getStockColorValue(FXKelvaneApp::COLOR_BANNERGRADIENT1));
        gradient->setBackColor(app.getStockColorValue(FXKelvaneApp::COLOR_BANNERGRADIENT2));
        plain->setBackColor(FXRGB(200, 10, 10));
        app.create();
        window->show();
    }
    // Runs even when an ASSERT ends the test early, so the flat look is reset in that case too.
    void TearDown() override {
        FXTheme::of(&app).setFlatLook(false);
        delete window;
    }
    // What a frame shows (child windows are read one by one).
    std::unique_ptr<FXImage> shot(FXWindow* frame, const std::function<bool(const FXImage&)>& ready) {
        return guitest::grabShown(frame, 0, 0, kW, kH, ready);
    }

    ControlsApp app;
    FXMainWindow* window = nullptr;
    FXKGradientFrame* gradient = nullptr;
    FXKGradientFrame* plain = nullptr;
};

TEST_F(GradientFrameTest, PaintsTheThemesGradientBetweenItsColoursAlsoInPart) {
    const FXColor from = app.getStockColorValue(FXKelvaneApp::COLOR_BANNERGRADIENT1);
    const FXColor to = app.getStockColorValue(FXKelvaneApp::COLOR_BANNERGRADIENT2);
    auto near = [](FXColor a, FXColor b) { return guitest::channelDistance(a, b) <= 6; };
    auto img = shot(gradient, [&](const FXImage& i) {
        return near(i.getPixel(0, 20), from) && near(i.getPixel(kW - 1, 20), to);
    });
    EXPECT_TRUE(near(img->getPixel(0, 20), from));
    EXPECT_TRUE(near(img->getPixel(kW - 1, 20), to));
    // The midpoint must differ from both end colours by more than the tolerance of 6, so a solid
    // fill with correct edge pixels would fail.
    FXColor middle = img->getPixel(kW / 2, 20);
    EXPECT_GT(guitest::channelDistance(middle, from), 6);
    EXPECT_GT(guitest::channelDistance(middle, to), 6);
    // Without the gradient option the frame paints as a plain packer.
    auto flat = shot(plain, [](const FXImage& i) { return i.getPixel(kW / 2, 20) == FXRGB(200, 10, 10); });
    EXPECT_EQ(flat->getPixel(kW / 2, 20), FXRGB(200, 10, 10));

    // A partial repaint (an expose rectangle inside the frame) paints the
    // same pixels there and nothing outside it.
    {
        // Black marks pixels the coming paint leaves alone. The block ends the drawing context
        // before the frame opens its own.
        FXDCWindow dc(gradient);
        dc.setForeground(FXRGB(0, 0, 0));
        dc.fillRectangle(0, 0, kW, kH);
    }
    FXEvent ev;
    ev.type = SEL_PAINT;
    ev.rect.x = 90;
    ev.rect.y = 10;
    ev.rect.w = 30;
    ev.rect.h = 10;
    // Calling the handler directly paints exactly this rectangle, columns 90 to 119 and rows 10 to
    // 19, with no queued expose merged in.
    gradient->handle(gradient, FXSEL(SEL_PAINT, 0), &ev);
    app.flush(true);
    auto part = guitest::grab(gradient, 0, 0, kW, kH);
    // Samples columns 90, 97, 104, 111 and 118. A gradient restarted at the rectangle's edge,
    // instead of spanning the whole frame, would not match the first image.
    for (FXint x = 90; x < 120; x += 7)
        EXPECT_TRUE(near(part->getPixel(x, 15), img->getPixel(x, 15))) << x;
    // The first point lies left of the rectangle, the second below it, so both must still be
    // black.
    EXPECT_EQ(part->getPixel(50, 15), FXRGB(0, 0, 0));
    EXPECT_EQ(part->getPixel(100, 25), FXRGB(0, 0, 0));
}

TEST_F(GradientFrameTest, UnderAFlatLookShowsABoxWithAnOutline) {
    FXTheme::of(&app).setFlatLook(true);
    const FXColor fill = getStockColorValue(&app, 6), line = getStockColorValue(&app, 7);
    // With equal colours the outline checks below could not tell an edge from the fill.
    ASSERT_NE(fill, line);
    auto img = shot(gradient, [&](const FXImage& i) { return i.getPixel(kW / 2, 20) == fill; });
    EXPECT_EQ(img->getPixel(kW / 2, 20), fill);
    EXPECT_EQ(img->getPixel(0, 20), line);
    EXPECT_EQ(img->getPixel(kW - 1, 20), line);
    EXPECT_EQ(img->getPixel(kW / 2, 0), line);
    EXPECT_EQ(img->getPixel(kW / 2, kH - 1), line);
    // Fill at (1, 1) shows that the outline is just one pixel thick.
    EXPECT_EQ(img->getPixel(1, 1), fill);
}

} // namespace
