// The link to the boot loader that hosts the module.
//
// The loader identifies itself by answering the true-DOS-version query
// (interrupt 21h, AX=3306h) with version 3.99 and announces the real-mode
// address of its boot-menu record through interrupt 21h, AH=96h (ES:DI).
// Outside the loader every read answers 0 and nothing is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The loader's record in conventional memory (little-endian, 263 bytes).
struct HostBootMenuBlock {
    uint8_t loader[2];       // the loader's own; written back as read
    uint8_t namesSegment[2]; // real-mode segment of the entry-name table
    uint8_t entryCount;      // number of 16-byte names in the table
    uint8_t selectedEntry;   // written by the menu: the chosen entry's index
    uint8_t flags;           // bit 7: no "continue"; 1 after a command-line edit
    char commandLine[256];   // kernel command line, NUL-terminated

    uint16_t NamesSegment() const { return uint16_t(namesSegment[0] | namesSegment[1] << 8); }
};
static_assert(sizeof(HostBootMenuBlock) == 263, "the record is 263 bytes");

constexpr std::size_t kHostEntryNameSize = 16;
constexpr std::uint8_t kHostFlagNoContinue = 0x80;

// major * 256 + minor of the true DOS version (0 when the query fails).
unsigned get_true_dos_version();

// True when the true DOS version is 3.99, the boot loader's mark.
bool isBootLoaderHost();

// Under the loader: copies the record into `record` and returns its linear
// address; otherwise returns 0 and leaves `record` alone (the record's
// address is not even asked for).
unsigned long readHostBootMenuBlock(HostBootMenuBlock* record);

// Under the loader: copies entry-count * 16 bytes of the name table into
// `names` (room for 255 * 16 = 4080 bytes) and returns the table's linear
// address; otherwise 0.
unsigned long readHostEntryNames(void* names, const HostBootMenuBlock& record);

// The record's kernel command line: at most 256 bytes, up to its NUL.
std::string readHostCommandLine(const HostBootMenuBlock& record);

// Stores `index` (its low 8 bits) in the record's selected entry, ends the
// command line with a NUL in its last byte, and writes the whole record back
// to `address`. Writes only to the address that the last
// readHostBootMenuBlock returned; false (nothing written) for any other.
bool writeHostSelection(HostBootMenuBlock* record, unsigned long address, unsigned index);
