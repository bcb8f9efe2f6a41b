/*
 * Paints themed surfaces through an FXKDC and finds the theme that belongs to an application. The
 * image painters build on each other: the short DrawBorder derives margins from the source and
 * calls the long one, which draws the corners itself and hands edges and centre to Tile. They put
 * back the clip they narrow, and drawHighlight puts back the colours it changes, so calls can
 * follow one another on the same dc.
 */
#include "platform/toolkit/fxtheme.h"

#include <algorithm>

#include "platform/toolkit/fxapp.h"

namespace FX {

FXTheme& FXTheme::of(FXApp* app) {
    if (FXToolkitApp* t = FXToolkitApp::of(app))
        return t->getTheme();
    // One object serves all plain applications, so a kind or look set through one of them shows in
    // the others too.
    static FXTheme shared; // plain FOX applications
    return shared;
}

void FXTheme::GradientFill(FXKDC& dc, const FXKRect& r, FXint direction) {
    dc.gradientFill(r, dc.getForeground(), dc.getBackground(), direction == 1);
}

void FXTheme::Tile(FXKDC& dc, const FXKRect& r, const FXImage* image, const FXKRect& source) {
    // An empty source has to stop here, as a step of 0 would keep the loops below from ending.
    if (!image || r.empty() || source.empty())
        return;
    FXKRegion saved = dc.getClipRegion();
    bool hadClip = dc.hasClip();
    dc.intersectClip(r);
    // The 64-bit counters can step past the last tile even when r lies near the 32-bit limit. With
    // r 100 wide from 0 and a source 32 wide, tiles start at 0, 32, 64 and 96, and the clip cuts
    // the last to 4 pixels.
    for (int64_t y = r.y; y < r.bottom(); y += source.h)
        for (int64_t x = r.x; x < r.right(); x += source.w)
            dc.drawImagePart(image, FXKRect(int32_t(x), int32_t(y), source.w, source.h), source.x, source.y);
    if (hadClip)
        dc.setClipRegion(saved);
    else
        dc.clearClip();
}

void FXTheme::DrawBorder(FXKDC& dc, const FXKRect& r, const FXImage* image, const FXKRect& source,
                         FXuint flags) {
    DrawBorder(dc, r, image, source, flags, source.w / 3, source.h / 3, source.w / 3, source.h / 3);
}

void FXTheme::DrawBorder(FXKDC& dc, const FXKRect& r, const FXImage* image, const FXKRect& source,
                         FXuint flags, FXint left, FXint top, FXint right, FXint bottom) {
    if (!image || r.empty() || source.empty())
        return;
    // Source cuts at the margins; the flags decide which parts are drawn.
    FXint sl = std::max(0, left), sr = std::max(0, right), st = std::max(0, top), sb = std::max(0, bottom);
    // Margins that overlap in the source give way to equal halves: 12 and 8 in a source 9 wide
    // become 4 and 4, leaving 1 for the middle.
    if (sl + sr > source.w)
        sl = sr = source.w / 2;
    if (st + sb > source.h)
        st = sb = source.h / 2;
    // Destination cuts: a side without its flag has none (the middle reaches
    // to it); corners shrink when r is smaller than them.
    FXint dl = (flags & TK_BORDER_LEFT) ? sl : 0, dr = (flags & TK_BORDER_RIGHT) ? sr : 0;
    FXint dt = (flags & TK_BORDER_TOP) ? st : 0, db = (flags & TK_BORDER_BOTTOM) ? sb : 0;
    // The corners share a narrow r in proportion: for a width of 10 and corners of 12 and 8, l is
    // 10 * 12 / 20 = 6 and dr the remaining 4. The subtraction makes them meet without a rounding
    // gap.
    if (dl + dr > r.w) {
        FXint l = r.w * dl / std::max(1, dl + dr);
        dr = r.w - l;
        dl = l;
    }
    if (dt + db > r.h) {
        FXint t = r.h * dt / std::max(1, dt + db);
        db = r.h - t;
        dt = t;
    }
    const FXint scw = source.w - sl - sr, sch = source.h - st - sb; // source middle
    const FXint dcw = r.w - dl - dr, dch = r.h - dt - db;           // destination middle
    const FXint sx[3] = {source.x, source.x + sl, source.x + source.w - sr};
    const FXint sy[3] = {source.y, source.y + st, source.y + source.h - sb};
    const FXint sw[3] = {sl, scw, sr}, sh[3] = {st, sch, sb};
    const FXint dx[3] = {r.x, r.x + dl, r.x + r.w - dr};
    const FXint dy[3] = {r.y, r.y + dt, r.y + r.h - db};
    const FXint dw[3] = {dl, dcw, dr}, dh[3] = {dt, dch, db};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !(flags & TK_BORDER_CENTER))
                continue;
            // A side without its flag has a destination size of 0 and drops out here, as does a
            // middle that the margins use up.
            if (sw[col] <= 0 || sh[row] <= 0 || dw[col] <= 0 || dh[row] <= 0)
                continue;
            FXKRect d(dx[col], dy[row], dw[col], dh[row]);
            FXKRect s(sx[col], sy[row], sw[col], sh[row]);
            if (row != 1 && col != 1) {
                // Corner: as it is; a shrunk corner keeps its outer part.
                FXKRegion saved = dc.getClipRegion();
                bool hadClip = dc.hasClip();
                dc.intersectClip(d);
                // The image is anchored at the outer edge and d clips the rest, so a right corner
                // loses its left part when shrunk.
                FXint ax = col == 2 ? int32_t(d.right() - s.w) : d.x;
                FXint ay = row == 2 ? int32_t(d.bottom() - s.h) : d.y;
                dc.drawImagePart(image, FXKRect(ax, ay, s.w, s.h), s.x, s.y);
                if (hadClip)
                    dc.setClipRegion(saved);
                else
                    dc.clearClip();
            } else {
                Tile(dc, d, image, s);
            }
        }
}

