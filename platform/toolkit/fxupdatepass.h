// The update pass of stock FOX's event loop. When it has nothing else to do,
// FXApp walks its window tree one window per round and sends each
// SEL_UPDATE; it steps on only after the handler returned. A handler that
// throws therefore leaves the walk on its window, and the next round asks
// the same handler again at once: a loop that catches the error would spin.
// The application's loop steps the walk past such a window instead.
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

// The window the pass sends SEL_UPDATE to next (after a handler threw: that
// handler's window); null when no pass is under way.
FXWindow* updatePassWindow(FXApp* app);

// Steps the pass past its current window as FOX does after a handler
// returned (to the first child, else to the next sibling of the window or
// of its nearest ancestor that has one); the pass ends where it was to end.
void skipUpdatePassWindow(FXApp* app);

} // namespace FX
