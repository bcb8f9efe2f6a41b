/*
 * Draws and runs a button split into a main part, which sends its target a command on release, and
 * an arrow part at the right, whose presses go to the FOX menu button to post the pane. A press is
 * sorted by its x position against the right padding, and the resulting state decides both how the
 * release is handled and which faces are painted. Both paint entries pass through paintWith for
 * background and borders, then paintContent for icon, label and arrow. Created buttons share two
 * strip images, counted in create and destroy.
 */
#include "appframe/combo_button.h"

#include "platform/toolkit/fxicondraw.h"

namespace FX {

namespace {

constexpr FXint kFrameStripWidth = 24;
constexpr FXint kArrowStripWidth = 11;
constexpr FXint kStripRows = 6;

// The number of buttons that currently have a window. The images exist while it is above 0, and
// since nothing locks it, create and destroy belong on one thread.
int g_useCount = 0;
FXImage* g_frameImage = nullptr;
FXImage* g_arrowImage = nullptr;

// A strip of six button faces stacked vertically: row 1 the hover look
// (light grey), row 2 the pressed look (darker grey), the rest clear.
FXImage* makeStrip(FXApp* app, FXint width) {
    const FXint height = kStripRows * FXKComboButton::STRIP_ROW_HEIGHT;
    // With no pixels passed in, IMAGE_OWNED makes FOX allocate the buffer that setPixel fills
    // below, and IMAGE_KEEP retains it after create().
    auto* image = new FXImage(app, nullptr, IMAGE_OWNED | IMAGE_KEEP, width, height);
    struct Face {
        FXColor edge, face;
    };
    const Face faces[kStripRows] = {
        {0, 0},
        {FXRGB(160, 160, 160), FXRGB(232, 232, 232)},
        {FXRGB(112, 112, 112), FXRGB(200, 200, 200)},
        {0, 0},
        {0, 0},
        {0, 0},
    };
    for (FXint row = 0; row < kStripRows; ++row) {
        for (FXint y = 0; y < FXKComboButton::STRIP_ROW_HEIGHT; ++y) {
            for (FXint x = 0; x < width; ++x) {
                const bool edge =
                    x == 0 || y == 0 || x == width - 1 || y == FXKComboButton::STRIP_ROW_HEIGHT - 1;
                const Face& f = faces[row];
                FXColor c = edge ? f.edge : f.face;
                // An edge of 0 marks a clear row. It cannot clash with a real colour, since FXRGB
                // sets full alpha and so is never 0, even for black.
                if (f.edge == 0)
                    c = FXRGBA(0, 0, 0, 0);
                image->setPixel(x, row * FXKComboButton::STRIP_ROW_HEIGHT + y, c);
            }
        }
    }
    return image;
}

} // namespace

FXDEFMAP(FXKComboButton)
FXKComboButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKComboButton::onPaint),
    FXMAPFUNC(SEL_ENTER, 0, FXKComboButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXKComboButton::onLeave),
    FXMAPFUNC(SEL_MOTION, 0, FXKComboButton::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXKComboButton::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXKComboButton::onLeftBtnRelease),
    FXMAPFUNC(SEL_COMMAND, TK_ID_UNPOST, FXKComboButton::onCmdUnpost),
    FXMAPFUNC(SEL_COMMAND, 0, FXKComboButton::onCmdForward),
};
FXIMPLEMENT(FXKComboButton, FXKMenuButton, FXKComboButtonMap, ARRAYNUMBER(FXKComboButtonMap))

FXKComboButton::FXKComboButton() = default;

// The stock arrow is switched off because paintContent draws its own.
FXKComboButton::FXKComboButton(FXComposite* parent, const FXString& text, FXIcon* icon, FXPopup* pane,
                               FXObject* target, FXSelector selector, FXuint options)
    : FXKMenuButton(parent, text, icon, pane, options | MENUBUTTON_NOARROWS) {
    setTarget(target);
    setSelector(selector);
    setPaddings(DEFAULT_PAD, DEFAULT_PAD, DEFAULT_PAD, DEFAULT_PAD);
}

// Inside a destructor this call reaches this class's destroy; once the base destructors run, the
// override is out of reach and the count would stay too high.
FXKComboButton::~FXKComboButton() {
    // A button deleted while created gives its share of the strips back.
    if (id())
        destroy();
}

// The extra 15 on the right makes room for the arrow part. A right value of 2 gives padright 17,
// from which paintWith takes an arrow part 15 wide.
void FXKComboButton::setPaddings(FXint left, FXint right, FXint top, FXint bottom) {
    setPadLeft(left + 1);
    setPadRight(right + 15);
    setPadTop(top + 1);
    setPadBottom(bottom + 1);
}

FXImage* FXKComboButton::frameImage() { return g_frameImage; }
FXImage* FXKComboButton::arrowImage() { return g_arrowImage; }

