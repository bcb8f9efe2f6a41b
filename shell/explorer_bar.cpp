/*
 * Stacks panes in a scroll area and draws the link-like commands shown in them. Layout first
 * places the panes at the scroll position, then lets FXScrollArea measure them and decide on
 * scrollbars, which may call for a second placement. A pane's animation messages switch a flag
 * that cuts this short until the animation ends. The commands paint themselves piece by piece,
 * taking each piece out of the region that is filled last.
 */
#include "shell/explorer_bar.h"

#include <algorithm>

#include "platform/toolkit/fxwidgets.h"
#include "shell/pane_height.h"

namespace FX {

namespace {

// FOX's menu command geometry: the text after a 22-pixel lead, the
// accelerator 16 pixels from the right edge.
constexpr FXint kLeadSpace = 22;
constexpr FXint kTrailSpace = 16;

} // namespace

// The pane messages are mapped with id 0, so a pane has to send them with that id to reach the
// animation handlers.
FXDEFMAP(FXKExplorerBar)
FXKExplorerBarMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKExplorerBar::onPaint),
    FXMAPFUNC(SEL_COLLAPSED, 0, FXKExplorerBar::onChildAnimationStart),
    FXMAPFUNC(SEL_EXPANDED, 0, FXKExplorerBar::onChildAnimationEnd),
    FXMAPFUNC(SEL_COMMAND, FXKExplorerBar::ID_ASK_PAINT_WHOLE, FXKExplorerBar::onQueryAnimating),
};
FXIMPLEMENT(FXKExplorerBar, FXScrollArea, FXKExplorerBarMap, ARRAYNUMBER(FXKExplorerBarMap))

FXKExplorerBar::FXKExplorerBar(FXComposite* parent, FXuint options)
    : FXScrollArea(parent, options, 0, 0, 0, 0) {
    backColor = kBackColor;
    flags |= FLAG_SHOWN;
    if (IsUsingPaint24(getApp()))
        setPaint24(this, true);
}

// FOX keeps the scrollbars and the corner as ordinary children of the scroll area, so every walk
// over the panes has to skip them.
bool FXKExplorerBar::isContentChild(const FXWindow* child) const {
    return child && child != horizontal && child != vertical && child != corner;
}

void FXKExplorerBar::placeChildren() {
    // pos_x and pos_y are FOX's scroll offsets, zero or negative. With pos_y at -30 and a top
    // margin of 10, the first pane starts at -20; if it is 50 high, the next starts at -20 + 50 +
    // 10 = 40.
    const FXint x = left_ + pos_x;
    FXint y = top_ + pos_y;
    // The room shrinks only while the scrollbar is shown: a 200 wide bar with a 15 wide scrollbar
    // leaves 200 - 10 - 10 - 15 = 165. This is why a change of scrollbar makes layout() place the
    // panes again.
    const FXint avail = width - left_ - right_ - (vertical->shown() ? vertical->getDefaultWidth() : 0);
    for (FXWindow* child = getFirst(); child; child = child->getNext()) {
        if (!isContentChild(child) || !child->shown())
            continue;
        const FXint w = (child->getLayoutHints() & LAYOUT_FILL_X) ? avail : getDefaultWidth();
        const FXint h = paneHeightForWidth(child, w);
        child->position(x, y, std::max(0, w), std::max(0, h));
        y += h + spacing_;
    }
}

void FXKExplorerBar::layout() {
    // At most two passes: the scrollbars that the first one shows or hides
    // change the room the second one has.
    for (int pass = 0; pass < 2; ++pass) {
        const bool vShown = vertical->shown(), hShown = horizontal->shown();
        placeChildren();
        // While a pane animates, the panes still move, but the scroll area's layout is skipped so
        // that scrollbars do not come and go with each step. The dirty flag must be cleared here
        // because this path leaves early.
        if (animating_) {
            flags &= ~FLAG_DIRTY;
            return;
        }
        // Must follow placeChildren(): the scroll area asks for the content size, which is read
        // from the sizes the panes have just been given.
        FXScrollArea::layout();
        // Same scrollbars as before means the placement is already right. The fixed limit of
        // passes ends the loop even if the scrollbars keep changing each other.
        if (vertical->shown() == vShown && horizontal->shown() == hShown)
            break;
    }
    // One scroll line is one line of text in the stock font.
    if (FXFont* font = getStockFont(getApp(), 0))
        vertical->setLine(font->getFontHeight());
    flags &= ~FLAG_DIRTY;
}

