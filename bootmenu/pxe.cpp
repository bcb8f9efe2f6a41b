/*
 * Finds the PXE firmware in real-mode memory, reads the DHCP reply it keeps, and has it load files
 * over the network. The constructor runs the scan and stores the far entry point; the requests for
 * the reply and for a file both pass through callPxeApi, which needs that entry point.
 * tftpReadFile asks for the cached reply before anything is sent, because the addresses, ports and
 * delays come from the reply's vendor options when the caller gives no settings. A request block
 * is read back from conventional memory after the call, since the firmware writes its answer into
 * the same block.
 */
#include "bootmenu/pxe.h"

#include <algorithm>
#include <cstring>

#include "bootmenu/pxe_config.h"
#include "platform/byte_order.h"
#include "platform/dpmi.h"
#include "runtime/processor/singleton.h"

namespace {

// Linear addresses, with the end exclusive: the last address probed is 0x9FFFC.
constexpr uint32_t kScanFirst = 0x10000;
constexpr uint32_t kScanEnd = 0xA0000;

// Vendor options of the DHCP reply.
constexpr uint8_t kOptionVendorSpecific = 43;
constexpr uint8_t kOptionVendorClass = 60;
constexpr uint8_t kOptionPad = 0;
constexpr uint8_t kOptionEnd = 255;
constexpr char kPxeClient[] = "PXEClient";
// Counted without the terminating zero, which DHCP option data does not carry. A longer class that
// begins with these nine bytes matches too.
constexpr uint8_t kPxeClientLength = 9;

// Written into a parameter block before the call: a block that the firmware
// leaves alone reads as failed.
constexpr uint16_t kPxeStatusSent = kPxeStatusFailure;

using kv::Get16;
using kv::Get32;
using kv::Put16;
using kv::Put32;

// The data of vendor sub-option n, when the reply is a PXE client's reply that
// carries it with exactly `expected` bytes; null otherwise.
const uint8_t* vendorSubOption(const uint8_t* packet, uint32_t size, uint8_t n, uint8_t expected) {
    uint8_t length = 0;
    const int vendorClass =
        findDhcpOption(packet, size, kOptionVendorClass, length, kDhcpVendorSearchLength, 0);
    if (vendorClass < 0 || length < kPxeClientLength ||
        std::memcmp(packet + kDhcpOptionsOffset + vendorClass, kPxeClient, kPxeClientLength) != 0)
        return nullptr;
    uint8_t vendorLength = 0;
    const int vendor =
        findDhcpOption(packet, size, kOptionVendorSpecific, vendorLength, kDhcpVendorSearchLength, 0);
    if (vendor < 0)
        return nullptr;
    // Sub-options have the same code, length, data layout as options, so the same search runs
    // again, confined to the data of option 43. With vendor at 10 and vendorLength 6, only offsets
    // 10 to 15 are looked at.
    const int sub = findDhcpOption(packet, size, n, length, vendorLength, uint32_t(vendor));
    // The exact length is what lets the callers copy a fixed number of bytes from the pointer
    // without a check of their own.
    if (sub < 0 || length != expected)
        return nullptr;
    return packet + kDhcpOptionsOffset + sub;
}

} // namespace

// ---- DHCP options -------------------------------------------------------------

int findDhcpOption(const uint8_t* packet, uint32_t size, uint8_t code, uint8_t& length, uint32_t count,
                   uint32_t start) {
    // Option bytes that lie inside the valid part of the packet and inside
    // the searched range (for sub-options: inside their option).
    const uint64_t valid = size > kDhcpOptionsOffset ? size - kDhcpOptionsOffset : 0;
    const uint8_t* options = packet + kDhcpOptionsOffset;
    // The sum is made in 64 bits so that a large start plus count cannot wrap round to a small
    // end. When the packet stops before its options, valid is 0 and no option byte is read.
    const uint64_t end = std::min<uint64_t>(uint64_t(start) + count, valid);
    uint64_t p = start;
    while (p < end) {
        const uint8_t t = options[p];
        if (t == kOptionPad) {
            p += 1;
            continue;
        }
        // A code in the last searched byte has no room for its length byte, so it ends the search
        // like an end option.
        if (t == kOptionEnd || p + 1 >= end)
            return -1;
        const uint8_t n = options[p + 1];
        if (t == code) {
            // The option may end exactly at the limit: with p 0 and n 4 an end of 6 is accepted,
            // while 5 is refused.
            if (p + 2 + n > end)
                return -1;
            length = n;
            return int(p + 2);
        }
        // Steps over code, length and data. The step is at least 2 even for an empty option, so
        // the loop always ends; a length that leads past the end stops it as not found.
        p += uint64_t(n) + 2;
    }
    return -1;
}

