/*
 * Keeps a tree of lightweight elements inside one scrolling FOX window and handles their geometry,
 * layout requests, painting, hit testing and mouse tracking. Positions are relative to the parent;
 * conversions climb to the root, where the scroll offset is applied. Layout requests climb the
 * same way and end at the window, while painting and hit tests run down from the root. The window
 * records the element under the pointer in hot_, so elements must be reported through
 * forgetElement before their parent links are cut. Containers delete their children.
 */
#include "browser/element.h"

#include <algorithm>

namespace FX {

namespace {

// FOX's window calls take FXint; a 32-bit rectangle far outside is clamped.
FXint clampCoord(int64_t v) { return FXint(std::max<int64_t>(-32768, std::min<int64_t>(32767, v))); }

// Coordinates saturate instead of wrapping: 2147483000 + 1000, summed in 64 bits, becomes
// 2147483647.
int32_t clamp32(int64_t v) { return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v))); }

} // namespace

FXIMPLEMENT(FXKTerminal, FXObject, nullptr, 0)
FXIMPLEMENT(FXKContainer, FXKTerminal, nullptr, 0)

// ---- terminal --------------------------------------------------------------------------

FXKTerminal::FXKTerminal(FXKContainer* parent) {
    // addChild runs while only this base part is constructed, so it must not depend on overrides
    // of the derived element.
    if (parent)
        parent->addChild(this);
}

// Without a window the element stays unlinked until addChild or insertChildAfter is called for it.
FXKTerminal::FXKTerminal(FXKContainerWindow* window, FXKTerminal* after) {
    if (!window)
        return;
    if (after)
        window->getRoot().insertChildAfter(after, this);
    else
        window->getRoot().addChild(this);
}

// An element deleted on its own leaves its parent properly here. One deleted by deleteChildren has
// its parent_ cleared already and skips this.
FXKTerminal::~FXKTerminal() {
    if (parent_)
        parent_->removeChild(this);
}

// Climbs until a container that knows its window; an unlinked terminal has none.
FXKContainerWindow* FXKTerminal::getWindow() const { return parent_ ? parent_->getWindow() : nullptr; }

// Null means nothing deeper was hit, and the container then answers with this element itself.
FXKTerminal* FXKTerminal::elementAt(int32_t, int32_t) { return nullptr; }

void FXKTerminal::setMark() {
    flags_ |= ELEMENT_MARK;
    update();
}

void FXKTerminal::clearMark() {
    flags_ &= ~ELEMENT_MARK;
    update();
}

void FXKTerminal::create() { flags_ |= ELEMENT_CREATED; }
void FXKTerminal::destroy() {}

// The update calls bracket the change so that both the old and the new area are repainted.
void FXKTerminal::setGeometry(int32_t x, int32_t y, int32_t width, int32_t height) {
    bool resized = width != width_ || height != height_;
    if (resized || x != x_ || y != y_) {
        update();
        x_ = x;
        y_ = y;
        width_ = width;
        height_ = height;
        update();
    }
    // A mere move needs no new layout, since children are placed relative to their parent. A
    // pending layout flag forces it even when the size is the same.
    if (resized || (flags_ & ELEMENT_LAYOUT))
        layout();
}

// Shifts without any layout, even if one is pending.
void FXKTerminal::moveBy(int32_t dx, int32_t dy) {
    update();
    x_ = clamp32(int64_t(x_) + dx);
    y_ = clamp32(int64_t(y_) + dy);
    update();
}

// An element that is already flagged has passed its request on, so repeated calls stop here
// instead of climbing the tree each time.
void FXKTerminal::recalc() {
    if (flags_ & ELEMENT_LAYOUT)
        return;
    if (parent_)
        parent_->recalc();
    flags_ |= ELEMENT_LAYOUT;
}

