// The layer's calls that need the display: modality, waking the loop,
// taking windows off the display, the monitor, the clipboard, icon looks
// and image text in a window.
#include <atomic>
#include <thread>

#include "gui_support.h"
#include "platform/toolkit/toolkit.h"
#include "tests/support/raw_press.h"

using namespace FX;

namespace {

// Initialises the toolkit in its constructor, so the RawPressApp built on it is ready for windows
// at once. argc and argv are static and so outlive the call to init.
class FeedBase : public FXToolkitApp {
public:
    FeedBase() : FXToolkitApp("gui_toolkit", "test") {
        static int argc = 1;
        static char name[] = "gui_toolkit";
        static char* argv[] = {name, nullptr};
        init(argc, argv, true);
    }
};
using FeedApp = guitest::RawPressApp<FeedBase>;

using guitest::PressCounter;

TEST(AppModal, MakeModalKeepsInputFromOtherWindowsUntilDone) {
    FeedApp app;
    FXMainWindow main(&app, "main", nullptr, nullptr, DECOR_NONE, guitest::testX(100), guitest::testY(100),
                      100, 100);
    PressCounter* outside = new PressCounter(&main);
    FXTextField* field = new FXTextField(&main, 10, nullptr, 0, LAYOUT_EXPLICIT, 40, 0, 50, 20);
    FXDialogBox progress(&main, "progress", DECOR_NONE, 0, 0, 80, 40);
    PressCounter* inside = new PressCounter(&progress);
    app.create();
    main.show(PLACEMENT_DEFAULT);
    progress.show(PLACEMENT_DEFAULT);
    guitest::settle(app);
    field->setFocus();
    FXWindow* focusBefore = app.getFocusWindow();

    app.press(outside);
    EXPECT_EQ(outside->presses, 1);
    app.makeModal(&progress);
    EXPECT_TRUE(app.isModalWindow(&progress));
    app.press(outside); // dropped
    app.press(inside);
    EXPECT_EQ(outside->presses, 1);
    EXPECT_EQ(inside->presses, 1);
    app.makeModal(&progress); // already modal: nothing more
    // Moves the focus into the dialog, so that the later comparison with focusBefore shows
    // doneModal giving it back and not merely that it never left the field.
    inside->setFocus();
    app.doneModal(&progress, 1, 1);
    EXPECT_FALSE(app.isModalWindow(&progress));
    app.press(outside);
    EXPECT_EQ(outside->presses, 2);
    EXPECT_TRUE(progress.shown()); // shown 1: stays
    EXPECT_EQ(app.getFocusWindow(), focusBefore);

    app.makeModal(&progress);
    app.doneModal(&progress, 0, 0); // shown 0: hidden
    EXPECT_FALSE(progress.shown());
    app.doneModal(&progress, 1, 0); // not modal: nothing
    app.makeModal(nullptr);

    // A window taken off the display ends its modal state first.
    progress.show(PLACEMENT_DEFAULT);
    app.makeModal(&progress);
    app.destroyWindow(&progress);
    EXPECT_EQ(progress.id(), 0u);
    EXPECT_FALSE(app.isModalWindow(&progress));
    app.press(outside);
    EXPECT_EQ(outside->presses, 3);

    // The window that had the focus is deleted while another is modal: the
    // focus is not given back to it (nor is it asked anything).
    auto* gone = new FXDialogBox(&app, "gone", DECOR_NONE, guitest::testX(60), guitest::testY(60), 60, 30);
    gone->create();
    gone->show(PLACEMENT_DEFAULT);
    guitest::settle(app);
    gone->setFocus();
    guitest::settle(app);
    ASSERT_EQ(app.getFocusWindow(), gone);
    // destroyWindow left the dialog without a server window (its id became 0), so it has to be
    // created anew before it can be shown.
    progress.create();
    progress.show(PLACEMENT_DEFAULT);
    app.makeModal(&progress);
    delete gone;
    app.doneModal(&progress, 1, 1);
    EXPECT_FALSE(app.isModalWindow(&progress));
}

TEST(AppLoop, UnfreezeWakesALoopWaitingForEvents) {
    auto app = guitest::openApp();
    app->create();
    std::atomic<bool> done{false};
    std::thread waker([&] {
        // The 100 ms give the main thread time to enter runOneEvent and block there, so the
        // wake-up meets a loop that is already waiting.
        usleep(100000);
        for (int i = 0; i < 3; ++i)
            app->unfreeze(); // repeated wake-ups before the loop runs send one
        done = true;
    });
    // Blocks until an event arrives: only the wake-up can end the wait.
    app->runOneEvent(true);
    waker.join();
    EXPECT_TRUE(done);
    // The earlier wake-up has been used up, so this call must send a fresh one; were it swallowed
    // as a repeat, the blocking runOneEvent below could wait for ever.
    EXPECT_TRUE(app->unfreeze());
    app->runOneEvent(true);
}

TEST(Shells, PositionFittedOntoTheMonitor) {
    auto app = guitest::openApp();
    FXMainWindow main(app.get(), "monitor", nullptr, nullptr, DECOR_NONE, 0, 0, 50, 50);
    app->create();
    // The expected results take the monitor to be the whole root window. On a 1920 x 1080 root the
    // second case starts at (1870, 1060) and is moved to (1820, 980), keeping its size; the last
    // is larger than the root both ways and is cut to 1920 x 1080 at (0, 0).
    FXint sw = app->getRootWindow()->getWidth(), sh = app->getRootWindow()->getHeight();
    ASSERT_GT(sw, 0);
    struct {
        FXKRect in, out;
    } cases[] = {
        {FXKRect(10, 10, 100, 100), FXKRect(10, 10, 100, 100)},
        {FXKRect(sw - 50, sh - 20, 100, 100), FXKRect(sw - 100, sh - 100, 100, 100)},
        {FXKRect(-30, -40, 100, 100), FXKRect(0, 0, 100, 100)},
        {FXKRect(5, 5, sw + 300, sh + 1), FXKRect(0, 0, sw, sh)},
    };
    for (auto& c : cases) {
        FXKRect r = c.in;
        adjustPositionForMonitor(&main, r);
        EXPECT_EQ(r, c.out) << c.in.x << "," << c.in.y;
    }
}

// Hands over a wide text when the clipboard is asked for it.
class ClipboardOwner : public FXMainWindow {
    FXDECLARE(ClipboardOwner)
public:
    ClipboardOwner(FXApp* app) : FXMainWindow(app, "clip", nullptr, nullptr, DECOR_NONE, 0, 0, 40, 40) {}
    long onClipboardRequest(FXObject* s, FXSelector sel, void* ptr) {
        // The base class goes first and a nonzero result ends the request; only the plain string
        // type is answered here, and 0 tells the caller that nothing was supplied.
        if (FXMainWindow::onClipboardRequest(s, sel, ptr))
            return 1;
        FXEvent* ev = static_cast<FXEvent*>(ptr);
        if (ev->target == stringType)
            return setDNDText(this, FROM_CLIPBOARD, stringType, FXWString(u"Gr\u00FC\u00DFe \u2013 ok")) ? 1
                                                                                                         : 0;
        return 0;
    }

protected:
    // FXIMPLEMENT generates a function that makes an object without arguments, so the class needs
    // this constructor.
    ClipboardOwner() {}
};
FXDEFMAP(ClipboardOwner)
ClipboardOwnerMap[] = {FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, ClipboardOwner::onClipboardRequest)};
FXIMPLEMENT(ClipboardOwner, FXMainWindow, ClipboardOwnerMap, ARRAYNUMBER(ClipboardOwnerMap))

