/*
 * Takes painting calls in the caller's coordinates, shifts them by the origin (ox_, oy_), works
 * out the visible part and passes the result to dev* methods in device coordinates. Three targets
 * implement those methods: a window painted through a FOX context, an image, and a list of
 * recorded operations. The base class holds colours, font, function and clip, and the *Changed
 * hooks carry them into the window's FOX context. The image target works on client pixels but
 * draws text on the server's copy, so toServer and toClient must run at each change of side.
 */
#include "platform/toolkit/fxdc.h"

#include "platform/toolkit/fxtext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace FX {

// ---- base ---------------------------------------------------------------------------

FXColor FXKDC::mix(FXColor a, FXColor b, FXuint t) {
    // t runs from 0 (all a) to 255 (all b); a larger t would wrap the unsigned 255 - t. Adding 127
    // rounds to nearest: x 0, y 255, t 128 gives (32640 + 127) / 255 = 128.
    auto m = [t](FXuint x, FXuint y) { return (x * (255 - t) + y * t + 127) / 255; };
    return FXRGBA(m(FXREDVAL(a), FXREDVAL(b)), m(FXGREENVAL(a), FXGREENVAL(b)), m(FXBLUEVAL(a), FXBLUEVAL(b)),
                  m(FXALPHAVAL(a), FXALPHAVAL(b)));
}

// Lays s over d with colours that are not premultiplied; alpha, capped at 255, scales the alpha s
// has itself. For an opaque d and a combined alpha of 128, oa is 128 + 127 = 255, and channels 200
// over 100 give (25600 + 12700 + 127) / 255 = 150.
FXColor blendPixel(FXColor d, FXColor s, FXuint alpha) {
    FXuint a = FXALPHAVAL(s) * (alpha > 255 ? 255 : alpha) / 255;
    if (a == 0)
        return d;
    if (a == 255)
        return s | FXRGBA(0, 0, 0, 255);
    FXuint da = FXALPHAVAL(d);
    FXuint oa = a + da * (255 - a) / 255;
    auto ch = [&](FXuint sc, FXuint dc) {
        return oa ? (sc * a + dc * da * (255 - a) / 255 + oa / 2) / oa : 0;
    };
    return FXRGBA(ch(FXREDVAL(s), FXREDVAL(d)), ch(FXGREENVAL(s), FXGREENVAL(d)),
                  ch(FXBLUEVAL(s), FXBLUEVAL(d)), oa);
}

// The device pixels painting may touch. The bounds are read on each call, so a smaller target
// takes effect at once, while a stored clip stays cut to the bounds it was set under.
FXKRegion FXKDC::deviceClip() const {
    FXKRegion r(getTargetBounds());
    if (hasClip_)
        r.intersect(clip_);
    return r;
}

FXKRegion FXKDC::getClipRegion() const {
    FXKRegion r = deviceClip();
    r.translate(-ox_, -oy_);
    return r;
}

// The clip is kept in device coordinates. An empty region still sets hasClip_, so it blocks
// painting; clearClip is what lifts the limit.
void FXKDC::setClipRegion(const FXKRegion& region) {
    clip_ = region;
    clip_.translate(ox_, oy_);
    clip_.intersect(getTargetBounds());
    hasClip_ = true;
    clipChanged();
}

// Starting from deviceClip makes the first call work without a clip: the region is then cut out of
// the whole target.
void FXKDC::intersectClip(const FXKRegion& region) {
    FXKRegion d(region);
    d.translate(ox_, oy_);
    clip_ = deviceClip().intersect(d);
    hasClip_ = true;
    clipChanged();
}

void FXKDC::clearClip() {
    hasClip_ = false;
    clip_.clear();
    clipChanged();
}

// devFill receives only visible pieces. FXKImageDC writes straight into its pixel array without a
// bounds check, so this clipping is what keeps it inside.
void FXKDC::fillRectangle(const FXKRect& r) {
    if (r.empty())
        return;
    FXKRegion visible = deviceClip().intersect(r.translated(ox_, oy_));
    for (const FXKRect& piece : visible.rectangles())
        devFill(piece);
}

