/*
 * Does the byte-level work of the build tools: it moves whole files between disk and memory, and
 * converts numbers and code points to and from bytes. Failed file operations become exceptions
 * that carry the path and the system's reason, and runTool turns them into a message and an exit
 * status. The encoders append to a buffer that the caller owns, so a tool can build its output in
 * memory and write it once at the end.
 */
#include "tools/common/tool_support.h"

#include "platform/utf16.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace kvtool {

namespace {

// Reads errno, so it must run before any other call that could change it.
std::string systemError(const std::string& what, const std::string& path) {
    return path + ": " + what + ": " + std::strerror(errno);
}

} // namespace

std::vector<unsigned char> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure(systemError("cannot open", path));
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The message is built before close, which may overwrite errno.
            const std::string message = systemError("cannot read", path);
            ::close(fd);
            throw Failure(message);
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), block, block + n);
    }
    ::close(fd);
    return bytes;
}

void writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes, unsigned mode,
                         bool keepMode) {
    // The temporary file sits beside the target because rename can't cross file systems; mkstemp
    // replaces the X's in place, so temp then holds the real name.
    std::string temp = path + ".tmp.XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw Failure(systemError("cannot create a temporary file beside", path));
    auto fail = [&](const std::string& what) {
        const std::string message = systemError(what, temp);
        ::close(fd);
        ::unlink(temp.c_str());
        throw Failure(message);
    };
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write");
        }
        // A write may take fewer bytes than asked, so the loop resumes after those already
        // written.
        done += static_cast<size_t>(n);
    }
    if (!keepMode) {
        // The umask can be read only by setting it, hence the second call that restores it. With
        // mask 022, mode 0666 becomes 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~static_cast<unsigned>(mask);
    }
    // mkstemp creates the file readable and writable by its owner alone, so the mode is set
    // explicitly.
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0)
        fail("cannot set the mode of");
    // A delayed write error may surface only here, before the rename. The lambda isn't used
    // because it would close the descriptor again.
    if (::close(fd) != 0) {
        const std::string message = systemError("cannot write", temp);
        ::unlink(temp.c_str());
        throw Failure(message);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string message = systemError("cannot rename the temporary file to", path);
        ::unlink(temp.c_str());
        throw Failure(message);
    }
}

void appendVarint(std::vector<unsigned char>& out, uint32_t value) {
    while (value >= 0x80) {
        // The cast keeps the low seven bits plus the continuation flag: 300 gives AC 02.
        out.push_back(static_cast<unsigned char>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<unsigned char>(value));
}

void appendLe32(std::vector<unsigned char>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

uint32_t readLe32(const unsigned char* at) {
    // Each byte is widened first, since shifting a promoted int by 24 could reach the sign bit.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint16_t readLe16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

void writeLe32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// On a 0 return cp may already hold a partial value, so callers must check the length first.
size_t decodeUtf8(const unsigned char* at, const unsigned char* end, uint32_t& cp) {
    if (at >= end)
        return 0;
    const unsigned char b0 = at[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t length;
    uint32_t min;
    // C0 and C1 could only start overlong forms, and bytes above F4 only values past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        min = 0x80;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        min = 0x800;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        min = 0x10000;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - at) < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        // E2 8E 82 goes 2, 8E, 2382 (hex).
        cp = cp << 6 | (at[i] & 0x3F);
    }
    // Catches overlong forms the lead byte allows: E0 80 80 yields 0, below 0x800.
    if (cp < min || cp > kv::kLastCodePoint || kv::IsSurrogate(cp))
        return 0;
    return length;
}

int runTool(const char* tool, int (*body)(int, char**), int argc, char** argv) {
    try {
        // The body's own status passes through, such as 2 for a usage error.
        return body(argc, argv);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s: %s\n", tool, failure.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", tool, error.what());
    }
    return 1;
}

} // namespace kvtool
