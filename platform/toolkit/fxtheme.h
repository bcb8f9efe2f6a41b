// The application theme: its kind and look, and the theme's painters.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/fxdc.h"

namespace FX {

// Theme kinds. Kind 1 is the white dialog look with themed lists and groups;
// the boot menu runs with it.
enum : FXint {
    TK_THEME_CLASSIC = 0,
    TK_THEME_WHITE = 1
};

// Parts that DrawBorder paints (0x1F: all).
enum : FXuint {
    TK_BORDER_LEFT = 0x01,
    TK_BORDER_TOP = 0x02,
    TK_BORDER_RIGHT = 0x04,
    TK_BORDER_BOTTOM = 0x08,
    TK_BORDER_CENTER = 0x10,
    TK_BORDER_ALL = 0x1F,
};

// Highlight styles: the low byte is the shape, 0x80000000 the hot state.
enum : FXuint {
    TK_HILITE_HOT = 0x80000000u,
    TK_HILITE_BAR = 0x01,  // a full-width caption bar
    TK_HILITE_ITEM = 0x02, // a selected item
    TK_HILITE_TEXT = 0x03, // the box around a caption text
};

class FXTheme {
public:
    FXint getKind() const { return kind_; }
    void setKind(FXint kind) { kind_ = kind; }
    bool isFlatLook() const { return flat_; }
    void setFlatLook(bool flat) { flat_ = flat; }

    // The theme of an application (one per application; plain FOX
    // applications share one).
    static FXTheme& of(FXApp* app);

    // Fills r from the foreground colour to the background colour: top to
    // bottom for direction 1, left to right for direction 0.
    static void GradientFill(FXKDC& dc, const FXKRect& r, FXint direction);
    // Repeats the source part of the image over r (clipped to r).
    static void Tile(FXKDC& dc, const FXKRect& r, const FXImage* image, const FXKRect& source);
    // Nine-slice: the source part is cut at `margins` (left, top, right,
    // bottom sizes) into corners, edges and centre; corners are drawn as
    // they are, edges and centre tiled to fill r. Parts missing from `flags`
    // are left out (a side without its flag has no border: the middle
    // reaches to it). Without margins, a third of the source each way.
    static void DrawBorder(FXKDC& dc, const FXKRect& r, const FXImage* image, const FXKRect& source,
                           FXuint flags);
    static void DrawBorder(FXKDC& dc, const FXKRect& r, const FXImage* image, const FXKRect& source,
                           FXuint flags, FXint left, FXint top, FXint right, FXint bottom);
    // The highlight of hovered and selected things.
    void drawHighlight(FXKDC& dc, const FXKRect& r, FXuint style) const;

private:
    FXint kind_ = TK_THEME_WHITE;
    bool flat_ = false;
};

} // namespace FX
