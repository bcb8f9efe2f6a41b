/*
 * Turns PNG bytes in memory into FOX images and icons, and paints the toolkit's own pictures in
 * code. The make functions check the structure of the bytes, then construct an object and let FOX
 * decode into it; a failure at either step gives null. The built-in pictures go the other way:
 * shapes are painted on a Canvas, encoded as PNG and handed out as name, pointer and size, which
 * the make functions can take as input. The CRC table and the built-in set are shared by all
 * callers and built on first use.
 */
#include "platform/toolkit/fximage.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace FX {

// ---- options ---------------------------------------------------------------------

FXuint imageOptionsToFox(FXuint options, bool icon) {
    FXuint fox = IMAGE_KEEP;
    if (options & TK_IMAGE_OPAQUE)
        fox |= IMAGE_OPAQUE;
    (void)icon; // icons take their shape from the alpha channel (no IMAGE_OPAQUE)
    return fox;
}

// ---- PNG structure check ------------------------------------------------------------

namespace {

uint32_t crcTable[256];
std::once_flag crcOnce;

// Fills one entry per byte value by running eight shift steps of the bit-reversed CRC-32
// polynomial, so that crc32Of can handle a whole byte with one lookup.
void makeCrcTable() {
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
}

uint32_t crc32Of(const uint8_t* p, size_t n) {
    // Threads may check images at the same time; call_once makes the others wait until the table
    // is complete.
    std::call_once(crcOnce, makeCrcTable);
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = crcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t be32(const uint8_t* p) {
    // The casts come before the shifts because a byte is promoted to signed int, where shifting
    // 0x80 or more left by 24 would not fit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace

// Walks the chunks by their length fields without decompressing anything, so a true result does
// not yet mean that the pixels decode; loadInto still has to check that. The walk ends at the
// first IEND, and bytes after it are not looked at.
bool isCompletePNG(const void* data, size_t size) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size < 8 || memcmp(p, sig, 8) != 0)
        return false;
    size_t pos = 8;
    bool first = true, haveData = false;
    // A chunk takes at least 12 bytes: length, type and CRC of 4 each. This condition also keeps
    // `size - pos - 12` below from wrapping around.
    while (pos + 12 <= size) {
        uint32_t len = be32(p + pos);
        // Comparing the length with what is left, instead of adding it to `pos`, cannot overflow.
        // It must come before the CRC check, which reads up to the end of the chunk.
        if (len > 0x7FFFFFFFu || len > size - pos - 12)
            return false;
        const uint8_t* type = p + pos + 4;
        // The CRC covers the type and the data but not the length field, hence len + 4 bytes
        // starting at the type.
        if (be32(p + pos + 8 + len) != crc32Of(type, size_t(len) + 4))
            return false;
        if (first) {
            if (memcmp(type, "IHDR", 4) != 0 || len != 13)
                return false;
            // The IHDR data follows the 4 type bytes: width first, then height. Limiting both here
            // rejects huge pictures before FOX allocates pixels for them.
            uint32_t w = be32(type + 4), h = be32(type + 8);
            if (w == 0 || h == 0 || w > 16384 || h > 16384)
                return false;
            first = false;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            haveData = true;
        } else if (memcmp(type, "IEND", 4) == 0) {
            return haveData;
        }
        // Steps over data and framing: after the signature at 8, an IHDR of 13 bytes puts the next
        // chunk at 8 + 25 = 33.
        pos += size_t(len) + 12;
    }
    return false; // no IEND: truncated
}

// ---- images ------------------------------------------------------------------------------

FXIMPLEMENT(FXKPNGImage, FXPNGImage, nullptr, 0)
FXIMPLEMENT(FXKPNGIcon, FXPNGIcon, nullptr, 0)

FXKPNGImage::FXKPNGImage(FXApp* app, FXuint options)
    : FXPNGImage(app, nullptr, imageOptionsToFox(options ? options : TK_IMAGE_DEFAULT, false), 1, 1),
      tkOptions_(options ? options : TK_IMAGE_DEFAULT) {}

FXKPNGIcon::FXKPNGIcon(FXApp* app, FXuint options, FXColor transparent)
    : FXPNGIcon(app, nullptr, transparent, imageOptionsToFox(options ? options : TK_ICON_DEFAULT, true), 1,
                1),
      tkOptions_(options ? options : TK_ICON_DEFAULT) {}

namespace {
// A picture counts as a strip when its height is a larger whole multiple of its width: 13 x 156
// gives 13, 32 x 32 gives 32, and 10 x 25 gives 25. A 1 x 32 gradient also meets the test and
// gives 1. The check on w comes first, so the remainder never divides by zero.
FXint stripFrameHeight(FXint w, FXint h) { return (w > 0 && h > w && h % w == 0) ? w : h; }
} // namespace

FXint FXKPNGImage::getIconHeight() const { return stripFrameHeight(getWidth(), getHeight()); }
FXint FXKPNGIcon::getIconHeight() const { return stripFrameHeight(getWidth(), getHeight()); }

namespace {
// Takes ownership of `image`: it is returned on success and deleted on failure, so callers can
// pass a fresh object straight in. The caller's bytes are only read; the const_cast is there
// because the stream's open takes a non-const pointer for both directions.
template <typename T>
T* loadInto(T* image, const void* data, size_t size) {
    FXMemoryStream ms;
    ms.open(FXStreamLoad, FXuval(size), static_cast<FXuchar*>(const_cast<void*>(data)));
    bool ok = image->loadPixels(ms);
    ms.close();
    if (!ok || !image->getData()) {
        delete image;
        return nullptr;
    }
    return image;
}
} // namespace

FXKPNGImage* makePNGImage(FXApp* app, const void* data, size_t size, FXuint options) {
    if (!app || !isCompletePNG(data, size))
        return nullptr;
    return loadInto(new FXKPNGImage(app, options), data, size);
}

FXKPNGIcon* makePNGIcon(FXApp* app, const void* data, size_t size, FXuint options, FXColor transparent) {
    if (!app || !isCompletePNG(data, size))
        return nullptr;
    return loadInto(new FXKPNGIcon(app, options, transparent), data, size);
}

// The two classes have no common base that holds the options, so each is tried in turn. A null
// image fails both casts and gives 0.
FXuint getToolkitImageOptions(const FXImage* image) {
    if (auto* i = dynamic_cast<const FXKPNGImage*>(image))
        return i->getToolkitOptions();
    if (auto* i = dynamic_cast<const FXKPNGIcon*>(image))
        return i->getToolkitOptions();
    return 0;
}

FXint getIconHeight(const FXImage* image) {
    if (!image)
        return 0;
    if (auto* i = dynamic_cast<const FXKPNGImage*>(image))
        return i->getIconHeight();
    if (auto* i = dynamic_cast<const FXKPNGIcon*>(image))
        return i->getIconHeight();
    return image->getHeight();
}

// ---- built-in images ---------------------------------------------------------------------

namespace {

// A picture in memory, stored row by row from the top. Pixels start as 0, which is fully
// transparent, so whatever is not painted stays see-through in the PNG. Drawing outside the bounds
// is ignored, so the shapes need no clipping of their own.
struct Canvas {
    FXint w, h;
    std::vector<FXColor> px;
    Canvas(FXint width, FXint height) : w(width), h(height), px(size_t(width) * size_t(height), 0) {}
    void set(FXint x, FXint y, FXColor c) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
    void rect(FXint x, FXint y, FXint rw, FXint rh, FXColor c) {
        for (FXint j = y; j < y + rh; ++j)
            for (FXint i = x; i < x + rw; ++i)
                set(i, j, c);
    }
    void frame(FXint x, FXint y, FXint rw, FXint rh, FXColor c) {
        rect(x, y, rw, 1, c);
        rect(x, y + rh - 1, rw, 1, c);
        rect(x, y, 1, rh, c);
        rect(x + rw - 1, y, 1, rh, c);
    }
    // Composites colour c with coverage a (0..1) over the pixel.
    void blend(FXint x, FXint y, FXColor c, double a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0)
            return;
        FXColor& d = px[size_t(y) * size_t(w) + size_t(x)];
        double sa = a * FXALPHAVAL(c) / 255.0, da = FXALPHAVAL(d) / 255.0;
        double oa = sa + da * (1 - sa);
        // A fully transparent colour over an empty pixel has no resulting alpha, and the channels
        // below divide by it.
        if (oa <= 0)
            return;
        // Colours are stored without alpha multiplied in, so the weighted sum is divided by the
        // resulting alpha. An opaque colour at coverage 0.5 over an empty pixel keeps its full
        // channel values and gets alpha 128.
        auto ch = [&](FXuint s, FXuint t) { return FXuint(std::lround((s * sa + t * da * (1 - sa)) / oa)); };
        d = FXRGBA(ch(FXREDVAL(c), FXREDVAL(d)), ch(FXGREENVAL(c), FXGREENVAL(d)),
                   ch(FXBLUEVAL(c), FXBLUEVAL(d)), FXuint(std::lround(oa * 255)));
    }
    std::vector<FXuchar> png() const {
        FXMemoryStream ms;
        ms.open(FXStreamSave, nullptr);
        fxsavePNG(ms, px.data(), w, h);
        // The write position is the length of the PNG. It is read before the buffer is taken,
        // since the size takeBuffer reports is that of the allocation, which can be larger.
        FXlong n = ms.position();
        FXuchar* buffer = nullptr;
        FXuval cap = 0;
        ms.takeBuffer(buffer, cap);
        ms.close();
        std::vector<FXuchar> out(buffer, buffer + (n > 0 ? size_t(n) : 0));
        // takeBuffer passed ownership of the memory to this function, so it is freed here with
        // FOX's own call once the bytes are copied.
        FXFREE(&buffer);
        return out;
    }
};

// Coverage of a shape given as an inside test, 4 x 4 samples per pixel.
template <typename F>
void fill(Canvas& c, FXColor colour, F inside) {
    for (FXint y = 0; y < c.h; ++y)
        for (FXint x = 0; x < c.w; ++x) {
            // Samples lie at offsets 0.125, 0.375, 0.625 and 0.875 in both directions. With 8 of
            // the 16 inside, the colour is blended at 0.5, which smooths the edges.
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0))
                        ++n;
            if (n)
                c.blend(x, y, colour, n / 16.0);
        }
}

