/*
 * Plays a strip of frames by re-arming a one-shot timer and repainting at each tick. Setting a
 * strip works out the frame size and starts from frame 0; each timeout moves the frame index on,
 * and painting uses it to pick the part of the strip to draw. The running flag outlives a pause
 * caused by the parent, which lets the animation pick up where it was.
 */
#include "appframe/icon_animation.h"

namespace FX {

FXDEFMAP(FXKIconAnimation)
FXKIconAnimationMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKIconAnimation::onPaint),
    FXMAPFUNC(SEL_TIMEOUT, FXKIconAnimation::ID_TIMER, FXKIconAnimation::onTimeout),
    FXMAPFUNC(SEL_COMMAND, TK_ID_PARENT_SHOWN, FXKIconAnimation::onCmdParentShown),
};
FXIMPLEMENT(FXKIconAnimation, FXWindow, FXKIconAnimationMap, ARRAYNUMBER(FXKIconAnimationMap))

FXKIconAnimation::FXKIconAnimation() = default;

FXKIconAnimation::FXKIconAnimation(FXComposite* parent, FXuint options, FXint x, FXint y, FXint w, FXint h)
    : FXWindow(parent, options, x, y, w, h) {
    backColor = getStockColorValue(getApp(), 0);
}

FXKIconAnimation::~FXKIconAnimation() {
    // The pending timer targets this object, so it has to go before the object does.
    if (getApp())
        removeTimeout(getApp(), timer_);
    dropImage();
}

void FXKIconAnimation::dropImage() {
    if (image_ && (options & ICONANIMATION_OWNED)) {
        image_->destroy();
        delete image_;
    }
    image_ = nullptr;
}

void FXKIconAnimation::arm() { timer_ = addTimeout(getApp(), this, ID_TIMER, FXuint(interval_)); }

void FXKIconAnimation::setImage(FXImage* image, FXint frameCount) {
    // The strip already held is left alone, even with another frameCount; going on would delete an
    // owned strip and then use it.
    if (image == image_)
        return;
    if (image_ && (options & ICONANIMATION_OWNED)) {
        dropImage();
        update();
    }
    image_ = image;
    if (!image_) {
        stop();
        return;
    }
    image_->create();
    frameHeight_ = image_->getHeight();
    if (frameCount != 0) {
        frameCount_ = frameCount;
        frameWidth_ = image_->getWidth() / frameCount;
    } else {
        // A strip 128 wide and 16 high gives 8 frames of 16 by 16; with a frameCount of 4 the
        // frames would be 32 wide.
        frameWidth_ = frameHeight_;
        frameCount_ = frameWidth_ > 0 ? image_->getWidth() / frameWidth_ : 0;
    }
    start();
}

void FXKIconAnimation::start() {
    if (!image_)
        return;
    image_->create();
    frameHeight_ = image_->getHeight();
    frameWidth_ = frameCount_ > 0 ? image_->getWidth() / frameCount_ : 0;
    frame_ = 0;
    // A single frame needs no timer, and a pending one is kept so that two never run at once.
    if (frameCount_ > 1 && !isTimerPending())
        arm();
    running_ = true;
    update();
}

void FXKIconAnimation::resume() {
    if (running_ && frameCount_ > 1 && !isTimerPending())
        arm();
}

void FXKIconAnimation::stop() {
    removeTimeout(getApp(), timer_);
    running_ = false;
}

void FXKIconAnimation::setInterval(FXint ms) {
    if (ms <= 0)
        ms = DEFAULT_INTERVAL;
    if (ms == interval_)
        return;
    interval_ = ms;
    removeTimeout(getApp(), timer_);
    if (frameCount_ != 0)
        arm();
}

long FXKIconAnimation::onTimeout(FXObject*, FXSelector, void*) {
    // The timer has fired, so its handle is cleared before arm() stores a new one. With 8 frames,
    // index 7 steps to 8 and wraps to 0.
    timer_ = nullptr;
    if (frameCount_ > 0 && ++frame_ >= frameCount_)
        frame_ = 0;
    if (frameCount_ > 1)
        arm();
    update();
    return 0;
}

long FXKIconAnimation::onCmdParentShown(FXObject*, FXSelector, void* ptr) {
    if (shown()) {
        if (ptr)
            resume();
        else
            removeTimeout(getApp(), timer_);
    }
    return 1;
}

FXint FXKIconAnimation::getDefaultWidth() { return image_ ? frameWidth_ : 0; }

FXint FXKIconAnimation::getDefaultHeight() { return image_ ? frameHeight_ : 0; }

void FXKIconAnimation::show() {
    if (!shown())
        resume();
    FXWindow::show();
}

void FXKIconAnimation::hide() {
    if (shown())
        stop();
    FXWindow::hide();
}

long FXKIconAnimation::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

void FXKIconAnimation::paint(FXKDC& dc, const FXKRect& dirty) {
    if (!image_ || frameWidth_ <= 0) {
        dc.setForeground(backColor);
        dc.fillRectangle(dirty);
        return;
    }
    // Frame 3 of 16-pixel frames is taken from x = 48 in the strip.
    dc.setBackground(backColor);
    // The frame is drawn with its alpha over what lies behind the window.
    dc.drawImagePart(image_, FXKRect(0, 0, frameWidth_, frameHeight_), frame_ * frameWidth_, 0);
}

} // namespace FX