uint32_t getPxeMulticastAddress(const uint8_t* packet, uint32_t size) {
    uint32_t value = 0;
    // Option data can start at an odd address, so the value is copied bytewise instead of being
    // read through a wider pointer.
    if (const uint8_t* p = vendorSubOption(packet, size, 1, 4))
        std::memcpy(&value, p, 4);
    return value;
}

uint16_t getPxeClientPort(const uint8_t* packet, uint32_t size) {
    uint16_t value = 0;
    if (const uint8_t* p = vendorSubOption(packet, size, 2, 2))
        std::memcpy(&value, p, 2);
    return value;
}

uint16_t getPxeServerPort(const uint8_t* packet, uint32_t size) {
    uint16_t value = 0;
    if (const uint8_t* p = vendorSubOption(packet, size, 3, 2))
        std::memcpy(&value, p, 2);
    return value;
}

uint8_t getPxeOpenTimeOut(const uint8_t* packet, uint32_t size) {
    const uint8_t* p = vendorSubOption(packet, size, 4, 1);
    return p != nullptr ? *p : 0;
}

uint8_t getPxeReopenDelay(const uint8_t* packet, uint32_t size) {
    const uint8_t* p = vendorSubOption(packet, size, 5, 1);
    return p != nullptr ? *p : 0;
}

// ---- PxeAccess ------------------------------------------------------------------

PxeAccess::PxeAccess() { findPxeEntryPoint(); }

PxeAccess::~PxeAccess() = default;

Processor::Ref<PxeAccess> PxeAccess::Instance() { return Processor::Singleton<PxeAccess, true>::Instance(); }

void PxeAccess::findPxeEntryPoint() {
    // This selector's base is linear address 0, which lets the far peeks reach real-mode memory
    // outside the program's own data segment.
    const uint16_t linear = _go32_info_block.selector_for_linear_memory;
    for (uint32_t a = kScanFirst; a < kScanEnd; a += 4) {
        if (_farpeekl(linear, a) != kPxeSignature)
            continue;
        uint8_t structure[256];
        // The cast keeps the lowest of the four bytes read. A one-byte length is at most 255, so
        // the structure always fits the buffer.
        const uint8_t len = uint8_t(_farpeekl(linear, a + kPxeStructLength));
        // A length of 0 has to be refused by itself, because the sum over no bytes is 0 and would
        // pass the checksum.
        if (len == 0 || dosmemget(a, len, structure) != 0)
            continue;
        uint8_t sum = 0;
        for (uint32_t i = 0; i < len; ++i)
            sum = uint8_t(sum + structure[i]);
        // The signature bytes can turn up by chance in other data, so a candidate whose bytes do
        // not add up to a multiple of 256 is passed over and the scan goes on. A total of 0x300,
        // for example, is accepted.
        if (sum != 0)
            continue;
        entry_.offset = _farpeekw(linear, a + kPxeStructEntryOffset);
        entry_.segment = _farpeekw(linear, a + kPxeStructEntrySegment);
        return;
    }
}

uint16_t PxeAccess::callPxeApi(uint16_t opcode, PxeFarPointer block) {
    if (entry_.segment == 0)
        return 1;
    // All registers start at zero. A zero SS and SP make the DPMI host supply the real-mode stack
    // for the call.
    dpmi_regs r{};
    r.cs = entry_.segment;
    r.ip = entry_.offset;
    // Offset before segment, so that the two words form a far pointer in memory order.
    const uint16_t stack[3] = {opcode, block.offset, block.segment};
    if (__dpmi_simulate_real_mode_procedure_retf_stack(&r, 3, stack) != 0)
        return 1;
    return r.ax();
}

const uint8_t* PxeAccess::getPxeCachedReply() {
    if (entry_.segment == 0)
        return nullptr;
    // The first byte of a BOOTP packet is its operation, 1 or 2, so the zeroed buffer counts as
    // not yet fetched.
    if (replyFilled())
        return reply_;
    // Buffer size and buffer pointer go in as zero, which asks the firmware to answer with the
    // place and size of its own copy.
    uint8_t info[kCachedInfoSize] = {};
    Put16(info + 0, kPxeStatusSent);
    Put16(info + kCachedInfoPacketType, kPacketTypeCachedReply);
    DosMemoryBlock block(kCachedInfoSize, info);
    if (!block.allocated())
        return nullptr;
    if (callPxeApi(kPxeGetCachedInfo, block.getFarPointer()) != 0)
        return nullptr;
    if (block.copyOut(info, kCachedInfoSize) != kCachedInfoSize || Get16(info) != kPxeStatusSuccess)
        return nullptr;
    const uint32_t n = Get16(info + kCachedInfoBufferSize) < kPxeReplySize
                           ? Get16(info + kCachedInfoBufferSize)
                           : kPxeReplySize;
    // A real-mode address is segment times 16 plus offset: 0x9A00:0x0120 becomes 0x9A120.
    const uint32_t from =
        uint32_t(Get16(info + kCachedInfoBufferSegment)) * 16 + Get16(info + kCachedInfoBufferOffset);
    // Read into a local copy first, so that a failed read leaves reply_ as it was and a later call
    // can try again.
    uint8_t copy[kPxeReplySize];
    if (n != 0 && dosmemget(from, n, copy) != 0)
        return nullptr;
    std::memcpy(reply_, copy, n);
    replySize_ = n;
    return reply_;
}

