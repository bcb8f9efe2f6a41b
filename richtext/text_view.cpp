// The formatted-text view: construction, text, layout, sizes, painting,
// scrolling and printing. The message handlers are in text_view_input.cpp.
#include "richtext/text_view.h"

#include <algorithm>

namespace FX {

// ---- The layout of a view ------------------------------------------------------------

FXKTextLayoutView::FXKTextLayoutView(FXKTextView* view, bool option)
    : FXKTextLayout(view, option ? FXuint(kOptionJustify) : 0u), view_(view) {}

FXKTextLayoutView::~FXKTextLayoutView() = default;

// The layout is reference-counted and can outlive its window. Once detachView() has cleared the
// pointer, a late repaint request ends here without effect.
void FXKTextLayoutView::update(const FXKRect& rect) {
    if (view_)
        view_->updateContentRect(rect);
}

// ---- The view ---------------------------------------------------------------------------

FXDEFMAP(FXKTextView)
FXKTextViewMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKTextView::onPaint),
    FXMAPFUNC(SEL_MOTION, 0, FXKTextView::onMotion),
    FXMAPFUNC(SEL_LEAVE, 0, FXKTextView::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXKTextView::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXKTextView::onFocusOut),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXKTextView::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXKTextView::onLeftBtnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXKTextView::onRightBtnPress),
    FXMAPFUNC(SEL_COMMAND, FXKTextView::ID_ACTIVATE_LINK, FXKTextView::onCmdActivateLink),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXKTextView::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXKTextView::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, TK_ID_HOTKEY, FXKTextView::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, TK_ID_HOTKEY, FXKTextView::onHotKeyRelease),
    FXMAPFUNC(TK_SEL_SETTING_CHANGED, 0, FXKTextView::onSettingChanged),
    FXMAPFUNC(SEL_QUERY_TIP, 0, FXKTextView::onQueryTip),
    FXMAPFUNC(SEL_COMMAND, FXKTextView::ID_COPY, FXKTextView::onCmdCopy),
    FXMAPFUNC(SEL_CLIPBOARD_LOST, 0, FXKTextView::onClipboardLost),
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, FXKTextView::onClipboardRequest),
    FXMAPFUNC(SEL_SELECTION_REQUEST, 0, FXKTextView::onSelectionRequest),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXKTextView::onUngrabbed),
    FXMAPFUNC(SEL_COMMAND, FXKTextView::ID_SELECT_ALL, FXKTextView::onCmdSelectAll),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollArea::ID_AUTOSCROLL, FXKTextView::onAutoScroll),
    FXMAPFUNC(SEL_COMMAND, FXKTextView::ID_COPY_ALL, FXKTextView::onCmdCopyAll),
};

FXIMPLEMENT(FXKTextView, FXScrollArea, FXKTextViewMap, ARRAYNUMBER(FXKTextViewMap))

FXKTextView::FXKTextView() {}

FXKTextView::FXKTextView(FXComposite* parent, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                         FXint w, FXint h)
    : FXScrollArea(parent, opts, x, y, w, h) {
    target = tgt;
    message = sel;
    // The local reference keeps the new layout alive until setLayout() has stored its own in
    // textLayout_. setLayout() also reads the options, the parent and the margins, so it can run
    // only after the base constructor.
    Processor::Ref<FXKTextLayout> made(
        Processor::NewObject<FXKTextLayoutView>(this, (opts & TEXTVIEW_LAYOUT_OPTION) != 0));
    setLayout(made.Get());
    flags |= FLAG_ENABLED | FLAG_RECALC;
}

