/*
 * Keeps one child pane in step with the browser's current item. Attached by create, the panel
 * receives the browser's change bits in onNotifyChanged and passes them to refresh, the one place
 * that chooses and builds the pane. Refresh either hands the item over itself or arms a timer, and
 * onTimeout then does the hand-over. The simple preview fills its labels and text view by asking
 * the browser about the item it is given.
 */
#include "shell/preview_pane.h"

#include <memory>

#include "richtext/text_view.h"

namespace FX {

namespace {

// Layout and label options of the simple preview's children.
constexpr FXuint kIconLabelOptions = ICON_BEFORE_TEXT | JUSTIFY_TOP | JUSTIFY_LEFT;            // 0x128000
constexpr FXuint kTitleLabelOptions = JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_CENTER_Y;          // 0x8420
constexpr FXuint kTextViewOptions = TEXTVIEW_PARENT_BACKCOLOR | LAYOUT_FILL_X | LAYOUT_FILL_Y; // 0x100C00
constexpr FXint kItemIconSize = 1;

FXColor stockColor(FXApp* app, FXint number) { return getStockColorValue(app, number); }

// The default preview factory is the simple preview's; the browser layer
// cannot name it, so this layer registers it.
const bool g_registered = (FXKBrowser::setDefaultPreviewFactory(&createSimplePreview), true);

} // namespace

// ---- FXKPreview ---------------------------------------------------------------

FXIMPLEMENT_ABSTRACT(FXKPreview, FXPacker, nullptr, 0)

FXKPreview::FXKPreview() {
    backColor = stockColor(getApp(), 6);
    flags |= FLAG_RECALC;
    setPaint24(this, true);
}

FXKPreview::FXKPreview(FXComposite* parent, FXKBrowser* browser, FXuint options)
    : FXPacker(parent, options, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4), browser_(browser) {
    // Starts hidden; the panel's refresh shows the pane once it is built, and the simple preview's
    // setItem shows or hides it with its item.
    flags &= ~FLAG_SHOWN;
    if (parent && usesPaint24(parent)) {
        setPaint24(this, true);
        flags |= FLAG_RECALC;
    }
    if (parent)
        backColor = parent->getBackColor();
    setBaseColor(stockColor(getApp(), 0));
    setShadowColor(stockColor(getApp(), 3));
    setBorderColor(stockColor(getApp(), 4));
    setHiliteColor(stockColor(getApp(), 2));
}

// ---- FXKSimplePreview ---------------------------------------------------------

FXDEFMAP(FXKSimplePreview)
FXKSimplePreviewMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKSimplePreview::ID_TEXT, FXKSimplePreview::onCmdText),
};
FXIMPLEMENT(FXKSimplePreview, FXKPreview, FXKSimplePreviewMap, ARRAYNUMBER(FXKSimplePreviewMap))

FXKSimplePreview::FXKSimplePreview(FXComposite* parent, FXKBrowser* browser, FXuint options)
    : FXKPreview(parent, browser, options) {}

