// The preview panel of the explorer-style shell layout: it follows the
// browser as an attached view and shows its current item in a preview pane.
// On each change the browser reports, the panel asks the browser which pane
// kind (preview factory) the current item wants, replaces its pane when the
// kind changes, and hands the item to the pane, at once or after the
// preview delay. FXKPreview is the abstract pane, FXKSimplePreview the one
// kind of this system (a caption row with the item's icon and title above
// its description as formatted text), made by createSimplePreview, which is
// the browser's default preview factory.
//
// Ownership: the panel owns its pane (a child window, deleted when
// replaced) and holds the browser by a counted reference; it is attached to
// the browser between create and destroy. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "browser/browser.h"
#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKTextView;

// The panel's option: it shows and hides its parent, which is hidden while
// there is nothing to preview (the system's option 0x10000, which is stock
// PACK_UNIFORM_WIDTH; the panel keeps it as a member).
constexpr FXuint PREVIEWPANEL_CONTROL_PARENT = 0x10000;

// The refresh bits the panel acts on (the browser's change bits).
enum : FXuint {
    PREVIEW_REFRESH_NOW = 0x1,                            // hand the item over at once, delay or not
    PREVIEW_REFRESH_CURRENT = FXKBrowser::CHANGE_CURRENT, // the current item changed
    PREVIEW_REFRESH_DETAILS = FXKBrowser::CHANGE_DETAILS  // its details changed: the pane is cleared first
};

class FXKPreview : public FXPacker, public FXToolkitWindow {
    FXDECLARE_ABSTRACT(FXKPreview)
public:
    FXKPreview(FXComposite* parent, FXKBrowser* browser, FXuint options);

    FXKBrowser* getBrowser() const { return browser_; }
    // Shows the item (null: nothing to show).
    virtual void setItem(const FXKBrowserItem* item) = 0;

protected:
    FXKPreview();

private:
    FXKBrowser* browser_ = nullptr; // not owned: the panel holds it
};

class FXKSimplePreview : public FXKPreview {
    FXDECLARE(FXKSimplePreview)
public:
    enum {
        ID_TEXT = 62 // SEL_COMMAND from the text view: a link without a verb
    };

    FXKSimplePreview(FXComposite* parent, FXKBrowser* browser, FXuint options);

    void setItem(const FXKBrowserItem* item) override;
    // Makes the caption row and the text view.
    virtual void createContent();

    FXLabel* getIconLabel() const { return iconLabel_; }
    FXLabel* getTitleLabel() const { return titleLabel_; }
    FXKTextView* getTextView() const { return textView_; }

    long onCmdText(FXObject*, FXSelector, void*);

protected:
    FXKSimplePreview() {}

private:
    FXLabel* iconLabel_ = nullptr;
    FXLabel* titleLabel_ = nullptr;
    FXKTextView* textView_ = nullptr;
};

// The browser's default preview factory: a simple preview filling the width.
FXWindow* createSimplePreview(FXComposite* parent, FXKBrowser* browser);

class FXKPreviewPanel : public FXComposite, public FXToolkitWindow {
    FXDECLARE(FXKPreviewPanel)
public:
    enum {
        ID_PREVIEW_TIMER = 62 // SEL_TIMEOUT: the delayed hand-over
    };

    FXKPreviewPanel(FXComposite* parent, FXKBrowser* browser, FXuint options = 0, FXint x = 0, FXint y = 0,
                    FXint w = 0, FXint h = 0);
    ~FXKPreviewPanel() override;

    // The factory for the item (with PREVIEWPANEL_CONTROL_PARENT: no item
    // hides the parent and gives none, an item shows it).
    virtual FXKBrowser::PreviewFactory getPreviewFactory(const FXKBrowserItem* item);

    FXWindow* getPane() const { return pane_; }
    FXKBrowser* getBrowser() const { return browser_.Get(); }
    FXuint getPreviewDelay() const { return delay_; }
    void setPreviewDelay(FXuint ms) { delay_ = ms; }
    bool hasPendingPreview() const;

    void create() override;
    void destroy() override;
    void refresh(FXuint mask) override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    FXint getHeightForWidth(FXint width) override;

    long onTimeout(FXObject*, FXSelector, void*);
    long onParentShown(FXObject*, FXSelector, void*);
    long onNotifyChanged(FXObject*, FXSelector, void*);

protected:
    FXKPreviewPanel() {}

private:
    FXKPreviewPanel(const FXKPreviewPanel&) = delete;
    FXKPreviewPanel& operator=(const FXKPreviewPanel&) = delete;
    void deletePane();
    void showParent(bool shown);
    void detachFromBrowser();

    FXWindow* pane_ = nullptr; // owned (a child)
    FXTimerHandle timer_;
    FXKBrowser::PreviewFactory factory_ = nullptr;
    Processor::Ref<FXKBrowser> browser_;
    FXuint delay_ = 0;
    bool controlsParent_ = false;
};

} // namespace FX
