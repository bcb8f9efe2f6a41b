// Unfinished: placeholders for members whose bodies belong to the layout's
// measuring and table code. Each one is removed from here when its real
// body lands.
#include "richtext/text_layout.h"

namespace FX {

// Unfinished: no span placeholders are inserted yet.
void FXKTextLayout::normalizeTableSpans(FXKTextLayoutNode*) {}

// Unfinished: not cached yet.
FXint FXKTextPrimitive::getPreferredWidth() { return getNaturalWidth(); }

// Unfinished: not cached yet.
FXint FXKTextPrimitive::getHeightForWidth(FXint width) { return computeHeight(width); }

} // namespace FX
