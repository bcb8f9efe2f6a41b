/*
 * Maps DOS-style names onto a host directory and serves the files below it as OSFile objects.
 * Opening, checking and creating share one path: the name is split and checked, its directories
 * are opened one after another relative to the previous descriptor, and the last part is looked up
 * in the directory reached. A reader owns its descriptor and a buffer. A writer also owns the
 * directory descriptor, which it needs at the end to rename its temporary file. Both keep their
 * first error code and delete themselves in close() or discard(), so the pointer is dead after
 * either call.
 */
#include "platform/osfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr size_t kMaxNameLength = 1024;
constexpr size_t kMaxPartLength = 255;

// Splits a DOS name into its parts; false when the name is refused.
bool splitName(const char* name, std::vector<std::string>& parts) {
    if (name == nullptr || *name == '\0')
        return false;
    // strnlen stops one past the limit, so a very long name costs a bounded scan: 1024 characters
    // pass, 1025 are refused.
    if (strnlen(name, kMaxNameLength + 1) > kMaxNameLength)
        return false;
    const char* p = name;
    // Only one leading separator is dropped. A second one produces an empty part, and a lone
    // separator leaves nothing but an empty part, so both are refused below.
    if (*p == '\\' || *p == '/')
        ++p;
    std::string part;
    for (;; ++p) {
        const char c = *p;
        if (c == '\0' || c == '\\' || c == '/') {
            // The end of the name also closes a part, so "a\b" gives "a" and "b", while "a\\b" and
            // "a\" fail on an empty part.
            if (part.empty() || part.size() > kMaxPartLength)
                return false;
            // npos means that the part holds nothing but dots. ".." stops here, before any system
            // call could climb with it; "..a" passes.
            if (part.find_first_not_of('.') == std::string::npos)
                return false;
            parts.push_back(part);
            part.clear();
            if (c == '\0')
                break;
            continue;
        }
        // Without the cast, bytes from 0x80 up would be negative where char is signed, compare
        // below 0x20 and be refused as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == ':')
            return false;
        part += c;
    }
    return true;
}

// Folds only A to Z by hand, so the result does not depend on the locale; bytes from 0x80 up must
// match exactly.
bool equalNoCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    // Both strings must end together, otherwise "ab" would match "abc".
    return a[i] == '\0' && i == b.size();
}

// The name of the entry of `dir` that matches `part` (the exact name first,
// else the smallest of the names equal without regard to case).
bool findEntry(int dir, const std::string& part, std::string& found) {
    struct stat st;
    // A symbolic link is found here as an entry of its own. The opens that follow use O_NOFOLLOW
    // and turn it down.
    if (fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        found = part;
        return true;
    }
    // Opening "." again gives the scan its own read position and a descriptor that closedir may
    // close; `dir` stays with the caller.
    const int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        // fdopendir takes over the descriptor only when it succeeds.
        close(fd);
        return false;
    }
    bool any = false;
    while (const dirent* e = readdir(d)) {
        // Taking the smallest name makes the choice independent of the order readdir delivers: for
        // "readme", "README" wins over "Readme" because 'E' sorts before 'e'.
        if (equalNoCase(e->d_name, part) && (!any || found.compare(e->d_name) > 0)) {
            found = e->d_name;
            any = true;
        }
    }
    closedir(d);
    return any;
}

// Walks the directories of all parts but the last; answers the descriptor of
// the last part's directory (the caller closes it) or -1.
int openParentDirectory(int root, const std::vector<std::string>& parts) {
    // Works on a duplicate, so the loop can close what it leaves without closing the root. A name
    // of one part returns this duplicate, which the caller closes like any other.
    int dir = fcntl(root, F_DUPFD_CLOEXEC, 0);
    // For "a\b\c" this opens "a", then "b" inside it, and leaves "c" to the caller. A failed step
    // sets `dir` to -1 and ends the loop.
    for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
        std::string found;
        int next = -1;
        if (findEntry(dir, parts[i], found))
            next = openat(dir, found.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(dir);
        dir = next;
    }
    return dir;
}

// The directory holding the last part of `name` (the caller closes it) and
// that part's entry in it (`found`, empty when there is none; `last` the part
// as named); -1 when the name is refused or a directory on the way is missing.
int locate(int root, const char* name, std::string& found, std::string* last = nullptr) {
    std::vector<std::string> parts;
    found.clear();
    if (root < 0 || !splitName(name, parts))
        return -1;
    const int dir = openParentDirectory(root, parts);
    // A missing last part is not a failure: create() needs the directory even then, and the other
    // callers test `found` for being empty.
    if (dir >= 0 && !findEntry(dir, parts.back(), found))
        found.clear();
    if (last)
        *last = parts.back();
    return dir;
}