FXKTextView::~FXKTextView() {
    removeHotKey(); // the shell's accelerators must not keep this window
    dismissMenu();
    if (textLayout_) {
        // Hosted controls and the layout's toolkit resources go now, on the
        // GUI thread; whoever else holds the layout keeps an empty one that
        // no longer calls this window.
        FXKTextLayout& l = *textLayout_;
        // This runs while the layout still knows its view and owner window; both back pointers are
        // cut further down, after the document and the images are gone.
        l.destroy();
        // The document goes with its images (nodes point into the image
        // cache): the images are freed here on the GUI thread, not by
        // whichever thread lets go of the layout last.
        l.clearDocument();
        l.waterImage_ = nullptr;
        // Only images marked as owned are deleted, the others are merely dropped. Clearing the
        // cache afterwards leaves no dangling pointers to whoever still holds the layout.
        for (auto& entry : l.imageCache_)
            if (entry.second.owned)
                delete entry.second.image;
        l.imageCache_.clear();
        if (auto* lv = dynamic_cast<FXKTextLayoutView*>(&l))
            lv->detachView();
        l.ownerWindow_ = nullptr;
    }
    textLayout_ = nullptr;
}

// ---- Text and look ---------------------------------------------------------------------

bool FXKTextView::setText(const FXWString& markup) {
    // clear() opens the replacement and afterText() closes it. afterText() must run even when the
    // parser reports failure, because until then the view answers size queries with 0 and refuses
    // to lay out.
    clear();
    bool ok = textLayout_->parseMarkup(markup) != 0;
    afterText();
    return ok;
}

void FXKTextView::clear() {
    // The state bit stays set until afterText(). Meanwhile relayout() and layout() return at once,
    // so hiding the bars here cannot start a layout of a half-replaced text.
    state_ |= kStateReplacing;
    horizontal->hide();
    vertical->hide();
    textLayout_->clearSelection();
}

void FXKTextView::afterText() {
    // The bit has to go first, or the relayout() and layout() calls below would do nothing.
    state_ &= ~kStateReplacing;
    if (textLayout_->hasFocusEntries())
        flags |= TK_FLAG_FOCUS_ENTRIES;
    else
        flags &= ~TK_FLAG_FOCUS_ENTRIES;
    // The scroll bars were hidden by clear(), so this is normally the full width minus the
    // margins. If a vertical bar then turns out to be needed, layout() narrows the text.
    layoutWidth_ = layoutWidth(width);
    textLayout_->layoutIfDirty(layoutWidth_, std::max(0, height - marginTop_ - marginBottom_), true);
    relayout();
    setViewRect();
    flags |= FLAG_RECALC;
    state_ |= kStateNewText;
    // With this option the view lays itself out here and now; otherwise recalc() leaves it to the
    // next layout round. FLAG_RECALC, set just above, makes the size queries lay the text out
    // again in either case.
    if (options & TEXTVIEW_LAYOUT_AT_ONCE) {
        relayout();
        layout();
    } else {
        recalc();
    }
    update();
}

void FXKTextView::setLayout(FXKTextLayout* layout) {
    textLayout_ = Processor::Ref<FXKTextLayout>(layout);
    if (!layout)
        return;
    // The parent's colour is read once, at this moment. A later change of the parent's background
    // does not reach the layout through this method.
    if ((options & TEXTVIEW_PARENT_BACKCOLOR) && getParent())
        layout->setBackColor(FXColorHandle::owned(getParent()->getBackColor()));
    else
        layout->setBackColor(FXColorHandle::stock(TK_STOCK_COLOR_TIPBACK));
    layout->setMargins(marginLeft_, marginRight_, marginTop_, marginBottom_);
}

// The view uses its own copies for widths and coordinates while the layout keeps another set, so
// both must change together or hit tests and painting would drift apart.
void FXKTextView::setMargins(FXint left, FXint right, FXint top, FXint bottom) {
    marginLeft_ = left;
    marginRight_ = right;
    marginTop_ = top;
    marginBottom_ = bottom;
    textLayout_->setMargins(left, right, top, bottom);
    flags |= FLAG_RECALC;
    recalc();
    update();
}

void FXKTextView::setTextColor(const FXColorHandle& color) { textLayout_->setTextColor(color); }

void FXKTextView::setBackColor(const FXColorHandle& color) { textLayout_->setBackColor(color); }

void FXKTextView::setBackColor(FXColor color) {
    if (textLayout_)
        textLayout_->setBackColor(FXColorHandle::owned(color));
}

