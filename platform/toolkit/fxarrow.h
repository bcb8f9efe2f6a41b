// Arrow-button options of the system's widget code under stock FOX.
#pragma once

#include <fox-1.6/fx.h>

namespace FX {

// The original build's ARROW_AUTO: the button fires while the pointer rests
// on it. Stock FOX fires on hover only with ARROW_REPEAT beside ARROW_AUTO.
constexpr FXuint TK_ARROW_AUTO = ARROW_AUTO | ARROW_REPEAT;

} // namespace FX
