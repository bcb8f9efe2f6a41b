// Resource files: entries of the ZIP archive at the end of a file, read
// with libzip through a window that starts where the archive starts.

#include "platform/resource_library.h"
#include "platform/byte_order.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/resource_table.h"
#include "platform/serialized_error.h"

namespace {

// Error codes (class 4, files and resources) and the identifiers of the
// places that report them.
constexpr uint32_t kErrorRead = 0x40001;
constexpr uint32_t kErrorSeek = 0x40005;
constexpr uint32_t kErrorMemory = 0x40006;
constexpr uint32_t kErrorCorrupt = 0x4000d;
constexpr uint32_t kLibraryId = 0x2c4b9d17;
constexpr uint32_t kReadSiteId = 0x5e7a1001;
constexpr uint32_t kRewindSiteId = 0x5e7a1002;

// ---------------------------------------------------------------------------
// Archive paths

bool HostPath(const char16_t* path, std::string& out) {
    // A refusal part of the way leaves the characters converted so far in `out`, so callers must
    // go by the result. An empty path is accepted.
    out.clear();
    if (path == nullptr)
        return false;
    for (const char16_t* p = path; *p != 0; ++p) {
        // One unit becomes one byte. Units below 0x100 keep their value, and 0xF880 to 0xF8FF give
        // their low byte, so 0xF8E4 becomes 0xE4. Anything else, such as 0x20AC, refuses the whole
        // path.
        const char16_t u = *p;
        char c;
        if (u < 0x100)
            c = static_cast<char>(u);
        else if (u >= 0xF880 && u <= 0xF8FF)
            c = static_cast<char>(u & 0xFF);
        else
            return false;
        out += c == '\\' ? '/' : c;
        if (out.size() > 4096)
            return false;
    }
    return true;
}

// The file of the module (shared object or program) that holds this code.
std::string OwnModulePath() {
    Dl_info info;
    link_map* map = nullptr;
    // The address of this very function leads to the module that contains it. The loader gives the
    // main program an empty name, and in that case the link below is read.
    if (dladdr1(reinterpret_cast<void*>(&OwnModulePath), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) != 0 &&
        map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0')
        return map->l_name;
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminator, so the length must come from `n`.
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool ReadAt(int fd, uint64_t at, void* buf, size_t n) {
    // A short read counts as a failure, so callers can rely on all `n` bytes. pread leaves the
    // file position alone.
    return pread(fd, buf, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
}

// Where the archive at the end of the file starts: the end-of-central-
// directory record gives the directory's size and its offset counted from
// the archive's start; the directory ends where that record (or the ZIP64
// record before it) begins.
bool FindArchiveStart(int fd, uint64_t fileSize, uint64_t& start) {
    constexpr uint64_t kEocdSize = 22;
    if (fileSize < kEocdSize)
        return false;
    // The record takes 22 bytes and its comment at most 65535, so it must begin within the last
    // 65557 bytes of the file.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEocdSize + 0xFFFF);
    std::vector<unsigned char> tail(tailSize);
    if (!ReadAt(fd, fileSize - tailSize, tail.data(), tail.size()))
        return false;
    // Goes backwards from the last place where a whole record fits. The decrement in the condition
    // lets the unsigned index reach 0 without wrapping.
    for (uint64_t i = tailSize - kEocdSize + 1; i-- > 0;) {
        const unsigned char* e = tail.data() + i;
        if (kv::Get32(e) != 0x06054b50)
            continue;
        const uint64_t eocdPos = fileSize - tailSize + i;
        const uint32_t commentLength = uint32_t(e[20]) | uint32_t(e[21]) << 8;
        // The signature can also occur by chance in data or in the comment. Only a record whose
        // comment ends exactly at the end of the file is accepted.
        if (eocdPos + kEocdSize + commentLength != fileSize)
            continue;
        uint64_t cdSize = kv::Get32(e + 12);
        uint64_t cdOffset = kv::Get32(e + 16);
        uint64_t cdEnd = eocdPos;
        if (cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
            // ZIP64: the locator lies right before the record, the ZIP64 record
            // right before the locator.
            unsigned char z[56];
            // The 20-byte locator and the 56-byte record need 76 bytes in front. Testing that
            // first keeps the subtraction from wrapping.
            if (eocdPos < 20 + sizeof z || !ReadAt(fd, eocdPos - 20 - sizeof z, z, sizeof z) ||
                kv::Get32(z) != 0x06064b50)
                return false;
            cdSize = kv::Get64(z + 40);
            cdOffset = kv::Get64(z + 48);
            cdEnd = eocdPos - 20 - sizeof z;
        }
        // The size is compared first, so that `cdEnd - cdSize` cannot wrap in the second test.
        if (cdSize > cdEnd || cdOffset > cdEnd - cdSize)
            return false;
        // Example: 1000 bytes of program, 300 of entries and a directory of 50 put `cdEnd` at
        // 1350. 1350 - 50 - 300 gives 1000, the length of what precedes the archive.
        start = cdEnd - cdSize - cdOffset;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Archives and data files

struct Archive {
    std::mutex lock; // libzip's archive is used by one thread at a time
    zip_t* zip = nullptr;
    uint64_t length = 0; // bytes from the archive's start to the file's end
    // The file's identity as it was when opened, which SameFile() compares with the present state
    // of the path.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    ~Archive() {
        // Closes without writing anything back and releases the source, which in turn closes the
        // underlying FILE.
        if (zip != nullptr)
            zip_discard(zip);
    }
};

bool SameFile(const Archive& a, const struct stat& st) {
    // A file swapped in by a rename shows another inode. One rewritten in place is noticed by its
    // size or its modification time, compared down to the nanosecond.
    return a.device == st.st_dev && a.inode == st.st_ino && a.size == st.st_size &&
           a.modified.tv_sec == st.st_mtim.tv_sec && a.modified.tv_nsec == st.st_mtim.tv_nsec;
}

std::shared_ptr<Archive> OpenArchive(const std::string& path) {
    // Ownership moves up step by step: the FILE takes over the descriptor, the source the FILE,
    // and the archive the source. Each failure below therefore releases just the outermost owner
    // reached so far.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    uint64_t start = 0;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !FindArchiveStart(fd, static_cast<uint64_t>(st.st_size), start)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    auto archive = std::make_shared<Archive>();
    archive->length = static_cast<uint64_t>(st.st_size) - start;
    archive->device = st.st_dev;
    archive->inode = st.st_ino;
    archive->size = st.st_size;
    archive->modified = st.st_mtim;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_filep_create(file, start, static_cast<zip_int64_t>(archive->length), &error);
    if (source == nullptr) {
        fclose(file);
        zip_error_fini(&error);
        return nullptr;
    }
    // ZIP_CHECKCONS makes libzip compare the directory with the entries' own headers and refuse an
    // archive where they disagree.
    archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive->zip == nullptr) {
        // A failed open leaves the source with the caller; freeing it also closes the FILE.
        zip_source_free(source);
        return nullptr;
    }
    return archive;
}

struct DataFile {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Archive>> archives;

    std::shared_ptr<Archive> get(const std::string& path) {
        // Held while the archive is opened too, so two threads asking for the same path do not
        // both open it.
        std::lock_guard<std::mutex> hold(lock);
        auto it = archives.find(path);
        struct stat st;
        if (it != archives.end() && stat(path.c_str(), &st) == 0 && SameFile(*it->second, st))
            return it->second;
        auto archive = OpenArchive(path);
        // Replaces a stale archive. Resources opened from the old one hold their own reference and
        // go on reading from it.
        if (archive)
            archives[path] = archive;
        else if (it != archives.end())
            archives.erase(it);
        return archive;
    }
};

// ---------------------------------------------------------------------------
// Errors, handed over in the serialized error form

struct LibraryError {
    uint32_t code = 0;
    uint32_t site = 0;
    std::string name;   // the resource
    std::string reason; // libzip's account of the failure
};

// One error record: an empty message, so that the code's own text is
// shown, and the 8-bit parameters "name" (the resource) and "reason"
// (libzip's account).
size_t SerializeError(const LibraryError& e, void* buffer, size_t capacity) {
    SerializedErrorWriter writer;
    writer.AddError(e.code, e.site, kLibraryId, "");
    writer.AddNarrow("name", e.name);
    if (!e.reason.empty())
        writer.AddNarrow("reason", e.reason);
    return writer.CopyTo(buffer, capacity);
}

uint32_t CodeOfZipError(int zipError) {
    // Damaged data and unsupported compression both count as corrupt. Codes not listed are
    // reported as read errors.
    switch (zipError) {
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_NOZIP:
        return kErrorCorrupt;
    case ZIP_ER_MEMORY:
        return kErrorMemory;
    case ZIP_ER_SEEK:
        return kErrorSeek;
    default:
        return kErrorRead;
    }
}

// ---------------------------------------------------------------------------
// Resource files

struct ResourceFile {
    // Keeps the archive alive for as long as the stream needs it, even after its data file was
    // closed.
    std::shared_ptr<Archive> archive;
    zip_uint64_t index = 0;
    uint64_t size = 0;
    std::string name;
    zip_file_t* stream = nullptr; // guarded by the archive's lock
    LibraryError error;           // code 0: none

    ~ResourceFile() {
        // The guard ends with this body, before the members are destroyed. That order matters
        // because `archive` may hold the last reference to the mutex.
        std::lock_guard<std::mutex> hold(archive->lock);
        if (stream != nullptr)
            zip_fclose(stream);
    }

    void fail(uint32_t code, uint32_t site, const char* reason) {
        // The first failure stays until a rewind succeeds, so a later one cannot hide the cause.
        if (error.code != 0)
            return;
        error.code = code;
        error.site = site;
        error.name = name.substr(0, 1024);
        // Copied, because libzip's text belongs to an error object that can go away with the
        // stream or the archive.
        error.reason = reason != nullptr ? reason : "";
    }
};

ResourceTable<DataFile>& DataFiles() { return StaticResourceTable<DataFile>(); }
ResourceTable<ResourceFile>& Files() { return StaticResourceTable<ResourceFile>(); }

// At unload the open files and data files go.
struct UnloadFiles {
    ~UnloadFiles() {
        Files().Clear();
        DataFiles().Clear();
    }
} g_unloadFiles;

std::string EntryName(const char* name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// Sizes that an intact entry of this archive can have.
bool PlausibleSizes(const zip_stat_t& st, uint64_t archiveLength) {
    const zip_uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    // An entry that lacks one of the three values cannot be judged and is refused.
    if ((st.valid & need) != need)
        return false;
    if (st.comp_size > archiveLength)
        return false;
    // Stored data is not compressed, so differing sizes mean a damaged entry.
    if (st.comp_method == ZIP_CM_STORE)
        return st.size == st.comp_size;
    // Deflate and the other methods expand at most about 1032 times.
    return st.size <= st.comp_size * 1032 + 1024;
}

bool OpenResource(ResourceHandle* handle, const char16_t* archivePath, const char* name,
                  ResourceHandle dataFile) {
    if (handle == nullptr)
        return false;
    *handle = 0;
    std::string path;
    if (name == nullptr || *name == '\0' || !HostPath(archivePath, path))
        return false;
    if (path.empty())
        path = OwnModulePath();
    std::shared_ptr<Archive> archive;
    // A data file handle found in the table shares its cached archives. With any other value, the
    // archive is opened for this one resource and goes away with it.
    if (auto cache = DataFiles().Get(dataFile))
        archive = cache->get(path);
    else
        archive = OpenArchive(path);
    if (!archive)
        return false;

    // Declared outside the locked block on purpose. On an early return the guard is released
    // first, and only then does ~ResourceFile() take the same mutex; the reverse order would
    // deadlock.
    auto file = std::make_shared<ResourceFile>();
    file->archive = archive;
    file->name = name;
    {
        std::lock_guard<std::mutex> hold(archive->lock);
        const std::string wanted = EntryName(name);
        // The exact spelling comes first, so an archive with both "Menu" and "menu" still gives
        // the one asked for.
        zip_int64_t index = zip_name_locate(archive->zip, wanted.c_str(), 0);
        if (index < 0)
            index = zip_name_locate(archive->zip, wanted.c_str(), ZIP_FL_NOCASE);
        if (index < 0)
            return false;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive->zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
            return false;
        // A name ending in a slash is a directory entry and has no content to read. The test for
        // an empty name keeps the index from going below 0.
        if ((st.valid & ZIP_STAT_NAME) && st.name != nullptr && *st.name != '\0' &&
            st.name[strlen(st.name) - 1] == '/')
            return false;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return false;
        if (!PlausibleSizes(st, archive->length))
            return false;
        file->index = static_cast<zip_uint64_t>(index);
        file->size = st.size;
        // Opening the stream now makes an unreadable entry fail here and not at the first read.
        file->stream = zip_fopen_index(archive->zip, file->index, 0);
        if (file->stream == nullptr)
            return false;
    }
    *handle = Files().Add(std::move(file));
    // A handle of 0 stands for failure, so a table that hands out none makes the whole call fail.
    return *handle != 0;
}

} // namespace

bool OpenResourceFileExtApi(ResourceHandle* handle, const char16_t* archivePath, const char* name,
                            ResourceHandle dataFile) {
    return OpenResource(handle, archivePath, name, dataFile);
}

bool OpenResourceFileZipApi(ResourceHandle* handle, const char16_t* archivePath, const char* name,
                            ResourceHandle dataFile) {
    // Behaves exactly like OpenResourceFileExtApi; both names lead to the same function.
    return OpenResource(handle, archivePath, name, dataFile);
}

void CloseResourceFileApi(ResourceHandle handle) { Files().Remove(handle); }

bool RewindResourceFileApi(ResourceHandle handle) {
    auto file = Files().Get(handle);
    if (!file)
        return false;
    std::lock_guard<std::mutex> hold(file->archive->lock);
    // The stream is already null when an earlier rewind failed, and a further attempt is allowed.
    if (file->stream != nullptr)
        zip_fclose(file->stream);
    // Starts over by opening the entry again, which also works for compressed data, where going
    // back in the stream is not generally possible.
    file->stream = zip_fopen_index(file->archive->zip, file->index, 0);
    if (file->stream == nullptr) {
        zip_error_t* e = zip_get_error(file->archive->zip);
        // If a read error is already recorded, fail() keeps that one. The stream stays null, so
        // reads are refused until a rewind succeeds.
        file->fail(kErrorSeek, kRewindSiteId, zip_error_strerror(e));
        return false;
    }
    // Cleared only after the new stream exists; from here on reads are accepted again.
    file->error = LibraryError();
    return true;
}

bool SizeResourceFileApi(ResourceHandle handle, uint64_t* size) {
    auto file = Files().Get(handle);
    // Needs no lock, because the size is set before the handle exists and is not changed
    // afterwards.
    if (!file || size == nullptr)
        return false;
    *size = file->size;
    return true;
}

bool ReadResourceFileApi(ResourceHandle handle, void* buffer, uint32_t count, uint32_t* done) {
    // Set before the other checks, so a refused call also reports 0 bytes.
    if (done != nullptr)
        *done = 0;
    auto file = Files().Get(handle);
    // A null buffer is accepted only together with a count of 0.
    if (!file || done == nullptr || (buffer == nullptr && count != 0))
        return false;
    std::lock_guard<std::mutex> hold(file->archive->lock);
    // After a failure the stream's position is not to be relied on, so reading stops until
    // RewindResourceFileApi() succeeds.
    if (file->error.code != 0 || file->stream == nullptr)
        return false;
    char* out = static_cast<char*>(buffer);
    while (*done < count) {
        // zip_fread may deliver less than asked, so the loop goes on until `count` is reached or
        // the entry ends.
        const zip_int64_t n = zip_fread(file->stream, out + *done, count - *done);
        if (n < 0) {
            zip_error_t* e = zip_file_get_error(file->stream);
            // `*done` keeps the bytes that arrived before the failure, although the call returns
            // false.
            file->fail(CodeOfZipError(zip_error_code_zip(e)), kReadSiteId, zip_error_strerror(e));
            return false;
        }
        if (n == 0)
            break;
        *done += static_cast<uint32_t>(n);
    }
    return true;
}

bool GetResourceFileErrorApi(ResourceHandle handle, void* buffer, uint32_t /*reserved*/) {
    auto file = Files().Get(handle);
    if (!file || buffer == nullptr)
        return false;
    LibraryError error;
    {
        // Takes a copy under the lock and serializes it afterwards, so other users of the archive
        // do not wait for that work.
        std::lock_guard<std::mutex> hold(file->archive->lock);
        error = file->error;
    }
    // The caller's buffer must hold kResourceErrorBufferSize bytes, since no size is passed in.
    // The result is also false when no error is recorded.
    return error.code != 0 && SerializeError(error, buffer, kResourceErrorBufferSize) != 0;
}

// The cache starts empty; archives enter it when resources are opened with this handle.
ResourceHandle InitResourceDataFileApi() { return DataFiles().Add(std::make_shared<DataFile>()); }

// Resources already opened through the data file stay readable, because they hold their archive
// themselves.
void CloseResourceDataFileApi(ResourceHandle dataFile) { DataFiles().Remove(dataFile); }
