// Hosted objects of a formatted text: everything that is not a character.
//
// A primitive stands at a text position, where the document text holds
// kTextObject, and is owned by its layout's hosted-object map from
// FXKTextLayout::insertObject on. Layout asks it for its sizes and gives it
// its rectangle; painting calls paint. The kinds (controls, images,
// animations, icons, lines, pads) are in text_objects.h.
//
// FXKTextLayout::primitive and FXKTextLayout::simpleprimitive name these
// two classes.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxgeom.h"

namespace FX {

class FXKTextLayout;
struct FXKTextLayoutNode;

// Fill flags (getFlags / setFlags).
enum : FXuint {
    kFillWidth = 1,
    kFillHeight = 2
};

// The value of a width that is not given (a line outside any node).
constexpr FXint kNoWidth = FXint(0x80000000u);

class FXKTextPrimitive {
public:
    // The metric cache (-1: unset); used by the preferred-size queries.
    enum Metric {
        kMetricMinWidth,
        kMetricNaturalWidth,
        kMetricHeightAtMin,
        kMetricHeightAtNatural,
        kMetricLastHeight,
        kMetricLastWidth,
        kMetricCount
    };

    explicit FXKTextPrimitive(FXKTextLayout* owner);
    virtual ~FXKTextPrimitive();
    FXKTextPrimitive(const FXKTextPrimitive&) = delete;
    FXKTextPrimitive& operator=(const FXKTextPrimitive&) = delete;

    // Sits in its line, sized by its own width and height.
    virtual bool isInline() const { return true; }
    // Not a child window placed on the screen.
    virtual bool isWindow() const { return false; }
    virtual bool isVisible() const { return true; }
    virtual void resetMetrics();
    virtual FXint getWidth() const { return width_; }
    virtual FXint getHeight() const { return height_; }
    virtual void setWidth(FXint w) { width_ = w; }
    virtual void setHeight(FXint h) { height_ = h; }
    virtual FXint getX() const { return x_; }
    virtual FXint getY() const { return y_; }
    virtual FXint getMinimumWidth() = 0;
    virtual FXint computeHeight(FXint width) = 0;
    virtual FXint getNaturalWidth() { return getWidth(); }
    virtual FXint getNaturalHeight(FXint) { return getHeight(); }
    // Cached through the metric cache (the layout's measuring code).
    virtual FXint getPreferredWidth();
    virtual FXint getHeightForWidth(FXint width);
    virtual FXuint getFlags() const { return fillFlags_; }
    virtual void setFlags(FXuint flags) { fillFlags_ = flags; }
    // Realises / releases toolkit resources.
    virtual void create() {}
    // Leaves the owner's hosted-object map; not deleted.
    virtual void remove();
    virtual void destroy() {}
    // Asks the owner to repaint the rectangle.
    virtual void invalidate();
    virtual FXWindow* getWindow() const { return nullptr; }
    virtual void setRect(const FXKRect& r);
    // False: stands in running text between two object separators.
    virtual bool isBlock() const { return false; }
    virtual bool isTransparent() const = 0;
    // nodeFlags: the flags of the node painted (kNodeHot, kNodeDisabled ...).
    virtual void paint(FXKDC& dc, const FXKRect& rect, bool transparent, FXuint nodeFlags) = 0;

    FXKRect getRect() const { return FXKRect(x_, y_, width_, height_); }

    // The rectangle given by layout, in content coordinates.
    FXint x_ = 0, y_ = 0;
    FXint width_ = 0, height_ = 0;
    FXKTextLayoutNode* node_ = nullptr; // the node it stands in; not owned
    FXKTextLayout* owner_ = nullptr;    // the hosting layout; not owned
    FXuint fillFlags_ = 0;
    FXint metrics_[kMetricCount];
};

// A primitive whose minimum and natural width are its width and whose
// height does not depend on the width.
class FXKTextSimplePrimitive : public FXKTextPrimitive {
public:
    explicit FXKTextSimplePrimitive(FXKTextLayout* owner) : FXKTextPrimitive(owner) {}
    bool isInline() const override { return true; }
    FXint getMinimumWidth() override { return getWidth(); }
    FXint getNaturalWidth() override { return getWidth(); }
    FXint computeHeight(FXint) override { return getHeight(); }
    FXint getNaturalHeight(FXint) override { return getHeight(); }
    virtual FXint simpleWidth() { return getWidth(); }
    virtual FXint simpleHeight() { return getHeight(); }
};

} // namespace FX
