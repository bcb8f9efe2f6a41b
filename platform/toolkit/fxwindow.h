// Window extras: the system's window classes derive from a stock FOX widget
// and from FXToolkitWindow, which adds the virtual operations the original
// toolkit build had on every window (paint24, refresh, settings). Flags live
// in the bits of FXWindow::flags that stock FOX leaves free (fxmapping.h).
//
//   class FXKGradientFrame : public FXPacker, public FXToolkitWindow {
//       FXDECLARE(FXKGradientFrame)
//       ...
//       long onPaint(FXObject*, FXSelector, void* ptr) { return paintWindow(this, (FXEvent*)ptr); }
//       void paint24(FXKDC& dc, const FXKRect& r) override;
//   };
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxgeom.h"
#include "platform/toolkit/fxmapping.h"

namespace FX {

class FXToolkitWindow {
public:
    virtual ~FXToolkitWindow();

    // Painting. paintWindow calls paint24 when the window's TK_FLAG_PAINT24
    // is set and the display has more than 8 bits per pixel, else paint.
    virtual void paint(FXKDC& dc, const FXKRect& dirty);
    virtual void paint24(FXKDC& dc, const FXKRect& dirty) { paint(dc, dirty); }
    // Painting into someone else's device context (a hosted control drawn by
    // a formatted text, a transparent child painting its parent behind it):
    // by default the same choice as paintWindow.
    virtual void paintProc(FXKDC& dc, const FXKRect& rect);

    // The drawing of the window for a dirty rectangle, in the window's
    // coordinates, into a context clipped to it. paintWindow calls it after
    // painting the parent behind a transparent window. By default the
    // composite's drawing for a composite (doDrawComposite), else the plain
    // window's (doDrawWindow). Override it to widen or narrow what is drawn.
    virtual void doDraw(const FXKRect& rect, FXKDC& dc);
    // The plain window's drawing: paint24 or paint (as paintProc chooses).
    void doDrawWindow(const FXKRect& rect, FXKDC& dc) { paintProc(dc, rect); }
    // The composite's drawing: the window's own, then its transparent
    // children in it (paintTransChilds).
    void doDrawComposite(const FXKRect& rect, FXKDC& dc);
    // Draws the shown transparent children of the window that meet `rect`
    // into dc (each in its own coordinates and clipped to itself, its own
    // transparent children after it): what a snapshot of the window needs
    // besides its own painting.
    void paintTransChilds(FXKDC& dc, const FXKRect& rect);

    // Extended options of a label (getOptionsEx / setOptionsEx): bits of the
    // system's classes that stock options have no room for. Classes that
    // react to them override setOptionsEx.
    virtual FXuint getOptionsEx() const { return optionsEx_; }
    virtual void setOptionsEx(FXuint options) { optionsEx_ = options; }

    // Base handlers of the layer's messages, for the message maps of the
    // system's classes (a class maps the message to a handler of its own
    // that does its part and ends with these):
    //   FXMAPFUNC(TK_SEL_DISPLAY_CHANGED, 0, MyWindow::onDisplayChanged)
    //   FXMAPFUNC(TK_SEL_SETTING_CHANGED, 0, MyWindow::onSettingChanged)
    //   FXMAPFUNC(SEL_COMMAND, TK_ID_PARENT_SHOWN, MyWindow::onParentShown)
    // Display or setting changed: the window lays itself out again and
    // repaints; answers 1.
    long onDisplayChanged(FXObject* sender, FXSelector sel, void* ptr);
    long onSettingChanged(FXObject* sender, FXSelector sel, void* ptr);
    // The parent was shown (data non-zero) or hidden (zero): a plain window
    // takes the notice (1); a composite hands it on to its children, as
    // shown only while it is shown itself (onParentShownComposite).
    long onParentShown(FXObject* sender, FXSelector sel, void* ptr);
    long onParentShownWindow(FXObject* sender, FXSelector sel, void* ptr);
    long onParentShownComposite(FXObject* sender, FXSelector sel, void* ptr);

    // The pending-refresh bits gathered by requestRefresh since the last
    // pass, handed over once per pass of the event loop.
    virtual void refresh(FXuint mask) { (void)mask; }

    // Settings of the window (FXWindowSettings); 1 when read/written.
    virtual FXint readSettings() { return 0; }
    virtual FXint writeSettings() { return 0; }

