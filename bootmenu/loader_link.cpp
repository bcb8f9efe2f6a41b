/*
 * Matches menu names to the loader's name table and makes the BIOS calls that power off or restart
 * the machine. The lookup only reads its arguments. The calls go through DPMI with register blocks
 * that start zeroed, and powerOffMachine and restartMachine poll the keyboard first.
 */
#include "bootmenu/loader_link.h"

#include <cstring>

#include "platform/dpmi.h"

namespace {

constexpr uint32_t kWarmBootFlagAddress = 0x472; // 0040:0072
constexpr uint16_t kWarmBootValue = 0x1234;
constexpr uint16_t kResetSegment = 0xF000;
constexpr uint16_t kResetOffset = 0xFFF0;

constexpr int kKeyboardInterrupt = 0x16;
constexpr int kApmInterrupt = 0x15;
constexpr uint16_t kApmSignature = 0x504D; // "PM"
constexpr uint16_t kApmLowestVersion = 0x0101;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(const char* a, std::size_t length, const std::string& b) {
    if (length != b.size())
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Issues an APM function from protected mode; the registers it leaves.
dpmi_regs apm(uint16_t ax, uint16_t bx, uint16_t cx = 0) {
    dpmi_regs r{};
    r.set_ax(ax);
    r.set_bx(bx);
    r.set_cx(cx);
    // A failed DPMI call is turned into a set carry flag, so callers need one test for that and
    // for a refusal by the firmware.
    if (dpmi_protected_mode_interrupt(kApmInterrupt, &r) != 0)
        r.flags |= dpmi_regs::kCarry;
    return r;
}

} // namespace

bool equalsIgnoringCase(const std::string& a, const char* b) {
    return equalsIgnoringCase(b, std::strlen(b), a);
}

int findHostEntry(const HostBootMenuBlock* record, const char* names, const std::string& name) {
    if (record == nullptr)
        return kHostEntryNone;
    if (equalsIgnoringCase(name, "shutdown"))
        return kHostEntryShutdown;
    for (unsigned i = 0; i < record->entryCount; ++i) {
        // A name ends at a NUL or, without one, after its 16 bytes; the
        // padding spaces after it do not count.
        const char* entry = names + i * kHostEntryNameSize;
        // A field holding "continue" and eight spaces has no NUL, so the length starts at 16 and
        // is trimmed to 8.
        std::size_t length = strnlen(entry, kHostEntryNameSize);
        while (length > 0 && entry[length - 1] == ' ')
            --length;
        if (!equalsIgnoringCase(entry, length, name))
            continue;
        if ((record->flags & kHostFlagNoContinue) != 0 && equalsIgnoringCase(name, "continue"))
            return kHostEntryNone;
        return int(i);
    }
    return kHostEntryNone;
}

void pollKeyboard() {
    dpmi_regs r{};
    r.set_ah(0x01);
    __dpmi_simulate_real_mode_interrupt(kKeyboardInterrupt, &r);
}

void warmReboot() {
    _farpokew(_go32_info_block.selector_for_linear_memory, kWarmBootFlagAddress, kWarmBootValue);
    dpmi_regs r{};
    // SS:SP stays zero from the initialisation, which makes the DPMI host supply a real-mode
    // stack.
    r.cs = kResetSegment;
    r.ip = kResetOffset;
    __dpmi_simulate_real_mode_procedure_retf(&r);
}

int apm_power_off() {
    const dpmi_regs check = apm(0x5300, 0x0000);
    // AX holds the version as major and minor bytes: 1.2 is 0x0102 and passes, 1.0 is 0x0100 and
    // is turned away.
    if (check.carry() || check.bx() != kApmSignature || check.ax() < kApmLowestVersion)
        return 0;
    const uint16_t version = check.ax();
    if (apm(0x5301, 0x0000).carry())
        return 0;
    // Carry is not examined from here on, so the disconnect is issued even when the power-off call
    // was refused.
    apm(0x530E, 0x0000, version);
    apm(0x5307, 0x0001, 0x0003);
    apm(0x5304, 0x0000);
    return 0;
}

void powerOffMachine() {
    pollKeyboard();
    apm_power_off();
}

void restartMachine() {
    pollKeyboard();
    warmReboot();
}
