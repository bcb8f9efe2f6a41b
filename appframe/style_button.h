// FXKStyleButton: the push button of the white dialogs' button rows. A
// button without an icon snaps its width up to the first of a fixed set of
// widths (68, 82, 91, 106, 120, 140, 160, 190) that is not smaller than its
// label's; a wider one keeps its width. Its height is at least 23.
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

class FXKStyleButton : public FXButton {
    FXDECLARE(FXKStyleButton)
public:
    FXKStyleButton(FXComposite* parent, const FXString& text, FXIcon* icon = nullptr,
                   FXObject* target = nullptr, FXSelector selector = 0, FXuint options = BUTTON_NORMAL);

    // The label's width snapped as above (no icon), else the label's.
    FXint getMinimalWidth();
    // The label's height, at least 23.
    FXint getMinimalHeight();
    FXint getDefaultWidth() override { return getMinimalWidth(); }
    FXint getDefaultHeight() override { return getMinimalHeight(); }

    // The width a text-only button of this label width gets.
    static FXint snapWidth(FXint labelWidth);

protected:
    FXKStyleButton() {}
};

} // namespace FX
