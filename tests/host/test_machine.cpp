// The machine library in-process, through the DOS-extender entry points a
// module uses.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "host/machine/machine.h"
#include "platform/byte_order.h"
#include "platform/dpmi.h"
#include "platform/pxe_layout.h"
#include "tests/host/machine_fixture.h"

namespace {

using kvhost::ApmMode;
using kvhost::Ending;
using kvhost::MachineConfig;

// Drives an in-process simulated machine through the DOS-extender calls and checks return values,
// register contents, memory, traces and the recorded ending. The entry points take no machine
// argument, so a test calls install() before using them, and calls it again to go on under another
// MachineConfig. Memory is the state that ties the steps together: the boot record, the warm-boot
// flag and the PXE parameter blocks are read from it or written to it. The PXE tests go one layer
// further, passing a block in conventional memory to the firmware's far entry point and copying
// the answer back.
class Machine : public kvtest::MachineTest {};

// Folds the carry flag of interrupt 15h into 0 for success and 1 for failure. Registers other than
// AX, BX and CX go in as zero, and the full set comes back through out when a test needs the
// values.
int apm(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, dpmi_regs* out = nullptr) {
    dpmi_regs r{};
    r.set_ax(ax);
    r.set_bx(bx);
    r.set_cx(cx);
    dpmi_protected_mode_interrupt(0x15, &r);
    if (out != nullptr)
        *out = r;
    return r.carry() ? 1 : 0;
}

TEST_F(Machine, ConventionalMemoryIsBoundsChecked) {
    install();
    const uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // 0xFFFF0 + 16 = 0x100000, so these are the last 16 bytes of the 1 MiB and the write just
    // fits.
    EXPECT_EQ(dosmemput(data, 16, 0xFFFF0), 0);
    uint8_t back[17];
    memset(back, 0x77, sizeof back);
    EXPECT_EQ(dosmemget(0xFFFF0, 16, back), 0);
    EXPECT_EQ(memcmp(back, data, 16), 0);
    // One byte too far: refused whole, the buffer zeroed, memory unchanged.
    EXPECT_EQ(dosmemget(0xFFFF0, 17, back), -1);
    // The successful read left 1 here, so a 0 can only come from the refused call clearing the
    // buffer.
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(dosmemput(back, 17, 0xFFFF0), -1);
    EXPECT_EQ(dosmemget(0xFFFF0, 1, back), 0);
    EXPECT_EQ(back[0], 1);
    // Address plus length would wrap here (ULONG_MAX + 2 gives 1), as it would below with 0x10 +
    // SIZE_MAX, so a bounds check on the plain sum would let both through.
    EXPECT_EQ(dosmemget(ULONG_MAX, 2, back), -1);
    EXPECT_EQ(dosmemput(data, SIZE_MAX, 0x10), -1);
    // An empty read may start exactly at the end of memory, but not one byte beyond it.
    EXPECT_EQ(dosmemget(0x100000, 0, back), 0);
    EXPECT_EQ(dosmemget(0x100001, 0, back), -1);

    const uint16_t lin = _go32_info_block.selector_for_linear_memory;
    // The last 32-bit value that fits: 0xFFFFC + 4 = 0x100000. Storage is little-endian, so the
    // word at 0xFFFFE is the upper half, A1B2.
    _farpokel(lin, 0xFFFFC, 0xA1B2C3D4);
    EXPECT_EQ(_farpeekl(lin, 0xFFFFC), 0xA1B2C3D4u);
    EXPECT_EQ(_farpeekw(lin, 0xFFFFE), 0xA1B2u);
    _farpokel(lin, 0xFFFFE, 0); // would reach past the end
    EXPECT_EQ(_farpeekw(lin, 0xFFFFE), 0xA1B2u);
    // The low word at this address is A1B2, yet the whole read is refused and gives 0 because its
    // last two bytes lie outside.
    EXPECT_EQ(_farpeekl(lin, 0xFFFFE), 0u);
    EXPECT_EQ(_farpeekw(0x1234, 0), 0u); // no such selector
    EXPECT_TRUE(traced("peek32 0010:000FFFFE -> 00000000 (refused)"));
}

TEST_F(Machine, DosMemoryBlocksAndTheirSelectors) {
    install();
    int sel1 = 0, sel2 = 0, sel3 = 0, max = 0;
    // Sizes are in paragraphs of 16 bytes: 2 makes a 32-byte block, and the next block follows
    // directly at seg1 + 2.
    const int seg1 = __dpmi_allocate_dos_memory(2, &sel1);
    const int seg2 = __dpmi_allocate_dos_memory(0x100, &sel2);
    ASSERT_EQ(seg1, kvhost::kDosArenaFirst);
    ASSERT_EQ(seg2, seg1 + 2);
    EXPECT_NE(sel1, sel2);
    // Fresh blocks hold garbage, as DOS memory does.
    EXPECT_EQ(_farpeekl(uint16_t(sel1), 0), 0xAAAAAAAAu);
    // A block's selector addresses the block: offset 0 is its first byte, the
    // limit its size.
    _farpokew(uint16_t(sel1), 30, 0xBEEF);
    // The same word seen through the flat selector: a segment times 16 is its linear address. At
    // offset 30 a word ends exactly at the limit of 32, while the 32-bit read below would need 34
    // bytes.
    EXPECT_EQ(_farpeekw(_go32_info_block.selector_for_linear_memory, seg1 * 16 + 30), 0xBEEFu);
    EXPECT_EQ(_farpeekl(uint16_t(sel1), 30), 0u); // past the block's 32 bytes
    // Too large: -1 and the largest free block.
    const int arena = kvhost::kDosArenaEnd - kvhost::kDosArenaFirst;
    EXPECT_EQ(__dpmi_allocate_dos_memory(arena, &max), -1);
    // On failure the selector argument carries a paragraph count instead. The two live blocks sit
    // at the start of the arena, so everything after them is one free run.
    EXPECT_EQ(max, arena - 2 - 0x100);
    EXPECT_EQ(__dpmi_allocate_dos_memory(0, &max), -1);
    EXPECT_EQ(__dpmi_allocate_dos_memory(-5, &max), -1);
    // A freed block's room is used again, first fit.
    EXPECT_EQ(__dpmi_free_dos_memory(sel1), 0);
    // Freeing also retires the selector: a second free fails, and a read through it gives 0.
    EXPECT_EQ(__dpmi_free_dos_memory(sel1), -1);
    EXPECT_EQ(_farpeekw(uint16_t(sel1), 0), 0u);
    // One paragraph goes into the two-paragraph hole at seg1, although the free run after the
    // second block is far larger.
    EXPECT_EQ(__dpmi_allocate_dos_memory(1, &sel3), seg1);
    EXPECT_EQ(__dpmi_free_dos_memory(sel2), 0);
    EXPECT_EQ(__dpmi_free_dos_memory(sel3), 0);
    // The whole arena can be had in one piece only if the neighbouring freed blocks have become a
    // single run again.
    EXPECT_EQ(__dpmi_allocate_dos_memory(arena, &max), kvhost::kDosArenaFirst);
}

TEST_F(Machine, DosAnswersTheVersionAndTheRecordOnlyForTheLoader) {
    install();
    dpmi_regs r{};
    // Function 3306h answers the version with the major number in BL and the minor in BH, here
    // 3.99 from the default configuration.
    r.set_ax(0x3306);
    EXPECT_EQ(__dpmi_simulate_real_mode_interrupt(0x21, &r), 0);
    EXPECT_EQ(r.bl(), 3);
    EXPECT_EQ(r.bh(), 99);
    r = dpmi_regs{};
    r.set_ah(0x96);
    __dpmi_simulate_real_mode_interrupt(0x21, &r);
    EXPECT_EQ(r.es, kvhost::kRecordSegment);
    EXPECT_EQ(r.di(), 0);

    // Under version 7.10 the same AH=96h call no longer hands out the record's segment, and ES
    // stays 0.
    MachineConfig plain;
    plain.dosMajor = 7;
    plain.dosMinor = 10;
    install(plain);
    r = dpmi_regs{};
    r.set_ah(0x96);
    // A nonzero AL going in makes the 0 checked below proof that the call wrote it.
    r.set_al(0x55);
    __dpmi_simulate_real_mode_interrupt(0x21, &r);
    EXPECT_EQ(r.es, 0);
    EXPECT_EQ(r.al(), 0); // unknown function
    EXPECT_EQ(__dpmi_simulate_real_mode_interrupt(0x21, nullptr), -1);
}

TEST_F(Machine, RecordAndNameTableLayout) {
    MachineConfig c;
    // The second name fills its 16-byte slot completely, so the table has no terminator between or
    // after names; shorter names are padded with spaces.
    c.entries = {"start", "exactly16charsxx"};
    c.cmdline = "root=/dev/sda1";
    c.flags = 0x80;
    kvhost::Machine& m = install(c);
    uint8_t record[kvhost::kRecordSize];
    ASSERT_TRUE(m.read(kvhost::kRecordAddress, record, sizeof record));
    // The word at offset 2 is the segment of the name table, low byte first: 0x9000 * 16 =
    // 0x90000, where the names are read below. Byte 4 counts the entries, byte 5 is the selected
    // index with FF for none, byte 6 holds the flags, and the command line starts at byte 7.
    EXPECT_EQ(record[2] | record[3] << 8, 0x9000);
    EXPECT_EQ(record[4], 2);
    EXPECT_EQ(record[5], 0xFF);
    EXPECT_EQ(record[6], 0x80);
    EXPECT_STREQ(reinterpret_cast<char*>(record + 7), "root=/dev/sda1");
    // One byte more than the two 16-byte slots, left zero to end the string.
    char names[33] = {};
    ASSERT_TRUE(m.read(0x90000, names, 32));
    EXPECT_EQ(std::string(names), "start           exactly16charsxx");
    EXPECT_EQ(m.outcome(), R"({"result":"none","flags":128,"cmdline":"root=/dev/sda1"})");
}

TEST_F(Machine, OutcomeReadsWhatTheModuleWrote) {
    kvhost::Machine& m = install();
    uint8_t record[kvhost::kRecordSize];
    // Starting from the installed record keeps the fields this test does not change, such as the
    // name table's segment.
    m.read(kvhost::kRecordAddress, record, sizeof record);
    record[5] = 1;
    record[6] = 1;
    memset(record + 7, 'x', 256); // no NUL: the command line stops at 256 bytes
    m.write(kvhost::kRecordAddress, record, sizeof record);
    // The outcome is decoded from the record in machine memory, so writing that back is enough to
    // change it. Index 1 is looked up in the entry names, counting from 0.
    EXPECT_EQ(m.outcome(), "{\"result\":\"selected\",\"index\":1,\"name\":\"safe_start\",\"flags\":1,"
                           "\"cmdline\":\"" +
                               std::string(256, 'x') + "\"}");
    EXPECT_EQ(kvhost::jsonString("a\"b\\c\n\x7f\xff"), R"("a\"b\\c\u000a\u007f\u00ff")");
}

TEST_F(Machine, KeyboardStatusHasNoKey) {
    install();
    dpmi_regs r{};
    r.set_ah(0x01);
    r.set_al(0x33);
    __dpmi_simulate_real_mode_interrupt(0x16, &r);
    // For this BIOS call a set zero flag means that no key is waiting.
    EXPECT_TRUE(r.zero());
    EXPECT_EQ(r.ax(), 0);
}

TEST_F(Machine, ApmModes) {
    dpmi_regs r;
    // 1.2: installation check, connect, driver version, power off.
    {
        kvhost::Machine& m = install();
        int ended = 0;
        // Counts power-off notifications only, so the final value of 1 shows that neither the
        // refused request nor the standby request raised one.
        m.setEndHandler([&ended](Ending e) { ended += e == Ending::PowerOff; });
        // Function 5307h sets a power state: BX = 1 addresses all devices, CX = 3 is off and CX =
        // 1 is standby. It needs a connection made by 5301h.
        EXPECT_EQ(apm(0x5307, 1, 3), 1); // not connected yet
        EXPECT_EQ(apm(0x5300, 0, 0, &r), 0);
        EXPECT_EQ(r.ax(), 0x0102);
        // The ASCII letters "PM", the signature of an APM BIOS.
        EXPECT_EQ(r.bx(), 0x504D);
        EXPECT_EQ(apm(0x5301), 0);
        EXPECT_EQ(apm(0x5301, 0, 0, &r), 1); // already connected
        EXPECT_EQ(r.ah(), 0x02);
        // The caller offers its version in CX, and the agreed one comes back in AX.
        EXPECT_EQ(apm(0x530E, 0, 0x0102, &r), 0);
        EXPECT_EQ(r.ax(), 0x0102);
        EXPECT_EQ(apm(0x5307, 1, 1), 0); // standby: nothing happens
        EXPECT_EQ(m.ending(), Ending::None);
        EXPECT_EQ(apm(0x5307, 1, 3), 0);
        EXPECT_EQ(m.ending(), Ending::PowerOff);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(m.outcome(), R"({"result":"poweroff"})");
        // 5304h disconnects, so repeating it fails for want of a connection.
        EXPECT_EQ(apm(0x5304), 0);
        EXPECT_EQ(apm(0x5304), 1);
    }
    // 1.0: no driver-version call.
    MachineConfig c;
    c.apm = ApmMode::V10;
    install(c);
    EXPECT_EQ(apm(0x5300, 0, 0, &r), 0);
    EXPECT_EQ(r.ax(), 0x0100);
    EXPECT_EQ(apm(0x530E, 0, 0x0100), 1);
    // Absent.
    c.apm = ApmMode::Absent;
    install(c);
    EXPECT_EQ(apm(0x5300, 0, 0, &r), 1);
    EXPECT_EQ(r.ah(), 0x86);
    // The firmware refuses to connect.
    c.apm = ApmMode::RefuseConnect;
    kvhost::Machine& m = install(c);
    // The installation check still succeeds in this mode; the refusal shows only at connect, and
    // the power-off then fails as it does for any unconnected caller.
    EXPECT_EQ(apm(0x5300), 0);
    EXPECT_EQ(apm(0x5301), 1);
    EXPECT_EQ(apm(0x5307, 1, 3), 1);
    EXPECT_EQ(m.ending(), Ending::None);
    // Through real-mode interrupt simulation too.
    r = dpmi_regs{};
    r.set_ax(0x5300);
    __dpmi_simulate_real_mode_interrupt(0x15, &r);
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.bx(), 0x504D);
}

