// Painting cases that once went wrong: partial repaints of translucent
// images, a context made without an event, text in an offscreen image with
// an alpha channel, an offscreen image that keeps no pixels.
#include <vector>

#include "gui_support.h"
#include "platform/toolkit/toolkit.h"

using namespace FX;

namespace {

// Blue everywhere, a 16 x 16 red image at half opacity at (90, 90); with a
// clip set, the clip narrows the painting first.
class BlendProbe : public FXFrame, public FXToolkitWindow {
    FXDECLARE(BlendProbe)
public:
    BlendProbe(FXComposite* parent, FXImage* red)
        : FXFrame(parent, FRAME_NONE | LAYOUT_EXPLICIT, 0, 0, 200, 200, 0, 0, 0, 0), red_(red) {}
    long onPaint(FXObject*, FXSelector, void* ptr) { return paintWindow(this, static_cast<FXEvent*>(ptr)); }
    void paint(FXKDC& dc, const FXKRect& dirty) override {
        if (!clip.empty())
            dc.intersectClip(clip);
        dc.setForeground(FXRGB(0, 0, 255));
        dc.fillRectangle(dirty);
        dc.drawImage(red_, 90, 90);
    }
    FXKRect clip;

protected:
    BlendProbe() {}

private:
    FXImage* red_ = nullptr;
};

FXDEFMAP(BlendProbe) BlendProbeMap[] = {FXMAPFUNC(SEL_PAINT, 0, BlendProbe::onPaint)};
FXIMPLEMENT(BlendProbe, FXFrame, BlendProbeMap, ARRAYNUMBER(BlendProbeMap))

struct BlendCase {
    const char* name;
    FXKRect clip;   // set inside paint (empty: none)
    FXKRect expose; // the paint event's rectangle
    int x, y;       // a pixel inside both and inside the image
};

TEST(PaintFaults, TranslucentImageInAPartialRepaintBlendsWithWhatIsUnder) {
    auto app = guitest::openApp();
    FXImage red(app.get(), nullptr, IMAGE_KEEP | IMAGE_OWNED, 16, 16);
    for (int i = 0; i < 16 * 16; ++i)
        red.getData()[i] = FXRGBA(255, 0, 0, 128);
    FXMainWindow win(app.get(), "blend", nullptr, nullptr, DECOR_NONE, guitest::testX(200),
                     guitest::testY(200), 200, 200);
    BlendProbe* probe = new BlendProbe(&win, &red);
    app->create();
    red.create();
    win.show(PLACEMENT_DEFAULT);
    guitest::settle(*app);

    const BlendCase cases[] = {
        {"clip inside paint", FXKRect(100, 100, 8, 16), FXKRect(0, 0, 200, 200), 103, 103},
        {"expose rectangle", FXKRect(), FXKRect(90, 90, 50, 50), 95, 100},
        {"expose off the corner", FXKRect(), FXKRect(97, 93, 20, 20), 100, 104},
    };
    const FXColor want = FXRGB(128, 0, 127);
    for (const BlendCase& c : cases) {
        probe->clip = c.clip;
        FXColor seen = 0;
        // Paint the case over a blue window; read back until it shows (another
        // test's window may cover ours for a while).
        guitest::grabShown(probe, 0, 0, 1, 1, [&](const FXImage&) {
            FXKWindowDC(probe).fillRectangle(0, 0, 200, 200); // black under everything
            app->flush(true);
            {
                FXKWindowDC blue(probe);
                blue.setForeground(FXRGB(0, 0, 255));
                blue.fillRectangle(0, 0, 200, 200);
            }
            FXEvent ev;
            ev.type = SEL_PAINT;
            ev.rect = toFXRectangle(c.expose);
            ev.synthetic = true;
            probe->handle(probe, FXSEL(SEL_PAINT, 0), &ev);
            app->flush(true);
            seen = guitest::grab(probe, c.x, c.y, 1, 1)->getPixel(0, 0);
            return guitest::channelDistance(seen, want) <= 3;
        });
        EXPECT_LE(guitest::channelDistance(seen, want), 3)
            << c.name << ": " << FXREDVAL(seen) << "," << FXGREENVAL(seen) << "," << FXBLUEVAL(seen);
    }
}

TEST(PaintFaults, WindowContextWithoutAnEventPaintsTheWholeWindow) {
    auto app = guitest::openApp();
    FXMainWindow win(app.get(), "noevent", nullptr, nullptr, DECOR_NONE, guitest::testX(120),
                     guitest::testY(80), 120, 80);
    app->create();
    win.show(PLACEMENT_DEFAULT);
    guitest::settle(*app);
    FXColor corners[4] = {};
    guitest::grabShown(&win, 0, 0, 1, 1, [&](const FXImage&) {
        {
            FXKWindowDC dc(&win);
            EXPECT_FALSE(dc.hasClip());
            EXPECT_EQ(dc.getClipBounds(), FXKRect(0, 0, 120, 80));
            dc.setForeground(FXRGB(0, 200, 0));
            dc.fillRectangle(dc.getClipBounds());
        }
        app->flush(true);
        const int at[4][2] = {{0, 0}, {119, 0}, {0, 79}, {119, 79}};
        bool all = true;
        for (int i = 0; i < 4; ++i) {
            corners[i] = guitest::grab(&win, at[i][0], at[i][1], 1, 1)->getPixel(0, 0);
            all = all && guitest::channelDistance(corners[i], FXRGB(0, 200, 0)) <= 2;
        }
        return all;
    });
    for (FXColor c : corners)
        EXPECT_LE(guitest::channelDistance(c, FXRGB(0, 200, 0)), 2);
}

TEST(PaintFaults, TextInAnOffscreenImageKeepsTheAlphaOfUntouchedPixels) {
    auto app = guitest::openApp();
    app->create();
    FXImage off(app.get(), nullptr, IMAGE_KEEP | IMAGE_OWNED, 60, 30);
    off.create();
    for (int i = 0; i < 60 * 30; ++i)
        off.getData()[i] = FXRGBA(10, 20, 30, 0); // fully transparent
    off.getData()[59] = FXRGBA(200, 100, 50, 77); // a translucent pixel far from the text
    FXFont* font = app->getStockFont(TK_STOCK_FONT_BOLD);
    ASSERT_NE(font, nullptr);
    {
        FXKImageDC dc(&off);
        dc.setFont(font);
        dc.setForeground(FXRGB(255, 255, 255));
        dc.drawText(2, 20, FXWString(u"WW"));
    }
    int inked = 0, transparentLeft = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            FXColor p = off.getPixel(x, y);
            if (x == 59 && y == 0)
                continue; // checked below
            if (FXREDVAL(p) > 128) {
                ++inked;
                EXPECT_EQ(FXALPHAVAL(p), 255u) << x << "," << y; // the glyphs are opaque
            } else if (p == FXRGBA(10, 20, 30, 0)) {
                ++transparentLeft;
            }
        }
    EXPECT_GT(inked, 10);
    EXPECT_GT(transparentLeft, 60 * 30 / 2);
    EXPECT_EQ(off.getPixel(59, 0), FXRGBA(200, 100, 50, 77));
}

