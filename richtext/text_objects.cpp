// The kinds of hosted objects.
#include "richtext/text_objects.h"

#include <climits>
#include <cstdint>

#include "platform/toolkit/fxicondraw.h"
#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxtheme.h"
#include "platform/toolkit/fxwindow.h"
#include "richtext/text_layout.h"

namespace FX {
namespace TextObjects {

namespace {

// Bounds window coordinates to signed 16 bits, as X11 carries positions in that range: content y
// 40000 becomes 32767, so a control far down a long text stays far down instead of wrapping to a
// negative place.
FXint clamp16(FXint v) { return FXMAX(-32768, FXMIN(32767, v)); }

// Saturates instead of wrapping: 3000000000 becomes 2147483647. Callers must widen an operand to
// int64_t before they add or multiply, since a 32-bit overflow has already happened by the time
// this sees the value.
FXint clamp32(int64_t v) { return FXint(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); }

// Images drawn with their alpha blended, or their pixels copied as they are
// when the paint is transparent.
FXuint blendFor(bool transparent) { return transparent ? FXuint(TK_BLEND_NONE) : FXuint(TK_BLEND_OPAQUE); }

} // namespace

// ---- Control ------------------------------------------------------------------------------

Control::Control(FXKTextLayout* owner, FXWindow* window) : FXKTextPrimitive(owner), window_(window) {}

// The control owns its window. After destroy() the pointer is null and this deletes nothing.
Control::~Control() { delete window_; }

FXint Control::getMinimumWidth() { return window_ ? window_->getDefaultWidth() : 0; }

// Equal minimum and natural width leave the layout no range to choose from: a control asks for its
// default width in both queries.
FXint Control::getNaturalWidth() { return getMinimumWidth(); }

// Reached through FXKTextPrimitive::getHeightForWidth as well as getNaturalHeight. A window whose
// height depends on its width is asked first; the default height is the fallback.
FXint Control::computeHeight(FXint width) {
    if (!window_)
        return 0;
    if (FXToolkitWindow* t = toolkitWindow(window_)) {
        FXint h = t->getHeightForWidth(width);
        // A negative answer means the window has no height for this width; 0 is a real answer and
        // is used.
        if (h >= 0)
            return h;
    }
    return window_->getDefaultHeight();
}

FXint Control::getNaturalHeight(FXint width) { return computeHeight(width); }

void Control::create() {
    if (window_)
        window_->create();
}

// Goes further than releasing the server-side window: the widget itself is deleted, so create()
// cannot bring it back. Clearing the pointer is what lets the other methods, which test it, treat
// the control as empty with width and height 0.
void Control::destroy() {
    if (window_) {
        window_->destroy();
        delete window_;
        window_ = nullptr;
    }
}

void Control::setRect(const FXKRect& r) {
    // The base gets the full 32-bit rectangle; only the real window below is given clamped values.
    // A negative width or height reaches the window as 0.
    FXKTextPrimitive::setRect(r);
    if (window_)
        window_->position(clamp16(r.x), clamp16(r.y), FXMAX(0, clamp16(r.w)), FXMAX(0, clamp16(r.h)));
}

bool Control::isTransparent() const { return window_ && FX::isTransparent(window_); }

void Control::paint(FXKDC& dc, const FXKRect& rect, bool, FXuint) {
    if (!window_)
        return;
    // The window paints as if its corner were at (0, 0), so the origin is moved to the control's
    // place and moved back by the same amount afterwards. The area painted is the window's own
    // size, not that of the rectangle passed in.
    dc.translate(rect.x, rect.y);
    paintProc(window_, dc, FXKRect(0, 0, window_->getWidth(), window_->getHeight()));
    dc.translate(-rect.x, -rect.y);
}

// ---- Graphic objects ------------------------------------------------------------------------

GraphicObject::GraphicObject(FXKTextLayout* owner, FXImage* image)
    : FXKTextSimplePrimitive(owner), image_(image) {}

FXint GraphicObject::getWidth() const { return image_ ? image_->getWidth() : 0; }

FXint GraphicObject::getHeight() const { return image_ ? image_->getHeight() : 0; }

// Runs its body once. The paint methods call it too, so an object added after the layout was
// created is still realised before its first drawing.
void GraphicObject::create() {
    if (state_ & kCreated)
        return;
    state_ |= kCreated;
    if (image_)
        image_->create();
}

bool GraphicObject::isTransparent() const {
    return image_ && (getToolkitImageOptions(image_) & TK_IMAGE_KEEP);
}

// Changes the state bit only and asks for no repaint. Icon::paint reads the bit; Image::paint does
// not.
void GraphicObject::setEnabled(bool enabled) {
    if (enabled)
        state_ &= ~FXuint(kDisabled);
    else
        state_ |= kDisabled;
}

// The previous image is not deleted here.
void GraphicObject::setImage(FXImage* image) { image_ = image; }

Image::Image(FXKTextLayout* owner, FXImage* image) : GraphicObject(owner, image) {}

void Image::paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint) {
    create();
    if (image_)
        dc.drawImage(image_, rect.x, rect.y, blendFor(transparent));
}

// ---- Animation -------------------------------------------------------------------------------

FXDEFMAP(Animation::FXAnimationTimerClient)
AnimationTimerClientMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, 0, Animation::FXAnimationTimerClient::onTimeout),
};
FXIMPLEMENT(Animation::FXAnimationTimerClient, FXObject, AnimationTimerClientMap,
            ARRAYNUMBER(AnimationTimerClientMap))