void FXKDC::fillRegion(const FXKRegion& region) {
    FXKRegion d(region);
    d.translate(ox_, oy_);
    FXKRegion visible = deviceClip().intersect(d);
    for (const FXKRect& piece : visible.rectangles())
        devFill(piece);
}

void FXKDC::drawRectangle(const FXKRect& r) {
    if (r.empty())
        return;
    // The outline lies inside r: for 5 by 4 pixels the inner 3 by 2 are removed and 14 remain.
    // Filling it as one region paints each corner once, which matters for a function such as
    // BLT_SRC_XOR_DST.
    FXKRegion edges(r);
    edges.subtract(r.inset(1, 1));
    fillRegion(edges);
}

void FXKDC::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The end points go on unclipped, because cutting them here could shift the pixels of a sloped
    // line. devLine has to clip for itself.
    devLine(x1 + ox_, y1 + oy_, x2 + ox_, y2 + oy_);
}

void FXKDC::drawPoint(int32_t x, int32_t y) {
    if (deviceClip().contains(x + ox_, y + oy_))
        devPoint(x + ox_, y + oy_);
}

void FXKDC::drawText(int32_t x, int32_t y, const FXWString& text) {
    // Only a fully empty clip stops the text here; cutting glyphs at the clip's edge is left to
    // devText.
    if (!text.empty() && !deviceClip().empty())
        devText(x + ox_, y + oy_, text);
}

void FXKDC::drawText(int32_t x, int32_t y, const char16_t* text, FXint length) {
    drawText(x, y, FXWString(text, length));
}

void FXKDC::drawImage(const FXImage* image, int32_t x, int32_t y, FXuint blend) {
    if (image)
        drawImagePart(image, FXKRect(x, y, image->getWidth(), image->getHeight()), 0, 0, blend);
}

void FXKDC::drawImagePart(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy, FXuint blend) {
    if (!image || dst.empty())
        return;
    // Keep the source part inside the image; the destination follows.
    FXKRect d = dst.translated(ox_, oy_);
    // A negative source offset moves the destination instead: sx -3 with d.x 10 and d.w 20 becomes
    // sx 0, d.x 13 and d.w 17, so the columns the image does not have stay unpainted.
    if (sx < 0) {
        d.x -= sx;
        d.w += sx;
        sx = 0;
    }
    if (sy < 0) {
        d.y -= sy;
        d.h += sy;
        sy = 0;
    }
    // An offset past the image's end makes the size zero or negative, and the empty test below
    // ends the call.
    d.w = std::min<int32_t>(d.w, image->getWidth() - sx);
    d.h = std::min<int32_t>(d.h, image->getHeight() - sy);
    // This tests only for an overlap. d goes on uncut, so devImage must keep to the clip itself.
    if (d.empty() || !deviceClip().overlaps(d))
        return;
    devImage(image, d, sx, sy, blend);
}

void FXKDC::gradientFill(const FXKRect& r, FXColor from, FXColor to, bool vertical) {
    if (r.empty())
        return;
    FXKRect d = r.translated(ox_, oy_);
    FXKRegion visible = deviceClip().intersect(d);
    // The full rectangle travels beside the visible part so that a line's colour depends on its
    // place in the whole gradient. A partial repaint then matches what is already on the screen.
    if (!visible.empty())
        devGradient(d, visible, from, to, vertical);
}