TEST(PaintFaults, OffscreenImageWithoutKeptPixelsPaints) {
    auto app = guitest::openApp();
    app->create();
    FXImage off(app.get(), nullptr, 0, 40, 20); // options 0: no pixels on the client
    off.create();
    ASSERT_EQ(off.getData(), nullptr);
    {
        FXKImageDC dc(&off);
        EXPECT_EQ(dc.getClipBounds(), FXKRect(0, 0, 40, 20));
        dc.setForeground(FXRGB(250, 0, 0));
        dc.fillRectangle(0, 0, 40, 20);
        dc.setForeground(FXRGB(0, 0, 250));
        dc.fillRectangle(10, 5, 5, 5);
    }
    // What the server image holds now, drawn into a window and read back.
    FXMainWindow win(app.get(), "options0", nullptr, nullptr, DECOR_NONE, guitest::testX(40),
                     guitest::testY(20), 40, 20);
    win.create();
    win.show(PLACEMENT_DEFAULT);
    guitest::settle(*app);
    FXColor outside = 0, inside = 0;
    guitest::grabShown(&win, 0, 0, 1, 1, [&](const FXImage&) {
        {
            FXKWindowDC dc(&win);
            dc.drawImage(&off, 0, 0);
        }
        app->flush(true);
        outside = guitest::grab(&win, 2, 2, 1, 1)->getPixel(0, 0);
        inside = guitest::grab(&win, 12, 7, 1, 1)->getPixel(0, 0);
        return guitest::channelDistance(outside, FXRGB(250, 0, 0)) <= 2 &&
               guitest::channelDistance(inside, FXRGB(0, 0, 250)) <= 2;
    });
    EXPECT_LE(guitest::channelDistance(outside, FXRGB(250, 0, 0)), 2);
    EXPECT_LE(guitest::channelDistance(inside, FXRGB(0, 0, 250)), 2);
    EXPECT_EQ(off.getData(), nullptr); // the image keeps no pixels afterwards either
}

} // namespace
