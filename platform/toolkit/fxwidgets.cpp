/*
 * Adds widget behaviour to stock FOX through free functions and two subclasses. Marks set by the
 * free functions reach a command either directly, by its dynamic type, or as a FOX message that
 * FXKMenuCommand maps to its own handlers. Data that stock windows can't hold, help texts and
 * frame extents, lives in static maps keyed by the window's address. Such entries stay until the
 * matching forget function is called, so that call belongs before the window goes, or a later
 * window at the same address would inherit them.
 */
#include "platform/toolkit/fxwidgets.h"

#include <algorithm>
#include <map>
#include <vector>

namespace FX {

// ---- check marks -----------------------------------------------------------------------

namespace {

enum class MarkKind {
    CHECK,
    RADIO
};

// Tries the known command types in turn and returns at the first match; other objects get the
// message at the end. Null is ignored.
void setMark(FXObject* command, MarkKind kind, bool on) {
    if (!command)
        return;
    if (FXKMenuCommand* k = dynamic_cast<FXKMenuCommand*>(command)) {
        // Switching off clears only a mark of the same kind: uncheck on a command that shows the
        // radio bullet leaves the bullet, while switching on replaces whichever mark was there.
        if (on)
            k->setMark(kind == MarkKind::CHECK ? FXKMenuCommand::MARK_CHECK : FXKMenuCommand::MARK_RADIO);
        else if (k->getMark() ==
                 (kind == MarkKind::CHECK ? FXKMenuCommand::MARK_CHECK : FXKMenuCommand::MARK_RADIO))
            k->setMark(FXKMenuCommand::MARK_NONE);
        return;
    }
    if (FXMenuCheck* c = dynamic_cast<FXMenuCheck*>(command)) {
        c->setCheck(on ? TRUE : FALSE);
        return;
    }
    if (FXMenuRadio* r = dynamic_cast<FXMenuRadio*>(command)) {
        r->setCheck(on ? TRUE : FALSE);
        return;
    }
    // The kind is lost on this path: check and radio calls send the same ID_CHECK or ID_UNCHECK.
    command->handle(nullptr, FXSEL(SEL_COMMAND, on ? FXWindow::ID_CHECK : FXWindow::ID_UNCHECK), nullptr);
}

} // namespace

void check(FXObject* command) { setMark(command, MarkKind::CHECK, true); }
void uncheck(FXObject* command) { setMark(command, MarkKind::CHECK, false); }
void checkRadio(FXObject* command) { setMark(command, MarkKind::RADIO, true); }
void uncheckRadio(FXObject* command) { setMark(command, MarkKind::RADIO, false); }

bool isChecked(const FXObject* command) {
    if (auto* k = dynamic_cast<const FXKMenuCommand*>(command))
        return k->getMark() == FXKMenuCommand::MARK_CHECK;
    // The comparison with TRUE makes an undetermined (MAYBE) check count as not checked.
    if (auto* c = dynamic_cast<const FXMenuCheck*>(command))
        return c->getCheck() == TRUE;
    return false;
}

bool isRadioChecked(const FXObject* command) {
    if (auto* k = dynamic_cast<const FXKMenuCommand*>(command))
        return k->getMark() == FXKMenuCommand::MARK_RADIO;
    if (auto* r = dynamic_cast<const FXMenuRadio*>(command))
        return r->getCheck() == TRUE;
    return false;
}

FXDEFMAP(FXKMenuCommand)
FXKMenuCommandMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKMenuCommand::onPaint),
    FXMAPFUNC(SEL_COMMAND, FXWindow::ID_CHECK, FXKMenuCommand::onCheck),
    FXMAPFUNC(SEL_COMMAND, FXWindow::ID_UNCHECK, FXKMenuCommand::onUncheck),
};
FXIMPLEMENT(FXKMenuCommand, FXMenuCommand, FXKMenuCommandMap, ARRAYNUMBER(FXKMenuCommandMap))

void FXKMenuCommand::setMark(Mark mark) {
    // Update handlers may set the same mark again and again; leaving early spares a repaint each
    // time.
    if (mark == mark_)
        return;
    mark_ = mark;
    update();
}

