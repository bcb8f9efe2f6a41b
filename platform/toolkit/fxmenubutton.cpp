#include "platform/toolkit/fxmenubutton.h"

namespace FX {

namespace {
// Reaches the protected state through a pointer to member (no cast of the
// object to a class it is not).
struct MenuButtonAccess : FXMenuButton {
    static FXbool FXMenuButton::*stateMember() { return &MenuButtonAccess::state; }
};

void frame(FXKDC& dc, const FXKRect& r, FXColor topLeft, FXColor bottomRight) {
    if (r.w <= 0 || r.h <= 0)
        return;
    dc.setForeground(bottomRight);
    dc.fillRectangle(r.x, r.y + r.h - 1, r.w, 1);
    dc.fillRectangle(r.x + r.w - 1, r.y, 1, r.h);
    if (r.w > 1 && r.h > 1) {
        dc.setForeground(topLeft);
        dc.fillRectangle(r.x, r.y, r.w - 1, 1);
        dc.fillRectangle(r.x, r.y, 1, r.h - 1);
    }
}
} // namespace

FXint getMenuButtonState(const FXMenuButton* button) { return button->*MenuButtonAccess::stateMember(); }

void setMenuButtonState(FXMenuButton* button, FXint state) {
    button->*MenuButtonAccess::stateMember() = static_cast<FXbool>(state & 0xFF);
}

void drawRaisedRectangle(FXKDC& dc, const FXKRect& r, FXColor hilite, FXColor shadow) {
    frame(dc, r, hilite, shadow);
}

void drawSunkenRectangle(FXKDC& dc, const FXKRect& r, FXColor hilite, FXColor shadow) {
    frame(dc, r, shadow, hilite);
}

} // namespace FX
