#include "runtime/common/message_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/dpmi.h"
#include "runtime/common/error.h"
#include "runtime/common/resources.h"
#include "runtime/markup/file.h"

namespace {

// Empty text for entries without one; four zero bytes serve as an empty
// UTF-16 text and an empty 8-bit text alike.
alignas(4) const char kEmptyText[4] = {0, 0, 0, 0};

// Zero bytes after the data: a text cut off at the data's end, of either
// kind and at either alignment, still ends inside the buffer.
constexpr std::size_t kPadding = 4;

const char* g_entries[kMessageCount];
char* g_buffer;

uint32_t little_endian(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Loaded at priority 32767: after the runtime's own initialiser (101), before
// every default-priority initialiser. Nothing of the system runs without it.
class message_table {
public:
    message_table() {
        std::size_t size = 0;
        if (!load_message_table(kMessageResourceName, g_entries, kMessageCount, g_buffer, size))
            std::abort();
        Common::SetMessageTableRange(g_buffer, g_buffer + size);
    }

    // Runs after every default-priority finaliser. Entries are pointed at the
    // empty text first, so that a late lookup never reaches freed memory.
    ~message_table() {
        Common::SetMessageTableRange(nullptr, nullptr);
        for (const char*& entry : g_entries)
            entry = kEmptyText;
        delete[] g_buffer;
        g_buffer = nullptr;
    }
};

message_table g_message_table __attribute__((init_priority(32767)));

} // namespace

bool load_message_table(const char* name, const char** table, unsigned count, char*& buffer,
                        std::size_t& data_size) {
    buffer = nullptr;
    data_size = 0;
    const resource_open_function open = resource_open_hook;
    std::unique_ptr<si_file> file(open ? open(name) : nullptr);
    if (!file)
        return false;
    unsigned char head[8];
    read_exact(*file, head, sizeof head);
    if (!file->good() || little_endian(head) != count)
        return false;
    const uint32_t size = little_endian(head + 4);
    // The file must hold the offsets and the whole data area.
    const int64_t total = file->size();
    if (!file->good() || total < 8 + 4 * int64_t(count) + int64_t(size))
        return false;
    std::vector<unsigned char> offsets(std::size_t(count) * 4);
    if (count != 0)
        read_exact(*file, offsets.data(), uint32_t(offsets.size()));
    if (!file->good())
        return false;
    char* data = new (std::nothrow) char[std::size_t(size) + kPadding];
    if (!data)
        return false;
    if (size != 0)
        read_exact(*file, data, size);
    if (!file->good()) {
        delete[] data;
        return false;
    }
    std::memset(data + size, 0, kPadding);
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t offset = little_endian(&offsets[std::size_t(i) * 4]);
        table[i] = offset < size ? data + offset : kEmptyText;
    }
    buffer = data;
    data_size = size;
    return true;
}

const char16_t* message_text(unsigned id) {
    const char* p = id < kMessageCount ? g_entries[id] : nullptr;
    if (!p || (reinterpret_cast<std::uintptr_t>(p) & 1) != 0)
        p = kEmptyText;
    return reinterpret_cast<const char16_t*>(p);
}

const char* message_text_8bit(unsigned id) {
    const char* p = id < kMessageCount ? g_entries[id] : nullptr;
    return p ? p : kEmptyText;
}

// ---- symbolic names ---------------------------------------------------------------

namespace {

// Strictly ascending byte order; a name's position is its message id.
const char* const kTextNames[] = {
    "TEXT_ERROR_BACKUP_GROUP_TASK_NO_SOURCE_SELECTED",
    "TEXT_ERROR_COMPUTER_PROTOCOLS_ABSENT",
    "TEXT_ERROR_COMPUTER_PROTOCOLS_ABSENT_DETAILS",
    "TEXT_EXIT",
    "TEXT_EXIT_DESC",
    "TEXT_MENU_ABOUT",
    "TEXT_MENU_CONTENTS",
    "TEXT_MENU_EXIT",
    "TEXT_MENU_HELP",
    "TEXT_MENU_OPTIONS",
    "TEXT_MENU_SETTINGS",
    "TEXT_MENU_STATUSBAR",
    "TEXT_MENU_TOOLS",
    "TEXT_MENU_UPGRADE",
    "TEXT_MENU_VIEW",
    "TEXT_OPTIONS",
    "TEXT_OPTIONS_DESC",
};

} // namespace

const char16_t* find_text_by_name(const char* name) {
    if (!name)
        return nullptr;
    const auto begin = std::begin(kTextNames), end = std::end(kTextNames);
    const auto it = std::lower_bound(begin, end, name,
                                     [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    if (it == end || std::strcmp(*it, name) != 0)
        return nullptr;
    return message_text(unsigned(it - begin));
}

// ---- module path --------------------------------------------------------------------

std::string compose_module_path(const char* load_name, const char* host_path) {
    constexpr std::size_t kMax = 511;
    std::string name(load_name ? load_name : "");
    if (name.size() > kMax)
        name.resize(kMax);
    std::string path;
    const bool drive = name.size() >= 2 && name[1] == ':';
    const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
    if (drive || absolute) {
        path = name;
    } else {
        std::string host(host_path ? host_path : "");
        if (host.size() > kMax)
            host.resize(kMax);
        const std::size_t cut = host.find_last_of("\\/:");
        path = cut == std::string::npos ? std::string() : host.substr(0, cut + 1);
        if (path.size() + name.size() < 513)
            path += name;
    }
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The DOS extender's loader services are taken weakly: a plain program that
// runs without the extender (a test program) has neither, its module path is
// empty, and the resource library's empty archive path names the program
// itself.
#pragma weak dlname
#pragma weak __dos_argv0

namespace {

std::mutex g_path_lock;
char g_module_path[513];
bool g_module_path_known;

} // namespace

const char* get_module_path() {
    std::lock_guard<std::mutex> guard(g_path_lock);
    if (!g_module_path_known) {
        // The load name of the module that holds this code, found by an
        // address inside it.
        const char* name = &dlname ? dlname(g_module_path) : nullptr;
        if (name) {
            const std::string path = compose_module_path(name, &__dos_argv0 ? __dos_argv0 : nullptr);
            std::memcpy(g_module_path, path.c_str(),
                        std::min<std::size_t>(path.size() + 1, sizeof g_module_path));
            g_module_path[sizeof g_module_path - 1] = 0;
            g_module_path_known = g_module_path[0] != 0;
        }
    }
    return g_module_path;
}

std::u16string module_path_private_wide(const char* path) {
    std::u16string w;
    for (const char* p = path; p && *p; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        w += b < 0x80 ? char16_t(b) : char16_t(0xF800 | b);
    }
    return w;
}

std::u16string module_path_zero_extended(const char* path) {
    std::u16string s;
    for (const char* p = path; p && *p && s.size() < 512; ++p)
        s += char16_t(static_cast<unsigned char>(*p));
    return s;
}

const char16_t* get_module_path_wide() {
    static const std::u16string wide = module_path_private_wide(get_module_path());
    return wide.c_str();
}

std::u16string module_path_string() { return module_path_zero_extended(get_module_path()); }
