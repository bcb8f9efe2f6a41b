/*
 * Simulates a DOS computer for a module running on the host: a flat memory array, the boot
 * loader's record, a cached network reply, and the interrupts and far calls that reach them. The
 * constructor lays the structures out in memory; afterwards the guest finds them through int 21h
 * or the PXE entry point and reads and writes them by address. Calls report through registers or
 * parameter blocks, as the real services do. Power-off and restart are recorded by end(), and
 * outcome() turns that, or the selection left in the record, into JSON. One machine is current at
 * a time, guarded by a recursive lock.
 */
#include "host/machine/machine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/machine/tftp_client.h"
#include "platform/byte_order.h"
#include "platform/pxe_layout.h"

namespace kvhost {

namespace {

// The vendor sub-options of the cached reply (values the boot server would
// announce for multicast TFTP; the host's client never uses them).
constexpr uint8_t kMulticastAddress[4] = {239, 0, 0, 1};
// Written high byte first in the vendor sub-options: 1758 is 0x06DE, so the bytes are 06 DE.
constexpr uint16_t kMulticastClientPort = 1758;
constexpr uint16_t kMulticastServerPort = 1759;
constexpr uint8_t kMulticastOpenTimeout = 4;
constexpr uint8_t kMulticastReopenDelay = 2;

using kv::Get16;
using kv::Get32;
using kv::Put16;
using kv::Put32;

// The name field has a fixed width and no terminator, so its end is found by stepping back over
// spaces and NULs. A blank field gives an empty string.
std::string trimmedName(const uint8_t* p) {
    size_t n = kNameSize;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

const char* apmFunction(uint16_t ax) {
    switch (ax) {
    case 0x5300:
        return "APM installation check";
    case 0x5301:
        return "APM connect";
    case 0x5304:
        return "APM disconnect";
    case 0x5307:
        return "APM set power state";
    case 0x530E:
        return "APM driver version";
    default:
        return "unsupported";
    }
}

} // namespace

// currentMachine() falls back on this when nothing is installed. Without APM and with a restart
// that fails, the guest cannot end such a machine.
MachineConfig MachineConfig::plainDos() {
    MachineConfig c;
    c.dosMajor = 7;
    c.dosMinor = 10;
    c.apm = ApmMode::Absent;
    c.restart = RestartMode::Fails;
    return c;
}

// Returns the first problem found, or an empty string for a usable configuration. The constructor
// does not call it; buildLoader clamps counts and lengths by itself.
std::string MachineConfig::check() const {
    // The count is kept in one byte, and 255 entries use indexes 0 to 254, which leaves 0xFF free
    // to mean that nothing is selected.
    if (entries.size() > 255)
        return "at most 255 entries";
    for (const std::string& e : entries) {
        if (e.empty() || e.size() > kNameSize)
            return "entry name \"" + e + "\" is not 1 to 16 characters";
        for (unsigned char c : e)
            if (c <= ' ' || c >= 0x7F || c == ',')
                return "entry name \"" + e + "\" holds a character other than printable ASCII";
    }
    if (cmdline.size() > 255)
        return "the command line is longer than 255 bytes";
    // outcome() reads the command line back up to its first NUL, so an embedded one would cut it
    // short.
    if (cmdline.find('\0') != std::string::npos)
        return "the command line holds a NUL";
    return std::string();
}

// Memory starts as zeros, and the builders rely on it for bytes they do not write, such as the
// terminator after the command line.
Machine::Machine(MachineConfig config) : config_(std::move(config)), memory_(kMemorySize, 0) {
    buildLoader();
    if (config_.pxe)
        buildPxe();
}

// Lines longer than 511 characters are cut. Without a trace function nothing is formatted.
void Machine::trace(const char* format, ...) {
    if (!config_.trace)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    config_.trace(std::string("trace: ") + line);
}

bool Machine::read(uint64_t address, void* out, size_t n) const {
    // The size is compared with the room left instead of adding it to the address, which could
    // overflow. An empty range right at the end of memory is accepted.
    if (address > kMemorySize || n > kMemorySize - address)
        return false;
    if (n != 0)
        memcpy(out, memory_.data() + address, n);
    return true;
}

// Either the whole range is written or nothing is, so callers need not undo a partial write.
bool Machine::write(uint64_t address, const void* in, size_t n) {
    if (address > kMemorySize || n > kMemorySize - address)
        return false;
    if (n != 0)
        memcpy(memory_.data() + address, in, n);
    return true;
}

// Turns a selector and offset into a linear address if all n bytes fit in the block. For a block
// at segment 2000h of 16 paragraphs, the base is 20000h and the limit 100h: two bytes at offset
// FEh give 200FEh, four are refused. The address is left untouched on refusal.
bool Machine::linear(uint16_t selector, uint64_t offset, size_t n, uint32_t& address) const {
    uint64_t base = 0, limit = kMemorySize;
    if (selector != kLinearSelector) {
        const Block* found = nullptr;
        for (const Block& b : blocks_)
            if (b.selector == selector)
                found = &b;
        // A freed block is no longer in the list, so its selector is refused from then on.
        if (found == nullptr)
            return false;
        base = uint64_t(found->segment) << 4;
        limit = uint64_t(found->paragraphs) << 4;
    }
    if (offset > limit || n > limit - offset)
        return false;
    address = static_cast<uint32_t>(base + offset);
    return true;
}

void Machine::buildLoader() {
    // The entry-name table: 16-byte names padded with spaces.
    uint8_t* names = memory_.data() + (uint32_t(kNamesSegment) << 4);
    for (size_t i = 0; i < config_.entries.size() && i < 255; ++i) {
        // Padding goes in first and the name over it: a name of 4 characters keeps 12 spaces, one
        // of 16 fills the field with no terminator.
        memset(names + i * kNameSize, ' ', kNameSize);
        memcpy(names + i * kNameSize, config_.entries[i].data(),
               std::min<size_t>(config_.entries[i].size(), kNameSize));
    }
    // The record: the loader's own word, the table's segment, the count, the
    // selection (0xFF: none written yet), the flags and the command line.
    uint8_t* record = memory_.data() + kRecordAddress;
    record[0] = 'L';
    record[1] = 'B';
    Put16(record + 2, kNamesSegment);
    record[4] = uint8_t(std::min<size_t>(config_.entries.size(), 255));
    record[5] = 0xFF;
    record[6] = config_.flags;
    memcpy(record + 7, config_.cmdline.data(), std::min<size_t>(config_.cmdline.size(), 255));
}

void Machine::buildPxe() {
    // The cached BOOTP/DHCP reply of the boot server.
    uint8_t* r = memory_.data() + (uint32_t(kReplySegment) << 4);
    r[kBootpOperation] = 2;    // BOOTREPLY
    r[kBootpHardwareType] = 1; // Ethernet
    r[kBootpHardwareLength] = 6;
    memcpy(r + kBootpTransactionId, "\x4B\x56\x00\x01", 4);
    // The same server address appears here and in option 54 below, so a guest may take it from
    // either.
    memcpy(r + kBootpServerAddress, config_.tftpServer.data(), 4);
    memcpy(r + kBootpGatewayAddress, config_.gateway.data(), 4);
    memcpy(r + kBootpClientHardwareAddress, config_.mac.data(), 6);
    memcpy(r + kDhcpMagicCookie, "\x63\x82\x53\x63", 4);
    uint8_t* o = r + kDhcpOptionsOffset;
    *o++ = 53, *o++ = 1, *o++ = 5; // DHCPACK
    *o++ = 54, *o++ = 4;           // server identifier
    memcpy(o, config_.tftpServer.data(), 4);
    o += 4;
    // Without this setting the reply has neither the class identifier (60) nor the vendor options
    // (43).
    if (config_.pxeVendor) {
        *o++ = 60, *o++ = 9;
        memcpy(o, "PXEClient", 9);
        o += 9;
        // Each sub-option is a code, a length and that many value bytes; 255 ends the list. The 21
        // bytes fit the single length byte of option 43.
        const uint8_t vendor[] = {1,
                                  4,
                                  kMulticastAddress[0],
                                  kMulticastAddress[1],
                                  kMulticastAddress[2],
                                  kMulticastAddress[3],
                                  2,
                                  2,
                                  uint8_t(kMulticastClientPort >> 8),
                                  uint8_t(kMulticastClientPort & 0xFF),
                                  3,
                                  2,
                                  uint8_t(kMulticastServerPort >> 8),
                                  uint8_t(kMulticastServerPort & 0xFF),
                                  4,
                                  1,
                                  kMulticastOpenTimeout,
                                  5,
                                  1,
                                  kMulticastReopenDelay,
                                  255};
        *o++ = 43, *o++ = sizeof vendor;
        memcpy(o, vendor, sizeof vendor);
        o += sizeof vendor;
    }
    *o++ = 255;

    // "!PXE": length, checksum (all bytes sum to 0), the 16-bit entry point
    // (offset, segment) at offset 16.
    uint8_t* s = memory_.data() + kPxeStructure;
    memcpy(s, "!PXE", 4);
    s[kPxeStructLength] = kPxeStructureSize;
    Put16(s + kPxeStructEntryOffset, kPxeEntryOffset);
    Put16(s + kPxeStructEntrySegment, kPxeEntrySegment);
    // The checksum byte is still zero while the sum is taken, and every other field must be in
    // place by now. If the rest sums to 3Ah, C6h is stored and the total wraps to 0.
    uint8_t sum = 0;
    for (uint32_t i = 0; i < kPxeStructureSize; ++i)
        sum = uint8_t(sum + s[i]);
    s[kPxeStructChecksum] = uint8_t(-sum);
}

void Machine::end(Ending e) {
    // Recorded before the handler runs, so outcome() already gives the ending if the handler asks
    // for it.
    ending_ = e;
    if (endHandler_)
        endHandler_(e);
}

// Returns 0 even for services it does not know; the guest learns the result from the registers.
// Unknown vectors leave them unchanged.
int Machine::realModeInterrupt(int vector, dpmi_regs& r) {
    switch (vector) {
    case 0x21:
        return dos(r);
    case 0x16:
        if (r.ah() == 0x01) {
            r.flags |= dpmi_regs::kZero; // no key waiting
            r.set_ax(0);
            trace("int 16h AH=01 -> ZF=1 (keyboard status: no key)");
        } else {
            trace("int 16h AH=%02X -> unsupported", r.ah());
        }
        return 0;
    case 0x15:
        return bios15(r);
    default:
        trace("int %02Xh AX=%04X -> unsupported", vector & 0xFF, r.ax());
        return 0;
    }
}

// Only int 15h is served here, by the same code as in real mode, so an APM connection made one way
// counts for the other.
int Machine::protectedModeInterrupt(int vector, dpmi_regs& r) {
    if (vector == 0x15)
        return bios15(r);
    trace("protected-mode int %02Xh AX=%04X -> unsupported", vector & 0xFF, r.ax());
    return 0;
}

int Machine::dos(dpmi_regs& r) {
    if (r.ax() == 0x3306) {
        r.set_bl(config_.dosMajor);
        r.set_bh(config_.dosMinor);
        r.set_dx(0);
        trace("int 21h AX=3306 -> BL=%u BH=%u (true DOS version %u.%02u)", config_.dosMajor, config_.dosMinor,
              config_.dosMajor, config_.dosMinor);
        return 0;
    }
    // Without a boot loader this falls through to the answer for an unknown function, although the
    // record is in memory all the same.
    if (r.ah() == 0x96 && config_.bootLoader()) {
        r.es = kRecordSegment;
        r.set_di(0);
        r.flags &= uint16_t(~dpmi_regs::kCarry);
        trace("int 21h AH=96 -> ES:DI=%04X:0000 (boot-menu record)", kRecordSegment);
        return 0;
    }
    r.set_al(0); // DOS answers an unknown function with AL=0
    trace("int 21h AX=%04X -> AL=00 (unsupported)", r.ax());
    return 0;
}

int Machine::bios15(dpmi_regs& r) {
    // Kept for the trace, because the calls below overwrite these registers with their results.
    const uint16_t ax = r.ax(), bx = r.bx(), cx = r.cx();
    auto fail = [&r](uint8_t code) {
        // Only AH is replaced and AL keeps the function number: AX=5307h with error 03h comes back
        // as 0307h.
        r.set_ah(code);
        r.flags |= dpmi_regs::kCarry;
    };
    auto ok = [&r] { r.flags &= uint16_t(~dpmi_regs::kCarry); };
    if ((ax & 0xFF00) != 0x5300) {
        fail(0x86);
    } else if (config_.apm == ApmMode::Absent) {
        fail(0x86); // APM not present
    } else {
        // A machine that refuses connections still reports version 1.2; the refusal shows only at
        // the connect call.
        const uint16_t version = config_.apm == ApmMode::V10 ? 0x0100 : 0x0102;
        switch (ax) {
        case 0x5300:
            if (r.bx() != 0) {
                fail(0x09); // unknown device
                break;
            }
            r.set_ax(version);
            r.set_bx(0x504D); // "PM"
            r.set_cx(0x0003); // 16- and 32-bit protected-mode interfaces
            ok();
            break;
        case 0x5301:
            if (config_.apm == ApmMode::RefuseConnect) {
                fail(0x01); // power management disabled
            } else if (apmConnected_) {
                fail(0x02); // already connected
            } else {
                apmConnected_ = true;
                ok();
            }
            break;
        case 0x530E:
            // The version call is refused on a 1.0 machine, since 0100h is below 0101h.
            if (version < 0x0101) {
                fail(0x0C); // function not supported
            } else {
                // The lower of the two versions wins: a caller asking for 0101h gets 0101h, one
                // asking for 0103h gets 0102h.
                r.set_ax(r.cx() < version ? r.cx() : version);
                ok();
            }
            break;
        case 0x5307:
            // Setting a power state needs an earlier connect call, whatever the device.
            if (!apmConnected_) {
                fail(0x03); // interface not connected
            } else if (r.bx() == 0x0001 && r.cx() == 0x0003) {
                ok();
                // Traced before end(), so that the line is out even if the handler does not
                // return; the common trace at the bottom is skipped.
                trace("int 15h AX=5307 BX=0001 CX=0003 -> power off");
                end(Ending::PowerOff);
                return 0;
            } else {
                // Other devices and states are accepted but change nothing.
                ok();
            }
            break;
        case 0x5304:
            if (!apmConnected_) {
                fail(0x03);
            } else {
                apmConnected_ = false;
                ok();
            }
            break;
        default:
            fail(0x0C);
        }
    }
    trace("int 15h AX=%04X BX=%04X CX=%04X -> CF=%d AX=%04X BX=%04X (%s)", ax, bx, cx, r.carry() ? 1 : 0,
          r.ax(), r.bx(), apmFunction(ax));
    return 0;
}

// Code exists at two addresses only, the reset vector and the PXE entry point. Any other target
// returns -1, the one failure a far call reports through its return value.
int Machine::farCall(dpmi_regs& r, const uint16_t* stack, int words) {
    if (r.cs == kResetSegment && r.ip == kResetOffset) {
        // The warm-boot flag is read for the trace alone and does not influence the restart.
        uint16_t flag = 0;
        read(kWarmBootFlag, &flag, 2);
        // No ending is recorded here, so the guest carries on after the call as if the reset had
        // no effect.
        if (config_.restart == RestartMode::Fails) {
            trace("far call F000:FFF0 (restart, warm-boot flag %04X) -> returns", flag);
            return 0;
        }
        trace("far call F000:FFF0 (restart, warm-boot flag %04X) -> restart", flag);
        end(Ending::Restart);
        return 0;
    }
    if (config_.pxe && r.cs == kPxeEntrySegment && r.ip == kPxeEntryOffset) {
        // The words are the opcode and the offset and segment of the parameter block. Without them
        // there is no block to put a status in, so AX alone reports the failure.
        if (stack == nullptr || words < 3) {
            r.set_ax(1);
            trace("far call %04X:%04X (PXE) without its three stack words -> AX=0001", r.cs, r.ip);
            return 0;
        }
        return pxeCall(r, stack[0], stack[1], stack[2]);
    }
    trace("far call %04X:%04X -> no code there", r.cs, r.ip);
    return -1;
}

int Machine::pxeCall(dpmi_regs& r, uint16_t opcode, uint16_t offset, uint16_t segment) {
    // Real-mode addressing: 1234h:0010h gives 12350h. The sum may lie outside memory, so the block
    // is accessed only through read() and write(), which check it.
    const uint32_t block = (uint32_t(segment) << 4) + offset;
    uint16_t status;
    const char* name;
    switch (opcode) {
    case kPxeGetCachedInfo:
        name = "GET_CACHED_INFO";
        status = pxeCachedInfo(block);
        break;
    case kPxeTftpReadFile:
        name = "TFTP_READ_FILE";
        status = pxeTftpReadFile(block);
        break;
    default:
        name = "unsupported";
        status = kPxeStatusUnsupported;
        // The two known services store their own status; here the first word of the block must be
        // filled in directly.
        write(block, &status, 2);
    }
    // AX says only whether the call worked; the reason is in the status word of the block.
    r.set_ax(status == kPxeStatusSuccess ? 0 : 1);
    trace("far call %04X:%04X PXE %04X %s, block %04X:%04X -> AX=%04X Status=%04X", r.cs, r.ip, opcode, name,
          segment, offset, r.ax(), status);
    return 0;
}

uint16_t Machine::pxeCachedInfo(uint32_t address) {
    uint8_t b[kCachedInfoSize];
    // If the block itself is out of range there is nowhere to store a status, so only the return
    // value carries the failure.
    if (!read(address, b, sizeof b))
        return kPxeStatusFailure;
    const uint16_t type = Get16(b + kCachedInfoPacketType);
    const uint16_t size = Get16(b + kCachedInfoBufferSize);
    uint16_t status = kPxeStatusSuccess;
    // Both packet types are answered with the same stored reply.
    if (type != kPacketTypeDhcpAck && type != kPacketTypeCachedReply) {
        status = kPxeStatusUnsupported;
    } else if (size == 0) {
        // A size of zero asks for no copy: the caller gets the address of the reply in the
        // machine's own memory, and changes made there are seen by later calls.
        Put16(b + kCachedInfoBufferSize, kReplySize);
        Put16(b + kCachedInfoBufferOffset, 0);
        Put16(b + kCachedInfoBufferSegment, kReplySegment);
        Put16(b + kCachedInfoBufferLimit, kReplySize);
    } else {
        const uint32_t to =
            (uint32_t(Get16(b + kCachedInfoBufferSegment)) << 4) + Get16(b + kCachedInfoBufferOffset);
        // Copies no more than the caller's buffer holds. With 300 bytes of room and a longer
        // reply, 300 are copied and the size field says 300.
        const uint16_t n = size < kReplySize ? size : uint16_t(kReplySize);
        if (write(to, memory_.data() + (uint32_t(kReplySegment) << 4), n))
            Put16(b + kCachedInfoBufferSize, n);
        else
            status = kPxeStatusFailure;
    }
    Put16(b, status);
    // The service works on a local copy of the block, so status and results reach the guest only
    // with this write.
    write(address, b, sizeof b);
    return status;
}

// Fetches a file from a real server on the host's network and puts it in guest memory. The size
// field is the room available on entry and the number of bytes stored on return.
uint16_t Machine::pxeTftpReadFile(uint32_t address) {
    uint8_t b[kTftpBlockSize];
    if (!read(address, b, sizeof b))
        return kPxeStatusFailure;
    TftpRequest request;
    // The name may fill its field without a terminator, so the search for its end stops at the
    // field size.
    request.file.assign(reinterpret_cast<const char*>(b + kTftpFileName),
                        strnlen(reinterpret_cast<const char*>(b + kTftpFileName), kTftpFileNameSize));
    request.limit = Get32(b + kTftpBufferSize);
    const uint32_t buffer = Get32(b + kTftpBuffer);
    memcpy(request.server.data(), b + kTftpServer, 4);
    request.port = config_.tftpPort;
    request.timeoutMs = config_.tftpTimeoutMs;

    uint16_t status;
    uint32_t got = 0;
    std::string data;
    const bool noServer = request.server == std::array<uint8_t, 4>{0, 0, 0, 0};
    // The full buffer is checked before any transfer, so the later write cannot be refused.
    // Testing the address first keeps the subtraction from wrapping.
    if (buffer > kMemorySize || request.limit > kMemorySize - buffer) {
        status = kPxeStatusFailure;
    } else if (request.file.empty()) {
        status = kPxeStatusTftpFileNotFound;
    } else if (noServer) {
        status = kPxeStatusTftpCannotConnect;
    } else {
        const TftpResult result = tftpRead(request, data);
        switch (result) {
        case TftpResult::Ok:
            status = kPxeStatusSuccess;
            break;
        case TftpResult::NotFound:
            status = kPxeStatusTftpFileNotFound;
            break;
        case TftpResult::Refused:
            status = kPxeStatusTftpAccessViolation;
            break;
        case TftpResult::TooLarge:
            status = kPxeStatusTftpTooLarge;
            break;
        case TftpResult::Timeout:
            status = kPxeStatusTftpOpenTimeout;
            break;
        default:
            status = kPxeStatusTftpCannotConnect;
            break;
        }
        // Whatever data came back is stored even when the result is an error, but never more than
        // the guest's buffer takes.
        got = static_cast<uint32_t>(std::min<size_t>(data.size(), request.limit));
        write(buffer, data.data(), got);
        trace("tftp %u.%u.%u.%u:%u \"%s\" -> %s, %u bytes", request.server[0], request.server[1],
              request.server[2], request.server[3], request.port, request.file.c_str(),
              tftpResultName(result), got);
    }
    Put16(b, status);
    // Stays 0 when one of the early checks failed and no transfer was tried.
    Put32(b + kTftpBufferSize, got);
    write(address, b, sizeof b);
    return status;
}

// Returns the segment, or -1 if nothing fits. The list is sorted by segment, so the free gaps are
// the distances between the end of one block and the start of the next.
int Machine::allocateDosMemory(int paragraphs, int* selector) {
    // First fit in the arena; also finds the largest free run.
    uint32_t at = kDosArenaFirst, largest = 0;
    size_t insertAt = blocks_.size();
    bool found = false;
    for (size_t i = 0; i <= blocks_.size(); ++i) {
        // After the last block the end of the arena closes the final gap, hence one more round
        // than there are blocks.
        const uint32_t end = i < blocks_.size() ? blocks_[i].segment : kDosArenaEnd;
        const uint32_t gap = end - at;
        // A count of zero or less never fits, so it ends as a failure that reports the largest
        // gap.
        if (!found && paragraphs > 0 && uint32_t(paragraphs) <= gap) {
            found = true;
            insertAt = i;
            break;
        }
        largest = std::max(largest, gap);
        if (i < blocks_.size())
            at = blocks_[i].segment + blocks_[i].paragraphs;
    }
    if (!found) {
        if (selector != nullptr)
            *selector = static_cast<int>(largest);
        trace("allocate %d paragraphs -> -1 (largest free block %u paragraphs)", paragraphs, largest);
        return -1;
    }
    Block block{uint16_t(at), uint32_t(paragraphs), nextSelector_};
    // Selectors advance by 8. When the 16-bit value wraps round, numbering restarts at 0100h,
    // which keeps the low values unused.
    nextSelector_ = uint16_t(nextSelector_ + 8);
    if (nextSelector_ < 0x0100)
        nextSelector_ = 0x0100;
    // Inserted at the gap's position to keep the order by segment on which the gap calculation
    // depends.
    blocks_.insert(blocks_.begin() + static_cast<long>(insertAt), block);
    // DOS memory holds whatever was there before.
    memset(memory_.data() + (at << 4), 0xAA, uint32_t(paragraphs) << 4);
    if (selector != nullptr)
        *selector = block.selector;
    trace("allocate %d paragraphs -> segment %04X selector %04X", paragraphs, block.segment, block.selector);
    return block.segment;
}

// Only the list entry goes; the memory keeps its contents. Neighbouring free areas need no
// merging, because gaps are worked out anew at each allocation.
int Machine::freeDosMemory(int selector) {
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        if (it->selector == selector) {
            trace("free selector %04X (segment %04X) -> 0", unsigned(selector), it->segment);
            blocks_.erase(it);
            return 0;
        }
    }
    trace("free selector %04X -> -1 (no such block)", unsigned(selector) & 0xFFFF);
    return -1;
}

// A recorded power-off or restart takes precedence over any selection in the record.
std::string Machine::outcome() const {
    if (ending_ == Ending::PowerOff)
        return "{\"result\":\"poweroff\"}";
    if (ending_ == Ending::Restart)
        return "{\"result\":\"restart\"}";
    // Flags and command line come from memory and not from the configuration, so changes made by
    // the guest are reported.
    const uint8_t* record = memory_.data() + kRecordAddress;
    const std::string tail =
        ",\"flags\":" + std::to_string(record[6]) + ",\"cmdline\":" +
        jsonString(std::string(reinterpret_cast<const char*>(record + 7),
                               strnlen(reinterpret_cast<const char*>(record + 7), 256))) +
        "}";
    const uint8_t selected = record[5];
    if (selected == 0xFF)
        return "{\"result\":\"none\"" + tail;
    // With three entries, indexes 0 to 2 are valid and 3 is reported as bad, along with the count.
    if (selected >= config_.entries.size())
        return "{\"result\":\"bad-index\",\"index\":" + std::to_string(selected) +
               ",\"entries\":" + std::to_string(config_.entries.size()) + tail;
    // The name is read from the table in memory, so it shows what the guest left there, with the
    // padding removed.
    const std::string name =
        trimmedName(memory_.data() + (uint32_t(kNamesSegment) << 4) + selected * kNameSize);
    return "{\"result\":\"selected\",\"index\":" + std::to_string(selected) +
           ",\"name\":" + jsonString(name) + tail;
}

// True in exactly the case that outcome() reports as "bad-index".
bool Machine::faulted() const {
    if (ending_ != Ending::None)
        return false;
    const uint8_t selected = memory_[kRecordAddress + 5];
    return selected != 0xFF && selected >= config_.entries.size();
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

namespace {
// Whoever links the machine gets the DOS-extender entry points with it
// (modules and runtimes refer to them weakly, which alone pulls nothing in).
__attribute__((used)) void* const g_entryPoints = &_go32_info_block;

std::unique_ptr<Machine>& machineSlot() {
    // Allocated on first use and never destroyed, so modules can call in from their own
    // initialisers and destructors whatever the order.
    static std::unique_ptr<Machine>& slot = *new std::unique_ptr<Machine>;
    return slot;
}
} // namespace

std::recursive_mutex& machineLock() {
    static std::recursive_mutex& lock = *new std::recursive_mutex;
    return lock;
}

// Creates a plain DOS machine if none is installed. The lock is released on return, so a caller
// that uses the reference should hold machineLock() itself meanwhile.
Machine& currentMachine() {
    std::lock_guard<std::recursive_mutex> hold(machineLock());
    auto& slot = machineSlot();
    if (!slot)
        slot.reset(new Machine(MachineConfig::plainDos()));
    return *slot;
}

// The previous machine is destroyed here and references to it become invalid. Installing null
// makes the next currentMachine() call start a fresh plain DOS machine.
void installMachine(std::unique_ptr<Machine> machine) {
    std::lock_guard<std::recursive_mutex> hold(machineLock());
    machineSlot() = std::move(machine);
}

} // namespace kvhost
