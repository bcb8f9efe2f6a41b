// The element tree of the browser views: one scroll window
// (FXKContainerWindow) hosts a tree of light-weight elements instead of one
// toolkit window per item. FXKTerminal is a leaf with a rectangle (32-bit,
// relative to its parent's origin) and a flag word; FXKContainer holds an
// ordered list of children, which it owns. The window turns toolkit events
// into element calls (hover, press, release), hit-tests points and paints
// the tree through a shrinking clip region: where children overlap, the
// earlier child wins, for hits and for painting.
//
// Ownership: a container deletes its children; an element deleted on its
// own leaves its parent first. Removing or deleting an element clears the
// window's hot element (and a view's cursor) when they are that element or
// lie inside it. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKContainer;
class FXKContainerWindow;

// A point in 32-bit coordinates.
struct FXKPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// The record of a keyboard-navigation search (isBetterNeighbour): the
// reference's directed rectangle, the corridor, the best candidate so far.
struct FXKNeighbourSearch {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    int32_t low = INT32_MIN, high = INT32_MAX;
    int32_t bestDistance = 0x7fffffff;
    int32_t bestLeft = 0x7fffffff;
};

// Directions of getDirectedRect and the navigation searches.
enum : FXint {
    ELEMENT_DIR_LEFT = 0,
    ELEMENT_DIR_RIGHT = 1,
    ELEMENT_DIR_UP = 2,
    ELEMENT_DIR_DOWN = 3
};

class FXKTerminal : public FXObject {
    FXDECLARE(FXKTerminal)
public:
    // Flag bits.
    enum : FXuint {
        ELEMENT_MARK = 0x01,
        ELEMENT_LAYOUT = 0x02, // layout needed (recalc sets it; subclasses' layouts clear it)
        ELEMENT_CREATED = 0x20,
        ELEMENT_ANIMATING = 0x80,
        ELEMENT_HOT = 0x100,    // the pointer is over it
        ELEMENT_PRESSED = 0x200 // the left button was pressed on it
    };

    FXKTerminal() = default;
    // Appended to the parent.
    explicit FXKTerminal(FXKContainer* parent);
    // In the window's root container: appended, or inserted after `after`.
    explicit FXKTerminal(FXKContainerWindow* window, FXKTerminal* after = nullptr);
    // Leaves its parent (and the window's hot element).
    ~FXKTerminal() override;

    virtual FXKContainerWindow* getWindow() const;
    // The element at a point in own coordinates, or null.
    virtual FXKTerminal* elementAt(int32_t x, int32_t y);
    virtual void setMark();
    virtual void clearMark();
    virtual void create();
    virtual void destroy();
    virtual FXint getDefaultWidth() { return 1; }
    virtual FXint getDefaultHeight(FXint width) {
        (void)width;
        return 1;
    }
    virtual void setGeometry(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void moveBy(int32_t dx, int32_t dy);
    virtual void recalc();
    virtual void layout() {}
    // Pointer calls, in window coordinates.
    virtual void onEnter(int32_t x, int32_t y);
    virtual void onMotion(int32_t x, int32_t y);
    virtual void onLeave(int32_t x, int32_t y);
    virtual void onLeftBtnPress(int32_t x, int32_t y);
    virtual void onLeftBtnRelease(int32_t x, int32_t y);
    virtual bool isTerminal() const { return true; }
    // Own coordinates to the window's and back.
    virtual void toWindow(FXKPoint& point) const;
    virtual void fromWindow(FXKPoint& point) const;
    // The rectangle (own coordinates) in window coordinates, turned so that
    // moving in `direction` means moving towards smaller y.
    virtual void getDirectedRect(FXKRect& rect, FXint direction) const;
    virtual bool isBetterNeighbour(FXKNeighbourSearch& search, FXint direction, FXint pass) const;
    virtual bool isBefore(const FXKTerminal* other) const { return this < other; }
    virtual bool isAfter(const FXKTerminal* other) const { return this > other; }
    // Paints the element; `rect` in own coordinates, `region` (what may
    // still be painted) in the parent's coordinates.
    virtual void paint(FXKDC& dc, const FXKRect& rect, FXKRegion& region);
    virtual void paintBackground(FXKDC& dc, const FXKRect& rect);

    FXKContainer* getParent() const { return parent_; }
    int32_t getX() const { return x_; }
    int32_t getY() const { return y_; }
    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    FXKRect getRect() const { return FXKRect(x_, y_, width_, height_); }
    FXuint getFlags() const { return flags_; }
    // Marks the element's rectangle for repainting.
    void update() const;
    // A point in the parent's coordinates.
    bool contains(int32_t x, int32_t y) const { return getRect().contains(x, y); }
    // Moves an element that has a parent to the end of another container.
    void setParent(FXKContainer* parent);
    void setAnimating(bool animating);
    // This element is `other` or lies inside it.
    bool isWithin(const FXKTerminal* other) const;
    FXKPoint windowPosition() const {
        FXKPoint p;
        toWindow(p);
        return p;
    }

protected:
    void setFlag(FXuint bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }

private:
    friend class FXKContainer;
    FXKTerminal(const FXKTerminal&) = delete;
    FXKTerminal& operator=(const FXKTerminal&) = delete;

    FXKContainer* parent_ = nullptr;
    int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    FXuint flags_ = ELEMENT_LAYOUT;
};

class FXKContainer : public FXKTerminal {
    FXDECLARE(FXKContainer)
public:
    FXKContainer() = default;
    explicit FXKContainer(FXKContainer* parent) : FXKTerminal(parent) {}
    // Made for a window: in its root container, and it records the window.
    explicit FXKContainer(FXKContainerWindow* window, FXKTerminal* after = nullptr);
    // Takes the children out one by one and deletes them (no repaint, no recalc).
    ~FXKContainer() override;

