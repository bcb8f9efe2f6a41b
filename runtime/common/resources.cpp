/*
 * Reads files out of an archive, the module's own or a named one, and hands them on as input
 * files, whole buffers, a parsed document or single strings. SIFileWrapper keeps a failed library
 * call as an error inside the file, and the openers return a wrapper only when its open left no
 * error. load_resource_file goes through the replaceable hook, while the accessors and the string
 * loader call the library directly. The process-wide objects are function-local statics, made on
 * first use and torn down at exit.
 */
#include "runtime/common/resources.h"

#include <memory>
#include <new>

#include "platform/resource_library.h"
#include "runtime/common/error.h"
#include "runtime/common/message_table.h"
#include "runtime/markup/xml_reader.h"

// The initial value is a constant, so the hook is already set when the first dynamic initialiser
// runs and needs it to load the messages.
std::atomic<resource_open_function> resource_open_hook{open_module_resource};

namespace {

// The process-wide data file of the default opener and the string loader,
// made on first use and closed at process exit.
struct process_data_file {
    uint32_t handle = InitResourceDataFileApi();
    ~process_data_file() { CloseResourceDataFileApi(handle); }
};

uint32_t data_file() {
    static process_data_file file;
    return file.handle;
}

constexpr uint32_t kWrapperId2 = 0x69d109ca;

} // namespace

// ---- SIFileWrapper --------------------------------------------------------------

SIFileWrapper::SIFileWrapper(const char* name, open_mode mode, uint32_t data_file, const char16_t* archive)
    : mode_(mode) {
    if (mode == module_file)
        OpenResourceFileExtApi(&handle_, archive, name, data_file);
    else
        OpenResourceFileZipApi(&handle_, archive, name, data_file);
    if (handle_ == 0)
        set_error(Common::Error(0xb3e2bad8, kWrapperId2, 0x40011, message_text(1073)));
}

SIFileWrapper::~SIFileWrapper() {
    if (handle_ != 0)
        CloseResourceFileApi(handle_);
}

// A failure of the library: its own description when it gives one, else the
// error of the operation.
void SIFileWrapper::fail(uint32_t id1, uint32_t code, unsigned message) {
    if (!good())
        return;
    alignas(8) unsigned char buffer[kResourceErrorBufferSize];
    if (GetResourceFileErrorApi(handle_, buffer, 0)) {
        Common::Error e = Common::read_serialized_error(buffer, sizeof buffer);
        // A description that decodes to no error is passed over, so that a failed call still
        // leaves the generic error below.
        if (!e.ok()) {
            set_error(e);
            return;
        }
    }
    set_error(Common::Error(id1, kWrapperId2, code, message_text(message)));
}

void SIFileWrapper::read(void* buffer, uint32_t n, uint32_t& count) {
    count = 0;
    if (!good())
        return;
    uint32_t done = 0;
    const bool ok = ReadResourceFileApi(handle_, buffer, n, &done);
    // A count above n would claim bytes beyond the caller's buffer, so it is taken as nothing
    // read. The count is settled before the failure is reported, so bytes delivered by a failing
    // read still advance position_.
    count = done <= n ? done : 0;
    position_ += count;
    if (!ok)
        fail(0xb3e2bb08, 0x40001, 1082);
}

void SIFileWrapper::unsupported() {
    if (good())
        set_error(Common::Error(0xb3e2bae4, kWrapperId2, 0x4000e, message_text(1099)));
}

// The result is 0 whether or not the rewind worked, so callers have to test good(). When the
// library call fails, position_ keeps its old value.
int64_t SIFileWrapper::rewind() {
    if (good() && !RewindResourceFileApi(handle_))
        fail(0xb3e2baf7, 0x40005, 1090);
    else
        position_ = 0;
    return 0;
}

int64_t SIFileWrapper::size() {
    uint64_t size = 0;
    if (good() && !SizeResourceFileApi(handle_, &size)) {
        fail(0xb3e2bafe, 0x40001, 1082);
        size = 0;
    }
    return size > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(size);
}

int64_t SIFileWrapper::remaining() {
    // size() may itself record an error, hence good() is tested after it. With a size of 100 and
    // 30 bytes read the result is 70.
    const int64_t total = size();
    if (!good())
        return -1;
    return uint64_t(total) > position_ ? total - int64_t(position_) : 0;
}

