// The image loader: data, the resource archive and files of the boot disk;
// the cache keyed by name and alternate form.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>

#include "platform/toolkit/fximage.h"
#include "rt_fixture.h"

using namespace FX;

namespace {

std::string builtinPng() {
    const FXBuiltinImage* b = findBuiltinImage("checkbox_res");
    return b ? std::string(reinterpret_cast<const char*>(b->data), b->size) : std::string();
}

// A file in the directory that is the boot disk, removed at the end.
struct DiskFile {
    std::string name, path;
    explicit DiskFile(const std::string& n) : name(n) {
        char cwd[PATH_MAX];
        path = std::string(getcwd(cwd, sizeof cwd)) + "/" + name;
    }
    ~DiskFile() { unlink(path.c_str()); }
};

using ImageLoader = rttest::LayoutTest;

} // namespace

TEST_F(ImageLoader, SameNameAndFormGiveTheCachedImage) {
    std::string png = builtinPng();
    ASSERT_FALSE(png.empty());
    FXIcon* plain = layout->loadImage(FXWString(u"a.png"), png, false);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(plain, layout->loadImage(FXWString(u"a.png"), false));
    EXPECT_EQ(24u, getToolkitImageOptions(plain));
    FXIcon* alternate = layout->loadImage(FXWString(u"a.png"), png, true);
    ASSERT_NE(nullptr, alternate);
    EXPECT_NE(plain, alternate);
    EXPECT_EQ(1048u, getToolkitImageOptions(alternate));
    // The alternate form is no longer a name with "i" appended.
    EXPECT_EQ(nullptr, layout->loadImage(FXWString(u"a.pngi"), false));
    EXPECT_EQ(2u, layout->imageCache_.size());
}

TEST_F(ImageLoader, TruncatedOrCorruptDataIsRefused) {
    std::string png = builtinPng();
    EXPECT_EQ(nullptr, layout->loadImage(FXWString(u"cut"), png.substr(0, png.size() / 2), false));
    std::string bad = png;
    bad[bad.size() / 2] ^= 0x55;
    EXPECT_EQ(nullptr, layout->loadImage(FXWString(u"bad"), bad, false));
    EXPECT_TRUE(layout->imageCache_.empty());
}

TEST_F(ImageLoader, ResourceArchiveThenBootDisk) {
    FXIcon* link = layout->loadImage(FXWString(u"kelvane_link_16.png"), false);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(16, link->getWidth());

    // Missing: nothing is cached, so a later call finds the file.
    DiskFile file("rt-image-probe.png");
    EXPECT_EQ(nullptr, layout->loadImage(FXWString(u"rt-image-probe.png"), false));
    std::ofstream(file.path, std::ios::binary) << builtinPng();
    FXIcon* found = layout->loadImage(FXWString(u"RT-IMAGE-PROBE.PNG"), false);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(13, found->getWidth());

    // Names stay on the boot disk.
    EXPECT_EQ(nullptr, layout->loadImage(FXWString(u"../rt-image-probe.png"), false));
}

TEST_F(ImageLoader, LargeFilesAreNotRead) {
    DiskFile file("rt-image-large.png");
    { std::ofstream(file.path, std::ios::binary) << builtinPng(); }
    ASSERT_EQ(0, truncate(file.path.c_str(), 17 * 1024 * 1024));
    EXPECT_EQ(nullptr, layout->loadImage(FXWString(u"rt-image-large.png"), false));
}
