// Names the system's widget code spells otherwise than stock FOX 1.6.
//
// Stock FOX capitalises some class names differently (FXToolBar where the
// system writes FXToolbar ...). These are the same classes under the
// system's spelling; where the system calls a member that stock FOX names
// otherwise, an inline free function of the system's name does the work.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxwstring.h"

namespace FX {

typedef FXToolBar FXToolbar;
typedef FXMenuBar FXMenubar;
typedef FXStatusBar FXStatusbar;
typedef FXToolTip FXTooltip;
typedef FXToolBarTab FXToolbarTab;

// The progress bar's thickness (stock FOX: the bar size).
inline void setThickness(FXProgressBar* bar, FXuint thickness) {
    if (bar)
        bar->setBarSize(FXint(thickness > 0x7FFF ? 0x7FFF : thickness));
}
inline FXuint getThickness(const FXProgressBar* bar) { return bar ? FXuint(bar->getBarSize()) : 0; }

// The unsigned value of a wide text as the 32-bit C library reads it: leading
// digits after optional white space, "-1" is 4294967295, an overflow
// saturates at 4294967295 (stock FXUIntVal over FXString gives 0 there).
inline FXuint FXUIntVal(const FXWString& text, FXint base = 10) { return text.getUnsignedValue(base); }

} // namespace FX
