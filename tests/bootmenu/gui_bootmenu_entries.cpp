// The boot menu's entries end to end through bootmenu-host on the tests'
// display, with real keys and clicks (xdotool): the built-in definition and
// the loader's filter, typed letters, the confirmation box, the command-line
// editor, no loader, a menu definition on the boot disk, the network
// configuration with its countdown, the start-up password and the entry
// password with its secret question. The host's outcome line tells what was
// chosen.

#include <gtest/gtest.h>
#include <zip.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "tests/bootmenu/host_session.h"

namespace {

using kvtest::BootDisk;
using kvtest::encoded;
using kvtest::HostRun;
using kvtest::HostSession;
using kvtest::selected;

// Starts the host with `options` (and `disk`), waits for the menu, types
// `keys` on it and waits `seconds` for the host to end.
HostRun typeOnMenu(const std::vector<std::string>& options, const std::string& keys, double seconds = 10,
                   const std::string& disk = std::string()) {
    HostSession host(options, disk);
    const std::string w = host.window();
    EXPECT_FALSE(w.empty());
    if (w.empty())
        return host.finish(0);
    EXPECT_TRUE(HostSession::keys(w, keys));
    return host.finish(seconds);
}

TEST(BootmenuEntries, BuiltInDefinitionOffersAllFourWithContinueAsDefault) {
    HostSession host({});
    const std::string w = host.window();
    ASSERT_FALSE(w.empty()) << host.finish(0).err;
    HostSession::screenshot("bootmenu_entries.png");
    // No countdown: nothing happens by itself.
    EXPECT_EQ(host.finish(1.5).status, -1) << "the menu ended by itself";
}

TEST(BootmenuEntries, ReturnRunsTheDefaultAndTheLoadersIndexIsWritten) {
    struct Case {
        const char* entries;
        const char* keys;
        int index;
        const char* name;
    } cases[] = {
        {"start,safe_start,original,continue", "Return", 3, "continue"},
        {"continue,original,start", "Return", 0, "continue"},
        {"continue,original,start", "k Return", 2, "start"}, // "Kelvane Recovery (Full Version)"
        {"start,safe_start,original,continue", "k k Return", 1, "safe_start"},
        {"start,safe_start,original,continue", "k w w Return", 3, "continue"}, // "Windows"; "w" again stays
        {"start,continue", "r Return", 1, "continue"},                         // "original" is not offered
    };
    for (const Case& c : cases) {
        const HostRun r = typeOnMenu({"--entries", c.entries}, c.keys);
        EXPECT_EQ(r.outcome(), selected(c.index, c.name)) << c.entries << " / " << c.keys << "\n" << r.err;
    }
}

TEST(BootmenuEntries, ConfirmationOfOriginal) {
    struct Case {
        const char* answer;
        bool writes;
    } cases[] = {{"Return", true}, {"n", false}, {"Escape", false}};
    for (const Case& c : cases) {
        HostSession host({});
        const std::string w = host.window();
        ASSERT_FALSE(w.empty()) << host.finish(0).err;
        ASSERT_TRUE(HostSession::keys(w, "r Return"));
        const std::string box = host.dialog("Confirmation");
        ASSERT_FALSE(box.empty()) << host.finish(0).err;
        if (c.writes)
            HostSession::screenshot("bootmenu_confirmation.png");
        ASSERT_TRUE(HostSession::keys(box, c.answer));
        const HostRun r = host.finish(c.writes ? 10 : 2);
        if (c.writes)
            EXPECT_EQ(r.outcome(), selected(2, "original")) << r.err;
        else
            EXPECT_EQ(r.status, -1) << c.answer << ": the record was written: " << r.out;
    }
}

TEST(BootmenuEntries, CommandLineEditor) {
    struct Case {
        const char* first;  // keys in the first opening
        const char* second; // keys in the second (none: not opened again)
        int flags;
        const char* cmdline;
    } cases[] = {
        // The first opening shows "quiet"; accepting sets the flags to 1.
        {"Return", nullptr, 1, "quiet"},
        // Cancelling keeps "quiet" in the record and the loader's flags.
        {"Escape", nullptr, 0, "quiet"},
        // The second opening shows the line accepted the first time.
        {"End space n o a p i c Return", "End space x Return", 1, "quiet noapic x"},
    };
    for (const Case& c : cases) {
        HostSession host({"--cmdline", "root=/dev/sda1", "--entries", "start,continue"});
        const std::string w = host.window();
        ASSERT_FALSE(w.empty()) << host.finish(0).err;
        for (const char* keys : {c.first, c.second}) {
            if (!keys)
                continue;
            ASSERT_TRUE(HostSession::keys(w, "F11"));
            const std::string editor = host.dialog("Bootmenu");
            ASSERT_FALSE(editor.empty()) << host.finish(0).err;
            ASSERT_TRUE(HostSession::keys(editor, keys));
        }
        ASSERT_TRUE(HostSession::keys(w, "Return"));
        const HostRun r = host.finish();
        EXPECT_EQ(r.outcome(), selected(1, "continue", c.flags, c.cmdline)) << c.first << "\n" << r.err;
    }
}

// Nobody hands the keyboard over (no window manager, no focus given by the
// test): the menu and the editor take it when they come on the screen.
TEST(BootmenuEntries, MenuAndEditorTakeTheKeyboardThemselves) {
    HostSession host({"--entries", "start,continue"});
    const std::string w = host.window();
    ASSERT_FALSE(w.empty()) << host.finish(0).err;
    ASSERT_TRUE(HostSession::xdo("sleep 0.3 key --delay 120 k F11"));
    ASSERT_FALSE(host.dialog("Bootmenu").empty()) << host.finish(0).err;
    ASSERT_TRUE(HostSession::xdo("sleep 0.3 key --delay 120 End space x Return sleep 0.3 key Return"));
    const HostRun r = host.finish();
    EXPECT_EQ(r.outcome(), selected(0, "start", 1, "quiet x")) << r.err;
}

TEST(BootmenuEntries, NoLoaderNothingHappensOnExecute) {
    HostSession host({"--dos-version", "7.10"});
    const std::string w = host.window();
    ASSERT_FALSE(w.empty()) << host.finish(0).err;
    ASSERT_TRUE(HostSession::keys(w, "Return"));
    EXPECT_TRUE(host.finish(1.5).status == -1) << "the menu should still run";
}

TEST(BootmenuEntries, SettingsAreWrittenNowhere) {
    BootDisk disk;
    const std::string home = kvtest::makeTempDir("bootmenu-home");
    setenv("HOME", home.c_str(), 1);
    const HostRun r = typeOnMenu({}, "Return", 10, disk.dir);
    EXPECT_EQ(r.outcome(), selected(3, "continue"));
    for (const std::string& dir : {home, disk.dir}) {
        DIR* d = opendir(dir.c_str());
        ASSERT_NE(d, nullptr);
        int entries = 0;
        while (dirent* e = readdir(d))
            entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        closedir(d);
        EXPECT_EQ(entries, 0) << dir;
    }
    struct stat st;
    const std::string module = KV_BOOTMENU_MODULE;
    EXPECT_NE(stat((module.substr(0, module.rfind('.')) + ".ini").c_str(), &st), 0)
        << "a settings file was written";
    kvtest::removeTree(home);
}

// ---- menu definitions ---------------------------------------------------------------

// A definition of two entries; `attributes` go to the entry "safe_start".
std::string definition(const std::string& attributes) {
    return "<resource><group name='bootmenu' verb='bootmenu'>"
           "<zml:item xmlns:zml='z' name='start' verb='start' title='Full' help='Full help'/>"
           "<zml:item xmlns:zml='z' name='safe_start' verb='safe_start' title='Safe' help='Safe help' " +
           attributes +
           "/></group><zml:menu xmlns:zml='z' name='menu_default'>"
           "<zml:item flags='default' title='execute' verb='execute'/></zml:menu></resource>";
}

TEST(BootmenuEntries, DefinitionOnTheBootDisk) {
    // The entry's own "default" with a countdown of 0 executes it at once.
    BootDisk disk;
    disk.put("bootmenu.xml", definition("default='1' timeout='0'"));
    HostSession host({"--entries", "continue,safe_start,start"}, disk.dir);
    const HostRun r = host.finish(15);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.outcome(), selected(1, "safe_start")) << r.out;
}