void FXKComboButton::create() {
    // Tested before the base call sets the id, so calling create again on a live button does not
    // count it twice.
    if (!id()) {
        if (g_useCount++ == 0) {
            g_frameImage = makeStrip(getApp(), kFrameStripWidth);
            g_arrowImage = makeStrip(getApp(), kArrowStripWidth);
            g_frameImage->create();
            g_arrowImage->create();
        }
    }
    FXMenuButton::create();
}

void FXKComboButton::destroy() {
    // Read before the base call clears the id. A second destroy then finds 0 and leaves the count
    // alone.
    const bool created = id() != 0;
    FXLabel::destroy();
    if (created && --g_useCount == 0) {
        delete g_frameImage;
        delete g_arrowImage;
        g_frameImage = nullptr;
        g_arrowImage = nullptr;
    }
}

bool FXKComboButton::isHot() const { return isEnabled() && underCursor(); }

long FXKComboButton::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

long FXKComboButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    // The posted look ignores the cursor, so only the other states need a repaint for the hover
    // change.
    if (getState() != STATE_POSTED)
        update();
    return FXMenuButton::onEnter(sender, sel, ptr);
}

long FXKComboButton::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    if (getState() != STATE_POSTED)
        update();
    return FXMenuButton::onLeave(sender, sel, ptr);
}

// Stock FOX reads any non-zero state as a posted pane and moves the grab
// to it; while the main part is pressed the grab stays with the button.
long FXKComboButton::onMotion(FXObject* sender, FXSelector sel, void* ptr) {
    if (getState() != STATE_POSTED)
        return 0;
    return FXMenuButton::onMotion(sender, sel, ptr);
}

long FXKComboButton::onLeftBtnPress(FXObject* sender, FXSelector sel, void* ptr) {
    auto* event = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    // With width 100 and padright 17, x up to 82 is the main part and 83 onwards the arrow. While
    // the pane is posted, a press anywhere goes to the base class.
    if (getState() != STATE_POSTED && event->win_x < width - padright) {
        if (!isEnabled() || (flags & FLAG_PRESSED))
            return 0;
        // Grabbed before the target is asked, so the release arrives here even if the cursor has
        // left the button. A target that takes the press leaves state and pressed flag unchanged.
        grab();
        if (target && target->tryHandle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr))
            return 1;
        if (getState() != STATE_ENGAGED)
            setState(STATE_DOWN);
        flags |= FLAG_PRESSED;
        // Stops FOX's GUI updates from changing the button while it is held down; the release
        // turns them on again.
        flags &= ~FLAG_UPDATE;
        return 1;
    }
    FXMenuButton::onLeftBtnPress(sender, sel, ptr);
    // Stock FOX keeps only "posted" in its own state.
    if (FXMenuButton::state)
        setState(STATE_POSTED);
    return 1;
}

long FXKComboButton::onLeftBtnRelease(FXObject* sender, FXSelector sel, void* ptr) {
    // A main-part press of an engaged button ends here too: it keeps its
    // state, and its pressed flag must go or no press would reach it again.
    const FXint state = getState();
    if (isEnabled() && (state == STATE_DOWN || state == STATE_ENGAGED) && (flags & FLAG_PRESSED)) {
        ungrab();
        if (target && target->tryHandle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr))
            return 1;
        // Flags and state are settled before the command goes out, so its handler sees a released
        // button. The release position is not checked: letting go outside the button still sends
        // the command.
        flags |= FLAG_UPDATE;
        flags &= ~FLAG_PRESSED;
        if (getState() != STATE_ENGAGED)
            setState(STATE_UP);
        if (target)
            target->tryHandle(this, FXSEL(SEL_COMMAND, message), (void*)(FXuval)1);
        return 1;
    }
    // A press that the target took leaves the grab with the button.
    if (grabbed() && getState() != STATE_POSTED)
        ungrab();
    return FXMenuButton::onLeftBtnRelease(sender, sel, ptr);
}

// However the pane was closed, the button ends up released, and an engaged state is not kept.
long FXKComboButton::onCmdUnpost(FXObject* sender, FXSelector sel, void* ptr) {
    FXMenuButton::onCmdUnpost(sender, sel, ptr);
    setState(STATE_UP);
    flags &= ~FLAG_PRESSED;
    return 1;
}

// Passes a command received under id 0 on to the target with this button as sender and the data
// unchanged. It returns 0 whatever the target answers.
long FXKComboButton::onCmdForward(FXObject*, FXSelector, void* ptr) {
    if (target)
        target->tryHandle(this, FXSEL(SEL_COMMAND, message), ptr);
    return 0;
}

void FXKComboButton::paint(FXKDC& dc, const FXKRect& dirty) { paintWith(dc, dirty, Look::CLASSIC); }

void FXKComboButton::paint24(FXKDC& dc, const FXKRect& dirty) { paintWith(dc, dirty, Look::THEMED); }

