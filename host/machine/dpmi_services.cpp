// The DOS-extender entry points that a module imports (platform/dpmi.h),
// served by the current machine.

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/machine/machine.h"
#include "platform/dpmi.h"

using kvhost::currentMachine;
using kvhost::Machine;
using kvhost::machineLock;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// The host program's path, filled before any ordinary initialiser runs
// (modules and runtimes read it from their own initialisers).
char g_argv0[PATH_MAX];
// realpath may leave a partial path in the buffer when it fails, so an empty string marks the path
// as unknown.
__attribute__((constructor(110))) void findProgramPath() {
    if (realpath("/proc/self/exe", g_argv0) == nullptr)
        g_argv0[0] = '\0';
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and a trailing slash on a directory
// makes no difference.
std::vector<std::string> pathParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos)
            next = path.size();
        if (next > at)
            parts.push_back(path.substr(at, next - at));
        at = next + 1;
    }
    return parts;
}

// `path` relative to the directory `base` (both absolute).
std::string relativePath(const std::string& path, const std::string& base) {
    // The shared leading parts are skipped, each remaining part of the base becomes "../", and the
    // rest of the path follows. With "/opt/kv/mods/x.so" and "/opt/kv/bin/" two parts are shared,
    // which gives "../mods/x.so".
    const auto p = pathParts(path), b = pathParts(base);
    size_t common = 0;
    while (common < p.size() && common < b.size() && p[common] == b[common])
        ++common;
    std::string out;
    for (size_t i = common; i < b.size(); ++i)
        out += "../";
    for (size_t i = common; i < p.size(); ++i)
        out += p[i] + (i + 1 < p.size() ? "/" : "");
    return out;
}

} // namespace

