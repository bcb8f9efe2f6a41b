/*
 * Builds a scrollable row of toolbars whose buttons share one view mode: an icon size and an
 * optional text label. The panel owns the mode word; a change from its menu is sent down the
 * widget tree as a refresh, in which buttons read the mode through their toolbar and choose icon,
 * label and paddings. The refresh must come before the recalculated layout, because it changes the
 * widths that layout measures. When the toolbars are wider than the panel, they are shifted by an
 * offset of zero or less and arrows appear over the ends. Right clicks travel from button to
 * toolbar to panel, which opens the menu.
 */
#include "appframe/explorer_toolbar.h"

#include <algorithm>

#include "appframe/dialog_texts.h"
#include "platform/toolkit/fxarrow.h"
#include "platform/toolkit/fxmenu.h"

namespace FX {

namespace {

// Message-table texts of the context menu.
constexpr unsigned kTextLargeIcons = 2635;
constexpr unsigned kTextMediumIcons = 2636;
constexpr unsigned kTextSmallIcons = 2637;
constexpr unsigned kTextTextLabels = 2638;

// Width cap in pixels for buttons with EXPLORERBUTTON_LIMIT_WIDTH; the other value is the largest
// FXint, so taking the minimum with it changes nothing.
constexpr FXint kLimitedWidth = 100;
constexpr FXint kUnlimitedWidth = 0x7FFFFFFF;

// The view-mode word that a button inside a toolbar follows.
FXuint viewModeOf(const FXWindow* button) {
    // Looks at the direct parent only. A button placed in any other container gets the large mode.
    if (const auto* toolbar = dynamic_cast<const FXKExplorerToolbar*>(button->getParent()))
        return toolbar->getViewMode();
    return EXPLORER_MODE_LARGE;
}

// The caption of a label text ("caption\ttip\thelp") as a FOX label.
FXString captionLabel(const FXWString& text) { return toFoxLabel(text.extractPart(0, u'\t')); }

// Sends the window's target its update message with the window's user data.
void askTarget(FXWindow* window) {
    if (FXObject* target = window->getTarget())
        target->tryHandle(window, FXSEL(SEL_UPDATE, window->getSelector()), window->getUserData());
}

// Hands the bits to every toolkit window below `parent` (widget trees are
// shallow; the walk is iterative all the same).
void refreshBelow(FXWindow* parent, FXuint mask) {
    // Visits a window before its children. With a toolbar T holding A and B, the order is T, A, B,
    // and `parent` itself is not refreshed. Windows that are not toolkit windows are passed over,
    // but their children are still visited.
    FXWindow* w = parent->getFirst();
    while (w) {
        if (FXToolkitWindow* t = toolkitWindow(w))
            t->refresh(mask);
        if (w->getFirst()) {
            w = w->getFirst();
            continue;
        }
        // Climbs until some ancestor has a next sibling. Reaching `parent` ends the walk, so it
        // cannot run on into the siblings of `parent`.
        while (w && w != parent && !w->getNext())
            w = w->getParent();
        if (!w || w == parent)
            break;
        w = w->getNext();
    }
}

} // namespace

// ---- panel ------------------------------------------------------------------

FXDEFMAP(FXKExplorerToolbarPanel)
FXKExplorerToolbarPanelMap[] = {
    FXMAPFUNCS(SEL_UPDATE, FXKExplorerToolbarPanel::ID_VIEW_SMALL, FXKExplorerToolbarPanel::ID_VIEW_LARGE,
               FXKExplorerToolbarPanel::onUpdViewMode),
    FXMAPFUNCS(SEL_COMMAND, FXKExplorerToolbarPanel::ID_VIEW_SMALL, FXKExplorerToolbarPanel::ID_VIEW_LARGE,
               FXKExplorerToolbarPanel::onCmdViewMode),
    FXMAPFUNC(SEL_UPDATE, FXKExplorerToolbarPanel::ID_TEXT_LABELS, FXKExplorerToolbarPanel::onUpdTextLabels),
    FXMAPFUNC(SEL_COMMAND, FXKExplorerToolbarPanel::ID_TEXT_LABELS, FXKExplorerToolbarPanel::onCmdTextLabels),
    FXMAPFUNC(SEL_COMMAND, FXKExplorerToolbarPanel::ID_SCROLL_RIGHT,
              FXKExplorerToolbarPanel::onCmdScrollRight),
    FXMAPFUNC(SEL_COMMAND, FXKExplorerToolbarPanel::ID_SCROLL_LEFT, FXKExplorerToolbarPanel::onCmdScrollLeft),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXKExplorerToolbarPanel::onRightBtnPress),
};
FXIMPLEMENT(FXKExplorerToolbarPanel, FXHorizontalFrame, FXKExplorerToolbarPanelMap,
            ARRAYNUMBER(FXKExplorerToolbarPanelMap))

