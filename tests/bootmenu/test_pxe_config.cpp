// The TFTP settings of the menu definition and the configuration file name.

#include "bootmenu/pxe_config.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

std::array<uint8_t, 4> dotted(const std::string& text) {
    std::array<uint8_t, 4> a{9, 9, 9, 9};
    readPxeDottedAddress(text, a.data());
    return a;
}

TEST(PxeTftpSettings, DottedAddressesReadAsTheCLibraryReadsThem) {
    using A = std::array<uint8_t, 4>;
    struct Case {
        const char* text;
        A expected;
    } cases[] = {
        {"10.0.0.1", {10, 0, 0, 1}},
        {"10.0.1", {0, 0, 0, 0}},
        {"010.0.0.1", {8, 0, 0, 1}}, // octal
        {"0x0A.0X10.0.1", {10, 16, 0, 1}},
        {"192.168.1.254", {192, 168, 1, 254}},
        {"255.255.255.255", {255, 255, 255, 255}},
        {"999.0.0.1", {0, 0, 0, 0}}, // an octet above 255 is refused, not cut to a byte
        {"1.2.256.4", {0, 0, 0, 0}},
        {"1.2.3.0x100", {0, 0, 0, 0}},
        {"1.-1.3.4", {0, 0, 0, 0}},
        {"1.2.3.4.5", {1, 2, 3, 4}}, // what follows four numbers is not read
        {"1.2.3.4xyz", {1, 2, 3, 4}},
        {" 1. 2. 3. 4", {1, 2, 3, 4}}, // spaces before a number are skipped
        {"1 .2.3.4", {0, 0, 0, 0}},
        {"1..2.3", {0, 0, 0, 0}},
        {"08.0.0.1", {0, 0, 0, 0}},          // "0" then "8": no dot
        {"99999999999.0.0.1", {0, 0, 0, 0}}, // saturates as a 32-bit long: refused too
        {"", {0, 0, 0, 0}},
        {"server", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dotted(c.text), c.expected) << c.text;
}

TEST(PxeTftpSettings, AttributesOfTheSpecialElement) {
    xml_node special("special");
    special.set_attribute("server", u"10.0.0.1");
    special.set_attribute("gateway", u"10.0.1");
    special.set_attribute("multicast", u"010.0.0.1");
    special.set_attribute("clientport", u"70000");
    special.set_attribute("serverport", u"69");
    // Numbers keep their low 16 bits with no range check: -1 becomes 0xFFFF, just as 70000 - 65536
    // leaves 4464.
    special.set_attribute("opentimeout", u"-1");
    const PxeTftpSettings s(special);
    auto bytes = [](const uint8_t* a) { return std::array<uint8_t, 4>{a[0], a[1], a[2], a[3]}; };
    EXPECT_EQ(bytes(s.server), (std::array<uint8_t, 4>{10, 0, 0, 1}));
    EXPECT_EQ(bytes(s.gateway), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(bytes(s.multicast), (std::array<uint8_t, 4>{8, 0, 0, 1}));
    EXPECT_EQ(s.clientPort, 4464); // 70000, low 16 bits
    EXPECT_EQ(s.serverPort, 69);
    EXPECT_EQ(s.openTimeOut, 0xFFFF);
    EXPECT_EQ(s.reopenDelay, 0); // absent

    // The element is a temporary that is gone after this line, so the settings must hold their own
    // copies of the values. With no attributes at all, the fields checked here are 0.
    const PxeTftpSettings none{xml_node("special")};
    EXPECT_EQ(none.server[0] | none.server[3] | none.gateway[0] | none.multicast[0], 0);
    EXPECT_EQ(none.clientPort | none.serverPort | none.openTimeOut | none.reopenDelay, 0);
}

// Each byte gives two digits, leading zero included: 0x00 becomes "00" and 0x0c becomes "0C", so
// the name has twelve digits before ".cfg".
TEST(PxeConfig, FileNameIsTheHardwareAddressInUpperCaseHex) {
    const uint8_t mac[6] = {0x00, 0x0c, 0x29, 0xab, 0xcd, 0xef};
    EXPECT_EQ(pxeConfigFileName(mac), "000C29ABCDEF.cfg");
    const uint8_t ff[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(pxeConfigFileName(ff), "FFFFFFFFFFFF.cfg");
}

} // namespace
