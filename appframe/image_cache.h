// FXKImageCache: the application's images and icons, by resource name or by
// the address of PNG data, made once and kept until the cache is cleared or
// goes (freed through the toolkit's freeImageStub).
//
// A missing resource, or one that is not a whole PNG, gives null and is not
// kept (a later call tries again); data that is no PNG is kept as null, since
// the same address gives the same bytes. Images and icons of one name are
// kept apart. GUI thread only; no lock.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <string>

#include "platform/toolkit/fxapp.h"

namespace FX {

class FXKImageCache {
public:
    explicit FXKImageCache(FXToolkitApp& app) : app_(app) {}
    ~FXKImageCache() { Clear(); }
    FXKImageCache(const FXKImageCache&) = delete;
    FXKImageCache& operator=(const FXKImageCache&) = delete;

    // `options` are the toolkit's image options as they stand (the
    // application puts in its defaults).
    FXImage* Image(const char* name, FXuint options);
    FXImage* Image(const void* data, FXuint size, FXuint options);
    FXIcon* Icon(const char* name, FXuint options, FXColor transparent);
    FXIcon* Icon(const void* data, FXuint size, FXuint options, FXColor transparent);

    // Whether the image is one the cache keeps (and so frees itself).
    bool Contains(const FXImage* image) const;

    // Frees every image: images by data, by name, then icons by data, by name.
    void Clear();

private:
    template <class T>
    struct Table {
        std::map<const void*, T*> byData;
        std::map<std::string, T*> byName;
    };
    template <class T>
    void FreeTable(Table<T>& table);

    FXToolkitApp& app_;
    Table<FXImage> images_;
    Table<FXIcon> icons_;
};

} // namespace FX