// ---- Layout and sizes ----------------------------------------------------------------

FXint FXKTextView::layoutWidth(FXint w) {
    // The sum is made in 64 bits so that extreme widths or margins cannot overflow, then clamped
    // to 0..0x7FFFFFFF. With a width of 200, margins of 4 and 4 and a shown bar 15 wide the text
    // gets 177; without the bar it gets 192.
    int64_t lw = int64_t(w) - marginLeft_ - marginRight_;
    if (vertical && vertical->shown())
        lw -= vertical->getDefaultWidth();
    return lw < 0 ? 0 : FXint(std::min<int64_t>(lw, 0x7FFFFFFF));
}

void FXKTextView::relayout() {
    if (state_ & kStateReplacing)
        return;
    // The layout uses layoutWidth_ as it stands, so a caller that changes the width must store it
    // there first. Only the height is worked out anew, less the margins and a shown horizontal
    // bar, and never below 0.
    FXint h = height - marginTop_ - marginBottom_;
    if (horizontal && horizontal->shown())
        h -= horizontal->getDefaultHeight();
    textLayout_->layoutIfDirty(layoutWidth_, std::max(0, h), false);
    update();
    flags &= ~FLAG_RECALC;
}

void FXKTextView::layout() {
    if (state_ & kStateReplacing)
        return;
    // Width and scroll bars depend on each other: a text laid out at 192 may need a vertical bar,
    // which leaves it only 177. The second pass runs only if the first one changed the visibility
    // of a bar and at least one bar is now shown. The limit of two passes keeps a bar from
    // flickering on and off forever.
    for (int pass = 0; pass < 2; ++pass) {
        FXint w = layoutWidth(width);
        bool hShown = horizontal->shown(), vShown = vertical->shown();
        if (pass == 1 && !hShown && !vShown)
            break;
        // The text is laid out again in every case but one: the width was and still is the integer
        // maximum and no recalculation is pending.
        if (!(layoutWidth_ == 0x7FFFFFFF && w == 0x7FFFFFFF && !(flags & FLAG_RECALC))) {
            layoutWidth_ = w;
            relayout();
        }
        // The base class may correct the scroll position while it places the bars. If it did, the
        // width is taken again from the bars as they now are.
        FXint px = pos_x, py = pos_y;
        FXScrollArea::layout();
        if (px != pos_x || py != pos_y) {
            layoutWidth_ = layoutWidth(width);
            relayout();
        }
        if (hShown == horizontal->shown() && vShown == vertical->shown())
            break;
    }
    setViewRect();
    // One scroll step is a line of text vertically and a space's width horizontally. The minimum
    // of 1 keeps the arrow keys moving even if a font measures as 0.
    if (FXFont* font = textLayout_->defaultFont_) {
        const FXTextMeasure& m = textLayout_->measureOf(font);
        vertical->setLine(std::max(1, m.getFontHeight()));
        horizontal->setLine(std::max(1, m.getTextWidth(u" ", 1)));
    }
    // The scroll target is brought into view for a new text and until the first painting. After
    // that a layout leaves the position alone, so a mere resize does not throw the reader back.
    if ((state_ & kStateNewText) || !(state_ & kStatePainted)) {
        FXKRect r;
        if (textLayout_->getScrollTarget(r))
            makeVisible(r.x, r.y, FXint(r.right()), FXint(r.bottom()), true);
    }
    state_ &= ~kStateNewText;
    flags &= ~FLAG_DIRTY;
}

FXint FXKTextView::getContentWidth() {
    // A pending recalculation is settled first, so the scroll bars are computed from current
    // sizes. It lays out at the last stored width, not at a new one.
    if (flags & FLAG_RECALC)
        relayout();
    return textLayout_->contentWidth_ + marginLeft_ + marginRight_;
}

FXint FXKTextView::getContentHeight() {
    if (flags & FLAG_RECALC)
        relayout();
    return textLayout_->getHeight() + marginTop_ + marginBottom_;
}

