// Painting a laid-out text: the node tree with its backgrounds (colours,
// gradients, background images, the watermark), children front to back
// through regions, and the text of each node through paint_runs.cpp.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxtheme.h"
#include "richtext/text_layout.h"

namespace FX {

namespace {

// The system's image option that marks a vertical strip of state pictures,
// each getIconHeight() tall (normal, hot, disabled).
constexpr FXuint kImageStateStrip = 0x400;

// Paint flags.
constexpr FXuint kTransparent = kPaintTransparent;
constexpr FXuint kBackground = kPaintBackground;

// Puts the foreground back when the scope ends, early returns included. It holds the DC by
// reference, so it must not outlive it.
struct ForegroundKeeper {
    FXKDC& dc;
    FXColor fg;
    explicit ForegroundKeeper(FXKDC& d) : dc(d), fg(d.getForeground()) {}
    ~ForegroundKeeper() { dc.setForeground(fg); }
};

// A constant node's place in document coordinates is its rectangle plus the scroll offset, on the
// flagged axes only: with just kNodeConstantY set, y = 10 and sy = 100 give 110, and x is
// untouched.
FXKRect nodeRectMoved(const FXKTextLayoutNode& n, FXint sx, FXint sy) {
    FXKRect r = n.rect;
    if (n.flags & kNodeConstantX)
        r.x += sx;
    if (n.flags & kNodeConstantY)
        r.y += sy;
    return r;
}

bool isConstant(const FXKTextLayoutNode& n) { return (n.flags & (kNodeConstantX | kNodeConstantY)) != 0; }

// A colour channel moved a part t of the way from a to b, kept to 8 bits.
FXuint channelAt(FXuint a, FXuint b, float t) {
    // The difference is taken signed because b may be the smaller: a = 200, b = 100, t = 0.25
    // gives k = -100, a step of -25 and a channel of 175.
    FXint k = FXint(b) - FXint(a);
    return FXuint(FXint(a) + FXint(std::trunc(float(k) * t))) & 0xFF;
}

// Whether a node with a background is painted into an offscreen image
// first: where the target allows it and is not such an image already, and
// only with a display (the image is made on it).
bool paintsOffscreen(FXKDC& dc) {
    // The cast stops nesting: descendants of a node that is already painting into an image draw
    // straight into that same image.
    if (!dc.hasCapability(TK_DC_CAP_OFFSCREEN) || dynamic_cast<FXKImageDC*>(&dc))
        return false;
    FXApp* app = FXApp::instance();
    return app && app->isInitialized();
}

} // namespace

FXColor FXKTextLayout::layoutBackColorValue() const {
    // A colour value of 0 means "not set" here, as it does in the gradient code below.
    FXColor c = colorValue(backColor_);
    return c ? c : getDefaultBackColorValue();
}

bool FXKTextLayout::isFlatLook() const { return FXTheme::of(getApp()).isFlatLook(); }

FXColor FXKTextLayout::stockColorValue(FXint number) const { return getStockColorValue(getApp(), number); }

void FXKTextLayout::paint(FXKDC& dc, const FXKRect& clip, bool transparent, FXuint flags) {
    FXKRect r = clip.intersect(root_.rect);
    dc.translate(-root_.rect.x, -root_.rect.y);
    FXKRegion region = dc.getClipRegion();
    // The `transparent` argument decides the transparent bit, whatever the caller passed in
    // `flags`. The background bit is likewise set afresh just below.
    FXuint f = transparent ? (flags | kTransparent) : (flags & ~kTransparent);
    if (!waterImage_ && transparent && isFlatLook())
        f &= ~kBackground;
    else
        f |= kBackground;
    if (!r.empty())
        paintNode(&root_, region, dc, r, f);
    // Undone before the rest is filled, because `clip` and `r` are in the caller's coordinates.
    dc.translate(root_.rect.x, root_.rect.y);
    if (!transparent) {
        // An opaque paint must cover the whole clip, also where the root does not reach: a clip
        // 100 high over a root 60 high at the same top leaves a strip of 40 to fill.
        FXKRegion rest = FXKRegion(clip) - FXKRegion(r);
        if (rest.empty())
            return;
        FXKRegion saved = dc.getClipRegion();
        // Remembered apart from the region, so that a DC which had no clip ends with none instead
        // of with an explicit region.
        bool hadClip = dc.hasClip();
        dc.setClipRegion(rest);
        FXColor c = layoutBackColorValue();
        dc.setBackground(c);
        dc.setForeground(c);
        paintViewBackground(&root_, dc, clip, flags);
        if (hadClip)
            dc.setClipRegion(saved);
        else
            dc.clearClip();
    }
}

// Fills `rect` with the DC's current foreground, except where the watermark goes. The caller must
// have set that colour before the call.
void FXKTextLayout::paintViewBackground(FXKTextLayoutNode*, FXKDC& dc, const FXKRect& rect, FXuint flags) {
    FXKRegion region(rect);
    if (waterImage_ && !(flags & kPaintPrinting)) {
        FXKRect w = waterRect_;
        if (!(flags & kPaintWaterFixedX))
            w.x += scrollX_;
        if (!(flags & kPaintWaterFixedY))
            w.y += scrollY_;
        // The visible part is drawn from the matching offset in the image: a watermark at x = 50
        // and a rectangle starting at x = 80 give a source offset of 30.
        FXKRect p = w.intersect(rect);
        if (!p.empty()) {
            dc.drawImagePart(waterImage_, p, p.x - w.x, p.y - w.y);
            // Taken out so that the fill below does not cover the watermark just drawn.
            region.subtract(p);
        }
    }
    dc.fillRegion(region);
}

// Works by subtraction: R is what is still unpainted, in this node's coordinates. Ordinary
// children paint first and leave R, then the node's background and text fill what is left, then
// come the children that were put off. `rect` must already be in the coordinates that hold after
// the translation below, whereas `r0` is converted here.
void FXKTextLayout::paintNode(FXKTextLayoutNode* node, const FXKRegion& r0, FXKDC& outer, const FXKRect& rect,
                              FXuint f) {
    if (!node || (node->flags & (kNodeHidden | kNodePlaceholder)))
        return;
    FXKRegion R = r0;
    FXint dx = (node->flags & kNodeConstantX) ? scrollX_ : 0;
    FXint dy = (node->flags & kNodeConstantY) ? scrollY_ : 0;
    outer.translate(dx, dy);
    // The origin and the region move in opposite directions, so R still names the same pixels:
    // with scrollY_ = 100, a region at y = 110 becomes one at y = 10, where the constant node's
    // own rectangle lies.
    R.translate(-dx, -dy);

    bool background = (f & kBackground) || node->background;

    // Offscreen first where the target would flicker; not for a transparent
    // paint, whose image would show its own unpainted pixels instead of what
    // lies beneath.
    std::unique_ptr<FXImage> image;
    std::unique_ptr<FXKImageDC> imageDC;
    FXKDC* dcp = &outer;
    if (background && !(f & kTransparent) && !rect.empty() && paintsOffscreen(outer)) {
        image.reset(new FXImage(getApp(), nullptr, IMAGE_KEEP | IMAGE_OWNED, rect.w, rect.h));
        image->create();
        imageDC.reset(new FXKImageDC(image.get()));
        // Maps the corner of `rect` to pixel (0, 0) of the image, so the painting code below uses
        // the same coordinates for either target.
        imageDC->setOrigin(-rect.x, -rect.y);
        imageDC->setFont(outer.getFont());
        imageDC->setForeground(outer.getForeground());
        imageDC->setBackground(outer.getBackground());
        dcp = imageDC.get();
    }
    FXKDC& dc = *dcp;
    auto setClip = [&](const FXKRegion& region) {
        // The image context paints only inside its image: clip in its terms.
        dc.setClipRegion(region);
    };

    StyleCursor cursor = styleChanges_.begin();
    FXKRegion constantArea, spanningArea, spanArea, layerArea;
    std::vector<FXKTextLayoutNode*> layers;
    FXuint stateBits = 0; // 1 constant, 2 row-spanning cell, 4 span, 8 layer
    // A node with a background of its own turns the background bit on for its whole subtree, so
    // children without one still paint what lies behind them.
    FXuint childFlags = background ? (f | kBackground) : (f & ~kBackground);
    bool done = false; // straight to the layers

    if (!R.empty()) {
        for (FXKTextLayoutNode& child : node->children) {
            if (child.flags & kNodeLayer) {
                // Unlike the other kinds, a layer's area is not taken out of R: it is painted
                // transparently at the end and needs finished content beneath it.
                FXKRegion rc = FXKRegion(child.rect) * R;
                layerArea.unite(rc);
                layers.push_back(&child);
                stateBits |= 8;
                continue;
            }
            if (isConstant(child)) {
                FXKRegion rc = FXKRegion(nodeRectMoved(child, scrollX_, scrollY_)) * R;
                if (!rc.empty()) {
                    constantArea.unite(rc);
                    // The area is reserved now and painted later, so neither the following
                    // siblings nor this node's background and text touch it.
                    R.subtract(rc);
                    stateBits |= 1;
                }
                continue;
            }
            if (child.flags & kNodeHidden)
                continue;
            if (child.flags & kNodePlaceholder) {
                // For a placeholder, `parent` leads to the node whose rectangle covers this place;
                // `covered` below picks that node for painting.
                if (child.parent) {
                    FXKRegion rc = FXKRegion(child.parent->rect) * R;
                    if (!rc.empty()) {
                        spanArea.unite(rc);
                        R.subtract(rc);
                        stateBits |= 4;
                    }
                }
                continue;
            }
            FXKRegion rc = FXKRegion(child.rect) * R;
            if (rc.empty())
                continue;
            setClip(rc);
            // A row-spanning cell only reserves its area here; it is painted after the node's own
            // text.
            if (child.flags & kNodeRowspan) {
                spanningArea.unite(rc);
                stateBits |= 2;
            } else {
                paintNode(&child, rc, dc, rc.bounds(), childFlags);
            }
            R.subtract(rc);
            // Nothing is left for the node itself. It is finished only if no child was put off;
            // otherwise the later stages must still run.
            if (R.empty()) {
                if (stateBits == 0)
                    done = true;
                break;
            }
        }
    }

    if (!done) {
        if (background && !R.empty()) {
            setClip(R);
            // A copy, because paintBackground uses up the region it is given, while R must stay
            // whole for the text that goes on top.
            FXKRegion remaining = R;
            paintBackground(node, dc, R, remaining, f, true, 0);
        }
        setClip(R);

        // Text in the gaps between the children's line ranges.
        FXint line = node->firstLine;
        auto gap = [&](FXint end) -> bool {
            if (end > line && !R.empty())
                paintRuns(node, line, end, cursor, dc, rect, childFlags, R);
            return !R.empty();
        };
        bool more = true;
        for (FXKTextLayoutNode& child : node->children) {
            if (child.endLine <= child.firstLine)
                continue;
            if (child.firstLine >= line) {
                if (!gap(std::min(child.firstLine, node->endLine))) {
                    more = false;
                    break;
                }
            }
            // The maximum matters for children whose line ranges overlap: a later child that ends
            // earlier must not move `line` back into lines already passed.
            line = std::max(line, child.endLine);
        }
        if (more && !gap(node->endLine))
            more = false;
        if (!more && stateBits == 0)
            done = true;
    }

    if (!done) {
        // Row-spanning cells, the cells behind span placeholders and the
        // constant children, after the node's own text.
        auto paintArea = [&](FXuint bit, FXKRegion& area, bool removeFirst,
                             FXKTextLayoutNode* (*pick)(FXKTextLayoutNode&), bool moved) -> bool {
            if (!(stateBits & bit))
                return true;
            // Cleared first, so that the test after the area is used up asks whether another kind
            // is still waiting. A false return ends the whole chain of calls below.
            stateBits &= ~bit;
            if (removeFirst)
                R.subtract(area);
            for (FXKTextLayoutNode& child : node->children) {
                FXKTextLayoutNode* target = pick(child);
                if (!target)
                    continue;
                FXKRect cr = moved ? nodeRectMoved(*target, scrollX_, scrollY_) : target->rect;
                FXKRegion rc = FXKRegion(cr) * area;
                if (rc.empty())
                    continue;
                setClip(rc);
                if (moved) {
                    // paintNode moves the origin by the scroll offset itself.
                    FXKRegion inner = rc;
                    // The region goes in unconverted because paintNode shifts it itself, but
                    // paintNode leaves `rect` alone, so the bounds are shifted here.
                    paintNode(target, inner, dc,
                              rc.bounds().translated(target->flags & kNodeConstantX ? -scrollX_ : 0,
                                                     target->flags & kNodeConstantY ? -scrollY_ : 0),
                              childFlags);
                } else {
                    paintNode(target, rc, dc, rc.bounds(), childFlags);
                }
                // Each target takes its part of the area. When several placeholders lead to one
                // cell, the first paints it and the others find nothing left.
                area.subtract(rc);
                if (area.empty())
                    return stateBits != 0;
                R.subtract(rc);
            }
            return true;
        };
        auto spanning = [](FXKTextLayoutNode& c) -> FXKTextLayoutNode* {
            return (c.flags & kNodeRowspan) && !(c.flags & (kNodeHidden | kNodePlaceholder)) ? &c : nullptr;
        };
        auto covered = [](FXKTextLayoutNode& c) -> FXKTextLayoutNode* {
            return (c.flags & kNodePlaceholder) && !(c.flags & kNodeHidden) ? c.parent : nullptr;
        };
        // Constant children that are also layers are left to the layer loop, which would otherwise
        // paint them a second time.
        auto constant = [](FXKTextLayoutNode& c) -> FXKTextLayoutNode* {
            return isConstant(c) && !(c.flags & (kNodeHidden | kNodeLayer)) ? &c : nullptr;
        };
        // With only bit 2 set, using up its area returns false and skips the rest; with bits 2 and
        // 1 set, it returns true and the constants follow.
        if (paintArea(2, spanningArea, true, spanning, false) && paintArea(4, spanArea, true, covered, false))
            paintArea(1, constantArea, false, constant, true);
    }

    // Layers last, transparently, over everything below them.
    if (stateBits & 8) {
        R.subtract(layerArea);
        for (FXKTextLayoutNode* layer : layers) {
            FXKRegion rc = FXKRegion(layer->rect) * layerArea;
            if (rc.empty())
                continue;
            setClip(rc);
            paintNode(layer, rc, dc, rc.bounds(), (f & ~kBackground) | kTransparent);
            // Where layers overlap, the one that comes first among the children keeps the shared
            // area.
            layerArea.subtract(rc);
            if (layerArea.empty())
                break;
            R.subtract(rc);
        }
    }

    if (imageDC) {
        // The image context is closed before its image is drawn to the target. The copy must come
        // before the origin moves back, as `rect` is in the shifted coordinates.
        imageDC.reset();
        outer.drawImage(image.get(), rect.x, rect.y, TK_BLEND_NONE);
    }
    outer.translate(-dx, -dy);
}

// Goes up to the ancestors first, stopping at an opaque node, so their images lie under this
// node's. `remaining` is shared by the whole recursion and shrinks as parts are covered; only the
// outermost call, with `fill` true, colours what is left.
void FXKTextLayout::paintBackground(FXKTextLayoutNode* n, FXKDC& dc, const FXKRegion& clip,
                                    FXKRegion& remaining, FXuint f, bool fill, FXuint constantBits) {
    // Set once, before the recursion, so ancestors painting the watermark's surroundings use the
    // colour of the node being painted.
    if (fill) {
        FXColor c = backColourOf(n, &currentStyle_);
        dc.setBackground(c);
        dc.setForeground(c);
    }
    bool water = waterImage_ && !(f & kPaintPrinting) && !isFlatLook();
    bool opaque = (n->flags & kNodeOpaque) != 0;
    if (n->parent && !opaque)
        paintBackground(n->parent, dc, clip, remaining, f, false,
                        n->flags & (kNodeConstantX | kNodeConstantY));
    if (water && !opaque) {
        FXKRect w = waterRect_;
        if (!(constantBits & kNodeConstantX))
            w.x += scrollX_;
        if (!(constantBits & kNodeConstantY))
            w.y += scrollY_;
        FXKRegion rw = FXKRegion(w) * remaining;
        if (!rw.empty()) {
            paintViewBackground(n, dc, rw.bounds(), f);
            remaining.subtract(rw);
        }
    }
    if (FXImage* img = backgroundImageOf(n)) {
        (void)img;
        FXKRect r = n->background->rect.intersect(clip.bounds());
        if (!r.empty()) {
            FXKRegion rr(r);
            FXKRegion rc = clip;
            if (!(f & kTransparent)) {
                // The image is drawn in two parts: plainly where nothing is painted yet, and as a
                // second pass over what ancestors or the watermark already covered. A transparent
                // paint uses the second pass for the whole clip.
                rr.intersect(remaining);
                if (!rr.empty()) {
                    dc.setClipRegion(rr);
                    drawBackgroundImage(dc, n, false);
                    rc.subtract(rr);
                    remaining.subtract(rr);
                }
            }
            dc.setClipRegion(rc);
            drawBackgroundImage(dc, n, true);
            dc.setClipRegion(clip);
        }
    }
    if (!fill || (f & kTransparent))
        return;
    if (colorValue(n->gradientColor)) {
        fillGradient(dc, n, &n->rect);
        return;
    }
    // Looks for the nearest ancestor with a gradient and paints the slice of it behind this node.
    // A gradient on the root is not taken up this way.
    FXKTextLayoutNode* a = n->parent;
    while (a && a->parent && !colorValue(a->gradientColor))
        a = a->parent;
    if (a && a != &root_ && colorValue(a->gradientColor)) {
        fillGradient(dc, a, &n->rect);
        return;
    }
    ForegroundKeeper keep(dc);
    if (isFlatLook())
        dc.setForeground(stockColorValue(TK_STOCK_COLOR_TIPBACK));
    dc.fillRegion(remaining);
}

// Paints the gradient of `a`, or just the slice that falls in `given`, with end colours worked out
// so that the slice continues the full gradient.
void FXKTextLayout::fillGradient(FXKDC& dc, FXKTextLayoutNode* a, const FXKRect* given) {
    if (isFlatLook()) {
        ForegroundKeeper keep(dc);
        dc.setForeground(stockColorValue(TK_STOCK_COLOR_TIPBACK));
        dc.fillRectangle(given ? *given : a->rect);
        return;
    }
    FXColor saveFg = dc.getForeground(), saveBg = dc.getBackground();
    FXColor ca = colorValue(a->gradientColor);
    FXColor cb = colorValue(a->backColor);
    bool vertical = (a->flags & kNodeVerticalGradient) != 0;
    FXKRect d = a->rect;
    FXColor from = ca, to = cb;
    if (given && *given != a->rect) {
        d = *given;
        // Where `given` is taller than the gradient, the surplus gets the current foreground:
        // heights of 160 and 100 leave 60 plain rows below.
        if (vertical && d.h > a->rect.h) {
            dc.fillRectangle(d.x, d.y + a->rect.h, d.w, d.h - a->rect.h);
            d.h = a->rect.h;
        }
        FXint size = vertical ? a->rect.h : a->rect.w;
        FXint start = vertical ? a->rect.y : a->rect.x;
        FXint dStart = vertical ? d.y : d.x;
        FXint dSize = vertical ? d.h : d.w;
        if (size <= 0) {
            // A node of no extent along the gradient: its first colour.
            dc.setForeground(ca ? ca : saveFg);
            dc.fillRectangle(d);
            dc.setForeground(saveFg);
            return;
        }
        // For a gradient from y = 0 with height 200, a slice at y = 50 of height 100 gives 0.25
        // and 0.75, so a channel running from 0 to 200 goes from 50 to 150.
        float t0 = float(dStart - start) / float(size);
        float t1 = float(dStart + dSize - start) / float(size);
        FXColor a0 = 0, b0 = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            FXuint ch_a = (ca >> shift) & 0xFF, ch_b = (cb >> shift) & 0xFF;
            a0 |= channelAt(ch_a, ch_b, t0) << shift;
            b0 |= channelAt(ch_a, ch_b, t1) << shift;
        }
        // The alpha bits keep a computed black from being 0, which the tests below would take for
        // an unset colour.
        from = a0 | 0xFF000000u;
        to = b0 | 0xFF000000u;
    }
    if (d.empty())
        return;
    if (from)
        dc.setForeground(from);
    if (to)
        dc.setBackground(to);
    FXTheme::GradientFill(dc, d, vertical ? 1 : 0);
    dc.setForeground(saveFg);
    dc.setBackground(saveBg);
}