void FXKComboButton::paintWith(FXKDC& dc, const FXKRect& dirty, Look look) {
    const FXint split = getSplit();
    const FXint arrowWidth = padright - 2;
    const FXint state = getState();
    const bool idle = state == STATE_UP || state == STATE_ENGAGED;
    // A transparent window in the themed look skips the fill, so that what lies below it stays
    // visible.
    if (look == Look::CLASSIC || !(getWindowFlags(this) & TK_FLAG_TRANSPARENT)) {
        dc.setForeground(backColor);
        dc.fillRectangle(dirty);
    }
    const FXKRect mainPart(0, 0, split, height);
    const FXKRect arrowPart(split, 0, arrowWidth, height);
    if (look == Look::CLASSIC) {
        if (state == STATE_DOWN) {
            FX::drawSunkenRectangle(dc, mainPart, hiliteColor, shadowColor);
            FX::drawSunkenRectangle(dc, arrowPart, hiliteColor, shadowColor);
        } else if (state == STATE_POSTED) {
            FX::drawRaisedRectangle(dc, mainPart, hiliteColor, shadowColor);
            FX::drawSunkenRectangle(dc, arrowPart, hiliteColor, shadowColor);
        } else if (idle && isHot()) {
            FX::drawRaisedRectangle(dc, mainPart, hiliteColor, shadowColor);
            FX::drawRaisedRectangle(dc, arrowPart, hiliteColor, shadowColor);
        }
    } else {
        // These are strip rows: 1 for hover, 2 for pressed, and -1 for no border. A posted pane
        // gives 1 and 2, so only the arrow part looks pressed.
        FXint m = -1, a = -1;
        if (state == STATE_DOWN)
            m = 2, a = 2;
        else if (state == STATE_POSTED)
            m = 1, a = 2;
        else if (idle && isHot())
            m = 1, a = 1;
        // The strips are null until a button has been created, and the borders are left out then.
        if (m >= 0 && g_frameImage && g_arrowImage) {
            dc.setBackground(backColor);
            FXTheme::DrawBorder(dc, mainPart, g_frameImage,
                                FXKRect(0, m * STRIP_ROW_HEIGHT, kFrameStripWidth, STRIP_ROW_HEIGHT),
                                TK_BORDER_ALL);
            FXTheme::DrawBorder(dc, arrowPart, g_arrowImage,
                                FXKRect(0, a * STRIP_ROW_HEIGHT, kArrowStripWidth, STRIP_ROW_HEIGHT),
                                TK_BORDER_ALL);
        }
    }
    paintContent(dc, look);
}

void FXKComboButton::paintContent(FXKDC& dc, Look look) {
    (void)look;
    const FXint state = getState();
    FXint tw = 0, th = 0, iw = 0, ih = 0, tx, ty, ix, iy;
    if (!label.empty()) {
        tw = labelWidth(label);
        th = labelHeight(label);
    }
    if (icon) {
        iw = icon->getWidth();
        ih = icon->getHeight();
    }
    just_x(tx, ix, tw, iw);
    just_y(ty, iy, th, ih);
    // Icons blend their own alpha over what lies below in every look.
    if (icon) {
        if (!isEnabled())
            drawIconDisabled(dc, icon, ix, iy);
        else if (underCursor() && state == STATE_UP)
            drawIconHot(dc, icon, ix, iy);
        else
            drawIcon(dc, icon, ix, iy);
    }
    if (!label.empty()) {
        dc.setFont(font);
        auto drawText = [&](FXint x, FXint y) {
            FXint line = 0, start = 0;
            for (FXint i = 0; i <= label.length(); ++i) {
                if (i == label.length() || label[i] == '\n') {
                    dc.drawText(x, y + font->getFontAscent() + line * font->getFontHeight(),
                                FXWString::fromUTF8(label.mid(start, i - start)));
                    ++line;
                    start = i + 1;
                }
            }
        };
        if (isEnabled()) {
            dc.setForeground(textColor);
            drawText(tx, ty);
            if (hasFocus()) {
                const FXint inset = border + 2;
                dc.drawRectangle(FXKRect(inset, inset, width - 2 * inset, height - 2 * inset));
            }
        } else {
            // The light copy goes first, one pixel right and down, so the dark text on top gives
            // the engraved look of a disabled label.
            dc.setForeground(hiliteColor);
            drawText(tx + 1, ty + 1);
            dc.setForeground(shadowColor);
            drawText(tx, ty);
        }
    }
    // The arrow: a triangle pointing down, (ax + 1, ay), (ax + 5, ay + 5), (ax + 10, ay).
    const FXint ax = (padright - 13) / 2 + getSplit();
    const FXint ay = (height - 5) / 2;
    dc.setForeground(isEnabled() ? textColor : shadowColor);
    for (FXint k = 0; k <= 5; ++k) {
        // Adding 2 before dividing by 5 rounds 4k/5 to the nearest pixel. Row 0 runs from ax + 1
        // to ax + 10, row 3 from ax + 3 to ax + 7, and row 5 is the single pixel at ax + 5.
        const FXint left = ax + 1 + (4 * k + 2) / 5;
        const FXint right = ax + 10 - k;
        if (right >= left)
            dc.fillRectangle(left, ay + k, right - left + 1, 1);
    }
}

} // namespace FX