FXint FXKExplorerBar::getDefaultWidth() {
    FXint widest = 0;
    for (FXWindow* child = getFirst(); child; child = child->getNext())
        if (isContentChild(child) && child->shown())
            widest = std::max(widest, child->getDefaultWidth());
    // Room for the vertical scrollbar is counted even while it is hidden, so the wish does not
    // change when it appears. Without a shown pane the result is 0, margins included.
    return widest == 0 ? 0 : widest + left_ + right_ + vertical->getDefaultWidth();
}

FXint FXKExplorerBar::getHeightForWidth(FXint w) {
    const FXint inner = w - left_ - right_;
    FXint sum = 0;
    for (FXWindow* child = getFirst(); child; child = child->getNext())
        if (isContentChild(child) && child->shown())
            sum += paneHeightForWidth(child, inner) + spacing_;
    // Each pane added a spacing, and the one after the last is taken off again. Panes of 40 and 60
    // give a sum of 120 and a height of 10 + 120 + 10 - 10 = 130.
    return sum == 0 ? 0 : top_ + sum + bottom_ - spacing_;
}

// Depends on the current width, since panes may need more height when they are narrower.
FXint FXKExplorerBar::getDefaultHeight() { return getHeightForWidth(width); }

FXint FXKExplorerBar::getContentWidth() {
    FXint widest = 0;
    for (FXWindow* child = getFirst(); child; child = child->getNext())
        if (isContentChild(child) && child->shown())
            widest = std::max(widest, child->getWidth());
    return widest;
}

// Uses the heights the panes have now, not the ones they would like, so it is valid only after
// they have been placed.
FXint FXKExplorerBar::getContentHeight() {
    FXint sum = 0;
    for (FXWindow* child = getFirst(); child; child = child->getNext())
        if (isContentChild(child) && child->shown())
            sum += child->getHeight() + spacing_;
    return top_ + sum + bottom_ - spacing_;
}

// Only moves the panes and keeps their sizes, so no layout is needed for scrolling. The base class
// then records the new position and scrolls the window.
void FXKExplorerBar::moveContents(FXint x, FXint y) {
    FXint at = top_ + y;
    for (FXWindow* child = getFirst(); child; child = child->getNext()) {
        if (!isContentChild(child) || !child->shown())
            continue;
        child->move(left_ + x, at);
        at += child->getHeight() + spacing_;
    }
    FXScrollArea::moveContents(x, y);
}

FXColor FXKExplorerBar::barColor() {
    return FXTheme::of(getApp()).isFlatLook() ? getStockColorValue(getApp(), 6) : kBackColor;
}

long FXKExplorerBar::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

void FXKExplorerBar::paint(FXKDC& dc, const FXKRect& dirty) {
    // Worked out at each paint, so a change of look shows with the next repaint.
    backColor = barColor();
    dc.setForeground(backColor);
    dc.fillRectangle(dirty);
}

void FXKExplorerBar::paint24(FXKDC& dc, const FXKRect& dirty) { paint(dc, dirty); }

long FXKExplorerBar::onChildAnimationStart(FXObject*, FXSelector, void*) {
    animating_ = true;
    return 0;
}

long FXKExplorerBar::onChildAnimationEnd(FXObject*, FXSelector, void*) {
    // The flag has to go first: a layout run while it is set would again leave the scrollbars
    // alone.
    animating_ = false;
    recalc();
    update();
    forceRefresh();
    return 0;
}

long FXKExplorerBar::onQueryAnimating(FXObject*, FXSelector, void*) { return animating_ ? 1 : 0; }

