// The boot menu's start: from starting bootmenu-host on bootmenu.so to the
// first painted frame of the menu on the display (goal: under 100 ms), and
// the resident memory of the running menu. The peer is a plain FOX program
// (this program run with --plain-window) that shows an 800 x 600 window of
// the same kind, measured the same way: the time from the start of the
// process until a row of the window differs from what the screen showed
// there before (FOX windows have no background of their own, so only the
// program's painting changes it), and the process's resident set then.
//
// Needs a display (scripts/bench starts an Xvfb when there is none).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fox-1.6/fx.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_main.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800, kHeight = 600, kRow = 300;

std::vector<unsigned long> row(Display* display, Window window) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, 0, kRow, kWidth, 1, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int x = 0; x < kWidth; ++x)
        pixels.push_back(XGetPixel(image, x, 0));
    XDestroyImage(image);
    return pixels;
}

long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

struct Start {
    double seconds = -1; // to the first painted frame; negative: it never came
    long rssKb = -1;
};

// Starts `args`, waits for its 800 x 600 top-level window and for the first
// change of the sampled row; then measures the resident set and kills it.
// One connection for the whole run: without clients the server would reset
// between two measurements.
Display* g_display = nullptr;

Start measureStart(const std::vector<std::string>& args) {
    Start result;
    Display* display = g_display;
    if (!display)
        return result;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const std::vector<unsigned long> before = row(display, root);
    XSync(display, True);

    const Clock::time_point begin = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const Clock::time_point deadline = begin + std::chrono::seconds(10);
    Window window = 0;
    while (!window && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            XWindowAttributes a;
            if (XGetWindowAttributes(display, event.xmap.window, &a) && a.width == kWidth &&
                a.height == kHeight)
                window = event.xmap.window;
        }
        if (!window)
            usleep(200);
    }
    while (window && Clock::now() < deadline) {
        const std::vector<unsigned long> now = row(display, window);
        if (!now.empty() && now != before) {
            result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            break;
        }
        usleep(200);
    }
    result.rssKb = residentKb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XSelectInput(display, root, NoEventMask);
    return result;
}

std::string g_self;
std::map<std::string, std::vector<long>> g_rss;

void run(benchmark::State& state, const std::string& name, const std::vector<std::string>& args) {
    for (auto _ : state) {
        const Start s = measureStart(args);
        if (s.seconds < 0) {
            state.SkipWithError("no painted window (is there a display?)");
            break;
        }
        state.SetIterationTime(s.seconds);
        g_rss[name].push_back(s.rssKb);
    }
}

void BM_MenuFirstFrame(benchmark::State& state) {
    run(state, "menu", {KV_BOOTMENU_HOST, KV_BOOTMENU_MODULE});
}
void BM_PlainWindowFirstFrame(benchmark::State& state) { run(state, "plain", {g_self, "--plain-window"}); }

BENCHMARK(BM_MenuFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWindowFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The peer: a FOX main window of the menu's size without decorations.
int plainWindow(int argc, char** argv) {
    FX::FXApp app("", "");
    app.init(argc, argv);
    FX::FXMainWindow* main =
        new FX::FXMainWindow(&app, "", nullptr, nullptr, FX::DECOR_NONE, 0, 0, kWidth, kHeight);
    main->setBackColor(FXRGB(0x00, 0x8E, 0xDE));
    app.create();
    main->show();
    return app.run();
}

long median(std::vector<long> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--plain-window") == 0)
        return plainWindow(argc, argv);
    g_self = argv[0];
    g_display = XOpenDisplay(nullptr);
    // Every run starts two processes and a window: fewer repetitions.
    std::vector<char*> args = kvbench::WithDefaultRepetitions(argc, argv, 7);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    kvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(
        {{"BM_MenuFirstFrame/iterations:5/manual_time", "BM_PlainWindowFirstFrame/iterations:5/manual_time",
          0, "first frame: menu / plain FOX window"}});
    const double menu = reporter.Median("BM_MenuFirstFrame/iterations:5/manual_time");
    if (menu >= 0)
        std::printf("  %-44s %7.1f ms  goal < 100 ms %s\n", "host start to the menu's first frame",
                    menu * 1e3, menu < 0.1 ? "met" : "NOT MET");
    const long menuRss = median(g_rss["menu"]), plainRss = median(g_rss["plain"]);
    if (menuRss > 0 && plainRss > 0)
        std::printf("  %-44s %7.1f MiB (plain FOX window %.1f MiB, ratio %.2f)\n",
                    "resident memory of the menu", menuRss / 1024.0, plainRss / 1024.0,
                    double(menuRss) / double(plainRss));
    benchmark::Shutdown();
    return 0;
}