Animation::FXAnimationTimerClient::FXAnimationTimerClient(Animation* animation, FXApp* app, FXuint interval)
    : animation_(animation), app_(app), interval_(interval) {
    timer_ = addTimeout(app_, this, FXSEL(SEL_TIMEOUT, 0), interval_);
}

// The pending timeout holds a pointer to this object, so it has to be withdrawn before the object
// goes away.
Animation::FXAnimationTimerClient::~FXAnimationTimerClient() { removeTimeout(app_, timer_); }

long Animation::FXAnimationTimerClient::onTimeout(FXObject*, FXSelector, void*) {
    if (animation_)
        animation_->advance();
    // A FOX timeout fires once, so each tick arms the next one; without this the animation would
    // stop after a single step.
    timer_ = addTimeout(app_, this, FXSEL(SEL_TIMEOUT, 0), interval_);
    return 1;
}

Animation::Animation(FXKTextLayout* owner, FXImage* image, FXint frameWidth, FXint frameHeight,
                     FXint interval)
    : Image(owner, image),
      frameWidth_(FXMAX(frameWidth, 0)),
      frameHeight_(FXMAX(frameHeight, 0)),
      interval_(interval) {
    FXint iw = image ? image->getWidth() : 0;
    FXint ih = image ? image->getHeight() : 0;
    // Whole frames only: a 100 x 64 image with 32 x 32 frames gives 3 columns and 2 rows, 6
    // frames, and the last 4 pixel columns are never shown. The divisor 1 avoids a division by
    // zero for a frame size of 0.
    columns_ = iw / (frameWidth_ > 0 ? frameWidth_ : 1);
    rows_ = ih / (frameHeight_ > 0 ? frameHeight_ : 1);
    frames_ = columns_ * rows_;
    if (frames_ == 0) {
        // Larger than its image: a still image of the image's size.
        frameWidth_ = iw;
        frameHeight_ = ih;
        // No timer is started, and paint() draws the whole image because frames_ is 0.
        return;
    }
    timer_ = new FXAnimationTimerClient(this, owner ? owner->getApp() : nullptr, FXuint(interval_));
}

Animation::~Animation() { delete timer_; }

void Animation::advance() {
    if (frames_ <= 0)
        return;
    current_ = (current_ + 1) % frames_;
    // One repaint request per painting: an animation that has not been painted since its last
    // request, for example because it is scrolled away, keeps counting frames without asking
    // again.
    if (painted_) {
        invalidate();
        painted_ = false;
    }
}

void Animation::paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint) {
    create();
    if (!image_)
        return;
    painted_ = true;
    if (frames_ <= 0) {
        dc.drawImage(image_, rect.x, rect.y, blendFor(transparent));
        return;
    }
    // Frames run left to right, then down. With 3 columns, frame 4 is column 1, row 1, so 32 x 32
    // frames are copied from (32, 32). A positive frames_ guarantees that columns_ is not 0.
    FXint column = current_ % columns_, row = current_ / columns_;
    dc.drawImagePart(image_, FXKRect(rect.x, rect.y, frameWidth_, frameHeight_),
                     clamp32(int64_t(frameWidth_) * column), clamp32(int64_t(frameHeight_) * row),
                     blendFor(transparent));
}

// ---- Icon ------------------------------------------------------------------------------------

Icon::Icon(FXKTextLayout* owner, FXIcon* icon, FXIcon* overlay)
    : GraphicObject(owner, icon), icon_(icon), overlay_(overlay) {}

FXint Icon::getWidth() const { return icon_ ? icon_->getWidth() : 0; }

FXint Icon::getHeight() const { return icon_ ? getIconHeight(icon_) : 0; }

void Icon::create() {
    // The base create() sets the same bit, but its test does not cover the overlay; without this
    // one the overlay would be created again at every paint.
    if (state_ & kCreated)
        return;
    if (overlay_)
        overlay_->create();
    GraphicObject::create();
}

bool Icon::isTransparent() const {
    return (icon_ && (getToolkitImageOptions(icon_) & TK_IMAGE_KEEP)) ||
           (overlay_ && (getToolkitImageOptions(overlay_) & TK_IMAGE_KEEP));
}