// The mouse handlers only keep flags and request no repaint; an element that looks different when
// hot or pressed has to call update itself.
void FXKTerminal::onEnter(int32_t, int32_t) { flags_ |= ELEMENT_HOT; }
void FXKTerminal::onMotion(int32_t, int32_t) { flags_ |= ELEMENT_HOT; }
void FXKTerminal::onLeave(int32_t, int32_t) { flags_ &= ~ELEMENT_HOT; }
void FXKTerminal::onLeftBtnPress(int32_t, int32_t) { flags_ |= ELEMENT_PRESSED; }
void FXKTerminal::onLeftBtnRelease(int32_t, int32_t) { flags_ &= ~ELEMENT_PRESSED; }

// An element at (5,10) in a group at (0,40) turns (0,0) into (5,50), to which the root then adds
// its own position and the scroll offset.
void FXKTerminal::toWindow(FXKPoint& p) const {
    p.x = clamp32(int64_t(p.x) + x_);
    p.y = clamp32(int64_t(p.y) + y_);
    if (parent_)
        parent_->toWindow(p);
}

// Undoes toWindow in reverse: the outermost offset comes off first, this element's own last.
void FXKTerminal::fromWindow(FXKPoint& p) const {
    if (parent_)
        parent_->fromWindow(p);
    p.x = clamp32(int64_t(p.x) - x_);
    p.y = clamp32(int64_t(p.y) - y_);
}

// Takes a rectangle in the element's own coordinates and turns its window position so that a
// search in the given direction becomes a search upwards. One comparison then serves all four
// directions.
void FXKTerminal::getDirectedRect(FXKRect& rect, FXint direction) const {
    FXKPoint p;
    p.x = rect.x;
    p.y = rect.y;
    toWindow(p);
    int64_t l = p.x, t = p.y, r = l + rect.w, b = t + rect.h;
    int64_t nl = l, nr = r, nt = t, nb = b;
    switch (direction) {
    // Mirrored vertically: a window rectangle at (10,20) of 30 by 40 spans y 20 to 60 and becomes
    // -60 to -20, so lower elements end up higher.
    case ELEMENT_DIR_DOWN:
        nt = -b;
        nb = -t;
        break;
    // The axes are exchanged; a smaller x already becomes a smaller y, so nothing is negated.
    case ELEMENT_DIR_LEFT:
        nl = t;
        nr = b;
        nt = l;
        nb = r;
        break;
    // Axes exchanged and mirrored: the rectangle at (10,20) of 30 by 40 becomes (20,-40) of 40 by
    // 30.
    case ELEMENT_DIR_RIGHT:
        nl = t;
        nr = b;
        nt = -r;
        nb = -l;
        break;
    default: // up: as it is
        break;
    }
    rect = FXKRect(clamp32(nl), clamp32(nt), clamp32(nr - nl), clamp32(nb - nt));
}

// Works on directed rectangles and keeps its findings in s. Pass 0 looks for the nearest element
// above the reference and answers true when this one is the best so far; pass 1 adjusts the
// corridor limits and answers false.
bool FXKTerminal::isBetterNeighbour(FXKNeighbourSearch& s, FXint direction, FXint pass) const {
    FXKRect d(0, 0, width_, height_);
    getDirectedRect(d, direction);
    int64_t l = d.x, r = d.right(), t = d.y, b = d.bottom();
    if (pass == 0) {
        // An element that touches the reference's top edge counts, at distance 0. Sideways it has
        // to overlap really: sharing only an edge is not enough.
        if (b <= s.top && l < s.high && r > s.low && l < s.right && r > s.left) {
            int64_t distance = int64_t(s.top) - b;
            // With the reference's top at 100, a bottom at 80 gives distance 20 and beats one at
            // 65 with 35. At equal distance the smaller left coordinate wins.
            if (distance < s.bestDistance || (distance == s.bestDistance && l < s.bestLeft)) {
                s.bestDistance = clamp32(distance);
                s.bestLeft = clamp32(l);
                return true;
            }
        }
        return false;
    }
    if (pass == 1 && t < s.bottom && b > s.top) {
        // Beside the reference: the corridor narrows to what lies between.
        if (l >= s.right)
            s.high = clamp32(std::min<int64_t>(s.high, l));
        else if (r <= s.left)
            s.low = clamp32(std::max<int64_t>(s.low, r));
    }
    return false;
}

