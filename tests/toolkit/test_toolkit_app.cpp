/*
 * Covers the application object and the helpers that hang on it: stock fonts and colours, font
 * descriptions, settings stores, key mapping, private message and flag numbers, and timers. Stock
 * numbers get their names from registerSystemAtom and their values from two virtual methods, which
 * AtomApp overrides as a real application would. Settings go through an adapter over an FXSettings
 * held in memory, so a test can write entries freely. The mapping and number tests need no
 * application at all.
 */
#include <gtest/gtest.h>

#include <unicode/brkiter.h>

#include "platform/toolkit/toolkit.h"

using namespace FX;

namespace {

// An application as the application frame builds one: its own atoms and defaults.
class AtomApp : public FXToolkitApp {
public:
    AtomApp() : FXToolkitApp("atoms", "test") {}
    bool getSystemDefaultColor(FXint n, FXColor& c) override {
        // An override answers its own numbers first and hands the rest to the base class,
        // otherwise the standard colours would be lost.
        if (n == 26) {
            c = FXRGB(0x33, 0x77, 0xCC);
            return true;
        }
        return FXToolkitApp::getSystemDefaultColor(n, c);
    }
    bool getSystemDefaultFont(FXint n, FXFontDescW& d) override {
        // Font 8 is derived from the normal font: the base fills d and the size is then doubled in
        // place. The qualified call goes straight to the base and does not re-enter this override.
        // If the base has no normal font, the request falls through to the last line.
        if (n == 8 && FXToolkitApp::getSystemDefaultFont(TK_STOCK_FONT_NORMAL, d)) {
            d.size *= 2;
            return true;
        }
        return FXToolkitApp::getSystemDefaultFont(n, d);
    }
};

TEST(ToolkitApp, StockAtomsByNameAndNumber) {
    AtomApp app;
    // Registering gives a number its name; the value is asked for later through the overrides
    // above.
    app.registerSystemAtom(TK_ATOM_FONT, 8, "helptitlefont");
    app.registerSystemAtom(TK_ATOM_COLOR, 26, "bannergradient1");
    EXPECT_EQ(app.registerStockFont("helptitlefont"), 8);
    EXPECT_EQ(app.registerStockColor("bannergradient1"), 26);
    EXPECT_EQ(app.registerStockFont("bannergradient1"), -1); // fonts and colours apart
    EXPECT_EQ(app.registerStockColor("nosuch"), -1);
    // Registering a number again renames it.
    app.registerSystemAtom(TK_ATOM_COLOR, 26, "bootmenu_back");
    EXPECT_EQ(app.registerStockColor("bannergradient1"), -1);
    EXPECT_EQ(app.registerStockColor("bootmenu_back"), 26);
    EXPECT_EQ(app.getStockAtomName(TK_ATOM_COLOR, 26), FXString("bootmenu_back"));
    // With create, a new name gets a new number, stable afterwards.
    FXint n = app.registerStockFont("custom", true);
    EXPECT_GE(n, TK_STOCK_FIRST_DYNAMIC);
    EXPECT_EQ(app.registerStockFont("custom", true), n);
    EXPECT_NE(app.registerStockFont("other", true), n);

    EXPECT_EQ(app.getStockColorValue(26), FXRGB(0x33, 0x77, 0xCC));
    EXPECT_EQ(app.getStockColorValue(TK_STOCK_COLOR_BACK), app.getBackColor());
    // Nothing registered or supplied a colour for number 40.
    EXPECT_FALSE(app.hasStockColor(40));
    // A stock handle needs an application to look up its colour. An owned one carries the colour,
    // which is why nullptr is enough below.
    FXColorHandle h = app.getStockColor(26);
    EXPECT_TRUE(h.isStock());
    EXPECT_EQ(h.resolve(&app), FXRGB(0x33, 0x77, 0xCC));
    EXPECT_EQ(FXColorHandle::owned(FXRGB(1, 2, 3)).resolve(nullptr), FXRGB(1, 2, 3));

    FXFontDescW normal, big;
    ASSERT_TRUE(app.getStockFontDesc(TK_STOCK_FONT_NORMAL, normal));
    ASSERT_TRUE(app.getStockFontDesc(8, big));
    EXPECT_EQ(big.size, normal.size * 2);
    FXFontDescW bold;
    ASSERT_TRUE(app.getStockFontDesc(TK_STOCK_FONT_BOLD, bold));
    EXPECT_EQ(bold.weight, 700u);
    // Number 9 has no description from the override or from the base, so no font can be made for
    // it either.
    EXPECT_FALSE(app.getStockFontDesc(9, bold));
    EXPECT_EQ(app.getStockFont(9), nullptr);
}

TEST(ToolkitApp, FontDescriptionConvertsWeightsAndCutsTheFace) {
    FXFontDescW d;
    d.setFace(FXWString(u"DejaVu Sans"));
    d.size = 110;
    d.weight = 900;
    d.slant = TK_FONT_SLANT_ITALIC;
    // FOX counts weights in tens: 900 becomes 90 and back again 900. A weight of 1000 would give
    // 100 and is held at 90, so it does not survive a round trip.
    FXFontDesc f = d.toFXFontDesc();
    EXPECT_STREQ(f.face, "DejaVu Sans");
    EXPECT_EQ(f.weight, 90);
    EXPECT_EQ(f.slant, FXuint(FXFont::Italic));
    d.weight = 1000; // above 900: FOX's range ends at 90
    EXPECT_EQ(d.toFXFontDesc().weight, 90);
    FXFontDescW back = FXFontDescW::fromFXFontDesc(f);
    EXPECT_EQ(back.weight, 900u);
    EXPECT_EQ(back.getFace(), FXWString(u"DejaVu Sans"));
    // 46 units and a surrogate pair: the pair is not split.
    FXWString longFace(46, u'a');
    // The text is now 48 units long. A cut at 47 would leave half of the pair, so the whole pair
    // goes and 46 units remain.
    longFace += u"\U0001F600";
    d.setFace(longFace);
    EXPECT_EQ(d.getFace(), FXWString(46, u'a'));
    FXFontDescW a, b;
    EXPECT_TRUE(a == b);
    b.size = 100;
    // Descriptions that differ must be ordered one way or the other, or a sorted container would
    // merge them.
    EXPECT_TRUE(a < b || b < a);
}

TEST(ToolkitApp, ExtrasAreRecorded) {
    FXToolkitApp app("extras", "test");
    FXVideoInfo v;
    v.width = 800;
    v.height = 600;
    v.bitsPerPixel = 24;
    app.setDefaultVideoMode(v);
    EXPECT_EQ(app.getDefaultVideoMode().width, 800);
    app.GrEnableFreeType(true);
    EXPECT_TRUE(app.isFreeTypeEnabled());
    icu::BreakIterator* it = app.getLineBreakIterator();
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(app.getLineBreakIterator(), it); // one per application
    // A toolkit application is recognised behind its base pointer. For a plain FXApp the answer is
    // null, and the free getStockFont follows suit.
    EXPECT_EQ(FXToolkitApp::of(static_cast<FXApp*>(&app)), &app);
    FXApp plain("plain", "test");
    EXPECT_EQ(FXToolkitApp::of(&plain), nullptr);
    EXPECT_EQ(getStockFont(&plain, 0), nullptr);
    app.beginSuperModeStub();
    EXPECT_EQ(app.getSuperModeDepth(), 1);
    app.endSuperModeStub();
    // One end more than there were begins: the depth stops at zero and does not go negative.
    app.endSuperModeStub();
    EXPECT_EQ(app.getSuperModeDepth(), 0);
}

TEST(ToolkitApp, WindowSettingsOverTheRegistry) {
    FXToolkitApp app("settings", "test");
    FXSettings memory;
    // The adapter works on memory and the settings object on the adapter, so each must outlive the
    // one declared after it.
    FXSettingsAdapter store(memory);
    FXWindowSettings s(&store, "FXKIconList");
    ASSERT_TRUE(s.isValid());
    EXPECT_EQ(s.readIntEntry("SortOrder", -7), -7);
    EXPECT_TRUE(s.writeIntEntry("SortOrder", -1));
    // The default differs from the stored -1, which proves that the value came from the store.
    EXPECT_EQ(s.readIntEntry("SortOrder", 5), -1);
    EXPECT_TRUE(s.writeStringEntry("ColOrd", FXWString(u"NAME,D\u00C9TAILS,")));
    // The accented letter must come back unchanged from the store, which holds narrow text.
    EXPECT_EQ(s.readStringEntry("ColOrd", FXWString()), FXWString(u"NAME,D\u00C9TAILS,"));
    s.writeStringEntry("Bad", FXWString(u"x12"));
    EXPECT_EQ(s.readIntEntry("Bad", 3), 3); // not a number: the default
    EXPECT_TRUE(s.deleteEntry("SortOrder"));
    EXPECT_EQ(s.readIntEntry("SortOrder", 4), 4);
    // Both a section name and a store are needed. Without them the object can still be used: a
    // write returns false.
    EXPECT_FALSE(FXWindowSettings(&store, "").isValid());
    EXPECT_FALSE(FXWindowSettings(nullptr, "x").isValid());
    EXPECT_FALSE(FXWindowSettings(nullptr, "x").writeIntEntry("k", 1));

    // A replaced store serves windows of the application.
    app.setSettingsStore(&store);
    EXPECT_EQ(app.getSettingsStore(), &store);
    // Passing nullptr brings the registry back. It also matters for lifetime: store is destroyed
    // before app, which must not keep a pointer to it.
    app.setSettingsStore(nullptr);
    EXPECT_NE(app.getSettingsStore(), nullptr); // the registry again
}

TEST(Mapping, OriginalKeysAndModifiersMapToStock) {
    struct {
        FXuint original, stock;
    } keys[] = {
        {0xFF1C, KEY_Delete},  {0x7F8D, KEY_KP_Enter}, {0x7F95, KEY_KP_Home},   {0x7F96, KEY_KP_Left},
        {0x7F99, KEY_KP_Down}, {0x7F9C, KEY_KP_End},   {0x7F9E, KEY_KP_Insert}, {0x7F9F, KEY_KP_Delete},
        {0xFF0D, KEY_Return},  {0xFFC8, KEY_F11},      {0xFFC1, KEY_F4},        {'a', 'a'},
    };
    // A key with no special translation, such as 'a', passes through unchanged.
    for (auto& k : keys)
        EXPECT_EQ(keyFromOriginal(k.original), k.stock) << std::hex << k.original;
    EXPECT_EQ(modifiersFromOriginal(0x08), FXuint(CONTROLMASK));
    // Modifier bits are translated one by one: 0x09 is control 0x08 plus shift 0x01, and 0x18 is
    // control 0x08 plus alt 0x10.
    EXPECT_EQ(modifiersFromOriginal(0x09), FXuint(CONTROLMASK | SHIFTMASK));
    EXPECT_EQ(modifiersFromOriginal(0x18), FXuint(CONTROLMASK | ALTMASK));
    // Folds keypad keys onto their ordinary twins so that a handler can test for one key; others
    // such as F4 stay as they are.
    EXPECT_EQ(keyWithoutKeypad(KEY_KP_Enter), FXuint(KEY_Return));
    EXPECT_EQ(keyWithoutKeypad(KEY_KP_Delete), FXuint(KEY_Delete));
    EXPECT_EQ(keyWithoutKeypad(KEY_F4), FXuint(KEY_F4));
}

TEST(Mapping, PrivateMessageTypesBindNoNumberOfTheOriginalBuild) {
    // A handler mapped to a number copied from the original build (attach
    // 0x10, detach 0x11, display changed 81, setting changed 82) must not
    // receive a private message, and no private type is a stock one.
    const FXuint privateTypes[] = {TK_SEL_ATTACH_VIEW, TK_SEL_DETACH_VIEW, TK_SEL_DISPLAY_CHANGED,
                                   TK_SEL_SETTING_CHANGED};
    // The private types have to lie strictly between SEL_LAST and TK_SEL_LAST, which also puts
    // them far above the small numbers listed above.
    for (FXuint t : privateTypes) {
        EXPECT_GT(t, 0x1000u) << t;
        EXPECT_GT(t, FXuint(SEL_LAST)) << t;
        EXPECT_LT(t, FXuint(TK_SEL_LAST)) << t;
    }
}

TEST(Mapping, PrivateWindowFlagsAreSingleBitsApartFromStockOnes) {
    const FXuint privateFlags[] = {TK_FLAG_TRANSPARENT,  TK_FLAG_SPLASH,       TK_FLAG_PAINT24,
                                   TK_FLAG_LAYOUT_DIRTY, TK_FLAG_VIEW_CONTROL, TK_FLAG_NO_REFRESH,
                                   TK_FLAG_THEMED,       TK_FLAG_FOCUS_ENTRIES};
    // Every bit stock FOX 1.6 uses (FLAG_SHOWN ... FLAG_OWNED).
    FXuint stock = 0;
    // Sets the 23 lowest bits, giving 0x007FFFFF, so a private flag has to sit at 0x00800000 or
    // higher.
    for (FXuint bit = 1; bit <= 0x00400000u; bit <<= 1)
        stock |= bit;
    FXuint seen = 0;
    for (FXuint f : privateFlags) {
        // Subtracting one flips the lowest set bit and those below it, so a value with a single
        // bit gives zero: 0x8000 & 0x7FFF is 0.
        EXPECT_EQ(f & (f - 1), 0u) << std::hex << f; // one bit
        EXPECT_EQ(f & stock, 0u) << std::hex << f;   // no stock bit (0x8000 is FLAG_CARET ...)
        EXPECT_EQ(f & seen, 0u) << std::hex << f;    // no two names share a bit
        EXPECT_EQ(f & ~FXuint(TK_FLAG_PRIVATE_MASK), 0u) << std::hex << f;
        seen |= f;
    }
    // The listed flags must fill the mask exactly. A flag added to the mask has to be added to the
    // list above as well.
    EXPECT_EQ(seen, FXuint(TK_FLAG_PRIVATE_MASK));
}

TEST(Timers, HandleIsTheTargetAndSelectorPair) {
    FXToolkitApp app("timers", "test");
    FXObject target;
    // No event loop runs here, so the timer cannot fire and the state changes through these calls
    // alone.
    FXTimerHandle h = addTimeout(&app, &target, FXSEL(SEL_TIMEOUT, 5), 10000);
    ASSERT_TRUE(h.valid());
    EXPECT_TRUE(hasTimeout(&app, h));
    // Adding the same pair reschedules the existing timer, so removing it through h also ends what
    // again refers to.
    FXTimerHandle again = addTimeout(&app, &target, FXSEL(SEL_TIMEOUT, 5), 500);
    EXPECT_TRUE(again == h); // the same pair is the same timer
    removeTimeout(&app, h);
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(hasTimeout(&app, again));
    removeTimeout(&app, h); // an invalid handle is harmless
    // Without a target there is no timer, and the handle comes back invalid.
    EXPECT_FALSE(addTimeout(&app, nullptr, 0, 10).valid());
}

} // namespace
