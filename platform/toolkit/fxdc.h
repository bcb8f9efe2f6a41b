// The device context of the system's painting code.
//
// Painting code draws through FXKDC in 32-bit logical coordinates: the
// origin can be moved, the clip region read back and narrowed, regions
// filled, UTF-16 text drawn, parts of images drawn with an optional blend,
// gradients filled. Backends:
//   FXKWindowDC     FOX's FXDCWindow on a window (in its paint handler);
//                   translucent images are blended with the pixels read back
//                   from under them
//   FXKImageDC      an offscreen FXImage, drawn in software on its pixels
//                   (alpha is blended exactly; text goes through the server)
//   FXKRecordingDC  records every operation in device coordinates (headless tests)
#pragma once

#include <fox-1.6/fx.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/fxgeom.h"
#include "platform/toolkit/fxwstring.h"

namespace FX {

class FXTextMeasure;

// Capability queries (hasCapability), under the original build's indexes.
// Painting code asks them to choose how it paints: offscreen first (to avoid
// flicker) only where offscreen painting is allowed, the target is not an
// offscreen image itself and no printer is painted on.
enum : FXuint {
    TK_DC_CAP_PRINTER = 0,   // the target is a printer page (page rectangle, page breaks)
    TK_DC_CAP_BLEND = 3,     // per-pixel alpha is blended exactly
    TK_DC_CAP_OFFSCREEN = 4, // painting into an offscreen image is allowed here
    TK_DC_CAP_OFFSCREEN_TARGET =
        5, // the target is an offscreen image already: drawing on it does not flicker
};

// The looks of drawIconLook.
enum : FXuint {
    TK_ICON_NORMAL = 0,
    TK_ICON_SHADED = 1,
    TK_ICON_SUNKEN = 2,
};

// The raster function that inverts the destination (the original build's 10).
constexpr FXFunction TK_ROP_INVERT = BLT_NOT_DST;

// drawImagePart's blend word: the low byte is a constant opacity (255 =
// the image's own alpha only). TK_BLEND_NONE copies the pixels as they are
// (alpha ignored).
enum : FXuint {
    TK_BLEND_OPAQUE = 0xFF,
    TK_BLEND_NONE = 0x100
};

class FXKDC {
public:
    virtual ~FXKDC() = default;

    // ---- state
    void setForeground(FXColor c) {
        fg_ = c;
        foregroundChanged();
    }
    FXColor getForeground() const { return fg_; }
    void setBackground(FXColor c) {
        bg_ = c;
        backgroundChanged();
    }
    FXColor getBackground() const { return bg_; }
    void setFont(FXFont* font) {
        font_ = font;
        fontChanged();
    }
    FXFont* getFont() const { return font_; }
    void setFunction(FXFunction f) {
        function_ = f;
        functionChanged();
    }
    FXFunction getFunction() const { return function_; }

    // ---- origin: logical (0, 0) is device (originX, originY)
    void translate(int32_t dx, int32_t dy) {
        ox_ += dx;
        oy_ += dy;
    }
    void setOrigin(int32_t x, int32_t y) {
        ox_ = x;
        oy_ = y;
    }
    int32_t getOriginX() const { return ox_; }
    int32_t getOriginY() const { return oy_; }

    // ---- clip, in logical coordinates
    // The region painting may touch: the clip, else the whole target.
    FXKRegion getClipRegion() const;
    FXKRect getClipBounds() const { return getClipRegion().bounds(); }
    void setClipRegion(const FXKRegion& region);
    void setClipRectangle(const FXKRect& r) { setClipRegion(FXKRegion(r)); }
    void intersectClip(const FXKRegion& region);
    void intersectClip(const FXKRect& r) { intersectClip(FXKRegion(r)); }
    void clearClip();
    bool hasClip() const { return hasClip_; }

    // ---- drawing, in logical coordinates, with the foreground colour
    void fillRectangle(const FXKRect& r);
    void fillRectangle(int32_t x, int32_t y, int32_t w, int32_t h) { fillRectangle(FXKRect(x, y, w, h)); }
    void fillRegion(const FXKRegion& region);
    void drawRectangle(const FXKRect& r); // 1-pixel outline inside r
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void drawPoint(int32_t x, int32_t y);
    // Text with its baseline at y, without background, in the font set.
    void drawText(int32_t x, int32_t y, const FXWString& text);
    void drawText(int32_t x, int32_t y, const char16_t* text, FXint length);
    // Image drawing: the whole image at (x, y); a part of dst's size taken
    // from (sx, sy); the same with a blend word. Icons keep their shape.
    void drawImage(const FXImage* image, int32_t x, int32_t y, FXuint blend = TK_BLEND_OPAQUE);
    void drawImagePart(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy,
                       FXuint blend = TK_BLEND_OPAQUE);
    // From `from` to `to`, top to bottom (vertical) or left to right.
    void gradientFill(const FXKRect& r, FXColor from, FXColor to, bool vertical);

