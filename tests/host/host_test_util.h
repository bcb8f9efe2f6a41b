// Helpers of the host's tests: running bootmenu-host. The TFTP server they
// use is tests/support/tftp_server.h.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tftp_server.h"

namespace kvtest {

struct HostRun {
    int status = -1; // exit status, or -1 when the program did not exit
    std::string out, err;
    // The last line of standard output: the host's outcome.
    std::string outcome() const {
        std::string s = out;
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        const size_t nl = s.rfind('\n');
        return nl == std::string::npos ? s : s.substr(nl + 1);
    }
    bool said(const std::string& text) const { return out.find(text) != std::string::npos; }
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts `args` (args[0] the program) in a child process, in `cwd` when one
// is given, its standard output and error written to the two files (made or
// emptied); answers the child's id.
inline pid_t spawn(const std::vector<std::string>& args, const std::string& outPath,
                   const std::string& errPath, const std::string& cwd = std::string()) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Runs `args` (args[0] the program), standard output and error captured.
inline HostRun run(const std::vector<std::string>& args, const std::string& cwd = std::string()) {
    HostRun r;
    const std::string dir = makeTempDir("host-run");
    const std::string outPath = dir + "/out", errPath = dir + "/err";
    const pid_t pid = spawn(args, outPath, errPath, cwd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    removeTree(dir);
    return r;
}

#ifdef KV_HOST_PROGRAM
// The host on the test module: options, then "--" and the module's commands
// (for test programs that define KV_HOST_PROGRAM and KV_TEST_MODULE).
inline HostRun runHost(const std::vector<std::string>& options,
                       const std::vector<std::string>& commands = {}) {
    std::vector<std::string> args{KV_HOST_PROGRAM};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(KV_TEST_MODULE);
    if (!commands.empty()) {
        args.push_back("--");
        args.insert(args.end(), commands.begin(), commands.end());
    }
    return run(args);
}
#endif

} // namespace kvtest