void FXKDC::devGradient(const FXKRect& full, const FXKRegion& visible, FXColor from, FXColor to,
                        bool vertical) {
    FXColor saved = fg_;
    int32_t n = vertical ? full.h : full.w;
    for (int32_t i = 0; i < n; ++i) {
        FXuint t = n > 1 ? FXuint(int64_t(i) * 255 / (n - 1)) : 0;
        FXKRect band =
            vertical ? FXKRect(full.x, full.y + i, full.w, 1) : FXKRect(full.x + i, full.y, 1, full.h);
        FXKRegion part = FXKRegion(visible).intersect(band);
        if (part.empty())
            continue;
        // devFill paints with the current foreground, so each band sets it and the caller's colour
        // is put back after the loop.
        setForeground(mix(from, to, t));
        for (const FXKRect& p : part.rectangles())
            devFill(p);
    }
    setForeground(saved);
}

void FXKDC::drawIconLook(const FXImage* icon, int32_t x, int32_t y, FXuint look) {
    if (!icon || icon->getWidth() <= 0 || icon->getHeight() <= 0)
        return;
    // The sunken look needs one more column and row for the highlight, which is drawn one pixel
    // right of and below the shape.
    int32_t grow = look == TK_ICON_SUNKEN ? 1 : 0;
    FXKRect d(x + ox_, y + oy_, icon->getWidth() + grow, icon->getHeight() + grow);
    if (!deviceClip().overlaps(d))
        return;
    devIconLook(icon, d, look);
}

void FXKDC::devIconLook(const FXImage* icon, const FXKRect& dst, FXuint look) {
    const FXColor* src = icon->getData();
    if (look == TK_ICON_NORMAL || !src) {
        // Without client pixels there is no shape to work on: drawn as it is.
        devImage(icon, FXKRect(dst.x, dst.y, icon->getWidth(), icon->getHeight()), 0, 0, TK_BLEND_OPAQUE);
        return;
    }
    FXApp* app = icon->getApp();
    FXint w = icon->getWidth(), h = icon->getHeight();
    FXImage look24(app, nullptr, IMAGE_KEEP | IMAGE_OWNED, dst.w, dst.h);
    FXColor* out = look24.getData();
    // The shaded result has the icon's own size, so one index serves both arrays. Colours move
    // halfway to the selection colour while each pixel keeps its alpha, and with it the shape.
    if (look == TK_ICON_SHADED) {
        FXColor sel = app->getSelbackColor();
        for (FXint i = 0; i < w * h; ++i)
            out[i] = (mix(src[i], sel, 128) & 0x00FFFFFFu) | (src[i] & 0xFF000000u);
    } else {
        FXColor hilite = app->getHiliteColor() | FXRGBA(0, 0, 0, 255);
        FXColor shadow = app->getShadowColor() | FXRGBA(0, 0, 0, 255);
        // Everything starts transparent, then the shape is stamped twice from pixels with alpha
        // 128 or more: first the highlight, moved by one pixel, then the shadow over it. The
        // reverse order would let the highlight cover the shadow.
        std::fill(out, out + size_t(dst.w) * size_t(dst.h), FXColor(0));
        for (FXint y = 0; y < h; ++y)
            for (FXint x = 0; x < w; ++x)
                if (FXALPHAVAL(src[y * w + x]) >= 128)
                    out[(y + 1) * dst.w + x + 1] = hilite;
        for (FXint y = 0; y < h; ++y)
            for (FXint x = 0; x < w; ++x)
                if (FXALPHAVAL(src[y * w + x]) >= 128)
                    out[y * dst.w + x] = shadow;
    }
    if (icon->id())
        look24.create(); // the window context draws server images
    devImage(&look24, dst, 0, 0, TK_BLEND_OPAQUE);
}

// Dots go where x + y is even, so the pattern runs on around the corners. The sides leave out the
// first and last rows, and the r.h and r.w tests stop a one-pixel rectangle from being dotted
// twice. At (0,0) with size 4 by 3 the dots are (0,0), (2,0), (0,2), (2,2) and (3,1).
void FXKDC::drawFocusRectangle(const FXKRect& r) {
    if (r.empty())
        return;
    for (int32_t x = r.x; x < r.right(); ++x) {
        if (((x + r.y) & 1) == 0)
            drawPoint(x, r.y);
        if (r.h > 1 && ((x + r.bottom() - 1) & 1) == 0)
            drawPoint(x, r.bottom() - 1);
    }
    for (int32_t y = r.y + 1; y < r.bottom() - 1; ++y) {
        if (((r.x + y) & 1) == 0)
            drawPoint(r.x, y);
        if (r.w > 1 && ((r.right() - 1 + y) & 1) == 0)
            drawPoint(r.right() - 1, y);
    }
}