    // ---- icons in their three looks, at (x, y)
    // As it is (drawImage).
    void drawIcon(const FXImage* icon, int32_t x, int32_t y) { drawIconLook(icon, x, y, TK_ICON_NORMAL); }
    // Shaded: every pixel mixed half and half with the application's
    // selection colour, alpha kept (a selected or hot item).
    void drawIconShaded(const FXImage* icon, int32_t x, int32_t y) {
        drawIconLook(icon, x, y, TK_ICON_SHADED);
    }
    // Sunken (engraved): the icon's shape (alpha of 128 and more) in the
    // application's hilite colour one pixel right and down, then in its shadow
    // colour at (x, y); covers one pixel more each way (an item that cannot be
    // activated, an unlit star).
    void drawIconSunken(const FXImage* icon, int32_t x, int32_t y) {
        drawIconLook(icon, x, y, TK_ICON_SUNKEN);
    }
    void drawIconLook(const FXImage* icon, int32_t x, int32_t y, FXuint look);

    // A dotted 1-pixel outline inside r in the foreground colour: every pixel
    // of the outline whose logical x + y is even.
    void drawFocusRectangle(const FXKRect& r);
    // Text on its background: the text's box (x, baseline - ascent, width,
    // ascent + descent) filled with the background colour, then the text in
    // the foreground colour. Measured with the measure set (setTextMeasure),
    // else with the font set; without either only the text is drawn.
    void drawImageText(int32_t x, int32_t y, const FXWString& text);
    void setTextMeasure(const FXTextMeasure* measure) { measure_ = measure; }
    const FXTextMeasure* getTextMeasure() const { return measure_; }

    // ---- printing: a printer's page (in device coordinates) and its page
    // breaks. A target that is no printer has the empty page (painting code
    // prints nothing on it) and ignores the breaks.
    virtual FXKRect getPageRect() const { return FXKRect(); }
    virtual void endPage() {}   // the page is done
    virtual void beginPage() {} // a new page begins

    virtual bool hasCapability(FXuint capability) const = 0;
    // The target's size (device coordinates from 0, 0).
    virtual FXKRect getTargetBounds() const = 0;

protected:
    // Device-level operations. Rectangles are in device coordinates and
    // already clipped; lines, points, text and images are clipped by the
    // backend to deviceClip().
    virtual void devFill(const FXKRect& r) = 0;
    virtual void devLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void devPoint(int32_t x, int32_t y) = 0;
    virtual void devText(int32_t x, int32_t y, const FXWString& text) = 0;
    virtual void devImage(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy, FXuint blend) = 0;
    // An icon in a look over dst (the icon's size, one pixel more each way
    // when sunken). Default: the look's pixels made in software and drawn
    // through devImage.
    virtual void devIconLook(const FXImage* icon, const FXKRect& dst, FXuint look);
    // Default: one band per row or column through devFill.
    virtual void devGradient(const FXKRect& full, const FXKRegion& visible, FXColor from, FXColor to,
                             bool vertical);
    virtual void clipChanged() {}
    virtual void foregroundChanged() {}
    virtual void backgroundChanged() {}
    virtual void fontChanged() {}
    virtual void functionChanged() {}