FXint FXKTextView::getDefaultWidth() {
    if (state_ & kStateReplacing)
        return 0;
    return textLayout_->getMaxWidth() + marginLeft_ + marginRight_;
}

FXint FXKTextView::getMinimalWidth() {
    if (state_ & kStateReplacing)
        return 0;
    return textLayout_->getMinWidth() + marginLeft_ + marginRight_;
}

FXint FXKTextView::getHeightForWidth(FXint w) {
    if (state_ & kStateReplacing)
        return 0;
    // The margins come off the width before the question and go onto the height after it: for 200
    // with margins of 4 the text is measured at 192 and 8 is added. No scroll bar is deducted.
    return textLayout_->getHeightForWidth(std::max(0, w - marginLeft_ - marginRight_)) + marginTop_ +
           marginBottom_;
}

// A width of 1 or less counts as no real size yet, and the text's preferred width is used instead.
FXint FXKTextView::getDefaultHeight() { return getHeightForWidth(width > 1 ? width : getDefaultWidth()); }

bool FXKTextView::canFocus() const {
    // Shown scroll bars are reason enough to take the focus, since the arrow and page keys then
    // have something to scroll.
    if ((horizontal && horizontal->shown()) || (vertical && vertical->shown()) ||
        (flags & TK_FLAG_FOCUS_ENTRIES))
        return true;
    return FXScrollArea::canFocus();
}

void FXKTextView::resize(FXint w, FXint h) {
    // The test must come before the base class call, so that a layout started from there already
    // sees the flag. A change of height alone does not set it.
    if (layoutWidth(w) != layoutWidth_)
        flags |= FLAG_RECALC;
    FXScrollArea::resize(w, h);
    setViewRect();
}

void FXKTextView::position(FXint x, FXint y, FXint w, FXint h) {
    if (layoutWidth(w) != layoutWidth_)
        flags |= FLAG_RECALC;
    FXScrollArea::position(x, y, w, h);
    setViewRect();
}

void FXKTextView::recalc() {
    if (textLayout_)
        textLayout_->forgetMeasurements();
    FXScrollArea::recalc();
}

void FXKTextView::create() {
    FXScrollArea::create();
    // The hot key the text declares goes to the shell's accelerators; the
    // one registered is kept, so that it is the one removed even when the
    // text changed since.
    if (textLayout_->hotKey_ && !hotKey_) {
        hotKey_ = textLayout_->hotKey_;
        addHotKey(hotKey_);
    }
    textLayout_->create();
}

// Zeroing the key makes a second call harmless: destroy() and the destructor both come through
// here.
void FXKTextView::removeHotKey() {
    if (hotKey_) {
        remHotKey(hotKey_);
        hotKey_ = 0;
    }
}

void FXKTextView::destroy() {
    textLayout_->destroy();
    removeHotKey();
    dismissMenu();
    FXScrollArea::destroy();
}

void FXKTextView::hide() {
    dismissMenu();
    FXScrollArea::hide();
}

void FXKTextView::setViewRect() {
    if (textLayout_)
        textLayout_->setViewRect(FXKRect(marginLeft_, marginTop_, width, height));
}

// The member is cleared before the menu is taken down, so a nested call finds nothing and cannot
// delete the menu twice.
void FXKTextView::dismissMenu() {
    if (!contextMenu_)
        return;
    FXMenuPane* menu = contextMenu_;
    contextMenu_ = nullptr;
    menu->popdown();
    menu->destroy();
    delete menu;
}

// ---- Coordinates and scrolling -----------------------------------------------------

void FXKTextView::windowToContent(FXint& x, FXint& y) const {
    // Scroll positions are zero or negative. With pos_y at -100 and a top margin of 4, window y 10
    // is content y 106.
    x -= pos_x + marginLeft_;
    y -= pos_y + marginTop_;
}

void FXKTextView::contentToWindow(FXint& x, FXint& y) const {
    x += pos_x + marginLeft_;
    y += pos_y + marginTop_;
}