TEST(Windows, SetDNDTextHandsOverUTF8) {
    auto app = guitest::openApp();
    ClipboardOwner owner(app.get());
    app->create();
    FXDragType types[] = {FXWindow::stringType};
    ASSERT_TRUE(owner.acquireClipboard(types, 1));
    FXString got;
    // The window asks for the clipboard it owns itself, so the request comes back to
    // onClipboardRequest.
    ASSERT_TRUE(owner.getDNDData(FROM_CLIPBOARD, FXWindow::stringType, got));
    // U+00FC, U+00DF and U+2013 become C3 BC, C3 9F and E2 80 93. The literal is split after \x9F
    // because the following e is a hex digit and would be read as part of the escape.
    EXPECT_EQ(std::string(got.text(), size_t(got.length())), std::string("Gr\xC3\xBC\xC3\x9F"
                                                                         "e \xE2\x80\x93 ok"));
}

// Icon looks and image text through a window's context, in a partial repaint.
class LookProbe : public FXFrame, public FXToolkitWindow {
    FXDECLARE(LookProbe)
public:
    LookProbe(FXComposite* parent, FXImage* icon)
        : FXFrame(parent, FRAME_NONE | LAYOUT_EXPLICIT, 0, 0, 120, 60, 0, 0, 0, 0), icon_(icon) {}
    long onPaint(FXObject*, FXSelector, void* ptr) { return paintWindow(this, static_cast<FXEvent*>(ptr)); }
    void paint(FXKDC& dc, const FXKRect& dirty) override {
        dc.setForeground(FXRGB(0, 255, 0));
        dc.fillRectangle(dirty);
        dc.drawIconShaded(icon_, 10, 10);
        dc.drawIconSunken(icon_, 30, 10);
        // Width 6, height 12, ascent 9: with the baseline at y 30 the box starts at 30 - 9 = 21
        // and ends at 32, over x 60 to 65.
        FXFixedMeasure box(6, 12, 9);
        dc.setTextMeasure(&box);
        dc.setBackground(FXRGB(255, 255, 0));
        dc.setForeground(FXRGB(0, 0, 0));
        dc.drawImageText(60, 30, FXWString(u"x")); // a 6 x 12 box from y 21
        // The measure is a local object, so the context must let go of it before paint returns.
        dc.setTextMeasure(nullptr);
    }

protected:
    LookProbe() {}

private:
    FXImage* icon_ = nullptr;
};
FXDEFMAP(LookProbe) LookProbeMap[] = {FXMAPFUNC(SEL_PAINT, 0, LookProbe::onPaint)};
FXIMPLEMENT(LookProbe, FXFrame, LookProbeMap, ARRAYNUMBER(LookProbeMap))

