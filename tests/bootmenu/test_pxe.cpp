// PXE firmware access against the host's machine in-process: the "!PXE"
// scan, the cached reply, the DHCP option walk with its vendor sub-options,
// and the TFTP request block. Nothing here reaches a network: requests that
// get to the firmware name the server 0.0.0.0, which it refuses unsent.

#include "bootmenu/pxe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bootmenu/pxe_config.h"
#include "platform/byte_order.h"
#include "tests/bootmenu/pxe_fixture.h"

namespace {

using kvhost::MachineConfig;

class Pxe : public kvtest::PxeTest {
protected:
    // Writes a "!PXE" structure of `length` bytes at `address` whose entry
    // point is segment:offset; `valid` makes its bytes sum to 0.
    void plant(uint32_t address, uint8_t length, uint16_t segment, uint16_t offset, bool valid = true) {
        uint8_t s[0x58] = {'!', 'P', 'X', 'E', length};
        kv::Put16(s + kPxeStructEntryOffset, offset);
        kv::Put16(s + kPxeStructEntrySegment, segment);
        uint8_t sum = 0;
        for (uint32_t i = 0; i < length && i < sizeof s; ++i)
            sum = uint8_t(sum + s[i]);
        s[kPxeStructChecksum] = uint8_t(-sum + (valid ? 0 : 1));
        ASSERT_TRUE(machine_->write(address, s, sizeof s));
    }

    // The TFTP_READ_FILE block of the last request as the firmware left it in
    // conventional memory (the block is freed, its bytes stay).
    std::vector<uint8_t> lastTftpBlock() const {
        unsigned segment = 0, offset = 0;
        for (const auto& line : trace_) {
            const size_t at = line.find("TFTP_READ_FILE, block ");
            if (at != std::string::npos)
                std::sscanf(line.c_str() + at + 22, "%x:%x", &segment, &offset);
        }
        std::vector<uint8_t> block(kTftpBlockSize);
        EXPECT_NE(segment, 0u) << "no TFTP_READ_FILE call";
        machine_->read(segment * 16 + offset, block.data(), block.size());
        return block;
    }
};

TEST_F(Pxe, ScanSkipsInvalidStructuresAndTakesTheFirstValidOne) {
    install(MachineConfig());
    plant(0x0FFFC, 0x58, 0x1111, 0x0001);        // below the scanned range
    plant(0x10002, 0x58, 0x1111, 0x0002);        // not on a 4-byte step
    plant(0x20000, 0, 0x1111, 0x0003);           // length 0
    plant(0x30000, 0x58, 0x1111, 0x0004, false); // bytes do not sum to 0
    plant(0x40000, 0x58, 0x1234, 0x5678);
    plant(0x50000, 0x58, 0x2222, 0x3333);
    const PxeAccess& a = access();
    EXPECT_EQ(a.entryPoint().segment, 0x1234);
    EXPECT_EQ(a.entryPoint().offset, 0x5678);

    // The last position scanned is 0x9FFFC; 0xA0000 is beyond.
    install(MachineConfig());
    plant(0xA0000, 0x58, 0x1111, 0x0005);
    EXPECT_FALSE(access().present());
    plant(0x9FFFC, 0x58, 0x4444, 0x0006);
    EXPECT_EQ(access().entryPoint().segment, 0x4444);

    // The host's firmware.
    install(pxeConfig());
    EXPECT_EQ(access().entryPoint().segment, kvhost::kPxeEntrySegment);
    EXPECT_EQ(pxe_->entryPoint().offset, kvhost::kPxeEntryOffset);
}

TEST_F(Pxe, WithoutFirmwareNothingIsCalled) {
    install(MachineConfig());
    PxeAccess& a = access();
    EXPECT_FALSE(a.present());
    EXPECT_EQ(a.callPxeApi(kPxeGetCachedInfo, PxeFarPointer{0, 0x1000}), 1);
    EXPECT_EQ(a.getPxeCachedReply(), nullptr);
    char buffer[16];
    EXPECT_EQ(a.tftpReadFile("x.cfg", buffer, sizeof buffer, nullptr), kPxeTftpNoPxe);
    EXPECT_EQ(count("far call"), 0);
    EXPECT_EQ(count("allocate"), 0);
}

TEST_F(Pxe, CachedReplyIsFetchedOnceAndKept) {
    install(pxeConfig());
    PxeAccess& a = access();
    const uint8_t* reply = a.getPxeCachedReply();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply[0], 2);
    EXPECT_EQ(a.replySize(), kvhost::kReplySize);
    EXPECT_EQ(std::memcmp(reply + kBootpClientHardwareAddress, "\x00\x0c\x29\xab\xcd\xef", 6), 0);
    EXPECT_EQ(std::memcmp(reply + kBootpServerAddress, "\x7f\x00\x00\x01", 4), 0);
    EXPECT_EQ(a.getPxeCachedReply(), reply);
    EXPECT_EQ(count("GET_CACHED_INFO"), 1);
    // Every block of conventional memory went back.
    EXPECT_EQ(count("allocate"), 1);
    EXPECT_EQ(count("free selector"), 1);
    EXPECT_EQ(count("-> -1"), 0);
}