TEST_F(Machine, WarmRestartAndOtherFarCalls) {
    kvhost::Machine& m = install();
    // The flag is read from memory at the time of the call, which is why 1234 appears in the trace
    // line below.
    _farpokew(_go32_info_block.selector_for_linear_memory, kvhost::kWarmBootFlag, 0x1234);
    dpmi_regs r{};
    // F000:FFF0 is linear 0xFFFF0, the processor's reset entry, so a far call there asks for a
    // restart.
    r.cs = 0xF000;
    r.ip = 0xFFF0;
    EXPECT_EQ(__dpmi_simulate_real_mode_procedure_retf(&r), 0);
    EXPECT_EQ(m.ending(), Ending::Restart);
    EXPECT_TRUE(traced("far call F000:FFF0 (restart, warm-boot flag 1234) -> restart"));

    MachineConfig c;
    c.restart = kvhost::RestartMode::Fails;
    kvhost::Machine& fails = install(c);
    // A failing restart still returns 0, so the call simply comes back; only the ending tells the
    // two modes apart.
    EXPECT_EQ(__dpmi_simulate_real_mode_procedure_retf(&r), 0);
    EXPECT_EQ(fails.ending(), Ending::None);
    r = dpmi_regs{};
    // IP is 0 after the reset, so the target 1234:0000 is neither the reset entry nor the PXE one
    // and the call is refused.
    r.cs = 0x1234;
    EXPECT_EQ(__dpmi_simulate_real_mode_procedure_retf(&r), -1);
    // Without PXE firmware its entry point is no code either.
    r.cs = kvhost::kPxeEntrySegment;
    r.ip = kvhost::kPxeEntryOffset;
    const uint16_t stack[3] = {kPxeGetCachedInfo, 0, 0x1000};
    EXPECT_EQ(__dpmi_simulate_real_mode_procedure_retf_stack(&r, 3, stack), -1);
}

