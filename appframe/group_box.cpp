/*
 * Draws a box with a caption bar that collapses or expands its body when clicked. The mouse
 * handlers and readSettings pass new state bits to setState, which repaints the caption or, when
 * the collapsed bit flips, runs animate. That slide runs to its end inside the call, and while
 * animating_ is set layout, getDefaultHeight and doDraw hold back. The created boxes share four
 * generated pictures, counted by create and destroy; each box keeps its own caches, scaled to its
 * size, which paint24 rebuilds when they are missing.
 */
#include "appframe/group_box.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/toolkit/fxframedraw.h"

namespace FX {

namespace {

// Sizes of the source pictures, not of a box: DrawBorder fits them to the box's actual width and
// height.
constexpr FXint kCaptionWidth = 111;
constexpr FXint kBodyWidth = 4;
constexpr FXint kBodyHeight = 5;
constexpr FXColor kCaptionText = 0xFFC65D21;
constexpr FXColor kCaptionTextHot = 0xFFFF8E42;
constexpr FXColor kEdge = FXRGB(198, 211, 239);

// Counts the boxes now created; the four pictures exist while it is above zero. Neither is locked,
// so boxes must be created and destroyed on the GUI thread.
int g_useCount = 0;
FXImage* g_captionImage = nullptr;
FXImage* g_collapseImage = nullptr;
FXImage* g_expandImage = nullptr;
FXImage* g_bodyImage = nullptr;

// A steady clock, so that setting the system time during a slide cannot make it jump or hang.
int64_t monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

template <class Pixel>
FXImage* makePicture(FXApp* app, FXint width, FXint height, Pixel pixel) {
    // IMAGE_OWNED without data makes FOX allocate the pixel buffer that setPixel writes to, and
    // IMAGE_KEEP keeps it after create() has passed it to the display. The pixels must therefore
    // be set before create().
    auto* image = new FXImage(app, nullptr, IMAGE_OWNED | IMAGE_KEEP, width, height);
    for (FXint y = 0; y < height; ++y)
        for (FXint x = 0; x < width; ++x)
            image->setPixel(x, y, pixel(x, y));
    image->create();
    return image;
}

// The caption background: white to light blue from top to bottom, edged,
// with its two top corners cut.
FXImage* makeCaptionPicture(FXApp* app) {
    const FXint w = kCaptionWidth, h = FXKGroupBox::CAPTION_HEIGHT;
    return makePicture(app, w, h, [=](FXint x, FXint y) -> FXColor {
        if (y == 0 && (x == 0 || x == w - 1))
            return FXRGBA(0, 0, 0, 0);
        if (x == 0 || y == 0 || x == w - 1)
            return kEdge;
        // Linear in whole numbers: the last row, y = h - 1, gives red 255 + (214 - 255) = 214. Row
        // 0 is taken by the edge above.
        auto mix = [&](FXint from, FXint to) { return from + (to - from) * y / (h - 1); };
        return FXRGB(mix(255, 214), mix(255, 223), mix(255, 247));
    });
}

// Three round buttons stacked (normal, hot, pressed), each with two
// chevrons pointing up (collapse) or down (expand).
FXImage* makeButtonStrip(FXApp* app, bool up) {
    const FXint s = FXKGroupBox::BUTTON_SIZE;
    const FXColor faces[3] = {FXRGB(255, 255, 255), FXRGB(232, 240, 255), FXRGB(198, 211, 239)};
    return makePicture(app, s, 3 * s, [=](FXint x, FXint yy) -> FXColor {
        // Splits the row in the strip into the button it belongs to and the row within that
        // button; with s rows to a button, row s + 2 is row 2 of the hot one.
        const FXint frame = yy / s, y = yy % s;
        const FXint dx = x - s / 2, dy = y - s / 2;
        const FXint d2 = dx * dx + dy * dy;
        // With r = s / 2 the limit r * r + r lies just under (r + 0.5) squared, which gives a
        // rounder edge than r * r would. Pixels beyond it are transparent.
        if (d2 > (s / 2) * (s / 2) + s / 2)
            return FXRGBA(0, 0, 0, 0);
        for (FXint apex : {5, 9}) {
            const FXint k = std::abs(dx);
            // Each chevron is seven pixels wide and four rows high. For apex 5 pointing up, the
            // middle column is at row 5 and the ends (k = 3) at row 8; pointing down, the middle
            // is at row 8 and the ends at row 5.
            if (k <= 3 && y == (up ? apex + k : apex + 3 - k))
                return FXRGB(33, 93, 198);
        }
        // What lies between radius r - 1 and the rim becomes the outline; the rest takes the face
        // colour of its frame.
        return d2 > (s / 2 - 1) * (s / 2 - 1) ? kEdge : faces[frame];
    });
}

// The body background: white, edged on the left, right and bottom.
FXImage* makeBodyPicture(FXApp* app) {
    return makePicture(app, kBodyWidth, kBodyHeight, [](FXint x, FXint y) -> FXColor {
        // The top row has no edge between its corners, because the body joins the caption bar
        // there.
        if (x == 0 || x == kBodyWidth - 1 || y == kBodyHeight - 1)
            return kEdge;
        return FXRGB(255, 255, 255);
    });
}

// Takes the pointer by reference and leaves it null on both paths, since paint24 tests the caption
// and body pictures for null before it uses them.
void freePicture(FXApp* app, FXImage*& image) {
    if (FXToolkitApp* toolkit = FXToolkitApp::of(app)) {
        toolkit->freeImage(image);
    } else {
        image->destroy();
        delete image;
    }
    image = nullptr;
}

} // namespace

FXDEFMAP(FXKGroupBox)
FXKGroupBoxMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKGroupBox::onPaint),
    FXMAPFUNC(SEL_MOTION, 0, FXKGroupBox::onMotion),
    FXMAPFUNC(SEL_LEAVE, 0, FXKGroupBox::onLeave),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXKGroupBox::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXKGroupBox::onLeftBtnRelease),
    FXMAPFUNC(TK_SEL_DISPLAY_CHANGED, 0, FXKGroupBox::onDisplayChanged),
    FXMAPFUNC(SEL_UPDATE, 0, FXKGroupBox::onUpdate),
};
FXIMPLEMENT(FXKGroupBox, FXPacker, FXKGroupBoxMap, ARRAYNUMBER(FXKGroupBoxMap))

