#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_support.h"
#include "platform/toolkit/toolkit.h"

using namespace FX;

namespace {

// A masked field shows exactly what a plain field with as many "*" shows.
TEST(Mapping, MaskedTextFieldMasksItsText) {
    auto app = guitest::openApp();
    FXMainWindow win(app.get(), "mask", nullptr, nullptr, DECOR_NONE, guitest::testX(300), guitest::testY(80),
                     300, 80);
    FXVerticalFrame* box =
        new FXVerticalFrame(&win, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const FXuint opts = FRAME_NONE | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT;
    FXTextField* masked = new FXTextField(box, 10, nullptr, 0, opts | TK_TEXTFIELD_MASKED, 0, 0, 200, 24);
    FXTextField* stars = new FXTextField(box, 10, nullptr, 0, opts, 0, 0, 200, 24);
    FXTextField* plain = new FXTextField(box, 10, nullptr, 0, opts, 0, 0, 200, 24);
    masked->setText("secret");
    stars->setText("******");
    plain->setText("secret");
    app->create();
    win.show(PLACEMENT_DEFAULT);
    guitest::settle(*app);
    EXPECT_EQ(masked->getText(), FXString("secret")); // the value stays the text
    // Compared once all three fields show text on their background (a
    // window of another test may cover ours for a while).
    FXColor back = masked->getBackColor();
    auto ink = [back](const FXImage& i) {
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
                n += i.getPixel(x, y) != back;
        return i.getPixel(199, 0) == back ? n : 0;
    };
    int diffStars = -1, diffPlain = -1;
    guitest::grabShown(&win, 0, 0, 200, 72, [&](const FXImage&) {
        auto a = guitest::grab(masked, 0, 0, 200, 24);
        auto b = guitest::grab(stars, 0, 0, 200, 24);
        auto c = guitest::grab(plain, 0, 0, 200, 24);
        if (ink(*a) < 10 || ink(*b) < 10 || ink(*c) < 10)
            return false;
        diffStars = diffPlain = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x) {
                diffStars += a->getPixel(x, y) != b->getPixel(x, y);
                diffPlain += a->getPixel(x, y) != c->getPixel(x, y);
            }
        return diffStars == 0;
    });
    EXPECT_EQ(diffStars, 0);
    EXPECT_GT(diffPlain, 0);
}

// Records the key presses that reach it.
class KeyProbe : public FXMainWindow {
    FXDECLARE(KeyProbe)
public:
    KeyProbe(FXApp* app)
        : FXMainWindow(app, "keys", nullptr, nullptr, DECOR_NONE, guitest::testX(100), guitest::testY(100),
                       100, 100) {}
    long onKeyPress(FXObject*, FXSelector, void* ptr) {
        const FXEvent* e = static_cast<const FXEvent*>(ptr);
        if (e->code >= KEY_Shift_L && e->code <= KEY_Hyper_R)
            return 1; // the modifier keys themselves
        codes.push_back(e->code);
        states.push_back(e->state);
        if (codes.size() >= expected)
            getApp()->stop();
        return 1;
    }
    long onTimeout(FXObject*, FXSelector, void*) {
        getApp()->stop();
        return 1;
    }
    std::vector<FXuint> codes, states;
    size_t expected = 0;

protected:
    KeyProbe() {}
};

FXDEFMAP(KeyProbe)
KeyProbeMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, KeyProbe::onKeyPress),
    FXMAPFUNC(SEL_TIMEOUT, 1, KeyProbe::onTimeout),
};
FXIMPLEMENT(KeyProbe, FXMainWindow, KeyProbeMap, ARRAYNUMBER(KeyProbeMap))

TEST(Mapping, ControlDeleteAndKeypadKeysArriveMapped) {
    auto app = guitest::openApp();
    KeyProbe* win = new KeyProbe(app.get());
    app->create();
    win->show(PLACEMENT_DEFAULT);
    guitest::settle(*app);
    win->expected = 4;
    // Real key events from the X server (XTEST) into the focused window. FOX
    // takes keys only through the X focus (events sent to a window directly
    // are not read), so focus and keys go in one quick xdotool call; another
    // test's window may still take the focus, so a short try is repeated.
    for (int attempt = 0; attempt < 4 && win->codes.size() < 4; ++attempt) {
        win->codes.clear();
        win->states.clear();
        std::string cmd = "xdotool windowfocus --sync " + std::to_string(win->id()) +
                          " key --delay 20 ctrl+Delete KP_Home KP_Enter shift+KP_Delete >/dev/null 2>&1 &";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        FXTimerHandle guard = addTimeout(app.get(), win, FXSEL(SEL_TIMEOUT, 1), 3000);
        app->run();
        removeTimeout(app.get(), guard);
        guitest::settle(*app); // keys of a late try arrive before the next one
    }
    ASSERT_EQ(win->codes.size(), 4u);
    EXPECT_EQ(win->codes[0], FXuint(TK_KEY_Delete));
    EXPECT_TRUE(win->states[0] & TK_MOD_CONTROL);
    EXPECT_FALSE(win->states[0] & TK_MOD_SHIFT);
    // With NumLock off the keypad sends its navigation twins.
    EXPECT_EQ(win->codes[1], FXuint(TK_KEY_KP_Home));
    EXPECT_EQ(keyWithoutKeypad(win->codes[1]), FXuint(TK_KEY_Home));
    EXPECT_EQ(win->codes[2], FXuint(TK_KEY_KP_Enter));
    EXPECT_TRUE(win->states[3] & TK_MOD_SHIFT);
    EXPECT_EQ(keyWithoutKeypad(win->codes[3]), FXuint(TK_KEY_Delete));
    // An accelerator stored with the original numbers matches the event.
    EXPECT_EQ(MKUINT(keyFromOriginal(0xFF1C), modifiersFromOriginal(0x08)),
              MKUINT(win->codes[0], win->states[0] & (TK_MOD_CONTROL | TK_MOD_SHIFT | TK_MOD_ALT)));
    delete win;
}

} // namespace