    // The clip in device coordinates (the target bounds without a clip).
    FXKRegion deviceClip() const;
    // Linear mix of two colours, t from 0 to 255.
    static FXColor mix(FXColor a, FXColor b, FXuint t);

private:
    FXColor fg_ = FXRGB(0, 0, 0);
    FXColor bg_ = FXRGB(255, 255, 255);
    FXFont* font_ = nullptr;
    const FXTextMeasure* measure_ = nullptr;
    FXFunction function_ = BLT_SRC;
    int32_t ox_ = 0, oy_ = 0;
    bool hasClip_ = false;
    FXKRegion clip_; // device coordinates
};

// ---- FOX window ---------------------------------------------------------------
class FXKWindowDC : public FXKDC {
public:
    // In a SEL_PAINT handler pass the event: the clip starts as its rectangle.
    FXKWindowDC(FXWindow* window, FXEvent* event = nullptr);
    ~FXKWindowDC() override;
    bool hasCapability(FXuint capability) const override;
    FXKRect getTargetBounds() const override;
    FXDCWindow& fox() { return dc_; }

protected:
    void devFill(const FXKRect& r) override;
    void devLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void devPoint(int32_t x, int32_t y) override;
    void devText(int32_t x, int32_t y, const FXWString& text) override;
    void devImage(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy, FXuint blend) override;
    void clipChanged() override;
    void foregroundChanged() override;
    void backgroundChanged() override;
    void fontChanged() override;
    void functionChanged() override;

private:
    FXWindow* window_;
    FXDCWindow dc_;
};

// ---- Offscreen image ------------------------------------------------------------
// Draws on the image's client pixels. An image that keeps none (options 0)
// lends its server pixels for the time of the painting (or starts clear when
// it is not created) and drops them again at the end. Text is drawn by the
// server when the image is created (untouched pixels keep their alpha);
// flush() (and the destructor) send the pixels to the server image when it
// exists.
class FXKImageDC : public FXKDC {
public:
    explicit FXKImageDC(FXImage* image);
    ~FXKImageDC() override;
    bool hasCapability(FXuint capability) const override;
    FXKRect getTargetBounds() const override;
    void flush();

protected:
    void devFill(const FXKRect& r) override;
    void devLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void devPoint(int32_t x, int32_t y) override;
    void devText(int32_t x, int32_t y, const FXWString& text) override;
    void devImage(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy, FXuint blend) override;

private:
    void plot(int32_t x, int32_t y, FXColor c);
    // Text is drawn on the server image, everything else on the client
    // pixels; the two are brought level only when painting passes from one
    // side to the other (or at a flush), not for every piece.
    void toServer();
    void toClient();
    FXImage* image_;
    bool dirty_ = false;              // the client pixels are newer than the server image
    bool serverCurrent_ = false;      // the server image is newer than the client pixels
    bool borrowed_ = false;           // the client pixels exist only while this context does
    std::vector<FXColor> beforeText_; // the client pixels as text started (their alpha)
};

// ---- Recording -----------------------------------------------------------------
struct FXKRecordedOp {
    enum Kind {
        FILL,
        LINE,
        POINT,
        TEXT,
        IMAGE,
        GRADIENT,
        END_PAGE,
        BEGIN_PAGE,
        ICON
    } kind;
    FXKRect rect; // device coordinates: the filled rectangle, image destination, gradient rectangle
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // line ends, point, text origin, image source (x1, y1)
    FXColor color = 0;                      // foreground; gradient start
    FXColor color2 = 0;                     // gradient end
    FXWString text;
    const FXImage* image = nullptr;
    FXuint blend = 0; // images: the blend word; icons: the look (TK_ICON_*)
    bool vertical = false;
    FXFunction function = BLT_SRC;
    FXKRegion clip; // device clip in force
};

class FXKRecordingDC : public FXKDC {
public:
    FXKRecordingDC(int32_t width, int32_t height, bool offscreen = true)
        : width_(width), height_(height), offscreen_(offscreen) {}
    bool hasCapability(FXuint capability) const override;
    FXKRect getTargetBounds() const override { return FXKRect(0, 0, width_, height_); }
    // Answers TK_DC_CAP_OFFSCREEN_TARGET (as an image's context does).
    void setOffscreenTarget(bool on) { offscreenTarget_ = on; }
    // Makes the context a printer with this page (TK_DC_CAP_PRINTER true);
    // endPage and beginPage are recorded.
    void setPrinterPage(const FXKRect& page) {
        printer_ = true;
        page_ = page;
    }
    FXKRect getPageRect() const override { return printer_ ? page_ : FXKRect(); }
    void endPage() override;
    void beginPage() override;
    const std::vector<FXKRecordedOp>& ops() const { return ops_; }
    void clearOps() { ops_.clear(); }
    // A readable line per operation ("fill 0,0 10x10 #ff0000"), for test failures.
    std::string describe() const;

protected:
    void devFill(const FXKRect& r) override;
    void devLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void devPoint(int32_t x, int32_t y) override;
    void devText(int32_t x, int32_t y, const FXWString& text) override;
    void devImage(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy, FXuint blend) override;
    void devGradient(const FXKRect& full, const FXKRegion& visible, FXColor from, FXColor to,
                     bool vertical) override;
    void devIconLook(const FXImage* icon, const FXKRect& dst, FXuint look) override;

private:
    FXKRecordedOp make(FXKRecordedOp::Kind kind) const;
    int32_t width_, height_;
    bool offscreen_;
    bool offscreenTarget_ = false;
    bool printer_ = false;
    FXKRect page_;
    std::vector<FXKRecordedOp> ops_;
};

// Composites source pixel `s` with opacity `alpha` (0..255, multiplied with
// the pixel's own alpha) over destination pixel `d`.
FXColor blendPixel(FXColor d, FXColor s, FXuint alpha);

} // namespace FX
