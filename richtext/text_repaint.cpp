// The layout's side of its window: repaint requests (a content rectangle,
// a node and the fixed areas above it), the view geometry handed in by the
// view and the watermark placed from it.
#include <algorithm>

#include "richtext/text_layout.h"

namespace FX {

// Turns areas of the laid-out text into window updates, keeps the view geometry and prints the
// text page by page. Repaint requests all end in update(), which does nothing while no owner
// window is set. Printing borrows the same layout, view rectangle and scroll offset the screen
// uses, so paginate() saves them first and puts them back at the end.
void FXKTextLayout::setOrigin(FXint x, FXint y) {
    originX_ = x;
    originY_ = y;
}

void FXKTextLayout::update(const FXKRect& rect) {
    if (ownerWindow_)
        ownerWindow_->update(rect.x, rect.y, rect.w, rect.h);
}

void FXKTextLayout::invalidate(const FXKRect& rect) {
    update(rect.translated(originX_ - marginLeft_, originY_ - marginTop_));
}

void FXKTextLayout::invalidateNode(FXKTextLayoutNode* node) {
    if (!node)
        return;
    // The parent's area is repainted rather than the node's own; a root, which has no parent,
    // stands for itself.
    FXKTextLayoutNode* n = node->parent ? node->parent : node;
    auto constantRect = [this](const FXKTextLayoutNode* c) { return c->rect.translated(scrollX_, scrollY_); };
    if (n->flags & (kNodeConstantX | kNodeConstantY)) {
        update(constantRect(n));
        return;
    }
    update(n->rect);
    // The climb ends at the nearest fixed ancestor and leaves out the root, since a node without a
    // parent fails the loop's test.
    for (FXKTextLayoutNode* a = n->parent; a && a->parent; a = a->parent) {
        if (a->flags & (kNodeConstantX | kNodeConstantY)) {
            update(constantRect(a));
            break;
        }
    }
}

void FXKTextLayout::setViewRect(const FXKRect& rect) {
    viewRect_ = rect;
    placeViewImage();
}

void FXKTextLayout::placeViewImage() {
    if (waterImage_) {
        FXint iw = waterImage_->getWidth(), ih = waterImage_->getHeight();
        // Bottom right corner: a view of 0, 0, 800, 600 and a 100 by 50 image give 700, 550, 100,
        // 50.
        waterRect_ = FXKRect(viewRect_.w - viewRect_.x - iw, viewRect_.h - viewRect_.y - ih, iw, ih);
    } else {
        waterRect_ = FXKRect(0, 0, viewRect_.w, viewRect_.h);
    }
}

void FXKTextLayout::setMargins(FXint left, FXint right, FXint top, FXint bottom) {
    marginLeft_ = left;
    marginRight_ = right;
    marginTop_ = top;
    marginBottom_ = bottom;
}

bool FXKTextLayout::getViewImageRect(FXKRect& rect) const {
    if (!waterImage_)
        return false;
    rect = waterRect_;
    return true;
}

void FXKTextLayout::getConstantRegion(FXKRegion& region) const { region = constantRegion_; }

void FXKTextLayout::setWaterImage(FXImage* image) {
    if (image == waterImage_)
        return;
    waterImage_ = image;
    if (waterImage_ && isCreated())
        waterImage_->create();
}

void FXKTextLayout::paginate(FXKDC& dc) {
    const FXKRect page = dc.getPageRect();
    if (page.w <= 0 || page.h <= 0)
        return;
    const FXKRect savedView = viewRect_;
    const FXint savedWidth = askedWidth_, savedHeight = askedHeight_;
    const FXint savedX = scrollX_, savedY = scrollY_;
    const FXint ox = dc.getOriginX(), oy = dc.getOriginY();

    // The height read below depends on this width, so the layout must come before the page count.
    layoutIfDirty(page.w, 0, true);
    viewRect_ = page;
    setScrollOffset(0, 0);
    const FXint total = getHeight();
    // Rounds up: 2500 over pages of 1000 gives 3, and an empty text gives 0 and paints nothing.
    const FXint pages = total / page.h + (total % page.h ? 1 : 0);
    pageState_.reset(new FXKTextPageState());
    FXKTextPageState& record = *pageState_;
    record.page = 0;
    record.rect = page;
    record.carry = 0;
    // A negative carry shortens the advance, so text can be left after the computed count; one
    // further page is allowed for it.
    auto another = [&]() { return record.page < pages || (record.page == pages && record.rect.y < total); };
    while (another()) {
        // Moves the page's slice of the content to the top of the paper; clip, fill and paint then
        // all use content coordinates.
        dc.setOrigin(0, -record.rect.y);
        dc.setClipRectangle(record.rect);
        FXColor fg = dc.getForeground();
        dc.setForeground(0xFFFFFFFFu);
        dc.fillRectangle(record.rect);
        dc.setForeground(fg);
        paint(dc, record.rect, false, kPaintPrinting);
        // The carry never takes back a whole page (a line taller than a page
        // is painted clipped where it starts), so every page moves on.
        record.rect.y += std::max(1, page.h + record.carry);
        record.carry = 0;
        ++record.page;
        // Pages are switched only between two painted ones, so the caller begins the first page
        // and ends the last.
        if (another()) {
            dc.endPage();
            dc.beginPage();
        }
    }
    pageState_.reset();
    dc.clearClip();
    dc.setOrigin(ox, oy);
    layoutIfDirty(savedWidth, savedHeight, true);
    viewRect_ = savedView;
    setScrollOffset(savedX, savedY);
}

} // namespace FX
