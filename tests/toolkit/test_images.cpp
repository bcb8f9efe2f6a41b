/*
 * Tests the PNG images built into the toolkit and the checks that a PNG passes before it is
 * decoded. An image is found by name, checked by isCompletePNG and turned into an icon or image
 * that the caller must delete. Damaged data gives a null pointer and no partly decoded picture.
 * The toolkit's own option values are kept with the image apart from the FOX flags computed from
 * them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/toolkit/fximage.h"

using namespace FX;

namespace {

const char* const kBuiltins[] = {"checkbox_res",          "checkbox_v_res",   "treeexpandcollapse_res",
                                 "toolbarbackground_res", "fox_stop_ico_res", "fox_info_ico_res",
                                 "fox_attention_ico_res", "fox_help_ico_res"};

TEST(Images, BuiltinImagesDecodeAtTheirSizes) {
    FXApp app("images", "test");
    struct {
        const char* name;
        // In these rows iconH equals the width. The checkbox image is 13 x 156, so it can be read
        // as a strip of 156 / 13 = 12 squares.
        FXint w, h, iconH;
    } sizes[] = {
        {"checkbox_res", 13, 156, 13},
        {"treeexpandcollapse_res", 9, 27, 9},
        {"toolbarbackground_res", 1, 32, 1},
        {"fox_stop_ico_res", 32, 32, 32},
    };
    for (const char* name : kBuiltins) {
        const FXBuiltinImage* b = findBuiltinImage(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(isCompletePNG(b->data, b->size)) << name;
        FXKPNGIcon* icon = makePNGIcon(&app, b->data, b->size, 0, 0);
        ASSERT_NE(icon, nullptr) << name;
        // The options were passed as 0 and read back as the default.
        EXPECT_EQ(icon->getToolkitOptions(), FXuint(TK_ICON_DEFAULT));
        delete icon;
    }
    for (auto& s : sizes) {
        const FXBuiltinImage* b = findBuiltinImage(s.name);
        FXKPNGImage* img = makePNGImage(&app, b->data, b->size, 0);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->getWidth(), s.w);
        EXPECT_EQ(img->getHeight(), s.h);
        EXPECT_EQ(getIconHeight(img), s.iconH) << s.name;
        EXPECT_EQ(getToolkitImageOptions(img), FXuint(TK_IMAGE_DEFAULT));
        delete img;
    }
    EXPECT_EQ(findBuiltinImage("nosuch"), nullptr);
    // A null name is answered like an unknown one.
    EXPECT_EQ(findBuiltinImage(nullptr), nullptr);
    // The message-box icons are transparent outside their shape.
    const FXBuiltinImage* stop = findBuiltinImage("fox_stop_ico_res");
    FXKPNGImage* img = makePNGImage(&app, stop->data, stop->size, 0);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(FXALPHAVAL(img->getPixel(0, 0)), 0u);
    EXPECT_EQ(FXALPHAVAL(img->getPixel(16, 4)), 255u);
    delete img;
}

TEST(Images, TruncatedOrCorruptPngIsRefused) {
    FXApp app("images", "test");
    const FXBuiltinImage* b = findBuiltinImage("fox_info_ico_res");
    std::vector<FXuchar> data(b->data, b->data + b->size);
    // Every truncation is refused, and nothing past the given size is read
    // (the sanitizer build checks the copies below).
    for (size_t n :
         {size_t(0), size_t(7), size_t(8), size_t(20), size_t(33), data.size() / 2, data.size() - 1}) {
        // The sizes fall on different borders of the format: 7 cuts the 8-byte signature, 8 leaves
        // nothing but it, and 33 ends exactly behind the IHDR chunk (8 + 25). That last cut
        // damages no chunk and is refused only because the rest is absent.
        std::vector<FXuchar> cut(data.begin(), data.begin() + long(n));
        EXPECT_FALSE(isCompletePNG(cut.data(), cut.size())) << n;
        EXPECT_EQ(makePNGImage(&app, cut.data(), cut.size(), 0), nullptr) << n;
    }
    // A flipped byte inside a chunk fails its CRC.
    std::vector<FXuchar> bad(data);
    // XOR with a value other than zero is sure to change the byte, whatever it was.
    bad[bad.size() / 2] ^= 0x55;
    EXPECT_FALSE(isCompletePNG(bad.data(), bad.size()));
    EXPECT_EQ(makePNGIcon(&app, bad.data(), bad.size(), 0, 0), nullptr);
    // A chunk length running past the end.
    std::vector<FXuchar> huge(data);
    // Byte 8 is the top byte of the first chunk's big-endian length, which now exceeds two
    // thousand million. Adding it to a position in 32 bits could wrap, so the check has to hold
    // for such lengths too.
    huge[8] = 0x7F;
    EXPECT_FALSE(isCompletePNG(huge.data(), huge.size()));
    // Not a PNG at all.
    const char text[] = "GIF89a not a png";
    EXPECT_FALSE(isCompletePNG(text, sizeof text));
    // A null pointer is refused even though the size claims 10 bytes.
    EXPECT_EQ(makePNGImage(&app, nullptr, 10, 0), nullptr);
}

TEST(Images, OptionsStayWithTheImage) {
    EXPECT_EQ(imageOptionsToFox(24, false) & IMAGE_KEEP, FXuint(IMAGE_KEEP));
    EXPECT_EQ(imageOptionsToFox(TK_IMAGE_OPAQUE, false) & IMAGE_OPAQUE, FXuint(IMAGE_OPAQUE));
    EXPECT_EQ(imageOptionsToFox(1040, true) & IMAGE_OPAQUE, 0u);
    FXApp app("images", "test");
    const FXBuiltinImage* b = findBuiltinImage("checkbox_res");
    FXKPNGIcon* icon = makePNGIcon(&app, b->data, b->size, 1048, 0);
    ASSERT_NE(icon, nullptr);
    // The value comes back as it was passed in, not as the FOX flags it was turned into.
    EXPECT_EQ(icon->getToolkitOptions(), 1048u);
    delete icon;
}

} // namespace