FXKGroupBox::FXKGroupBox() { init(); }

FXKGroupBox::FXKGroupBox(FXComposite* parent, const FXWString& caption, FXuint options, FXint x, FXint y,
                         FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(parent, options & ~GROUPBOX_AUTOHIDE, x, y, w, h, pl, pr, pt, pb, hs, vs),
      caption_(caption),
      autoHide_((options & GROUPBOX_AUTOHIDE) != 0) {
    // GROUPBOX_AUTOHIDE was kept from FXPacker and lives on in autoHide_, which onUpdate reads.
    init();
}

void FXKGroupBox::init() {
    // FOX delivers mouse input to enabled windows, and the caption needs it for hovering and
    // clicking.
    flags |= FLAG_ENABLED;
    setPaint24(this, true);
    if (getApp()) {
        captionFont_ = getStockFont(getApp(), 1);
        setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
        setDragCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
    }
}

FXKGroupBox::~FXKGroupBox() {
    // A box deleted while created gives its share of the pictures back.
    if (id())
        destroy();
    dropCaches();
}

FXImage* FXKGroupBox::captionImage() { return g_captionImage; }
FXImage* FXKGroupBox::collapseImage() { return g_collapseImage; }
FXImage* FXKGroupBox::expandImage() { return g_expandImage; }
FXImage* FXKGroupBox::bodyImage() { return g_bodyImage; }

void FXKGroupBox::setCaption(const FXWString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    // The default width depends on the caption text, so a new caption can change the layout as
    // well as the picture.
    recalc();
    invalidateCaption();
}

void FXKGroupBox::setCaptionColor(FXColor color) {
    // The caption cache does not contain this colour, which paint() fills in directly, so a
    // repaint is enough and the cache stays.
    captionColor_ = color;
    update(0, 0, width, CAPTION_HEIGHT);
}

void FXKGroupBox::dropCaches() {
    delete captionCache_;
    delete bodyCache_;
    captionCache_ = nullptr;
    bodyCache_ = nullptr;
}

void FXKGroupBox::create() {
    // The id test keeps a repeated create() from counting the same box twice. With two boxes
    // created the count is 2; destroying one leaves 1 and the pictures stay for the other.
    if (!id() && g_useCount++ == 0) {
        g_captionImage = makeCaptionPicture(getApp());
        g_collapseImage = makeButtonStrip(getApp(), true);
        g_expandImage = makeButtonStrip(getApp(), false);
        g_bodyImage = makeBodyPicture(getApp());
    }
    FXPacker::create();
    if (!captionFont_)
        captionFont_ = getStockFont(getApp(), 1);
    captionFont_->create();
}

void FXKGroupBox::destroy() {
    // Read before FXPacker::destroy() clears the id, so that a second destroy() does not lower the
    // shared count again.
    const bool created = id() != 0;
    FXPacker::destroy();
    if (created && --g_useCount == 0) {
        freePicture(getApp(), g_captionImage);
        freePicture(getApp(), g_collapseImage);
        freePicture(getApp(), g_expandImage);
        freePicture(getApp(), g_bodyImage);
    }
    dropCaches();
}

void FXKGroupBox::invalidateCaption() {
    // The cached bar includes the button in its hot, pressed or collapsed form, so each such
    // change needs it built anew.
    delete captionCache_;
    captionCache_ = nullptr;
    update(0, 0, width, CAPTION_HEIGHT);
}

FXint FXKGroupBox::getDefaultWidth() {
    FXint text = 0;
    if (captionFont_ && !caption_.empty())
        text = FXFontMeasure(captionFont_).getTextWidth(caption_);
    return std::max<FXint>(DEFAULT_WIDTH, BUTTON_SIZE + text + padleft + padright + 4);
}

FXint FXKGroupBox::getDefaultHeight() {
    // During a slide the height set by animate() counts as the default; otherwise the parent's
    // layout would pull the box back to its natural height at every step.
    if (animating_)
        return height;
    if (isCollapsed())
        return CAPTION_HEIGHT;
    return FXPacker::getDefaultHeight();
}

FXint FXKGroupBox::getHeightForWidth(FXint) { return getDefaultHeight(); }

void FXKGroupBox::layout() {
    // During a slide the children stay where they are and the caches are kept, although the height
    // changes at each step. The dirty flag is cleared in both cases.
    if (!animating_) {
        if (captionCache_ && captionCache_->getWidth() != width) {
            delete captionCache_;
            captionCache_ = nullptr;
        }
        // The cache covers the body alone, hence the height without the caption bar.
        if (bodyCache_ &&
            (bodyCache_->getWidth() != width || bodyCache_->getHeight() != height - CAPTION_HEIGHT)) {
            delete bodyCache_;
            bodyCache_ = nullptr;
        }
        FXPacker::layout();
    }
    flags &= ~FLAG_DIRTY;
}

bool FXKGroupBox::isComposite() const { return !isCollapsed(); }

void FXKGroupBox::doDraw(const FXKRect& rect, FXKDC& dc) {
    // animate() draws the moving body itself; ordinary drawing in between would paint over it.
    if (animating_)
        return;
    // Only a parent of the system is asked: stock composites read id 25 as
    // their ID_GETINTVALUE and would write through the null data.
    FXWindow* parent = getParent();
    if (parent && toolkitWindow(parent) &&
        parent->handle(this, FXSEL(SEL_COMMAND, ID_ASK_PAINT_WHOLE), nullptr)) {
        // The clip is widened along with the rectangle, or the drawing would still be cut to the
        // part first asked for.
        const FXKRect whole(0, 0, width, height);
        dc.setClipRectangle(whole);
        doDrawComposite(whole, dc);
        return;
    }
    doDrawComposite(rect, dc);
}

long FXKGroupBox::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

// ---- state and animation -----------------------------------------------------------------

void FXKGroupBox::setState(FXuint newState) {
    // Motion events arrive in a stream and mostly ask for the state already set; returning here
    // avoids a repaint for each.
    if (newState == state_)
        return;
    FXCursor* cursor =
        getApp()->getDefaultCursor((newState & STATE_HOT) ? DEF_HAND_CURSOR : DEF_ARROW_CURSOR);
    setDefaultCursor(cursor);
    setDragCursor(cursor);
    const bool wasCollapsed = isCollapsed();
    state_ = newState;
    // Just the hot or pressed bits changed, so the caption alone is redrawn and the height stays.
    if (wasCollapsed == isCollapsed()) {
        if (id())
            invalidateCaption();
        return;
    }
    const bool expanding = wasCollapsed;
    // The order differs by direction: closing slides first and then reports the box as not shown,
    // opening reports it as shown and then slides. In both cases the snapshot is taken while the
    // contents count as shown. A box not yet created skips the slide and is just marked for
    // layout.
    if (!expanding && id())
        animate(false);
    sendParentShown(this, expanding);
    if (expanding && id())
        animate(true);
    if (!id())
        recalc();
}

// The box and what lies around it laid out again and repainted now.
void FXKGroupBox::refreshAround() {
    // The slide does not return to the event loop, so layout and painting that would otherwise
    // wait for it are carried out here.
    recalc();
    getShell()->layout();
    getApp()->flush();
    getApp()->repaint();
}

void FXKGroupBox::animate(bool expanding) {
    const FXint capH = CAPTION_HEIGHT;
    // state_ is already expanded here, so getDefaultHeight() gives the full height. The children
    // must be laid out at that size before the snapshot, and before animating_ is set, since
    // layout() would then skip them.
    if (expanding) {
        resize(width, getDefaultHeight());
        flags |= FLAG_DIRTY;
        refreshAround();
    }
    // When closing, the box has not been resized yet, so this is the full height in both
    // directions.
    const FXint fullHeight = height;
    const FXint range = fullHeight - capH;
    invalidateCaption();
    if (range <= 0) {
        // No body to slide: the final state at once.
        recalc();
        update();
        return;
    }
    // Shows the caption in its new state before the slide, while doDraw still draws.
    repaint();

    bool blend = false;
    if (usesPaint24(this) && IsUsingPaint24(getApp())) {
        FXKWindowDC probe(this);
        // Fading needs both paint24 and a device that can blend; without them the body slides as
        // an opaque copy.
        blend = probe.hasCapability(TK_DC_CAP_BLEND);
    }

    // The whole box as it looks now, drawn offscreen.
    FXImage snapshot(getApp(), nullptr, IMAGE_OWNED | IMAGE_KEEP, width, fullHeight);
    snapshot.create();
    {
        FXKImageDC sdc(&snapshot);
        sdc.setBackground(getParent()->getBackColor());
        doDrawComposite(FXKRect(0, 0, width, fullHeight), sdc);
    }

    // Set after the snapshot and cleared after the last resize. In between the box's size and body
    // belong to the loop below, and a press on the caption is ignored.
    animating_ = true;
    // Sent at the start of a slide in either direction, as SEL_EXPANDED is at its end; the pair
    // marks the slide, not which way it goes.
    getParent()->handle(this, FXSEL(SEL_COLLAPSED, 0), nullptr);

    const int64_t duration = std::max<FXint>(1, getAnimationDuration());
    // Half the time one pixel row takes, but at least 1 ms: for 200 ms and 50 rows, 200 / 2 / 50 =
    // 2 ms. The minimum of 1 for duration keeps the divisions below from dividing by zero.
    const auto pause = std::chrono::milliseconds(std::max<int64_t>(1, duration / 2 / range));
    const int64_t t0 = monotonicMs();
    FXint shown = 0;
    while (shown < range) {
        // The position follows the elapsed time, so slow drawing skips rows instead of lengthening
        // the slide: with range 100 and duration 200, 50 ms gives step 25. The 64-bit product
        // cannot overflow here.
        const int64_t step = int64_t(range) * (monotonicMs() - t0) / duration;
        if (step == shown) {
            std::this_thread::sleep_for(pause);
            continue;
        }
        // A late pass may land beyond the end; the resize after the loop sets the exact final
        // height.
        if (step > range)
            break;
        shown = FXint(step);
        // The height of the body in view: at 25 of 100 rows it is 25 when opening and 75 when
        // closing.
        const FXint d = expanding ? shown : range - shown;
        resize(width, capH + d);
        refreshAround();
        if (d > 0) {
            FXKWindowDC dc(this);
            dc.setBackground(getParent()->getBackColor());
            // Opacity grows with the visible height: d = 25 of 100 gives 63.75, rounded to 64, and
            // the full height gives 255.
            const FXuint alpha = blend ? FXuint(std::lround(double(d) * 255.0 / range)) : TK_BLEND_NONE;
            // Takes the lowest d rows of the snapshot, so the body seems to slide out from under
            // the caption instead of being uncovered in place.
            dc.drawImagePart(&snapshot, FXKRect(0, capH, width, d), 0, fullHeight - d, alpha);
        }
        getApp()->flush();
    }

    resize(width, expanding ? fullHeight : capH);
    // Cleared before recalc(), so that the next layout asks for the natural height again and
    // places the children.
    animating_ = false;
    getParent()->handle(this, FXSEL(SEL_EXPANDED, 0), nullptr);
    recalc();
    update();
}

// ---- input ---------------------------------------------------------------------------------

// Over the caption bar: within the box's width and strictly inside the bar's
// height (a grabbed pointer beside the box is not over it).
bool FXKGroupBox::overCaption(const FXEvent* event) const {
    return event->win_x >= 0 && event->win_x < width && event->win_y > 0 && event->win_y < CAPTION_HEIGHT;
}

long FXKGroupBox::onMotion(FXObject*, FXSelector, void* ptr) {
    auto* event = static_cast<FXEvent*>(ptr);
    if (overCaption(event)) {
        // Moving onto the bar with the left button held sets the pressed bit too, so releasing it
        // there toggles the box.
        FXuint bits = (event->state & LEFTBUTTONMASK) ? (STATE_HOT | STATE_PRESSED) : STATE_HOT;
        setState(state_ | bits);
    } else {
        // The pressed bit stays while the pointer is off the bar but still in the box; moving back
        // shows the button pressed again.
        setState(state_ & ~FXuint(STATE_HOT));
    }
    return 0;
}

long FXKGroupBox::onLeave(FXObject*, FXSelector, void*) {
    setState(state_ & ~FXuint(STATE_HOT | STATE_PRESSED));
    return 0;
}

long FXKGroupBox::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    // A press just marks the button; the box toggles on release.
    if (overCaption(static_cast<FXEvent*>(ptr)) && !animating_)
        setState(state_ | STATE_HOT | STATE_PRESSED);
    return 0;
}

