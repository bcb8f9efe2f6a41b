// The image loader and cache of a layout. Images are found in the data the
// caller hands over, in the resource archive appended to the module, or as
// a file of the boot disk; every image is a PNG decoded with its size known.
#include <memory>
#include <string>

#include "platform/osfiles.h"
#include "platform/toolkit/fximage.h"
#include "richtext/text_layout.h"
#include "runtime/common/resources.h"

namespace FX {

namespace {

// Image files larger than this are not read.
constexpr uint32_t kMaxImageFileSize = 16u * 1024 * 1024;

enum : FXuint {
    kImageOptions = TK_IMAGE_DEFAULT,                   // 24
    kAlternateOptions = TK_ICON_DEFAULT | TK_IMAGE_KEEP // 1048
};

constexpr FXColor kClearColor = 0xFF000000;

// The whole file, or empty when it is missing, empty, too large or unreadable.
std::string readBootDiskFile(const char* name) {
    std::string data;
    OSFile* file = OSFiles().open(name);
    if (!file)
        return data;
    int64_t size = file->size();
    if (size > 0 && size <= int64_t(kMaxImageFileSize)) {
        data.resize(size_t(size));
        uint32_t done = 0;
        if (!file->read(&data[0], uint32_t(size), done) || done != uint32_t(size))
            data.clear();
    }
    file->close();
    return data;
}

} // namespace

FXIcon* FXKTextLayout::loadImage(const FXWString& name, bool alternate) {
    return loadImage(name, std::string(), alternate);
}

FXIcon* FXKTextLayout::loadImage(const FXWString& name, const std::string& data, bool alternate) {
    FXKTextImageKey key{name, alternate};
    auto cached = imageCache_.find(key);
    if (cached != imageCache_.end()) {
        if (isCreated())
            cached->second.image->create();
        return cached->second.image;
    }
    FXuint options = alternate ? FXuint(kAlternateOptions) : FXuint(kImageOptions);
    FXIcon* icon = nullptr;
    if (!data.empty()) {
        icon = makePNGIcon(getApp(), data.data(), data.size(), options, kClearColor);
    } else if (!name.empty()) {
        FXNarrowBuffer narrow = WideToCharBuffer(name);
        uint32_t size = 0;
        std::unique_ptr<char[]> resource(load_resource_file(narrow.text(), &size));
        if (resource) {
            icon = makePNGIcon(getApp(), resource.get(), size, options, kClearColor);
        } else {
            std::string file = readBootDiskFile(narrow.text());
            if (!file.empty())
                icon = makePNGIcon(getApp(), file.data(), file.size(), options, kClearColor);
        }
    }
    if (!icon)
        return nullptr;
    imageCache_[key] = FXKTextCachedImage{true, icon};
    if (isCreated())
        icon->create();
    return icon;
}

} // namespace FX
