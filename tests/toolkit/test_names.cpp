/*
 * Exercises small pieces of the toolkit layer that callers use by name: number parsing over wide
 * text, a font ordering, timer handles, stock colours, progress bar thickness and the alternative
 * bar class names. The tests are independent of each other. Those that need an application build a
 * local FXToolkitApp and never run its event loop, so a result comes straight from the call being
 * checked.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/toolkit/toolkit.h"

using namespace FX;

namespace {

TEST(Names, UIntValOverWideTextReadsAsTheCLibrary) {
    struct {
        const char16_t* text;
        FXuint value;
    } cases[] = {
        {u"4294967296", 4294967295u}, // saturates (stock FXUIntVal over FXString gives 0)
        {u"4294967295", 4294967295u}, {u"-1", 4294967295u}, {u"  42abc", 42u}, {u"abc", 0u}, {u"", 0u},
    };
    for (auto& c : cases)
        EXPECT_EQ(FXUIntVal(FXWString(c.text)), c.value) << FXWString(c.text).toStdUTF8();
    EXPECT_EQ(FXUIntVal(FXWString(u"ff"), 16), 255u);
    EXPECT_EQ(FXUIntVal(FXString("17")), 17u); // the stock overload is still there
}

// A map treats two keys as the same when less is false both ways. A field left out of the
// comparison would therefore make two different fonts share one cache entry.
TEST(Names, FontDescLessKeysEveryField) {
    FXFontDescW a, b;
    a.setFace(FXWString(u"Sans"));
    b = a;
    FXFontDescLess less;
    EXPECT_FALSE(less(a, b));
    EXPECT_FALSE(less(b, a));
    std::map<FXFontDescW, int, FXFontDescLess> cache;
    cache[a] = 1;
    b.flags = TK_FONT_ANTIALIAS; // differs only in the flags
    cache[b] = 2;
    FXFontDescW c = a;
    c.weight = 700;
    cache[c] = 3;
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache[a], 1);
    // Exactly one direction may be true for different keys, or the map's order breaks down.
    EXPECT_TRUE(less(a, b) != less(b, a));
}

TEST(Names, TimerHandleStandsForANullableTimerPointer) {
    FXTimerHandle t = nullptr;
    EXPECT_FALSE(t);
    EXPECT_TRUE(t == nullptr);
    FXToolkitApp app("names", "test");
    FXObject target;
    t = addTimeout(&app, &target, FXSEL(SEL_TIMEOUT, 3), 10000);
    EXPECT_TRUE(t);
    EXPECT_TRUE(t != nullptr);
    // The handle itself is reset by the call, so the caller need not clear it.
    removeTimeout(&app, t);
    EXPECT_TRUE(t == nullptr);
}

TEST(Names, StockColorGoesWhereFoxTakesAColour) {
    class ColourApp : public FXToolkitApp {
    public:
        ColourApp() : FXToolkitApp("names", "test") {}
        bool getSystemDefaultColor(FXint n, FXColor& c) override {
            // Number 27 is answered here and other numbers go on to the base class.
            if (n == 27) {
                c = FXRGB(10, 20, 30);
                return true;
            }
            return FXToolkitApp::getSystemDefaultColor(n, c);
        }
    } app;
    FXStockColor banner = app.getStockColor(27);
    FXColor asColour = banner; // resolved through the running application
    EXPECT_EQ(asColour, FXRGB(10, 20, 30));
    FXStockColor owned = FXStockColor::owned(FXRGB(1, 2, 3));
    EXPECT_EQ(FXColor(owned), FXRGB(1, 2, 3));
}

} // namespace

namespace {

TEST(Names, ProgressThicknessAndTheBarClassesSpeltOtherwise) {
    FX::FXToolkitApp app("names", "test");
    // Allocated with new and not deleted here: FOX windows are deleted by their parents.
    FX::FXMainWindow* main = new FX::FXMainWindow(&app, "main");
    FX::FXProgressBar* bar = new FX::FXProgressBar(main);
    FX::setThickness(bar, 10);
    EXPECT_EQ(bar->getBarSize(), 10);
    EXPECT_EQ(FX::getThickness(bar), 10u);
    // 0x7FFF is 32767, the largest signed 16-bit value, so the huge request is cut to that and
    // does not turn negative.
    FX::setThickness(bar, 0xFFFFFFFFu); // bounded to what FOX keeps
    EXPECT_EQ(FX::getThickness(bar), 0x7FFFu);
    // The system's spellings name the stock classes.
    FX::FXToolbar* toolbar = new FX::FXToolbar(main, LAYOUT_FILL_X);
    FX::FXMenubar* menubar = new FX::FXMenubar(main, LAYOUT_FILL_X);
    FX::FXStatusbar* status = new FX::FXStatusbar(main);
    EXPECT_TRUE(toolbar->isMemberOf(FXMETACLASS(FXToolBar)));
    EXPECT_TRUE(menubar->isMemberOf(FXMETACLASS(FXMenuBar)));
    EXPECT_TRUE(status->isMemberOf(FXMETACLASS(FXStatusBar)));
}

} // namespace
