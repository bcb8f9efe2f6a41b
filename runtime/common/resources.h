// Access to the module's resources: files of the ZIP archive appended to the
// module's own file, read through the platform's resource library.
//
// Everything that reads a resource goes through the resource-open hook or
// an accessor, so that the boot menu can put an opener of its own in front
// (it keeps the previous hook and calls it first).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "runtime/markup/file.h"
#include "runtime/markup/xml_node.h"

constexpr const char* kDefaultResourceName = "ob_boot_dynamic.xml";

// Opens a resource by 8-bit name: a new file owned by the caller, or null.
using resource_open_function = si_file* (*)(const char* name);

// The process-wide hook, read afresh at every open (atomic: it may be
// replaced while other threads open resources). Its initial value is
// open_module_resource. Replace it with plain assignment; call a copy:
//   resource_open_function open = resource_open_hook;
extern std::atomic<resource_open_function> resource_open_hook;

// The default opener: the resource of the archive appended to the module's
// own file (the module path), or null when it cannot be opened.
si_file* open_module_resource(const char* name);

// The whole resource in a new[] buffer (freed by the caller with delete[]),
// or null when the resource is missing, empty or cannot be read. size, when
// given, receives the size (it is not written when the result is null for
// a missing or empty resource).
char* load_resource_file(const char* name, uint32_t* size);

// An input file over a resource of the library. A failed open leaves the
// open error in the file; later failures keep the first error. When the
// library describes a failure itself, that description is the error.
class SIFileWrapper : public si_file {
public:
    enum open_mode {
        zip_archive = 0,
        module_file = 1
    };

    SIFileWrapper(const char* name, open_mode mode, uint32_t data_file, const char16_t* archive);
    ~SIFileWrapper() override;

    void read(void* buffer, uint32_t n, uint32_t& count) override;
    void unsupported() override;
    int64_t rewind() override;
    int64_t size() override;
    // The entry's size less what was read since the open or the last rewind.
    int64_t remaining() override;

    // How the resource was opened: the module's own file or a named archive.
    open_mode mode() const { return mode_; }

private:
    void fail(uint32_t id1, uint32_t code, unsigned message);

    uint32_t handle_ = 0;
    open_mode mode_;
    uint64_t position_ = 0; // bytes read since the open or the last rewind
};

namespace Common {

class ResourceAccessor {
public:
    virtual ~ResourceAccessor();
    // Opens a resource by wide name (null: the default resource); a new file
    // holding no error, or null.
    virtual si_file* open(const char16_t* name) = 0;
};

// Opens resources of a named archive.
class DynamicResourceAccessor : public ResourceAccessor {
public:
    explicit DynamicResourceAccessor(const char16_t* archive);
    ~DynamicResourceAccessor() override;
    si_file* open(const char16_t* name) override;

private:
    uint32_t data_file_ = 0;
    std::u16string archive_;
};

DynamicResourceAccessor* CreateDynamicResourceAccessor(const char16_t* archive);

// The process-wide accessor of the module's own archive with its parsed
// default resource "ob_boot_dynamic.xml". Callers copy the document and never
// free the record.
struct ModuleResourceAccessor {
    xml_document document;
    DynamicResourceAccessor* accessor = nullptr;

    ModuleResourceAccessor() = default;
    ModuleResourceAccessor(const ModuleResourceAccessor&) = delete;
    ModuleResourceAccessor& operator=(const ModuleResourceAccessor&) = delete;
    ~ModuleResourceAccessor();
};

// Made on first use (once, whatever the threads); null when the default
// resource did not yield an element tree.
ModuleResourceAccessor* GetResourceAccessor();

// A named string of the module's "string" elements, or null when the string
// or the loader is missing.
const char16_t* GetResourceString(const char* name);

constexpr uint32_t ErrorCodeClass(uint32_t code) { return code >> 16; }

} // namespace Common
