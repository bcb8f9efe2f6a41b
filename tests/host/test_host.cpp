// bootmenu-host end to end: the test module drives the loader link, the
// BIOS and the PXE firmware; the host prints the outcome.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/host_test_util.h"

namespace {

using kvtest::HostRun;
using kvtest::runHost;

// Runs the real host program in a child process for each case and judges it from outside. The last
// line of standard output is the outcome, lines starting with "module:" come from the test module,
// and standard error carries the trace and the host's complaints. Options shape the simulated
// machine, and the words after "--" are commands the module carries out in order. Each run is a
// new process, so no state passes from one case to the next except files the test itself makes.
TEST(Host, OutcomeOfSelectionsAndCommandLines) {
    struct Case {
        std::vector<std::string> options, commands;
        std::string outcome;
        int status = 0;
    } cases[] = {
        {{}, {}, R"({"result":"none","flags":0,"cmdline":""})"},
        {{}, {"select", "start"}, R"({"result":"selected","index":0,"name":"start","flags":0,"cmdline":""})"},
        {{},
         {"select", "CONTINUE"},
         R"({"result":"selected","index":3,"name":"continue","flags":0,"cmdline":""})"},
        {{"--entries", "alpha,Beta_2,exactly16charsxx"},
         {"select", "EXACTLY16CHARSXX"},
         R"({"result":"selected","index":2,"name":"exactly16charsxx","flags":0,"cmdline":""})"},
        {{"--entries=one,two"},
         {"select-index", "1"},
         R"({"result":"selected","index":1,"name":"two","flags":0,"cmdline":""})"},
        // An index past the table is the module's fault, not a selection.
        {{"--entries", "one"},
         {"select-index", "7"},
         R"({"result":"bad-index","index":7,"entries":1,"flags":0,"cmdline":""})",
         1},
        {{"--entries", "a,b,c"},
         {"select-index", "3"},
         R"({"result":"bad-index","index":3,"entries":3,"flags":0,"cmdline":""})",
         1},
        {{"--entries", "a,b,c"},
         {"select-index", "2"},
         R"({"result":"selected","index":2,"name":"c","flags":0,"cmdline":""})"},
        {{"--cmdline", "ro \"quiet\"", "--flags", "128"},
         {},
         R"({"result":"none","flags":128,"cmdline":"ro \"quiet\""})"},
        {{"--cmdline", "ro"},
         {"cmdline", "ro single\x01\xe9", "select", "safe_start"},
         R"({"result":"selected","index":1,"name":"safe_start","flags":1,"cmdline":"ro single\u0001\u00e9"})"},
    };
    for (const Case& c : cases) {
        const HostRun r = runHost(c.options, c.commands);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.outcome(), c.outcome) << r.out;
    }
}

