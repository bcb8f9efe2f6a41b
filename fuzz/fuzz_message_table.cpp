// The message-table loader over any file: the table's count is taken from
// the input (up to 4096, else the module's count), so that the data paths
// are reached; every entry must then end inside the loaded buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/common/message_table.h"
#include "runtime/common/resources.h"

namespace {

const uint8_t* g_data;
size_t g_size;

si_file* open_input(const char*) {
    return new buf_ifile<char>(reinterpret_cast<const char*>(g_data), uint32_t(g_size), false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    uint32_t count = kMessageCount;
    if (size >= 4) {
        const uint32_t c =
            uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
        if (c <= 4096)
            count = c;
    }
    g_data = data;
    g_size = size;
    const resource_open_function saved = resource_open_hook;
    resource_open_hook = open_input;
    std::vector<const char*> table(count, nullptr);
    char* buffer = nullptr;
    size_t data_size = 0;
    const bool ok = load_message_table("fuzz.msg", table.data(), count, buffer, data_size);
    resource_open_hook = saved;
    if (ok) {
        for (const char* text : table) {
            volatile size_t n = std::strlen(text); // 8-bit reading
            (void)n;
            if ((reinterpret_cast<uintptr_t>(text) & 1) == 0) {
                const char16_t* w = reinterpret_cast<const char16_t*>(text);
                while (*w) // UTF-16 reading
                    ++w;
            }
        }
    } else if (buffer) {
        __builtin_trap(); // a failed load leaves nothing allocated
    }
    delete[] buffer;
    return 0;
}