// A file opened for reading. Reads go through a buffer, so that callers
// that take a byte at a time do not make a system call per byte.
class ReadFile final : public OSFile {
public:
    explicit ReadFile(int fd) : fd_(fd) {}

    bool read(void* buffer, uint32_t count, uint32_t& done) override {
        done = 0;
        char* out = static_cast<char*>(buffer);
        while (done < count) {
            if (next_ == end_) {
                // Large reads bypass the buffer once it is drained.
                const bool direct = count - done >= kBufferSize;
                // A request for 20000 bytes on an empty buffer goes straight to the caller's
                // memory. One for 5000 fills the buffer, and if all 16384 bytes arrive, 11384 stay
                // for later calls.
                const ssize_t n =
                    direct ? ::read(fd_, out + done, count - done) : ::read(fd_, buffer_, kBufferSize);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    fail(kOSFileErrorRead);
                    return false;
                }
                // The end of the file is not an error: the call returns true with a short `done`.
                if (n == 0)
                    break;
                if (direct) {
                    done += static_cast<uint32_t>(n);
                    continue;
                }
                next_ = 0;
                end_ = static_cast<uint32_t>(n);
            }
            const uint32_t take = std::min(count - done, end_ - next_);
            std::memcpy(out + done, buffer_ + next_, take);
            next_ += take;
            done += take;
        }
        return true;
    }

    bool write(const void*, uint32_t, uint32_t& done) override {
        done = 0;
        fail(kOSFileErrorUnsupported);
        return false;
    }

    int64_t seek(int64_t offset, OSFileOrigin origin) override {
        const int whence = origin == OSFileOrigin::Begin     ? SEEK_SET
                           : origin == OSFileOrigin::Current ? SEEK_CUR
                                                             : SEEK_END;
        // The system's position is past the bytes still buffered.
        const int64_t buffered = end_ - next_;
        // Example: 16384 bytes were buffered and 100 taken, so the system stands at 16384 and the
        // caller at 100. Moving by +10 becomes 10 - 16284 = -16274, which lands on 110.
        if (origin == OSFileOrigin::Current)
            offset -= buffered;
        const off_t at = lseek(fd_, static_cast<off_t>(offset), whence);
        if (at < 0) {
            fail(kOSFileErrorSeek);
            return -1;
        }
        // The buffer is dropped only after lseek succeeded, so a failed seek leaves the reading
        // position as it was.
        next_ = end_ = 0;
        return at;
    }

    int64_t size() override {
        struct stat st;
        if (fstat(fd_, &st) != 0) {
            // The result 0 is also that of an empty file; error() tells the two apart.
            fail(kOSFileErrorRead);
            return 0;
        }
        return st.st_size;
    }

    uint32_t error() const override { return error_; }

    bool close() override {
        delete this;
        return true;
    }
    void discard() override { delete this; }

private:
    // Private, so code outside the class can end the object only through close() or discard().
    ~ReadFile() override { ::close(fd_); }
    void fail(uint32_t code) {
        if (error_ == 0)
            error_ = code;
    }
    static constexpr uint32_t kBufferSize = 16 * 1024;
    int fd_;
    uint32_t error_ = 0;
    uint32_t next_ = 0, end_ = 0; // the unread bytes of buffer_
    char buffer_[kBufferSize];
};

// A created file: written under a temporary name in its directory and given
// its name when it is closed, so that a file is never left half-written.
class WriteFile final : public OSFile {
public:
    WriteFile(int dir, std::string name, std::string temp, int fd)
        : dir_(dir), name_(std::move(name)), temp_(std::move(temp)), fd_(fd) {}

    bool read(void*, uint32_t, uint32_t& done) override {
        done = 0;
        fail(kOSFileErrorUnsupported);
        return false;
    }