TEST(Host, OnlyVersion399IsTheBootLoaderAndItsRecordIsNotAskedForOtherwise) {
    // Each version misses 3.99 in its own way: one minor number below, a higher major, the two
    // numbers swapped, and a zero minor.
    for (const char* version : {"3.98", "7.10", "99.3", "3.0"}) {
        const HostRun r = runHost({"--dos-version", version, "--trace"}, {"select", "start"});
        // Finding no loader is no failure: the module ends normally and its select command leaves
        // no selection.
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.said("module: no boot loader")) << version << r.out;
        // The version query must be there, which proves that the trace was on and makes the
        // missing AH=96 below meaningful.
        EXPECT_NE(r.err.find("int 21h AX=3306"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("AH=96"), std::string::npos) << version << r.err;
        EXPECT_EQ(r.outcome(), R"({"result":"none","flags":0,"cmdline":""})");
    }
    const HostRun r = runHost({"--dos-version", "3.99", "--trace"}, {"select", "start"});
    EXPECT_TRUE(r.said("module: record at 91000 entries=4")) << r.out;
    EXPECT_NE(r.err.find("BL=3 BH=99"), std::string::npos) << r.err;
    // Segment 9100 times 16 plus offset 0 is 91000, the address the module prints; the selection
    // is written back to the same place.
    EXPECT_NE(r.err.find("int 21h AH=96 -> ES:DI=9100:0000"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("dosmemput 91000+263"), std::string::npos) << r.err;
}

TEST(Host, PowerOffFollowsTheApmMode) {
    // A null mode leaves --apm out and so tests the default. A null module text means that no
    // complaint is looked for.
    struct Case {
        const char* mode;
        const char* outcome;
        const char* module;
    } cases[] = {
        {nullptr, R"({"result":"poweroff"})", nullptr},
        {"1.2", R"({"result":"poweroff"})", nullptr},
        {"1.0", R"({"result":"none","flags":0,"cmdline":""})", "no usable APM (CF=0 AX=0100)"},
        {"absent", R"({"result":"none","flags":0,"cmdline":""})", "no usable APM (CF=1"},
        {"refuse-connect", R"({"result":"none","flags":0,"cmdline":""})", "APM connect refused"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options{"--trace"};
        if (c.mode != nullptr)
            options.insert(options.end(), {"--apm", c.mode});
        const HostRun r = runHost(options, {"poweroff"});
        // A refused power-off still ends with status 0: the module says why, returns, and the
        // outcome is "none".
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.outcome(), c.outcome) << r.out;
        if (c.module != nullptr) {
            EXPECT_TRUE(r.said(c.module)) << r.out;
        }
        // ZF=1 is the BIOS's answer that no key is waiting; this keyboard check is expected in
        // every mode, even where the power-off fails.
        EXPECT_NE(r.err.find("int 16h AH=01 -> ZF=1"), std::string::npos) << r.err;
    }
}

TEST(Host, WarmRestart) {
    HostRun r = runHost({"--trace"}, {"restart"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.outcome(), R"({"result":"restart"})");
    // Linear address 472 is the BIOS's warm-boot flag, and 1234 the value that asks for a warm
    // start. The next check shows that the flag was already set when the restart came.
    EXPECT_NE(r.err.find("poke16 0010:00000472 <- 1234"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("warm-boot flag 1234) -> restart"), std::string::npos) << r.err;
    // A restart that works ends the run, so the selection made before it does not show in the
    // outcome.
    r = runHost({"--restart", "works"}, {"select", "start", "restart"});
    EXPECT_EQ(r.outcome(), R"({"result":"restart"})");
    // When the restart fails, control comes back to the module, and the command after it still
    // counts.
    r = runHost({"--restart", "fails"}, {"restart", "select", "original"});
    EXPECT_TRUE(r.said("module: restart returned"));
    EXPECT_EQ(r.outcome(), R"({"result":"selected","index":2,"name":"original","flags":0,"cmdline":""})");
}

TEST(Host, PxeStructureAndCachedReply) {
    // Without --pxe-mac the machine has no PXE structure to find.
    HostRun r = runHost({}, {"pxe"});
    EXPECT_TRUE(r.said("module: no pxe structure")) << r.out;

    // The address is given in mixed case and expected back in lower case.
    r = runHost({"--pxe-mac", "00:0C:29:ab:cd:ef"}, {"pxe"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.said("module: pxe structure at 9E010 entry 9E00:0200")) << r.out;
    // Defaults: server 127.0.0.1, gateway 0.0.0.0; options 53 (ACK), 54 and
    // the end, without 60 and 43.
    EXPECT_TRUE(r.said("op=2 siaddr=127.0.0.1 giaddr=0.0.0.0 chaddr=00:0c:29:ab:cd:ef "
                       "cookie=63825363 options=35010536047f000001ff\n"))
        << r.out;

    r = runHost({"--pxe-mac", "02:00:00:00:00:01", "--pxe-vendor", "--tftp-server", "10.9.8.7",
                 "--pxe-gateway", "10.9.8.1"},
                {"pxe"});
    // In the options below, 2b15 announces 21 bytes: sub-options of 6, 4, 4, 3 and 3 bytes and
    // their own ff. The second ff ends the whole list.
    EXPECT_TRUE(r.said("siaddr=10.9.8.7 giaddr=10.9.8.1 chaddr=02:00:00:00:00:01")) << r.out;
    // 60 "PXEClient"; 43 with sub-options 1 (239.0.0.1), 2 (1758), 3 (1759),
    // 4 (4) and 5 (2), ended by 255.
    EXPECT_TRUE(r.said("options=350105"
                       "36040a090807"
                       "3c09505845436c69656e74"
                       "2b15"
                       "0104ef000001"
                       "020206de"
                       "030206df"
                       "040104"
                       "050102"
                       "ff"
                       "ff\n"))
        << r.out;
}

TEST(Host, BootDiskIsTheDiskOptionsDirectory) {
    // The file is written through a temporary stream, which closes at the end of its statement, so
    // the host finds it complete.
    const std::string disk = kvtest::makeTempDir("disk");
    { std::ofstream(disk + "/BootMenu.xml") << "<menu/>"; }
    // The file is BootMenu.xml on disk, so the upper-case name tests a lookup that ignores case;
    // the leading backslash stands for the top of the boot disk.
    HostRun r = runHost({"--disk", disk}, {"read", "\\BOOTMENU.XML", "read", "..\\x"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.said("module: read \\BOOTMENU.XML -> <menu/>")) << r.out;
    EXPECT_TRUE(r.said("module: read ..\\x -> (none)")) << r.out;
    // Without --disk the boot disk is the directory the host started in.
    r = kvtest::run({KV_HOST_PROGRAM, KV_TEST_MODULE, "--", "read", "bootmenu.xml"}, disk);
    // The child changes into the directory before it starts the program, so relative paths to the
    // host or the module would be looked up from there.
    EXPECT_TRUE(r.said("module: read bootmenu.xml -> <menu/>")) << r.out;
    // Reached even after a failed check, because EXPECT macros do not leave the test.
    kvtest::removeTree(disk);
}

TEST(Host, ModulePathAndMessageTableFromTheAppendedArchive) {
    const HostRun r = runHost({}, {"module-path"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the end of the path is compared, so whatever the module prints before \host is left
    // open.
    EXPECT_TRUE(r.said("\\host\\test-module.so message=The specified file does not exist.\n")) << r.out;
}

TEST(Host, HelpListsTheOptions) {
    // Started directly, since runHost would add the test module to the arguments.
    const HostRun r = kvtest::run({KV_HOST_PROGRAM, "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option :
         {"--entries NAMES", "--cmdline TEXT", "--flags N", "--dos-version X.Y", "--disk DIR", "--apm MODE",
          "--restart MODE", "--pxe-mac MAC", "--tftp-server IP", "--tftp-port PORT", "--pxe-gateway IP",
          "--pxe-vendor", "--trace"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(Host, BadOptionsAndModulesEndWithStatus2) {
    // Several values lie just past a limit: flags 256 where a byte ends at 255, a name of 17
    // characters where 16 fit, and a command line of 256 where 255 and a NUL fit. runHost puts the
    // module's path after the options, so the lone --flags is followed by that path.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"-x"},
        {"--flags", "256"},
        {"--flags", "x"},
        {"--flags"},
        {"--dos-version", "3"},
        {"--dos-version", "3.999"},
        {"--apm", "2.0"},
        {"--restart", "sometimes"},
        {"--pxe-mac", "00:11:22:33:44"},
        {"--pxe-mac", "00-11-22-33-44-55"},
        {"--tftp-server", "1.2.3"},
        {"--pxe-gateway", "localhost"},
        {"--tftp-port", "0"},
        {"--tftp-port", "70000"},
        {"--entries", "a,,b"},
        {"--entries", "seventeen_chars_x"},
        {"--entries", "has space"},
        {"--cmdline", std::string(256, 'x')},
        {"--disk", "/nonexistent/dir"},
        {"--trace=yes"},
        {"--pxe-vendor", KV_TEST_MODULE}, // a second module
    };
    for (const auto& options : bad) {
        const HostRun r = runHost(options);
        // A child that could not start the program at all would end with 127, so 2 shows that the
        // host itself ran and refused.
        EXPECT_EQ(r.status, 2) << options[0];
        EXPECT_NE(r.err.find("bootmenu-host: "), std::string::npos) << options[0];
        // Nothing on standard output, not even an outcome line: the refusal comes before the
        // module has printed anything.
        EXPECT_EQ(r.out, "") << options[0];
    }
    const std::string dir = kvtest::makeTempDir("not-a-module");
    std::ofstream(dir + "/text.so") << "not a shared object";
    // Whole argument lists, because runHost would always name the good module. They cover a
    // missing file, a library without the entry point, a file that is no library, and no module
    // named.
    const std::vector<std::vector<std::string>> modules = {
        {KV_HOST_PROGRAM, "/nonexistent/module.so"},
        {KV_HOST_PROGRAM, KV_NO_ENTRY_MODULE},
        {KV_HOST_PROGRAM, dir + "/text.so"},
        {KV_HOST_PROGRAM}, // bootmenu.so beside the host: not built here
    };
    for (const auto& args : modules) {
        const HostRun r = kvtest::run(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("bootmenu-host: "), std::string::npos) << r.err;
    }
    // Status 2 alone would not tell a missing entry point from a module that failed to load, so
    // the message is checked too.
    EXPECT_NE(kvtest::run({KV_HOST_PROGRAM, KV_NO_ENTRY_MODULE}).err.find("has no bootmenu_main"),
              std::string::npos);
    kvtest::removeTree(dir);
}

} // namespace