void FXKDC::drawImageText(int32_t x, int32_t y, const FXWString& text) {
    if (text.empty())
        return;
    std::unique_ptr<FXFontMeasure> own;
    const FXTextMeasure* m = measure_;
    // A measure that was set is preferred; otherwise a temporary one is made, but only for a font
    // already created. With neither, the text is drawn without its background.
    if (!m && font_ && font_->id()) {
        own.reset(new FXFontMeasure(font_));
        m = own.get();
    }
    if (m) {
        FXColor fg = fg_;
        setForeground(bg_);
        // y is the baseline: with ascent 12, descent 4 and y 100 the box covers rows 88 to 103. It
        // must be filled before the text, which it would otherwise cover.
        fillRectangle(FXKRect(x, y - m->getFontAscent(), m->getTextWidth(text),
                              m->getFontAscent() + m->getFontDescent()));
        setForeground(fg);
    }
    drawText(x, y, text);
}

// ---- window ------------------------------------------------------------------------------

namespace {
// X11 drawing requests carry 16-bit coordinates, and a larger value would wrap: 70000 would turn
// into 4464. Here it stops at 32767.
FXint c16(int64_t v) { return FXint(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }
} // namespace

// FOX's event constructor reads the event; without one the context covers
// the whole window. With one, the clip below is the event's rectangle, as
// FOX's own event constructor would set it.
FXKWindowDC::FXKWindowDC(FXWindow* window, FXEvent* event) : window_(window), dc_(window) {
    // dc_ has colours of its own, so the base class's starting values are pushed into it before
    // anything is painted.
    foregroundChanged();
    backgroundChanged();
    if (event)
        setClipRectangle(FXKRect(event->rect.x, event->rect.y, event->rect.w, event->rect.h));
}

FXKWindowDC::~FXKWindowDC() = default;

bool FXKWindowDC::hasCapability(FXuint capability) const {
    // Offscreen images and exact blending (the window's pixels are read
    // back under a translucent image) need more than 8 bits per pixel.
    // A window is no offscreen target and no printer.
    if (capability == TK_DC_CAP_OFFSCREEN || capability == TK_DC_CAP_BLEND)
        return window_->getApp()->getDefaultVisual()->getDepth() > 8;
    return false;
}

FXKRect FXKWindowDC::getTargetBounds() const {
    return FXKRect(0, 0, window_->getWidth(), window_->getHeight());
}

void FXKWindowDC::devFill(const FXKRect& r) { dc_.fillRectangle(c16(r.x), c16(r.y), c16(r.w), c16(r.h)); }
void FXKWindowDC::devLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    dc_.drawLine(c16(x1), c16(y1), c16(x2), c16(y2));
}
void FXKWindowDC::devPoint(int32_t x, int32_t y) { dc_.drawPoint(c16(x), c16(y)); }

void FXKWindowDC::devText(int32_t x, int32_t y, const FXWString& text) {
    if (!dc_.getFont() && !getFont())
        return;
    dc_.drawText(c16(x), c16(y), text.toUTF8());
}