FXKExplorerToolbarPanel::FXKExplorerToolbarPanel(FXComposite* parent, FXuint options)
    : FXHorizontalFrame(parent, options & ~EXPLORERPANEL_NO_MENU, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      noMenu_((options & EXPLORERPANEL_NO_MENU) != 0) {
    // The panel shows and hides the arrows itself (stock FOX's
    // ARROW_AUTOHIDE would hide them at every update pass).
    const FXuint arrow = TK_ARROW_AUTO | FRAME_SUNKEN | LAYOUT_FILL_Y;
    // The arrows must be created before any toolbar: firstToolbar takes whatever follows the right
    // arrow in the child list as the start of the toolbars.
    leftArrow_ = new FXArrowButton(this, this, ID_SCROLL_LEFT, arrow | ARROW_LEFT, 0, 0, 0, 0, 2, 2, 2, 2);
    rightArrow_ = new FXArrowButton(this, this, ID_SCROLL_RIGHT, arrow | ARROW_RIGHT | LAYOUT_RIGHT, 0, 0, 0,
                                    0, 2, 2, 2, 2);
    leftArrow_->hide();
    rightArrow_->hide();
}

FXKExplorerToolbarPanel::~FXKExplorerToolbarPanel() { deleteContextMenu(); }

// Clearing the pointer lets destroy and the destructor both call this without deleting the menu
// twice.
void FXKExplorerToolbarPanel::deleteContextMenu() {
    delete contextMenu_;
    contextMenu_ = nullptr;
}

void FXKExplorerToolbarPanel::destroy() {
    deleteContextMenu();
    FXHorizontalFrame::destroy();
}

FXWindow* FXKExplorerToolbarPanel::firstToolbar() const {
    return rightArrow_ ? rightArrow_->getNext() : nullptr;
}

// Stores the mode and asks for a new layout. Buttons change their icon and label only in a refresh
// with EXPLORER_REFRESH_LOOK, which this method does not send.
void FXKExplorerToolbarPanel::setViewMode(FXuint word) {
    if (word == modeWord_)
        return;
    modeWord_ = word;
    recalc();
}

// Places the toolbars, then checks the scroll offset against their total width. With 300 pixels
// available and 500 of content, the offset may run from 0 to -200. If the panel then widens to 400
// while the offset is -200, it is pulled back to -100 and the toolbars are placed once more, so
// that no gap stays at the right.
void FXKExplorerToolbarPanel::layout() {
    const FXint avail = getAvailableWidth();
    bool settledAtZero = false;
    // Two rounds settle it: the widths do not depend on the offset.
    for (int round = 0; round < 3; ++round) {
        FXint left = border + padleft + scrollOffset_;
        FXint right = width - border - padright + scrollOffset_;
        const FXint top = border + padtop;
        const FXint h = height - padtop - padbottom - 2 * border;
        contentWidth_ = 0;
        for (FXWindow* child = firstToolbar(); child; child = child->getNext()) {
            if (!child->shown())
                continue;
            FXint w = child->getDefaultWidth();
            // Adds the width before the last toolbar is stretched; otherwise the stretching would
            // count as content and distort the overflow test.
            contentWidth_ += w;
            bool last = true;
            for (FXWindow* next = child->getNext(); next; next = next->getNext())
                if (next->shown()) {
                    last = false;
                    break;
                }
            // The last visible toolbar takes up the remaining room and is never made narrower than
            // its default width.
            if (last)
                w = std::max(w, width - border - padright - left);
            if (child->getLayoutHints() & LAYOUT_RIGHT) {
                child->position(right - w, top, w, std::max(0, h));
                right -= w;
            } else {
                child->position(left, top, w, std::max(0, h));
                left += w;
            }
        }
        if (contentWidth_ <= avail) {
            leftArrow_->hide();
            rightArrow_->hide();
            if (scrollOffset_ == 0) {
                settledAtZero = true;
                break;
            }
            // Everything fits but the row is still shifted, so it goes around again to place the
            // toolbars from zero.
            scrollOffset_ = 0;
            continue;
        }
        // Part of the content still lies beyond the right edge. The offset is valid as it is, and
        // the arrow is raised because it overlaps the toolbars.
        if (contentWidth_ + scrollOffset_ > avail) {
            rightArrow_->show();
            rightArrow_->raise();
            break;
        }
        rightArrow_->hide();
        if (scrollOffset_ == avail - contentWidth_)
            break;
        // The row was scrolled further than its end. This offset puts the end of the content
        // exactly at the right edge in the next round.
        scrollOffset_ = avail - contentWidth_;
    }
    // When the content fits at offset zero, both arrows are already hidden.
    if (!settledAtZero) {
        if (scrollOffset_ < 0) {
            leftArrow_->show();
            leftArrow_->raise();
        } else {
            leftArrow_->hide();
        }
    }
    // Both arrows take the right arrow's width and are positioned even while hidden, so showing
    // them later needs no new layout.
    const FXint aw = rightArrow_->getDefaultWidth();
    const FXint h = std::max(0, height - padtop - padbottom - 2 * border);
    rightArrow_->position(width - border - padright - aw, border + padtop, aw, h);
    leftArrow_->position(border + padleft, border + padtop, aw, h);
    flags &= ~FLAG_DIRTY;
}

FXint FXKExplorerToolbarPanel::getDefaultWidth() {
    FXint sum = 0;
    for (FXWindow* child = firstToolbar(); child; child = child->getNext())
        if (child->shown())
            sum += child->getDefaultWidth();
    // With no visible toolbar the panel asks for no width at all, not even its paddings.
    return sum == 0 ? 0 : padleft + sum + padright + 2 * border;
}

// Moves the toolbars without a full layout: going from -50 to -120 shifts them by -70. It relies
// on contentWidth_ from the last layout and does not limit x, so callers must pass a value within
// the range.
void FXKExplorerToolbarPanel::setScrollOffset(FXint x, FXint y) {
    (void)y;
    const FXint dx = x - scrollOffset_;
    for (FXWindow* child = firstToolbar(); child; child = child->getNext())
        child->move(child->getX() + dx, child->getY());
    scrollOffset_ = x;
    placeArrows(x<0, contentWidth_ + x> getAvailableWidth());
    update();
}

void FXKExplorerToolbarPanel::placeArrows(bool left, bool right) {
    FXArrowButton* arrows[2] = {leftArrow_, rightArrow_};
    const bool wanted[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        if (wanted[i]) {
            arrows[i]->show();
            arrows[i]->raise();
        } else {
            arrows[i]->hide();
        }
    }
}

void FXKExplorerToolbarPanel::refresh(FXuint mask) { refreshBelow(this, mask); }

FXint FXKExplorerToolbarPanel::readSettings() {
    FXWindowSettings settings(this);
    if (!settings.isValid())
        return 0;
    // The current mode serves as the default, so a missing entry leaves it unchanged. The buttons
    // are not refreshed here.
    modeWord_ = FXuint(settings.readIntEntry("ViewMode", FXint(modeWord_)));
    return 1;
}

FXint FXKExplorerToolbarPanel::writeSettings() {
    FXWindowSettings settings(this);
    if (!settings.isValid())
        return 0;
    settings.writeIntEntry("ViewMode", FXint(modeWord_));
    return 1;
}

long FXKExplorerToolbarPanel::onUpdViewMode(FXObject* sender, FXSelector sel, void*) {
    // The ids of the size commands less 62 are the icon sizes in the mode word. The text bit is
    // masked off, so labels do not affect which radio entry is marked.
    if ((modeWord_ & EXPLORER_MODE_ICONS) == FXSELID(sel) - 62u)
        checkRadio(sender);
    else
        uncheckRadio(sender);
    return 1;
}

long FXKExplorerToolbarPanel::onCmdViewMode(FXObject*, FXSelector sel, void*) {
    const FXuint mode = FXSELID(sel) - 62u;
    // Choosing the current size again counts as handled and keeps the scroll position.
    if ((modeWord_ & EXPLORER_MODE_ICONS) == mode)
        return 1;
    // Replaces the size and keeps the remaining bits, among them the text label bit.
    modeWord_ = (modeWord_ & ~FXuint(EXPLORER_MODE_ICONS)) | mode;
    // Buttons take their new icons and paddings first, so the layout requested below measures the
    // new widths. The old offset belonged to the old widths and is dropped.
    refresh(EXPLORER_REFRESH_LOOK);
    scrollOffset_ = 0;
    recalc();
    return 1;
}

long FXKExplorerToolbarPanel::onUpdTextLabels(FXObject* sender, FXSelector, void*) {
    if (modeWord_ & EXPLORER_MODE_TEXT)
        check(sender);
    else
        uncheck(sender);
    return 1;
}

long FXKExplorerToolbarPanel::onCmdTextLabels(FXObject*, FXSelector, void*) {
    // Flips the label bit alone. The scroll offset is kept; if the content becomes narrower,
    // layout corrects it.
    modeWord_ ^= EXPLORER_MODE_TEXT;
    refresh(EXPLORER_REFRESH_LOOK);
    recalc();
    return 1;
}

long FXKExplorerToolbarPanel::onCmdScrollRight(FXObject*, FXSelector, void*) {
    const FXint avail = getAvailableWidth();
    FXint x = scrollOffset_ - scrollStep_;
    // Stops at the end of the content. With 500 of content, 300 available, an offset of -150 and a
    // step of 100, x would be -250 and is set to -200.
    if (contentWidth_ + x < avail)
        x = avail - contentWidth_;
    setScrollOffset(x, 0);
    flags &= ~FLAG_TIP;
    return 0;
}

long FXKExplorerToolbarPanel::onCmdScrollLeft(FXObject*, FXSelector, void*) {
    // The offset cannot rise above zero: -60 with a step of 100 gives 40 and is cut to 0, the
    // start of the row.
    setScrollOffset(std::min(0, scrollOffset_ + scrollStep_), 0);
    flags &= ~FLAG_TIP;
    return 0;
}

// Builds the menu anew at each click, so it reflects the toolbars of that moment. The pane stays
// in contextMenu_ because popup returns while the menu is still open; it is deleted at the next
// click or with the panel.
long FXKExplorerToolbarPanel::onRightBtnPress(FXObject*, FXSelector, void*) {
    deleteContextMenu();
    contextMenu_ = new FXMenuPane(this);
    if (!fillContextMenu(contextMenu_)) {
        deleteContextMenu();
        return 0;
    }
    contextMenu_->create();
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    // The click may have been forwarded by a toolbar or button, with coordinates relative to that
    // window. The menu needs screen coordinates, so the pointer is asked for directly.
    getApp()->getRootWindow()->getCursorPosition(x, y, buttons);
    contextMenu_->popup(nullptr, x, y, 0, 0);
    return 1;
}

// Returns false when nothing may be shown, and the caller then deletes the empty pane. Toolbar
// entries come first and target their own toolbar; the size and label entries target the panel.
bool FXKExplorerToolbarPanel::fillContextMenu(FXMenuPane* pane) {
    if (noMenu_)
        return false;
    bool any = false;
    for (FXWindow* child = firstToolbar(); child; child = child->getNext()) {
        // Only the panel's own toolbars know the caption query.
        auto* toolbar = dynamic_cast<FXKExplorerToolbar*>(child);
        // Disabled toolbars get no entry, so the menu cannot show or hide them.
        if (!toolbar || !toolbar->isEnabled())
            continue;
        FXWString caption;
        if (toolbar->handle(this, FXSEL(SEL_COMMAND, FXKExplorerToolbar::ID_GET_CAPTION), &caption)) {
            makeMenuCommand(pane, caption, nullptr, toolbar, TK_ID_TOGGLESHOWN, TK_MENU_ENTRY);
            any = true;
        }
    }
    // Separates the toolbar entries from the size entries, and is left out when there are none to
    // separate.
    if (any)
        new FXMenuSeparator(pane);
    makeMenuCommand(pane, dialogText(kTextSmallIcons), nullptr, this, ID_VIEW_SMALL, TK_MENU_ENTRY);
    makeMenuCommand(pane, dialogText(kTextMediumIcons), nullptr, this, ID_VIEW_MEDIUM, TK_MENU_ENTRY);
    makeMenuCommand(pane, dialogText(kTextLargeIcons), nullptr, this, ID_VIEW_LARGE, TK_MENU_ENTRY);
    new FXMenuSeparator(pane);
    makeMenuCommand(pane, dialogText(kTextTextLabels), nullptr, this, ID_TEXT_LABELS, TK_MENU_ENTRY);
    return true;
}

// ---- toolbar ----------------------------------------------------------------

FXDEFMAP(FXKExplorerToolbar)
FXKExplorerToolbarMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKExplorerToolbar::onPaint),
    FXMAPFUNC(SEL_UPDATE, TK_ID_TOGGLESHOWN, FXKExplorerToolbar::onUpdToggleShown),
    FXMAPFUNC(SEL_COMMAND, FXKExplorerToolbar::ID_GET_CAPTION, FXKExplorerToolbar::onCmdGetCaption),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXKExplorerToolbar::onRightBtnPress),
};
FXIMPLEMENT(FXKExplorerToolbar, FXPacker, FXKExplorerToolbarMap, ARRAYNUMBER(FXKExplorerToolbarMap))

