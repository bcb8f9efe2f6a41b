/*
 * Tests drawing contexts by what they leave behind: FXKRecordingDC keeps a list of operations,
 * while FXKImageDC writes pixels that are read back from an FXImage. Drawing coordinates are
 * logical; the origin is added and the clip applied before anything is recorded or painted, so
 * expected rectangles and pixels are in target coordinates, whereas clip queries answer in logical
 * ones. The FXTheme helpers and the icon looks run through the same two contexts. An FXApp has to
 * exist before the images, since they are built with its address.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxtext.h"
#include "platform/toolkit/fxtheme.h"

using namespace FX;

namespace {

TEST(RecordingDC, OriginMovesEveryOperation) {
    FXKRecordingDC dc(100, 100);
    dc.setForeground(FXRGB(255, 0, 0));
    dc.translate(10, 20);
    dc.fillRectangle(1, 2, 5, 5);
    dc.drawLine(0, 0, 3, 3);
    dc.drawText(4, 12, FXWString(u"x"));
    // The opposite shift brings the origin back to 0. Operations already recorded keep the place
    // they had, because the origin is added when the call is made.
    dc.translate(-10, -20);
    dc.drawPoint(1, 1);
    EXPECT_EQ(dc.getOriginX(), 0);
    const auto& ops = dc.ops();
    ASSERT_EQ(ops.size(), 4u) << dc.describe();
    EXPECT_EQ(ops[0].rect, FXKRect(11, 22, 5, 5));
    EXPECT_EQ(ops[0].color, FXRGB(255, 0, 0));
    EXPECT_EQ(ops[1].x1, 10);
    // The line's end moves with its start: 3 + 20 = 23.
    EXPECT_EQ(ops[1].y2, 23);
    EXPECT_EQ(ops[2].x1, 14);
    EXPECT_EQ(ops[2].y1, 32);
    EXPECT_EQ(ops[2].text, FXWString(u"x"));
    EXPECT_EQ(ops[3].x1, 1);
}

TEST(RecordingDC, ClipIsReadBackInLogicalCoordinatesAndNarrows) {
    FXKRecordingDC dc(100, 50);
    EXPECT_FALSE(dc.hasClip());
    EXPECT_TRUE(dc.getClipRegion() == FXKRegion(0, 0, 100, 50)); // the whole target
    dc.setClipRectangle(FXKRect(10, 10, 30, 30));
    dc.translate(5, 5);
    // The clip stays where it is on the target when the origin moves, so its corner at 10 now
    // reads back as 10 - 5 = 5.
    EXPECT_TRUE(dc.getClipRegion() == FXKRegion(5, 5, 30, 30));
    // The argument is logical and means (10, 10) minus nothing of the old clip: on the target it
    // is (5, 5, 10, 10), which shares (10, 10, 5, 5) with the clip (10, 10, 30, 30). Read back,
    // that is (5, 5, 5, 5).
    dc.intersectClip(FXKRect(0, 0, 10, 10));
    EXPECT_TRUE(dc.getClipRegion() == FXKRegion(5, 5, 5, 5));
    // Fills are cut to the clip; what lies outside is not drawn at all.
    dc.fillRectangle(0, 0, 100, 100);
    // Starts at 65 on the target, right of the clip's end at 15, so no operation is recorded.
    dc.fillRectangle(60, 0, 5, 5);
    ASSERT_EQ(dc.ops().size(), 1u) << dc.describe();
    EXPECT_EQ(dc.ops()[0].rect, FXKRect(10, 10, 5, 5));
    EXPECT_EQ(dc.getClipBounds(), FXKRect(5, 5, 5, 5));
    // A clip set through a region with a hole, at the new origin.
    dc.clearOps();
    // The origin goes back to 0 first, since the clip region that follows is taken in logical
    // coordinates.
    dc.setOrigin(0, 0);
    dc.setClipRegion(FXKRegion(0, 0, 20, 20) - FXKRegion(5, 5, 10, 10));
    dc.fillRegion(FXKRegion(0, 0, 20, 20));
    // A clip with a hole splits the fill into several rectangles. Summing their areas checks the
    // result without depending on how the region is cut up: 20 * 20 - 10 * 10 = 300.
    int64_t area = 0;
    for (const auto& op : dc.ops())
        area += int64_t(op.rect.w) * op.rect.h;
    EXPECT_EQ(area, 300);
    // Clip never reaches beyond the target; clearing gives the target back.
    dc.setClipRectangle(FXKRect(90, 40, 50, 50));
    // The target is 100 x 50, which leaves 10 columns from 90 and 10 rows from 40.
    EXPECT_EQ(dc.getClipBounds(), FXKRect(90, 40, 10, 10));
    dc.clearClip();
    EXPECT_EQ(dc.getClipBounds(), FXKRect(0, 0, 100, 50));
}

TEST(RecordingDC, ImagesGradientsAndCapabilities) {
    FXApp app("dc", "test");
    FXImage img(&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 20, 10);
    // The third argument decides whether the context reports that offscreen painting is allowed.
    FXKRecordingDC dc(50, 50, false);
    EXPECT_FALSE(dc.hasCapability(TK_DC_CAP_OFFSCREEN));
    EXPECT_TRUE(FXKRecordingDC(1, 1).hasCapability(TK_DC_CAP_BLEND));
    dc.drawImagePart(&img, FXKRect(5, 5, 8, 8), 15, -2); // source cut to the image
    ASSERT_EQ(dc.ops().size(), 1u);
    // The source starts at column 15 of 20, which leaves 5 columns. It also starts 2 rows above
    // the image; these are dropped, so the target's top moves from 5 to 7 and 8 - 2 = 6 rows
    // remain.
    EXPECT_EQ(dc.ops()[0].rect, FXKRect(5, 7, 5, 6));
    EXPECT_EQ(dc.ops()[0].x1, 15);
    EXPECT_EQ(dc.ops()[0].y1, 0);
    // Source column 25 lies beyond the image's width of 20, and the null image after it has no
    // pixels either, so the count stays at 1.
    dc.drawImagePart(&img, FXKRect(5, 5, 8, 8), 25, 0); // nothing of the source left
    dc.drawImage(nullptr, 0, 0);
    EXPECT_EQ(dc.ops().size(), 1u);
    dc.setForeground(FXRGB(0, 0, 0));
    dc.setBackground(FXRGB(255, 255, 255));
    // Style 1 is recorded as a vertical gradient that ends in the background colour, which is why
    // both colours are set beforehand.
    FXTheme::GradientFill(dc, FXKRect(0, 0, 10, 10), 1);
    ASSERT_EQ(dc.ops().size(), 2u);
    EXPECT_EQ(dc.ops()[1].kind, FXKRecordedOp::GRADIENT);
    EXPECT_TRUE(dc.ops()[1].vertical);
    EXPECT_EQ(dc.ops()[1].color2, FXRGB(255, 255, 255));
}

// Painting code paints a background offscreen first only where that is
// allowed (4), the target is not offscreen already (5) and no printer is
// painted on (0). Each backend answers so that the choice is right.
TEST(DCCapabilities, OffscreenFirstOnlyOnAWindowLikeTarget) {
    // Combines the three answers the way painting code does. A wrong answer to one of them would
    // either add a needless second buffer or put one where it is not wanted.
    auto paintsOffscreenFirst = [](const FXKDC& dc) {
        return dc.hasCapability(TK_DC_CAP_OFFSCREEN) && !dc.hasCapability(TK_DC_CAP_OFFSCREEN_TARGET) &&
               !dc.hasCapability(TK_DC_CAP_PRINTER);
    };
    FXApp app("dc", "test");
    FXImage img(&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 4, 4);
    FXKImageDC onImage(&img);
    EXPECT_TRUE(onImage.hasCapability(TK_DC_CAP_OFFSCREEN_TARGET));
    EXPECT_FALSE(onImage.hasCapability(TK_DC_CAP_PRINTER));
    EXPECT_FALSE(paintsOffscreenFirst(onImage));

    FXKRecordingDC windowLike(10, 10, true);
    EXPECT_TRUE(paintsOffscreenFirst(windowLike));
    FXKRecordingDC noOffscreen(10, 10, false);
    EXPECT_FALSE(paintsOffscreenFirst(noOffscreen));
    FXKRecordingDC imageLike(10, 10, true);
    // This context is built like windowLike and differs only in this flag, so the flag alone has
    // to turn the choice round.
    imageLike.setOffscreenTarget(true);
    EXPECT_FALSE(paintsOffscreenFirst(imageLike));
    EXPECT_FALSE(windowLike.hasCapability(2)); // an index without meaning answers false
}

TEST(DCPrinting, PageRectangleAndBreaksOnlyOnAPrinter) {
    FXApp app("dc", "test");
    FXImage img(&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 4, 4);
    FXKImageDC onImage(&img);
    EXPECT_TRUE(onImage.getPageRect().empty()); // no printer: nothing is printed
    // Painting code may call these without asking whether it prints; on an image they only have to
    // return.
    onImage.endPage();
    onImage.beginPage();

    FXKRecordingDC screen(100, 100);
    screen.endPage();
    EXPECT_TRUE(screen.ops().empty());
    EXPECT_TRUE(screen.getPageRect().empty());

    FXKRecordingDC printer(200, 300);
    // Giving the recording context a page turns it into a printer: the capability, the page
    // rectangle and the page breaks all follow from it. The screen context above never got one and
    // records no break.
    printer.setPrinterPage(FXKRect(10, 20, 180, 100));
    EXPECT_TRUE(printer.hasCapability(TK_DC_CAP_PRINTER));
    EXPECT_EQ(printer.getPageRect(), FXKRect(10, 20, 180, 100));
    printer.fillRectangle(0, 0, 5, 5);
    printer.endPage();
    printer.beginPage();
    // The breaks are recorded in line with the drawing, so the list shows which page an operation
    // belongs to: fill, end, begin.
    ASSERT_EQ(printer.ops().size(), 3u);
    EXPECT_EQ(printer.ops()[1].kind, FXKRecordedOp::END_PAGE);
    EXPECT_EQ(printer.ops()[2].kind, FXKRecordedOp::BEGIN_PAGE);
}

// Offscreen painting works on the image's pixels, without a display.
class ImageDCTest : public ::testing::Test {
protected:
    // Declared before the target because members are built in this order and destroyed in reverse,
    // so the application outlives the image that was given its address.
    FXApp app{"dc", "test"};
    FXImage target{&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 40, 30};
    // Reads the image itself, in its own coordinates, past the origin and clip of a context that
    // may still be open on it.
    FXColor px(int x, int y) const { return target.getPixel(x, y); }
    // Writes the pixels directly, so a context left open with a clip or raster function does not
    // change the result. The nine-slice test relies on this to reset the target between drawings.
    void clear(FXColor c) {
        for (int y = 0; y < target.getHeight(); ++y)
            for (int x = 0; x < target.getWidth(); ++x)
                target.setPixel(x, y, c);
    }
};

TEST_F(ImageDCTest, FillsLinesAndRasterFunctions) {
    clear(FXRGB(0, 0, 0));
    FXKImageDC dc(&target);
    EXPECT_TRUE(dc.hasCapability(TK_DC_CAP_BLEND));
    dc.setForeground(FXRGB(10, 20, 30));
    dc.translate(2, 3);
    dc.fillRectangle(0, 0, 4, 4);
    EXPECT_EQ(px(2, 3), FXRGB(10, 20, 30));
    // The square covers columns 2 to 5 and rows 3 to 6; (5, 6) is its last pixel and (6, 6) the
    // first one beside it.
    EXPECT_EQ(px(5, 6), FXRGB(10, 20, 30));
    EXPECT_EQ(px(6, 6), FXRGB(0, 0, 0));
    dc.setOrigin(0, 0);
    dc.setClipRectangle(FXKRect(0, 10, 40, 1));
    dc.drawLine(0, 0, 39, 29); // only its pixel in row 10 survives the clip
    int lit = 0;
    // Counts pixels in the drawing colour outside the square filled before. The line crosses 39
    // columns in 29 rows, about 1.3 per row, so row 10 holds one or two of its pixels; which ones
    // is left to the line algorithm. More than two would mean that the clip leaked.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            lit += px(x, y) == FXRGB(10, 20, 30) && !(x >= 2 && x < 6 && y >= 3 && y < 7);
    EXPECT_GE(lit, 1);
    EXPECT_LE(lit, 2);
    dc.clearClip();
    // Inverting works on what is already there and ignores the foreground: black turns white, and
    // the second fill turns the pixel it covers black again.
    dc.setFunction(TK_ROP_INVERT);
    dc.fillRectangle(30, 0, 2, 2);
    EXPECT_EQ(px(30, 0), FXRGB(255, 255, 255));
    dc.fillRectangle(30, 0, 1, 1);
    EXPECT_EQ(px(30, 0), FXRGB(0, 0, 0));
}

TEST_F(ImageDCTest, GradientEndsAtBothColours) {
    clear(FXRGB(0, 0, 0));
    FXKImageDC dc(&target);
    dc.gradientFill(FXKRect(0, 0, 40, 30), FXRGB(0, 0, 0), FXRGB(255, 0, 0), true);
    EXPECT_EQ(px(0, 0), FXRGB(0, 0, 0));
    EXPECT_EQ(px(0, 29), FXRGB(255, 0, 0));
    // The last row must hold the end colour exactly, so the 30 rows make 29 steps. Row 15 is 15
    // steps down: 255 * 15 / 29 = 131.9.
    EXPECT_NEAR(int(FXREDVAL(px(5, 15))), 132, 2);
    // Rounding must not make a row darker than the one above it.
    for (int y = 1; y < 30; ++y)
        EXPECT_GE(FXREDVAL(px(0, y)), FXREDVAL(px(0, y - 1)));
    // The horizontal run ends at column 39 in the same way, on a strip one pixel high.
    dc.gradientFill(FXKRect(0, 0, 40, 1), FXRGB(0, 0, 255), FXRGB(0, 255, 0), false);
    EXPECT_EQ(px(0, 0), FXRGB(0, 0, 255));
    EXPECT_EQ(px(39, 0), FXRGB(0, 255, 0));
}

TEST_F(ImageDCTest, AlphaIsBlendedExactly) {
    clear(FXRGB(0, 0, 255));
    FXImage src(&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 2, 1);
    src.setPixel(0, 0, FXRGBA(255, 0, 0, 128));
    src.setPixel(1, 0, FXRGBA(255, 0, 0, 0));
    FXKImageDC dc(&target);
    dc.drawImage(&src, 0, 0);
    // Alpha 128 takes 128/255 of the red source and leaves 127/255 of the blue below it.
    EXPECT_NEAR(int(FXREDVAL(px(0, 0))), 128, 1);
    EXPECT_NEAR(int(FXBLUEVAL(px(0, 0))), 127, 1);
    EXPECT_EQ(px(1, 0), FXRGB(0, 0, 255)); // fully transparent: untouched
    dc.drawImage(&src, 0, 1, 0x40);        // a constant opacity on top
    // The pixel's alpha and the constant opacity multiply: 128 * 64 / 255 is about 32.
    EXPECT_NEAR(int(FXREDVAL(px(0, 1))), 32, 1);
    dc.drawImage(&src, 0, 2, TK_BLEND_NONE);
    // Without blending the source pixel is copied as it stands, its zero alpha included, where the
    // blended drawing left the target alone.
    EXPECT_EQ(px(1, 2), FXRGBA(255, 0, 0, 0));
    EXPECT_EQ(blendPixel(FXRGB(1, 2, 3), FXRGBA(9, 9, 9, 255), 255), FXRGB(9, 9, 9));
}

TEST_F(ImageDCTest, NineSliceKeepsCornersAndTilesEdges) {
    // A 9 x 9 source: 3 x 3 corners, distinct colours per slice.
    FXImage src(&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 9, 9);
    // Gives the nine slices nine different colours, so a probed pixel tells which slice it came
    // from. The blue of 50 also sets them apart from the background of (1, 1, 1).
    auto slice = [](int col, int row) { return FXRGB(col * 100, row * 100, 50); };
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            src.setPixel(x, y, slice(x / 3, y / 3));
    clear(FXRGB(1, 1, 1));
    FXKImageDC dc(&target);
    FXTheme::DrawBorder(dc, FXKRect(0, 0, 40, 30), &src, FXKRect(0, 0, 9, 9), TK_BORDER_ALL);
    // The probes sit close to the slice bounds. With corners 3 pixels wide the right column starts
    // at 40 - 3 = 37, and (3, 3) is the first pixel of the centre.
    struct {
        int x, y, col, row;
    } probes[] = {
        {0, 0, 0, 0},   {2, 2, 0, 0},  {39, 0, 2, 0},  {37, 29, 2, 2}, {0, 29, 0, 2}, {20, 0, 1, 0},
        {20, 29, 1, 2}, {0, 15, 0, 1}, {39, 15, 2, 1}, {20, 15, 1, 1}, {3, 3, 1, 1},
    };
    for (auto& p : probes)
        EXPECT_EQ(px(p.x, p.y), slice(p.col, p.row)) << p.x << "," << p.y;
    // Without the centre flag the middle stays as it was.
    clear(FXRGB(1, 1, 1));
    FXTheme::DrawBorder(dc, FXKRect(0, 0, 40, 30), &src, FXKRect(0, 0, 9, 9),
                        TK_BORDER_ALL & ~TK_BORDER_CENTER);
    EXPECT_EQ(px(20, 15), FXRGB(1, 1, 1));
    EXPECT_EQ(px(20, 0), slice(1, 0));
    // Without the left flag the middle reaches the left side.
    clear(FXRGB(1, 1, 1));
    FXTheme::DrawBorder(dc, FXKRect(0, 0, 40, 30), &src, FXKRect(0, 0, 9, 9),
                        TK_BORDER_ALL & ~TK_BORDER_LEFT);
    EXPECT_EQ(px(0, 15), slice(1, 1));
    // The top edge stretches to the side too and takes the place of the missing corner.
    EXPECT_EQ(px(0, 0), slice(1, 0));
    // A target smaller than the corners: the corners shrink, nothing spills.
    clear(FXRGB(1, 1, 1));
    // Two corners of 3 need 6 pixels but only 4 are there. (10, 10) and (13, 13) are the first and
    // last pixels inside and must still show opposite corners.
    FXTheme::DrawBorder(dc, FXKRect(10, 10, 4, 4), &src, FXKRect(0, 0, 9, 9), TK_BORDER_ALL);
    EXPECT_EQ(px(10, 10), slice(0, 0));
    EXPECT_EQ(px(13, 13), slice(2, 2));
    EXPECT_EQ(px(14, 10), FXRGB(1, 1, 1));
    EXPECT_EQ(px(10, 14), FXRGB(1, 1, 1));
}

TEST_F(ImageDCTest, TileRepeatsAndStaysInside) {
    FXImage src(&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 2, 1);
    src.setPixel(0, 0, FXRGB(255, 0, 0));
    src.setPixel(1, 0, FXRGB(0, 255, 0));
    clear(FXRGB(0, 0, 0));
    FXKImageDC dc(&target);
    // The area is 5 wide and the tile 2, so columns 1, 3 and 5 are red, 2 and 4 green, and the
    // third copy is cut after its first column. The tile is one row high and repeats for row 2.
    FXTheme::Tile(dc, FXKRect(1, 1, 5, 2), &src, FXKRect(0, 0, 2, 1));
    EXPECT_EQ(px(1, 1), FXRGB(255, 0, 0));
    EXPECT_EQ(px(2, 2), FXRGB(0, 255, 0));
    EXPECT_EQ(px(5, 1), FXRGB(255, 0, 0));
    EXPECT_EQ(px(6, 1), FXRGB(0, 0, 0));
    EXPECT_FALSE(dc.hasClip()); // the clip is restored
}

} // namespace

namespace {

// A 4 x 4 icon: opaque red in the left half, transparent in the right.
struct HalfIcon {
    FXApp app{"dc", "test"};
    FXImage icon{&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 4, 4};
    HalfIcon() {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                icon.setPixel(x, y, x < 2 ? FXRGBA(255, 0, 0, 255) : FXRGBA(0, 0, 0, 0));
    }
};

TEST(DCIcons, ShadedAndSunkenLooksOnAnImage) {
    HalfIcon h;
    // The shaded and sunken looks take their colours from the application, so these are set before
    // drawing.
    h.app.setSelbackColor(FXRGB(0, 0, 255));
    h.app.setHiliteColor(FXRGB(250, 250, 250));
    h.app.setShadowColor(FXRGB(50, 50, 50));
    FXImage target(&h.app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 20, 10);
    // Fills the pixel array directly: 20 * 10 = 200 pixels.
    for (int i = 0; i < 200; ++i)
        target.getData()[i] = FXRGB(0, 255, 0);
    {
        FXKImageDC dc(&target);
        dc.drawIcon(&h.icon, 0, 0);
        dc.drawIconShaded(&h.icon, 5, 0);
        dc.drawIconSunken(&h.icon, 10, 0);
    }
    EXPECT_EQ(target.getPixel(0, 0), FXRGB(255, 0, 0));
    EXPECT_EQ(target.getPixel(3, 0), FXRGB(0, 255, 0));   // transparent part
    // Red drops from 255 to 127 and blue rises from 0 to 128. The green below does not come
    // through, because the look mixes the icon with the selection colour and not with the target.
    EXPECT_EQ(target.getPixel(5, 0), FXRGB(127, 0, 128)); // half selection colour
    EXPECT_EQ(target.getPixel(8, 0), FXRGB(0, 255, 0));
    // Sunken: shadow over the shape, hilite one pixel right and down of it.
    EXPECT_EQ(target.getPixel(10, 0), FXRGB(50, 50, 50));
    // Here both copies meet and the shadow wins. The shadow covers columns 10 to 11 and rows 0 to
    // 3, the hilite columns 11 to 12 and rows 1 to 4, so the hilite shows only in column 12 and
    // row 4.
    EXPECT_EQ(target.getPixel(11, 3), FXRGB(50, 50, 50));
    EXPECT_EQ(target.getPixel(12, 1), FXRGB(250, 250, 250)); // the shape's right edge, moved
    EXPECT_EQ(target.getPixel(11, 4), FXRGB(250, 250, 250)); // below the shape
    EXPECT_EQ(target.getPixel(13, 1), FXRGB(0, 255, 0));
}

TEST(DCIcons, RecordedWithTheirLookAndClipped) {
    HalfIcon h;
    FXKRecordingDC dc(50, 50);
    dc.translate(10, 10);
    dc.drawIcon(&h.icon, 0, 0);
    dc.drawIconShaded(&h.icon, 5, 0);
    dc.drawIconSunken(&h.icon, 10, 0);
    // On the target this clip is (10, 10, 3, 3). The operations recorded before it keep their full
    // rectangles, and the icon at (40, 40) misses it.
    dc.setClipRectangle(FXKRect(0, 0, 3, 3));
    dc.drawIconSunken(&h.icon, 30, 30); // outside the clip: nothing
    dc.drawIcon(nullptr, 0, 0);
    ASSERT_EQ(dc.ops().size(), 3u) << dc.describe();
    const FXuint looks[] = {TK_ICON_NORMAL, TK_ICON_SHADED, TK_ICON_SUNKEN};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dc.ops()[i].kind, FXKRecordedOp::ICON);
        // For an icon the blend field carries the look.
        EXPECT_EQ(dc.ops()[i].blend, looks[i]);
        EXPECT_EQ(dc.ops()[i].image, &h.icon);
    }
    EXPECT_EQ(dc.ops()[0].rect, FXKRect(10, 10, 4, 4));
    EXPECT_EQ(dc.ops()[2].rect, FXKRect(20, 10, 5, 5)); // sunken covers one pixel more
}

TEST(DCText, FocusRectangleIsDottedAndImageTextHasItsBackground) {
    FXKRecordingDC dc(40, 40);
    dc.setForeground(FXRGB(1, 2, 3));
    dc.drawFocusRectangle(FXKRect(2, 2, 4, 3));
    std::vector<std::pair<int, int>> points;
    for (const FXKRecordedOp& op : dc.ops()) {
        ASSERT_EQ(op.kind, FXKRecordedOp::POINT);
        EXPECT_EQ(op.color, FXRGB(1, 2, 3));
        points.push_back({op.x1, op.y1});
    }
    // Sorted by x and then y, so the comparison does not depend on the order in which the outline
    // is walked.
    std::sort(points.begin(), points.end());
    // The outline of (2, 2, 4, 3) is 10 pixels; those with an even x + y.
    std::vector<std::pair<int, int>> want = {{2, 2}, {2, 4}, {4, 2}, {4, 4}, {5, 3}};
    EXPECT_EQ(points, want);

    dc.clearOps();
    // Fixed metrics make the numbers below predictable without a font: three characters of 8 give
    // a width of 24, the height is 16, and the ascent of 12 puts the top at 20 - 12 = 8.
    FXFixedMeasure fake(8, 16, 12);
    dc.setTextMeasure(&fake);
    dc.setForeground(FXRGB(0, 0, 0));
    dc.setBackground(FXRGB(255, 255, 0));
    dc.drawImageText(5, 20, FXWString(u"abc"));
    ASSERT_EQ(dc.ops().size(), 2u) << dc.describe();
    EXPECT_EQ(dc.ops()[0].kind, FXKRecordedOp::FILL);
    EXPECT_EQ(dc.ops()[0].rect, FXKRect(5, 8, 24, 16)); // from the ascent above the baseline
    EXPECT_EQ(dc.ops()[0].color, FXRGB(255, 255, 0));
    EXPECT_EQ(dc.ops()[1].kind, FXKRecordedOp::TEXT);
    EXPECT_EQ(dc.ops()[1].color, FXRGB(0, 0, 0)); // the foreground is back for the text
    EXPECT_EQ(dc.getForeground(), FXRGB(0, 0, 0));
}

} // namespace
