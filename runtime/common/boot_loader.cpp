#include "runtime/common/boot_loader.h"

#include <atomic>
#include <cstring>

#include "platform/dpmi.h"

// The DOS extender's services are taken weakly: a plain program that runs
// without the extender (a test program) has none, and there is no boot
// loader for it.
#pragma weak __dpmi_simulate_real_mode_interrupt
#pragma weak dosmemget
#pragma weak dosmemput

namespace {

constexpr unsigned kBootLoaderVersion = 0x0363; // 3.99

// The record's address as the last read found it; 0 before any read.
std::atomic<unsigned long> g_recordAddress{0};

} // namespace

unsigned get_true_dos_version() {
    if (!&__dpmi_simulate_real_mode_interrupt || !&dosmemget || !&dosmemput)
        return 0;
    dpmi_regs r{};
    r.set_ax(0x3306);
    if (__dpmi_simulate_real_mode_interrupt(0x21, &r) != 0)
        return 0;
    return unsigned(r.bl()) << 8 | r.bh();
}

bool isBootLoaderHost() { return get_true_dos_version() == kBootLoaderVersion; }

unsigned long readHostBootMenuBlock(HostBootMenuBlock* record) {
    if (record == nullptr || !isBootLoaderHost())
        return 0;
    dpmi_regs r{};
    r.set_ah(0x96);
    if (__dpmi_simulate_real_mode_interrupt(0x21, &r) != 0)
        return 0;
    const unsigned long address = (unsigned long)r.es * 16 + r.di();
    if (address == 0 || dosmemget(address, sizeof *record, record) != 0)
        return 0;
    g_recordAddress = address;
    return address;
}

unsigned long readHostEntryNames(void* names, const HostBootMenuBlock& record) {
    if (names == nullptr || !isBootLoaderHost())
        return 0;
    const unsigned long address = (unsigned long)record.NamesSegment() * 16;
    if (dosmemget(address, record.entryCount * kHostEntryNameSize, names) != 0)
        return 0;
    return address;
}

std::string readHostCommandLine(const HostBootMenuBlock& record) {
    return std::string(record.commandLine, strnlen(record.commandLine, sizeof record.commandLine));
}

bool writeHostSelection(HostBootMenuBlock* record, unsigned long address, unsigned index) {
    if (record == nullptr || address == 0 || address != g_recordAddress)
        return false;
    record->selectedEntry = uint8_t(index);
    record->commandLine[sizeof record->commandLine - 1] = '\0';
    return dosmemput(record, sizeof *record, address) == 0;
}