// Kept out of the constructor because a virtual call there would not reach a derived class.
// Whoever makes the preview calls this next; until then the child pointers are null, which setItem
// allows for.
void FXKSimplePreview::createContent() {
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    iconLabel_ = new FXLabel(row, FXString(), nullptr, kIconLabelOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    titleLabel_ = new FXLabel(row, FXString(), nullptr, kTitleLabelOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    if (FXFont* bold = getStockFont(getApp(), 1))
        titleLabel_->setFont(bold);
    textView_ = new FXKTextView(this, this, ID_TEXT, kTextViewOptions);
}

void FXKSimplePreview::setItem(const FXKBrowserItem* item) {
    FXKBrowser* browser = getBrowser();
    if (!item || !browser) {
        hide();
        return;
    }
    show();
    if (titleLabel_)
        titleLabel_->setText(toFoxLabel(browser->getItemTitle(item)));
    if (iconLabel_) {
        FXIcon* icon = browser->getItemIcon(item, kItemIconSize);
        // FXLabel realises its icon in its own create, so an icon given to an already realised
        // label has to be realised here. Before that the label's create takes care of it.
        if (icon && iconLabel_->id() && !icon->id())
            icon->create();
        iconLabel_->setIcon(icon);
    }
    if (textView_)
        textView_->setText(browser->getItemDescription(item));
}

long FXKSimplePreview::onCmdText(FXObject*, FXSelector, void* ptr) {
    // The preview stands in as sender with its own message id, so the target need not know the
    // text view.
    if (target)
        target->tryHandle(this, FXSEL(SEL_COMMAND, message), ptr);
    return 0;
}

FXWindow* createSimplePreview(FXComposite* parent, FXKBrowser* browser) {
    auto* preview = new FXKSimplePreview(parent, browser, LAYOUT_FILL_X);
    preview->createContent();
    return preview;
}

// ---- FXKPreviewPanel ----------------------------------------------------------

FXDEFMAP(FXKPreviewPanel)
FXKPreviewPanelMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXKPreviewPanel::ID_PREVIEW_TIMER, FXKPreviewPanel::onTimeout),
    FXMAPFUNC(SEL_COMMAND, TK_ID_PARENT_SHOWN, FXKPreviewPanel::onParentShown),
    // The browser's flushed change bits arrive as refresh calls.
    FXMAPFUNC(SEL_CHANGED, FXKDocument::ID_NOTIFY, FXKPreviewPanel::onNotifyChanged),
};
FXIMPLEMENT(FXKPreviewPanel, FXComposite, FXKPreviewPanelMap, ARRAYNUMBER(FXKPreviewPanelMap))

FXKPreviewPanel::FXKPreviewPanel(FXComposite* parent, FXKBrowser* browser, FXuint options, FXint x, FXint y,
                                 FXint w, FXint h)
    : FXComposite(parent, options & ~PREVIEWPANEL_CONTROL_PARENT, x, y, w, h),
      browser_(browser),
      controlsParent_((options & PREVIEWPANEL_CONTROL_PARENT) != 0) {
    (void)g_registered;
    // The recalc flag doubles as a mark that a first refresh is owed; create looks for it.
    flags |= FLAG_SHOWN | FLAG_RECALC;
    changeWindowFlags(this, TK_FLAG_TRANSPARENT | TK_FLAG_PAINT24 | TK_FLAG_THEMED, 0);
    if (parent)
        backColor = parent->getBackColor();
    if (controlsParent_)
        showParent(false);
}

FXKPreviewPanel::~FXKPreviewPanel() {
    removeTimeout(getApp(), timer_);
    // A panel deleted while created leaves the browser's views too.
    if (id())
        detachFromBrowser();
    pane_ = nullptr; // a child: the composite deletes it
}

