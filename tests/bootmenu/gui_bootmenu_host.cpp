// The boot menu end to end: bootmenu-host loads bootmenu.so on the tests'
// display and the menu is driven with real keys and clicks (xdotool); the
// host's outcome line says what the menu chose. A screenshot of the menu is
// kept as build/tests/bootmenu/bootmenu_menu.png.

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <thread>

#include "tests/bootmenu/host_session.h"

namespace {

using kvtest::encoded;
using kvtest::HostSession;

// Both modes send the same key, and the host's fate tells them apart. With "works" the host must
// end with status 0 and report the restart. With "fails" the menu must outlive the refused
// restart, which shows as status -1, the value for a host still running when the wait is over.
TEST(BootmenuHost, RestartAcceleratorRestartsOrTheMenuGoesOn) {
    struct Case {
        const char* mode;
        bool restarts;
    } cases[] = {{"works", true}, {"fails", false}};
    for (const Case& c : cases) {
        HostSession host({"--restart", c.mode});
        const std::string w = host.window();
        ASSERT_FALSE(w.empty()) << host.finish(0).err;
        // Taken before the key is sent, since in this case the key ends the menu.
        if (c.restarts)
            HostSession::screenshot("bootmenu_menu.png");
        ASSERT_TRUE(HostSession::keys(w, "ctrl+alt+Delete"));
        // Ten seconds is only an upper limit for a host that ends by itself. The other case spends
        // its whole wait, so it is kept short.
        const kvtest::HostRun r = host.finish(c.restarts ? 10 : 1.5);
        if (c.restarts) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.outcome(), "{\"result\":\"restart\"}");
        } else {
            EXPECT_EQ(r.status, -1) << "the menu should still run: " << r.out;
        }
    }
}

// With no entries to run, the restart key is what shows that the menu still came up and takes
// input.
TEST(BootmenuHost, DefinitionThatDoesNotParseLeavesTheMenuEmpty) {
    kvtest::BootDisk disk;
    disk.put("bootmenu.xml", "<resource>\n  <group name='g'></resource>");
    HostSession host({}, disk.dir);
    const std::string w = host.window();
    ASSERT_FALSE(w.empty()) << host.finish(0).err;
    ASSERT_TRUE(HostSession::keys(w, "ctrl+alt+Delete"));
    const kvtest::HostRun r = host.finish(10);
    EXPECT_EQ(r.outcome(), "{\"result\":\"restart\"}");
    EXPECT_NE(r.err.find("Filed to read resource from line 2 column"), std::string::npos) << r.err;
}

// Only firmware "1.2" is expected to turn the machine off, by key and by button alike. With the
// other three the menu must stay.
TEST(BootmenuHost, PowerOffByButtonOrKeyAndItsRefusals) {
    struct Case {
        const char* apm;
        const char* action; // on the menu's window (%1)
        bool off;
    } cases[] = {
        {"1.2", "key ctrl+F4", true},
        {"1.2", "mousemove --window %1 90 570 click 1", true}, // the "Turn Off Computer" button
        {"absent", "key ctrl+F4", false},
        {"1.0", "mousemove --window %1 90 570 click 1", false},
        {"refuse-connect", "key ctrl+F4", false},
    };
    for (const Case& c : cases) {
        HostSession host({"--apm", c.apm});
        const std::string w = host.window();
        ASSERT_FALSE(w.empty()) << host.finish(0).err;
        std::string action = c.action;
        // Only the first %1 is replaced, which is enough for the one mousemove in an action. Key
        // actions have none and go to whichever window has the focus.
        if (action.find("%1") != std::string::npos)
            action.replace(action.find("%1"), 2, w);
        // The focus is set first because the key actions name no window. The click place is
        // relative to the window, so moving the button in the layout breaks the two click cases.
        ASSERT_TRUE(HostSession::xdo("windowfocus --sync " + w + " sleep 0.1 " + action));
        const kvtest::HostRun r = host.finish(c.off ? 10 : 1.5);
        if (c.off)
            EXPECT_EQ(r.outcome(), "{\"result\":\"poweroff\"}") << c.apm << " " << c.action << r.err;
        else
            EXPECT_EQ(r.status, -1) << c.apm << ": the menu should still run: " << r.out;
    }
}

