/*
 * Builds the panes of a shell window out of FOX widgets, in two looks. The default layout makes
 * the ordinary window panes; the boot-menu layout derives from it, replaces some factories
 * outright, and restyles the result of others, such as the toolbar and the category view. Pictures
 * loaded here come through cachingApp(), and a missing one leaves its widget without a picture or
 * leaves the widget out. The menu layout also recolours the window in activate(), which saves the
 * old look that deactivate() puts back. Buttons and views send their messages to the window passed
 * at construction.
 */
#include "shell/shell_layouts.h"

#include "appframe/app.h"
#include "appframe/explorer_toolbar.h"
#include "browser/icon_list.h"
#include "platform/toolkit/fxmapping.h"
#include "platform/toolkit/fxnames.h"
#include "platform/toolkit/fxstripbutton.h"
#include "platform/toolkit/fxtext.h"
#include "runtime/common/message_table.h"
#include "shell/category_view.h"
#include "shell/explorer_bar.h"
#include "shell/explorer_packer.h"
#include "shell/preview_pane.h"
#include "shell/shell_window.h"

namespace FX {

namespace {

// Colour value given with the icons (black, opaque: the transparent colour
// is not used by icons with an alpha channel).
constexpr FXColor kIconTransparent = 0xFF000000;
// The message the toolbar tab sends its parent (the explorer packer's).
constexpr FXSelector kPackerTabMessage = 62;

// Stock options of the panes, named.
constexpr FXuint kLinkIconOptions = TK_ICON_DEFAULT;                                          // 1040
constexpr FXuint kToolbarTabOptions = FRAME_RAISED | LAYOUT_SIDE_LEFT;                        // 0x2002
constexpr FXuint kMenubarOptions = FRAME_RAISED | LAYOUT_FILL_X;                              // 0x2400
constexpr FXuint kLinkFrameOptions = FRAME_RAISED | LAYOUT_FILL_Y;                            // 0x2800
constexpr FXuint kStatusBarOptions = LAYOUT_FILL_X | LAYOUT_BOTTOM;                           // 0x410
constexpr FXuint kLogoOptions = JUSTIFY_RIGHT | LAYOUT_FILL;                                  // 0x10C00
constexpr FXuint kSeparatorOptions = ICON_BEFORE_TEXT | LAYOUT_FILL_Y | LAYOUT_RIGHT;         // 0x100804
constexpr FXuint kHintOptions = JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_BOTTOM;                 // 0x8410
constexpr FXuint kMenuButtonOptions = ICON_BEFORE_TEXT | JUSTIFY_RIGHT | LAYOUT_CENTER_Y;     // 0x110020
constexpr FXuint kBottomFrameOptions = LAYOUT_FILL_X | PACK_UNIFORM_WIDTH;                    // 0x10400
// With no fill option the frame keeps its default width and sits at the right.
constexpr FXuint kTopFrameOptions = LAYOUT_RIGHT;                                             // 0x4
constexpr FXuint kToolbarPanelOptions = PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X | LAYOUT_FILL_Y;  // 0x8C00
// The thick frame holds for the default look; the menu layout's createToolbar() takes it off
// again.
constexpr FXuint kExplorerToolbarOptions = PACK_UNIFORM_HEIGHT | FRAME_THICK | LAYOUT_FILL_Y; // 0xC800

// The text of a message in FOX's label format.
FXString labelText(unsigned id) { return toFoxLabel(FXWString(message_text(id))); }

// A label whose text is broken into lines at its width (the boot-menu hint
// is a sentence longer than the entries' side is wide). Its height is asked
// before its width is given, so it breaks the text at the width it will get
// in its parent; the lines are made again when that width changes, once the
// label is on the display.
class WrappedLabel : public FXLabel {
public:
    // The unbroken text is kept beside the label's own, so each new wrap starts from the original
    // and not from lines broken for another width.
    WrappedLabel(FXComposite* parent, const FXWString& text, FXuint options, FXint pl, FXint pr, FXint pt,
                 FXint pb)
        : FXLabel(parent, toFoxLabel(text), nullptr, options, 0, 0, 0, 0, pl, pr, pt, pb), text_(text) {}
    // No wider than its paddings: the text follows the width it gets.
    FXint getDefaultWidth() override { return padleft + padright + (border << 1); }
    // Before the first layout the label's own width is of no use, so the room is taken from inside
    // the parent. In a parent 300 wide without padding or border, a frameless label with paddings
    // of 2 and 2 wraps its words at 296. Under a parent that is no packer the current width has to
    // do.
    FXint getDefaultHeight() override {
        FXint room = width;
        if (FXPacker* packer = dynamic_cast<FXPacker*>(getParent()))
            room = packer->getWidth() - packer->getPadLeft() - packer->getPadRight() -
                   2 * packer->getBorderWidth();
        wrap(room - padleft - padright - (border << 1));
        return FXLabel::getDefaultHeight();
    }
    // Wraps again at the width really given, which may differ from the one getDefaultHeight()
    // worked out from the parent.
    void layout() override {
        wrap(width - padleft - padright - (border << 1));
        FXLabel::layout();
    }

private:
    void wrap(FXint room) {
        // Without an id the label is not created yet, so the text stays unbroken and no width is
        // recorded; the first call after creation then does the work. A repeated width is skipped,
        // so asking for the height and laying out at 296 both times breaks the text once.
        if (!id() || room <= 0 || room == wrappedAt_)
            return;
        wrappedAt_ = room;
        FXWordLayout words(font);
        words.setText(text_);
        words.layout(room);
        FXWString lines;
        // The break goes before each line but the first, so no empty line is left at the end to
        // add to the height.
        for (FXint i = 0; i < words.getLineCount(); ++i) {
            if (i)
                lines += u'\n';
            lines += words.getLine(i);
        }
        setText(toFoxLabel(lines));
    }