// Adds the calling sequence that the PXE tests share to the machine fixture.
class Pxe : public kvtest::MachineTest {
protected:
    // Calls the entry point with a parameter block at 2000:0010.
    uint16_t call(uint16_t opcode, uint8_t* block, size_t size, int words = 3) {
        dosmemput(block, size, 0x20010);
        dpmi_regs r{};
        r.cs = kvhost::kPxeEntrySegment;
        r.ip = kvhost::kPxeEntryOffset;
        // Opcode first, then offset and segment of the block: 0x2000 * 16 + 0x10 = 0x20010, where
        // it was just copied. A words value of 2 leaves the segment off.
        const uint16_t stack[3] = {opcode, 0x0010, 0x2000};
        // Reaching the firmware counts as success even when the service fails; that failure shows
        // in AX and in the status word at the start of the block.
        EXPECT_EQ(__dpmi_simulate_real_mode_procedure_retf_stack(&r, words, stack), 0);
        // Overwrites the caller's block with the firmware's version, so a block used again carries
        // over the results of the previous call.
        dosmemget(0x20010, size, block);
        return r.ax();
    }
};

TEST_F(Pxe, StructureIsFoundByTheScanAndValid) {
    MachineConfig c;
    c.pxe = true;
    install(c);
    const uint16_t lin = _go32_info_block.selector_for_linear_memory;
    unsigned long found = 0;
    for (unsigned long a = 0x10000; a < 0xA0000 && found == 0; a += 4)
        if (_farpeekl(lin, a) == kPxeSignature)
            found = a;
    ASSERT_EQ(found, kvhost::kPxeStructure);
    uint8_t s[256];
    // The length field is a single byte, so 256 bytes cover any length the checksum loop can run
    // to.
    dosmemget(found, 256, s);
    ASSERT_EQ(s[kPxeStructLength], 0x58);
    // The sum wraps at 256, and a valid structure contains a byte chosen to bring the total to 0.
    uint8_t sum = 0;
    for (int i = 0; i < s[kPxeStructLength]; ++i)
        sum = uint8_t(sum + s[i]);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(kv::Get16(s + kPxeStructEntryOffset), kvhost::kPxeEntryOffset);
    EXPECT_EQ(kv::Get16(s + kPxeStructEntrySegment), kvhost::kPxeEntrySegment);

    install(); // no PXE: nothing to find
    int signatures = 0;
    for (unsigned long a = 0x10000; a < 0xA0000; a += 4)
        signatures += _farpeekl(lin, a) == kPxeSignature;
    EXPECT_EQ(signatures, 0);
}