// The icon is held twice, as icon_ for measuring and drawing and as image_ for the base's
// create(), so both must change together.
void Icon::setIcon(FXIcon* icon) {
    icon_ = icon;
    setImage(icon);
}

void Icon::paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint nodeFlags) {
    create();
    FXuint blend = blendFor(transparent);
    void (*draw)(FXKDC&, const FXImage*, FXint, FXint, FXuint);
    // Hot wins over disabled. Otherwise any one of three marks greys the icon: the flags passed
    // in, the object's own state, or its node's flags. Icon and overlay are drawn in the same
    // manner.
    if (nodeFlags & kNodeHot)
        draw = drawIconHot;
    else if (!(nodeFlags & kNodeDisabled) && !(state_ & kDisabled) &&
             !(node_ && (node_->flags & kNodeDisabled)))
        draw = drawIcon;
    else
        draw = drawIconDisabled;
    draw(dc, icon_, rect.x, rect.y, blend);
    draw(dc, overlay_, rect.x, rect.y, blend);
}

// ---- Line ------------------------------------------------------------------------------------

Line::Line(FXKTextLayout* owner, FXint kind, FXuint widthFlags, FXint height, FXint widthValue,
           FXKTextLayoutNode* node, FXColor first, FXColor second)
    : FXKTextSimplePrimitive(owner),
      widthValue_(widthValue),
      lineHeight_(height),
      widthFlags_(widthFlags),
      first_(first),
      second_(second),
      kind_(kind) {
    node_ = node;
}

FXint Line::getWidth() const { return node_ ? node_->widthAttr : kNoWidth; }

void Line::paint(FXKDC& dc, const FXKRect& rect, bool, FXuint) {
    FXint x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    // With a node, the horizontal extent comes from the node's rectangle and the one passed in
    // supplies only y and height. For a node 300 wide, a value of 50 percent gives 150, placed 75
    // in when centred and 150 in when right-aligned; a value of 0 means the full width.
    if (node_) {
        FXint nodeWidth = node_->rect.w;
        w = nodeWidth;
        if (widthValue_ != 0)
            w = (widthFlags_ & kWidthPercent) ? clamp32(int64_t(nodeWidth) * widthValue_ / 100) : widthValue_;
        x = node_->rect.x;
        if (node_->align & kStyleAlignCenter)
            x = clamp32(int64_t(x) + (int64_t(nodeWidth) - w) / 2);
        else if (node_->align & kStyleAlignRight)
            x = clamp32(int64_t(x) + (int64_t(nodeWidth) - w));
    }
    FXColor savedFore = dc.getForeground();
    // A first colour of 0 keeps the context's current foreground.
    if (first_)
        dc.setForeground(first_);
    switch (kind_) {
    case kLinePlain:
        // The plain line uses its own height, while the gradients below fill the height of the
        // rectangle passed in.
        dc.fillRectangle(x, y, w, lineHeight_);
        break;
    case kLineGradient:
        FXTheme::GradientFill(dc, FXKRect(x, y, w, h), 0);
        break;
    // Two gradients side by side, each w / 2 wide: the first with foreground and background
    // exchanged, the second with them put back. For w = 100 the second starts at x + 50.
    case kLineCycleGradient: {
        FXColor fore = dc.getForeground(), back = dc.getBackground();
        dc.setForeground(back);
        dc.setBackground(fore);
        w = w / 2;
        FXTheme::GradientFill(dc, FXKRect(x, y, w, h), 0);
        x = clamp32(int64_t(x) + w);
        dc.setForeground(fore);
        dc.setBackground(back);
        FXTheme::GradientFill(dc, FXKRect(x, y, w, h), 0);
        break;
    }
    case kLineSunken:
        dc.setForeground(second_);
        dc.drawLine(x, y, clamp32(int64_t(x) + w), y);
        dc.setForeground(first_);
        dc.drawLine(x, clamp32(int64_t(y) + 1), clamp32(int64_t(x) + w), clamp32(int64_t(y) + 1));
        break;
    default:
        break;
    }
    // The context is shared with whatever is painted next, so the foreground is restored for every
    // kind.
    dc.setForeground(savedFore);
}

// ---- VerticalPad -----------------------------------------------------------------------------

VerticalPad::VerticalPad(FXKTextLayout* owner, FXKTextLayoutNode* node, FXint units)
    : FXKTextSimplePrimitive(owner), units_(units) {
    node_ = node;
}

FXint VerticalPad::getWidth() const { return node_ ? node_->widthAttr : kNoWidth; }

// The height follows the vertical unit of the node: 3 units of 16 pixels give 48. Without an owner
// or node there is no unit to ask for, and the bare count is returned as pixels.
FXint VerticalPad::getHeight() const {
    if (!owner_ || !node_)
        return units_;
    return clamp32(int64_t(units_) * owner_->verticalUnit(node_));
}

} // namespace TextObjects
} // namespace FX