FXImage* FXKTextLayout::backgroundImageOf(const FXKTextLayoutNode* n) const {
    if (!n || !n->background)
        return nullptr;
    // A hot node without a hover image keeps its normal one.
    if ((n->flags & kNodeHot) && n->background->hoverImage)
        return n->background->hoverImage;
    return n->background->image;
}

void FXKTextLayout::drawBackgroundImage(FXKDC& dc, FXKTextLayoutNode* n, bool secondPass) {
    if (!n->background)
        return;
    const FXKTextBackground& bg = *n->background;
    if (isFlatLook()) {
        ForegroundKeeper keep(dc);
        dc.setForeground(stockColorValue(TK_STOCK_COLOR_TIPBACK));
        dc.fillRectangle(bg.rect);
        return;
    }
    FXImage* img = backgroundImageOf(n);
    if (!img)
        return;
    FXint iw = img->getWidth(), ih = img->getHeight();
    // Besides skipping empty images, this protects the remainders by iw and ih in the tiling
    // below.
    if (iw <= 0 || ih <= 0)
        return;
    FXint iconH = getIconHeight(img);
    if (iconH <= 0)
        iconH = ih;
    FXint s = 0;
    if (getToolkitImageOptions(img) & kImageStateStrip) {
        if (n->flags & kNodeDisabled)
            s = 2 * iconH;
        else if (n->flags & kNodeHot)
            s = iconH;
        // Falls back to the first picture when the strip is too short: pictures of 16 in a height
        // of 32 have no disabled one, since 32 + 16 > 32. Square images are not treated as strips
        // either.
        if (iconH + s > ih || iw == ih)
            s = 0;
    }
    const FXKRect& r = bg.rect;
    // The offsets start the tiling before the rectangle. With iw = 10 and r.w = 35, kPlaceLeft
    // gives ox = 5, so four whole tiles end at the right edge. With iw = 20 and r.w = 50,
    // kPlaceCenter gives ox = 25, which puts one tile at 15 to 35, around the middle.
    if (bg.placement & kPlaceTile) {
        FXint ox = 0, oy = 0;
        if (bg.placement & kPlaceLeft)
            ox = iw - (r.w % iw);
        else if (bg.placement & kPlaceCenter)
            ox = iw - (r.w % (2 * iw)) / 2 + iw / 2;
        if (bg.placement & kPlaceBottom)
            oy = ih - (r.h % ih);
        else if (bg.placement & kPlaceCenterY)
            oy = ih - (r.h % (2 * ih)) / 2 + ih / 2;
        FXTheme::Tile(dc, FXKRect(r.x - ox, r.y - oy, r.w + ox, r.h + oy), img, FXKRect(0, 0, iw, ih));
    } else if (bg.placement & kPlaceBorder) {
        // The toolkit's border painter blends translucent pixels itself.
        FXTheme::DrawBorder(dc, r, img, FXKRect(0, s, iw, iconH), TK_BORDER_ALL);
    } else {
        dc.drawImagePart(img, r, 0, s, secondPass ? TK_BLEND_OPAQUE : TK_BLEND_NONE);
    }
}

} // namespace FX