TEST_F(Pxe, FirmwareThatCannotBeCalledGivesNoReplyAndIsAskedAgain) {
    install(MachineConfig());
    plant(0x40000, 0x58, 0x1234, 0x5678); // valid, but no code there
    PxeAccess& a = access();
    ASSERT_TRUE(a.present());
    EXPECT_EQ(a.callPxeApi(kPxeGetCachedInfo, PxeFarPointer{0, 0x1000}), 1);
    EXPECT_EQ(a.getPxeCachedReply(), nullptr);
    char buffer[16];
    EXPECT_EQ(a.tftpReadFile("x.cfg", buffer, sizeof buffer, nullptr), kPxeTftpNoCachedReply);
    EXPECT_EQ(count("far call 1234:5678"), 3);
    EXPECT_EQ(count("allocate"), count("free selector"));
}

// An options area after the 240-byte header: the given option bytes, then
// the valid size of the packet.
struct Packet {
    std::vector<uint8_t> bytes;
    explicit Packet(std::initializer_list<uint8_t> options) : bytes(kDhcpOptionsOffset, 0) {
        bytes.insert(bytes.end(), options);
        bytes.resize(kPxeReplySize, 0xEE); // beyond the valid bytes
        valid = uint32_t(kDhcpOptionsOffset + options.size());
    }
    const uint8_t* data() const { return bytes.data(); }
    uint32_t valid;
};

TEST_F(Pxe, OptionWalkSkipsPadsStopsAtTheEndAndStaysInsideTheValidBytes) {
    const Packet p({0, 0, 53, 1, 5, 54, 4, 1, 2, 3, 4, 0, 255, 60, 1, 'x'});
    struct Case {
        uint8_t code;
        uint32_t count, start;
        int offset;
        uint8_t length;
    } cases[] = {
        {53, 312, 0, 4, 1},                       // after two pads
        {54, 312, 0, 7, 4},  {60, 312, 0, -1, 0}, // after the end option
        {54, 5, 0, -1, 0},                        // its type byte lies beyond the count
        {54, 6, 0, -1, 0},                        // its type byte is counted, its data is not
        {54, 11, 0, 7, 4},                        // its data ends with the count
        {54, 312, 5, 7, 4},                       // the walk starts at it
        {99, 312, 0, -1, 0},
    };
    for (const Case& c : cases) {
        uint8_t length = 0;
        EXPECT_EQ(findDhcpOption(p.data(), p.valid, c.code, length, c.count, c.start), c.offset)
            << int(c.code);
        if (c.offset >= 0) {
            EXPECT_EQ(length, c.length) << int(c.code);
        }
    }

    // Options cut off by the end of the valid bytes are not found, and no
    // byte beyond them is read.
    const Packet cut({53, 1, 5, 54, 4, 1, 2});
    uint8_t length = 0;
    EXPECT_EQ(findDhcpOption(cut.data(), cut.valid, 53, length, 312, 0), 2);
    EXPECT_EQ(findDhcpOption(cut.data(), cut.valid, 54, length, 312, 0), -1);
    const Packet noLength({53, 1, 5, 54});
    EXPECT_EQ(findDhcpOption(noLength.data(), noLength.valid, 54, length, 312, 0), -1);
    EXPECT_EQ(findDhcpOption(noLength.data(), noLength.valid, 99, length, 312, 0), -1);
    EXPECT_EQ(findDhcpOption(noLength.data(), 100, 53, length, 312, 0), -1); // shorter than the header
}

