// PNG images and icons with the system's image options, loaded from memory
// of a known size; the built-in images of the toolkit.
#pragma once

#include <fox-1.6/fx.h>
#include <fox-1.6/FXPNGIcon.h>
#include <fox-1.6/FXPNGImage.h>

#include <cstddef>
#include <cstdint>

namespace FX {

// ---- Image options -----------------------------------------------------------------
// The system's image options (the numbers of the original build, which the
// callers pass: 8, 16, 24 for images, 1040 = 0x410 and 1048 = 0x418 for
// icons, 0x400, 0x1000). They stay with the image as its own flags; stock
// FOX gets only the options of imageOptionsToFox.
enum : FXuint {
    TK_IMAGE_KEEP = 0x0008,        // keep the pixels on the client (parts can be blended)
    TK_IMAGE_ALPHA = 0x0010,       // the alpha channel is blended when drawn
    TK_IMAGE_TRANSPARENT = 0x0400, // icon: transparent where alpha is 0 (shape mask)
    TK_IMAGE_OPAQUE = 0x1000,      // drawn opaque: no mask, no blending
    TK_IMAGE_DEFAULT = 24,         // what an image with options 0 gets
    TK_ICON_DEFAULT = 1040,        // what an icon with options 0 gets
};
// Stock FOX options for an image made with the system's options. Pixels are
// always kept (software blending and read-back need them).
FXuint imageOptionsToFox(FXuint options, bool icon);

// True when `data` of `size` bytes is one whole PNG stream: the signature,
// chunks that lie within the data with valid CRCs, an IHDR first (width and
// height 1 to 16384), at least one IDAT and an IEND. Nothing outside the
// data is read.
bool isCompletePNG(const void* data, size_t size);

// An image/icon made from PNG data that keeps the system's options.
class FXKPNGImage : public FXPNGImage {
    FXDECLARE(FXKPNGImage)
public:
    FXKPNGImage(FXApp* app, FXuint options);
    FXuint getToolkitOptions() const { return tkOptions_; }
    // Height of one picture: for a vertical strip of square pictures the
    // width, else the height.
    FXint getIconHeight() const;

protected:
    FXKPNGImage() {}

private:
    FXuint tkOptions_ = 0;
};

class FXKPNGIcon : public FXPNGIcon {
    FXDECLARE(FXKPNGIcon)
public:
    FXKPNGIcon(FXApp* app, FXuint options, FXColor transparent);
    FXuint getToolkitOptions() const { return tkOptions_; }
    FXint getIconHeight() const;

protected:
    FXKPNGIcon() {}

private:
    FXuint tkOptions_ = 0;
};

// Makes an image/icon from PNG data of `size` bytes; null when the data is
// not a whole, decodable PNG. The image is not created on the display yet.
FXKPNGImage* makePNGImage(FXApp* app, const void* data, size_t size, FXuint options);
FXKPNGIcon* makePNGIcon(FXApp* app, const void* data, size_t size, FXuint options, FXColor transparent);

// The system's options of an image (0 for images not made here).
FXuint getToolkitImageOptions(const FXImage* image);
// getIconHeight of our images; the height for others.
FXint getIconHeight(const FXImage* image);

// ---- Built-in images -----------------------------------------------------------------
// PNG data drawn by the toolkit and kept for the program's lifetime:
//   "checkbox_res"           13 x 156: twelve 13 x 13 states, 4 x check state
//                            (0 clear, 1 checked, 2 third state) + variant
//                            (0 normal, 1 hot, 2 pressed, 3 disabled)
//   "checkbox_v_res"         the same in the white (themed) look
//   "treeexpandcollapse_res" 9 x 27: collapsed (plus), expanded (minus), hot
//   "toolbarbackground_res"  1 x 32: the toolbar's vertical gradient
//   "fox_stop_ico_res", "fox_info_ico_res", "fox_attention_ico_res",
//   "fox_help_ico_res"       32 x 32 message-box icons with alpha
struct FXBuiltinImage {
    const char* name;
    const FXuchar* data;
    FXuint size;
};
// Null when there is no built-in image of that name.
const FXBuiltinImage* findBuiltinImage(const char* name);

} // namespace FX
