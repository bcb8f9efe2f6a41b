#include "platform/toolkit/fxscreen.h"

namespace FX {

void clientToScreen(const FXWindow* window, FXint& x, FXint& y) {
    if (!window)
        return;
    // Walks up the window tree; works before the window is created too.
    for (const FXWindow* w = window; w && w->getParent(); w = w->getParent()) {
        x += w->getX();
        y += w->getY();
    }
}

} // namespace FX
