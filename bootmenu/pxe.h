// Access to the network card's PXE firmware after a network boot: the
// firmware's entry point (found once by scanning conventional memory for its
// "!PXE" structure), its cached DHCP reply with the DHCP options in it, and
// the reading of a file from the boot server by TFTP.
//
// Every call goes through the DOS extender: the firmware is far-called in
// real mode with its parameter block in conventional memory. Failures give a
// null reply or a non-zero result; nothing is shown to the user. GUI thread
// only: the state has no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos_memory.h"
#include "platform/pxe_layout.h"
#include "runtime/processor/ref_object.h"

struct PxeTftpSettings;

// The firmware's far pointers are real-mode far pointers.
using PxeFarPointer = RealModeFarPointer;

// The option bytes that the vendor options are looked for in.
constexpr uint32_t kDhcpVendorSearchLength = 312;

// The longest TFTP file name the firmware takes (it needs the terminating
// zero inside its 128-byte field).
constexpr std::size_t kPxeMaxFileName = 127;

// The results of PxeAccess::tftpReadFile.
enum PxeTftpResult {
    kPxeTftpOk = 0,
    kPxeTftpNoPxe = 1,
    kPxeTftpNoCachedReply = 2,
    kPxeTftpFailed = 3,
};

// Looks for the option `code` among the `count` option bytes from `start`
// (both counted from the start of the options at kDhcpOptionsOffset) of a
// packet of which `size` bytes are valid. Pad options (0) are skipped, the
// end option (255) ends the search. Answers the offset of the option's data
// (counted from the start of the options) and stores its length, or answers
// -1: not found, or the option does not lie whole inside the valid bytes and
// the searched range (a sub-option never runs past its option).
int findDhcpOption(const uint8_t* packet, uint32_t size, uint8_t code, uint8_t& length, uint32_t count,
                   uint32_t start);

// The PXE vendor sub-options of a packet (option 43, read only when option
// 60 says "PXEClient"; see the .cpp): multicast address (sub-option 1),
// client and server port (2, 3), open time-out and reopen delay (4, 5).
// Values are kept in the byte order of the packet (read as stored), and are
// 0 when the packet does not carry them with their exact length.
uint32_t getPxeMulticastAddress(const uint8_t* packet, uint32_t size);
uint16_t getPxeClientPort(const uint8_t* packet, uint32_t size);
uint16_t getPxeServerPort(const uint8_t* packet, uint32_t size);
uint8_t getPxeOpenTimeOut(const uint8_t* packet, uint32_t size);
uint8_t getPxeReopenDelay(const uint8_t* packet, uint32_t size);

// The firmware's entry point and the copy of its cached reply. The module has
// one, made on first use (Instance); making one runs the entry-point search.
class PxeAccess : public Processor::RefObject {
public:
    PxeAccess();
    ~PxeAccess() override;

    static Processor::Ref<PxeAccess> Instance();

    // The scan of linear 0x10000 up to 0xA0000 in 4-byte steps for a valid
    // "!PXE" structure (a non-zero length whose bytes sum to 0 in 8 bits);
    // the first one gives the entry point (its far pointer at offset 16).
    // Nothing found leaves the entry point zero.
    void findPxeEntryPoint();

    // A segment of 0: no PXE firmware.
    PxeFarPointer entryPoint() const { return entry_; }
    bool present() const { return entry_.segment != 0; }

    // Far-calls the firmware with opcode and the block's far pointer on the
    // real-mode stack; the AX it leaves. 1 without an entry point or when the
    // call could not be made.
    uint16_t callPxeApi(uint16_t opcode, PxeFarPointer block);

    // The cached reply (kPxeReplySize bytes of which replySize() are the
    // firmware's), fetched on the first successful call and then kept; null
    // without firmware or when the firmware does not give it (the next call
    // asks again).
    const uint8_t* getPxeCachedReply();
    uint32_t replySize() const { return replySize_; }

    // Reads the boot server's file `name` into buffer (size bytes; the part
    // the file does not fill stays zero). The server, gateway, multicast
    // address, ports and time-outs come from settings when given, else from
    // the cached reply. kPxeTftpOk and, when asked, the bytes received;
    // kPxeTftpNoPxe, kPxeTftpNoCachedReply, or kPxeTftpFailed (also for a name
    // longer than kPxeMaxFileName bytes, which is not sent).
    int tftpReadFile(const char* name, void* buffer, uint32_t size, const PxeTftpSettings* settings,
                     uint32_t* received = nullptr);

private:
    bool replyFilled() const { return reply_[0] == 1 || reply_[0] == 2; }

    PxeFarPointer entry_;
    uint8_t reply_[kPxeReplySize] = {};
    uint32_t replySize_ = 0;
};