TEST(WindowDC, IconLooksAndImageTextInAPartialRepaint) {
    auto app = guitest::openApp();
    app->setSelbackColor(FXRGB(0, 0, 255));
    app->setShadowColor(FXRGB(60, 60, 60));
    app->setHiliteColor(FXRGB(240, 240, 240));
    FXImage icon(app.get(), nullptr, IMAGE_KEEP | IMAGE_OWNED, 8, 8);
    // Columns 0 to 3 are opaque red and 4 to 7 fully transparent, so the shape has an edge between
    // columns 3 and 4.
    for (int i = 0; i < 64; ++i)
        icon.getData()[i] = (i % 8) < 4 ? FXRGBA(255, 0, 0, 255) : FXRGBA(0, 0, 0, 0);
    FXMainWindow win(app.get(), "looks", nullptr, nullptr, DECOR_NONE, guitest::testX(120),
                     guitest::testY(60), 120, 60);
    LookProbe* probe = new LookProbe(&win, &icon);
    app->create();
    icon.create();
    win.show(PLACEMENT_DEFAULT);
    guitest::settle(*app);
    // Pixels in window coordinates. (11, 11) is icon pixel (1, 1), where red and the blue
    // selection colour mix to (127, 0, 128); (16, 11) falls in column 6. The sunken icon starts at
    // x 30, so its shape ends at 33 and the hilite shows at 34.
    struct {
        int x, y;
        FXColor colour;
    } probes[] = {
        {11, 11, FXRGB(127, 0, 128)},   // shaded: half the selection colour
        {16, 11, FXRGB(0, 255, 0)},     // the icon's transparent half
        {30, 10, FXRGB(60, 60, 60)},    // sunken: shadow on the shape
        {34, 12, FXRGB(240, 240, 240)}, // hilite just right of the shape
        {62, 25, FXRGB(255, 255, 0)},   // the text's background
        {70, 25, FXRGB(0, 255, 0)},
    };
    std::vector<FXColor> seen;
    guitest::grabShown(probe, 0, 0, 1, 1, [&](const FXImage&) {
        // A repaint of part of the window only: (5, 5, 70, 40).
        FXEvent ev;
        ev.type = SEL_PAINT;
        // Covers x 5 to 74 and y 5 to 44, so all six probes lie inside.
        ev.rect = FXRectangle(5, 5, 70, 40);
        ev.synthetic = true;
        probe->handle(probe, FXSEL(SEL_PAINT, 0), &ev);
        app->flush(true);
        // Each try starts afresh, so that seen[i] belongs to probes[i] of the last try.
        seen.clear();
        bool all = true;
        for (auto& p : probes) {
            seen.push_back(guitest::grab(probe, p.x, p.y, 1, 1)->getPixel(0, 0));
            all = all && guitest::channelDistance(seen.back(), p.colour) <= 3;
        }
        return all;
    });
    // Expectations wait until the tries are over, so a try spoiled by a covering window records no
    // failure.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_LE(guitest::channelDistance(seen[i], probes[i].colour), 3)
            << probes[i].x << "," << probes[i].y << ": " << FXREDVAL(seen[i]) << "," << FXGREENVAL(seen[i])
            << "," << FXBLUEVAL(seen[i]);
}

} // namespace
