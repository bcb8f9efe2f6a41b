// The explorer-style toolbar area: FXKExplorerToolbarPanel lays one or more
// FXKExplorerToolbars out in one row, scrolled sideways by two arrow buttons
// when the row is wider than the panel; its context menu shows or hides each
// toolbar and chooses how the buttons look (small, medium or large icons,
// with or without text labels), a choice kept in the settings store as
// "ViewMode". The toolbars hold FXKExplorerButtons (and
// FXKExplorerComboButtons) that take their icon and label from the panel's
// view mode whenever they are refreshed with EXPLORER_REFRESH_LOOK.
//
// Ownership: the panel owns its arrows and its context menu (from one right
// press to the next, or to destroy); buttons do not own their icons. A
// toolbar with an owner attaches to it as a view (TK_SEL_ATTACH_VIEW)
// between create and destroy. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "appframe/combo_button.h"
#include "platform/toolkit/toolkit.h"

namespace FX {

// The refresh bit that makes explorer buttons take their look (icon, text,
// paddings) from the panel's view mode again.
constexpr FXuint EXPLORER_REFRESH_LOOK = 0x10000000;

// Bits of the panel's view-mode word.
enum : FXuint {
    EXPLORER_MODE_SMALL = 1,
    EXPLORER_MODE_MEDIUM = 2,
    EXPLORER_MODE_LARGE = 3,
    EXPLORER_MODE_ICONS = 0x0F, // the icon size
    EXPLORER_MODE_TEXT = 0x10   // text labels beside the icons
};

// Options of the panel (beside FXHorizontalFrame's).
enum : FXuint {
    EXPLORERPANEL_NO_MENU = 0x800000 // no context menu
};

// Options of a toolbar (beside FXPacker's).
enum : FXuint {
    EXPLORERTOOLBAR_KEEP_SHOWN = 0x1000000, // the context menu does not hide it
    EXPLORERTOOLBAR_OWN_WIDTHS = 0x2000000  // each child its own default width, not the widest's
};

// Extended label options of an explorer button (getOptionsEx).
enum : FXuint {
    EXPLORERBUTTON_LIMIT_WIDTH = 0x02, // at most 100 pixels wide
    EXPLORERBUTTON_UNTHEMED = 0x20,    // clears the themed flag
    EXPLORERBUTTON_ALWAYS_TEXT = 0x40, // the text always shows (left-justified, icon before it)
    EXPLORERBUTTON_KEEP_PADS = 0x80    // refresh leaves the paddings alone
};

class FXKExplorerToolbarPanel : public FXHorizontalFrame, public FXToolkitWindow {
    FXDECLARE(FXKExplorerToolbarPanel)
public:
    enum {
        ID_VIEW_SMALL = 63,
        ID_VIEW_MEDIUM = 64,
        ID_VIEW_LARGE = 65,
        ID_TEXT_LABELS = 66,
        ID_SCROLL_RIGHT = 67,
        ID_SCROLL_LEFT = 68
    };

    explicit FXKExplorerToolbarPanel(FXComposite* parent, FXuint options = 0);
    ~FXKExplorerToolbarPanel() override;

    FXuint getViewMode() const { return modeWord_; }
    // Stores the word; a change lays the panel out again.
    void setViewMode(FXuint word);

    // Fills the context menu; false when the panel has none.
    virtual bool fillContextMenu(FXMenuPane* pane);
    // Shifts the toolbars to horizontal offset x (0 or negative); y is not used.
    virtual void setScrollOffset(FXint x, FXint y);

    FXint getScrollOffset() const { return scrollOffset_; }
    FXint getScrollStep() const { return scrollStep_; }
    FXint getContentWidth() const { return contentWidth_; }
    FXArrowButton* getLeftArrow() const { return leftArrow_; }
    FXArrowButton* getRightArrow() const { return rightArrow_; }
    FXMenuPane* getContextMenu() const { return contextMenu_; }
    // The inner width the toolbars have.
    FXint getAvailableWidth() const { return width - padleft - padright - 2 * border; }

    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override;
    // Hands the bits to every toolkit window inside the panel.
    void refresh(FXuint mask) override;
    FXint readSettings() override;
    FXint writeSettings() override;

