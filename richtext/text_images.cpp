// The image loader and cache of a layout.
#include "richtext/text_layout.h"

namespace FX {

FXIcon* FXKTextLayout::loadImage(const FXWString& name, bool alternate) {
    return loadImage(name, std::string(), alternate);
}

// Unfinished: finds nothing yet.
FXIcon* FXKTextLayout::loadImage(const FXWString&, const std::string&, bool) { return nullptr; }

} // namespace FX