void FXKPreviewPanel::detachFromBrowser() {
    if (browser_)
        browser_->handle(this, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
}

void FXKPreviewPanel::showParent(bool shown) {
    FXWindow* parent = getParent();
    if (!parent || parent->shown() == shown)
        return;
    if (shown)
        parent->show();
    else
        parent->hide();
    parent->recalc();
}

void FXKPreviewPanel::deletePane() {
    if (!pane_)
        return;
    FXWindow* pane = pane_;
    // Cleared first, so that a layout or size query during the teardown finds no pane instead of a
    // dying one.
    pane_ = nullptr;
    pane->destroy();
    delete pane;
}

bool FXKPreviewPanel::hasPendingPreview() const { return hasTimeout(getApp(), timer_); }

FXKBrowser::PreviewFactory FXKPreviewPanel::getPreviewFactory(const FXKBrowserItem* item) {
    if (controlsParent_) {
        showParent(item != nullptr);
        if (!item)
            return nullptr;
    }
    return browser_ && item ? browser_->getPreviewFactory(item) : nullptr;
}

void FXKPreviewPanel::create() {
    // Refresh may call create again, and the id test keeps that from attaching a second time. The
    // test has to precede the base create, which gives the panel its id.
    if (!id() && browser_)
        browser_->handle(this, FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr);
    FXComposite::create();
    if (flags & FLAG_RECALC)
        refresh(~0u);
}

void FXKPreviewPanel::destroy() {
    removeTimeout(getApp(), timer_);
    // Detaching goes by the id, so it must come before the base destroy clears it. The destructor
    // then finds no id and does not detach again.
    if (id())
        detachFromBrowser();
    FXComposite::destroy();
}

void FXKPreviewPanel::refresh(FXuint mask) {
    // A newer change replaces a waiting hand-over: with a delay of 300 ms, current-item changes at
    // 0 and 200 give one hand-over, at about 500.
    removeTimeout(getApp(), timer_);
    // The clone lives until this call returns, so a pane must not keep the pointer it gets in
    // setItem.
    std::unique_ptr<FXKBrowserItem> item(browser_ ? browser_->cloneCurrentItem() : nullptr);
    if (!item) {
        deletePane();
        factory_ = nullptr;
    } else {
        FXKBrowser::PreviewFactory factory = getPreviewFactory(item.get());
        if (factory && (factory != factory_ || !pane_)) {
            factory_ = factory;
            deletePane();
            pane_ = factory(this, browser_.Get());
            // A new pane holds no item yet, so the hand-over below must run whatever bits came in.
            mask |= PREVIEW_REFRESH_CURRENT;
            if (pane_ && target) {
                pane_->setTarget(target);
                pane_->setSelector(message);
            }
            // During the first create the recalc flag is still set, so this call runs refresh once
            // more from inside. With factory_ and pane_ already stored, the inner pass skips the
            // rebuild.
            if (id())
                create();
            if (pane_)
                pane_->show();
            recalc();
        }
    }
    auto* preview = dynamic_cast<FXKPreview*>(pane_);
    if (preview && (mask & (PREVIEW_REFRESH_NOW | PREVIEW_REFRESH_CURRENT | PREVIEW_REFRESH_DETAILS))) {
        if (delay_ == 0 || (mask & PREVIEW_REFRESH_NOW)) {
            if (mask & PREVIEW_REFRESH_DETAILS)
                preview->setItem(nullptr);
            preview->setItem(item.get());
        } else {
            timer_ = addTimeout(getApp(), this, FXSEL(SEL_TIMEOUT, ID_PREVIEW_TIMER), delay_);
        }
    }
    if (pane_) {
        if (!shown()) {
            show();
            recalc();
        }
        if (id())
            pane_->create();
    } else if (controlsParent_) {
        showParent(false);
    }
    flags &= ~FLAG_RECALC;
}

long FXKPreviewPanel::onTimeout(FXObject*, FXSelector, void*) {
    // The handle is spent once the timer fires; resetting it stops hasPendingPreview and
    // removeTimeout from using it.
    timer_ = FXTimerHandle();
    auto* preview = dynamic_cast<FXKPreview*>(pane_);
    // Read afresh, as the clone that refresh had is gone by now.
    FXKBrowserItem* current = browser_ ? browser_->getCurrentItem() : nullptr;
    if (preview && current) {
        getApp()->beginWaitCursor();
        preview->setItem(current);
        if (id())
            preview->create();
        preview->show();
        getApp()->endWaitCursor();
    }
    return 0;
}

long FXKPreviewPanel::onParentShown(FXObject* sender, FXSelector sel, void* ptr) {
    // The panel drives its parent's visibility itself in this mode, so the message stops here.
    if (controlsParent_)
        return 0;
    return FXToolkitWindow::onParentShown(sender, sel, ptr);
}

long FXKPreviewPanel::onNotifyChanged(FXObject*, FXSelector, void* ptr) {
    // The pointer argument carries the change bits themselves, not an address.
    refresh(FXuint(FXuval(ptr)));
    return 1;
}

void FXKPreviewPanel::layout() {
    if (pane_)
        pane_->position(0, 0, width, height);
    flags &= ~FLAG_DIRTY;
}

FXint FXKPreviewPanel::getDefaultWidth() { return pane_ ? pane_->getDefaultWidth() : 0; }

FXint FXKPreviewPanel::getDefaultHeight() { return pane_ ? pane_->getDefaultHeight() : 0; }

FXint FXKPreviewPanel::getHeightForWidth(FXint w) { return pane_ ? pane_->getHeightForWidth(w) : 0; }

} // namespace FX