TEST_F(Pxe, CachedInfoPointsAtTheReplyOrCopiesIt) {
    MachineConfig c;
    c.pxe = true;
    c.mac = {0x00, 0x0c, 0x29, 0xab, 0xcd, 0xef};
    c.tftpServer = {192, 168, 1, 5};
    c.gateway = {192, 168, 1, 1};
    install(c);
    // The status word starts as 1 so that the 0 expected below must have been written. The buffer
    // fields stay zero, which asks the firmware for the location of its own copy.
    uint8_t b[kCachedInfoSize] = {1, 0, kPacketTypeCachedReply, 0};
    EXPECT_EQ(call(kPxeGetCachedInfo, b, sizeof b), 0);
    EXPECT_EQ(b[0] | b[1] << 8, 0);
    const unsigned size = kv::Get16(b + kCachedInfoBufferSize);
    EXPECT_EQ(size, kvhost::kReplySize);
    // A real-mode address: segment times 16 plus offset.
    const unsigned long at =
        kv::Get16(b + kCachedInfoBufferSegment) * 16ul + kv::Get16(b + kCachedInfoBufferOffset);
    uint8_t reply[kPxeReplySize];
    dosmemget(at, size, reply);
    EXPECT_EQ(reply[0], 2);
    EXPECT_EQ(memcmp(reply + kBootpServerAddress, "\xc0\xa8\x01\x05", 4), 0);
    EXPECT_EQ(memcmp(reply + kBootpGatewayAddress, "\xc0\xa8\x01\x01", 4), 0);
    // Compares a seventh byte as well: the hardware address field is longer than a MAC and is
    // padded with zeros.
    EXPECT_EQ(memcmp(reply + kBootpClientHardwareAddress, "\x00\x0c\x29\xab\xcd\xef\x00", 7), 0);
    EXPECT_EQ(memcmp(reply + kDhcpMagicCookie, "\x63\x82\x53\x63", 4), 0);
    EXPECT_EQ(memcmp(reply + kDhcpOptionsOffset, "\x35\x01\x05\x36\x04\xc0\xa8\x01\x05\xff", 10), 0);

    // With a buffer of the caller's: at most BufferSize bytes are copied.
    uint8_t own[kCachedInfoSize] = {1, 0, 2, 0, 100, 0, 0x00, 0x00, 0x00, 0x30};
    EXPECT_EQ(call(kPxeGetCachedInfo, own, sizeof own), 0);
    EXPECT_EQ(own[kCachedInfoBufferSize], 100);
    uint8_t copy[101];
    memset(copy, 0, sizeof copy);
    dosmemget(0x30000, 101, copy);
    EXPECT_EQ(memcmp(copy, reply, 100), 0);
    EXPECT_EQ(copy[100], 0);
    // A buffer past the end of memory, an unknown packet type, an unknown
    // call and a call without its stack words all fail.
    uint8_t far[kCachedInfoSize] = {1, 0, 3, 0, 100, 0, 0xF0, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(call(kPxeGetCachedInfo, far, sizeof far), 1);
    uint8_t type[kCachedInfoSize] = {1, 0, 9, 0};
    EXPECT_EQ(call(kPxeGetCachedInfo, type, sizeof type), 1);
    EXPECT_EQ(type[0], 3);
    uint8_t other[kCachedInfoSize] = {1, 0};
    EXPECT_EQ(call(0x0050, other, sizeof other), 1);
    EXPECT_EQ(other[0], 3);
    EXPECT_EQ(call(kPxeGetCachedInfo, b, sizeof b, 2), 1);
}

TEST_F(Pxe, TftpReadRefusesBadBuffersAndServersWithoutSending) {
    MachineConfig c;
    c.pxe = true;
    install(c);
    uint8_t b[kTftpBlockSize] = {1, 0};
    memcpy(b + kTftpFileName, "file.cfg", 8);
    // Stores the value low byte first, as the parameter block expects: 0x100 becomes 00 01 00 00.
    auto put32 = [&b](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    put32(kTftpBufferSize, 0x100);
    put32(kTftpBuffer, 0xFFF80); // runs past the 1 MiB
    // A usable server address leaves the buffer as the only reason to refuse: 0xFFF80 + 0x100 =
    // 0x100080.
    memcpy(b + kTftpServer, "\x7f\x00\x00\x01", 4);
    EXPECT_EQ(call(kPxeTftpReadFile, b, sizeof b), 1);
    EXPECT_EQ(b[0] | b[1] << 8, 1);
    // With the buffer now in range, the zero server address is what fails, and it has a status of
    // its own.
    put32(kTftpBuffer, 0x30000);
    memset(b + kTftpServer, 0, 4); // no server
    EXPECT_EQ(call(kPxeTftpReadFile, b, sizeof b), 1);
    EXPECT_EQ(b[0] | b[1] << 8, 0x38);
    EXPECT_FALSE(traced("trace: tftp "));
}

TEST_F(Machine, ConfigurationCheck) {
    MachineConfig c;
    EXPECT_EQ(c.check(), "");
    c.entries = {};
    EXPECT_EQ(c.check(), "");
    // One name for each rule: empty, 17 characters where a table slot holds 16, a space, a control
    // character, and bytes outside ASCII.
    for (const char* bad : {"", "seventeen_chars_x", "a b", "tab\t", "caf\xc3\xa9"}) {
        c.entries = {"start", bad};
        EXPECT_NE(c.check(), "") << bad;
    }
    // The record keeps the entry count in one byte, which cannot hold 256.
    c.entries = std::vector<std::string>(256, "x");
    EXPECT_NE(c.check(), "");
    // Back to a valid list, so that the command line alone decides: 255 characters pass and 256 do
    // not.
    c.entries = {"x"};
    c.cmdline = std::string(255, 'c');
    EXPECT_EQ(c.check(), "");
    c.cmdline += 'c';
    EXPECT_NE(c.check(), "");
}

TEST_F(Machine, LoadNameIsRelativeToTheHostProgram) {
    install();
    // The address of a function linked into the test program resolves to the program itself, named
    // without its directory.
    const char* name = dlname(reinterpret_cast<const void*>(&dlname));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "unit_host");
    std::string self = __dos_argv0;
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole string is compared.
    EXPECT_EQ(self.substr(self.rfind('/') + 1), "unit_host");
    EXPECT_EQ(dlname(nullptr), nullptr);
}

} // namespace
