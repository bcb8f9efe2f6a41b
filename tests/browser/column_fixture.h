// A column description for the header and list tests: the title doubles as
// the settings name.
#pragma once

#include "browser/header_data.h"

namespace browsertest {

inline FX::FXKColumnDescription makeColumn(FX::FXint id, const char16_t* title, FX::FXint width,
                                           FX::FXuint flags = 0) {
    FX::FXKColumnDescription d;
    d.id = id;
    d.title = FX::FXWString(title);
    d.name = FX::FXWString(title);
    d.width = width;
    d.flags = flags;
    return d;
}

} // namespace browsertest
