// The height a pane asks for at a width: its answer to the height query
// with a width (negative widths count as 0), else its default height.
#pragma once

#include <fox-1.6/fx.h>

#include <algorithm>

namespace FX {

inline FXint paneHeightForWidth(FXWindow* pane, FXint width) {
    const FXint h = pane->getHeightForWidth(std::max(0, width));
    return h >= 0 ? h : pane->getDefaultHeight();
}

} // namespace FX