FXKExplorerToolbar::FXKExplorerToolbar(FXComposite* panel, FXObject* owner, FXuint options, FXint x, FXint y,
                                       FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs,
                                       FXint vs)
    : FXPacker(panel, options & ~FXuint(EXPLORERTOOLBAR_KEEP_SHOWN | EXPLORERTOOLBAR_OWN_WIDTHS), x, y, w, h,
               pl, pr, pt, pb, hs, vs),
      owner_(owner),
      explorerOptions_(options & (EXPLORERTOOLBAR_KEEP_SHOWN | EXPLORERTOOLBAR_OWN_WIDTHS)) {
    // Needed for the toolbar to receive mouse clicks itself, and also what fillContextMenu tests
    // before it lists the toolbar.
    flags |= FLAG_ENABLED;
    changeWindowFlags(this, TK_FLAG_THEMED, 0);
    if (IsUsingPaint24(getApp()))
        setPaint24(this, true);
}

FXuint FXKExplorerToolbar::getViewMode() const {
    // The mode is not stored here, so a change in the panel is seen at once by whoever asks.
    // Outside such a panel the large mode applies.
    if (const auto* panel = dynamic_cast<const FXKExplorerToolbarPanel*>(getParent()))
        return panel->getViewMode();
    return EXPLORER_MODE_LARGE;
}