// A packet of a PXE client: option 60 (given text), option 43 (given bytes).
Packet vendorPacket(const std::string& vendorClass, std::initializer_list<uint8_t> vendor) {
    std::vector<uint8_t> o{53, 1, 5, 60, uint8_t(vendorClass.size())};
    o.insert(o.end(), vendorClass.begin(), vendorClass.end());
    o.push_back(43);
    o.push_back(uint8_t(vendor.size()));
    o.insert(o.end(), vendor);
    o.push_back(255);
    Packet p({});
    p.bytes.resize(kDhcpOptionsOffset);
    p.bytes.insert(p.bytes.end(), o.begin(), o.end());
    p.valid = uint32_t(p.bytes.size());
    p.bytes.resize(kPxeReplySize, 0xEE);
    return p;
}

struct Vendor {
    uint32_t multicast;
    uint16_t clientPort, serverPort;
    uint8_t openTimeOut, reopenDelay;
};

Vendor readVendor(const Packet& p) {
    return {getPxeMulticastAddress(p.data(), p.valid), getPxeClientPort(p.data(), p.valid),
            getPxeServerPort(p.data(), p.valid), getPxeOpenTimeOut(p.data(), p.valid),
            getPxeReopenDelay(p.data(), p.valid)};
}

uint32_t stored32(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

uint16_t stored16(uint8_t a, uint8_t b) {
    const uint8_t bytes[2] = {a, b};
    uint16_t v;
    std::memcpy(&v, bytes, 2);
    return v;
}

TEST_F(Pxe, VendorSubOptionsNeedAPxeClientAndTheirExactLengths) {
    const std::initializer_list<uint8_t> all = {1, 4,    239,  1, 2, 3, 2, 2, 0x06, 0xDE, 3,
                                                2, 0x06, 0xDF, 4, 1, 7, 5, 1, 9,    255};
    Vendor v = readVendor(vendorPacket("PXEClient", all));
    EXPECT_EQ(v.multicast, stored32(239, 1, 2, 3)); // kept as stored
    EXPECT_EQ(v.clientPort, stored16(0x06, 0xDE));
    EXPECT_EQ(v.serverPort, stored16(0x06, 0xDF));
    EXPECT_EQ(v.openTimeOut, 7);
    EXPECT_EQ(v.reopenDelay, 9);
    // A longer class that begins with "PXEClient" is a PXE client too.
    EXPECT_EQ(readVendor(vendorPacket("PXEClient:Arch:00000", all)).reopenDelay, 9);

    // Not a PXE client: every value 0.
    for (const char* text : {"PXEClienX", "PXECl", "MSFT 5.0", ""}) {
        v = readVendor(vendorPacket(text, all));
        EXPECT_EQ(v.multicast, 0u) << text;
        EXPECT_EQ(v.clientPort | v.serverPort | v.openTimeOut | v.reopenDelay, 0) << text;
    }

    // Wrong lengths give 0; the others are still read.
    v = readVendor(vendorPacket("PXEClient", {1, 3, 239, 1, 2, 2, 1, 0x06, 3, 2, 0x06, 0xDF, 4, 2, 7, 0}));
    EXPECT_EQ(v.multicast, 0u);
    EXPECT_EQ(v.clientPort, 0);
    EXPECT_EQ(v.serverPort, stored16(0x06, 0xDF));
    EXPECT_EQ(v.openTimeOut, 0);
    EXPECT_EQ(v.reopenDelay, 0);

    // A sub-option is bounded by option 43, not by the packet: one that
    // would run on into the bytes after the option is not read.
    for (std::initializer_list<uint8_t> bytes :
         {std::initializer_list<uint8_t>{5, 1}, std::initializer_list<uint8_t>{4, 1, 7, 5, 1},
          std::initializer_list<uint8_t>{1, 4, 239, 1, 2}}) {
        v = readVendor(vendorPacket("PXEClient", bytes));
        EXPECT_EQ(v.reopenDelay, 0) << bytes.size();
        EXPECT_EQ(v.multicast, 0u) << bytes.size();
    }
    EXPECT_EQ(readVendor(vendorPacket("PXEClient", {4, 1, 7, 5, 1})).openTimeOut, 7);

    // Option 43 missing, or cut off by the end of the valid bytes.
    Packet noVendor({53, 1, 5, 60, 9, 'P', 'X', 'E', 'C', 'l', 'i', 'e', 'n', 't', 255});
    EXPECT_EQ(readVendor(noVendor).reopenDelay, 0);
    Packet cut = vendorPacket("PXEClient", all);
    cut.valid -= 3;
    EXPECT_EQ(readVendor(cut).multicast, 0u);

    // The host's firmware announces its multicast values.
    MachineConfig config = pxeConfig();
    config.pxeVendor = true;
    install(config);
    const uint8_t* reply = access().getPxeCachedReply();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(getPxeMulticastAddress(reply, pxe_->replySize()), stored32(239, 0, 0, 1));
    EXPECT_EQ(getPxeClientPort(reply, pxe_->replySize()), stored16(1758 >> 8, 1758 & 0xFF));
    EXPECT_EQ(getPxeOpenTimeOut(reply, pxe_->replySize()), 4);
}

TEST_F(Pxe, TftpBlockFromTheSettings) {
    install(pxeConfig());
    xml_node special("special");
    special.set_attribute("gateway", u"10.1.2.3");
    special.set_attribute("multicast", u"239.1.2.3");
    special.set_attribute("clientport", u"1758");
    special.set_attribute("serverport", u"70000");
    special.set_attribute("opentimeout", u"4");
    special.set_attribute("reopendelay", u"2");
    const PxeTftpSettings settings(special); // server 0.0.0.0: the firmware sends nothing
    std::vector<char> buffer(64, char(0xCC));
    EXPECT_EQ(access().tftpReadFile("000C29ABCDEF.cfg", buffer.data(), 64, &settings), kPxeTftpFailed);
    EXPECT_EQ(buffer, std::vector<char>(64, char(0xCC))); // a failed read leaves the buffer alone

    const std::vector<uint8_t> b = lastTftpBlock();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + kTftpFileName)), "000C29ABCDEF.cfg");
    const std::vector<uint8_t> fields(b.begin() + kTftpServer, b.end());
    EXPECT_EQ(fields, (std::vector<uint8_t>{0, 0, 0,    0,    10,   1,    2, 3, 239, 1,
                                            2, 3, 0xDE, 0x06, 0x70, 0x11, 4, 0, 2,   0}));
    EXPECT_EQ(count("allocate"), count("free selector"));
}

