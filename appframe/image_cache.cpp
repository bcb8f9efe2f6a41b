/*
 * Makes images and icons on first request and returns the same object for later ones. Each kind
 * has its own table with two maps, one for resources by name and one for data in memory by its
 * pointer. The cache keeps what it makes until Clear() releases it, so callers only borrow the
 * pointers.
 */
#include "appframe/image_cache.h"

#include <cstdint>
#include <memory>

#include "platform/toolkit/fximage.h"
#include "runtime/common/resources.h"

namespace FX {

namespace {

// A resource's bytes, or null when it is missing.
std::unique_ptr<char[]> loadResource(const char* name, uint32_t& size) {
    size = 0;
    return std::unique_ptr<char[]>(load_resource_file(name, &size));
}

} // namespace

FXImage* FXKImageCache::Image(const char* name, FXuint options) {
    if (!name)
        return nullptr;
    // A hit ignores options: those of the first request for a name decide how the picture is made.
    auto it = images_.byName.find(name);
    if (it != images_.byName.end())
        return it->second;
    uint32_t size;
    std::unique_ptr<char[]> data = loadResource(name, size);
    if (!data)
        return nullptr;
    FXImage* made = makePNGImage(&app_, data.get(), size, options);
    // A failed decode is not stored, so the next request loads the resource again.
    if (made)
        images_.byName[name] = made;
    return made;
}

FXImage* FXKImageCache::Image(const void* data, FXuint size, FXuint options) {
    if (!data)
        return nullptr;
    auto it = images_.byData.find(data);
    if (it != images_.byData.end())
        return it->second;
    FXImage* made = app_.loadImageStub(data, size, options);
    // Unlike the lookup by name, a null result is stored too, so data that failed once is not
    // tried again.
    images_.byData[data] = made;
    return made;
}

FXIcon* FXKImageCache::Icon(const char* name, FXuint options, FXColor transparent) {
    if (!name)
        return nullptr;
    auto it = icons_.byName.find(name);
    if (it != icons_.byName.end())
        return it->second;
    uint32_t size;
    std::unique_ptr<char[]> data = loadResource(name, size);
    if (!data)
        return nullptr;
    FXIcon* made = makePNGIcon(&app_, data.get(), size, options, transparent);
    if (made)
        icons_.byName[name] = made;
    return made;
}

FXIcon* FXKImageCache::Icon(const void* data, FXuint size, FXuint options, FXColor transparent) {
    if (!data)
        return nullptr;
    auto it = icons_.byData.find(data);
    if (it != icons_.byData.end())
        return it->second;
    FXIcon* made = app_.loadIconStub(data, size, options, transparent);
    icons_.byData[data] = made;
    return made;
}

template <class T>
void FXKImageCache::FreeTable(Table<T>& table) {
    // Pointers handed out earlier must not be used after this; once the maps are empty, a new
    // request makes a new object.
    for (auto& i : table.byData)
        app_.freeImageStub(i.second);
    for (auto& i : table.byName)
        app_.freeImageStub(i.second);
    table.byData.clear();
    table.byName.clear();
}

bool FXKImageCache::Contains(const FXImage* image) const {
    // The data maps can hold null for failed loads, so without this test a null image could count
    // as cached.
    if (!image)
        return false;
    for (const auto& i : images_.byData)
        if (i.second == image)
            return true;
    for (const auto& i : images_.byName)
        if (i.second == image)
            return true;
    for (const auto& i : icons_.byData)
        if (i.second == image)
            return true;
    for (const auto& i : icons_.byName)
        if (i.second == image)
            return true;
    return false;
}

void FXKImageCache::Clear() {
    FreeTable(images_);
    FreeTable(icons_);
}

} // namespace FX