// A copy of the module whose archive names a start-up password: the
// built-in definition with a "password" string, packed again.
class StartupPassword : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        std::string text = kvtest::readFile(KV_SOURCE_DIR "/resources/ob_boot_dynamic.xml");
        const std::u16string enc = encoded(u"Secret1");
        const std::string tag = "<resource>";
        // The string goes in right behind the opening tag, so the definition must contain
        // "<resource>" exactly, without attributes. Copying the encoded text into a std::string
        // narrows each unit to one char, so it must consist of plain ASCII.
        text.insert(text.find(tag) + tag.size(),
                    "<string name=\"password\">" + std::string(enc.begin(), enc.end()) + "</string>");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the tool reads it.
        std::ofstream(dir_ + "/menu.xml") << text;
        ASSERT_EQ(
            system((std::string(KV_BXML_TOOL) + " " + dir_ + "/menu.xml " + dir_ + "/menu.bxml").c_str()), 0);
        const std::string archive = dir_ + "/resources.zip";
        ASSERT_EQ(system(("cp " + std::string(KV_RESOURCE_ARCHIVE) + " " + archive).c_str()), 0);
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), 0, &error);
        ASSERT_NE(zip, nullptr);
        zip_source_t* source = zip_source_file(zip, (dir_ + "/menu.bxml").c_str(), 0, -1);
        // Overwriting replaces the entry of that name; without the flag, adding a second one would
        // fail. On success the archive owns the source.
        ASSERT_GE(zip_file_add(zip, "ob_boot_dynamic.xml", source, ZIP_FL_OVERWRITE), 0);
        // The new archive is written only now, so menu.bxml must exist until here and the append
        // must come after.
        ASSERT_EQ(zip_close(zip), 0);
        module_ = dir_ + "/bootmenu.so";
        ASSERT_EQ(system(("cp " + std::string(KV_BOOTMENU_MODULE) + " " + module_ + " && " + KV_ARCHIVE_TOOL +
                          " append " + module_ + " " + archive)
                             .c_str()),
                  0);
    }
    void TearDown() override { kvtest::removeTree(dir_); }

    // Each test gets a new fixture object, hence its own directory and module copy.
    std::string dir_ = kvtest::makeTempDir("bootmenu-password");
    std::string module_;
};

TEST_F(StartupPassword, RightWrongAndCancel) {
    struct Case {
        const char* name;
        const char* apm;
        std::vector<const char*> attempts; // keys in the prompt, one item per showing
        const char* outcome;               // after the last attempt (the menu then gets the restart key)
    } cases[] = {
        {"right", "1.2", {"S e c r e t 1 Return"}, "restart"},
        {"wrong, then right", "1.2", {"w r o n g Return", "S e c r e t 1 Return"}, "restart"},
        {"cancel", "1.2", {"Escape"}, "poweroff"},
        {"cancel refused by the firmware", "absent", {"Escape", "S e c r e t 1 Return"}, "restart"},
    };
    for (const Case& c : cases) {
        HostSession host({"--apm", c.apm}, std::string(), module_);
        for (size_t i = 0; i < c.attempts.size(); ++i) {
            const std::string prompt = host.dialog("Password Required");
            ASSERT_FALSE(prompt.empty()) << c.name << ": " << host.finish(0).err;
            // True for "right" alone: "cancel" also has one attempt but ends in poweroff, and the
            // other two have two attempts.
            if (i == 0 && c.attempts.size() == 1 && std::string(c.outcome) == "restart")
                HostSession::screenshot("bootmenu_startup_password.png");
            ASSERT_TRUE(HostSession::keys(prompt, c.attempts[i])) << c.name;
            // The next showing has the same title, so without the pause the lookup could find the
            // prompt that was just answered.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        // Reaching the menu's window and restarting from it proves that the prompt let the user
        // through. After a poweroff there is no menu to send keys to.
        if (std::string(c.outcome) == "restart") {
            const std::string w = host.window();
            ASSERT_FALSE(w.empty()) << c.name;
            ASSERT_TRUE(HostSession::keys(w, "ctrl+alt+Delete")) << c.name;
        }
        const kvtest::HostRun r = host.finish();
        EXPECT_EQ(r.outcome(), "{\"result\":\"" + std::string(c.outcome) + "\"}") << c.name << "\n" << r.err;
    }
}

TEST_F(StartupPassword, CountdownStartsOnlyOnceThePromptWasAnswered) {
    // The definition's default runs at once (countdown 0), but not behind
    // the prompt.
    kvtest::BootDisk disk;
    disk.put("bootmenu.xml",
             "<resource><group name='bootmenu' verb='bootmenu'>"
             "<zml:item xmlns:zml='z' name='start' verb='start' title='Full'/>"
             "<zml:item xmlns:zml='z' name='safe_start' verb='safe_start' title='Safe' "
             "default='1' timeout='0'/></group><zml:menu xmlns:zml='z' name='menu_default'>"
             "<zml:item flags='default' title='execute' verb='execute'/></zml:menu></resource>");
    // The disk's definition has no password string, so the prompt comes from the one packed into
    // the module.
    HostSession host({}, disk.dir, module_);
    const std::string prompt = host.dialog("Password Required");
    ASSERT_FALSE(prompt.empty()) << host.finish(0).err;
    // Long enough for a countdown of 0 to have ended the host if it ran behind the prompt.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(host.running()) << "the default ran behind the prompt: " << host.finish(0).out;
    ASSERT_TRUE(HostSession::keys(prompt, "S e c r e t 1 Return"));
    // No key is sent to the menu itself, so this outcome can only come from the countdown.
    EXPECT_EQ(host.finish().outcome(), kvtest::selected(1, "safe_start"));
}

} // namespace
