// The machine that the host plays for a module: 1 MiB of conventional
// memory, the boot loader (its DOS version answer and its boot-menu record),
// a DOS-memory allocator, the BIOS keyboard status, APM power management,
// the warm restart and, when asked for, PXE firmware with a TFTP client.
//
// The DOS-extender entry points of platform/dpmi.h serve the process's
// current machine (`currentMachine`); the host installs one built from its
// options, tests install their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dpmi.h"

namespace kvhost {

// The memory map.
constexpr uint32_t kMemorySize = 0x100000;
constexpr uint32_t kWarmBootFlag = 0x472;   // 0040:0072
constexpr uint16_t kDosArenaFirst = 0x1000; // DOS blocks: 1000:0000 ..
constexpr uint16_t kDosArenaEnd = 0x9000;   // .. below 9000:0000
constexpr uint16_t kNamesSegment = 0x9000;  // entry-name table at 9000:0000
constexpr uint16_t kRecordSegment = 0x9100; // HostBootMenuBlock at 9100:0000
constexpr uint32_t kRecordAddress = uint32_t(kRecordSegment) << 4;
constexpr uint32_t kRecordSize = 263;
constexpr uint32_t kNameSize = 16;
constexpr uint16_t kReplySegment = 0x9D00; // the firmware's cached reply
constexpr uint32_t kReplySize = 548;
constexpr uint32_t kPxeStructure = 0x9E010; // "!PXE"
constexpr uint32_t kPxeStructureSize = 0x58;
constexpr uint16_t kPxeEntrySegment = 0x9E00; // its real-mode entry point
constexpr uint16_t kPxeEntryOffset = 0x0200;
constexpr uint16_t kResetSegment = 0xF000; // F000:FFF0
constexpr uint16_t kResetOffset = 0xFFF0;
constexpr uint16_t kLinearSelector = 0x0010;

enum class ApmMode {
    Absent,
    V10,
    V12,
    RefuseConnect
};
enum class RestartMode {
    Works,
    Fails
};
enum class Ending {
    None,
    PowerOff,
    Restart
};

struct MachineConfig {
    std::vector<std::string> entries{"start", "safe_start", "original", "continue"};
    std::string cmdline; // at most 255 bytes
    uint8_t flags = 0;
    uint8_t dosMajor = 3, dosMinor = 99; // 3.99: the boot loader is there
    ApmMode apm = ApmMode::V12;
    RestartMode restart = RestartMode::Works;
    bool pxe = false;
    std::array<uint8_t, 6> mac{};
    std::array<uint8_t, 4> tftpServer{127, 0, 0, 1};
    uint16_t tftpPort = 69;
    std::array<uint8_t, 4> gateway{0, 0, 0, 0};
    bool pxeVendor = false;
    int tftpTimeoutMs = 1000; // per packet; the request is sent up to 4 times
    // One line per call when set.
    std::function<void(const std::string&)> trace;

    bool bootLoader() const { return dosMajor == 3 && dosMinor == 99; }
    // A plain DOS (7.10) without boot loader, APM, restart or PXE.
    static MachineConfig plainDos();
    // Checks the entry names (1 to 16 printable ASCII characters, no spaces or
    // commas; at most 255 entries) and the command line (at most 255 bytes,
    // no NUL); an empty string when they are fine, else what is wrong.
    std::string check() const;
};

class Machine {
public:
    explicit Machine(MachineConfig config);

    const MachineConfig& config() const { return config_; }

    // Conventional memory; false (and nothing copied) when the range does not
    // lie inside the 1 MiB.
    bool read(uint64_t address, void* out, size_t n) const;
    bool write(uint64_t address, const void* in, size_t n);
    // The linear address of `n` bytes at `offset` of a selector's segment;
    // false for an unknown selector or a range beyond its limit.
    bool linear(uint16_t selector, uint64_t offset, size_t n, uint32_t& address) const;

    // The services of platform/dpmi.h (see there).
    int realModeInterrupt(int vector, dpmi_regs& r);
    int protectedModeInterrupt(int vector, dpmi_regs& r);
    int farCall(dpmi_regs& r, const uint16_t* stack, int words);
    int allocateDosMemory(int paragraphs, int* selector);
    int freeDosMemory(int selector);

    // How the module ended the run: a power-off or a restart it asked for.
    Ending ending() const { return ending_; }
    // Called when the module powers off or restarts (the host prints the
    // outcome and ends). Without one, the call returns to the module.
    void setEndHandler(std::function<void(Ending)> handler) { endHandler_ = std::move(handler); }

    // The outcome as one JSON object (no line end).
    std::string outcome() const;
    // True when the outcome is a fault of the module (it selected an index
    // past the entry table): the host then ends with status 1.
    bool faulted() const;

    void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    struct Block {
        uint16_t segment;
        uint32_t paragraphs;
        uint16_t selector;
    };

    void buildLoader();
    void buildPxe();
    void end(Ending e);
    int dos(dpmi_regs& r);
    int bios15(dpmi_regs& r);
    int pxeCall(dpmi_regs& r, uint16_t opcode, uint16_t offset, uint16_t segment);
    uint16_t pxeCachedInfo(uint32_t block);
    uint16_t pxeTftpReadFile(uint32_t block);

    MachineConfig config_;
    std::vector<uint8_t> memory_;
    std::vector<Block> blocks_; // ordered by segment
    uint16_t nextSelector_ = 0x0100;
    bool apmConnected_ = false;
    Ending ending_ = Ending::None;
    std::function<void(Ending)> endHandler_;
};

// The machine the DOS-extender entry points serve: the installed one, else
// a plain DOS machine made on first use. Callers hold `machineLock()`.
Machine& currentMachine();
std::recursive_mutex& machineLock();
// Makes `machine` the current machine (null: back to a fresh plain one).
void installMachine(std::unique_ptr<Machine> machine);

// The JSON text of a string: quotes, backslashes and bytes below 0x20 or
// from 0x7F up escaped (\u00XX, each byte its own character).
std::string jsonString(const std::string& text);

} // namespace kvhost