void FXKWindowDC::devImage(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy, FXuint blend) {
    if (!image->id())
        return; // not on the server
    const FXColor* src = image->getData();
    bool translucent = false;
    // Blending is needed when the level is under 255 or a pixel of the part is not opaque; the
    // scan stops at the first such pixel. TK_BLEND_NONE skips the test, and an image without
    // client pixels cannot be tested, so both are drawn by the server.
    if (src && !(blend & TK_BLEND_NONE)) {
        if ((blend & 0xFF) < 255)
            translucent = true;
        for (int32_t y = 0; y < dst.h && !translucent; ++y)
            for (int32_t x = 0; x < dst.w; ++x)
                if (FXALPHAVAL(src[size_t(sy + y) * size_t(image->getWidth()) + size_t(sx + x)]) != 255) {
                    translucent = true;
                    break;
                }
    }
    if (translucent) {
        // Exact blending: read what the window shows under the part, blend
        // in software and put the result back.
        FXImage tmp(window_->getApp(), nullptr, IMAGE_KEEP | IMAGE_OWNED, dst.w, dst.h);
        tmp.create();
        {
            // FOX's contexts of one visual share a GC: this one would inherit
            // the window context's clip (in the window's coordinates) and
            // read back nothing where it excludes the copy's top-left.
            FXDCWindow t(&tmp);
            t.clearClipRectangle();
            t.setFunction(BLT_SRC);
            t.drawArea(window_, c16(dst.x), c16(dst.y), dst.w, dst.h, 0, 0);
        }
        // The shared GC is the window context's again.
        clipChanged();
        functionChanged();
        foregroundChanged();
        backgroundChanged();
        // Brings the copied window pixels from the server to the client, where the loop below can
        // blend them.
        tmp.restore();
        FXColor* px = tmp.getData();
        for (int32_t y = 0; y < dst.h; ++y)
            for (int32_t x = 0; x < dst.w; ++x) {
                FXColor& d = px[size_t(y) * size_t(dst.w) + size_t(x)];
                // The window's pixel counts as opaque whatever alpha came back with it, so the
                // blended result is opaque too.
                d = blendPixel(d | FXRGBA(0, 0, 0, 255),
                               src[size_t(sy + y) * size_t(image->getWidth()) + size_t(sx + x)],
                               blend & 0xFF);
            }
        // The blended pixels go to the server first, since drawArea copies from there. The
        // window's clip is in force again by now and limits the copy.
        tmp.render();
        dc_.drawArea(&tmp, 0, 0, dst.w, dst.h, c16(dst.x), c16(dst.y));
    } else if (const FXIcon* icon = dynamic_cast<const FXIcon*>(image)) {
        // The icon's shape mask works for whole icons only: clip to the part.
        dc_.setClipRegion(toFXRegion(deviceClip().intersect(dst)));
        // The whole icon is placed so that its part falls on dst: with dst.x 50 and sx 8 it is
        // drawn at 42, and the clip hides the rest. clipChanged then restores the context's own
        // clip.
        dc_.drawIcon(icon, c16(dst.x - sx), c16(dst.y - sy));
        clipChanged();
    } else {
        dc_.drawArea(image, sx, sy, dst.w, dst.h, c16(dst.x), c16(dst.y));
    }
}

void FXKWindowDC::clipChanged() {
    if (hasClip())
        dc_.setClipRegion(toFXRegion(deviceClip()));
    else
        dc_.clearClipRectangle();
}

void FXKWindowDC::foregroundChanged() { dc_.setForeground(getForeground()); }
void FXKWindowDC::backgroundChanged() { dc_.setBackground(getBackground()); }
void FXKWindowDC::fontChanged() {
    // A null font leaves dc_ with the font it had.
    if (getFont())
        dc_.setFont(getFont());
}
void FXKWindowDC::functionChanged() { dc_.setFunction(getFunction()); }

// ---- offscreen image ------------------------------------------------------------------