FXKExplorerToolbar::~FXKExplorerToolbar() {
    // A toolbar deleted while created leaves its owner's views as well.
    if (id() && owner_)
        owner_->handle(this, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
}

void FXKExplorerToolbar::create() {
    // Remembered before the base call because that call sets the id. A repeated create therefore
    // does not attach the view to the owner twice.
    const bool was = id() != 0;
    FXPacker::create();
    if (!was && owner_)
        owner_->handle(this, FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr);
}

void FXKExplorerToolbar::destroy() {
    // Must precede the base call, which clears the id. The destructor then finds no id and does
    // not report the detachment a second time.
    if (id() && owner_)
        owner_->handle(this, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
    FXPacker::destroy();
}

// Gives children one common width, except for vertical separators, which would otherwise become as
// wide as a button. EXPLORERTOOLBAR_OWN_WIDTHS lets children keep their own widths.
FXint FXKExplorerToolbar::childWidth(FXWindow* child, FXint widest) {
    if ((explorerOptions_ & EXPLORERTOOLBAR_OWN_WIDTHS) ||
        child->isMemberOf(FXMETACLASS(FXVerticalSeparator)))
        return child->getDefaultWidth();
    return widest;
}

// Three buttons 40, 60 and 50 wide with a spacing of 2 need 3 * (60 + 2) = 186 pixels plus
// paddings and border. The spacing is counted after the last child too.
FXint FXKExplorerToolbar::getDefaultWidth() {
    const FXint widest = maxChildWidth();
    FXint sum = 0;
    for (FXWindow* child = getFirst(); child; child = child->getNext())
        if (child->shown())
            sum += childWidth(child, widest) + hspacing;
    return sum == 0 ? 0 : padleft + sum + padright + 2 * border;
}

FXint FXKExplorerToolbar::getDefaultHeight() { return maxChildHeight() + padtop + padbottom + 2 * border; }

void FXKExplorerToolbar::layout() {
    const FXint top = border + padtop;
    const FXint h = std::max(0, height - padtop - padbottom - 2 * border);
    FXint left = border + padleft;
    FXint right = width - border - padright;
    // The same width rule as in getDefaultWidth keeps the placed children within the width that
    // was asked for.
    const FXint widest = maxChildWidth();
    for (FXWindow* child = getFirst(); child; child = child->getNext()) {
        if (!child->shown())
            continue;
        const FXint w = childWidth(child, widest);
        // Right-aligned children are stacked from the right edge inwards, so the first of them
        // ends up outermost.
        if (child->getLayoutHints() & LAYOUT_RIGHT) {
            child->position(right - w, top, w, h);
            right -= w + hspacing;
        } else {
            child->position(left, top, w, h);
            left += w + hspacing;
        }
    }
    flags &= ~FLAG_DIRTY;
}

long FXKExplorerToolbar::onPaint(FXObject* sender, FXSelector sel, void* ptr) {
    // Both the toolbar and the application must use 24-bit painting; otherwise the packer draws in
    // the ordinary way.
    if (!usesPaint24(this) || !IsUsingPaint24(getApp()))
        return FXPacker::onPaint(sender, sel, ptr);
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

void FXKExplorerToolbar::paint24(FXKDC& dc, const FXKRect& dirty) {
    // The window's own 24-bit look: its back colour, unless it is drawn
    // over its parent.
    if (!isTransparent(this)) {
        dc.setForeground(backColor);
        dc.fillRectangle(dirty);
    }
    // A thick frame gets a light line along the top and left and a dark one at the right; nothing
    // is drawn along the bottom. The previous foreground colour is put back afterwards.
    if (!(options & FRAME_THICK))
        return;
    const FXColor saved = dc.getForeground();
    dc.setForeground(hiliteColor);
    dc.drawLine(0, 0, width, 0);
    dc.drawLine(0, 0, 0, height);
    dc.setForeground(shadowColor);
    dc.drawLine(width - 1, 1, width - 1, height - 1);
    dc.setForeground(saved);
}

long FXKExplorerToolbar::onUpdToggleShown(FXObject* sender, FXSelector, void*) {
    // A toolbar that must stay visible hides its own menu entry, so the user has no means to
    // switch it off there.
    if (explorerOptions_ & EXPLORERTOOLBAR_KEEP_SHOWN) {
        sender->handle(this, FXSEL(SEL_COMMAND, TK_ID_HIDE), nullptr);
        return 1;
    }
    // The entry carries a check mark while the toolbar is shown.
    if (shown())
        check(sender);
    else
        uncheck(sender);
    return 1;
}

long FXKExplorerToolbar::onCmdGetCaption(FXObject*, FXSelector, void* ptr) {
    // The sender passes the FXWString to fill in; null is accepted and leaves only the positive
    // answer.
    if (ptr)
        *static_cast<FXWString*>(ptr) = caption_;
    return 1;
}

long FXKExplorerToolbar::onRightBtnPress(FXObject*, FXSelector sel, void* ptr) {
    // Passes the click up so that the panel opens its menu even when a toolbar covers it.
    return getParent() ? getParent()->handle(this, sel, ptr) : 0;
}

// ---- button -----------------------------------------------------------------

FXDEFMAP(FXKExplorerButton)
FXKExplorerButtonMap[] = {
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXKExplorerButton::onRightBtnPress),
    FXMAPFUNC(SEL_COMMAND, TK_ID_SETSTRINGVALUE, FXKExplorerButton::onCmdSetText),
};
FXIMPLEMENT(FXKExplorerButton, FXButton, FXKExplorerButtonMap, ARRAYNUMBER(FXKExplorerButtonMap))

FXKExplorerButton::FXKExplorerButton(FXComposite* toolbar, const FXWString& text, FXIcon* smallIcon,
                                     FXIcon* mediumIcon, FXIcon* largeIcon, FXObject* target,
                                     FXSelector selector, FXuint options, FXint x, FXint y, FXint w, FXint h,
                                     FXint pl, FXint pr, FXint pt, FXint pb)
    : FXButton(toolbar, toFoxLabel(text), mediumIcon, target, selector, options, x, y, w, h, pl, pr, pt, pb),
      fullText_(text) {
    icons_[0].icon = smallIcon;
    icons_[1].icon = mediumIcon;
    icons_[2].icon = largeIcon;
    // The base constructor has split the text into label and tip. The label must serve as a
    // missing tip before it is cleared below; the caption comes back in refresh if the mode shows
    // text.
    if (getTipText().empty())
        setTipText(FXLabel::getText());
    setText(FXString());
    setOptionsEx(getOptionsEx() | EXPLORERBUTTON_LIMIT_WIDTH);
}

void FXKExplorerButton::setOptionsEx(FXuint value) {
    // Judged on the options in force before the call.
    const FXuint before = getOptionsEx();
    // A changed theming bit therefore reaches the window flags at the following call, not at the
    // one that sets it.
    if (before & EXPLORERBUTTON_UNTHEMED)
        changeWindowFlags(this, 0, TK_FLAG_THEMED);
    else
        changeWindowFlags(this, TK_FLAG_THEMED, 0);
    if (before & EXPLORERBUTTON_ALWAYS_TEXT) {
        setJustify(JUSTIFY_LEFT);
        setIconPosition(ICON_BEFORE_TEXT);
        // While EXPLORERBUTTON_ALWAYS_TEXT is in force, the passed value is not taken over: the
        // old options stay, without the width limit, so the full caption can be shown.
        FXToolkitWindow::setOptionsEx(before & ~FXuint(EXPLORERBUTTON_LIMIT_WIDTH));
    } else {
        FXToolkitWindow::setOptionsEx(value);
    }
}

FXint FXKExplorerButton::getMaxWidth() const {
    return (getOptionsEx() & EXPLORERBUTTON_LIMIT_WIDTH) ? kLimitedWidth : kUnlimitedWidth;
}

FXint FXKExplorerButton::getDefaultWidth() { return std::min(FXButton::getDefaultWidth(), getMaxWidth()); }

void FXKExplorerButton::refresh(FXuint mask) {
    // Asked at every refresh, whatever the mask, so the target can update the button's state
    // without the cost of a new look.
    askTarget(this);
    if (!(mask & EXPLORER_REFRESH_LOOK))
        return;
    const FXuint mode = viewModeOf(this);
    const FXuint size = mode & EXPLORER_MODE_ICONS;
    FXIcon* shown = nullptr;
    // Guards the index into the three icon slots. A size outside the range shows no icon.
    if (size >= EXPLORER_MODE_SMALL && size <= EXPLORER_MODE_LARGE) {
        IconSlot& slot = icons_[size - 1];
        // Icons are created at their first use, so sizes that are never chosen take up no display
        // resources.
        if (slot.icon && !slot.created) {
            slot.icon->create();
            slot.created = true;
        }
        shown = slot.icon;
    }
    setIcon(shown);
    FXint pad = 2;
    if (!(getOptionsEx() & EXPLORERBUTTON_ALWAYS_TEXT) && !(mode & EXPLORER_MODE_TEXT)) {
        setText(FXString());
        // Without text the space around the icon grows with it: a height of 16 gives 4 and 24
        // gives 6. With text, or without an icon, it stays at 2.
        if (shown)
            pad = shown->getHeight() / 4;
    } else {
        setText(captionLabel(fullText_));
    }
    if (!(getOptionsEx() & EXPLORERBUTTON_KEEP_PADS)) {
        setPadLeft(pad);
        setPadRight(pad);
        setPadTop(pad);
        setPadBottom(pad);
    }
    // A tip that is already set is kept, which is why onCmdSetText clears it before asking for a
    // refresh.
    if (!fullText_.empty() && getTipText().empty()) {
        FXString tip = fullText_.extractPart(1, u'\t').toUTF8();
        setTipText(tip.empty() ? FXLabel::getText() : tip);
    }
    recalc();
}

long FXKExplorerButton::onRightBtnPress(FXObject*, FXSelector sel, void* ptr) {
    return getParent() ? getParent()->handle(this, sel, ptr) : 0;
}

long FXKExplorerButton::onCmdSetText(FXObject*, FXSelector, void* ptr) {
    // Expects a UTF-8 FXString in the same caption, tip and help form as the constructor; null
    // empties the text. The visible label follows with the refresh.
    fullText_ = ptr ? FXWString::fromUTF8(*static_cast<FXString*>(ptr)) : FXWString();
    setTipText(FXString());
    requestRefresh(this, EXPLORER_REFRESH_LOOK);
    return 1;
}

// ---- combo button -----------------------------------------------------------

FXDEFMAP(FXKExplorerComboButton)
FXKExplorerComboButtonMap[] = {
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXKExplorerComboButton::onRightBtnPress),
};
FXIMPLEMENT(FXKExplorerComboButton, FXKComboButton, FXKExplorerComboButtonMap,
            ARRAYNUMBER(FXKExplorerComboButtonMap))

FXKExplorerComboButton::FXKExplorerComboButton(FXComposite* toolbar, const FXWString& text, FXIcon* smallIcon,
                                               FXIcon* mediumIcon, FXIcon* largeIcon, FXPopup* pane,
                                               FXObject* target, FXSelector selector, FXuint options)
    : FXKComboButton(toolbar, FXString(), mediumIcon, pane, target, selector, options),
      small_(smallIcon),
      medium_(mediumIcon),
      large_(largeIcon),
      fullText_(text) {}

FXint FXKExplorerComboButton::getDefaultWidth() {
    return std::min(FXKComboButton::getDefaultWidth(), getMaxWidth());
}

void FXKExplorerComboButton::refresh(FXuint mask) {
    askTarget(this);
    if (!(mask & EXPLORER_REFRESH_LOOK))
        return;
    const FXuint mode = viewModeOf(this);
    const FXuint size = mode & EXPLORER_MODE_ICONS;
    // Any size other than small or medium falls back to the large icon, whereas FXKExplorerButton
    // shows none for an unknown size.
    FXIcon* shown = size == EXPLORER_MODE_SMALL ? small_ : size == EXPLORER_MODE_MEDIUM ? medium_ : large_;
    // An icon without an id has not been created yet; one that has is left alone.
    if (shown && !shown->id())
        shown->create();
    setIcon(shown);
    FXint pad = 2;
    if (mode & EXPLORER_MODE_TEXT) {
        setText(captionLabel(fullText_));
    } else {
        setText(FXString());
        pad = getIcon() ? getIcon()->getHeight() / 4 : 0;
    }
    // Must go through setPaddings, which makes room for the arrow part. An icon 24 pixels high
    // gives 6, the right padding becomes 21, and the main part ends 19 pixels before the right
    // edge.
    setPaddings(pad, pad, pad, pad);
    // Unlike FXKExplorerButton, this replaces the tip at each look refresh, so a tip set from
    // outside does not last if there is a text.
    if (!fullText_.empty())
        setTipText(fullText_.extractPart(1, u'\t').toUTF8());
    recalc();
}

long FXKExplorerComboButton::onRightBtnPress(FXObject*, FXSelector sel, void* ptr) {
    return getParent() ? getParent()->handle(this, sel, ptr) : 0;
}

} // namespace FX