// An element class without its own paint shows up as a red area with a green frame.
void FXKTerminal::paint(FXKDC& dc, const FXKRect& rect, FXKRegion&) {
    dc.setForeground(FXRGB(255, 0, 0));
    dc.fillRectangle(rect);
    dc.setForeground(FXRGB(0, 255, 0));
    dc.drawRectangle(FXKRect(0, 0, width_, height_));
}

// The origin moves to the window's corner while the background is drawn, so that it lines up
// across elements, and is moved back afterwards. Without a window background nothing is drawn.
void FXKTerminal::paintBackground(FXKDC& dc, const FXKRect& rect) {
    FXKContainerWindow* w = getWindow();
    if (!w || !w->hasBackground())
        return;
    FXKPoint p = windowPosition();
    dc.translate(-p.x, -p.y);
    w->paintBackground(dc, rect.translated(p.x, p.y));
    dc.translate(p.x, p.y);
}

// The edges are clamped, not the size: an element at y 40000 with height 20 gets both edges at
// 32767 and so height 0. An element without a parent, the root included, requests nothing.
void FXKTerminal::update() const {
    if (!parent_)
        return;
    FXKContainerWindow* w = getWindow();
    if (!w)
        return;
    FXKPoint p = windowPosition();
    int64_t right = int64_t(p.x) + width_, bottom = int64_t(p.y) + height_;
    FXint x = clampCoord(p.x), y = clampCoord(p.y);
    w->update(x, y, clampCoord(right) - x, clampCoord(bottom) - y);
}

// Moves only an element that is already linked; it becomes the last child of the new parent. Use
// addChild for an unlinked one.
void FXKTerminal::setParent(FXKContainer* parent) {
    if (!parent_ || !parent || parent == parent_)
        return;
    parent_->removeChild(this);
    parent->addChild(this);
}

void FXKTerminal::setAnimating(bool animating) { setFlag(ELEMENT_ANIMATING, animating); }

// An element counts as within itself, so forgetElement covers both the element and its whole
// subtree.
bool FXKTerminal::isWithin(const FXKTerminal* other) const {
    if (!other)
        return false;
    for (const FXKTerminal* e = this; e; e = e->parent_) {
        if (e == other)
            return true;
    }
    return false;
}

// ---- container ----------------------------------------------------------------------

FXKContainer::FXKContainer(FXKContainerWindow* window, FXKTerminal* after) : FXKTerminal(window, after) {
    // Set after the base constructor has linked the container into the root. It lets getWindow
    // answer without climbing.
    window_ = window;
}

// Same order as for a removal: the window forgets first, while the parent links still stand. The
// terminal's destructor then takes the container out of its parent.
FXKContainer::~FXKContainer() {
    if (FXKContainerWindow* w = getWindow())
        w->forgetElement(this);
    deleteChildren();
}

// Each child is unlinked before its deletion, so its destructor does not call removeChild and
// start a repaint and a layout request per child. The window is not told about terminals here, so
// the caller must have cleared hot_ first.
void FXKContainer::deleteChildren() {
    while (!children_.empty()) {
        FXKTerminal* child = children_.back();
        children_.pop_back();
        child->parent_ = nullptr;
        delete child;
    }
}

FXKContainerWindow* FXKContainer::getWindow() const {
    if (window_)
        return window_;
    return FXKTerminal::getWindow();
}