FXKImageDC::FXKImageDC(FXImage* image) : image_(image) {
    if (!image_)
        return;
    if (!image_->getData()) {
        // An image that keeps no pixels on the client (options 0): take the
        // server's pixels for the time of the painting, give them back and
        // drop the copy at the end.
        borrowed_ = true;
        if (image_->id()) {
            image_->restore();
        }
        if (!image_->getData()) {
            // With no server pixels to take, painting starts from transparent black. At least one
            // element is allocated, so an image of zero area still gets a pointer, and IMAGE_OWNED
            // hands the memory to the image.
            size_t n = size_t(std::max(0, image_->getWidth())) * size_t(std::max(0, image_->getHeight()));
            FXColor* pixels = static_cast<FXColor*>(calloc(n ? n : 1, sizeof(FXColor)));
            image_->setData(pixels, IMAGE_OWNED);
        }
    } else if (image_->id()) {
        // The client pixels are what is painted on: the server image (which
        // text is drawn on) starts as they are.
        image_->render();
    }
}

FXKImageDC::~FXKImageDC() {
    if (!image_)
        return;
    if (!borrowed_) {
        flush();
        return;
    }
    // The server image keeps what was painted and the client copy goes: a
    // run of texts that ended the painting is already there.
    if (image_->id()) {
        if (!serverCurrent_ && dirty_)
            image_->render();
        image_->release();
    }
}

bool FXKImageDC::hasCapability(FXuint capability) const {
    return capability == TK_DC_CAP_OFFSCREEN || capability == TK_DC_CAP_BLEND ||
           capability == TK_DC_CAP_OFFSCREEN_TARGET;
}

FXKRect FXKImageDC::getTargetBounds() const {
    // Without an image or pixels the bounds are empty, and so is deviceClip. That is what keeps
    // painting calls from reaching plot with nothing to write to.
    if (!image_ || !image_->getData())
        return FXKRect();
    return FXKRect(0, 0, image_->getWidth(), image_->getHeight());
}

void FXKImageDC::flush() {
    // After a run of text the server is already up to date and dirty_ is false, so this copy back
    // is all that happens. After other painting it does nothing and the render below does the
    // work.
    toClient();
    if (dirty_ && image_ && image_->id())
        image_->render();
    dirty_ = false;
}

// Starts a run of text: pending client pixels go up, and a snapshot is kept for toClient to
// compare with. Further texts return at once and share that snapshot, so a run costs one upload
// and one read back.
void FXKImageDC::toServer() {
    if (serverCurrent_)
        return;
    if (dirty_)
        image_->render();
    dirty_ = false;
    const size_t n = size_t(image_->getWidth()) * size_t(image_->getHeight());
    beforeText_.assign(image_->getData(), image_->getData() + n);
    serverCurrent_ = true;
}

void FXKImageDC::toClient() {
    if (!serverCurrent_)
        return;
    serverCurrent_ = false;
    // The server has no alpha channel: what comes back is opaque. Pixels the
    // text left as they were keep their alpha; the glyphs' pixels are opaque.
    image_->restore();
    FXColor* after = image_->getData();
    // The smaller count keeps the loop inside both arrays if the sizes differ.
    const size_t n = std::min(beforeText_.size(), size_t(image_->getWidth()) * size_t(image_->getHeight()));
    for (size_t i = 0; i < n; ++i)
        if ((after[i] & 0x00FFFFFFu) == (beforeText_[i] & 0x00FFFFFFu))
            after[i] = beforeText_[i];
        else
            after[i] |= 0xFF000000u;
}

// The caller must have called toClient and checked that (x, y) is inside the image. The inverting
// functions leave alpha alone, so XOR twice restores a pixel: FF102030 with white gives FFEFDFCF,
// then FF102030 again. Functions without a case here store the colour as BLT_SRC does.
void FXKImageDC::plot(int32_t x, int32_t y, FXColor c) {
    FXColor& d = image_->getData()[size_t(y) * size_t(image_->getWidth()) + size_t(x)];
    switch (getFunction()) {
    case BLT_NOT_DST:
        d = (~d & 0x00FFFFFFu) | (d & 0xFF000000u);
        break;
    case BLT_SRC_XOR_DST:
        d = ((d ^ c) & 0x00FFFFFFu) | (d & 0xFF000000u);
        break;
    case BLT_DST:
        break;
    default:
        d = c;
        break;
    }
    dirty_ = true;
}

