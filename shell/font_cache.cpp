/*
 * Looks each font up by a normalized description; a miss creates the font, which then stays at the
 * same address until the destructor destroys and deletes it.
 */
#include "shell/font_cache.h"

namespace FX {

ShellFontCache::~ShellFontCache() {
    for (auto& entry : fonts_) {
        entry.second->destroy();
        delete entry.second;
    }
}

FXFontDescW ShellFontCache::normalized(const FXFontDescW& desc) {
    FXFontDescW out = desc;
    bool ended = false;
    // The first zero unit only sets the flag, so "Ab", 0, "x" becomes "Ab", 0, 0.
    for (char16_t& unit : out.face) {
        if (ended)
            unit = 0;
        else if (unit == 0)
            ended = true;
    }
    return out;
}

FXFont* ShellFontCache::getFont(const FXFontDescW& desc) {
    const FXFontDescW key = normalized(desc);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    FXFont* font = new FXFont(app_, key.toFXFontDesc());
    fonts_.emplace(key, font);
    return font;
}

} // namespace FX