// The first child that contains the point wins, which agrees with paint, where earlier children
// cover later ones. The point is made relative to the child before going deeper.
FXKTerminal* FXKContainer::elementAt(int32_t x, int32_t y) {
    for (FXKTerminal* child : children_) {
        if (child->contains(x, y)) {
            FXKTerminal* inner = child->elementAt(x - child->getX(), y - child->getY());
            return inner ? inner : child;
        }
    }
    return nullptr;
}

void FXKContainer::create() {
    FXKTerminal::create();
    for (FXKTerminal* child : children_)
        child->create();
}

// The children are taken down before this container drops its created flag.
void FXKContainer::destroy() {
    for (FXKTerminal* child : children_)
        child->destroy();
    setFlag(ELEMENT_CREATED, false);
}

// The flag must be tested here as well: the base call sets it, and the window is told only about
// the first request.
void FXKContainer::recalc() {
    if (getFlags() & ELEMENT_LAYOUT)
        return;
    FXKTerminal::recalc();
    if (window_)
        window_->recalc();
}

// A group knows its window but also has a parent, so it goes through the parent. Only a container
// at the top adds the scroll offset, and it is therefore counted once.
void FXKContainer::toWindow(FXKPoint& p) const {
    if (getParent() || !window_) {
        FXKTerminal::toWindow(p);
        return;
    }
    p.x = clamp32(int64_t(p.x) + getX());
    p.y = clamp32(int64_t(p.y) + getY());
    window_->contentToWindow(p);
}

void FXKContainer::fromWindow(FXKPoint& p) const {
    if (getParent() || !window_) {
        FXKTerminal::fromWindow(p);
        return;
    }
    // The scroll offset was added last by toWindow, so it comes off first.
    window_->windowToContent(p);
    p.x = clamp32(int64_t(p.x) - getX());
    p.y = clamp32(int64_t(p.y) - getY());
}

// The region holds what is still unpainted and arrives in the parent's coordinates. It is shifted
// into this container's coordinates, reduced by what gets painted, and shifted back, so the caller
// can go on with the rest.
void FXKContainer::paint(FXKDC& dc, const FXKRect& rect, FXKRegion& region) {
    region.translate(-getX(), -getY());
    for (FXKTerminal* child : children_) {
        if (region.empty())
            break;
        FXKRect r = child->getRect().intersect(rect);
        if (r.empty())
            continue;
        // Clips to the part of the child that no earlier child has covered.
        FXKRegion part = region * FXKRegion(r);
        if (part.empty())
            continue;
        dc.setClipRegion(part);
        // The translation lets the child paint in its own coordinates and has to be undone before
        // the next child.
        dc.translate(child->getX(), child->getY());
        child->paint(dc, r.translated(-child->getX(), -child->getY()), region);
        dc.translate(-child->getX(), -child->getY());
        region.subtract(r);
    }
    // Only what the children left free gets the container's own background, which avoids painting
    // an area twice.
    FXKRegion rest = region * FXKRegion(rect);
    if (!rest.empty()) {
        dc.setClipRegion(rest);
        paintSelf(dc, rect);
        region.subtract(rect);
    }
    region.translate(getX(), getY());
}

void FXKContainer::paintSelf(FXKDC& dc, const FXKRect& rect) {
    FXKContainerWindow* w = getWindow();
    if (!w)
        return;
    dc.setForeground(w->getBackColor());
    if (w->hasBackground()) {
        // The window's background is drawn in window coordinates, so the origin is set to zero for
        // the call and restored for the children and siblings that follow.
        int32_t ox = dc.getOriginX(), oy = dc.getOriginY();
        FXKPoint p;
        p.x = rect.x;
        p.y = rect.y;
        toWindow(p);
        dc.setOrigin(0, 0);
        w->paintBackground(dc, FXKRect(p.x, p.y, rect.w, rect.h));
        dc.setOrigin(ox, oy);
    } else {
        dc.fillRectangle(rect);
    }
}

