// The boot menu's own stock fonts and colours, which its application adds to
// the widget library's (colours 26, 27 and 29 thereby get a second name).
#pragma once

#include "platform/toolkit/fxapp.h"

namespace FX {

struct BootmenuStockAtom {
    FXAtomKind kind;
    FXint number;
    const char* name;
};

// In the order the application registers them.
extern const BootmenuStockAtom kBootmenuStockAtoms[5];

// The boot menu's value of colour `number`; false for a number that is not
// its own (the library's value holds).
bool bootmenuDefaultColor(FXint number, FXColor& color);

// The boot menu's fonts 26 ("bootmenu_title") and 27 ("bootmenu_comment"),
// made from `stock0`, the description of the toolkit's stock font 0; false
// for any other number.
bool bootmenuDefaultFont(FXint number, const FXFontDescW& stock0, FXFontDescW& desc);

} // namespace FX
