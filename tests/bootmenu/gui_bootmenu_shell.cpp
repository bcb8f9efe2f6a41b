// The boot-menu application and its window in-process on the display, over
// the host's machine: the stock fonts and colours, the settings store, and
// what the window prepares from the built-in definition and the loader's
// record (entries kept, the default and its help line).

#include <gtest/gtest.h>

#include <memory>

#include "bootmenu/bootmenu_app.h"
#include "bootmenu/bootmenu_registry.h"
#include "bootmenu/bootmenu_shell.h"
#include "bootmenu/pxe.h"
#include "tests/host/machine_fixture.h"
#include "tests/support/tftp_server.h"

using namespace FX;

namespace {

// Checks the boot-menu application and its window in one process, with a simulated machine
// standing in for the boot loader. One application object is built per suite and shared by the
// tests, while each window is built over a machine configuration installed just before it, because
// the window takes its entries, default and loader record from the machine current at that time.
// The tests go from the application's stock fonts, colours and settings, through the entries kept
// for several loader records, to a countdown configured over TFTP. Messages are handed straight to
// the window's handler, so the countdown steps without waiting for real time.
class BootmenuShell : public kvtest::MachineTest {
protected:
    // Runs once before the first test. A default machine is installed only while the application
    // is initialised and created, then removed, so each test has to install its own. The argument
    // arrays are static so that pointers to them stay valid after this function returns.
    static void SetUpTestSuite() {
        static char name[] = "gui_bootmenu";
        static char* argv[] = {name, nullptr};
        kvhost::installMachine(std::make_unique<kvhost::Machine>(kvhost::MachineConfig()));
        app = new bootmenu_app(TK_KEY_F11);
        int argc = 1;
        app->init(argc, argv, true);
        app->create();
        kvhost::installMachine(nullptr);
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    // A window over a machine with that configuration.
    std::unique_ptr<bootmenu_shell> shell(kvhost::MachineConfig config) {
        // The machine must be in place before the constructor below runs; swapping the two lines
        // would build the window over whichever machine was there before.
        install(std::move(config));
        return std::unique_ptr<bootmenu_shell>(new bootmenu_shell(app, TK_KEY_F11));
    }
    static std::vector<std::string> names(const bootmenu_shell& w) {
        std::vector<std::string> out;
        for (ShellCommand* c : w.listCommands())
            out.push_back(c->verb());
        return out;
    }
    static inline bootmenu_app* app = nullptr;
};

TEST_F(BootmenuShell, StockAtomsAndSettingsOfTheApplication) {
    FXColor color = 0;
    struct Case {
        FXint number;
        FXColor color;
    } colours[] = {
        {26, FXRGB(0x00, 0x8E, 0xDE)},
        {27, FXRGB(0x00, 0x4B, 0x96)},
        {29, FXRGB(0xFF, 0xFF, 0xFF)},
        {28, FXRGB(0xFA, 0xFA, 0xFF)}, // the library's
    };
    // Numbers 26, 27 and 29 are the application's own colours, while 28 shows that a number it
    // does not define still gets the library's value.
    for (const Case& c : colours) {
        ASSERT_TRUE(app->getSystemDefaultColor(c.number, color)) << c.number;
        EXPECT_EQ(color, c.color) << c.number;
    }
    // Registering a known name returns its fixed number, the same one the colour and font lookups
    // in this test use: "shellforeground" gives 29, which the table above expects to be white.
    EXPECT_EQ(app->registerStockFont("bootmenu_title"), 26);
    EXPECT_EQ(app->registerStockFont("bootmenu_comment"), 27);
    EXPECT_EQ(app->registerStockColor("shellbackground"), 26);
    EXPECT_EQ(app->registerStockColor("shellforeground"), 29);
    EXPECT_EQ(app->registerStockColor("shellborderbackground"), 27);

    FXFontDescW stock0, title, comment, nine, library;
    ASSERT_TRUE(app->getSystemDefaultFont(0, stock0));
    ASSERT_TRUE(app->getSystemDefaultFont(26, title));
    ASSERT_TRUE(app->getSystemDefaultFont(27, comment));
    // Both fonts are derived from stock font 0, so the checks hold whatever its size is. The
    // weight is capped at 900: a base of 700 would give 900, not 1000.
    EXPECT_EQ(title.size, stock0.size + 20);
    EXPECT_EQ(title.weight, std::min<FXuint>(stock0.weight + 300, 900));
    EXPECT_EQ(comment.size, stock0.size - 5);
    ASSERT_TRUE(app->getSystemDefaultFont(9, nine));
    // The qualified call bypasses the application's override, giving the library's own font 9 to
    // compare with.
    ASSERT_TRUE(app->FXKelvaneApp::getSystemDefaultFont(9, library));
    EXPECT_EQ(nine.size, library.size);
    EXPECT_EQ(nine.weight, library.weight);

    EXPECT_EQ(app->getDefaultVideoMode().width, 800);
    EXPECT_EQ(app->getDefaultVideoMode().height, 600);
    EXPECT_EQ(app->getDefaultVideoMode().bitsPerPixel, 24);
    // Settings live in memory: no settings file behind the store.
    EXPECT_NE(dynamic_cast<bootmenu_registry*>(app->getSettingsFile()), nullptr);
    ASSERT_NE(app->getShell(), nullptr);
}

TEST_F(BootmenuShell, BuiltInDefinitionWithTheLoadersEntries) {
    // The kept entries follow the definition's order, not the loader's: "continue", "start" comes
    // out as "start", "continue". With the no-continue flag, "continue" is dropped even though the
    // loader lists it.
    struct Case {
        std::vector<std::string> entries;
        uint8_t flags;
        std::vector<std::string> kept;
        const char* defaultEntry;
        const char16_t* help;
    } cases[] = {
        {{"start", "safe_start", "original", "continue"},
         0,
         {"start", "safe_start", "original", "continue"},
         "continue",
         u"Continue booting Windows"},
        {{"continue", "start"}, 0, {"start", "continue"}, "continue", u"Continue booting Windows"},
        // The loader offers no "continue": the first entry, no countdown.
        {{"start", "original", "continue"},
         kHostFlagNoContinue,
         {"start", "original"},
         "start",
         u"Includes drivers for USB/PC Card/SCSI hard disks."},
    };
    for (const Case& c : cases) {
        kvhost::MachineConfig config;
        config.entries = c.entries;
        config.flags = c.flags;
        auto w = shell(config);
        EXPECT_EQ(names(*w), c.kept);
        ASSERT_NE(w->getDefaultEntry(), nullptr);
        EXPECT_EQ(w->getDefaultEntry()->verb(), c.defaultEntry);
        EXPECT_EQ(w->getCountdown(), kNoCountdown);
        EXPECT_EQ(w->getDefaultEntry()->getProperty("help"), FXWString(c.help));
        ASSERT_NE(w->getRecord(), nullptr);
        // Runs the fixture's cleanup between rounds, before the next one installs its machine; the
        // framework calls it again after the test body.
        kvtest::MachineTest::TearDown();
    }

    // No loader: nothing removed, the first entry is the default.
    auto w = shell(kvhost::MachineConfig::plainDos());
    EXPECT_EQ(w->getRecord(), nullptr);
    EXPECT_EQ(names(*w), (std::vector<std::string>{"start", "safe_start", "original", "continue"}));
    ASSERT_NE(w->getDefaultEntry(), nullptr);
    EXPECT_EQ(w->getDefaultEntry()->verb(), "start");
    EXPECT_EQ(w->getCountdown(), kNoCountdown);
}

TEST_F(BootmenuShell, CountdownHelpLineAndItsStop) {
    if (!kvtest::TftpServer::available())
        GTEST_SKIP() << "tftpd-hpa is not installed";
    kvtest::TftpServer server;
    ASSERT_TRUE(server.start());
    // The file is named after the machine's MAC address, in upper-case hex without separators, so
    // it must match the bytes set in the configuration below.
    server.put("000C29ABCDEF.cfg", "<cfg><default name='continue' timeout='3'/></cfg>");
    kvhost::MachineConfig config;
    config.pxe = true;
    config.mac = {0x00, 0x0C, 0x29, 0xAB, 0xCD, 0xEF};
    // The port is read from the running server, so the server has to be started before the
    // configuration is filled in.
    config.tftpPort = server.port();
    install(config);
    // The module's PXE access was made (and searched) with the suite's
    // machine: search again on this one.
    PxeAccess::Instance()->findPxeEntryPoint();
    std::unique_ptr<bootmenu_shell> w(new bootmenu_shell(app, TK_KEY_F11));
    w->create();
    ShellCommand* entry = w->getDefaultEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->verb(), "continue");
    EXPECT_EQ(w->getCountdown(), 3);
    EXPECT_FALSE(w->isCountingDown()); // not before the application asks for it

