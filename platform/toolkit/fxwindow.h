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
};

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

} // namespace FX
