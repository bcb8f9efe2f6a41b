// The DHCP option walk and the PXE vendor sub-options of a cached reply.
// The first two bytes choose the option code and the searched range; the
// rest is the reply (at most its 552 kept bytes, the valid part as long as
// the input). A found option lies whole inside the valid bytes and the
// range, whatever the packet says.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bootmenu/pxe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t code = data[0];
    const uint8_t range = data[1];
    data += 2;
    size -= 2;
    const uint32_t valid = uint32_t(std::min<size_t>(size, kPxeReplySize));
    // The kept packet is always whole; bytes past the valid part are not the
    // reply's and must not be read as options.
    std::vector<uint8_t> packet(kPxeReplySize, 0xEE);
    std::memcpy(packet.data(), data, valid);

    const uint32_t start = range & 0x3F;
    const uint32_t count = range & 0x80 ? kDhcpVendorSearchLength : uint32_t(range >> 6) * 40;
    uint8_t length = 0;
    const int at = findDhcpOption(packet.data(), valid, code, length, count, start);
    if (at >= 0) {
        const uint64_t limit = std::min<uint64_t>(
            uint64_t(start) + count, valid > kDhcpOptionsOffset ? valid - kDhcpOptionsOffset : 0);
        if (uint32_t(at) < start + 2 || uint64_t(at) + length > limit)
            __builtin_trap();
    }
    (void)getPxeMulticastAddress(packet.data(), valid);
    (void)getPxeClientPort(packet.data(), valid);
    (void)getPxeServerPort(packet.data(), valid);
    (void)getPxeOpenTimeOut(packet.data(), valid);
    (void)getPxeReopenDelay(packet.data(), valid);
    return 0;
}
