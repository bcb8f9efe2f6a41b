// The column description: what the icon list knows of one of its columns
// (id, widths, caption, flags, sort direction, settings name). Each item of
// the column header (browser/header.h) owns a copy of one.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

struct FXKColumnDescription {
    // Column ids of the built-in columns; subclasses use 1 to 1000.
    enum : FXint {
        ID_NAME = 0,
        ID_CHECK = 0x7fffffff,
        ID_DETAILS = 0x7ffffffe,
        ID_FIRST_OWN = 1,
        ID_LAST_OWN = 1000
    };
    // Column flags.
    enum : FXuint {
        COLUMN_CENTER = 0x01,
        COLUMN_RIGHT = 0x02,
        COLUMN_STRETCH = 0x20,
        COLUMN_SORTABLE = 0x100,
        COLUMN_GROUPED_HIDDEN = 0x200,
        COLUMN_HIDDEN = 0x400,
        COLUMN_ALWAYS_SHOWN = 0x800,
        COLUMN_FIXED = 0x1000,
        COLUMN_NOT_IN_SORT_MENU = 0x2000,
        COLUMN_NUMERIC = 0x4000,
        COLUMN_BY_RESERVED = 0x8000,
        COLUMN_FORMATTED = 0x20000,
        COLUMN_LINK = 0x40000,
        COLUMN_PROGRESS = 0x80000,
        COLUMN_RATING = 0x100000,
        COLUMN_GROUPABLE = 0x200000,
        COLUMN_CHECKBOX = 0x400000
    };
    FXint id = -1;
    FXint width = -1;        // fixed width; -1: the natural width
    FXint naturalWidth = -1; // measured; -1: not yet
    FXWString title;
    FXIcon* icon = nullptr; // not owned
    FXuint flags = 0;
    FXint sortDirection = 0; // 1 ascending, -1 descending, 0 never sorted
    FXWString name;          // key in the settings
    FXuval data = 0;
};

} // namespace FX
