/*
 * Keeps one process-wide list of hook and context pairs and calls them in the order added when a
 * toolkit window is destroyed, with one mutex held throughout, so a removal on another thread
 * waits for a round in progress.
 */
#include "platform/toolkit/fxwindowwatch.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace FX {

namespace {

using Watcher = std::pair<FXWindowGoneHook, void*>;

std::recursive_mutex& watchMutex() {
    static std::recursive_mutex m;
    return m;
}

std::vector<Watcher>& watchers() {
    static std::vector<Watcher> w;
    return w;
}

} // namespace

void addWindowWatcher(FXWindowGoneHook hook, void* context) {
    std::lock_guard<std::recursive_mutex> lock(watchMutex());
    watchers().emplace_back(hook, context);
}

void removeWindowWatcher(FXWindowGoneHook hook, void* context) {
    std::lock_guard<std::recursive_mutex> lock(watchMutex());
    std::vector<Watcher>& w = watchers();
    // Hook and context must both match; of a pair added twice, only the earlier entry goes.
    auto it = std::find(w.begin(), w.end(), Watcher(hook, context));
    if (it != w.end())
        w.erase(it);
}

// The mutex is recursive, so a hook may destroy another toolkit window, which starts a nested
// round on the same thread.
void notifyWindowGone(FXToolkitWindow* window) {
    std::lock_guard<std::recursive_mutex> lock(watchMutex());
    for (const Watcher& w : watchers())
        w.first(w.second, window);
}

} // namespace FX
