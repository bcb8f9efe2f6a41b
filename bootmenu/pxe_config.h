// The network menu configuration: after a network boot the boot server can
// choose the menu's default entry and its countdown per client, in a markup
// file named after the client's network-card address that the menu fetches
// by TFTP through the PXE firmware. TFTP parameters can be fixed in the menu
// definition's "special" element; otherwise the firmware's own are used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/markup/xml_node.h"

class PxeAccess;

// TFTP parameters from the menu definition's "special" element. Addresses
// are 4 bytes in network order (0.0.0.0: none); the ports and time-outs keep
// the low 16 bits of the number and go into the TFTP request as stored.
struct PxeTftpSettings {
    uint8_t server[4] = {};
    uint8_t gateway[4] = {};
    uint8_t multicast[4] = {};
    uint16_t clientPort = 0;
    uint16_t serverPort = 0;
    uint16_t openTimeOut = 0;
    uint16_t reopenDelay = 0;

    // Reads the attributes "server", "gateway", "multicast" (dotted, see
    // readPxeDottedAddress), "clientport", "serverport", "opentimeout" and
    // "reopendelay" (unsigned decimal, 0 when absent).
    explicit PxeTftpSettings(const xml_node& special);
};

// Four numbers separated by dots, each read as the C library's "%i" reads
// it (decimal, 0x-prefixed hexadecimal or 0-prefixed octal); anything but
// four numbers from 0 to 255 gives 0.0.0.0 (no address: the setting keeps
// its default).
void readPxeDottedAddress(const std::string& text, uint8_t address[4]);

// The most bytes of a configuration file.
constexpr uint32_t kPxeConfigMaxSize = 65536;

// The configuration file's name for a client hardware address:
// twelve upper-case hexadecimal digits and ".cfg".
std::string pxeConfigFileName(const uint8_t mac[6]);

// Fetches and parses the client's configuration through the module's PXE
// access object (or the given one). The TFTP parameters come from the
// "special" child of the menu definition's root when there is one. Null
// without PXE, without a cached reply, when the transfer fails or when the
// file does not parse.
std::unique_ptr<xml_node> loadPxeMenuConfig(const xml_node* root);
std::unique_ptr<xml_node> loadPxeMenuConfig(PxeAccess& pxe, const xml_node* root);

// The parse step of loadPxeMenuConfig: the `received` bytes at `bytes` (at
// most kPxeConfigMaxSize are looked at), text markup cut at its first zero
// byte, binary markup ("BXML") taken whole. Null when they do not parse.
std::unique_ptr<xml_node> parsePxeMenuConfig(const char* bytes, uint32_t received);