TEST_F(Pxe, TftpBlockFromTheReply) {
    MachineConfig config = pxeConfig();
    config.tftpServer = {0, 0, 0, 0};
    config.gateway = {10, 0, 0, 254};
    config.pxeVendor = true;
    install(config);
    char buffer[64];
    EXPECT_EQ(access().tftpReadFile("a.cfg", buffer, sizeof buffer, nullptr), kPxeTftpFailed);
    std::vector<uint8_t> b = lastTftpBlock();
    EXPECT_EQ(
        std::vector<uint8_t>(b.begin() + kTftpServer, b.end()),
        (std::vector<uint8_t>{0, 0, 0, 0, 10, 0, 0, 254, 239, 0, 0, 1, 0x06, 0xDE, 0x06, 0xDF, 4, 0, 2, 0}));

    // Without "PXEClient" in the reply the vendor values are 0.
    config.pxeVendor = false;
    install(config);
    trace_.clear();
    EXPECT_EQ(access().tftpReadFile("a.cfg", buffer, sizeof buffer, nullptr), kPxeTftpFailed);
    b = lastTftpBlock();
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + kTftpMulticast, b.end()), std::vector<uint8_t>(12, 0));
}

TEST_F(Pxe, FileNamesOf128BytesOrMoreAreNotSent) {
    MachineConfig config = pxeConfig();
    config.tftpServer = {0, 0, 0, 0};
    install(config);
    PxeAccess& a = access();
    char buffer[16];
    const std::string longest(kPxeMaxFileName, 'n');
    EXPECT_EQ(a.tftpReadFile(longest.c_str(), buffer, sizeof buffer, nullptr), kPxeTftpFailed);
    const std::vector<uint8_t> b = lastTftpBlock();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + kTftpFileName), kTftpFileNameSize),
              longest + '\0');

    trace_.clear();
    EXPECT_EQ(a.tftpReadFile(std::string(128, 'n').c_str(), buffer, sizeof buffer, nullptr), kPxeTftpFailed);
    EXPECT_EQ(a.tftpReadFile(std::string(300, 'n').c_str(), buffer, sizeof buffer, nullptr), kPxeTftpFailed);
    EXPECT_EQ(count("TFTP_READ_FILE"), 0);
    EXPECT_EQ(count("allocate"), 0);
}

TEST_F(Pxe, ModuleHasOneAccessObject) {
    install(pxeConfig());
    Processor::Ref<PxeAccess> first = PxeAccess::Instance();
    Processor::Ref<PxeAccess> second = PxeAccess::Instance();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(first->present());
}

} // namespace
