/*
 * Draws a button whose icon may hold stacked pictures and keeps its size and hot keys in step with
 * that. Enter and leave events queue a repaint; paint then asks getStripRow which picture fits the
 * button's state and copies just that part of the icon. Both default sizes and the drawing count
 * one picture through getPictureHeight, so layout and painting agree. Hot keys given to
 * addOwnedHotKey are remembered and taken out in the destructor.
 */
#include "platform/toolkit/fxstripbutton.h"

#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxwstring.h"

namespace FX {

FXDEFMAP(FXKStripButton)
FXKStripButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKStripButton::onPaint),
    FXMAPFUNC(SEL_ENTER, 0, FXKStripButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXKStripButton::onLeave),
};
FXIMPLEMENT(FXKStripButton, FXButton, FXKStripButtonMap, ARRAYNUMBER(FXKStripButtonMap))

namespace {
constexpr FXint kIconSpacing = 4; // between icon and text, as FOX's labels
} // namespace

FXKStripButton::FXKStripButton(FXComposite* parent, const FXString& text, FXIcon* icon, FXObject* target,
                               FXSelector selector, FXuint options, FXint x, FXint y, FXint w, FXint h,
                               FXint pl, FXint pr, FXint pt, FXint pb)
    : FXButton(parent, text, icon, target, selector, options, x, y, w, h, pl, pr, pt, pb) {}

FXKStripButton::~FXKStripButton() {
    // This runs before the base destructors, while the button still has the shell whose table
    // holds the keys.
    for (FXHotKey code : ownedHotKeys_)
        remHotKey(code);
}

void FXKStripButton::addOwnedHotKey(FXHotKey code) {
    // Zero is what fxparsehotkey returns for a label without a mark, so its result can be passed
    // here unchecked.
    if (!code)
        return;
    addHotKey(code);
    ownedHotKeys_.push_back(code);
}

FXint FXKStripButton::getPictureHeight() const { return icon ? getIconHeight(icon) : 0; }

FXint FXKStripButton::getStripRow() const {
    // An icon counts as a strip when three pictures fit in its height. With pictures 16 high, a
    // 48-pixel icon passes (48 > 48 is false), while a 16-pixel one gives row 0.
    if (!icon || getIconHeight(icon) * 3 > icon->getHeight())
        return 0;
    // Pressed is tested before hot because the pointer is normally over a button being pressed.
    if (state == STATE_DOWN || state == STATE_ENGAGED)
        return 2;
    return isEnabled() && underCursor() ? 1 : 0;
}

FXint FXKStripButton::getDefaultWidth() {
    FXint tw = label.empty() ? 0 : font->getTextWidth(label.text(), label.length());
    FXint iw = icon ? icon->getWidth() : 0;
    FXint s = tw && iw ? kIconSpacing : 0;
    // Side by side, text and icon add up; otherwise the wider one counts. Text 40 and icon 16 give
    // 60 with the spacing, or 40 when stacked. The spacing is left out when either part is
    // missing.
    FXint w = (options & (ICON_AFTER_TEXT | ICON_BEFORE_TEXT)) ? tw + iw + s : FXMAX(tw, iw);
    return w + padleft + padright + (border << 1);
}

FXint FXKStripButton::getDefaultHeight() {
    FXint th = label.empty() ? 0 : font->getFontHeight();
    FXint ih = getPictureHeight();
    FXint s = th && ih ? kIconSpacing : 0;
    FXint h = (options & (ICON_ABOVE_TEXT | ICON_BELOW_TEXT)) ? th + ih + s : FXMAX(th, ih);
    return h + padtop + padbottom + (border << 1);
}

void FXKStripButton::paint(FXKDC& dc, const FXKRect&) {
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    bool down = state == STATE_DOWN || state == STATE_ENGAGED;
    // Swapping the two colours makes the frame look sunken while the button is down.
    if (options & (FRAME_RAISED | FRAME_SUNKEN)) {
        FXint w = width - 1, h = height - 1;
        dc.setForeground(down ? shadowColor : hiliteColor);
        dc.drawLine(0, 0, w, 0);
        dc.drawLine(0, 0, 0, h);
        dc.setForeground(down ? hiliteColor : shadowColor);
        dc.drawLine(0, h, w, h);
        dc.drawLine(w, 0, w, h);
    }
    FXint tw = 0, th = 0, iw = 0, ih = 0, tx, ty, ix, iy;
    if (!label.empty()) {
        tw = font->getTextWidth(label.text(), label.length());
        th = font->getFontHeight();
    }
    if (icon) {
        iw = icon->getWidth();
        ih = getPictureHeight();
    }
    // FOX's justification works from these sizes, so a missing text or icon must go in as 0.
    just_x(tx, ix, tw, iw);
    just_y(ty, iy, th, ih);
    if (down && (options & (FRAME_RAISED | FRAME_SUNKEN))) {
        ++tx, ++ty, ++ix, ++iy;
    }
    // The source row is the picture's index times its height: with pictures 16 high, the pressed
    // one starts at y = 32.
    if (icon)
        dc.drawImagePart(icon, FXKRect(ix, iy, iw, ih), 0, getStripRow() * ih);
    if (!label.empty()) {
        dc.setFont(font);
        dc.setForeground(isEnabled() ? textColor : shadowColor);
        FXint baseline = ty + font->getFontAscent();
        dc.drawText(tx, baseline, FXWString::fromUTF8(label.text()));
        // hotoff and inc() count bytes of the UTF-8 label, so a letter of several bytes is
        // underlined at its full width. A negative hotoff means no hot key.
        if (0 <= hotoff && hotoff < label.length()) {
            FXint ux = tx + font->getTextWidth(label.text(), hotoff);
            FXint uw = font->getTextWidth(&label[hotoff], label.inc(hotoff) - hotoff);
            dc.fillRectangle(ux, baseline + 1, uw, 1);
        }
    }
}

long FXKStripButton::onPaint(FXObject*, FXSelector, void* ptr) { return paintWindow(this, (FXEvent*)ptr); }

long FXKStripButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    long r = FXButton::onEnter(sender, sel, ptr);
    // The hot picture depends on the pointer's position, so the button is repainted whatever its
    // style.
    update();
    return r;
}

long FXKStripButton::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    long r = FXButton::onLeave(sender, sel, ptr);
    update();
    return r;
}

} // namespace FX