// ---- the hook and the whole-resource loader ----------------------------------------

si_file* open_module_resource(const char* name) {
    const std::u16string archive = module_path_string();
    std::unique_ptr<SIFileWrapper> file(
        new SIFileWrapper(name, SIFileWrapper::module_file, data_file(), archive.c_str()));
    return file->good() ? file.release() : nullptr;
}

char* load_resource_file(const char* name, uint32_t* size) {
    // One copy serves both the null test and the call, so a replacement by another thread cannot
    // come between them.
    resource_open_function open = resource_open_hook;
    std::unique_ptr<si_file> file(open ? open(name) : nullptr);
    if (!file)
        return nullptr;
    const int64_t length = file->size();
    // A resource that does not fit 32 bits cannot be one of ours.
    if (!file->good() || length <= 0 || length > int64_t(UINT32_MAX))
        return nullptr;
    // The size is written before the allocation and the read, so it can be set although the result
    // is null; callers should test the pointer.
    if (size)
        *size = uint32_t(length);
    char* data = new (std::nothrow) char[std::size_t(length)];
    if (!data)
        return nullptr;
    read_exact(*file, data, uint32_t(length));
    if (!file->good()) {
        delete[] data;
        return nullptr;
    }
    return data;
}

// ---- accessors -------------------------------------------------------------------------

namespace Common {

ResourceAccessor::~ResourceAccessor() = default;

DynamicResourceAccessor::DynamicResourceAccessor(const char16_t* archive)
    : archive_(archive ? archive : u"") {}

DynamicResourceAccessor::~DynamicResourceAccessor() {
    if (data_file_ != 0)
        CloseResourceDataFileApi(data_file_);
}

si_file* DynamicResourceAccessor::open(const char16_t* name) {
    if (data_file_ == 0)
        data_file_ = InitResourceDataFileApi();
    // Resource names are 8-bit; a wide name that is not cannot name one.
    std::string narrow;
    if (!name) {
        narrow = kDefaultResourceName;
    } else {
        for (const char16_t* p = name; *p; ++p) {
            if (*p > 0xFF)
                return nullptr;
            narrow += char(*p);
        }
    }
    std::unique_ptr<SIFileWrapper> file(
        new SIFileWrapper(narrow.c_str(), SIFileWrapper::zip_archive, data_file_, archive_.c_str()));
    return file->good() ? file.release() : nullptr;
}

DynamicResourceAccessor* CreateDynamicResourceAccessor(const char16_t* archive) {
    return new DynamicResourceAccessor(archive);
}

ModuleResourceAccessor::~ModuleResourceAccessor() { delete accessor; }

namespace {

// The module's accessor with its default resource read into the document.
struct module_accessor : ModuleResourceAccessor {
    module_accessor() {
        const std::u16string path = module_path_string();
        accessor = CreateDynamicResourceAccessor(path.c_str());
        std::unique_ptr<si_file> file(accessor->open(nullptr));
        if (file) {
            unsigned line = 0, column = 0;
            parse_xml(document, *file, line, column); // the result is not used
        }
    }
};

} // namespace

ModuleResourceAccessor* GetResourceAccessor() {
    // Made once, under the guard of a function-local static; destroyed at exit.
    static module_accessor record;
    // The record is built only once, so a default resource that gave no root is not tried again
    // and later calls return null too.
    return record.document.root() ? &record : nullptr;
}

namespace {

struct string_loader {
    uint32_t handle = 0;
    string_loader() {
        const std::u16string path = module_path_string();
        // data_file() runs while the loader is being constructed, so the shared data file is
        // complete first. Statics are destroyed in reverse order, which closes it only after the
        // loader has been freed.
        CreateResourceLoaderApi(&handle, path.c_str(), kDefaultResourceName, data_file());
    }
    ~string_loader() { FreeResourceLoaderApi(handle); }
};

} // namespace

const char16_t* GetResourceString(const char* name) {
    static string_loader loader;
    if (!name || !ValidResourceLoaderApi(loader.handle))
        return nullptr;
    return StringResourceLoaderApi(loader.handle, name);
}

} // namespace Common