long FXKGroupBox::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    // Releasing away from the bar cancels the click. On the bar the pressed bit is cleared and the
    // collapsed bit flipped in one setState call, so the slide already shows the button released.
    if (!overCaption(static_cast<FXEvent*>(ptr))) {
        setState(state_ & ~FXuint(STATE_PRESSED));
    } else if (state_ & STATE_PRESSED) {
        if (isCollapsed())
            setState(state_ & ~FXuint(STATE_PRESSED | STATE_COLLAPSED));
        else
            setState((state_ & ~FXuint(STATE_PRESSED)) | STATE_COLLAPSED);
    }
    return 0;
}

long FXKGroupBox::onDisplayChanged(FXObject* sender, FXSelector sel, void* ptr) {
    // The cached pictures were made for the former display settings; paint24 builds new ones at
    // the next paint.
    dropCaches();
    update();
    return FXToolkitWindow::onDisplayChanged(sender, sel, ptr);
}

long FXKGroupBox::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    if (autoHide_) {
        bool any = false;
        for (FXWindow* child = getFirst(); child && !any; child = child->getNext())
            any = child->shown();
        // Acts on a change alone, so the frequent update messages do not cause a new layout each
        // time. A box without children counts as having none shown and is hidden.
        if (any != (shown() != 0)) {
            if (any)
                show();
            else
                hide();
            recalc();
        }
    }
    return FXPacker::onUpdate(sender, sel, ptr);
}

