/*
 * Picks the window that dialogs go over by walking the root window's children, and keeps title
 * fonts in one process-wide map keyed by window address. A single mutex guards each access to that
 * map. The map holds plain pointers and deletes neither fonts nor windows, so an entry must be
 * erased before its window goes, or a later window at the same address would find the old font.
 */
#include "platform/toolkit/fxdialogs.h"

#include <map>
#include <mutex>

namespace FX {

FXWindow* getMainWindow(FXApp* app, FXint mode) {
    FXWindow* root = app->getRootWindow();
    FXWindow* anyMain = nullptr;
    FXWindow* shownTop = nullptr;
    for (FXWindow* w = root->getFirst(); w; w = w->getNext()) {
        if (!w->isMemberOf(FXMETACLASS(FXTopWindow)))
            continue;
        bool main = w->isMemberOf(FXMETACLASS(FXMainWindow));
        if (main && !anyMain)
            anyMain = w;
        // A shown main window wins at once; another shown top window is only remembered, because a
        // main window may still follow.
        if (mode == 1 && w->shown()) {
            if (main)
                return w;
            if (!shownTop)
                shownTop = w;
        }
    }
    if (mode == 1)
        return shownTop ? shownTop : root;
    return anyMain ? anyMain : root;
}

namespace {

std::mutex& fontsLock() {
    static std::mutex m;
    return m;
}
std::map<const FXTopWindow*, FXFont*>& titleFonts() {
    static std::map<const FXTopWindow*, FXFont*> fonts;
    return fonts;
}

} // namespace

void setTitleFont(FXTopWindow* window, FXFont* font) {
    std::lock_guard<std::mutex> lock(fontsLock());
    if (font)
        titleFonts()[window] = font;
    else
        titleFonts().erase(window);
}

FXFont* getTitleFont(const FXTopWindow* window) {
    std::lock_guard<std::mutex> lock(fontsLock());
    auto it = titleFonts().find(window);
    return it == titleFonts().end() ? nullptr : it->second;
}

void forgetTitleFont(const FXTopWindow* window) {
    std::lock_guard<std::mutex> lock(fontsLock());
    titleFonts().erase(window);
}

void getThemeFrameMargins(const FXWindow*, FXint margins[4]) {
    for (int i = 0; i < 4; ++i)
        margins[i] = 0;
}

} // namespace FX