    long onUpdViewMode(FXObject*, FXSelector, void*);
    long onCmdViewMode(FXObject*, FXSelector, void*);
    long onUpdTextLabels(FXObject*, FXSelector, void*);
    long onCmdTextLabels(FXObject*, FXSelector, void*);
    long onCmdScrollRight(FXObject*, FXSelector, void*);
    long onCmdScrollLeft(FXObject*, FXSelector, void*);
    long onRightBtnPress(FXObject*, FXSelector, void*);

protected:
    FXKExplorerToolbarPanel() {}

private:
    FXKExplorerToolbarPanel(const FXKExplorerToolbarPanel&) = delete;
    FXKExplorerToolbarPanel& operator=(const FXKExplorerToolbarPanel&) = delete;
    // The first toolbar (the child after the two arrows).
    FXWindow* firstToolbar() const;
    void placeArrows(bool left, bool right);
    void deleteContextMenu();

    FXArrowButton* rightArrow_ = nullptr;
    FXArrowButton* leftArrow_ = nullptr;
    FXint scrollOffset_ = 0;
    FXint scrollStep_ = 20;
    FXint contentWidth_ = 0;
    FXMenuPane* contextMenu_ = nullptr; // owned
    FXuint modeWord_ = EXPLORER_MODE_LARGE;
    bool noMenu_ = false;
};

class FXKExplorerToolbar : public FXPacker, public FXToolkitWindow {
    FXDECLARE(FXKExplorerToolbar)
public:
    enum {
        ID_GET_CAPTION = 27 // SEL_COMMAND: copies the caption into the FXWString* given
    };

    FXKExplorerToolbar(FXComposite* panel, FXObject* owner, FXuint options = 0, FXint x = 0, FXint y = 0,
                       FXint w = 0, FXint h = 0, FXint pl = 2, FXint pr = 3, FXint pt = 3, FXint pb = 2,
                       FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);
    ~FXKExplorerToolbar() override;

    // The view-mode word of the parent panel (large icons without one).
    FXuint getViewMode() const;
    const FXWString& getCaption() const { return caption_; }
    FXObject* getOwner() const { return owner_; }
    FXuint getExplorerOptions() const { return explorerOptions_; }

    void create() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    void paint24(FXKDC& dc, const FXKRect& dirty) override;

    long onPaint(FXObject*, FXSelector, void*);
    long onUpdToggleShown(FXObject*, FXSelector, void*);
    long onCmdGetCaption(FXObject*, FXSelector, void*);
    long onRightBtnPress(FXObject*, FXSelector, void*);

protected:
    FXKExplorerToolbar() {}

private:
    // The width a shown child gets.
    FXint childWidth(FXWindow* child, FXint widest);

    FXWString caption_;
    FXObject* owner_ = nullptr;
    FXuint explorerOptions_ = 0;
};

class FXKExplorerButton : public FXButton, public FXToolkitWindow {
    FXDECLARE(FXKExplorerButton)
public:
    // `text` is the system's label ("caption\ttip\thelp", U+2382 before the
    // hot key). The medium icon shows until the first look refresh.
    FXKExplorerButton(FXComposite* toolbar, const FXWString& text, FXIcon* smallIcon, FXIcon* mediumIcon,
                      FXIcon* largeIcon, FXObject* target = nullptr, FXSelector selector = 0,
                      FXuint options = BUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                      FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD,
                      FXint pb = DEFAULT_PAD);

    // The whole text as given (caption, tip and help).
    const FXWString& getText() const { return fullText_; }
    void refresh(FXuint mask) override;
    void setOptionsEx(FXuint options) override;
    FXint getMaxWidth() const;
    FXint getDefaultWidth() override;

    long onRightBtnPress(FXObject*, FXSelector, void*);
    long onCmdSetText(FXObject*, FXSelector, void*);

protected:
    FXKExplorerButton() {}

private:
    struct IconSlot {
        FXIcon* icon = nullptr;
        bool created = false;
    };
    IconSlot icons_[3]; // small, medium, large
    FXWString fullText_;
};

class FXKExplorerComboButton : public FXKComboButton {
    FXDECLARE(FXKExplorerComboButton)
public:
    FXKExplorerComboButton(FXComposite* toolbar, const FXWString& text, FXIcon* smallIcon, FXIcon* mediumIcon,
                           FXIcon* largeIcon, FXPopup* pane = nullptr, FXObject* target = nullptr,
                           FXSelector selector = 0, FXuint options = 0);

    const FXWString& getText() const { return fullText_; }
    void refresh(FXuint mask) override;
    FXint getMaxWidth() const { return 100; }
    FXint getDefaultWidth() override;

    long onRightBtnPress(FXObject*, FXSelector, void*);

protected:
    FXKExplorerComboButton() {}

private:
    FXIcon* small_ = nullptr;
    FXIcon* medium_ = nullptr;
    FXIcon* large_ = nullptr;
    FXWString fullText_;
};

} // namespace FX
