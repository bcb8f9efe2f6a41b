// The kinds of hosted objects that the formats make: an embedded control,
// an image, an animated image, an icon with an optional overlay, a
// separator line and a vertical pad. Only the formats and the tests make
// them; the rest of the engine sees FXKTextPrimitive.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxapp.h"
#include "richtext/text_primitive.h"

namespace FX {
namespace TextObjects {

// Hosts a toolkit control (owned), drawn by the layout into the layout's
// device context.
class Control : public FXKTextPrimitive {
public:
    Control(FXKTextLayout* owner, FXWindow* window);
    ~Control() override;
    FXint getMinimumWidth() override;
    FXint computeHeight(FXint width) override;
    FXint getNaturalWidth() override;
    FXint getNaturalHeight(FXint width) override;
    void create() override;
    // Destroys and deletes the window.
    void destroy() override;
    void setRect(const FXKRect& r) override;
    bool isTransparent() const override;
    void paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint nodeFlags) override;
    FXWindow* control() const { return window_; }

private:
    FXWindow* window_;
};

// An image of the layout's image cache (not owned).
class GraphicObject : public FXKTextSimplePrimitive {
public:
    enum : FXuint {
        kCreated = 1,
        kDisabled = 2
    };
    GraphicObject(FXKTextLayout* owner, FXImage* image);
    FXint getWidth() const override;
    FXint getHeight() const override;
    // Realises the image once.
    void create() override;
    // The image's option 8 (pixels kept).
    bool isTransparent() const override;
    virtual void setEnabled(bool enabled);
    virtual void setImage(FXImage* image);
    FXImage* image() const { return image_; }
    FXuint state() const { return state_; }

protected:
    FXImage* image_;
    FXuint state_ = 0;
};

class Image : public GraphicObject {
public:
    Image(FXKTextLayout* owner, FXImage* image);
    void paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint nodeFlags) override;
};

// A strip of frames shown one after the other, one step per interval. An
// image smaller than one frame has no frames: it shows nothing and arms no
// timer.
class Animation : public Image {
public:
    // The timer object; one SEL_TIMEOUT (id 0) per interval advances the
    // animation.
    class FXAnimationTimerClient : public FXObject {
        FXDECLARE(FXAnimationTimerClient)
    public:
        FXAnimationTimerClient(Animation* animation, FXApp* app, FXuint interval);
        ~FXAnimationTimerClient() override;
        long onTimeout(FXObject*, FXSelector, void*);

    private:
        FXAnimationTimerClient() {}
        Animation* animation_ = nullptr;
        FXApp* app_ = nullptr;
        FXTimerHandle timer_;
        FXuint interval_ = 0;
    };

    Animation(FXKTextLayout* owner, FXImage* image, FXint frameWidth, FXint frameHeight, FXint interval);
    ~Animation() override;
    FXint getWidth() const override { return frameWidth_; }
    FXint getHeight() const override { return frameHeight_; }
    FXint getMinimumWidth() override { return frameWidth_; }
    FXint computeHeight(FXint) override { return frameHeight_; }
    void paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint nodeFlags) override;
    // The next frame; repaints when the last one was painted.
    void advance();

    FXint frameCount() const { return frames_; }
    FXint currentFrame() const { return current_; }
    bool hasTimer() const { return timer_ != nullptr; }

private:
    FXint frameWidth_, frameHeight_, interval_;
    FXint current_ = 0, frames_ = 0, columns_ = 0, rows_ = 0;
    FXAnimationTimerClient* timer_ = nullptr;
    bool painted_ = false;
};

// Drawn normal, hot (the node is hot) or disabled (the node, its own node
// or the primitive is disabled).
class Icon : public GraphicObject {
public:
    Icon(FXKTextLayout* owner, FXIcon* icon, FXIcon* overlay = nullptr);
    FXint getWidth() const override;
    FXint getHeight() const override; // the icon's picture height
    void create() override;
    bool isTransparent() const override;
    void paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint nodeFlags) override;
    virtual void setIcon(FXIcon* icon);
    virtual FXIcon* getIcon() const { return icon_; }
    virtual void setOverlay(FXIcon* overlay) { overlay_ = overlay; }
    virtual FXIcon* getOverlay() const { return overlay_; }

private:
    FXIcon* icon_;
    FXIcon* overlay_;
};

// A separator line.
class Line : public FXKTextSimplePrimitive {
public:
    enum Kind {
        kLinePlain = 0,
        kLineGradient = 1,
        kLineCycleGradient = 2,
        kLineSunken = 3
    };
    enum : FXuint {
        kWidthPercent = 0x200
    };
    Line(FXKTextLayout* owner, FXint kind, FXuint widthFlags, FXint height, FXint widthValue,
         FXKTextLayoutNode* node, FXColor first, FXColor second);
    // The node's width attribute; kNoWidth outside a node.
    FXint getWidth() const override;
    FXint getHeight() const override { return lineHeight_; }
    bool isTransparent() const override { return false; }
    void paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint nodeFlags) override;

    FXint kind() const { return kind_; }
    FXint widthValue() const { return widthValue_; }
    FXuint widthFlags() const { return widthFlags_; }
    FXColor firstColor() const { return first_; }
    FXColor secondColor() const { return second_; }

private:
    FXint widthValue_;
    FXint lineHeight_;
    FXuint widthFlags_;
    FXColor first_, second_;
    FXint kind_;
};

// Empty vertical space, counted in vertical units of its node.
class VerticalPad : public FXKTextSimplePrimitive {
public:
    VerticalPad(FXKTextLayout* owner, FXKTextLayoutNode* node, FXint units);
    FXint getWidth() const override;
    FXint getHeight() const override;
    bool isTransparent() const override { return false; }
    void paint(FXKDC&, const FXKRect&, bool, FXuint) override {}
    FXint units() const { return units_; }

private:
    FXint units_;
};

} // namespace TextObjects
} // namespace FX