// Distance from point p to the segment a-b. Comparing it with a radius gives a stroke with round
// ends.
double segDist(double px, double py, double ax, double ay, double bx, double by) {
    double vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    // t is the place along the segment nearest to p, clamped to its ends. For (19, 19) and the
    // segment (16, 14)-(16, 24), t is 50 / 100 = 0.5 and the distance 3. A segment of no length
    // uses t = 0, its start point.
    double t = (vx * vx + vy * vy) > 0 ? (wx * vx + wy * vy) / (vx * vx + vy * vy) : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

void drawCheckboxStrip(Canvas& c, bool themed) {
    const FXColor border = themed ? FXRGB(0x1C, 0x51, 0x80) : FXRGB(0x80, 0x80, 0x80);
    const FXColor mark = themed ? FXRGB(0x21, 0xA1, 0x21) : FXRGB(0x20, 0x20, 0x20);
    for (int state = 0; state < 3; ++state)
        for (int variant = 0; variant < 4; ++variant) {
            // Each check state holds its four variants in a row: checked and pressed is cell 1 * 4
            // + 2 = 6, which starts at y = 78. Twelve cells need a canvas 156 high.
            FXint y0 = (state * 4 + variant) * 13;
            FXColor fillc = variant == 1   ? FXRGB(0xE8, 0xF2, 0xFE)
                            : variant == 2 ? FXRGB(0xC8, 0xD8, 0xEC)
                            : variant == 3 ? FXRGB(0xF0, 0xF0, 0xF0)
                                           : FXRGB(0xFF, 0xFF, 0xFF);
            FXColor b = variant == 3 ? FXRGB(0xB0, 0xB0, 0xB0) : border;
            FXColor m = variant == 3 ? FXRGB(0xA0, 0xA0, 0xA0) : mark;
            c.rect(0, y0, 13, 13, fillc);
            c.frame(0, y0, 13, 13, b);
            if (state == 1) {
                // A check mark: down from (3,6) to (5,9), up to (10,3).
                for (FXint i = 0; i < 3; ++i)
                    c.rect(3 + i, y0 + 5 + i, 1, 3, m);
                // Starts beside the first stroke's last column at the same rows, 7 to 9, so that
                // the two join, and rises to rows 3 to 5 at x = 10.
                for (FXint i = 0; i < 5; ++i)
                    c.rect(6 + i, y0 + 7 - i, 1, 3, m);
            } else if (state == 2) {
                c.rect(3, y0 + 3, 7, 7, m);
            }
        }
}

void drawExpanderStrip(Canvas& c) {
    for (int row = 0; row < 3; ++row) {
        FXint y0 = row * 9;
        FXColor b = row == 2 ? FXRGB(0x33, 0x99, 0xFF) : FXRGB(0x91, 0x91, 0x91);
        c.rect(0, y0, 9, 9, FXRGB(0xFF, 0xFF, 0xFF));
        c.frame(0, y0, 9, 9, b);
        c.rect(2, y0 + 4, 5, 1, FXRGB(0x20, 0x20, 0x20));
        // Just the middle row lacks the upright bar; the hot row is a plus with a blue frame.
        if (row != 1)
            c.rect(4, y0 + 2, 1, 5, FXRGB(0x20, 0x20, 0x20));
    }
}

void drawToolbarBackground(Canvas& c) {
    for (FXint y = 0; y < c.h; ++y) {
        // t runs from 0 in the top row to 255 in the bottom row, so both end colours are met
        // exactly. The canvas must be at least two rows high, or this divides by zero. In row 16
        // of 32, t is 131 and red is 237.
        FXuint t = FXuint(y * 255 / (c.h - 1));
        auto mix = [&](FXuint a, FXuint b) { return (a * (255 - t) + b * t) / 255; };
        c.rect(0, y, c.w, 1, FXRGB(mix(0xFF, 0xDC), mix(0xFF, 0xE6), mix(0xFF, 0xF4)));
    }
}

enum IconKind {
    ICON_STOP,
    ICON_INFO,
    ICON_ATTENTION,
    ICON_HELP
};

// Paints from back to front: a dark outer shape, a smaller light one that leaves the dark as a
// rim, then the symbol. The coordinates are fixed for a 32 x 32 canvas.
void drawMessageIcon(Canvas& c, IconKind kind) {
    auto circle = [](double x, double y) { return (x - 16) * (x - 16) + (y - 16) * (y - 16) <= 15 * 15; };
    auto inner = [](double x, double y) { return (x - 16) * (x - 16) + (y - 16) * (y - 16) <= 13.5 * 13.5; };
    const FXColor white = FXRGB(0xFF, 0xFF, 0xFF);
    switch (kind) {
    case ICON_STOP:
        fill(c, FXRGB(0x9C, 0x10, 0x10), circle);
        fill(c, FXRGB(0xE0, 0x30, 0x30), inner);
        fill(c, white, [](double x, double y) {
            return segDist(x, y, 10.5, 10.5, 21.5, 21.5) <= 2.0 ||
                   segDist(x, y, 21.5, 10.5, 10.5, 21.5) <= 2.0;
        });
        break;
    case ICON_INFO:
    case ICON_HELP:
        fill(c, FXRGB(0x10, 0x40, 0x9C), circle);
        fill(c, FXRGB(0x30, 0x78, 0xD8), inner);
        if (kind == ICON_INFO) {
            fill(c, white, [](double x, double y) {
                return (x - 16) * (x - 16) + (y - 9.5) * (y - 9.5) <= 2.3 * 2.3 ||
                       segDist(x, y, 16, 14, 16, 24) <= 1.9;
            });
        } else {
            fill(c, white, [](double x, double y) {
                double dx = x - 16, dy = y - 12.5, r = std::sqrt(dx * dx + dy * dy);
                // A ring between radii 2.8 and 6.2 without its lower left quarter (y grows
                // downwards). Its open end at (16, 17) is where the stem begins.
                bool arc = std::fabs(r - 4.5) <= 1.7 && !(dx < 0 && dy > 0);
                return arc || segDist(x, y, 16, 17, 16, 20) <= 1.7 ||
                       (x - 16) * (x - 16) + (y - 24) * (y - 24) <= 2.0 * 2.0;
            });
        }
        break;
    case ICON_ATTENTION: {
        auto tri = [](double inset) {
            // `inset` is captured by value because the returned test outlives the call to tri.
            return [inset](double x, double y) {
                // Triangle with apex (16, 2) and base y = 29 from x = 1 to 31.
                double top = 2 + inset * 2.2, bottom = 29 - inset;
                if (y < top || y > bottom)
                    return false;
                // Half the width at this height: 0 at the apex and 15 at y = 29, less the inset.
                // With inset 1.5 the top moves to 5.3, where half is still about 0.18, so the
                // inner triangle keeps its point.
                double half = (y - 2) * 15.0 / 27.0 - inset * 1.1;
                return std::fabs(x - 16) <= half;
            };
        };
        fill(c, FXRGB(0xA0, 0x78, 0x00), tri(0));
        fill(c, FXRGB(0xFF, 0xCC, 0x22), tri(1.5));
        fill(c, FXRGB(0x20, 0x20, 0x20), [](double x, double y) {
            return segDist(x, y, 16, 11, 16, 20) <= 1.8 ||
                   (x - 16) * (x - 16) + (y - 24.5) * (y - 24.5) <= 1.9 * 1.9;
        });
        break;
    }
    }
}

// Owns the names and PNG bytes that `table` points into. A copy's table would still point into the
// source, so the set is used in place.
struct BuiltinSet {
    std::vector<std::string> names;
    std::vector<std::vector<FXuchar>> blobs;
    std::vector<FXBuiltinImage> table;

    void add(const char* name, const Canvas& c) {
        names.push_back(name);
        blobs.push_back(c.png());
    }
    BuiltinSet() {
        {
            Canvas c(13, 156);
            drawCheckboxStrip(c, false);
            add("checkbox_res", c);
        }
        {
            Canvas c(13, 156);
            drawCheckboxStrip(c, true);
            add("checkbox_v_res", c);
        }
        {
            Canvas c(9, 27);
            drawExpanderStrip(c);
            add("treeexpandcollapse_res", c);
        }
        {
            Canvas c(1, 32);
            drawToolbarBackground(c);
            add("toolbarbackground_res", c);
        }
        {
            Canvas c(32, 32);
            drawMessageIcon(c, ICON_STOP);
            add("fox_stop_ico_res", c);
        }
        {
            Canvas c(32, 32);
            drawMessageIcon(c, ICON_INFO);
            add("fox_info_ico_res", c);
        }
        {
            Canvas c(32, 32);
            drawMessageIcon(c, ICON_ATTENTION);
            add("fox_attention_ico_res", c);
        }
        {
            Canvas c(32, 32);
            drawMessageIcon(c, ICON_HELP);
            add("fox_help_ico_res", c);
        }
        // The table is filled only after the last add: growing `names` moves the strings, and
        // short ones keep their characters inside the object, so earlier c_str() pointers would
        // dangle.
        for (size_t i = 0; i < names.size(); ++i)
            table.push_back({names[i].c_str(), blobs[i].data(), FXuint(blobs[i].size())});
    }
};

} // namespace

const FXBuiltinImage* findBuiltinImage(const char* name) {
    // The first call, even one with a null name, draws and encodes the whole set; later calls just
    // search it. Returned entries stay valid until static objects are destroyed at exit.
    static const BuiltinSet set;
    if (!name)
        return nullptr;
    for (const FXBuiltinImage& b : set.table)
        if (strcmp(b.name, name) == 0)
            return &b;
    return nullptr;
}

} // namespace FX