void FXTheme::drawHighlight(FXKDC& dc, const FXKRect& r, FXuint style) const {
    if (r.empty())
        return;
    bool hot = (style & TK_HILITE_HOT) != 0;
    FXColor saveFg = dc.getForeground(), saveBg = dc.getBackground();
    // The mask strips the hot bit. TK_HILITE_ITEM and unknown shapes take the default branch.
    switch (style & 0xFF) {
    case TK_HILITE_BAR:
        dc.gradientFill(r, hot ? FXRGB(0xEA, 0xF3, 0xFD) : FXRGB(0xF5, 0xF8, 0xFC),
                        hot ? FXRGB(0xD6, 0xE8, 0xFB) : FXRGB(0xE8, 0xEE, 0xF6), true);
        dc.setForeground(hot ? FXRGB(0x9D, 0xC6, 0xF1) : FXRGB(0xD0, 0xDC, 0xEA));
        // The bottom and right ends of a rectangle lie just outside it, hence the - 1.
        dc.drawLine(r.x, int32_t(r.bottom() - 1), int32_t(r.right() - 1), int32_t(r.bottom() - 1));
        break;
    case TK_HILITE_TEXT:
        dc.setForeground(hot ? FXRGB(0xE5, 0xF3, 0xFB) : FXRGB(0xF2, 0xF7, 0xFC));
        dc.fillRectangle(r.inset(1, 1));
        dc.setForeground(hot ? FXRGB(0x70, 0xC0, 0xE7) : FXRGB(0xB8, 0xD6, 0xF0));
        dc.drawRectangle(r);
        break;
    default:
        dc.gradientFill(r, hot ? FXRGB(0xDC, 0xEB, 0xFC) : FXRGB(0xCB, 0xE2, 0xFA),
                        hot ? FXRGB(0xC1, 0xDB, 0xFC) : FXRGB(0xAE, 0xD0, 0xF7), true);
        dc.setForeground(hot ? FXRGB(0x7D, 0xA2, 0xCE) : FXRGB(0x84, 0xAC, 0xDD));
        dc.drawRectangle(r);
        break;
    }
    dc.setForeground(saveFg);
    dc.setBackground(saveBg);
}

} // namespace FX