int PxeAccess::tftpReadFile(const char* name, void* buffer, uint32_t size, const PxeTftpSettings* settings,
                            uint32_t* received) {
    // Cleared before the first check, so each failure return leaves a count of 0.
    if (received != nullptr)
        *received = 0;
    if (entry_.segment == 0)
        return kPxeTftpNoPxe;
    // Needed even when settings are given: without a cached reply no transfer is tried.
    const uint8_t* reply = getPxeCachedReply();
    if (reply == nullptr)
        return kPxeTftpNoCachedReply;
    // The firmware needs a terminated name inside its field.
    const std::size_t nameLength = name != nullptr ? strnlen(name, kTftpFileNameSize) : kTftpFileNameSize;
    // A null name was given the whole field size as its length, so this one test refuses it
    // together with a name that leaves no room for its terminating zero.
    if (nameLength > kPxeMaxFileName)
        return kPxeTftpFailed;

    DosMemoryBlock data(size);
    if (!data.allocated())
        return kPxeTftpFailed;
    {
        // The firmware fills only what the file holds: the rest reads as zero.
        static const uint8_t zeros[4096] = {};
        // Cleared in pieces of at most 4096 bytes; a size of 65536 takes 16 rounds.
        for (uint32_t done = 0; done < size;) {
            const uint32_t n = size - done < sizeof zeros ? size - done : uint32_t(sizeof zeros);
            dosmemput(zeros, n, data.getLinearAddress() + done);
            done += n;
        }
    }

    uint8_t b[kTftpBlockSize] = {};
    Put16(b + 0, kPxeStatusSent);
    // The terminating zero is not copied: it comes from the block, which starts out zeroed.
    std::memcpy(b + kTftpFileName, name, nameLength);
    Put32(b + kTftpBufferSize, size);
    // The data buffer is passed as a 32-bit linear address, unlike the request block, which goes
    // to the firmware as a far pointer.
    Put32(b + kTftpBuffer, data.getLinearAddress());
    if (settings != nullptr) {
        std::memcpy(b + kTftpServer, settings->server, 4);
        std::memcpy(b + kTftpGateway, settings->gateway, 4);
        std::memcpy(b + kTftpMulticast, settings->multicast, 4);
        Put16(b + kTftpClientPort, settings->clientPort);
        Put16(b + kTftpServerPort, settings->serverPort);
        Put16(b + kTftpOpenTimeOut, settings->openTimeOut);
        Put16(b + kTftpReopenDelay, settings->reopenDelay);
    } else {
        // Packet values go in the packet's own byte order.
        std::memcpy(b + kTftpServer, reply + kBootpServerAddress, 4);
        std::memcpy(b + kTftpGateway, reply + kBootpGatewayAddress, 4);
        const uint32_t multicast = getPxeMulticastAddress(reply, replySize_);
        const uint16_t clientPort = getPxeClientPort(reply, replySize_);
        const uint16_t serverPort = getPxeServerPort(reply, replySize_);
        std::memcpy(b + kTftpMulticast, &multicast, 4);
        std::memcpy(b + kTftpClientPort, &clientPort, 2);
        std::memcpy(b + kTftpServerPort, &serverPort, 2);
        // The option holds a single byte and the field two, so the value is widened here.
        Put16(b + kTftpOpenTimeOut, getPxeOpenTimeOut(reply, replySize_));
        Put16(b + kTftpReopenDelay, getPxeReopenDelay(reply, replySize_));
    }
    DosMemoryBlock request(kTftpBlockSize, b);
    if (!request.allocated())
        return kPxeTftpFailed;

    const uint16_t ax = callPxeApi(kPxeTftpReadFile, request.getFarPointer());
    uint8_t answer[kTftpBlockSize] = {};
    if (ax != 0 || request.copyOut(answer, kTftpBlockSize) != kTftpBlockSize ||
        Get16(answer) != kPxeStatusSuccess)
        return kPxeTftpFailed;
    // The caller's buffer is first written here, so an earlier failure leaves it untouched. All
    // size bytes are copied, the zero tail included.
    if (data.copyOut(buffer, size) != size)
        return kPxeTftpFailed;
    if (received != nullptr) {
        // The firmware reports the count in the field that carried the buffer size in. It is
        // capped at size, so the caller can use it as a length within buffer.
        const uint32_t got = Get32(answer + kTftpBufferSize);
        *received = got < size ? got : size;
    }
    return kPxeTftpOk;
}
