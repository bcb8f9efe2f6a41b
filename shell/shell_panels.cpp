// The shell window's panes: which exist (the pane bits of its options), in
// which order the current layout makes them, their names, their placement
// and the window's default size; creating and destroying the window with
// its views; the layout registry inside the window and its settings.
#include <algorithm>

#include "platform/toolkit/fxdialogs.h"
#include "platform/toolkit/fxwidgets.h"
#include "shell/shell_window.h"

namespace FX {

// ---- Making the panes ---------------------------------------------------------------

void FXKShellWindow::preparePanels() {}

// Runs from create, after the settings are read, and again from rebuildPanels. The tests for an
// existing pane matter because a pane can be there already: createMenubarPanel makes the top frame
// on demand, and sidePanelSlot lets a caller fill the side panel. Whatever the current layout
// answers is stored as it is, so a set pane bit does not promise a pane, and later code must test
// the fields for null.
void FXKShellWindow::createPanels() {
    if ((shellOptions_ & SHELL_PANE_TOPFRAME) && !topFrame_)
        topFrame_ = createTopFrame(this);
    if ((shellOptions_ & SHELL_PANE_SIDEPANEL) && !sidePanel_)
        sidePanel_ = createSidePanel(this);
    if (shellOptions_ & SHELL_PANE_MAINPANEL)
        ensureMainPanel();
    if (shellOptions_ & SHELL_PANE_BOTTOMFRAME) {
        bottomFrame_ = createBottomFrame(this);
        // The status bar is made inside the bottom frame, so it can come no earlier than this and
        // does not exist without one.
        if (bottomFrame_)
            statusBar_ = createStatusBar(bottomFrame_);
    }
    if ((shellOptions_ & SHELL_PANE_ITEMVIEW) && !categoryView_)
        makeItemView();
}

// Like its siblings below, asks the current layout for the pane and answers null when there is no
// layout; the caller stores the result.
FXWindow* FXKShellWindow::createTopFrame(FXComposite* parent) {
    FXKShellLayout* layout = getCurrentLayout();
    return layout ? layout->createTopFrame(parent) : nullptr;
}

FXComposite* FXKShellWindow::createClientParent(FXComposite* parent) {
    FXKShellLayout* layout = getCurrentLayout();
    return layout ? layout->createClientParent(parent) : nullptr;
}

FXWindow* FXKShellWindow::createBottomFrame(FXComposite* parent) {
    FXKShellLayout* layout = getCurrentLayout();
    return layout ? layout->createBottomFrame(parent) : nullptr;
}

// A non-null answer of the layout is kept, so the side and main panels share one parent, whichever
// is made first. The default layout answers the parent it is given, which makes clientParent_ this
// window itself; layout() tells that case apart. rebuildPanels clears the field so that the next
// layout is asked anew.
FXComposite* FXKShellWindow::ensureClientParent(FXComposite* parent) {
    if (!clientParent_ && getCurrentLayout())
        clientParent_ = createClientParent(parent);
    return clientParent_;
}

FXWindow* FXKShellWindow::createSidePanel(FXComposite* parent) {
    FXComposite* client = ensureClientParent(parent);
    FXWindow* pane = client ? getCurrentLayout()->createSidePanel(client) : nullptr;
    // Keeps the side panel ahead of the main panel in the child order even when the main panel was
    // made first. createMainPanel does the reverse with linkAfter, so both orders of creation end
    // the same. Panes with different parents cannot be linked as siblings, hence the parent test.
    if (pane && mainPanel_ && mainPanel_->getParent() == pane->getParent())
        linkBefore(pane, mainPanel_);
    return pane;
}

FXWindow* FXKShellWindow::createMainPanel(FXComposite* parent) {
    FXComposite* client = ensureClientParent(parent);
    FXWindow* pane = client ? getCurrentLayout()->createMainPanel(client) : nullptr;
    if (pane && sidePanel_ && sidePanel_->getParent() == pane->getParent())
        linkAfter(pane, sidePanel_);
    return pane;
}

// Can be called again: an existing main panel is kept and merely given its settings name once
// more.
void FXKShellWindow::ensureMainPanel() {
    if (!mainPanel_)
        mainPanel_ = createMainPanel(this);
    if (mainPanel_)
        setPanelName(mainPanel_, "HFRAME");
}

// Makes the top frame if needed, even when the options lack its pane bit, because the menubar
// lives inside it. Answers null without a layout or when the top frame cannot hold children.
FXWindow* FXKShellWindow::createMenubarPanel() {
    if (!topFrame_)
        topFrame_ = createTopFrame(this);
    auto* frame = dynamic_cast<FXComposite*>(topFrame_);
    FXKShellLayout* layout = getCurrentLayout();
    if (!frame || !layout)
        return nullptr;
    menubar_ = layout->createMenubar(frame);
    if (menubar_) {
        setPanelName(menubar_, "MenubarPanel");
        // A window that already exists does not create later children by itself, so the top frame
        // is created again to bring the new menubar to life. Before that, the window's own create
        // does it.
        if (id())
            topFrame_->create();
    }
    return menubar_;
}

FXWindow* FXKShellWindow::createStatusBar(FXWindow* bottomFrame) {
    auto* frame = dynamic_cast<FXComposite*>(bottomFrame);
    FXKShellLayout* layout = getCurrentLayout();
    if (!frame || !layout)
        return nullptr;
    FXWindow* bar = layout->createStatusBar(frame);
    if (bar)
        setPanelName(bar, "StatusBar");
    return bar;
}

// The settings name is the registry's prefix followed by the pane's name: a prefix "Boot" and the
// name "StatusBar" give "BootStatusBar". The full name is also added to panelNames_.
void FXKShellWindow::setPanelName(FXWindow* pane, const FXString& name) {
    if (!pane)
        return;
    const std::string& prefix = layouts_.getPanelPrefix();
    FXWString full;
    full.fromANSI(prefix.data(), FXint(prefix.size()));
    full += FXWString::fromUTF8(name);
    panelNames_.push_back(full);
    FXWindowSettings::setSettingsName(pane, full.toUTF8());
}

// ---- Placing ------------------------------------------------------------------------------

namespace {

// A pane's default height at a width: its own answer when it gives one.
FXint heightForWidth(FXWindow* pane, FXint width) {
    if (auto* toolkit = dynamic_cast<FXToolkitWindow*>(pane)) {
        const FXint answer = toolkit->getHeightForWidth(width);
        // A negative answer means that the pane has no opinion, and the default height below is
        // used; zero counts as a real answer.
        if (answer >= 0)
            return answer;
    }
    return pane->getDefaultHeight();
}

} // namespace

// Works from the outside in: the frames take their heights first and the panels share the band
// between them. In an 800x600 window without padding or borders, a top frame of 40 and a bottom
// frame of 60 leave y = 40 and h = 500.
void FXKShellWindow::layout() {
    FXint borders[4] = {0, 0, 0, 0}; // left, right, top, bottom
    getThemeFrameMargins(this, borders);
    const FXint bl = borders[0], br = borders[1], bt = borders[2], bb = borders[3];
    FXint x = padleft + bl;
    FXint y = padtop + bt;
    FXint w = width - padleft - padright - bl - br;
    FXint h = height - padtop - padbottom - bt - bb;

    if (topFrame_) {
        const FXint th = heightForWidth(topFrame_, w);
        FXint tw = w;
        FXint tx = x;
        // Without LAYOUT_FILL_X the frame keeps its default width, at the left or, with
        // LAYOUT_RIGHT, at the right edge. A 300 wide frame in an 800 wide window without padding
        // or borders then starts at tx = 500.
        if (!(topFrame_->getLayoutHints() & LAYOUT_FILL_X)) {
            tw = topFrame_->getDefaultWidth();
            if (topFrame_->getLayoutHints() & LAYOUT_RIGHT)
                tx = width - padright - br - tw;
        }
        topFrame_->position(tx, padtop + bt, tw, th);
        h -= th;
        y += th;
    }
    if (bottomFrame_) {
        const FXint bh = heightForWidth(bottomFrame_, w);
        bottomFrame_->position(padleft + bl, height - padbottom - bb - bh, w, bh);
        h -= bh;
    }
    // A client parent of the layout's own gets the whole middle band and places the panels inside
    // it. When it is this window or null, the panels are placed directly here.
    if (clientParent_ && clientParent_ != this) {
        clientParent_->position(x, y, w, h);
    } else {
        // A hidden side panel takes no width, so the main panel moves into its place.
        if (sidePanel_ && sidePanel_->shown()) {
            const FXuint hints = sidePanel_->getLayoutHints();
            // A filling side panel takes half the band, so of 800 pixels the main panel gets the
            // other 400.
            const FXint sw = (hints & LAYOUT_FILL_X) ? w / 2 : sidePanel_->getDefaultWidth();
            FXint sy = y, sh = h;
            if (!(hints & LAYOUT_FILL_Y)) {
                sh = (hints & LAYOUT_FIX_HEIGHT) ? sidePanel_->getHeight() : heightForWidth(sidePanel_, sw);
                if ((hints & LAYOUT_CENTER_Y) && sh < h)
                    sy = y + (height - sh) / 2;
                else
                    sh = h;
            }
            sidePanel_->position(padleft + bl, sy, sw, sh);
            x += sw;
            w -= sw;
        }
        if (mainPanel_) {
            const FXuint hints = mainPanel_->getLayoutHints();
            FXint my = y, mh = h;
            if (!(hints & LAYOUT_FILL_Y)) {
                mh = (hints & LAYOUT_FIX_HEIGHT) ? mainPanel_->getHeight() : heightForWidth(mainPanel_, w);
                if ((hints & LAYOUT_CENTER_Y) && mh < h)
                    my = (height - mh) / 2;
                else
                    mh = h;
            }
            mainPanel_->position(x, my, w, mh);
        }
    }
    // The panes are in place now; a flag left set would have the layout done again.
    flags &= ~FLAG_DIRTY;
}

// The frames lie above and below the panels while the panels stand side by side, so the frames'
// widths are compared and the panels' widths added. Frames of 300 and 500 with panels of 200 and
// 400 give max(500, 600) = 600, plus the padding.
FXint FXKShellWindow::getDefaultWidth() {
    FXint frames = 0;
    if (topFrame_)
        frames = std::max(frames, topFrame_->getDefaultWidth());
    if (bottomFrame_)
        frames = std::max(frames, bottomFrame_->getDefaultWidth());
    FXint panels = 0;
    if (sidePanel_)
        panels += sidePanel_->getDefaultWidth();
    if (mainPanel_)
        panels += mainPanel_->getDefaultWidth();
    return std::max(frames, panels) + padleft + padright;
}

// The frames' heights add up, but of the two panels the taller one counts. At 800 without padding,
// frames of 40 and 60, a side panel 200 wide and 300 high, and a main panel 450 high at the
// remaining 600 give 40 + 60 + 450 = 550.
FXint FXKShellWindow::getHeightForWidth(FXint width) {
    FXint cw = width - padleft - padright;
    FXint frames = 0;
    if (topFrame_)
        frames += heightForWidth(topFrame_, cw);
    if (bottomFrame_)
        frames += heightForWidth(bottomFrame_, cw);
    FXint side = 0;
    if (sidePanel_) {
        const FXint sw = sidePanel_->getDefaultWidth();
        cw -= sw;
        side = (sidePanel_->getLayoutHints() & LAYOUT_FIX_HEIGHT) ? sidePanel_->getHeight()
                                                                  : heightForWidth(sidePanel_, sw);
    }
    FXint main = 0;
    if (mainPanel_)
        main = (mainPanel_->getLayoutHints() & LAYOUT_FIX_HEIGHT) ? mainPanel_->getHeight()
                                                                  : heightForWidth(mainPanel_, cw);
    return padtop + frames + std::max(side, main) + padbottom;
}

FXint FXKShellWindow::getDefaultHeight() { return getHeightForWidth(getDefaultWidth()); }

// ---- Showing, creating, destroying ------------------------------------------------------------

void FXKShellWindow::show() { FXMainWindow::show(); }

void FXKShellWindow::show(FXuint placement) {
    if (shown())
        return;
    FXWindowPlacement place = getWindowPlacement(this);
    FXKRect outer = place.rect;
    adjustWindowRect(this, outer);
    const FXKRect widened = outer;
    adjustPositionForMonitor(this, outer);
    // Carries the monitor adjustment of the outer rectangle back to the placement's rectangle by
    // the difference between the two. With x = 100 inside and 96 outside, an outer edge moved to
    // 10 gives 10 + (100 - 96) = 14; a size that was not adjusted comes out unchanged.
    place.rect = FXKRect(outer.x + (place.rect.x - widened.x), outer.y + (place.rect.y - widened.y),
                         outer.w - (widened.w - place.rect.w), outer.h - (widened.h - place.rect.h));
    setWindowPlacement(this, place, 0);
    FXMainWindow::show(placement);
}

// The order matters. Settings are read before the panes because the current layout makes them, and
// the panes must exist before FXMainWindow::create, which creates the children with the window.
// The item view's document and the window itself are attached to their browsers last. A second
// call does nothing while the window exists.
void FXKShellWindow::create() {
    if (id())
        return;
    if (FXKBrowser* document = getDocument())
        document->handle(shellBrowserObject(), FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr);
    readSettings();
    preparePanels();
    createPanels();
    FXMainWindow::create();
    fillViewMenu();
    if (itemViewDocument_)
        itemViewDocument_->handle(shellBrowserObject(), FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr);
    if (shellBrowserRef_)
        shellBrowserRef_->handle(this, FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr);
}

void FXKShellWindow::destroy() {
    if (!id())
        return;
    if (itemViewDocument_)
        itemViewDocument_->handle(shellBrowserObject(), FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
    // Uses the field and not getDocument, which would make a document just to detach from it.
    if (linkedDocument_)
        linkedDocument_->handle(shellBrowserObject(), FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
    detachAllViews();
    if (shellBrowserRef_)
        shellBrowserRef_->handle(this, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
    FXMainWindow::destroy();
}

// ---- Rebuilding -----------------------------------------------------------------------------

void FXKShellWindow::rebuildPanels() {
    // Views are detached before any pane is deleted, so the shell browser keeps no pointer to a
    // dead one.
    detachAllViews();
    if (menubar_) {
        menubar_->destroy();
        delete menubar_;
    }
    if (FXWindow* task = getTaskBar()) {
        task->destroy();
        delete task;
    }
    // The fields must be null before createPanels runs: it skips a pane whose field is still set,
    // and would leave a pointer to a deleted window in use.
    topFrame_ = nullptr;
    clientParent_ = nullptr;
    bottomFrame_ = nullptr;
    sidePanel_ = nullptr;
    mainPanel_ = nullptr;
    statusBar_ = nullptr;
    menubar_ = nullptr;
    taskBar_ = nullptr;
    categoryView_ = nullptr;
    toolbarsPane_ = nullptr;
    viewMenuPane_ = nullptr;
    // Deleting a FOX window unlinks it from its parent, so getFirst moves on to the next child and
    // the loop ends.
    while (FXWindow* child = getFirst()) {
        child->destroy();
        delete child;
    }
    // A window not yet created stops here with no panes; its create will make them.
    if (id()) {
        preparePanels();
        createPanels();
        // The window is already created, so each new child has to be created here before it can
        // appear.
        for (FXWindow* child = getFirst(); child; child = child->getNext())
            child->create();
        refresh(0xFFFFFFFF);
        recalc();
    }
}

// ---- Layout registry ----------------------------------------------------------------------------

FXint FXKShellWindow::registerLayout(const std::string& name, FXKShellLayout* layout) {
    return layouts_.registerLayout(name, layout);
}

void FXKShellWindow::removeAllLayouts() { layouts_.removeAllLayouts(); }

void FXKShellWindow::switchLayout(const std::string& name, FXKShellLayout* layout) {
    layouts_.switchLayout(name, layout);
}

void FXKShellWindow::selectLayoutByName(const std::string& name) { layouts_.selectLayoutByName(name); }

std::string FXKShellWindow::getCurrentLayoutName() const { return layouts_.getCurrentLayoutName(); }

void FXKShellWindow::dropCurrentLayout() { layouts_.dropCurrentLayout(); }

FXKShellLayout* FXKShellWindow::getCurrentLayout() const { return layouts_.getCurrentLayout(); }

// ---- Settings -------------------------------------------------------------------------------------

FXint FXKShellWindow::readSettings() {
    FXWindowSettings settings(this);
    if (!settings.isValid())
        return 0;
    return layouts_.readLayoutMode(settings) ? 1 : 0;
}

FXint FXKShellWindow::writeSettings() {
    FXWindowSettings settings(this);
    if (settings.isValid())
        layouts_.writeLayoutMode(settings);
    return settings.isValid() ? 1 : 0;
}

} // namespace FX
