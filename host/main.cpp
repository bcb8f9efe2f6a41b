// bootmenu-host: loads a boot-menu module, plays the boot loader, the DOS
// extender, the BIOS and the PXE firmware for it, calls its bootmenu_main
// and reports what the module chose.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/machine/machine.h"

namespace {

// The defaults named here repeat those of MachineConfig and of parse(); a default changed there
// must be changed in this text too.
const char kUsage[] =
    "usage: bootmenu-host [OPTIONS] [MODULE] [-- ARGS...]\n"
    "Loads MODULE (default: bootmenu.so beside the host), calls its\n"
    "bootmenu_main(argc, argv) with MODULE and ARGS, and prints the outcome as\n"
    "one JSON line.\n"
    "  --entries NAMES     comma-separated loader entry names in table order\n"
    "                      (default start,safe_start,original,continue)\n"
    "  --cmdline TEXT      kernel command line in the record (default empty)\n"
    "  --flags N           the record's flags byte (default 0; 128: the loader\n"
    "                      does not offer \"continue\")\n"
    "  --dos-version X.Y   answer of the DOS version query (default 3.99; any\n"
    "                      other: no boot loader)\n"
    "  --disk DIR          the boot disk (default: the current directory)\n"
    "  --apm MODE          absent | 1.0 | 1.2 | refuse-connect (default 1.2)\n"
    "  --restart MODE      works | fails (default works; fails: the far call\n"
    "                      returns)\n"
    "  --pxe-mac MAC       PXE firmware present, client address MAC\n"
    "                      (aa:bb:cc:dd:ee:ff); default: no PXE\n"
    "  --tftp-server IP    boot server address in the cached reply (default\n"
    "                      127.0.0.1)\n"
    "  --tftp-port PORT    UDP port of the boot server's TFTP service (default 69)\n"
    "  --pxe-gateway IP    gateway address in the cached reply (default 0.0.0.0)\n"
    "  --pxe-vendor        the cached reply carries options 60 \"PXEClient\" and 43\n"
    "  --trace             one line per DOS-extender, BIOS and PXE call on\n"
    "                      standard error\n"
    "  --help              this text\n"
    "Outcome: {\"result\":\"selected\",\"index\":N,\"name\":\"NAME\",\"flags\":N,\"cmdline\":\"TEXT\"},\n"
    "{\"result\":\"none\",\"flags\":N,\"cmdline\":\"TEXT\"}, {\"result\":\"poweroff\"} or\n"
    "{\"result\":\"restart\"}; exit status 0. A selection past the entry table is a\n"
    "fault of the module: {\"result\":\"bad-index\",\"index\":N,\"entries\":N,\"flags\":N,\n"
    "\"cmdline\":\"TEXT\"} and exit status 1. Bad options or a module that cannot\n"
    "be run: a message on standard error and exit status 2.\n";

// A module that cannot be run.
[[noreturn]] void fail(const std::string& message) {
    fprintf(stderr, "bootmenu-host: %s\n", message.c_str());
    exit(2);
}

// A bad command line.
[[noreturn]] void usage(const std::string& message) {
    // Does not return, which parse() relies on: after a failed check it goes straight on to use
    // the parsed value, and that value is set only when the check passed.
    fprintf(stderr, "bootmenu-host: %s\nTry 'bootmenu-host --help'.\n", message.c_str());
    exit(2);
}

// Decimal digits only: no sign, space or hex prefix. The ten-digit cap keeps the sum within a
// 64-bit unsigned long, so the comparison with `max` sees the true number. `value` may hold a
// partial or too large number when the result is false.
bool parseNumber(const std::string& text, unsigned long max, unsigned long& value) {
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value <= max;
}

// inet_pton stores the address in network order, so copying its bytes puts the first number of the
// dotted text in ip[0].
bool parseIp(const std::string& text, std::array<uint8_t, 4>& ip) {
    in_addr a;
    if (inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    memcpy(ip.data(), &a, 4);
    return true;
}

// Byte i has its digits at i*3 and i*3+1 and the colon before it at i*3-1, so byte 2 reads
// characters 6 and 7 after a colon at 5. With the length fixed at 17 no index runs past the end.
// Bytes before a bad one are already written when it returns false.
bool parseMac(const std::string& text, std::array<uint8_t, 6>& mac) {
    if (text.size() != 17)
        return false;
    for (size_t i = 0; i < 6; ++i) {
        if (i > 0 && text[i * 3 - 1] != ':')
            return false;
        unsigned v = 0;
        for (size_t j = 0; j < 2; ++j) {
            const char c = text[i * 3 + j];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        mac[i] = uint8_t(v);
    }
    return true;
}

// Empty names are kept, so that the check in parse() can reject them: "a,,b" gives "a", "" and
// "b", and "a," gives "a" and "". Only an empty text gives an empty list.
std::vector<std::string> splitEntries(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty())
        return out;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        out.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            return out;
        at = comma + 1;
    }
}

// The directory of the running program, not the current one, so the default module is found from
// wherever the host is started.
std::string hostDirectory() {
    char self[PATH_MAX];
    if (realpath("/proc/self/exe", self) == nullptr)
        return ".";
    std::string dir = self;
    return dir.substr(0, dir.rfind('/'));
}

// What parse() hands to main(). `module` may be relative to the starting directory, an empty
// `disk` means no change of directory, and `args` leaves out the module's own name, which main()
// puts in front.
struct Options {
    kvhost::MachineConfig config;
    std::string module;
    std::string disk;
    bool trace = false;
    std::vector<std::string> args;
};

// Goes through the arguments once, left to right; a repeated option overrides its earlier value.
// Options may stand before or after the module, and everything behind "--" goes to the module
// unread. It returns only for a usable command line: errors and --help end the process.
Options parse(int argc, char** argv) {
    Options o;
    bool haveModule = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            for (++i; i < argc; ++i)
                o.args.push_back(argv[i]);
            break;
        }
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (!arg.empty() && arg[0] == '-')
                usage("unknown option " + arg);
            if (haveModule)
                usage("more than one module: " + o.module + " and " + arg);
            o.module = arg;
            haveModule = true;
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--cmdline=root=x" gives the option "--cmdline" and the
        // value "root=x".
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            inlineValue = true;
        }
        auto flag = [&]() {
            if (inlineValue)
                usage("option " + arg + " takes no value");
        };
        // Takes the inline value, or else the next argument, even one that begins with "--". It
        // moves `i` on, so a branch must call it just once and keep the result.
        auto next = [&]() -> std::string {
            if (inlineValue)
                return value;
            if (i + 1 >= argc)
                usage("option " + arg + " needs a value");
            return argv[++i];
        };
        auto& c = o.config;
        if (arg == "--help") {
            flag();
            fputs(kUsage, stdout);
            exit(0);
        } else if (arg == "--entries") {
            c.entries = splitEntries(next());
        } else if (arg == "--cmdline") {
            c.cmdline = next();
        } else if (arg == "--flags") {
            const std::string v = next();
            unsigned long n;
            if (!parseNumber(v, 255, n))
                usage("bad --flags value \"" + v + "\" (0 to 255)");
            c.flags = uint8_t(n);
        } else if (arg == "--dos-version") {
            const std::string v = next();
            const size_t dot = v.find('.');
            unsigned long major, minor;
            if (dot == std::string::npos || !parseNumber(v.substr(0, dot), 255, major) ||
                !parseNumber(v.substr(dot + 1), 255, minor))
                usage("bad --dos-version value \"" + v + "\" (X.Y, each 0 to 255)");
            c.dosMajor = uint8_t(major);
            c.dosMinor = uint8_t(minor);
        } else if (arg == "--disk") {
            // Checked here for an early message, but entered only in main(), after the module's
            // path has been resolved.
            o.disk = next();
            struct stat st;
            if (stat(o.disk.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                usage("--disk " + o.disk + " is not a directory");
        } else if (arg == "--apm") {
            const std::string v = next();
            if (v == "absent")
                c.apm = kvhost::ApmMode::Absent;
            else if (v == "1.0")
                c.apm = kvhost::ApmMode::V10;
            else if (v == "1.2")
                c.apm = kvhost::ApmMode::V12;
            else if (v == "refuse-connect")
                c.apm = kvhost::ApmMode::RefuseConnect;
            else
                usage("bad --apm mode \"" + v + "\" (absent, 1.0, 1.2 or refuse-connect)");
        } else if (arg == "--restart") {
            const std::string v = next();
            if (v == "works")
                c.restart = kvhost::RestartMode::Works;
            else if (v == "fails")
                c.restart = kvhost::RestartMode::Fails;
            else
                usage("bad --restart mode \"" + v + "\" (works or fails)");
        } else if (arg == "--pxe-mac") {
            const std::string v = next();
            if (!parseMac(v, c.mac))
                usage("bad --pxe-mac address \"" + v + "\" (aa:bb:cc:dd:ee:ff)");
            // This option alone turns the firmware on; the server, port, gateway and vendor
            // options only fill in its settings.
            c.pxe = true;
        } else if (arg == "--tftp-server") {
            const std::string v = next();
            if (!parseIp(v, c.tftpServer))
                usage("bad --tftp-server address \"" + v + "\"");
        } else if (arg == "--tftp-port") {
            const std::string v = next();
            unsigned long n;
            if (!parseNumber(v, 65535, n) || n == 0)
                usage("bad --tftp-port \"" + v + "\" (1 to 65535)");
            c.tftpPort = uint16_t(n);
        } else if (arg == "--pxe-gateway") {
            const std::string v = next();
            if (!parseIp(v, c.gateway))
                usage("bad --pxe-gateway address \"" + v + "\"");
        } else if (arg == "--pxe-vendor") {
            flag();
            c.pxeVendor = true;
        } else if (arg == "--trace") {
            flag();
            o.trace = true;
        } else {
            usage("unknown option " + arg);
        }
    }
    // Runs after the loop so that it sees the final entries and command line, before the module is
    // loaded.
    const std::string problem = o.config.check();
    if (!problem.empty())
        usage(problem);
    if (!haveModule)
        o.module = hostDirectory() + "/bootmenu.so";
    return o;
}

} // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);

    // The module is named from the directory the host started in; the boot
    // disk becomes the current directory before it is loaded.
    char resolved[PATH_MAX];
    // Must come before chdir, or a relative module path would be looked up on the boot disk. The
    // absolute result also makes dlopen take it as a path rather than search the library
    // directories.
    if (realpath(o.module.c_str(), resolved) == nullptr)
        fail("cannot load module " + o.module + ": " + strerror(errno));
    if (!o.disk.empty() && chdir(o.disk.c_str()) != 0)
        fail("cannot use --disk " + o.disk + ": " + strerror(errno));

    // Has to be set before the Machine is built, since the machine gets its own copy of the
    // configuration.
    if (o.trace)
        o.config.trace = [](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); };
    auto machine = std::make_unique<kvhost::Machine>(o.config);
    // The handler captures a plain pointer because the machine holds the handler itself and
    // ownership moves on below. _exit runs no exit handlers or static destructors and does not
    // flush stdio, hence the two fflush calls before it.
    machine->setEndHandler([m = machine.get()](kvhost::Ending) {
        // The machine is off or restarting: nothing of the module runs on.
        printf("%s\n", m->outcome().c_str());
        fflush(stdout);
        fflush(stderr);
        _exit(0);
    });
    // Taken before the move, which leaves `machine` null; the outcome is read through it after the
    // module returns.
    kvhost::Machine* m = machine.get();
    kvhost::installMachine(std::move(machine));

    // The machine is already installed because the module's static constructors run inside dlopen
    // and may call the DOS-extender entry points. RTLD_NOW makes an unresolved symbol fail here
    // with a message instead of in the middle of the run.
    void* module = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        fail(std::string("cannot load module: ") + dlerror());
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(dlsym(module, "bootmenu_main"));
    if (entry == nullptr) {
        const std::string message = "module " + o.module + " has no bootmenu_main";
        dlclose(module);
        fail(message);
    }

    // argv[0] is the module's name as given or defaulted, not the resolved path. The pointers are
    // collected only once `args` is complete, because growing the vector could move the strings
    // they point into.
    std::vector<std::string> args;
    args.push_back(o.module);
    args.insert(args.end(), o.args.begin(), o.args.end());
    std::vector<char*> argvModule;
    for (std::string& a : args)
        argvModule.push_back(&a[0]);
    // Closes the array as C expects of argv; argc does not count it.
    argvModule.push_back(nullptr);
    // The return value is not used: what the module chose is read from the machine. A power-off or
    // restart that reaches the end handler never comes back here.
    entry(static_cast<int>(args.size()), argvModule.data());

    bool faulted;
    {
        // Outcome and fault are read under one hold of the lock, so the printed line and the exit
        // status agree. The block releases it before dlclose runs the module's destructors.
        std::lock_guard<std::recursive_mutex> hold(kvhost::machineLock());
        printf("%s\n", m->outcome().c_str());
        faulted = m->faulted();
    }
    fflush(stdout);
    dlclose(module);
    return faulted ? 1 : 0;
}
