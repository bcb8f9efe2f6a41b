// A TFTP server for tests: Debian's tftpd-hpa serving a temporary directory
// on 127.0.0.1 only, on a free port, for the length of a test. Tests that use
// it link the host's machine library (its TFTP client probes the server).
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
#include <string>

#include "host/machine/tftp_client.h"

namespace kvtest {

inline std::string makeTempDir(const char* tag) {
    std::string tmpl = std::string("/tmp/kv-") + tag + ".XXXXXX";
    if (mkdtemp(&tmpl[0]) == nullptr)
        return std::string();
    chmod(tmpl.c_str(), 0755);
    return tmpl;
}

inline void removeTree(const std::string& dir) {
    if (!dir.empty()) {
        const std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) {
        }
    }
}

// A UDP port on 127.0.0.1 that nothing uses at the moment.
inline uint16_t freeUdpPort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// tftpd-hpa serving a temporary directory on 127.0.0.1 only; stopped (with
// the transfers it forked) when the object goes.
class TftpServer {
public:
    static constexpr const char* kProgram = "/usr/sbin/in.tftpd";

    static bool available() { return access(kProgram, X_OK) == 0; }

    TftpServer() : dir_(makeTempDir("tftp")) {}
    ~TftpServer() {
        stop();
        removeTree(dir_);
    }

    const std::string& dir() const { return dir_; }
    uint16_t port() const { return port_; }

    void put(const std::string& name, const std::string& data) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << data;
        chmod(path.c_str(), 0644);
    }

    // Starts the server; true once it answers.
    bool start() {
        put(".probe", "ok");
        for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
            port_ = freeUdpPort();
            const std::string address = "127.0.0.1:" + std::to_string(port_);
            pid_ = fork();
            if (pid_ == 0) {
                setpgid(0, 0);
                const int null = open("/dev/null", O_RDWR);
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
                execl(kProgram, kProgram, "-L", "-a", address.c_str(), "-s", dir_.c_str(),
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            setpgid(pid_, pid_);
            for (int i = 0; i < 50; ++i) {
                kvhost::TftpRequest probe;
                probe.server = {127, 0, 0, 1};
                probe.port = port_;
                probe.file = ".probe";
                probe.limit = 16;
                probe.timeoutMs = 100;
                probe.tries = 1;
                std::string data;
                if (kvhost::tftpRead(probe, data) == kvhost::TftpResult::Ok)
                    return true;
                int status;
                if (waitpid(pid_, &status, WNOHANG) == pid_) { // it could not start
                    pid_ = -1;
                    break;
                }
            }
            stop();
        }
        return false;
    }

    void stop() {
        if (pid_ <= 0)
            return;
        kill(-pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::string dir_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

} // namespace kvtest
