// The network menu configuration path: the menu definition's "special"
// element that sets the TFTP parameters, and the bytes the boot server
// sent. The first two bytes (little-endian) give the length of the menu
// definition markup that follows; the rest is what the transfer received
// (at most the 64 KiB a configuration file may fill), cut at its first zero
// unless it is binary markup.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "bootmenu/pxe_config.h"
#include "fuzz_walk.h"
#include "runtime/markup/file.h"
#include "runtime/markup/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 2 + 4096 + kPxeConfigMaxSize)
        return 0;
    const size_t definitionLength = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8) & 0xFFF);
    const char* definition = reinterpret_cast<const char*>(data + 2);
    buf_ifile<char> in(definition, uint32_t(definitionLength), false);
    xml_document menu;
    unsigned line = 0, column = 0;
    parse_xml(menu, in, line, column);
    if (menu.root()) {
        if (const xml_node* special = menu.root()->find_child("special")) {
            const PxeTftpSettings settings(*special);
            (void)settings;
        }
    }

    // As the transfer leaves it: the received bytes in a buffer one byte
    // larger than a file can fill, zeros after them.
    const size_t received = std::min<size_t>(size - 2 - definitionLength, kPxeConfigMaxSize);
    std::vector<char> buffer(kPxeConfigMaxSize + 1, '\0');
    std::memcpy(buffer.data(), data + 2 + definitionLength, received);
    std::unique_ptr<xml_node> config = parsePxeMenuConfig(buffer.data(), uint32_t(received));
    if (config) {
        xml_document doc;
        doc.reset(std::move(config));
        fuzz_walk_document(doc);
    }
    return 0;
}
