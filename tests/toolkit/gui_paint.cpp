#include <cstdlib>
#include <vector>

#include "gui_support.h"
#include "platform/toolkit/toolkit.h"

using namespace FX;

namespace {

// A window that paints through paint24: a gradient band, a nine-slice border
// and an alpha-blended image.
class PaintProbe : public FXFrame, public FXToolkitWindow {
    FXDECLARE(PaintProbe)
public:
    PaintProbe(FXComposite* parent, FXImage* slices, FXImage* translucent)
        : FXFrame(parent, FRAME_NONE | LAYOUT_EXPLICIT, 0, 0, 200, 150, 0, 0, 0, 0),
          slices_(slices),
          translucent_(translucent) {
        setPaint24(this, true);
    }
    long onPaint(FXObject*, FXSelector, void* ptr) { return paintWindow(this, static_cast<FXEvent*>(ptr)); }
    void paint(FXKDC&, const FXKRect&) override { ++plainPaints; }
    void paint24(FXKDC& dc, const FXKRect&) override {
        ++paints24;
        dc.setForeground(FXRGB(0, 0, 255));
        dc.fillRectangle(0, 0, 200, 150);
        // Gradient: black to red, top to bottom, in (0, 0, 100, 51).
        dc.setForeground(FXRGB(0, 0, 0));
        dc.setBackground(FXRGB(255, 0, 0));
        FXTheme::GradientFill(dc, FXKRect(0, 0, 100, 51), 1);
        // Nine-slice of a 9 x 9 source into (110, 10, 80, 60), origin moved.
        dc.translate(110, 10);
        FXTheme::DrawBorder(dc, FXKRect(0, 0, 80, 60), slices_, FXKRect(0, 0, 9, 9), TK_BORDER_ALL);
        dc.translate(-110, -10);
        // Half-transparent green over the blue background at (20, 100).
        dc.drawImage(translucent_, 20, 100);
    }
    int paints24 = 0, plainPaints = 0;

protected:
    PaintProbe() {}

private:
    FXImage* slices_ = nullptr;
    FXImage* translucent_ = nullptr;
};

FXDEFMAP(PaintProbe) PaintProbeMap[] = {FXMAPFUNC(SEL_PAINT, 0, PaintProbe::onPaint)};
FXIMPLEMENT(PaintProbe, FXFrame, PaintProbeMap, ARRAYNUMBER(PaintProbeMap))

FXColor slice(int col, int row) { return FXRGB(col * 100, row * 100, 50); }

TEST(Painting, GradientNineSliceAndAlphaReadBack) {
    auto app = guitest::openApp();
    FXImage slices(app.get(), nullptr, IMAGE_KEEP | IMAGE_OWNED, 9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            slices.setPixel(x, y, slice(x / 3, y / 3));
    FXImage translucent(app.get(), nullptr, IMAGE_KEEP | IMAGE_OWNED, 30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            translucent.setPixel(x, y, FXRGBA(0, 255, 0, 128));
    FXMainWindow win(app.get(), "paint", nullptr, nullptr, DECOR_NONE, guitest::testX(200),
                     guitest::testY(150), 200, 150);
    PaintProbe* probe = new PaintProbe(&win, &slices, &translucent);
    app->create();
    slices.create();
    translucent.create();
    win.show(PLACEMENT_DEFAULT);
    guitest::settle(*app);
    probe->update();
    guitest::settle(*app);
    ASSERT_GT(probe->paints24, 0);
    EXPECT_EQ(probe->plainPaints, 0);

    // What the window must show; read back until it does (another test's
    // window may cover ours for a while), then checked in detail.
    struct Probe {
        int x, y;
        FXColor colour;
        int tolerance;
    };
    std::vector<Probe> probes = {
        {50, 0, FXRGB(0, 0, 0), 2},       {50, 50, FXRGB(255, 0, 0), 2},
        {50, 25, FXRGB(128, 0, 0), 3},    {50, 51, FXRGB(0, 0, 255), 2},  // nothing below the gradient
        {190, 40, FXRGB(0, 0, 255), 2},                                   // nothing beside the border
        {30, 110, FXRGB(0, 128, 127), 3}, {19, 110, FXRGB(0, 0, 255), 2}, // green at 50% over blue
    };
    // Nine-slice: corners, edges and middle in their places.
    struct {
        int x, y, col, row;
    } slices9[] = {
        {110, 10, 0, 0}, {189, 10, 2, 0}, {110, 69, 0, 2}, {189, 69, 2, 2}, {150, 10, 1, 0},
        {150, 69, 1, 2}, {110, 40, 0, 1}, {189, 40, 2, 1}, {150, 40, 1, 1},
    };
    for (auto& p : slices9)
        probes.push_back({p.x, p.y, slice(p.col, p.row), 2});
    auto shows = [&](const FXImage& i) {
        for (const Probe& p : probes)
            if (guitest::channelDistance(i.getPixel(p.x, p.y), p.colour) > p.tolerance)
                return false;
        return true;
    };
    auto shot = guitest::grabShown(probe, 0, 0, 200, 150, shows);
    for (const Probe& p : probes)
        EXPECT_LE(guitest::channelDistance(shot->getPixel(p.x, p.y), p.colour), p.tolerance)
            << p.x << "," << p.y;
    // The gradient's red grows monotonically.
    for (int y = 1; y < 51; ++y)
        EXPECT_GE(FXREDVAL(shot->getPixel(10, y)), FXREDVAL(shot->getPixel(10, y - 1)));
}

TEST(Painting, OffscreenImageWithTextAndBlendDrawnToAWindow) {
    auto app = guitest::openApp();
    FXImage off(app.get(), nullptr, IMAGE_KEEP | IMAGE_OWNED, 60, 30);
    off.create();
    FXFont* font = app->getStockFont(TK_STOCK_FONT_BOLD);
    ASSERT_NE(font, nullptr);
    {
        FXKImageDC dc(&off);
        dc.setForeground(FXRGB(255, 255, 255));
        dc.fillRectangle(0, 0, 60, 30);
        dc.setFont(font);
        dc.setForeground(FXRGB(0, 0, 0));
        dc.drawText(2, 20, FXWString(u"W\u00C9W"));
        FXImage dot(app.get(), nullptr, IMAGE_KEEP | IMAGE_OWNED, 4, 4);
        for (int i = 0; i < 16; ++i)
            dot.getData()[i] = FXRGBA(255, 0, 0, 64);
        dc.drawImage(&dot, 50, 2);
    }
    // Text reached the pixels; the blend was exact.
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 45; ++x)
            dark += FXREDVAL(off.getPixel(x, y)) < 100;
    EXPECT_GT(dark, 10);
    EXPECT_LE(guitest::channelDistance(off.getPixel(51, 3), FXRGB(255, 191, 191)), 2);
}

} // namespace

namespace {

// A toolkit window that records its refresh masks and paints a colour (or
// nothing, when transparent).
// Children keep the places they were made at.
class Pane : public FXComposite, public FXToolkitWindow {
    FXDECLARE(Pane)
public:
    Pane(FXComposite* parent, FXint x, FXint y, FXint w, FXint h, FXColor colour)
        : FXComposite(parent, LAYOUT_EXPLICIT, x, y, w, h), colour_(colour) {
        flags |= FLAG_SHOWN | FLAG_ENABLED; // a bare composite starts hidden
    }
    void layout() override {
        for (FXWindow* c = getFirst(); c; c = c->getNext())
            c->position(c->getX(), c->getY(), c->getWidth(), c->getHeight());
        flags &= ~FLAG_DIRTY;
    }
    long onPaint(FXObject*, FXSelector, void* ptr) { return paintWindow(this, static_cast<FXEvent*>(ptr)); }
    void paint(FXKDC& dc, const FXKRect& r) override {
        if (isTransparent(this))
            return; // what lies behind shows through
        dc.setForeground(colour_);
        dc.fillRectangle(r);
        // A mark at the pane's own (2, 2), to see coordinates.
        dc.setForeground(FXRGB(255, 255, 0));
        dc.fillRectangle(2, 2, 2, 2);
    }
    void refresh(FXuint mask) override { masks.push_back(mask); }
    std::vector<FXuint> masks;

protected:
    Pane() {}

private:
    FXColor colour_ = 0;
};

FXDEFMAP(Pane) PaneMap[] = {FXMAPFUNC(SEL_PAINT, 0, Pane::onPaint)};
FXIMPLEMENT(Pane, FXComposite, PaneMap, ARRAYNUMBER(PaneMap))

TEST(Windows, TransparentChildShowsItsParentBehindIt) {
    auto app = guitest::openApp();
    FXMainWindow win(app.get(), "transparent", nullptr, nullptr, DECOR_NONE, guitest::testX(200),
                     guitest::testY(100), 200, 100);
    Pane* parent = new Pane(&win, 0, 0, 200, 100, FXRGB(200, 0, 0));
    Pane* clear = new Pane(parent, 10, 10, 50, 50, FXRGB(0, 200, 0));
    Pane* solid = new Pane(parent, 100, 10, 50, 50, FXRGB(0, 0, 200));
    FXuint before = getWindowFlags(clear);
    setTransparent(clear);
    EXPECT_TRUE(isTransparent(clear));
    EXPECT_FALSE(isTransparent(solid));
    EXPECT_EQ(getWindowFlags(clear) ^ before, FXuint(TK_FLAG_TRANSPARENT)); // stock flags untouched
    app->create();
    win.show(PLACEMENT_DEFAULT);
    guitest::settle(*app);
    // The transparent child shows the parent's colour (the parent's mark at
    // its own (2, 2) lies outside the child and is not drawn into it), the
    // solid one its own colour and mark. Read back until the windows show
    // (another test's window may cover ours for a while).
    struct {
        Pane* pane;
        int x, y;
        FXColor colour;
    } probes[] = {
        {parent, 5, 5, FXRGB(200, 0, 0)},  {clear, 25, 25, FXRGB(200, 0, 0)}, {clear, 2, 2, FXRGB(200, 0, 0)},
        {solid, 25, 25, FXRGB(0, 0, 200)}, {solid, 2, 2, FXRGB(255, 255, 0)},
    };
    std::vector<FXColor> seen;
    guitest::grabShown(parent, 0, 0, 1, 1, [&](const FXImage&) {
        seen.clear();
        bool all = true;
        for (auto& p : probes) {
            seen.push_back(guitest::grab(p.pane, p.x, p.y, 1, 1)->getPixel(0, 0));
            all = all && guitest::channelDistance(seen.back(), p.colour) <= 2;
        }
        return all;
    });
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_LE(guitest::channelDistance(seen[i], probes[i].colour), 2) << i;
}

TEST(Windows, RefreshPassHandsOnTheMaskOnce) {
    auto app = guitest::openApp();
    FXMainWindow win(app.get(), "refresh", nullptr, nullptr, DECOR_NONE, 0, 0, 100, 100);
    Pane* a = new Pane(&win, 0, 0, 10, 10, 0);
    Pane* b = new Pane(&win, 20, 0, 10, 10, 0);
    app->create();
    requestRefresh(a, 0x11);
    requestRefresh(a, 0x20);
    requestRefresh(b, 0x1);
    requestRefresh(&win, 0x1); // a stock window takes no part
    EXPECT_EQ(getPendingRefresh(a), 0x31u);
    delete b; // a destroyed window leaves the pass
    guitest::settle(*app);
    ASSERT_EQ(a->masks.size(), 1u);
    EXPECT_EQ(a->masks[0], 0x31u);
    EXPECT_EQ(getPendingRefresh(a), 0u);
    requestRefresh(a, 0x4);
    guitest::settle(*app);
    ASSERT_EQ(a->masks.size(), 2u);
    EXPECT_EQ(a->masks[1], 0x4u);
    // View control and paint24 flags stay with the window.
    setViewControl(a);
    EXPECT_TRUE(isViewControl(a));
    setViewControl(a, false);
    EXPECT_FALSE(isViewControl(a));
    EXPECT_TRUE(IsUsingPaint24(app.get()));
}

} // namespace

namespace {

TEST(Windows, WaitCursorNestingIsAnsweredAndTakenBack) {
    auto app = guitest::openApp();
    app->create();
    app->beginWaitCursor();
    app->beginWaitCursor();
    app->beginWaitCursor();
    EXPECT_EQ(getWaitCursorCount(app.get()), 3);
    EXPECT_EQ(endWaitCursor(app.get(), 1), 1);
    EXPECT_EQ(endWaitCursor(app.get(), 0), 2);
    EXPECT_EQ(getWaitCursorCount(app.get()), 0);
    EXPECT_EQ(endWaitCursor(app.get(), 0), 0); // nothing to end: no error
    beginWaitCursor(app.get(), 2);
    EXPECT_EQ(getWaitCursorCount(app.get()), 2);
    endWaitCursor(app.get(), 0);
}

} // namespace