extern "C" {

// Points at the buffer itself, so it is valid even before the constructor has filled it.
char* __dos_argv0 = g_argv0;
// Machine::linear takes this selector as the whole memory from address 0, so offsets used with it
// are linear addresses.
go32_info _go32_info_block = {kvhost::kLinearSelector};

int __dpmi_simulate_real_mode_interrupt(int vector, dpmi_regs* regs) {
    if (regs == nullptr)
        return -1;
    // Held for the whole call, because the reference from currentMachine() is good only until
    // another machine is installed. The lock is recursive, as currentMachine() takes it again.
    Hold hold(machineLock());
    return currentMachine().realModeInterrupt(vector, *regs);
}

// Passes no stack words, so a call to the PXE entry point made this way comes back with AX=1.
int __dpmi_simulate_real_mode_procedure_retf(dpmi_regs* regs) {
    if (regs == nullptr)
        return -1;
    Hold hold(machineLock());
    return currentMachine().farCall(*regs, nullptr, 0);
}

int __dpmi_simulate_real_mode_procedure_retf_stack(dpmi_regs* regs, int stack_words,
                                                   const uint16_t* stack_data) {
    // A null pointer is accepted with a count of zero only; farCall reads the words through it.
    if (regs == nullptr || stack_words < 0 || (stack_words > 0 && stack_data == nullptr))
        return -1;
    Hold hold(machineLock());
    return currentMachine().farCall(*regs, stack_data, stack_words);
}

int dpmi_protected_mode_interrupt(int vector, dpmi_regs* regs) {
    if (regs == nullptr)
        return -1;
    Hold hold(machineLock());
    return currentMachine().protectedModeInterrupt(vector, *regs);
}

// When the request does not fit, the result is -1 and the selector receives the size of the
// largest free block in paragraphs.
int __dpmi_allocate_dos_memory(int paragraphs, int* selector) {
    Hold hold(machineLock());
    return currentMachine().allocateDosMemory(paragraphs, selector);
}

int __dpmi_free_dos_memory(int selector) {
    Hold hold(machineLock());
    return currentMachine().freeDosMemory(selector);
}

int dosmemget(unsigned long address, size_t length, void* buffer) {
    Hold hold(machineLock());
    Machine& m = currentMachine();
    const bool ok = buffer != nullptr && m.read(address, buffer, length);
    // A refused read copies nothing, so the buffer is zeroed to keep the caller from using stale
    // contents.
    if (!ok && buffer != nullptr)
        memset(buffer, 0, length);
    m.trace("dosmemget %05lX+%zu%s", address, length, ok ? "" : " -> refused");
    return ok ? 0 : -1;
}

int dosmemput(const void* buffer, size_t length, unsigned long address) {
    Hold hold(machineLock());
    Machine& m = currentMachine();
    // The range is checked as a whole before the copy, so a refused write changes no byte.
    const bool ok = buffer != nullptr && m.write(address, buffer, length);
    m.trace("dosmemput %05lX+%zu%s", address, length, ok ? "" : " -> refused");
    return ok ? 0 : -1;
}

// A refused read returns 0, which the caller cannot tell from a stored zero; only the trace shows
// the difference.
uint16_t _farpeekw(uint16_t selector, unsigned long offset) {
    Hold hold(machineLock());
    Machine& m = currentMachine();
    uint32_t at = 0;
    uint16_t v = 0;
    const bool ok = m.linear(selector, offset, 2, at) && m.read(at, &v, 2);
    m.trace("peek16 %04X:%08lX -> %04X%s", selector, offset, v, ok ? "" : " (refused)");
    return v;
}

uint32_t _farpeekl(uint16_t selector, unsigned long offset) {
    Hold hold(machineLock());
    Machine& m = currentMachine();
    uint32_t at = 0, v = 0;
    const bool ok = m.linear(selector, offset, 4, at) && m.read(at, &v, 4);
    m.trace("peek32 %04X:%08lX -> %08X%s", selector, offset, v, ok ? "" : " (refused)");
    return v;
}

void _farpokew(uint16_t selector, unsigned long offset, uint16_t value) {
    Hold hold(machineLock());
    Machine& m = currentMachine();
    uint32_t at = 0;
    const bool ok = m.linear(selector, offset, 2, at) && m.write(at, &value, 2);
    m.trace("poke16 %04X:%08lX <- %04X%s", selector, offset, value, ok ? "" : " (refused)");
}

// All four bytes must lie in the block: a poke that starts two bytes before its end writes
// nothing, and only the trace says so.
void _farpokel(uint16_t selector, unsigned long offset, uint32_t value) {
    Hold hold(machineLock());
    Machine& m = currentMachine();
    uint32_t at = 0;
    const bool ok = m.linear(selector, offset, 4, at) && m.write(at, &value, 4);
    m.trace("poke32 %04X:%08lX <- %08X%s", selector, offset, value, ok ? "" : " (refused)");
}

// Finds the loaded module that holds the address and gives its path relative to the directory of
// the program, or null when either cannot be resolved.
const char* dlname(const void* address) {
    Hold hold(machineLock());
    Dl_info info;
    link_map* map = nullptr;
    const char* answer = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 && map != nullptr) {
        char resolved[PATH_MAX];
        // The main program's link map has an empty name, so its file is reached through /proc.
        const char* file = map->l_name != nullptr && map->l_name[0] != '\0' ? map->l_name : "/proc/self/exe";
        const char* program = __dos_argv0 != nullptr && __dos_argv0[0] != '\0' ? __dos_argv0 : g_argv0;
        char programResolved[PATH_MAX];
        // Both paths are made absolute and free of symbolic links, since relativePath compares
        // them part by part as text.
        if (realpath(file, resolved) != nullptr && realpath(program, programResolved) != nullptr) {
            std::string dir = programResolved;
            dir.erase(dir.rfind('/') + 1);
            // The returned pointer must outlive the call. Map entries do not move when others are
            // added, and the map is never destroyed, so it also holds during static destruction.
            // The directory is part of the key because __dos_argv0 can be changed between calls.
            static std::map<std::string, std::string>& names = *new std::map<std::string, std::string>;
            std::string& name = names[std::string(resolved) + '\n' + dir];
            if (name.empty())
                name = relativePath(resolved, dir);
            answer = name.c_str();
        }
    }
    currentMachine().trace("dlname %p -> %s", address, answer != nullptr ? answer : "(none)");
    return answer;
}

} // extern "C"