long FXKMenuCommand::onCheck(FXObject*, FXSelector, void*) {
    setMark(MARK_CHECK);
    return 1;
}

long FXKMenuCommand::onUncheck(FXObject*, FXSelector, void*) {
    setMark(MARK_NONE);
    return 1;
}

// Lets the stock command paint first and then adds the mark on top, in the space left of the text.
long FXKMenuCommand::onPaint(FXObject* sender, FXSelector sel, void* ptr) {
    FXMenuCommand::onPaint(sender, sel, ptr);
    if (mark_ == MARK_NONE || getIcon())
        return 1; // the icon has the place of the mark
    FXDCWindow dc(this, static_cast<FXEvent*>(ptr));
    dc.setForeground(isActive() ? getSelTextColor() : getTextColor());
    // Centres a mark box 8 pixels high: at a height of 20, t is 6, the tick covers rows 7 to 13
    // and the bullet rows 7 to 12.
    FXint t = (height - 8) / 2;
    if (mark_ == MARK_CHECK) {
        // A tick three lines thick.
        for (FXint i = 0; i < 3; ++i) {
            dc.drawLine(6, t + 3 + i, 8, t + 5 + i);
            dc.drawLine(8, t + 5 + i, 12, t + 1 + i);
        }
    } else {
        // A bullet.
        dc.fillRectangle(7, t + 2, 4, 4);
        // The four short lines widen the 4 x 4 square by one pixel on each side but leave the
        // corners out, which gives a round dot 6 pixels across.
        dc.drawLine(8, t + 1, 9, t + 1);
        dc.drawLine(8, t + 6, 9, t + 6);
        dc.drawLine(6, t + 3, 6, t + 4);
        dc.drawLine(11, t + 3, 11, t + 4);
    }
    return 1;
}

// ---- menu button -------------------------------------------------------------------------

FXIMPLEMENT(FXKMenuButton, FXMenuButton, nullptr, 0)

FXKMenuButton::FXKMenuButton(FXComposite* parent, const FXString& text, FXIcon* icon, FXPopup* popup,
                             FXuint options, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                             FXint pb)
    : FXMenuButton(parent, text, icon, popup, options, x, y, w, h, pl, pr, pt, pb) {}

void FXKMenuButton::setState(FXint state) {
    if (state == state_)
        return;
    state_ = state;
    // The inherited flag only knows up and pressed, so a change from 1 to 2 leaves it set, yet
    // still repaints for subclasses that draw the values differently.
    FXMenuButton::state = state != 0;
    update();
}

// ---- menu captions -----------------------------------------------------------------------

FXKRect getMenuCaptionIconRect(const FXMenuCaption* caption) {
    FXIcon* icon = caption ? caption->getIcon() : nullptr;
    if (!icon)
        return FXKRect();
    return FXKRect(3, (caption->getHeight() - icon->getHeight()) / 2, icon->getWidth(), icon->getHeight());
}

FXKRect drawMenuCaptionIcon(FXKDC& dc, const FXMenuCaption* caption) {
    FXKRect r = getMenuCaptionIconRect(caption);
    if (r.empty())
        return r;
    if (caption->isEnabled())
        dc.drawIcon(caption->getIcon(), r.x, r.y);
    else
        dc.drawIconSunken(caption->getIcon(), r.x, r.y);
    return r;
}

// ---- shells -----------------------------------------------------------------------------

void adjustPositionForMonitor(const FXShell* shell, FXKRect& rect) {
    if (!shell)
        return;
    FXWindow* root = shell->getApp()->getRootWindow();
    FXint sw = root ? root->getWidth() : 0, sh = root ? root->getHeight() : 0;
    if (sw <= 0 || sh <= 0)
        return;
    // The size is cut before the position, so that sw - rect.w can't be negative. On a screen 800
    // wide, a rectangle at 700 with width 200 moves to 600, and one 1000 wide becomes 800 at 0.
    rect.w = std::min(rect.w, sw);
    rect.h = std::min(rect.h, sh);
    rect.x = std::max(0, std::min(rect.x, sw - rect.w));
    rect.y = std::max(0, std::min(rect.y, sh - rect.h));
}

