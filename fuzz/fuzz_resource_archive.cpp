// The resource archive reader: the input is written as an archive file and
// read through the resource accessor, the file wrapper and the string
// loader. No fault, whatever the archive holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/resource_library.h"
#include "runtime/common/resources.h"

namespace {

// A file of this process, named once (plain storage: it outlives every
// static destructor).
const char* archive_file() {
    static char path[64];
    if (!path[0])
        std::snprintf(path, sizeof path, "/tmp/kv_fuzz_archive_%d.zip", int(getpid()));
    return path;
}

void read_through(si_file& f) {
    char buf[4096];
    uint32_t n = 0;
    (void)f.size();
    for (int pass = 0; pass < 2; ++pass) {
        do {
            f.read(buf, sizeof buf, n);
        } while (n != 0 && f.good());
        f.rewind();
    }
}

struct cleanup {
    ~cleanup() { std::remove(archive_file()); }
} g_cleanup;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    FILE* f = std::fopen(archive_file(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::string narrow = archive_file();
    const std::u16string path(narrow.begin(), narrow.end());

    std::unique_ptr<Common::DynamicResourceAccessor> accessor(
        Common::CreateDynamicResourceAccessor(path.c_str()));
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"ob_boot_dynamic.msg", u"a",
                                 u"data.bin", u"dir/x.png", u"DIR\\X.PNG"}) {
        std::unique_ptr<si_file> file(accessor->open(name));
        if (file)
            read_through(*file);
    }
    uint32_t loader = 0;
    CreateResourceLoaderApi(&loader, path.c_str(), kDefaultResourceName, 0);
    if (ValidResourceLoaderApi(loader)) {
        for (const char* name : {"KELVANE_INTERNAL", "password", "a"}) {
            const char16_t* s = StringResourceLoaderApi(loader, name);
            while (s && *s)
                ++s;
        }
        (void)CommonStringResourceLoaderApi(loader);
    }
    FreeResourceLoaderApi(loader);
    return 0;
}
