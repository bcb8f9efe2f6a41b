// FXKComboButton: a split button. Its main part acts as a push button that
// sends SEL_COMMAND with the button's message id to its target; the arrow
// part along its right edge posts the button's menu pane.
//
// States (getState): 0 up, 1 main part pressed, 2 engaged (kept
// through presses), 3 menu posted from the arrow part. The arrow part is the
// right padding less 2 pixels wide; setPaddings adds 15 pixels on the right
// for it. All combo buttons share two image strips (six 23-pixel rows each:
// row 1 the hover look, row 2 the pressed look) for the themed painting;
// they exist while at least one combo button is created.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxframedraw.h"
#include "platform/toolkit/fxwidgets.h"
#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKComboButton : public FXKMenuButton, public FXToolkitWindow {
    FXDECLARE(FXKComboButton)
public:
    enum {
        STATE_UP = 0,
        STATE_DOWN = 1,
        STATE_ENGAGED = 2,
        STATE_POSTED = 3
    };
    enum {
        STRIP_ROW_HEIGHT = 23
    };

    FXKComboButton(FXComposite* parent, const FXString& text, FXIcon* icon = nullptr, FXPopup* pane = nullptr,
                   FXObject* target = nullptr, FXSelector selector = 0, FXuint options = 0);
    ~FXKComboButton() override;

    // Paddings of the label; the right one holds the arrow part.
    void setPaddings(FXint left, FXint right, FXint top, FXint bottom);

    // Where the main part ends and the arrow part begins.
    FXint getSplit() const { return width - padright + 2; }

    void create() override;
    void destroy() override;
    void paint(FXKDC& dc, const FXKRect& dirty) override;
    void paint24(FXKDC& dc, const FXKRect& dirty) override;

    // The shared strips, null while no combo button is created.
    static FXImage* frameImage();
    static FXImage* arrowImage();

    long onPaint(FXObject*, FXSelector, void*);
    long onEnter(FXObject*, FXSelector, void*);
    long onLeave(FXObject*, FXSelector, void*);
    long onMotion(FXObject*, FXSelector, void*);
    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onLeftBtnRelease(FXObject*, FXSelector, void*);
    long onCmdUnpost(FXObject*, FXSelector, void*);
    long onCmdForward(FXObject*, FXSelector, void*);

protected:
    FXKComboButton();

private:
    enum class Look {
        CLASSIC,
        THEMED
    };
    void paintWith(FXKDC& dc, const FXKRect& dirty, Look look);
    void paintContent(FXKDC& dc, Look look);
    bool isHot() const;
};

} // namespace FX
