/*
 * Arranges children in rows and paints an image background behind them. The set of row-starting
 * children is a cache: anything that could change it only marks it, and the methods that need it
 * rebuild it first. The background is likewise built by the first paint that needs it and dropped
 * when the size, display or settings change. Both caches must be marked or dropped, never patched,
 * by new code that affects them.
 */
#include "shell/explorer_packer.h"

#include <algorithm>

#include "shell/pane_height.h"

namespace FX {

FXDEFMAP(FXKExplorerPacker)
FXKExplorerPackerMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKExplorerPacker::onPaint),
    FXMAPFUNC(SEL_COMMAND, FXKExplorerPacker::ID_RELAYOUT, FXKExplorerPacker::onCmdRelayout),
    FXMAPFUNC(TK_SEL_DISPLAY_CHANGED, 0, FXKExplorerPacker::onDisplayChanged),
    FXMAPFUNC(TK_SEL_SETTING_CHANGED, 0, FXKExplorerPacker::onSettingChanged),
};
FXIMPLEMENT(FXKExplorerPacker, FXPacker, FXKExplorerPackerMap, ARRAYNUMBER(FXKExplorerPackerMap))

FXKExplorerPacker::FXKExplorerPacker() { flags |= FLAG_RECALC; }

FXKExplorerPacker::FXKExplorerPacker(FXComposite* parent, FXuint options, FXint x, FXint y, FXint w, FXint h,
                                     FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(parent, options, x, y, w, h, pl, pr, pt, pb, hs, vs) {
    // Children are added after construction, so the rows can only be worked out at first use.
    flags |= FLAG_RECALC;
    if (IsUsingPaint24(getApp()))
        setPaint24(this, true);
}

FXKExplorerPacker::~FXKExplorerPacker() { dropBackground(); }

// Clearing the pointer is what makes the next paint24() build a new image; calling this without an
// image is harmless.
void FXKExplorerPacker::dropBackground() {
    delete background_; // destroys the server side too
    background_ = nullptr;
}

// A LAYOUT_SIDE_LEFT child starts a row if it is the first or follows a shown child without that
// hint; such a child also makes the last left child before it a row start. With left children A,
// B, C and then a plain D, A is entered first, B and C are passed over, and D enters C: the rows
// are A B and C D. Plain children with no left child before them all share the row of the first
// child.
void FXKExplorerPacker::rebuildRows() {
    rows_.clear();
    FXWindow* anchor = getFirst();
    bool rowOpen = true;
    for (FXWindow* child = getFirst(); child; child = child->getNext()) {
        if (child->getLayoutHints() & LAYOUT_SIDE_LEFT) {
            anchor = child;
            if (rowOpen)
                rows_.insert(child);
            rowOpen = false;
        } else if (child->shown()) {
            rowOpen = true;
            rows_.insert(anchor);
        }
    }
    // Remembered so that an added or removed child is noticed even if nobody called recalc().
    rowsChildCount_ = numChildren();
    flags &= ~FLAG_RECALC;
}

void FXKExplorerPacker::rebuildRowsIfMarked() {
    // Children added or removed since the last rebuild mark it too.
    if ((flags & FLAG_RECALC) || numChildren() != rowsChildCount_)
        rebuildRows();
}

// The mark is set before the base class passes the request on, so a later layout finds the rows
// stale.
void FXKExplorerPacker::recalc() {
    flags |= FLAG_RECALC;
    FXPacker::recalc();
}

bool FXKExplorerPacker::isRowStart(FXWindow* child) {
    rebuildRowsIfMarked();
    return rows_.count(child) != 0;
}

void FXKExplorerPacker::layout() {
    rebuildRowsIfMarked();
    // The image is made to the window's exact size, so it is useless after a resize.
    if (background_ && (background_->getWidth() != width || background_->getHeight() != height))
        dropBackground();
    const FXint left = border + padleft;
    FXint x = left;
    FXint y = border + padtop;
    const FXint available = width - padleft - padright - 2 * border;
    FXint remaining = available;
    // Still 0 at the first row start, which therefore stays at the top padding.
    FXint lastHeight = 0;
    for (FXWindow* child = getFirst(); child; child = child->getNext()) {
        if (!child->shown())
            continue;
        if (rows_.count(child)) {
            x = left;
            y += lastHeight;
            remaining = available;
        }
        // A filling child takes all that is left of its row: with 300 available and a 100 wide
        // child before it, it gets 200. A second filling child after it gets 0.
        const FXint w = (child->getLayoutHints() & LAYOUT_FILL_X) ? remaining : child->getDefaultWidth();
        const FXint h = paneHeightForWidth(child, w);
        // The remaining width turns negative when the children before are wider than the row,
        // hence the limit at 0.
        child->position(x, y, std::max(0, w), std::max(0, h));
        x += w;
        remaining -= w;
        lastHeight = h;
    }
    flags &= ~FLAG_DIRTY;
}

FXint FXKExplorerPacker::getDefaultWidth() {
    rebuildRowsIfMarked();
    FXint rowSum = 0, widest = 0;
    for (FXWindow* child = getFirst(); child; child = child->getNext()) {
        if (!child->shown())
            continue;
        rowSum += child->getDefaultWidth();
        if (rows_.count(child)) {
            widest = std::max(widest, rowSum);
            rowSum = 0;
        }
    }
    return padleft + padright + widest + 2 * border;
}

FXint FXKExplorerPacker::getHeightForWidth(FXint w) {
    rebuildRowsIfMarked();
    const FXint inner = w - padleft - padright - 2 * border;
    FXint sum = 0;
    for (FXWindow* row : rows_)
        sum += paneHeightForWidth(row, inner);
    return padtop + padbottom + sum + 2 * border;
}

// Measured at the current width, so the answer can change after a resize.
FXint FXKExplorerPacker::getDefaultHeight() { return getHeightForWidth(width); }

long FXKExplorerPacker::onPaint(FXObject* sender, FXSelector sel, void* ptr) {
    // Both this window and the application must use the paint24 route; otherwise FXPacker paints
    // and the image is never built.
    if (!usesPaint24(this) || !IsUsingPaint24(getApp()))
        return FXPacker::onPaint(sender, sel, ptr);
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

void FXKExplorerPacker::paint24(FXKDC& dc, const FXKRect& dirty) {
    // An image without area cannot be created.
    if (width <= 0 || height <= 0)
        return;
    if (!background_) {
        FXToolkitApp* app = FXToolkitApp::of(getApp());
        const FXBuiltinImage* builtin = findBuiltinImage("toolbarbackground_res");
        // If the application object, the built-in image or the loading fails, background_ stays
        // null. The plain fill below then stands in, and the next paint tries again.
        FXImage* png =
            app && builtin ? app->loadImage(builtin->data, builtin->size, TK_IMAGE_DEFAULT) : nullptr;
        if (png) {
            png->create();
            // Kept on the client: painting copies parts of it.
            background_ = new FXImage(getApp(), nullptr, IMAGE_KEEP | IMAGE_OWNED, width, height);
            background_->create();
            {
                // The inner block ends the drawing context before the source image is freed and
                // before the result is copied to the window.
                FXKImageDC idc(background_);
                idc.setForeground(backColor);
                const FXKRect source(0, 0, png->getWidth(), png->getHeight());
                // The target is never narrower than the source. With a 200 wide source, a 150 wide
                // window gets a 200 wide target whose right 50 pixels fall outside the image; a
                // 300 wide window gets a 300 wide one.
                const FXKRect target = width < png->getWidth() ? FXKRect(0, 0, png->getWidth(), height)
                                                               : FXKRect(0, 0, width, height);
                FXTheme::DrawBorder(idc, target, png, source, TK_BORDER_ALL);
            }
            app->freeImage(png);
        }
    }
    if (!background_) {
        dc.setForeground(backColor);
        dc.fillRectangle(dirty);
        return;
    }
    // Source and destination use the same coordinates, so the pieces of separate repaints join
    // without a seam.
    dc.drawImagePart(background_, dirty, dirty.x, dirty.y, TK_BLEND_NONE);
}

long FXKExplorerPacker::onCmdRelayout(FXObject*, FXSelector, void*) {
    // Only marks the rows; they are rebuilt when next asked for, and no layout is requested here.
    flags |= FLAG_RECALC;
    return 0;
}

long FXKExplorerPacker::onDisplayChanged(FXObject* sender, FXSelector sel, void* ptr) {
    // The image is dropped whether or not paint24 is in use now. If it is, the children are made
    // transparent so that the new background shows through them.
    dropBackground();
    if (IsUsingPaint24(getApp())) {
        setPaint24(this, true);
        for (FXWindow* child = getFirst(); child; child = child->getNext())
            setTransparent(child, true);
    }
    return FXToolkitWindow::onDisplayChanged(sender, sel, ptr);
}

long FXKExplorerPacker::onSettingChanged(FXObject* sender, FXSelector sel, void* ptr) {
    // The image was drawn with the old backColor set, which a settings change may replace.
    dropBackground();
    return FXToolkitWindow::onSettingChanged(sender, sel, ptr);
}

} // namespace FX
