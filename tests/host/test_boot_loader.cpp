// The boot-loader link over the machine library.

#include "runtime/common/boot_loader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/host/machine_fixture.h"

namespace {

using kvhost::MachineConfig;

// Checks the boot-loader link against an installed machine: the version query, reading the record
// and the entry names, and writing a selection back. A test installs its machine first, since the
// link's calls are answered by it. Results are judged by return values, by the machine's memory
// and outcome, and by the calls it traced.
class BootLoader : public kvtest::MachineTest {};

TEST_F(BootLoader, OnlyVersion399IsTheLoader) {
    struct Case {
        uint8_t major, minor;
        bool loader;
    } cases[] = {{3, 99, true}, {3, 98, false}, {7, 10, false}, {99, 3, false}};
    for (const Case& c : cases) {
        MachineConfig config;
        config.dosMajor = c.major;
        config.dosMinor = c.minor;
        install(config);
        // The major number is the high byte: 3.99 is 0x0363, while 99.3 is 0x6303 and would catch
        // swapped bytes.
        EXPECT_EQ(get_true_dos_version(), unsigned(c.major) << 8 | c.minor);
        EXPECT_EQ(isBootLoaderHost(), c.loader) << int(c.major) << "." << int(c.minor);
        HostBootMenuBlock record;
        // A known fill shows whether a refused read touched the buffer.
        memset(&record, 0x5A, sizeof record);
        // 3.99 runs first, so its AH=96 line would otherwise still be found in the later rounds.
        trace_.clear();
        const unsigned long address = readHostBootMenuBlock(&record);
        if (c.loader) {
            EXPECT_EQ(address, kvhost::kRecordAddress);
            EXPECT_EQ(record.entryCount, 4);
            EXPECT_EQ(record.selectedEntry, 0xFF);
            EXPECT_TRUE(traced("int 21h AH=96"));
        } else {
            // No record, the buffer untouched, and the record's address never
            // asked for.
            EXPECT_EQ(address, 0u);
            EXPECT_EQ(record.entryCount, 0x5A);
            EXPECT_FALSE(traced("AH=96"));
            char names[64];
            // The filled record claims 0x5A (90) entries, more than names can hold, so the version
            // alone must stop the copy.
            EXPECT_EQ(readHostEntryNames(names, record), 0u);
        }
    }
}

TEST_F(BootLoader, EntryNamesComeFromTheRecordsSegment) {
    install();
    HostBootMenuBlock record;
    ASSERT_NE(readHostBootMenuBlock(&record), 0u);
    EXPECT_EQ(record.NamesSegment(), 0x9000);
    // Room for 255 names of 16 bytes, the most a one-byte count can ask for.
    char names[4080];
    memset(names, 0, sizeof names);
    trace_.clear();
    // Segment 0x9000 times 16 is address 0x90000, and four names of 16 bytes make the 64 bytes
    // traced.
    EXPECT_EQ(readHostEntryNames(names, record), 0x90000u);
    EXPECT_TRUE(traced("dosmemget 90000+64"));
    EXPECT_EQ(std::string(names, 64), "start           safe_start      original        continue        ");
    // The names are padded with spaces and carry no NUL; the zero shows that nothing was written
    // past the fourth.
    EXPECT_EQ(names[64], 0);
}

TEST_F(BootLoader, SelectionWritesTheWholeRecordBackToItsOwnAddressOnly) {
    MachineConfig config;
    config.cmdline = "quiet";
    kvhost::Machine& m = install(config);
    HostBootMenuBlock record;
    const unsigned long address = readHostBootMenuBlock(&record);
    ASSERT_EQ(address, kvhost::kRecordAddress);
    EXPECT_EQ(readHostCommandLine(record), "quiet");

    // Another address is refused: nothing is written anywhere.
    uint8_t before[16];
    m.read(kvhost::kWarmBootFlag, before, sizeof before);
    EXPECT_FALSE(writeHostSelection(&record, kvhost::kWarmBootFlag, 2));
    EXPECT_FALSE(writeHostSelection(&record, address + 16, 2));
    EXPECT_FALSE(writeHostSelection(&record, 0, 2));
    uint8_t after[16];
    m.read(kvhost::kWarmBootFlag, after, sizeof after);
    EXPECT_EQ(memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(m.outcome(), R"({"result":"none","flags":0,"cmdline":"quiet"})");

    // The changed command line travels with the selection; a full 256-byte
    // line is cut to 255 bytes and its NUL.
    memset(record.commandLine, 'k', sizeof record.commandLine);
    record.flags = 1;
    // The field holds no NUL now, so the reader has to stop at its size.
    EXPECT_EQ(readHostCommandLine(record), std::string(256, 'k'));
    // The caller's record changes too: its last 'k' gives way to the NUL.
    EXPECT_TRUE(writeHostSelection(&record, address, 2));
    EXPECT_EQ(record.selectedEntry, 2);
    EXPECT_EQ(record.commandLine[255], 0);
    uint8_t written[263];
    m.read(address, written, sizeof written);
    EXPECT_EQ(memcmp(written, &record, sizeof written), 0);
    EXPECT_EQ(written[0], 'L'); // the loader's own bytes go back as read
    EXPECT_EQ(m.outcome(), "{\"result\":\"selected\",\"index\":2,\"name\":\"original\",\"flags\":1,"
                           "\"cmdline\":\"" +
                               std::string(255, 'k') + "\"}");
    // 0x103 keeps only 0x03, the last of the four entries.
    EXPECT_TRUE(writeHostSelection(&record, address, 0x103)); // low 8 bits
    EXPECT_EQ(record.selectedEntry, 3);
}

} // namespace