    FXKContainerWindow* getWindow() const override;
    FXKTerminal* elementAt(int32_t x, int32_t y) override;
    void create() override;
    void destroy() override;
    void recalc() override;
    bool isTerminal() const override { return false; }
    void toWindow(FXKPoint& point) const override;
    void fromWindow(FXKPoint& point) const override;
    void paint(FXKDC& dc, const FXKRect& rect, FXKRegion& region) override;
    virtual void paintSelf(FXKDC& dc, const FXKRect& rect);
    virtual void moveChildren(int32_t dx, int32_t dy);

    void addChild(FXKTerminal* element);
    // Inserts after `sibling`; nothing when the sibling is no child.
    void insertChildAfter(FXKTerminal* sibling, FXKTerminal* element);
    void removeChild(FXKTerminal* element);
    // Deletes every child (no repaint, no recalc).
    void deleteChildren();
    bool isEmpty() const { return children_.empty(); }
    FXint getNumChildren() const { return FXint(children_.size()); }
    const std::vector<FXKTerminal*>& getChildren() const { return children_; }
    FXKTerminal* getChild(FXint index) const {
        return index >= 0 && size_t(index) < children_.size() ? children_[index] : nullptr;
    }
    FXint indexOf(const FXKTerminal* element) const;
    // The window field itself (set for containers made for a window).
    FXKContainerWindow* getOwnWindow() const { return window_; }

    // Sorts the children, stable, by `before` (a strict order).
    template <class Less>
    void sortChildren(Less before);

private:
    friend class FXKContainerWindow;
    void unlink(FXKTerminal* element);

    std::vector<FXKTerminal*> children_;
    FXKContainerWindow* window_ = nullptr;
};

class FXKContainerWindow : public FXScrollArea, public FXToolkitWindow {
    FXDECLARE(FXKContainerWindow)
public:
    FXKContainerWindow(FXComposite* parent, FXuint options = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                       FXint h = 0);
    ~FXKContainerWindow() override;

    void create() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override { return 1; }
    FXint getDefaultHeight() override { return 1; }
    void paint(FXKDC& dc, const FXKRect& dirty) override;

    // The element at a window point, or null.
    virtual FXKTerminal* elementAt(int32_t x, int32_t y);
    virtual void contentToWindow(FXKPoint& point) const;
    virtual void windowToContent(FXKPoint& point) const;
    virtual bool hasBackground() { return false; }
    // Fills the rectangle (window coordinates) in the background colour.
    virtual void paintBackground(FXKDC& dc, const FXKRect& rect);
    // An element (and what lies inside it) is leaving the tree: drop every
    // pointer to it. Subclasses that keep element pointers extend this.
    virtual void forgetElement(const FXKTerminal* element);

    FXKTerminal* getHotElement() const { return hot_; }
    void setHotElement(FXKTerminal* element) { hot_ = element; }
    FXKContainer& getRoot() { return root_; }
    const FXKContainer& getRoot() const { return root_; }
    FXint getNumChildren() const { return root_.getNumChildren(); }
    const std::vector<FXKTerminal*>& getElements() const { return root_.getChildren(); }

    long onPaint(FXObject*, FXSelector, void*);
    long onSettingChanged(FXObject*, FXSelector, void*);
    long onMotion(FXObject*, FXSelector, void*);
    long onEnter(FXObject*, FXSelector, void*);
    long onLeave(FXObject*, FXSelector, void*);
    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onLeftBtnRelease(FXObject*, FXSelector, void*);

protected:
    FXKContainerWindow();

private:
    FXKContainerWindow(const FXKContainerWindow&) = delete;
    FXKContainerWindow& operator=(const FXKContainerWindow&) = delete;

    FXKContainer root_;
    FXKTerminal* hot_ = nullptr;
};

template <class Less>
void FXKContainer::sortChildren(Less before) {
    std::stable_sort(children_.begin(), children_.end(), before);
}

} // namespace FX
