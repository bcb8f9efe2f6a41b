/*
 * Holds the names and numbers of the boot menu's own stock fonts and colours, and works out their
 * default values. Both functions answer false for a number they do not know and then leave the
 * output argument unchanged.
 */
#include "bootmenu/stock_atoms.h"

namespace FX {

const BootmenuStockAtom kBootmenuStockAtoms[5] = {
    {TK_ATOM_FONT, 26, "bootmenu_title"},         {TK_ATOM_FONT, 27, "bootmenu_comment"},
    {TK_ATOM_COLOR, 26, "shellbackground"},       {TK_ATOM_COLOR, 29, "shellforeground"},
    {TK_ATOM_COLOR, 27, "shellborderbackground"},
};

bool bootmenuDefaultColor(FXint number, FXColor& color) {
    switch (number) {
    case 26:
        color = FXRGB(0x00, 0x8E, 0xDE);
        return true;
    case 27:
        color = FXRGB(0x00, 0x4B, 0x96);
        return true;
    case 29:
        color = FXRGB(0xFF, 0xFF, 0xFF);
        return true;
    default:
        return false;
    }
}

bool bootmenuDefaultFont(FXint number, const FXFontDescW& stock0, FXFontDescW& desc) {
    if (number != 26 && number != 27)
        return false;
    // Worked on as a copy, so desc may be the same object as stock0.
    FXFontDescW d = stock0;
    if (number == 26) {
        d.size += 20;
        d.weight += 300;
        // Weight is capped at 900: a stock weight of 700 would otherwise become 1000.
        if (d.weight > 900)
            d.weight = 900;
    } else {
        d.size = d.size > 5 ? d.size - 5 : 1; // never wraps round to a huge size
    }
    d.flags |= TK_FONT_SCALABLE | TK_FONT_ANTIALIAS;
    desc = d;
    return true;
}

} // namespace FX