void FXKImageDC::devFill(const FXKRect& r) {
    toClient();
    FXColor c = getForeground();
    for (int32_t y = r.y; y < r.bottom(); ++y)
        for (int32_t x = r.x; x < r.right(); ++x)
            plot(x, y, c);
}

void FXKImageDC::devLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    toClient();
    FXKRegion clip = deviceClip();
    if (clip.empty())
        return;
    // Bresenham; the end point is drawn, as FOX's lines are.
    int64_t dx = std::llabs(int64_t(x2) - x1), dy = -std::llabs(int64_t(y2) - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = x1, y = y1;
    FXKRect b = clip.bounds();
    // dy is negative, so dx - dy is the sum of both distances. Each round moves at least one axis,
    // so the guard cannot cut a line short. From (0,0) to (4,2) the pixels are (0,0), (1,1),
    // (2,1), (3,2) and (4,2).
    for (int64_t guard = 0; guard <= dx - dy + 1; ++guard) {
        // The test against the bounding box is cheap and comes first; it also ensures that the
        // 64-bit position fits the casts to int32_t.
        if (x >= b.x && y >= b.y && x < b.right() && y < b.bottom() && clip.contains(int32_t(x), int32_t(y)))
            plot(int32_t(x), int32_t(y), getForeground());
        if (x == x2 && y == y2)
            break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void FXKImageDC::devPoint(int32_t x, int32_t y) {
    toClient();
    plot(x, y, getForeground());
}

void FXKImageDC::devText(int32_t x, int32_t y, const FXWString& text) {
    // Glyphs come from the server: it gets our pixels first, and they come
    // back when painting returns to this side.
    if (!image_ || !image_->id() || !getFont())
        return;
    toServer();
    FXDCWindow dc(image_);
    dc.setFont(getFont());
    dc.setForeground(getForeground());
    dc.setFunction(getFunction());
    // The base class does not clip text, so the context has to. All settings are made anew because
    // the context lives for this call only.
    dc.setClipRegion(toFXRegion(deviceClip()));
    dc.drawText(c16(x), c16(y), text.toUTF8());
}

void FXKImageDC::devImage(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy, FXuint blend) {
    const FXColor* src = image->getData();
    if (!src)
        return;
    toClient();
    FXint sw = image->getWidth();
    FXint dw = image_->getWidth();
    FXColor* out = image_->getData();
    // drawImagePart checked only for an overlap, so the part is cut to the clip here, before the
    // pixels are written directly.
    FXKRegion visible = deviceClip().intersect(dst);
    for (const FXKRect& r : visible.rectangles())
        for (int32_t y = r.y; y < r.bottom(); ++y)
            for (int32_t x = r.x; x < r.right(); ++x) {
                // Maps a target pixel back to the source: with dst.x 10 and sx 4, column 12 reads
                // source column 6. The function set on the context plays no part; pixels are
                // copied or blended.
                FXColor s = src[size_t(sy + (y - dst.y)) * size_t(sw) + size_t(sx + (x - dst.x))];
                FXColor& d = out[size_t(y) * size_t(dw) + size_t(x)];
                d = (blend & TK_BLEND_NONE) ? s : blendPixel(d, s, blend & 0xFF);
            }
    dirty_ = true;
}

// ---- recording -------------------------------------------------------------------------

bool FXKRecordingDC::hasCapability(FXuint capability) const {
    switch (capability) {
    case TK_DC_CAP_OFFSCREEN:
    case TK_DC_CAP_BLEND:
        return offscreen_;
    case TK_DC_CAP_OFFSCREEN_TARGET:
        return offscreenTarget_;
    case TK_DC_CAP_PRINTER:
        return printer_;
    default:
        return false;
    }
}

// Copies the state in force now, so later changes of colour, function or clip do not alter an
// entry. Without a clip set, the entry holds the target's bounds.
FXKRecordedOp FXKRecordingDC::make(FXKRecordedOp::Kind kind) const {
    FXKRecordedOp op;
    op.kind = kind;
    op.color = getForeground();
    op.function = getFunction();
    op.clip = deviceClip();
    return op;
}

// The base class clips before it calls this, so one fillRectangle over a split clip leaves several
// entries.
void FXKRecordingDC::devFill(const FXKRect& r) {
    FXKRecordedOp op = make(FXKRecordedOp::FILL);
    op.rect = r;
    ops_.push_back(op);
}

void FXKRecordingDC::devLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FXKRecordedOp op = make(FXKRecordedOp::LINE);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    ops_.push_back(op);
}

void FXKRecordingDC::devPoint(int32_t x, int32_t y) {
    FXKRecordedOp op = make(FXKRecordedOp::POINT);
    op.x1 = x;
    op.y1 = y;
    ops_.push_back(op);
}

void FXKRecordingDC::devText(int32_t x, int32_t y, const FXWString& text) {
    FXKRecordedOp op = make(FXKRecordedOp::TEXT);
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    ops_.push_back(op);
}

void FXKRecordingDC::devImage(const FXImage* image, const FXKRect& dst, int32_t sx, int32_t sy,
                              FXuint blend) {
    FXKRecordedOp op = make(FXKRecordedOp::IMAGE);
    op.rect = dst;
    // Only the pointer is kept, so the image must outlive any use of the entry that follows it. x1
    // and y1 hold the source offset here.
    op.image = image;
    op.x1 = sx;
    op.y1 = sy;
    op.blend = blend;
    ops_.push_back(op);
}

void FXKRecordingDC::devGradient(const FXKRect& full, const FXKRegion& visible, FXColor from, FXColor to,
                                 bool vertical) {
    FXKRecordedOp op = make(FXKRecordedOp::GRADIENT);
    op.rect = full;
    op.color = from;
    op.color2 = to;
    op.vertical = vertical;
    // The gradient is one entry rather than the base class's bands. Its clip is the visible part
    // already worked out, and its colour is from instead of the foreground.
    op.clip = visible;
    ops_.push_back(op);
}

// Replaces the base version, which would pass devImage a temporary image and leave its pointer in
// the list after the image is gone. The look is stored in the blend field.
void FXKRecordingDC::devIconLook(const FXImage* icon, const FXKRect& dst, FXuint look) {
    FXKRecordedOp op = make(FXKRecordedOp::ICON);
    op.rect = dst;
    op.image = icon;
    op.blend = look;
    ops_.push_back(op);
}

void FXKRecordingDC::endPage() {
    // Page marks are recorded only when the context stands for a printer; otherwise the call
    // leaves no entry.
    if (printer_)
        ops_.push_back(make(FXKRecordedOp::END_PAGE));
}

void FXKRecordingDC::beginPage() {
    if (printer_)
        ops_.push_back(make(FXKRecordedOp::BEGIN_PAGE));
}

std::string FXKRecordingDC::describe() const {
    // Indexed by op.kind, so the order must follow the Kind enumeration, and a new kind needs its
    // name here.
    static const char* names[] = {"fill",     "line",     "point",      "text", "image",
                                  "gradient", "end-page", "begin-page", "icon"};
    std::string out;
    char buf[160];
    for (const FXKRecordedOp& op : ops_) {
        snprintf(buf, sizeof buf, "%s %d,%d %dx%d (%d,%d)-(%d,%d) #%08x", names[op.kind], op.rect.x,
                 op.rect.y, op.rect.w, op.rect.h, op.x1, op.y1, op.x2, op.y2, op.color);
        out += buf;
        // Text is appended apart from buf because its length has no limit, while the numbers and
        // names above fit the 160 bytes.
        if (op.kind == FXKRecordedOp::TEXT)
            out += " \"" + op.text.toStdUTF8() + "\"";
        out += "\n";
    }
    return out;
}

} // namespace FX
