// FXKExplorerBar: the left-hand column of the explorer-style shell layout. A
// scroll area that stacks its child panes (typically collapsible group
// boxes) from top to bottom with fixed margins and spacing on a blue
// background, with a vertical scrollbar when they do not fit. While one of
// its panes runs its collapse or expand animation (between the pane's
// SEL_COLLAPSED and SEL_EXPANDED), the bar leaves its scrollbars as they
// are and tells the panes to repaint whole (SEL_COMMAND ID_ASK_PAINT_WHOLE).
// FXKExplorerBarCommand is a menu command drawn as a link for such panes.
// GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKExplorerBar : public FXScrollArea, public FXToolkitWindow {
    FXDECLARE(FXKExplorerBar)
public:
    enum {
        ID_ASK_PAINT_WHOLE = 25 // SEL_COMMAND: 1 while a pane animates
    };
    static constexpr FXColor kBackColor = FXRGB(111, 141, 223);

    explicit FXKExplorerBar(FXComposite* parent, FXuint options = 0);

    FXint getTopMargin() const { return top_; }
    FXint getBottomMargin() const { return bottom_; }
    FXint getLeftMargin() const { return left_; }
    FXint getRightMargin() const { return right_; }
    FXint getSpacing() const { return spacing_; }
    bool isAnimating() const { return animating_; }
    // Any child but the scrollbars and the corner.
    bool isContentChild(const FXWindow* child) const;

    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;
    FXint getHeightForWidth(FXint width) override;
    FXint getContentWidth() override;
    FXint getContentHeight() override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;
    void paint24(FXKDC& dc, const FXKRect& dirty) override;

    long onPaint(FXObject*, FXSelector, void*);
    long onChildAnimationStart(FXObject*, FXSelector, void*);
    long onChildAnimationEnd(FXObject*, FXSelector, void*);
    long onQueryAnimating(FXObject*, FXSelector, void*);

protected:
    FXKExplorerBar() {}
    void moveContents(FXint x, FXint y) override;

private:
    // Places the shown content children from the content position down.
    void placeChildren();
    FXColor barColor();

    FXint top_ = 10, bottom_ = 10, left_ = 10, right_ = 10, spacing_ = 10;
    bool animating_ = false;
};

// The command's own option: no highlighted background while active.
constexpr FXuint EXPLORERBARCOMMAND_NO_HIGHLIGHT = 0x8000000;

class FXKExplorerBarCommand : public FXMenuCommand, public FXToolkitWindow {
    FXDECLARE(FXKExplorerBarCommand)
public:
    static constexpr FXColor kTextColor = FXRGB(33, 93, 198);
    static constexpr FXColor kHotTextColor = FXRGB(66, 142, 255);

    FXKExplorerBarCommand(FXComposite* parent, const FXString& text, FXIcon* icon = nullptr,
                          FXObject* target = nullptr, FXSelector selector = 0, FXuint options = 0);

    bool canFocus() const override { return true; }
    // Asks the target for an update (nothing with TK_FLAG_NO_REFRESH).
    void refresh(FXuint mask) override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;
    void paint24(FXKDC& dc, const FXKRect& dirty) override { paint(dc, dirty); }

    long onPaint(FXObject*, FXSelector, void*);

protected:
    FXKExplorerBarCommand() {}

private:
    bool noHighlight_ = false;
};

} // namespace FX