    FXWString text_;
    FXint wrappedAt_ = -1;
};

} // namespace

// ---- the default layout -------------------------------------------------------------------

FXKShellLayoutBase::FXKShellLayoutBase(FXKShellWindow* window, FXuint decorations)
    : window_(window), decorations_(decorations) {}

FXKShellLayoutBase::~FXKShellLayoutBase() = default;

// Null without a window; cachingApp() then answers null too, and the loaders give no picture.
FXApp* FXKShellLayoutBase::getApp() const { return window_ ? window_->getApp() : nullptr; }

FXColor FXKShellLayoutBase::stockColor(FXint number) const { return getStockColorValue(getApp(), number); }

// The panes never own their pictures: they come from the application's
// cache, which keeps them for the application's life. An application
// without that cache gives none (its images would belong to no one).
FXKelvaneApp* FXKShellLayoutBase::cachingApp() const { return dynamic_cast<FXKelvaneApp*>(getApp()); }

// Callers must accept null: it means there is no caching application, or the load gave nothing.
FXImage* FXKShellLayoutBase::loadImage(const char* name, FXuint options) const {
    FXKelvaneApp* app = cachingApp();
    return app ? app->loadImageByName(name, options, 0) : nullptr;
}

FXIcon* FXKShellLayoutBase::loadIcon(const char* name, FXuint options, FXColor transparent) const {
    FXKelvaneApp* app = cachingApp();
    return app ? app->loadIconByName(name, options, transparent, 0) : nullptr;
}

// The frame is an explorer packer because the tabs made by createMenubar() and
// createToolbarPanel() send the packer's message to their parent.
FXWindow* FXKShellLayoutBase::createTopFrame(FXComposite* parent) {
    return parent ? new FXKExplorerPacker(parent, LAYOUT_FILL_X) : nullptr;
}

// The last two numbers are the spacing between children; the four zeros before them are the
// paddings, so children reach the frame's edges.
FXWindow* FXKShellLayoutBase::createBottomFrame(FXComposite* parent) {
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

FXWindow* FXKShellLayoutBase::createSidePanel(FXComposite* parent) {
    return new FXVerticalFrame(parent, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

FXWindow* FXKShellLayoutBase::createMainPanel(FXComposite* parent) {
    return new FXVerticalFrame(parent, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// Puts a tab and a row at the front of the parent, whatever it already holds, and the menubar
// inside the row. The answer is the menubar, not the row, so the parent's direct child is one
// level above it.
FXWindow* FXKShellLayoutBase::createMenubar(FXComposite* parent) {
    if (!parent)
        return nullptr;
    // Read before the tab exists, since a new child is appended and would itself be the first in
    // an empty parent.
    FXWindow* first = parent->getFirst();
    FXToolbarTab* tab = new FXToolbarTab(parent, parent, kPackerTabMessage, kToolbarTabOptions);
    if (first)
        linkBefore(tab, first);
    FXHorizontalFrame* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // A toolbar tab folds the sibling right after it, so the row must follow the tab directly.
    // With children A and B the order becomes tab, row, A, B.
    linkAfter(row, tab);
    FXMenubar* menubar = new FXMenubar(row, kMenubarOptions, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
    // The frame and button depend on the icon: without it the row holds just the menubar, with no
    // empty button beside it.
    if (FXIcon* link = loadIcon("kelvane_link_16.png", kLinkIconOptions, kIconTransparent)) {
        FXHorizontalFrame* frame =
            new FXHorizontalFrame(row, kLinkFrameOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        FXButton* button = new FXButton(frame, FXString::null, link, window_, SHELL_ID_LINK, LAYOUT_FILL_Y, 0,
                                        0, 0, 0, 2, 2, 2, 2);
        button->setBackColor(FXRGBA(255, 255, 255, 255));
    }
    return menubar;
}

FXWindow* FXKShellLayoutBase::createToolbarPanel(FXComposite* parent) {
    if (!parent)
        return nullptr;
    // In the explorer packer a tab first, which collapses the panel and has
    // the packer mark its rows again.
    if (dynamic_cast<FXKExplorerPacker*>(parent))
        new FXToolbarTab(parent, parent, kPackerTabMessage, kToolbarTabOptions);
    // Made straight after the tab, so that in an explorer packer the panel is the sibling the tab
    // folds.
    return new FXKExplorerToolbarPanel(parent, kToolbarPanelOptions);
}

FXWindow* FXKShellLayoutBase::createExplorerBar(FXComposite* parent) {
    return parent ? new FXKExplorerBar(parent, LAYOUT_FILL_Y) : nullptr;
}

// The panel reports to the window under SHELL_ID_RUN_VERB, so the window must handle that id for
// the panel's messages to have an effect.
FXWindow* FXKShellLayoutBase::createPreviewPanel(FXComposite* parent, FXKBrowser* browser) {
    if (!parent)
        return nullptr;
    auto* panel =
        new FXKPreviewPanel(parent, browser, PREVIEWPANEL_CONTROL_PARENT | LAYOUT_FILL_X, 0, 0, 300, 400);
    panel->setTarget(window_);
    panel->setSelector(SHELL_ID_RUN_VERB);
    return panel;
}

// The parent's type decides the kind of toolbar: inside an explorer toolbar panel it is an
// explorer toolbar tied to the owner, elsewhere a plain FOX toolbar, for which the owner is not
// used.
FXWindow* FXKShellLayoutBase::createToolbar(FXComposite* parent, FXWindow* owner) {
    if (!parent)
        return nullptr;
    if (dynamic_cast<FXKExplorerToolbarPanel*>(parent))
        return new FXKExplorerToolbar(parent, owner, kExplorerToolbarOptions);
    return new FXToolbar(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 3, 3, 2, 4, 4);
}

FXKShellCategoryView* FXKShellLayoutBase::createCategoryView(FXComposite* parent) {
    if (!parent)
        return nullptr;
    // The options come from a virtual call, so a derived layout changes them without replacing
    // this method.
    FXKShellCategoryView* view = new FXKShellCategoryView(parent, window_, getCategoryViewOptions());
    view->setTarget(window_);
    view->setSelector(SHELL_ID_CATEGORY);
    view->setBackgroundImage(loadImage("background.png", TK_IMAGE_DEFAULT));
    view->addViewStyle(FXKIconList::STYLE_TILES);
    // Tiles are given the same metrics as the category style, so both views share them.
    view->setStyleMetrics(FXKIconList::STYLE_TILES, view->getStyleMetrics(FXKIconList::STYLE_CATEGORY));
    return view;
}

// The drag corner is decided once, from the window's decorations at this moment; changing them
// later does not add or remove it on a bar already made.
FXWindow* FXKShellLayoutBase::createStatusBar(FXComposite* parent) {
    if (!parent)
        return nullptr;
    FXuint options = kStatusBarOptions;
    if (window_ && (window_->getDecorations() & DECOR_SHRINKABLE))
        options |= STATUSBAR_WITH_DRAGCORNER;
    return new FXStatusbar(parent, options, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
}

FXuint FXKShellLayoutBase::getCategoryViewOptions() {
    return FXKIconList::ICONLIST_COLLAPSIBLE | LAYOUT_FILL;
}

// ---- the boot-menu layout -------------------------------------------------------------------

FXKShellLayoutMenu::FXKShellLayoutMenu(FXKShellWindow* window, FXuint decorations, FXuint menuFlags)
    : FXKShellLayoutBase(window, decorations), menuFlags_(menuFlags) {}

// The old colour and decorations are saved before they are overwritten. Each call should be paired
// with deactivate(): a second activate() in a row would save the menu's own look as the one to
// restore.
void FXKShellLayoutMenu::activate() {
    if (!window_)
        return;
    savedBackColor_ = window_->getBackColor();
    savedDecorations_ = window_->getDecorations();
    saved_ = true;
    window_->setBackColor(stockColor(SHELL_COLOR_BORDER));
    window_->setDecorations(decorations_);
    if (menuFlags_ & SHELL_MENU_EXIT)
        window_->maximize();
}

// Does nothing unless activate() has saved a look first; otherwise the window would get values
// never read from it. The exit flag is tested as in activate(), so a window maximized there is
// restored here.
void FXKShellLayoutMenu::deactivate() {
    if (!window_ || !saved_)
        return;
    window_->setBackColor(savedBackColor_);
    window_->setDecorations(savedDecorations_);
    if (menuFlags_ & SHELL_MENU_EXIT)
        window_->restore();
}

// This frame is not an explorer packer, so createToolbarPanel() adds no tab when given it as
// parent.
FXWindow* FXKShellLayoutMenu::createTopFrame(FXComposite* parent) {
    if (!parent)
        return nullptr;
    FXKTopMenuFrame* frame = new FXKTopMenuFrame(parent);
    frame->setBackColor(stockColor(SHELL_COLOR_BORDER));
    return frame;
}

// The frame is made in every case with a parent; with neither flag set it stays empty, as a plain
// strip in the border colour.
FXWindow* FXKShellLayoutMenu::createBottomFrame(FXComposite* parent) {
    if (!parent)
        return nullptr;
    FXColor border = stockColor(SHELL_COLOR_BORDER);
    FXKBottomMenuFrame* frame = new FXKBottomMenuFrame(parent);
    frame->setBackColor(border);
    if (!(menuFlags_ & (SHELL_MENU_POWER_OFF | SHELL_MENU_EXIT)))
        return frame;
    // The frame's padding of 4 and the row's own 4 add up, so the button starts 8 pixels in from
    // the frame's edge.
    FXHorizontalFrame* row = new FXHorizontalFrame(frame, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    row->setBackColor(border);
    // There is one button at most. With both flags set power off wins, and text, icon, message and
    // hot key all follow this choice.
    bool powerOff = (menuFlags_ & SHELL_MENU_POWER_OFF) != 0;
    FXKelvaneApp* app = cachingApp();
    // Without a caching application the button is still made, showing its text alone.
    FXIcon* icon = !app       ? nullptr
                   : powerOff ? app->loadIcon(kPowerOffStrip, kPowerOffStripSize, 0, kIconTransparent)
                              : app->loadIcon(kExitStrip, kExitStripSize, 0, kIconTransparent);
    FXKStripButton* button = new FXKStripButton(
        row, labelText(powerOff ? SHELL_TEXT_POWER_OFF : SHELL_TEXT_EXIT), icon, window_,
        powerOff ? SHELL_ID_POWER_OFF : SHELL_ID_EXIT, kMenuButtonOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    button->setBackColor(border);
    button->setTextColor(stockColor(SHELL_COLOR_FORE));
    // Just the power-off button gets a hot key; the exit button is given none here.
    if (powerOff)
        button->addOwnedHotKey(hotKeyFromOriginal(kPowerOffHotKey));
    return frame;
}

// Unlike the default side panel, which fills in height alone, this one takes width as well. The
// separator goes to the right end and the logo fills the rest, justified right, so the picture
// sits next to the line.
FXWindow* FXKShellLayoutMenu::createSidePanel(FXComposite* parent) {
    if (!parent)
        return nullptr;
    FXColor back = stockColor(SHELL_COLOR_BACK);
    FXHorizontalFrame* frame = new FXHorizontalFrame(parent, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    FXLabel* logo =
        new FXLabel(frame, FXString::null, loadIcon("bootmenu_logo.png", TK_IMAGE_DEFAULT, kIconTransparent),
                    kLogoOptions, 0, 0, 0, 0, 0, 0, 0, 0);
    logo->setBackColor(back);
    logo->setTextColor(stockColor(SHELL_COLOR_FORE));
    FXLabel* line = new FXLabel(frame, FXString::null,
                                loadIcon("bootmenu_separator.png", TK_IMAGE_DEFAULT, kIconTransparent),
                                kSeparatorOptions, 0, 0, 0, 0, 0, 0, 0, 0);
    line->setBackColor(back);
    return frame;
}

// The hint is packed from the bottom, so panes added to this frame later take the space above it
// although the hint was made first.
FXWindow* FXKShellLayoutMenu::createMainPanel(FXComposite* parent) {
    if (!parent)
        return nullptr;
    FXVerticalFrame* frame = new FXVerticalFrame(parent, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    frame->setBackColor(stockColor(SHELL_COLOR_BACK));
    FXLabel* hint =
        new WrappedLabel(frame, FXWString(message_text(SHELL_TEXT_HINT)), kHintOptions, 2, 2, 2, 2);
    hint->setBackColor(stockColor(SHELL_COLOR_BACK));
    hint->setTextColor(stockColor(SHELL_COLOR_FORE));
    // A small font is used if the toolkit application can register and supply it; otherwise the
    // label keeps its default. It is set before the label is created, hence before the first wrap:
    // a later font change alone would not break the lines again at an unchanged width.
    if (FXToolkitApp* app = FXToolkitApp::of(getApp())) {
        FXint number = app->registerStockFont("smallbodfont", false);
        if (FXFont* font = number >= 0 ? app->getStockFont(number) : nullptr)
            hint->setFont(font);
    }
    return frame;
}

// The base class picks the kind of toolbar, and this restyles whichever comes back. A null result
// fails the cast and is passed on as null.
FXWindow* FXKShellLayoutMenu::createToolbar(FXComposite* parent, FXWindow* owner) {
    FXWindow* toolbar = FXKShellLayoutBase::createToolbar(parent, owner);
    if (FXPacker* packer = dynamic_cast<FXPacker*>(toolbar)) {
        packer->setBackColor(stockColor(SHELL_COLOR_BORDER));
        packer->setFrameStyle(FRAME_NONE);
    }
    return toolbar;
}

// Starts from the default view and undoes what does not suit a menu: the extra tiles style and the
// background picture go, and the category style returns with changed metrics.
FXKShellCategoryView* FXKShellLayoutMenu::createCategoryView(FXComposite* parent) {
    FXKShellCategoryView* view = FXKShellLayoutBase::createCategoryView(parent);
    if (!view)
        return nullptr;
    view->clearViewStyles();
    // A local copy: the changes below take effect through setStyleMetrics().
    IconListStyleMetrics metrics = view->getStyleMetrics(FXKIconList::STYLE_CATEGORY);
    FXColorHandle back = FXColorHandle::stock(SHELL_COLOR_BACK);
    // The selected backgrounds get the same colour as the normal one, so these colours do not set
    // a selected entry apart.
    for (FXint index : {FXKIconList::COLOR_BACK, FXKIconList::COLOR_SELECTED_BACK,
                        FXKIconList::COLOR_SELECTED_BACK_UNFOCUSED, FXKIconList::COLOR_EDIT_SELECTED_BACK})
        metrics.colors[index] = back;
    metrics.columns = 1;
    view->setStyleMetrics(FXKIconList::STYLE_CATEGORY, metrics);
    view->addViewStyle(FXKIconList::STYLE_CATEGORY);
    FXKelvaneApp* app = cachingApp();
    view->setItemImage(app ? app->loadImage(kMenuItemPicture, kMenuItemPictureSize, 0) : nullptr);
    view->setFormattedCells(true);
    view->setBackgroundImage(nullptr);
    view->setCategoryGrid(false);
    view->setCenterVertically(true);
    return view;
}

FXWindow* FXKShellLayoutMenu::createStatusBar(FXComposite* parent) {
    if (!parent)
        return nullptr;
    FXStatusline* line = new FXStatusline(parent, nullptr, 0);
    line->setBackColor(stockColor(SHELL_COLOR_BORDER));
    line->setTextColor(stockColor(SHELL_COLOR_FORE));
    // FOX shows the normal text while no widget under the pointer supplies a help text of its own.
    line->setNormalText(labelText(SHELL_TEXT_START));
    return parent;
}

// Leaves out the collapsible option of the default layout; the base createCategoryView() picks
// this value up through its virtual call.
FXuint FXKShellLayoutMenu::getCategoryViewOptions() { return LAYOUT_FILL; }

// ---- factories -----------------------------------------------------------------------------

FXKShellLayout* createShellLayout(FXKShellWindow* window, FXuint decorations) {
    // The caller receives a new object and has to see that it is deleted. The window is kept as a
    // bare pointer, so it must outlive its use by the layout.
    return new FXKShellLayoutBase(window, decorations);
}

FXKShellLayout* createShellLayoutMenu(FXKShellWindow* window, FXuint decorations, FXuint menuFlags) {
    // The flags choose the bottom button, and the exit flag also makes activate() maximize the
    // window.
    return new FXKShellLayoutMenu(window, decorations, menuFlags);
}

// ---- menu frames ---------------------------------------------------------------------------

FXKTopMenuFrame::FXKTopMenuFrame(FXComposite* parent)
    : FXHorizontalFrame(parent, kTopFrameOptions, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) {
    setPaint24(this);
}

// Sets a floor, not a fixed height: an empty frame is SHELL_TOP_MIN_HEIGHT high, while taller
// contents raise it.
FXint FXKTopMenuFrame::getDefaultHeight() {
    return FXMAX(FXHorizontalFrame::getDefaultHeight(), FXint(SHELL_TOP_MIN_HEIGHT));
}

// The width is ignored, so the same floor holds for a parent that asks for the height by width.
FXint FXKTopMenuFrame::getHeightForWidth(FXint) { return getDefaultHeight(); }

// Children are packed to a uniform width, so a second child would make both as wide as the wider
// one.
FXKBottomMenuFrame::FXKBottomMenuFrame(FXComposite* parent)
    : FXHorizontalFrame(parent, kBottomFrameOptions, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4) {}

} // namespace FX