// ---- settings ------------------------------------------------------------------------------

FXint FXKGroupBox::readSettings() {
    FXWindowSettings settings(this);
    if (!settings.isValid())
        return 0;
    // The current state is the default, so a missing entry changes nothing. On a box already
    // created, a stored collapsed bit that differs starts the slide.
    setState(FXuint(settings.readIntEntry("GroupState", FXint(state_))));
    return 1;
}

FXint FXKGroupBox::writeSettings() {
    FXWindowSettings settings(this);
    if (!settings.isValid())
        return 0;
    settings.writeIntEntry("GroupState", FXint(state_));
    return 1;
}

// ---- painting ------------------------------------------------------------------------------

void FXKGroupBox::paintCaptionText(FXKDC& dc, FXColor color) {
    if (caption_.empty() || !captionFont_)
        return;
    const FXint x = padleft + 4;
    // Leaves 32 pixels for the button. With width 200 and paddings of 4, the text runs from x = 8
    // to 164, at most 156 pixels; a box too narrow for any text draws none.
    const FXint right = width - padright - 32;
    if (right <= x)
        return;
    FXFontMeasure measure(captionFont_);
    // Cut to the room right of where the text starts, so the ellipsis shows.
    const FXWString text = CutStringToWidth(caption_, measure, right - x);
    // The caller's clip is put back afterwards. hadClip is kept apart because having no clip must
    // be restored by clearing it, not by setting a region.
    const FXKRegion saved = dc.getClipRegion();
    const bool hadClip = dc.hasClip();
    dc.intersectClip(FXKRect(0, 0, right, height));
    dc.setFont(captionFont_);
    dc.setForeground(color);
    // drawText takes the baseline: half the spare height centres the line and the ascent leads
    // down from its top. With 12 pixels to spare the line starts at row 6.
    dc.drawText(x, (CAPTION_HEIGHT - measure.getFontHeight()) / 2 + measure.getFontAscent(), text);
    if (hadClip)
        dc.setClipRegion(saved);
    else
        dc.clearClip();
}

