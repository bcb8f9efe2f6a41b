// The shell window's fonts by description: one font per distinct
// description (the whole description is the key; the face units after its
// terminating zero are cleared first, so equal faces are equal keys). The
// cache owns its fonts and never trims; fonts are not created on the
// display here. GUI thread only.
#pragma once

#include <fox-1.6/fx.h>

#include <map>

#include "platform/toolkit/fxapp.h"

namespace FX {

class ShellFontCache {
public:
    explicit ShellFontCache(FXApp* app) : app_(app) {}
    ShellFontCache(const ShellFontCache&) = delete;
    ShellFontCache& operator=(const ShellFontCache&) = delete;
    ~ShellFontCache();

    FXFont* getFont(const FXFontDescW& desc);
    size_t size() const { return fonts_.size(); }

    // Clears every face unit after the first zero unit.
    static FXFontDescW normalized(const FXFontDescW& desc);

private:
    FXApp* app_;
    std::map<FXFontDescW, FXFont*, FXFontDescLess> fonts_;
};

} // namespace FX