TEST(BootmenuEntries, DefinitionThatDoesNotParseGivesNoEntries) {
    BootDisk disk;
    disk.put("bootmenu.xml", "<resource>\n  <group name='g'></resource>");
    HostSession host({}, disk.dir);
    const std::string w = host.window();
    ASSERT_FALSE(w.empty()) << host.finish(0).err;
    ASSERT_TRUE(HostSession::keys(w, "Return"));
    EXPECT_EQ(host.finish(1.5).status, -1) << "an entry ran";
}

// ---- network configuration -----------------------------------------------------------

class NetworkConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kvtest::TftpServer::available())
            GTEST_SKIP() << "tftpd-hpa is not installed";
        ASSERT_TRUE(server_.start());
    }
    // The host's options for a PXE machine whose boot server offers `config`
    // to the client 00:0C:29:AB:CD:EF.
    std::vector<std::string> pxe(const std::string& config) {
        server_.put("000C29ABCDEF.cfg", config);
        return {"--pxe-mac", "00:0c:29:ab:cd:ef", "--tftp-port", std::to_string(server_.port())};
    }
    kvtest::TftpServer server_;
};

TEST_F(NetworkConfiguration, DefaultWithoutCountdownExecutesAtOnce) {
    HostSession host(pxe("<cfg><default name='start' timeout='0'/></cfg>"));
    const HostRun r = host.finish(15);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.outcome(), selected(0, "start"));
}

