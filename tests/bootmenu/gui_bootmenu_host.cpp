// The boot menu end to end: bootmenu-host loads bootmenu.so on the tests'
// display and the menu is driven with real keys and clicks (xdotool); the
// host's outcome line says what the menu chose. A screenshot of the menu is
// kept as build/tests/bootmenu/bootmenu_menu.png.

#include <gtest/gtest.h>

#include "tests/bootmenu/host_session.h"

namespace {

using kvtest::HostSession;

TEST(BootmenuHost, RestartAcceleratorRestartsOrTheMenuGoesOn) {
    struct Case {
        const char* mode;
        bool restarts;
    } cases[] = {{"works", true}, {"fails", false}};
    for (const Case& c : cases) {
        HostSession host({"--restart", c.mode});
        const std::string w = host.window();
        ASSERT_FALSE(w.empty()) << host.finish(0).err;
        if (c.restarts)
            HostSession::screenshot("bootmenu_menu.png");
        ASSERT_TRUE(HostSession::keys(w, "ctrl+alt+Delete"));
        const kvtest::HostRun r = host.finish(c.restarts ? 10 : 1.5);
        if (c.restarts) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.outcome(), "{\"result\":\"restart\"}");
        } else {
            EXPECT_EQ(r.status, -1) << "the menu should still run: " << r.out;
        }
    }
}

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
        if (action.find("%1") != std::string::npos)
            action.replace(action.find("%1"), 2, w);
        ASSERT_TRUE(HostSession::xdo("windowfocus --sync " + w + " sleep 0.1 " + action));
        const kvtest::HostRun r = host.finish(c.off ? 10 : 1.5);
        if (c.off)
            EXPECT_EQ(r.outcome(), "{\"result\":\"poweroff\"}") << c.apm << " " << c.action << r.err;
        else
            EXPECT_EQ(r.status, -1) << c.apm << ": the menu should still run: " << r.out;
    }
}

} // namespace
