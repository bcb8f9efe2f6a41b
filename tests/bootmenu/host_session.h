// The boot-menu module running under bootmenu-host on the tests' display,
// driven from outside with real keys and clicks (xdotool): start the host,
// wait for the menu's window, act on it, and read the host's outcome.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/processor/string.h"
#include "tests/host/host_test_util.h"

namespace kvtest {

// Standard output of a shell command.
inline std::string capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

class HostSession {
public:
    // Starts the host on the boot-menu module (or `module`) with `options`;
    // the boot disk is `disk` (a fresh empty directory when not given).
    explicit HostSession(std::vector<std::string> options, std::string disk = std::string(),
                         const std::string& module = KV_BOOTMENU_MODULE)
        : dir_(makeTempDir("bootmenu-host")) {
        if (disk.empty()) {
            disk = dir_ + "/disk";
            mkdir(disk.c_str(), 0755);
        }
        std::vector<std::string> args{KV_BOOTMENU_HOST, "--disk", disk};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(module);
        pid_ = kvtest::spawn(args, dir_ + "/out", dir_ + "/err");
    }
    ~HostSession() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        removeTree(dir_);
    }
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // The menu's window (the shown 800 x 600 top-level window), waited for
    // up to `seconds`; empty when it did not come (or the host ended).
    std::string window(double seconds = 10) {
        const std::string id = untitled(seconds, true);
        if (!id.empty()) // give the loop time to paint and to take the queued chores
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return id;
    }

    // A shown window whose title is `title` (a dialog of the menu), waited
    // for up to `seconds`; empty when none came.
    std::string dialog(const std::string& title, double seconds = 10) {
        const std::string command = "timeout " + std::to_string(int(seconds)) +
                                    " xdotool search --sync --onlyvisible --name '^" + title +
                                    "$' 2>/dev/null";
        std::string id = capture(command);
        const size_t nl = id.find('\n');
        return nl == std::string::npos ? id : id.substr(0, nl);
    }

    // A shown top-level window without a title that is neither the screen
    // nor the menu (a dialog without a title), waited for up to `seconds`.
    std::string untitledDialog(double seconds = 10) { return untitled(seconds, false); }

    // Runs xdotool with `actions`; true when it succeeded.
    static bool xdo(const std::string& actions) {
        return system(("timeout 20 xdotool " + actions + " >/dev/null 2>&1").c_str()) == 0;
    }
    // Gives `window` the focus and types `keys` (xdotool key names).
    static bool keys(const std::string& window, const std::string& keys) {
        return xdo("windowfocus --sync " + window + " sleep 0.1 key --delay 120 " + keys);
    }
    // Saves a picture of the screen.
    static void screenshot(const std::string& path) {
        system(("import -window root '" + path + "'").c_str());
    }

    bool running() {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return false;
        }
        return true;
    }
    // Waits up to `seconds` for the host to end (killed after that: status
    // -1); its exit status and output.
    HostRun finish(double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            status_ = -1;
        }
        HostRun r;
        r.status = status_;
        r.out = readFile(dir_ + "/out");
        r.err = readFile(dir_ + "/err");
        return r;
    }
    const std::string& dir() const { return dir_; }

private:
    // A shown top-level window without a title, not the root window (the
    // search lists it too), that is (`menu`) or is not 800 pixels wide.
    std::string untitled(double seconds, bool menu) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        std::string root = capture("xdotool search --maxdepth 0 --name '' 2>/dev/null");
        while (!root.empty() && root.back() == '\n')
            root.pop_back();
        while (std::chrono::steady_clock::now() < end && running()) {
            const std::string ids =
                capture("xdotool search --onlyvisible --maxdepth 1 --name '^$' 2>/dev/null");
            size_t pos = 0;
            while (pos < ids.size()) {
                size_t nl = ids.find('\n', pos);
                if (nl == std::string::npos)
                    nl = ids.size();
                const std::string id = ids.substr(pos, nl - pos);
                pos = nl + 1;
                if (id.empty() || id == root)
                    continue;
                const std::string g = capture("xdotool getwindowgeometry --shell " + id + " 2>/dev/null");
                const bool isMenu =
                    g.find("WIDTH=800\n") != std::string::npos && g.find("HEIGHT=600\n") != std::string::npos;
                if (isMenu == menu)
                    return id;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::string();
    }

    std::string dir_;
    pid_t pid_ = -1;
    int status_ = -1;
};

// A boot disk of one test: a directory that goes with it.
struct BootDisk {
    std::string dir = makeTempDir("bootmenu-disk");
    BootDisk() = default;
    BootDisk(const BootDisk&) = delete;
    ~BootDisk() { removeTree(dir); }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
};

// The host's outcome for a selection.
inline std::string selected(int index, const std::string& name, int flags = 0,
                            const std::string& cmdline = std::string()) {
    return "{\"result\":\"selected\",\"index\":" + std::to_string(index) + ",\"name\":\"" + name +
           "\",\"flags\":" + std::to_string(flags) + ",\"cmdline\":\"" + cmdline + "\"}";
}

// A text as the runtime's stored-text encoder writes it (the passwords'
// form).
inline std::u16string encoded(const char16_t* text) {
    Processor::String out;
    EXPECT_TRUE(Processor::EncodeText(out, Processor::String(text)));
    return std::u16string(reinterpret_cast<const char16_t*>(out.getBuffer()), size_t(out.length()));
}

} // namespace kvtest
