// FXKGroupBox: a titled pane that collapses to its caption bar and expands
// again when the caption is clicked, with a short sliding animation (run to
// its end inside the click, about 500 ms, paced by a monotonic clock). Its
// collapsed state is kept in the settings store under "GroupState".
//
// The parent is told when an animation starts (SEL_COLLAPSED, id 0) and ends
// (SEL_EXPANDED, id 0), in both directions, and is asked with SEL_COMMAND
// ID_ASK_PAINT_WHOLE whether the box should repaint whole (non-zero) rather
// than the dirty rectangle. The children get SEL_COMMAND TK_ID_PARENT_SHOWN
// with data 0 when the box collapses and 1 when it expands.
//
// All group boxes share four pictures (caption background, the collapse and
// expand button strips, the body background), made when the first box is
// created and freed when the last one is destroyed. Each box owns its two
// caches of the themed painting. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

enum : FXuint {
    // The box hides itself while none of its children is shown. The bit of
    // the system's packer options that no stock packer option uses.
    GROUPBOX_AUTOHIDE = 0x100000,
};

class FXKGroupBox : public FXPacker, public FXToolkitWindow {
    FXDECLARE(FXKGroupBox)
public:
    // Bits of the state word.
    enum : FXuint {
        STATE_HOT = 0x2,     // the pointer is over the caption
        STATE_PRESSED = 0x4, // the caption is pressed
        STATE_COLLAPSED = 0x8,
    };
    enum {
        CAPTION_HEIGHT = 21, // the caption background's height
        BUTTON_SIZE = 19,    // one picture of a button strip
        DEFAULT_WIDTH = 200, // the least default width
    };
    // SEL_COMMAND sent to the parent: answer non-zero to have the box drawn whole.
    enum {
        ID_ASK_PAINT_WHOLE = 25
    };

    // The padding above the children leaves room for the caption.
    FXKGroupBox(FXComposite* parent, const FXWString& caption = FXWString(), FXuint options = 0, FXint x = 0,
                FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING,
                FXint pt = CAPTION_HEIGHT + DEFAULT_SPACING, FXint pb = DEFAULT_SPACING,
                FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);
    ~FXKGroupBox() override;

    void setCaption(const FXWString& caption);
    const FXWString& getCaption() const { return caption_; }
    void setCaptionColor(FXColor color);
    FXColor getCaptionColor() const { return captionColor_; }
    FXFont* getCaptionFont() const { return captionFont_; }
    FXuint getState() const { return state_; }
    bool isCollapsed() const { return (state_ & STATE_COLLAPSED) != 0; }
    bool isAnimating() const { return animating_; }

    // Drops the caption cache and repaints the caption bar.
    virtual void invalidateCaption();
    // Hot and pressed bits repaint the caption; a change of the collapsed
    // bit collapses or expands (animated when the window exists).
    virtual void setState(FXuint newState);

    void create() override;
    void destroy() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    FXint getHeightForWidth(FXint width) override;
    void layout() override;
    bool isComposite() const override;
    void doDraw(const FXKRect& rect, FXKDC& dc) override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;
    void paint24(FXKDC& dc, const FXKRect& dirty) override;
    FXint readSettings() override;
    FXint writeSettings() override;

    // The shared pictures, null while no group box is created.
    static FXImage* captionImage();
    static FXImage* collapseImage();
    static FXImage* expandImage();
    static FXImage* bodyImage();
    // The caches of the themed painting (for tests).
    FXImage* getCaptionCache() const { return captionCache_; }
    FXImage* getBodyCache() const { return bodyCache_; }

    long onPaint(FXObject*, FXSelector, void*);
    long onMotion(FXObject*, FXSelector, void*);
    long onLeave(FXObject*, FXSelector, void*);
    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onLeftBtnRelease(FXObject*, FXSelector, void*);
    long onDisplayChanged(FXObject*, FXSelector, void*);
    long onUpdate(FXObject*, FXSelector, void*);

protected:
    FXKGroupBox();
    // How long the collapse or expansion takes, in milliseconds.
    virtual FXint getAnimationDuration() const { return 500; }

private:
    void init();
    bool overCaption(const FXEvent* event) const;
    void animate(bool expanding);
    void dropCaches();
    void paintCaptionText(FXKDC& dc, FXColor color);
    void refreshAround();

    FXWString caption_;
    FXFont* captionFont_ = nullptr;
    FXColor captionColor_ = FXRGB(255, 255, 255);
    FXImage* captionCache_ = nullptr;
    FXImage* bodyCache_ = nullptr;
    FXuint state_ = 0;
    bool animating_ = false;
    bool autoHide_ = false;
};

} // namespace FX
