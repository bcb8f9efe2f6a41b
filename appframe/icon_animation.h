// FXKIconAnimation: a small window that shows an animation stored as one
// image strip of equal frames side by side, one frame after the other on a
// timer (every 200 ms unless set). The progress dialogs show their busy
// animation in it.
//
// Running: the animation advances while the window is shown. hide() stops
// it (show() alone does not restart it: start() or a new strip does); the
// parent being hidden only pauses it (TK_ID_PARENT_SHOWN with data 0) and
// its being shown again continues from the same frame.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

// The animation owns its strip (deletes it when replaced and at destruction).
enum : FXuint {
    ICONANIMATION_OWNED = 0x01000000
};

class FXKIconAnimation : public FXWindow, public FXToolkitWindow {
    FXDECLARE(FXKIconAnimation)
public:
    enum {
        ID_TIMER = 62
    };
    enum {
        DEFAULT_INTERVAL = 200
    };

    FXKIconAnimation(FXComposite* parent, FXuint options = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                     FXint h = 0);
    ~FXKIconAnimation() override;

    // A strip of `frameCount` frames; 0: square frames as high as the strip.
    // Starts the animation (null stops it).
    void setImage(FXImage* image, FXint frameCount);
    FXImage* getImage() const { return image_; }
    // From the first frame.
    void start();
    // From the frame shown, when running.
    void resume();
    void stop();
    // Milliseconds between frames; 0 means 200.
    void setInterval(FXint ms);
    FXint getInterval() const { return interval_; }
    bool isRunning() const { return running_; }
    bool isTimerPending() const { return hasTimeout(getApp(), timer_); }
    FXint getFrame() const { return frame_; }
    FXint getFrameCount() const { return frameCount_; }
    FXint getFrameWidth() const { return frameWidth_; }
    FXint getFrameHeight() const { return frameHeight_; }

    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    void show() override;
    void hide() override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;

    long onPaint(FXObject*, FXSelector, void*);
    long onTimeout(FXObject*, FXSelector, void*);
    long onCmdParentShown(FXObject*, FXSelector, void*);

protected:
    FXKIconAnimation();

private:
    void arm();
    void dropImage();

    FXImage* image_ = nullptr;
    FXint frame_ = 0;
    FXint frameCount_ = 0;
    FXint frameWidth_ = 0;
    FXint frameHeight_ = 0;
    FXTimerHandle timer_;
    FXint interval_ = DEFAULT_INTERVAL;
    bool running_ = false;
};

} // namespace FX