void FXKGroupBox::paint(FXKDC& dc, const FXKRect& dirty) {
    const FXint capH = CAPTION_HEIGHT;
    const FXKRect captionRect(0, 0, width, capH);
    const bool hot = (state_ & STATE_HOT) != 0;
    // Uses lines and fills alone, without the shared pictures. The dirty area decides whether the
    // bar is drawn; if so, it is drawn whole.
    if (!captionRect.intersect(dirty).empty()) {
        dc.setForeground(captionColor_);
        dc.fillRectangle(captionRect);
        dc.setForeground(baseColor);
        dc.drawRectangle(captionRect);
        dc.setForeground(FXRGB(0, 0, 0));
        // The chevrons are 8 pixels wide and stand 4 pixels inside the 16-pixel button square,
        // which starts at width - padright - 16. They point down when collapsed and up when
        // expanded, the second one 4 rows below the first.
        const FXint x = width - padright - 12;
        for (FXint y = (capH - 16) / 2 + 4, i = 0; i < 2; ++i, y += 4) {
            if (isCollapsed()) {
                dc.drawLine(x, y, x + 4, y + 4);
                dc.drawLine(x + 4, y + 4, x + 8, y);
            } else {
                dc.drawLine(x, y + 4, x + 4, y);
                dc.drawLine(x + 4, y, x + 8, y + 4);
            }
        }
        if (hot) {
            const FXKRect button(width - padright - 16, (capH - 16) / 2, 16, 16);
            if (state_ & STATE_PRESSED)
                FX::drawSunkenRectangle(dc, button, hiliteColor, shadowColor);
            else
                FX::drawRaisedRectangle(dc, button, hiliteColor, shadowColor);
        }
        paintCaptionText(dc, hot ? kCaptionTextHot : kCaptionText);
    }
    // Starts one row higher than the body proper, so that its top line falls on the caption's
    // bottom line and the two do not show as a double line.
    const FXKRect body(0, capH - 1, width, height - capH + 1);
    const FXKRect common = body.intersect(dirty);
    if (!common.empty()) {
        dc.setForeground(backColor);
        dc.fillRectangle(common);
        dc.setForeground(baseColor);
        // Outlines the whole body rather than the dirty part, which would leave lines across the
        // middle of the box.
        dc.drawRectangle(body);
    }
}

