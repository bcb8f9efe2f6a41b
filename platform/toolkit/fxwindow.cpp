/*
 * Gives FOX windows a second, toolkit side: painting with transparency, extra flags and options,
 * and refreshes that are gathered and run later. paintWindow starts a repaint; it lays the
 * parent's picture under a transparent window, then doDraw paints the window and its transparent
 * children through paintProc. requestRefresh collects bits per window in a shared map and
 * schedules one chore, which runs runRefreshPass. Helpers find the toolkit side by dynamic_cast
 * and fall back to simple behaviour or a side table for stock windows.
 */
#include "platform/toolkit/fxwindow.h"

#include <map>
#include <vector>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxsettings.h"
#include "platform/toolkit/fxwindowwatch.h"

namespace FX {

namespace {

// FXWindow::flags is protected; a derived class may hand out a pointer to it.
struct FlagAccess : FXWindow {
    // The pointer has the type of a member of FXWindow, so it works on any window; no FlagAccess
    // object is ever made.
    static FXuint FXWindow::*member() { return &FlagAccess::flags; }
};

FXuint& flagsOf(FXWindow* w) { return w->*FlagAccess::member(); }

// Pending refresh bits of toolkit windows (GUI thread only).
std::map<FXToolkitWindow*, FXuint>& pending() {
    static std::map<FXToolkitWindow*, FXuint> m;
    return m;
}

// The object that receives the refresh chore.
class RefreshPass : public FXObject {
    FXDECLARE(RefreshPass)
public:
    long onChore(FXObject*, FXSelector, void*) {
        // Cleared before the pass runs, so that a refresh asked for by a handler can schedule the
        // next chore. Cleared afterwards, it would leave those bits waiting without one.
        scheduled = false;
        runRefreshPass();
        return 1;
    }
    bool scheduled = false;
};

FXDEFMAP(RefreshPass) RefreshPassMap[] = {FXMAPFUNC(SEL_CHORE, 0, RefreshPass::onChore)};
FXIMPLEMENT(RefreshPass, FXObject, RefreshPassMap, ARRAYNUMBER(RefreshPassMap))

RefreshPass& refreshPass() {
    static RefreshPass pass;
    return pass;
}

} // namespace

FXToolkitWindow::~FXToolkitWindow() {
    // No cast to the window here: its part is no longer there.
    pending().erase(this);
    notifyWindowGone(this);
}

FXWindow* FXToolkitWindow::asWindow() { return dynamic_cast<FXWindow*>(this); }

void FXToolkitWindow::paint(FXKDC& dc, const FXKRect& dirty) {
    FXWindow* w = asWindow();
    dc.setForeground(w ? w->getBackColor() : FXRGB(255, 255, 255));
    dc.fillRectangle(dirty);
}

void FXToolkitWindow::paintProc(FXKDC& dc, const FXKRect& rect) {
    FXWindow* w = asWindow();
    // The window must ask for paint24 and the display must have more than 8 bits; otherwise the
    // plain paint runs.
    if (w && usesPaint24(w) && IsUsingPaint24(w->getApp()))
        paint24(dc, rect);
    else
        paint(dc, rect);
}

void FXToolkitWindow::doDraw(const FXKRect& rect, FXKDC& dc) {
    if (dynamic_cast<FXComposite*>(asWindow()))
        doDrawComposite(rect, dc);
    else
        doDrawWindow(rect, dc);
}

// The window comes first and its children after it, as its background would cover them.
void FXToolkitWindow::doDrawComposite(const FXKRect& rect, FXKDC& dc) {
    doDrawWindow(rect, dc);
    paintTransChilds(dc, rect);
}

void FXToolkitWindow::paintTransChilds(FXKDC& dc, const FXKRect& rect) {
    FXWindow* w = asWindow();
    if (!w)
        return;
    // Siblings are painted from first to last, FOX's stacking order from bottom to top, so that
    // higher ones cover lower ones.
    for (FXWindow* c = w->getFirst(); c; c = c->getNext()) {
        if (!c->shown() || !isTransparent(c))
            continue;
        FXKRect area(c->getX(), c->getY(), c->getWidth(), c->getHeight());
        FXKRect part = area.intersect(rect);
        if (part.empty())
            continue;
        FXToolkitWindow* t = toolkitWindow(c);
        if (!t)
            continue;
        FXKRegion saved = dc.getClipRegion();
        bool hadClip = dc.hasClip();
        dc.intersectClip(part);
        dc.translate(c->getX(), c->getY());
        // The dirty part moves into the child's coordinates. For a child at (10, 20) of 50 x 50
        // and a rect of (0, 0, 40, 40), part is (10, 20, 30, 20) and own is (0, 0, 30, 20).
        FXKRect own = part.translated(-c->getX(), -c->getY());
        t->paintProc(dc, own);
        // The recursion reaches transparent grandchildren while the origin and clip are still the
        // child's.
        t->paintTransChilds(dc, own);
        // The origin goes back before the next sibling, whose position is also relative to this
        // window.
        dc.translate(-c->getX(), -c->getY());
        if (hadClip)
            dc.setClipRegion(saved);
        else
            dc.clearClip();
    }
}

long FXToolkitWindow::onDisplayChanged(FXObject*, FXSelector, void*) {
    if (FXWindow* w = asWindow()) {
        w->recalc();
        w->update();
    }
    return 1;
}

long FXToolkitWindow::onSettingChanged(FXObject* sender, FXSelector sel, void* ptr) {
    return onDisplayChanged(sender, sel, ptr);
}

long FXToolkitWindow::onParentShown(FXObject* sender, FXSelector sel, void* ptr) {
    if (dynamic_cast<FXComposite*>(asWindow()))
        return onParentShownComposite(sender, sel, ptr);
    return onParentShownWindow(sender, sel, ptr);
}

long FXToolkitWindow::onParentShownWindow(FXObject*, FXSelector, void*) { return 1; }

long FXToolkitWindow::onParentShownComposite(FXObject*, FXSelector, void* ptr) {
    FXWindow* w = asWindow();
    // The state travels as a null or non-null pointer. A hidden composite passes on false even if
    // its own parent was shown, since its children stay invisible.
    if (w)
        sendParentShown(w, ptr != nullptr && w->shown());
    return 1;
}

FXToolkitWindow* toolkitWindow(FXWindow* window) { return dynamic_cast<FXToolkitWindow*>(window); }

namespace {
// Extended options of stock windows (GUI thread only).
std::map<const FXWindow*, FXuint>& stockOptionsEx() {
    static std::map<const FXWindow*, FXuint> m;
    return m;
}
} // namespace

FXuint getOptionsEx(const FXWindow* window) {
    if (FXToolkitWindow* t = toolkitWindow(const_cast<FXWindow*>(window)))
        return t->getOptionsEx();
    // Stock windows have no field for the options, so they come from the side table; one never set
    // there reads as 0.
    auto it = stockOptionsEx().find(window);
    return it == stockOptionsEx().end() ? 0 : it->second;
}

void setOptionsEx(FXWindow* window, FXuint options) {
    if (!window)
        return;
    if (FXToolkitWindow* t = toolkitWindow(window))
        t->setOptionsEx(options);
    else
        stockOptionsEx()[window] = options;
}

// Needed before a stock window goes, as nothing here removes its entry by itself.
void forgetOptionsEx(const FXWindow* window) { stockOptionsEx().erase(window); }

void sendParentShown(FXWindow* parent, bool shown) {
    if (!parent)
        return;
    for (FXWindow* c = parent->getFirst(); c;) {
        // The next sibling is read first, because the handler may delete or move c.
        FXWindow* next = c->getNext();
        c->handle(parent, FXSEL(SEL_COMMAND, TK_ID_PARENT_SHOWN),
                  reinterpret_cast<void*>(FXival(shown ? 1 : 0)));
        c = next;
    }
}

void linkBefore(FXWindow* window, FXWindow* sibling) {
    if (!window || !sibling || window == sibling || sibling->getParent() != window->getParent())
        return;
    // FOX's reparent places the window in front of the given sibling; with the same parent it only
    // changes the order.
    window->reparent(window->getParent(), sibling);
}

void linkAfter(FXWindow* window, FXWindow* sibling) {
    if (!window || !sibling || window == sibling || sibling->getParent() != window->getParent())
        return;
    // Placing it after sibling means placing it before the one that follows. If sibling is the
    // last, next is null and the window goes to the end.
    FXWindow* next = sibling->getNext();
    if (next == window)
        return; // already there
    window->reparent(window->getParent(), next);
}

bool setDNDText(FXWindow* window, FXDNDOrigin origin, FXDragType type, const FXWString& text) {
    if (!window)
        return false;
    return window->setDNDData(origin, type, text.toUTF8());
}

FXuint getWindowFlags(const FXWindow* window) { return window ? flagsOf(const_cast<FXWindow*>(window)) : 0; }

void changeWindowFlags(FXWindow* window, FXuint set, FXuint clear) {
    if (!window)
        return;
    FXuint& f = flagsOf(window);
    // Bits outside the private mask are left alone, so FOX's own flags can't be changed here. A
    // bit in both set and clear ends up set, as it is added last.
    f = (f & ~(clear & TK_FLAG_PRIVATE_MASK)) | (set & TK_FLAG_PRIVATE_MASK);
}

namespace {
void switchFlag(FXWindow* w, FXuint flag, bool on) { changeWindowFlags(w, on ? flag : 0u, on ? 0u : flag); }
} // namespace

void setTransparent(FXWindow* w, bool on) { switchFlag(w, TK_FLAG_TRANSPARENT, on); }
bool isTransparent(const FXWindow* w) { return (getWindowFlags(w) & TK_FLAG_TRANSPARENT) != 0; }
void setViewControl(FXWindow* w, bool on) { switchFlag(w, TK_FLAG_VIEW_CONTROL, on); }
bool isViewControl(const FXWindow* w) { return (getWindowFlags(w) & TK_FLAG_VIEW_CONTROL) != 0; }
void setPaint24(FXWindow* w, bool on) { switchFlag(w, TK_FLAG_PAINT24, on); }
bool usesPaint24(const FXWindow* w) { return (getWindowFlags(w) & TK_FLAG_PAINT24) != 0; }

bool IsUsingPaint24(const FXApp* app) {
    if (!app)
        return false;
    FXApp* a = const_cast<FXApp*>(app);
    // A visual with an id has been created on the open display, so its depth is the real one;
    // before that the application's default video mode decides. A depth of 8 gives false, 16 or 24
    // true.
    if (a->getDisplay() && a->getDefaultVisual() && a->getDefaultVisual()->id())
        return a->getDefaultVisual()->getDepth() > 8;
    const FXToolkitApp* t = FXToolkitApp::of(app);
    return t && t->getDefaultVideoMode().bitsPerPixel > 8;
}

void paintParentBackground(FXKDC& dc, FXWindow* window) {
    FXWindow* parent = window ? window->getParent() : nullptr;
    if (!parent)
        return;
    FXKRect own(0, 0, window->getWidth(), window->getHeight());
    FXToolkitWindow* tp = toolkitWindow(parent);
    if (!tp) {
        dc.setForeground(parent->getBackColor());
        dc.fillRectangle(own);
        return;
    }
    // The parent paints itself in its own coordinates, clipped to our area.
    FXKRegion saved = dc.getClipRegion();
    bool hadClip = dc.hasClip();
    dc.intersectClip(own);
    // Shifts the origin so that the parent's picture lands where it lies behind the window. For a
    // window at (30, 10) of 50 x 20, the parent paints its area (30, 10, 50, 20), which falls on
    // (0, 0) here.
    dc.translate(-window->getX(), -window->getY());
    // A transparent parent shows what lies behind it, so its own ancestors are painted first, up
    // to the first one that isn't transparent or is a stock window.
    if (isTransparent(parent))
        paintParentBackground(dc, parent);
    tp->paintProc(dc, own.translated(window->getX(), window->getY()));
    dc.translate(window->getX(), window->getY());
    if (hadClip)
        dc.setClipRegion(saved);
    else
        dc.clearClip();
}

void paintProc(FXWindow* window, FXKDC& dc, const FXKRect& rect) {
    if (FXToolkitWindow* t = toolkitWindow(window))
        t->paintProc(dc, rect);
}

long paintWindow(FXWindow* window, FXEvent* event) {
    if (!window)
        return 0;
    FXKWindowDC dc(window, event);
    // Without an event the whole window counts as dirty.
    FXKRect dirty = event ? FXKRect(event->rect.x, event->rect.y, event->rect.w, event->rect.h)
                          : FXKRect(0, 0, window->getWidth(), window->getHeight());
    if (isTransparent(window))
        paintParentBackground(dc, window);
    if (FXToolkitWindow* t = toolkitWindow(window)) {
        t->doDraw(dirty, dc);
    } else if (!isTransparent(window)) {
        dc.setForeground(window->getBackColor());
        dc.fillRectangle(dirty);
    }
    return 1;
}

void requestRefresh(FXWindow* window, FXuint bits) {
    FXToolkitWindow* t = toolkitWindow(window);
    if (!t || bits == 0)
        return;
    // Repeated requests merge: bits 1 and 4 asked for separately arrive in one refresh call as 5.
    pending()[t] |= bits;
    RefreshPass& pass = refreshPass();
    // One chore serves the windows of a pass, so further requests before it runs only add bits.
    if (!pass.scheduled) {
        pass.scheduled = true;
        window->getApp()->addChore(&pass, FXSEL(SEL_CHORE, 0));
    }
}

FXuint getPendingRefresh(const FXWindow* window) {
    FXToolkitWindow* t = toolkitWindow(const_cast<FXWindow*>(window));
    // Both branches end in the map's end when nothing is found, so a null or stock window reads as
    // 0.
    auto it = t ? pending().find(t) : pending().end();
    return it == pending().end() ? 0 : it->second;
}

bool hasPendingRefresh() { return !pending().empty(); }

void runRefreshPass() {
    // The windows pending now; each is looked up again before its turn, as
    // an earlier refresh may have destroyed it (its destructor removes it).
    // Bits asked for during the pass by a window already done wait for the
    // next pass.
    std::vector<FXToolkitWindow*> order;
    for (auto& p : pending())
        order.push_back(p.first);
    for (FXToolkitWindow* w : order) {
        auto it = pending().find(w);
        if (it == pending().end())
            continue;
        FXuint bits = it->second;
        // The entry goes before the call, so bits that refresh asks for start a new entry and
        // aren't erased with the old one. It also leaves no iterator in use while refresh changes
        // the map.
        pending().erase(it);
        w->refresh(bits);
    }
}

} // namespace FX
