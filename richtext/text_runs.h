// Runs and lines of a formatted text, and the document text's control units.
//
// A run is a piece of document text between two break opportunities, or one
// hosted object; a line is one laid-out line of runs. The tokenizer makes
// the runs with their text range and flags; measuring and the line builder
// fill the metrics. Positions and sizes are 32-bit: the unbounded width
// (kUnboundedWidth) must fit, and additions to it saturate.
#pragma once

#include <fox-1.6/fx.h>

#include <cstdint>

namespace FX {

// Control units of the document text.
enum : char16_t {
    kTextLineBreak = 0x000A,
    kTextTab = 0x0009,
    kTextObjectSeparator = 0x2028, // around a hosted object; a break that ends no line
    kTextObject = 0xF805,          // the place of a hosted object (its key)
    kTextRawToggle = 0xF800        // in markup only: angle brackets are plain while on
};

// The width that stands for "no limit".
constexpr FXint kUnboundedWidth = 0x7fffffff;

// a + b, kept at or below kUnboundedWidth (and at or above INT32_MIN).
inline FXint saturatingAdd(FXint a, FXint b) {
    int64_t s = int64_t(a) + b;
    if (s > kUnboundedWidth)
        return kUnboundedWidth;
    if (s < INT32_MIN)
        return INT32_MIN;
    return FXint(s);
}

// Run flags.
enum : FXuint {
    kRunBreakAfter = 1, // a forced line break follows
    kRunSpace = 2,      // ends with a space (a stretch point for justification)
    kRunTabBefore = 16,
    kRunObject = 32, // a hosted object at textBegin
    kRunNowrap = 64
};

struct FXKTextRun {
    FXint textBegin = 0;
    FXint textEnd = 0; // after the last measured character
    FXint x = 0;
    FXint width = 0; // trailing spaces included; < 0: extends to the content width
    FXint trimmedWidth = 0;
    FXint height = 0;
    FXint ascent = 0;
    FXuint flags = 0;
};

struct FXKTextLine {
    FXint firstRun = 0;
    FXint lastRun = 0; // inclusive
    FXint bottom = 0;
    FXint height = 0;
    FXint baseline = 0; // from the line's top
};

// False for the units that end a run's measured text: line feed, the object
// separator, U+200B and U+F801 to U+F808.
bool isPlainTextChar(char16_t c);

} // namespace FX