namespace {
struct HelpAssoc {
    FXint id;
    const FXWindow* window;
    FXWString text;
};
std::map<const FXShell*, std::vector<HelpAssoc>>& helpAssocs() {
    static std::map<const FXShell*, std::vector<HelpAssoc>> m;
    return m;
}
} // namespace

void appendHelpAssoc(const FXShell* shell, FXint id, const FXWindow* window, const FXWString& text) {
    // Entries are added without a search for an older one, so a window may have several, and
    // countHelpAssocs counts them all.
    if (shell && window)
        helpAssocs()[shell].push_back({id, window, text});
}

FXWString findHelpAssoc(const FXShell* shell, const FXWindow* window) {
    auto it = helpAssocs().find(shell);
    // The walk runs backwards, from the newest entry to the oldest; the id plays no part in the
    // match.
    if (it != helpAssocs().end())
        for (auto a = it->second.rbegin(); a != it->second.rend(); ++a)
            if (a->window == window)
                return a->text; // the latest association counts
    return FXWString();
}

FXint countHelpAssocs(const FXShell* shell) {
    auto it = helpAssocs().find(shell);
    return it == helpAssocs().end() ? 0 : FXint(it->second.size());
}

void forgetHelpAssocs(const FXShell* shell) { helpAssocs().erase(shell); }

// ---- top-level windows ---------------------------------------------------------------------

namespace {
std::map<const FXTopWindow*, FXKFrameExtents>& frameExtents() {
    static std::map<const FXTopWindow*, FXKFrameExtents> m;
    return m;
}
} // namespace

FXKFrameExtents getFrameExtents(const FXTopWindow* window) {
    auto it = frameExtents().find(window);
    // A window without an entry gets extents of 0, which makes adjustWindowRect leave its
    // rectangle unchanged.
    return it == frameExtents().end() ? FXKFrameExtents() : it->second;
}

void setFrameExtents(const FXTopWindow* window, const FXKFrameExtents& extents) {
    if (!window)
        return;
    auto clampSide = [](FXint x) { return x < 0 ? 0 : (x > 1000 ? 1000 : x); };
    FXKFrameExtents e{clampSide(extents.left), clampSide(extents.right), clampSide(extents.top),
                      clampSide(extents.bottom)};
    frameExtents()[window] = e;
}

void forgetFrameExtents(const FXTopWindow* window) { frameExtents().erase(window); }

// With extents of 4 left, 4 right, 20 top and 4 bottom, a client area at (100, 100) of 200 x 150
// becomes (96, 80) with 208 x 174. The inverse flips every sign and gives the first rectangle
// back.
void adjustWindowRect(const FXTopWindow* window, FXKRect& rect, bool inverse) {
    FXKFrameExtents e = getFrameExtents(window);
    FXint s = inverse ? -1 : 1;
    rect.x -= s * e.left;
    rect.y -= s * e.top;
    rect.w += s * (e.left + e.right);
    rect.h += s * (e.top + e.bottom);
}

FXWindowPlacement getWindowPlacement(const FXTopWindow* window) {
    FXWindowPlacement p;
    if (!window)
        return p;
    p.rect = FXKRect(window->getX(), window->getY(), window->getWidth(), window->getHeight());
    // Minimized is asked first, so a window that reports both states is stored as minimized.
    p.showState = window->isMinimized() ? TK_SHOW_MINIMIZED
                                        : (window->isMaximized() ? TK_SHOW_MAXIMIZED : TK_SHOW_NORMAL);
    return p;
}

void setWindowPlacement(FXTopWindow* window, const FXWindowPlacement& placement, FXuint flags) {
    (void)flags;
    if (!window)
        return;
    const FXKRect& r = placement.rect;
    // The size is kept at 1 or more, so an empty placement doesn't ask for a window of no size.
    window->position(r.x, r.y, std::max(1, r.w), std::max(1, r.h));
    // A hidden window takes the rectangle only; its stored show state is not applied later.
    if (!window->shown())
        return;
    switch (placement.showState) {
    case TK_SHOW_MINIMIZED:
        window->minimize();
        break;
    case TK_SHOW_MAXIMIZED:
        window->maximize();
        break;
    default:
        if (window->isMinimized() || window->isMaximized())
            window->restore();
        break;
    }
}

} // namespace FX