    w->handle(w.get(), FXSEL(SEL_CHORE, bootmenu_shell::ID_START_COUNTDOWN), nullptr);
    EXPECT_TRUE(w->isCountingDown());
    EXPECT_EQ(entry->getProperty("help"), FXWString(u"Continue booting Windows in 3 seconds..."));
    // One tick delivered by hand takes the count from 3 to 2 and rewrites the help line.
    w->handle(w.get(), FXSEL(SEL_TIMEOUT, bootmenu_shell::ID_COUNTDOWN_TICK), nullptr);
    EXPECT_EQ(w->getCountdown(), 2);
    EXPECT_EQ(entry->getProperty("help"), FXWString(u"Continue booting Windows in 2 seconds..."));

    // Any key stops it for good; the entry's own help comes back.
    FXEvent key;
    key.type = SEL_KEYPRESS;
    // A modifier key pressed alone is enough to stop the countdown.
    key.code = KEY_Shift_L;
    w->handle(w.get(), FXSEL(SEL_KEYPRESS, 0), &key);
    EXPECT_FALSE(w->isCountingDown());
    EXPECT_EQ(entry->getProperty("help"), FXWString(u"Continue booting Windows"));
    // Stopping leaves the remaining count where it was, so isCountingDown() and not the number
    // tells whether it runs.
    EXPECT_EQ(w->getCountdown(), 2);
    w->destroy();
}

} // namespace