    // Height the window needs at a given width (-1: no answer).
    virtual FXint getHeightForWidth(FXint width) {
        (void)width;
        return -1;
    }

    // The FOX window of this object (null when the class is no FXWindow).
    FXWindow* asWindow();

    // The window's section in the settings store (FXWindowSettings).
    const FXString& getSettingsName() const { return settingsName_; }
    void setSettingsName(const FXString& name) { settingsName_ = name; }

private:
    FXString settingsName_;
    FXuint optionsEx_ = 0;
};

// The extended options of any label: a toolkit window's own, for a stock
// window kept beside it until forgetOptionsEx.
FXuint getOptionsEx(const FXWindow* window);
void setOptionsEx(FXWindow* window, FXuint options);
void forgetOptionsEx(const FXWindow* window);

// Tells the children of `parent` that it was shown or hidden: each gets
// SEL_COMMAND TK_ID_PARENT_SHOWN with data 1 or 0. Composites of the system
// are made with FXKShowNotify so that show and hide send it.
void sendParentShown(FXWindow* parent, bool shown);

// A composite that tells its children when it is shown or hidden:
//   class FXKPane : public FXKShowNotify<FXVerticalFrame>, public FXToolkitWindow { ... };
//   FXIMPLEMENT(FXKPane, FXVerticalFrame, map, n)
template <class Base>
class FXKShowNotify : public Base {
public:
    using Base::Base;
    void show() override {
        bool was = this->shown();
        Base::show();
        if (!was && this->shown())
            sendParentShown(this, true);
    }
    void hide() override {
        bool was = this->shown();
        Base::hide();
        if (was && !this->shown())
            sendParentShown(this, false);
    }

protected:
    FXKShowNotify() {}
};

// ---- window order (clientToScreen is in fxscreen.h)
// Moves the window in its parent's child list to right after / right before
// `sibling` (a child of the same parent); nothing otherwise.
void linkAfter(FXWindow* window, FXWindow* sibling);
void linkBefore(FXWindow* window, FXWindow* sibling);
// Hands over text as drag-and-drop or clipboard data of `type` (in a
// SEL_CLIPBOARD_REQUEST or SEL_DND_REQUEST handler): UTF-8, without the
// terminating NUL. False when FOX refuses it.
bool setDNDText(FXWindow* window, FXDNDOrigin origin, FXDragType type, const FXWString& text);

// The toolkit object of a window, or null.
FXToolkitWindow* toolkitWindow(FXWindow* window);

// Private flag bits (TK_FLAG_*); only bits of TK_FLAG_PRIVATE_MASK change.
FXuint getWindowFlags(const FXWindow* window);
void changeWindowFlags(FXWindow* window, FXuint set, FXuint clear);

// Drawn transparently over its parent: paintWindow paints the parent behind it first.
void setTransparent(FXWindow* window, bool transparent = true);
bool isTransparent(const FXWindow* window);
// Marks a window (a menu pane or command) as a view control of the shell.
void setViewControl(FXWindow* window, bool viewControl = true);
bool isViewControl(const FXWindow* window);
void setPaint24(FXWindow* window, bool paint24 = true);
bool usesPaint24(const FXWindow* window);
// Whether the display paints through paint24: more than 8 bits per pixel
// (the recorded video mode before the display is open).
bool IsUsingPaint24(const FXApp* app);

// The body of a SEL_PAINT handler: an FXKWindowDC on the window clipped to
// the event, the parent behind when transparent, then paint24 or paint.
long paintWindow(FXWindow* window, FXEvent* event);
// Paints what lies behind `window`: its parent's back colour, and the
// parent's own painting when the parent is a toolkit window.
void paintParentBackground(FXKDC& dc, FXWindow* window);
// The window's paintProc with its own coordinates; nothing for stock windows.
void paintProc(FXWindow* window, FXKDC& dc, const FXKRect& rect);

// ORs bits into the window's pending-refresh mask; the pass runs as a chore
// of the application. Only toolkit windows take part.
void requestRefresh(FXWindow* window, FXuint bits);
FXuint getPendingRefresh(const FXWindow* window);
// Runs the pass now (the chore calls this).
void runRefreshPass();
// Whether any window waits for the pass.
bool hasPendingRefresh();

} // namespace FX