void FXKContainer::moveChildren(int32_t dx, int32_t dy) {
    for (FXKTerminal* child : children_)
        child->moveBy(dx, dy);
    update();
}

// An element that already has a parent is refused without notice; setParent moves it.
void FXKContainer::addChild(FXKTerminal* element) {
    if (!element || element->parent_)
        return;
    children_.push_back(element);
    element->parent_ = this;
    recalc();
}

// When the sibling is not a child of this container, the element stays unlinked and remains the
// caller's.
void FXKContainer::insertChildAfter(FXKTerminal* sibling, FXKTerminal* element) {
    if (!element || element->parent_)
        return;
    auto it = std::find(children_.begin(), children_.end(), sibling);
    if (it == children_.end())
        return;
    children_.insert(it + 1, element);
    element->parent_ = this;
    recalc();
}

// Cuts the link only. Repainting, the layout request and telling the window are up to the caller.
void FXKContainer::unlink(FXKTerminal* element) {
    auto it = std::find(children_.begin(), children_.end(), element);
    if (it != children_.end())
        children_.erase(it);
    element->parent_ = nullptr;
}

// forgetElement and update both need the parent link and thus come before unlink; the layout
// request follows for the remaining children. The element is not deleted and now belongs to the
// caller.
void FXKContainer::removeChild(FXKTerminal* element) {
    if (!element || element->parent_ != this)
        return;
    if (FXKContainerWindow* w = getWindow())
        w->forgetElement(element);
    element->update();
    unlink(element);
    recalc();
}

FXint FXKContainer::indexOf(const FXKTerminal* element) const {
    auto it = std::find(children_.begin(), children_.end(), element);
    return it == children_.end() ? -1 : FXint(it - children_.begin());
}

// ---- window --------------------------------------------------------------------------

FXDEFMAP(FXKContainerWindow)
FXKContainerWindowMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKContainerWindow::onPaint),
    FXMAPFUNC(TK_SEL_SETTING_CHANGED, 0, FXKContainerWindow::onSettingChanged),
    FXMAPFUNC(SEL_MOTION, 0, FXKContainerWindow::onMotion),
    FXMAPFUNC(SEL_ENTER, 0, FXKContainerWindow::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXKContainerWindow::onLeave),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXKContainerWindow::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXKContainerWindow::onLeftBtnRelease),
};
FXIMPLEMENT(FXKContainerWindow, FXScrollArea, FXKContainerWindowMap, ARRAYNUMBER(FXKContainerWindowMap))

FXKContainerWindow::FXKContainerWindow() { root_.window_ = this; }

FXKContainerWindow::FXKContainerWindow(FXComposite* parent, FXuint options, FXint x, FXint y, FXint w,
                                       FXint h)
    : FXScrollArea(parent, options, x, y, w, h) {
    root_.window_ = this;
}

// The children are deleted while the window is still whole, because the destructors of containers
// among them call forgetElement on it.
FXKContainerWindow::~FXKContainerWindow() {
    hot_ = nullptr;
    root_.deleteChildren();
}

void FXKContainerWindow::create() {
    FXScrollArea::create();
    root_.create();
}

void FXKContainerWindow::destroy() {
    root_.destroy();
    FXScrollArea::destroy();
}

void FXKContainerWindow::layout() {
    FXScrollArea::layout();
    // The root gets the visible size, not the content's; scrolling is applied in the coordinate
    // conversions instead.
    root_.setGeometry(0, 0, width, height);
    flags &= ~FLAG_DIRTY;
}

void FXKContainerWindow::paint(FXKDC& dc, const FXKRect& dirty) {
    // pos_x and pos_y are zero or negative in FOX: with pos_y -100, a dirty area at window y 20
    // lies at content y 120.
    dc.setOrigin(pos_x, pos_y);
    FXKRect rect = dirty.translated(-pos_x, -pos_y);
    FXKRegion region = dc.getClipRegion();
    root_.paint(dc, rect, region);
}