void FXKGroupBox::paint24(FXKDC& dc, const FXKRect& dirty) {
    const FXint capH = CAPTION_HEIGHT;
    const bool flat = FXTheme::of(getApp()).isFlatLook();
    const bool hot = (state_ & STATE_HOT) != 0;
    const FXKRect captionRect(0, 0, width, capH);
    const FXKRect captionPart = captionRect.intersect(dirty);
    if (!captionPart.empty()) {
        if (!flat) {
            // The cache holds the background and the button but not the text, which is drawn over
            // it at each paint.
            if (!captionCache_ && g_captionImage) {
                captionCache_ = new FXImage(getApp(), nullptr, IMAGE_OWNED | IMAGE_KEEP, width, capH);
                captionCache_->create();
                FXKImageDC cdc(captionCache_);
                // The picture's two top corners are transparent, so the parent's colour has to lie
                // beneath them.
                cdc.setForeground(getParent()->getBackColor());
                cdc.fillRectangle(captionRect);
                FXTheme::DrawBorder(cdc, captionRect, g_captionImage,
                                    FXKRect(0, 0, g_captionImage->getWidth(), g_captionImage->getHeight()),
                                    TK_BORDER_ALL);
                const FXImage* strip = isCollapsed() ? g_expandImage : g_collapseImage;
                // Picks the strip's frame: 0 normal, 1 hot, 2 pressed. A pressed button whose
                // pointer has left the bar is not hot and shows frame 0.
                const FXint frame = hot ? ((state_ & STATE_PRESSED) ? 2 : 1) : 0;
                cdc.drawImagePart(strip,
                                  FXKRect(width - padright - BUTTON_SIZE, (capH - BUTTON_SIZE) / 2,
                                          BUTTON_SIZE, BUTTON_SIZE),
                                  0, frame * BUTTON_SIZE);
            }
            if (captionCache_)
                dc.drawImagePart(captionCache_, captionPart, captionPart.x, captionPart.y, TK_BLEND_NONE);
        } else {
            dc.setForeground(getStockColorValue(getApp(), 6));
            dc.fillRectangle(captionRect);
            dc.setForeground(getStockColorValue(getApp(), 2));
            dc.drawRectangle(captionRect);
        }
        dc.setBackground(getParent()->getBackColor());
        paintCaptionText(dc, flat ? getStockColorValue(getApp(), 7) : hot ? kCaptionTextHot : kCaptionText);
    }
    const FXKRect body(0, capH, width, height - capH);
    const FXKRect bodyPart = body.intersect(dirty);
    if (bodyPart.empty())
        return;
    if (flat) {
        dc.setForeground(getStockColorValue(getApp(), 6));
        dc.fillRectangle(bodyPart);
        return;
    }
    if (!g_bodyImage)
        return;
    const FXKRect source(0, 0, g_bodyImage->getWidth(), g_bodyImage->getHeight());
    // A target that reports itself as offscreen gets the border drawn straight onto it; for others
    // the stretched body is kept, so later paints just copy the dirty part.
    if (!dc.hasCapability(TK_DC_CAP_OFFSCREEN_TARGET)) {
        if (!bodyCache_) {
            bodyCache_ = new FXImage(getApp(), nullptr, IMAGE_OWNED | IMAGE_KEEP, width, body.h);
            bodyCache_->create();
            FXKImageDC bdc(bodyCache_);
            FXTheme::DrawBorder(bdc, FXKRect(0, 0, width, body.h), g_bodyImage, source, TK_BORDER_ALL);
        }
        // Row 0 of the cache is row capH of the box, so a dirty part starting at capH + 10 is
        // copied from row 10.
        dc.drawImagePart(bodyCache_, bodyPart, bodyPart.x, bodyPart.y - capH, TK_BLEND_NONE);
        return;
    }
    FXTheme::DrawBorder(dc, body, g_bodyImage, source, TK_BORDER_ALL);
}

} // namespace FX
