/*
 * Sizes a push button from FXLabel's own measurement: the width is stepped when there is no icon,
 * and the height has a floor.
 */
#include "appframe/style_button.h"

namespace FX {

FXIMPLEMENT(FXKStyleButton, FXButton, nullptr, 0)

namespace {
// Must stay ascending, as snapWidth takes the first entry that fits: 83 gives 91, while 191 stays
// 191.
const FXint kSnapWidths[] = {68, 82, 91, 106, 120, 140, 160, 190};
constexpr FXint kMinimalHeight = 23;
} // namespace

FXKStyleButton::FXKStyleButton(FXComposite* parent, const FXString& text, FXIcon* icon, FXObject* target,
                               FXSelector selector, FXuint options)
    : FXButton(parent, text, icon, target, selector, options, 0, 0, 0, 0, 8, 8, 0, 0) {}

FXint FXKStyleButton::snapWidth(FXint labelWidth) {
    for (FXint w : kSnapWidths)
        if (w >= labelWidth)
            return w;
    return labelWidth;
}

FXint FXKStyleButton::getMinimalWidth() {
    // The qualified call matters: the virtual getDefaultWidth() leads back here and would recurse
    // without end.
    FXint w = FXLabel::getDefaultWidth();
    return getIcon() ? w : snapWidth(w);
}

FXint FXKStyleButton::getMinimalHeight() {
    FXint h = FXLabel::getDefaultHeight();
    return h < kMinimalHeight ? kMinimalHeight : h;
}

} // namespace FX
