// Helpers of the browser's display tests: the application on the tests'
// display, and the driver that sends real events with xdotool and runs the
// loop until the effect shows.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "tree_fixture.h"

namespace browsertest {

class DisplayApp : public TestApp {
public:
    DisplayApp() {
        static int argc = 1;
        static char name[] = "gui_browser";
        static char* argv[] = {name, nullptr};
        init(argc, argv, true);
        create();
    }
    // Runs xdotool with `actions`, then the event loop (and the chores, unless
    // told not to) until `done` answers true, 3 s at most; tries `attempts`
    // times in all.
    bool drive(const std::string& actions, const std::function<bool()>& done, int attempts = 1,
               bool chores = true) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            std::string cmd = "xdotool " + actions + " >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0)
                return false;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < until) {
                runWhileEvents();
                if (chores)
                    runChores();
                if (done())
                    return true;
                usleep(10000);
            }
        }
        return false;
    }
};

} // namespace browsertest
