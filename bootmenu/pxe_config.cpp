#include "bootmenu/pxe_config.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bootmenu/pxe.h"
#include "platform/toolkit/cnumbers.h"
#include "runtime/markup/file.h"
#include "runtime/markup/xml_reader.h"

namespace {

void readAddress(const xml_node& node, const char* name, uint8_t address[4]) {
    readPxeDottedAddress(node.get_attribute(name, std::string()), address);
}

uint16_t readNumber(const xml_node& node, const char* name) {
    // Only the low 16 bits are kept: 65537 becomes 1.
    return uint16_t(node.get_attribute_uint(name, 0) & 0xFFFFu);
}

} // namespace

void readPxeDottedAddress(const std::string& text, uint8_t address[4]) {
    // The numbers are gathered here and copied at the end, so address receives either all four or
    // zeros, never a mixture.
    uint8_t parts[4] = {};
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.') {
                std::memset(address, 0, 4);
                return;
            }
            ++p;
        }
        const char* end = p;
        // Base 0 lets the prefix choose the base of each number: 10.0x0A.012.1 gives 10.10.10.1.
        const int32_t value = FX::strtol32(p, &end, 0);
        // An end that has not moved means that no number was found, as between the two dots of
        // 10..1.1.
        if (end == p || value < 0 || value > 255) {
            std::memset(address, 0, 4);
            return;
        }
        parts[i] = uint8_t(value);
        p = end;
    }
    std::memcpy(address, parts, 4);
}

PxeTftpSettings::PxeTftpSettings(const xml_node& special) {
    readAddress(special, "server", server);
    readAddress(special, "gateway", gateway);
    readAddress(special, "multicast", multicast);
    clientPort = readNumber(special, "clientport");
    serverPort = readNumber(special, "serverport");
    openTimeOut = readNumber(special, "opentimeout");
    reopenDelay = readNumber(special, "reopendelay");
}

std::string pxeConfigFileName(const uint8_t mac[6]) {
    // The name takes 16 characters and a terminating zero, so 32 bytes are enough. The bytes 01 02
    // 0A 0B 0C FF give 01020A0B0CFF.cfg.
    char name[32];
    std::snprintf(name, sizeof name, "%02X%02X%02X%02X%02X%02X.cfg", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return name;
}

std::unique_ptr<xml_node> loadPxeMenuConfig(const xml_node* root) {
    return loadPxeMenuConfig(*PxeAccess::Instance(), root);
}

std::unique_ptr<xml_node> loadPxeMenuConfig(PxeAccess& pxe, const xml_node* root) {
    const uint8_t* reply = pxe.getPxeCachedReply();
    if (reply == nullptr)
        return nullptr;
    const std::string name = pxeConfigFileName(reply + kBootpClientHardwareAddress);

    // Stays null without a "special" element, which makes tftpReadFile take its parameters from
    // the cached reply.
    std::unique_ptr<PxeTftpSettings> settings;
    if (root != nullptr) {
        if (const xml_node* special = root->find_child("special"))
            settings.reset(new PxeTftpSettings(*special));
    }

    // One byte more than a file can fill, so that the text always ends.
    std::vector<char> buffer(kPxeConfigMaxSize + 1, '\0');
    uint32_t received = 0;
    if (pxe.tftpReadFile(name.c_str(), buffer.data(), kPxeConfigMaxSize, settings.get(), &received) !=
        kPxeTftpOk)
        return nullptr;
    return parsePxeMenuConfig(buffer.data(), received);
}

std::unique_ptr<xml_node> parsePxeMenuConfig(const char* bytes, uint32_t received) {
    // Only the bytes received; text markup ends at its first zero byte, binary
    // markup holds zero bytes of its own.
    uint32_t length = std::min(received, kPxeConfigMaxSize);
    // The length is tested first so that the comparison does not read past a shorter file. Text of
    // 100 bytes with a zero at offset 40 is cut to 40.
    if (length < 4 || std::memcmp(bytes, "BXML", 4) != 0)
        length = uint32_t(strnlen(bytes, length));
    buf_ifile<char> input(bytes, length, false);
    xml_document document;
    unsigned line = 0, column = 0;
    if (!parse_xml(document, input, line, column))
        return nullptr;
    // The tree is taken out of the document, which is destroyed on return, and then belongs to the
    // caller.
    return document.release_root();
}