// Takes window coordinates and removes the scroll offset before the search.
FXKTerminal* FXKContainerWindow::elementAt(int32_t x, int32_t y) {
    return root_.elementAt(clamp32(int64_t(x) - pos_x), clamp32(int64_t(y) - pos_y));
}

void FXKContainerWindow::contentToWindow(FXKPoint& p) const {
    p.x = clamp32(int64_t(p.x) + pos_x);
    p.y = clamp32(int64_t(p.y) + pos_y);
}

void FXKContainerWindow::windowToContent(FXKPoint& p) const {
    p.x = clamp32(int64_t(p.x) - pos_x);
    p.y = clamp32(int64_t(p.y) - pos_y);
}

void FXKContainerWindow::paintBackground(FXKDC& dc, const FXKRect& rect) {
    dc.setForeground(getBackColor());
    dc.fillRectangle(rect);
}

// Without this, the next mouse event would call into a deleted or removed element. It covers
// descendants, since they leave together with the given element.
void FXKContainerWindow::forgetElement(const FXKTerminal* element) {
    if (hot_ && hot_->isWithin(element))
        hot_ = nullptr;
}

long FXKContainerWindow::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, (FXEvent*)ptr);
}

long FXKContainerWindow::onSettingChanged(FXObject*, FXSelector, void*) {
    // Every top-level element is flagged for layout; the requests climb to the root and from there
    // to the window.
    for (FXKTerminal* element : root_.getChildren())
        element->recalc();
    return 1;
}

long FXKContainerWindow::onMotion(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event) {
        // Elements receive window coordinates in all mouse handlers, not their own; fromWindow
        // converts them.
        int32_t x = event->win_x, y = event->win_y;
        FXKTerminal* e = elementAt(x, y);
        if (e) {
            if (e != hot_) {
                if (hot_)
                    hot_->onLeave(x, y);
                // onLeave may have removed elements: look again.
                e = elementAt(x, y);
                if (e)
                    e->onEnter(x, y);
            }
            if (e)
                e->onMotion(x, y);
            hot_ = e;
        } else if (hot_) {
            FXKTerminal* old = hot_;
            // Cleared before the call, so that the handler already finds no hot element recorded.
            hot_ = nullptr;
            old->onLeave(x, y);
        }
    }
    return FXScrollArea::onMotion(sender, sel, ptr);
}

long FXKContainerWindow::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event) {
        int32_t x = event->win_x, y = event->win_y;
        FXKTerminal* e = elementAt(x, y);
        // Unlike onMotion, entering where no element lies leaves hot_ as it is.
        if (e && e != hot_) {
            if (hot_)
                hot_->onLeave(x, y);
            e = elementAt(x, y);
            if (e) {
                e->onEnter(x, y);
                e->onMotion(x, y);
            }
            hot_ = e;
        }
    }
    return FXScrollArea::onEnter(sender, sel, ptr);
}

// Leaving the window ends the hot state whatever the position; without event data the handler gets
// (0,0).
long FXKContainerWindow::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (hot_) {
        FXKTerminal* old = hot_;
        hot_ = nullptr;
        old->onLeave(event ? event->win_x : 0, event ? event->win_y : 0);
    }
    return FXScrollArea::onLeave(sender, sel, ptr);
}

long FXKContainerWindow::onLeftBtnPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // The press goes to the element recorded by the last enter or motion event; no new hit test is
    // made.
    if (hot_ && event)
        hot_->onLeftBtnPress(event->win_x, event->win_y);
    return FXScrollArea::onLeftBtnPress(sender, sel, ptr);
}

long FXKContainerWindow::onLeftBtnRelease(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // The release likewise goes to the element that is hot at that moment.
    if (hot_ && event)
        hot_->onLeftBtnRelease(event->win_x, event->win_y);
    return FXScrollArea::onLeftBtnRelease(sender, sel, ptr);
}

} // namespace FX