void FXKTextView::updateContentRect(const FXKRect& rect) {
    FXWindow::update(rect.x + pos_x + marginLeft_, rect.y + pos_y + marginTop_, rect.w, rect.h);
}

FXint FXKTextView::visibilityOf(const FXKRect& rect) const {
    FXKRect r = rect.translated(marginLeft_ + pos_x, marginTop_ + pos_y);
    FXKRect cut = r.intersect(FXKRect(0, 0, viewport_w, viewport_h));
    if (cut.empty())
        return 0;
    return cut == r ? 2 : 1;
}

// The arguments are a point in the content, not a distance. The position changes only when that
// point lies outside the viewport: at position 0 in a viewport of 200, x 250 gives -50 and puts
// the point on the right edge.
void FXKTextView::scrollBy(FXint x, FXint y) {
    FXint px = pos_x, py = pos_y;
    if (pos_x + x > viewport_w)
        px = viewport_w - x;
    else if (pos_x + x < 0)
        px = -x;
    if (pos_y + y > viewport_h)
        py = viewport_h - y;
    else if (pos_y + y < 0)
        py = -y;
    setPosition(px, py);
}

void FXKTextView::makeVisible(FXint x0, FXint y0, FXint x1, FXint y1, bool marginRelative) {
    if (marginRelative) {
        x0 += marginLeft_;
        x1 += marginLeft_;
        y0 += marginTop_;
        y1 += marginTop_;
    }
    // The far edge is brought in first and the near edge second, so the near edge wins when the
    // rectangle is larger than the viewport. For a viewport of 200 at position 0, the span 250 to
    // 300 gives -100 and is fully visible; the span 250 to 600 first gives -400, then -250, which
    // shows its start.
    auto axis = [](FXint p, FXint a0, FXint a1, FXint size) {
        if (p + a1 > size)
            p = size - a1;
        else if (p + a1 < 0)
            p = -a1;
        if (a0 + p > size)
            p = size - a0;
        else if (a0 + p < 0)
            p = -a0;
        return p;
    };
    setPosition(axis(pos_x, x0, x1, viewport_w), axis(pos_y, y0, y1, viewport_h));
}

void FXKTextView::moveContents(FXint x, FXint y) {
    FXKRegion fixed;
    textLayout_->getConstantRegion(fixed);
    fixed.translate(marginLeft_, marginTop_);
    // The distance must be taken before the old position is overwritten; the blit and the hosted
    // controls both need it.
    FXint dx = x - pos_x, dy = y - pos_y;
    pos_x = x;
    pos_y = y;
    textLayout_->setScrollOffset(-x, -y);
    FXKRect water;
    // A blit would drag along the parts that have to stay fixed, so a background image or a
    // constant region calls for a full repaint.
    if (textLayout_->getViewImageRect(water) || !fixed.empty())
        update();
    else
        scroll(0, 0, viewport_w, viewport_h, dx, dy);
    // The hosted controls are child windows moved with the content.
    for (auto& entry : textLayout_->objects_) {
        if (FXWindow* w = entry.second ? entry.second->getWindow() : nullptr)
            if (w->getParent() == this)
                w->move(w->getX() + dx, w->getY() + dy);
    }
}

// ---- Painting and printing -----------------------------------------------------------

long FXKTextView::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

void FXKTextView::paint(FXKDC& dc, const FXKRect& dirty) {
    // The layout draws in content coordinates, so the device context moves one way and the dirty
    // rectangle the other. At pos_y -100 with a margin of 4 the shift is -96, and window row 0 is
    // asked for as content row 96.
    FXint dx = pos_x + marginLeft_, dy = pos_y + marginTop_;
    dc.translate(dx, dy);
    textLayout_->paint(dc, dirty.translated(-dx, -dy), isTransparentNow(),
                       (options & TEXTVIEW_ELLIPSIS) ? FXuint(kPaintEllipsis) : 0u);
    dc.translate(-dx, -dy);
    state_ |= kStatePainted;
}

void FXKTextView::doPrint(FXKDC& printer) { textLayout_->paginate(printer); }

} // namespace FX