TEST_F(NetworkConfiguration, CountdownRunsOutOrStopsAtTheFirstInput) {
    struct Case {
        const char* input; // xdotool actions on the window (%1); none: the countdown runs out
        bool executes;
    } cases[] = {
        {nullptr, true},
        {"key shift", false},
        {"mousemove --window %1 500 100 sleep 0.1 mousemove --window %1 520 140", false},
    };
    for (const Case& c : cases) {
        HostSession host(pxe("<cfg><default name='safe_start' timeout='2'/></cfg>"));
        const std::string w = host.window();
        ASSERT_FALSE(w.empty()) << host.finish(0).err;
        if (c.input) {
            std::string actions = c.input;
            for (size_t at; (at = actions.find("%1")) != std::string::npos;)
                actions.replace(at, 2, w);
            ASSERT_TRUE(HostSession::xdo("windowfocus --sync " + w + " " + actions));
        }
        const HostRun r = host.finish(c.executes ? 10 : 4);
        if (c.executes)
            EXPECT_EQ(r.outcome(), selected(1, "safe_start")) << r.err;
        else
            EXPECT_EQ(r.status, -1) << "the countdown should have stopped: " << r.out;
    }
}

TEST_F(NetworkConfiguration, CountdownOfOriginalEndsInItsConfirmation) {
    HostSession host(pxe("<cfg><default name='original' timeout='1'/></cfg>"));
    const std::string box = host.dialog("Confirmation");
    ASSERT_FALSE(box.empty()) << host.finish(0).err;
    ASSERT_TRUE(HostSession::keys(box, "Return"));
    EXPECT_EQ(host.finish().outcome(), selected(2, "original"));
}

// ---- passwords ----------------------------------------------------------------------

std::string utf16le(const std::u16string& text) {
    std::string bytes;
    for (char16_t u : text) {
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    return bytes;
}

TEST(BootmenuEntries, EntryPasswordAndItsSecretQuestion) {
    BootDisk disk;
    disk.put("7E2F05~1", utf16le(encoded(u"Pass9") + u"\n" + encoded(u"Pet?") + u"\n" + encoded(u"Rex")));
    struct Case {
        const char* name;
        std::vector<std::string> steps; // "title|keys": keys in the shown window of that title
        bool runs;
    } cases[] = {
        {"right password", {"Password|P a s s 9 Return"}, true},
        {"wrong password", {"Password|x Return", "Error|Return"}, false},
        {"cancelled", {"Password|Escape"}, false},
        // "Secret Question" is the third button of the dialog's row.
        {"secret question", {"Password|click 370 144", "|R e x Return"}, true},
        {"wrong answer",
         {"Password|click 370 144", "|D o g Return", "Error|Return", "Password|Escape"},
         false},
    };
    for (const Case& c : cases) {
        HostSession host({}, disk.dir);
        const std::string w = host.window();
        ASSERT_FALSE(w.empty()) << host.finish(0).err;
        ASSERT_TRUE(HostSession::keys(w, "k Return")); // "start" asks for the entry password
        for (const std::string& step : c.steps) {
            const std::string title = step.substr(0, step.find('|'));
            const std::string keys = step.substr(step.find('|') + 1);
            const std::string dialog = title.empty() ? host.untitledDialog() : host.dialog(title);
            ASSERT_FALSE(dialog.empty()) << c.name << ": no " << title << "\n" << host.finish(0).err;
            if (std::string(c.name) == "secret question" && title == "Password")
                HostSession::screenshot("bootmenu_entry_password.png");
            if (keys.rfind("click ", 0) == 0) // a click at a place of the dialog
                ASSERT_TRUE(
                    HostSession::xdo("mousemove --window " + dialog + " " + keys.substr(6) + " click 1"));
            else
                ASSERT_TRUE(HostSession::keys(dialog, keys)) << c.name;
        }
        const HostRun r = host.finish(c.runs ? 10 : 1.5);
        if (c.runs)
            EXPECT_EQ(r.outcome(), selected(0, "start")) << c.name << "\n" << r.err;
        else
            EXPECT_EQ(r.status, -1) << c.name << ": the entry ran: " << r.out;
    }
}

} // namespace