// ---- FXKExplorerBarCommand ----------------------------------------------------

FXDEFMAP(FXKExplorerBarCommand)
FXKExplorerBarCommandMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKExplorerBarCommand::onPaint),
};
FXIMPLEMENT(FXKExplorerBarCommand, FXMenuCommand, FXKExplorerBarCommandMap,
            ARRAYNUMBER(FXKExplorerBarCommandMap))

FXKExplorerBarCommand::FXKExplorerBarCommand(FXComposite* parent, const FXString& text, FXIcon* icon,
                                             FXObject* target, FXSelector selector, FXuint options)
    : FXMenuCommand(parent, text, icon, target, selector, options & ~EXPLORERBARCOMMAND_NO_HIGHLIGHT),
      noHighlight_((options & EXPLORERBARCOMMAND_NO_HIGHLIGHT) != 0) {}

void FXKExplorerBarCommand::refresh(FXuint) {
    if (getWindowFlags(this) & TK_FLAG_NO_REFRESH)
        return;
    if (target)
        target->tryHandle(this, FXSEL(SEL_UPDATE, message), nullptr);
}

long FXKExplorerBarCommand::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

void FXKExplorerBarCommand::paint(FXKDC& dc, const FXKRect& dirty) {
    const bool flat = FXTheme::of(getApp()).isFlatLook();
    // Also chosen at each paint. In the flat look both text colours are the same, so an active
    // command differs only by its background.
    textColor = flat ? getStockColorValue(getApp(), 7) : kTextColor;
    seltextColor = flat ? getStockColorValue(getApp(), 7) : kHotTextColor;
    // Without highlight the command counts as inactive for painting, which keeps the normal text
    // colour as well as the normal background.
    const bool active = isActive() && !noHighlight_;
    const FXColor fill = active ? selbackColor : backColor;
    const bool bare = isTransparent(this);
    // What is still to be filled. Each drawn piece is subtracted, so the final fill does not wipe
    // it out and pixels are not painted twice.
    FXKRegion left(dirty);
    dc.setFont(font);
    // Centres the line and gives its baseline: height 20, font height 14 and ascent 11 give 3 + 11
    // = 14.
    const FXint textY = (height - font->getFontHeight()) / 2 + font->getFontAscent();
    if (!label.empty()) {
        const FXWString caption = FXWString::fromUTF8(label);
        const FXint tw = font->getTextWidth(label);
        const FXKRect r(kLeadSpace, (height - font->getFontHeight()) / 2, tw, font->getFontHeight());
        // drawText sets only the glyph pixels, so the box behind them is filled first. A
        // transparent command skips this to keep what lies behind it.
        if (!bare) {
            dc.setForeground(fill);
            dc.fillRectangle(r);
        }
        dc.setForeground(isEnabled() ? (active ? seltextColor : textColor) : shadowColor);
        dc.drawText(kLeadSpace, textY, caption);
        left = left - FXKRegion(r);
    }
    if (!accel.empty()) {
        const FXint aw = font->getTextWidth(accel);
        // Right-aligned: at width 200, a 30 wide accelerator starts at 200 - 16 - 30 = 154.
        const FXint ax = width - kTrailSpace - aw;
        const FXKRect r(ax, (height - font->getFontHeight()) / 2, aw, font->getFontHeight());
        dc.setForeground(isEnabled() ? (active ? seltextColor : textColor) : shadowColor);
        if (bare) {
            dc.drawText(ax, textY, FXWString::fromUTF8(accel));
        } else {
            // drawImageText paints its own background, so no separate fill is needed here.
            dc.setBackground(fill);
            dc.drawImageText(ax, textY, FXWString::fromUTF8(accel));
        }
        left = left - FXKRegion(r);
    }
    if (icon) {
        const FXKRect r = drawMenuCaptionIcon(dc, this);
        left = left - FXKRegion(r);
    }
    // Comes last, when the region no longer holds the text and icon boxes.
    if (!bare) {
        dc.setForeground(fill);
        dc.fillRegion(left);
    }
}

} // namespace FX
