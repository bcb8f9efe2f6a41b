// Watchers of the system's windows that go: every window that derives from
// FXToolkitWindow tells them from its destructor, so that whoever keeps a
// pointer to such a window (the application's chore queue) can drop it
// without the window doing anything of its own.
//
// A watcher is told with the window's FXToolkitWindow part, on the thread
// that destroys the window (the GUI thread); the window's FOX part can no
// longer be reached through it. Watchers are added and removed from any
// thread; one must not add or remove watchers while it is being told.
#pragma once

namespace FX {

class FXToolkitWindow;

typedef void (*FXWindowGoneHook)(void* context, FXToolkitWindow* window);

void addWindowWatcher(FXWindowGoneHook hook, void* context);
void removeWindowWatcher(FXWindowGoneHook hook, void* context);

// Called by ~FXToolkitWindow.
void notifyWindowGone(FXToolkitWindow* window);

} // namespace FX
