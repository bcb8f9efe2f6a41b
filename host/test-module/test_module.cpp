// The host's test module: a stand-in for the boot menu that drives the
// loader link, the BIOS and the PXE firmware from its arguments, so that the
// host is tested end to end. Each argument is a command, run in order:
//   select NAME       write the index of the loader entry NAME (case ignored)
//   select-index N    write index N
//   cmdline TEXT      put TEXT in the record's command line, flags := 1
//   poweroff          keyboard status, then APM power-off
//   restart           keyboard status, warm-boot flag, far call to F000:FFF0
//   pxe               find the PXE structure and print the cached reply
//   tftp NAME SIZE    read NAME through PXE into a SIZE-byte buffer
//   read NAME         print the file NAME of the boot disk
//   module-path       print the module's path and message 1073, read from the
//                     message table in the archive appended to the module
// Everything it finds is printed on standard output as "module: ..." lines.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dpmi.h"
#include "platform/osfiles.h"
#include "runtime/common/boot_loader.h"
#include "runtime/common/message_table.h"

namespace {

// Local copy of the loader's record. cmdline edits this copy and select hands it to
// writeHostSelection, so a cmdline argument has to come before the select it should accompany.
HostBootMenuBlock g_record;
unsigned long g_address = 0;
// Fixed-width names back to back; entry i starts at i * kHostEntryNameSize.
char g_names[255 * kHostEntryNameSize];
uint16_t g_pxeSegment = 0, g_pxeOffset = 0;
// Filled by cachedReply; tftp takes the server and gateway addresses from it.
unsigned char g_reply[552];

// The entry is a fixed-width field padded with spaces, so its length is found by trimming from the
// end. "DOS" followed by spaces has length 3 and matches "dos" but not "do"; an all-blank entry
// matches only an empty name.
bool sameName(const char* entry, const char* name) {
    size_t n = kHostEntryNameSize;
    while (n > 0 && entry[n - 1] == ' ')
        --n;
    if (strlen(name) != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char a = entry[i], b = name[i];
        // Folds ASCII letters only, independent of the locale.
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

void select(unsigned index) {
    if (g_address == 0) {
        printf("module: no record to write\n");
        return;
    }
    printf("module: write %u -> %s\n", index,
           writeHostSelection(&g_record, g_address, index) ? "written" : "refused");
}

// The answer is dropped: only the issuing of the interrupt matters here. Function 01h merely looks
// for a key, so it does not wait and leaves a pending key in the buffer.
void pollKeyboard() {
    dpmi_regs r{};
    r.set_ah(0x01);
    __dpmi_simulate_real_mode_interrupt(0x16, &r);
}

// Runs the APM sequence: installation check, connect, driver version, power state off, disconnect.
// Results come back in the same record, so it is cleared before each new call to keep old
// registers out of the next request.
void powerOff() {
    dpmi_regs r{};
    r.set_ax(0x5300);
    dpmi_protected_mode_interrupt(0x15, &r);
    // BX must hold the signature "PM". AX carries the version as major and minor byte, so 0x0102
    // passes and 0x0100 is turned down.
    if (r.carry() || r.bx() != 0x504D || r.ax() < 0x0101) {
        printf("module: no usable APM (CF=%d AX=%04X)\n", r.carry() ? 1 : 0, r.ax());
        return;
    }
    // Saved now because clearing the record loses AX; it is handed back in CX when the driver
    // version is set.
    const uint16_t version = r.ax();
    r = dpmi_regs{};
    r.set_ax(0x5301);
    dpmi_protected_mode_interrupt(0x15, &r);
    if (r.carry()) {
        printf("module: APM connect refused (AH=%02X)\n", r.ah());
        return;
    }
    r = dpmi_regs{};
    r.set_ax(0x530E);
    r.set_cx(version);
    dpmi_protected_mode_interrupt(0x15, &r);
    r = dpmi_regs{};
    r.set_ax(0x5307);
    // BX = 1 addresses all devices and CX = 3 asks for the off state. When that takes effect,
    // nothing below runs.
    r.set_bx(0x0001);
    r.set_cx(0x0003);
    dpmi_protected_mode_interrupt(0x15, &r);
    r = dpmi_regs{};
    r.set_ax(0x5304);
    dpmi_protected_mode_interrupt(0x15, &r);
    printf("module: still running after power-off\n");
}

void restart() {
    // The flag must be in the BIOS data area before the jump, since the reset code reads it to
    // choose a warm boot.
    _farpokew(_go32_info_block.selector_for_linear_memory, 0x472, 0x1234);
    dpmi_regs r{};
    r.cs = 0xF000;
    r.ip = 0xFFF0;
    __dpmi_simulate_real_mode_procedure_retf(&r);
    printf("module: restart returned\n");
}

// Walks conventional memory from 64 KiB up to 640 KiB in 4-byte steps and takes the first
// structure whose signature and checksum both hold, leaving its entry point in g_pxeSegment and
// g_pxeOffset for pxeCall.
bool findPxe() {
    const uint16_t sel = _go32_info_block.selector_for_linear_memory;
    for (unsigned long a = 0x10000; a < 0xA0000; a += 4) {
        if (_farpeekl(sel, a) != 0x45585021)
            continue; // "!PXE"
        unsigned char s[256];
        // The length is a single byte, so at most 255 bytes are copied and they fit in s.
        const unsigned len = _farpeekl(sel, a + 4) & 0xFF;
        // A zero length would sum to 0 and pass the checksum test below.
        if (len == 0)
            continue;
        dosmemget(a, len, s);
        // The bytes of a valid structure add up to 0 modulo 256.
        unsigned char sum = 0;
        for (unsigned i = 0; i < len; ++i)
            sum = (unsigned char)(sum + s[i]);
        if (sum != 0)
            continue;
        g_pxeOffset = uint16_t(s[16] | s[17] << 8);
        g_pxeSegment = uint16_t(s[18] | s[19] << 8);
        printf("module: pxe structure at %05lX entry %04X:%04X\n", a, g_pxeSegment, g_pxeOffset);
        return true;
    }
    printf("module: no pxe structure\n");
    return false;
}

// Calls the PXE entry point with a parameter block copied to DOS memory;
// the block is copied back. Answers AX, or -1.
int pxeCall(uint16_t opcode, unsigned char* block, size_t size) {
    int selector = 0;
    // Rounds up to paragraphs: 12 bytes take 1, 158 bytes take 10.
    const int segment = __dpmi_allocate_dos_memory(int((size + 15) / 16), &selector);
    if (segment < 0)
        return -1;
    dosmemput(block, size, (unsigned long)segment * 16);
    dpmi_regs r{};
    r.cs = g_pxeSegment;
    r.ip = g_pxeOffset;
    // The opcode is on top of the stack, then the far pointer to the block, offset before segment.
    // The offset is 0 because the block starts on a paragraph boundary.
    const uint16_t stack[3] = {opcode, 0, uint16_t(segment)};
    __dpmi_simulate_real_mode_procedure_retf_stack(&r, 3, stack);
    dosmemget((unsigned long)segment * 16, size, block);
    __dpmi_free_dos_memory(selector);
    // AX is 16-bit and unsigned, so no firmware answer can be mistaken for -1.
    return r.ax();
}

bool cachedReply() {
    if (!findPxe())
        return false;
    // The block holds the status, packet type 3, the buffer size and the buffer's far pointer.
    // Size and pointer go in as 0, and the firmware answers with those of its own copy.
    unsigned char b[12] = {1, 0, 3, 0};
    const int ax = pxeCall(0x71, b, sizeof b);
    const unsigned status = b[0] | b[1] << 8, size = b[4] | b[5] << 8;
    const unsigned long at = (unsigned long)(b[8] | b[9] << 8) * 16 + (b[6] | b[7] << 8);
    // 240 bytes cover the fixed 236-byte part and the 4-byte cookie; options start right after
    // them.
    if (ax != 0 || status != 0 || size < 240) {
        printf("module: no cached reply (AX=%d status=%04X)\n", ax, status);
        return false;
    }
    // A reply shorter than the buffer leaves zeros behind it, which the option walk reads as
    // padding.
    memset(g_reply, 0, sizeof g_reply);
    dosmemget(at, size < sizeof g_reply ? size : sizeof g_reply, g_reply);
    std::string options;
    for (unsigned i = 240; i < sizeof g_reply; ++i) {
        char hex[4];
        snprintf(hex, sizeof hex, "%02x", g_reply[i]);
        options += hex;
        if (g_reply[i] == 255)
            break;
        // Code 0 is padding without a length byte. For 35 01 05 the code is already in the text,
        // the inner loop adds 01 and 05, and i moves on by 2; the loop's own increment then
        // reaches the next code.
        if (g_reply[i] != 0 && i + 1 < sizeof g_reply) { // code, length, data
            const unsigned length = g_reply[i + 1];
            for (unsigned j = 1; j <= length + 1 && i + j < sizeof g_reply; ++j) {
                snprintf(hex, sizeof hex, "%02x", g_reply[i + j]);
                options += hex;
            }
            i += length + 1;
        }
    }
    const unsigned char* m = g_reply + 28;
    printf("module: reply size=%u op=%u siaddr=%u.%u.%u.%u giaddr=%u.%u.%u.%u "
           "chaddr=%02x:%02x:%02x:%02x:%02x:%02x cookie=%02x%02x%02x%02x options=%s\n",
           size, g_reply[0], g_reply[20], g_reply[21], g_reply[22], g_reply[23], g_reply[24], g_reply[25],
           g_reply[26], g_reply[27], m[0], m[1], m[2], m[3], m[4], m[5], g_reply[236], g_reply[237],
           g_reply[238], g_reply[239], options.c_str());
    return true;
}

void tftp(const char* name, unsigned long size) {
    // Supplies both the PXE entry point and the addresses used below, so it runs before every
    // transfer.
    if (!cachedReply())
        return;
    int dataSelector = 0;
    const int dataSegment = __dpmi_allocate_dos_memory(int((size + 15) / 16), &dataSelector);
    if (dataSegment < 0) {
        printf("module: no DOS memory for %lu bytes\n", size);
        return;
    }
    // Clearing the buffer first lets the check after the call tell whether anything was stored
    // beyond the reported size.
    std::string zero(size, '\0');
    dosmemput(zero.data(), size, (unsigned long)dataSegment * 16);
    unsigned char b[158] = {1, 0};
    strncpy(reinterpret_cast<char*>(b + 2), name, 128);
    const unsigned long buffer = (unsigned long)dataSegment * 16;
    for (int i = 0; i < 4; ++i) {
        // Size and linear buffer address are stored low byte first: 1000 becomes E8 03 00 00.
        b[130 + i] = (unsigned char)(size >> (8 * i));
        b[134 + i] = (unsigned char)(buffer >> (8 * i));
    }
    memcpy(b + 138, g_reply + 20, 4);
    memcpy(b + 142, g_reply + 24, 4);
    const int ax = pxeCall(0x23, b, sizeof b);
    const unsigned status = b[0] | b[1] << 8;
    // The size field now holds the number of bytes received. The top byte is widened before the
    // shift so that it cannot run into the sign bit of an int.
    const unsigned long got = b[130] | b[131] << 8 | b[132] << 16 | (unsigned long)b[133] << 24;
    std::string data(size, '\0');
    dosmemget(buffer, size, &data[0]);
    __dpmi_free_dos_memory(dataSelector);
    std::string shown;
    for (unsigned long i = 0; i < got && i < size; ++i) {
        const unsigned char c = (unsigned char)data[i];
        // The backslash is escaped too, so every \x in the output starts an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            shown += char(c);
        } else {
            char hex[6];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        }
    }
    bool restZero = true;
    for (unsigned long i = got; i < size; ++i)
        restZero = restZero && data[i] == 0;
    printf("module: tftp ax=%d status=%04X size=%lu rest=%s data=%s\n", ax, status, got,
           restZero ? "zero" : "written", shown.c_str());
}

} // namespace

// C linkage and default visibility keep the name unmangled and exported for a lookup by name. The
// result is 0 whatever the commands did; outcomes show only in the printed lines.
extern "C" __attribute__((visibility("default"))) int bootmenu_main(int argc, char** argv) {
    g_address = readHostBootMenuBlock(&g_record);
    if (g_address != 0) {
        readHostEntryNames(g_names, g_record);
        printf("module: record at %05lX entries=%u flags=%u cmdline=\"%s\"\n", g_address, g_record.entryCount,
               g_record.flags, readHostCommandLine(g_record).c_str());
    } else {
        printf("module: no boot loader\n");
    }
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        // A command that lacks its argument fails its test and ends up as an unknown command.
        const bool more = i + 1 < argc;
        if (command == "select" && more) {
            const char* name = argv[++i];
            unsigned index = 0;
            // The first matching entry wins; index equal to entryCount means none matched.
            while (index < g_record.entryCount && !sameName(g_names + index * kHostEntryNameSize, name))
                ++index;
            if (g_address != 0 && index < g_record.entryCount)
                select(index);
            else
                printf("module: no entry %s\n", name);
        } else if (command == "select-index" && more) {
            // Passes the number on without comparing it with entryCount, so a refusal by
            // writeHostSelection can be provoked.
            select(unsigned(strtoul(argv[++i], nullptr, 10)));
        } else if (command == "cmdline" && more) {
            strncpy(g_record.commandLine, argv[++i], sizeof g_record.commandLine - 1);
            g_record.flags = 1;
        } else if (command == "poweroff") {
            pollKeyboard();
            powerOff();
        } else if (command == "restart") {
            pollKeyboard();
            restart();
        } else if (command == "pxe") {
            cachedReply();
        } else if (command == "tftp" && i + 2 < argc) {
            const char* name = argv[++i];
            tftp(name, strtoul(argv[++i], nullptr, 10));
        } else if (command == "read" && more) {
            const char* name = argv[++i];
            OSFile* f = OSFiles().open(name, 0);
            std::string text;
            char buf[256];
            uint32_t done = 0;
            // Ends at a failed read or at one that delivers 0 bytes; what was read until then is
            // still printed.
            while (f != nullptr && f->read(buf, sizeof buf, done) && done > 0)
                text.append(buf, done);
            if (f != nullptr)
                f->close();
            printf("module: read %s -> %s\n", name, f != nullptr ? text.c_str() : "(none)");
        } else if (command == "module-path") {
            std::string text;
            // Each UTF-16 unit outside ASCII becomes one "?", so a surrogate pair prints as two.
            for (const char16_t* p = message_text(1073); *p != 0; ++p)
                text += char(*p < 0x80 ? *p : '?');
            printf("module: path=%s message=%s\n", get_module_path(), text.c_str());
        } else {
            printf("module: unknown command %s\n", command.c_str());
        }
    }
    fflush(stdout);
    return 0;
}