    bool write(const void* buffer, uint32_t count, uint32_t& done) override {
        done = 0;
        const char* in = static_cast<const char*>(buffer);
        while (done < count) {
            const ssize_t n = ::write(fd_, in + done, count - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno == ENOSPC || errno == EDQUOT ? kOSFileErrorDiskFull : kOSFileErrorWrite);
                break;
            }
            // Without this exit, a write that accepts nothing would repeat forever.
            if (n == 0) {
                fail(kOSFileErrorDiskFull);
                break;
            }
            done += static_cast<uint32_t>(n);
        }
        // Bytes accepted before a failure count too, so size() includes the part of a failed write
        // that went through.
        written_ += done;
        return done == count;
    }

    int64_t seek(int64_t, OSFileOrigin) override {
        fail(kOSFileErrorUnsupported);
        return -1;
    }

    int64_t size() override { return written_; }
    uint32_t error() const override { return error_; }

    bool close() override {
        // One failed write is enough to give the file up. fsync comes before the rename, so that
        // the final name does not point at data the disk has yet to receive.
        bool kept = error_ == 0 && fsync(fd_) == 0;
        // ::close stands left of the && so that it runs even when `kept` is already false; the
        // other way round the descriptor would leak.
        kept = ::close(fd_) == 0 && kept;
        // Keeps the destructor from closing the same number again, which another thread may have
        // been given by then.
        fd_ = -1;
        if (kept)
            kept = renameat(dir_, temp_.c_str(), dir_, name_.c_str()) == 0;
        // Also covers a failed rename, where the temporary file is still there.
        if (!kept)
            unlinkat(dir_, temp_.c_str(), 0);
        delete this;
        return kept;
    }

    void discard() override {
        ::close(fd_);
        fd_ = -1;
        unlinkat(dir_, temp_.c_str(), 0);
        delete this;
    }

private:
    ~WriteFile() override {
        if (fd_ >= 0)
            ::close(fd_);
        ::close(dir_);
    }
    void fail(uint32_t code) {
        if (error_ == 0)
            error_ = code;
    }
    int dir_;
    std::string name_, temp_;
    int fd_;
    int64_t written_ = 0;
    uint32_t error_ = 0;
};

// The directory that was current when the module was loaded.
char g_bootDisk[PATH_MAX];
__attribute__((constructor)) void captureBootDisk() {
    // The empty string marks a failure, and bootDiskDirectory() then asks again at first use.
    if (getcwd(g_bootDisk, sizeof g_bootDisk) == nullptr)
        g_bootDisk[0] = '\0';
}

} // namespace

OSFileSystem::OSFileSystem(const std::string& root)
    : root_(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

OSFileSystem::~OSFileSystem() {
    if (root_ >= 0)
        close(root_);
}

OSFile* OSFileSystem::open(const char* name, unsigned /*flags*/) {
    std::string found;
    const int dir = locate(root_, name, found);
    if (dir < 0)
        return nullptr;
    int fd = -1;
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the pipe is then turned
    // down by the check for a regular file.
    if (!found.empty())
        fd = openat(dir, found.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    close(dir);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // Examines the opened descriptor and not the name, so the file checked is the one that will be
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    return new ReadFile(fd);
}

bool OSFileSystem::exists(const char* name, int64_t* size) {
    if (size)
        *size = -1;
    std::string found;
    const int dir = locate(root_, name, found);
    if (dir < 0)
        return false;
    struct stat st;
    const bool there = !found.empty() && fstatat(dir, found.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    close(dir);
    // `there` is tested first because `st` is filled only when it is true.
    if (there && size && S_ISREG(st.st_mode))
        *size = int64_t(st.st_size);
    return there;
}

OSFile* OSFileSystem::create(const char* name, unsigned /*attributes*/, unsigned /*flags*/) {
    std::string target, last;
    const int dir = locate(root_, name, target, &last);
    if (dir < 0)
        return nullptr;
    mode_t mode = 0644;
    if (!target.empty()) {
        struct stat st;
        if (fstatat(dir, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISREG(st.st_mode)) {
                close(dir);
                return nullptr;
            }
            // A replacement takes over the permission bits of the old file. Like the default 0644,
            // they still pass through the process's umask.
            mode = st.st_mode & 0777;
        }
    } else {
        // With no entry to replace, the file gets the spelling the caller used; otherwise it keeps
        // that of the existing entry.
        target = last;
    }
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char temp[64];
        snprintf(temp, sizeof temp, ".~kv%08x%04x.tmp",
                 static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)),
                 counter.fetch_add(1) & 0xFFFFu);
        // O_EXCL makes a name already taken fail with EEXIST, so uniqueness does not rest on the
        // process number, time and counter alone.
        const int fd = openat(dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // The writer takes over `dir` as well, which is why it is not closed on this path.
        if (fd >= 0)
            return new WriteFile(dir, target, temp, fd);
        // Only a name clash is worth another try; a missing permission or a full disk would fail
        // again.
        if (errno != EEXIST)
            break;
    }
    close(dir);
    return nullptr;
}

namespace {
std::string bootDiskDirectory() {
    if (g_bootDisk[0] == '\0')
        captureBootDisk();
    return g_bootDisk[0] != '\0' ? g_bootDisk : ".";
}
} // namespace

OSFileSystem& OSFiles() {
    // Built on the first call, which C++ makes thread-safe for local statics. The directory is
    // opened then, from the path saved at load time.
    static OSFileSystem disk(bootDiskDirectory());
    return disk;
}
