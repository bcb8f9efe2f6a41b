/*
 * Fetches a file over UDP in lock step: tftpRead sends a read request, then waits for one data
 * block at a time, appends it to the caller's string and acknowledges it. The request or latest
 * acknowledgement stays in `last`, so a time-out or a repeated block is met by sending those bytes
 * again. `expected` holds the next block number and `peer` the address those packets go to. A
 * block shorter than 512 bytes ends the transfer; blocks taken before a failure stay in the
 * string.
 */
#include "host/machine/tftp_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kvhost {

namespace {

constexpr uint16_t kRead = 1, kData = 3, kAck = 4, kError = 5;
constexpr size_t kBlock = 512;

// Closes the descriptor on every return from tftpRead; fd is -1 when socket() failed, and then
// there is nothing to close.
struct Socket {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ~Socket() {
        if (fd >= 0)
            close(fd);
    }
};

// Two 16-bit fields, high byte first. The braces build the string from four characters, so zero
// bytes count: (4, 258) gives 00 04 01 02.
std::string packet16(uint16_t a, uint16_t b) {
    return std::string{char(a >> 8), char(a & 0xFF), char(b >> 8), char(b & 0xFF)};
}

std::string errorPacket(uint16_t code, const char* text) { return packet16(kError, code) + text + '\0'; }

uint16_t Get16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

} // namespace

const char* tftpResultName(TftpResult result) {
    switch (result) {
    case TftpResult::Ok:
        return "ok";
    case TftpResult::NotFound:
        return "not found";
    case TftpResult::Refused:
        return "refused";
    case TftpResult::TooLarge:
        return "too large";
    case TftpResult::Timeout:
        return "time-out";
    case TftpResult::NetworkError:
        return "network error";
    }
    return "?";
}

TftpResult tftpRead(const TftpRequest& request, std::string& data) {
    data.clear();
    Socket s;
    if (s.fd < 0 || request.file.empty() || request.file.find('\0') != std::string::npos)
        return TftpResult::NetworkError;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    memcpy(&server.sin_addr, request.server.data(), 4);
    server.sin_port = htons(request.port);

    std::string last = std::string{0, char(kRead)} + request.file + '\0' + "octet" + '\0';
    sockaddr_in peer = server; // where `last` goes; the server's transfer port once known
    bool havePeer = false;
    uint16_t expected = 1;
    int sends = 0;

    auto send = [&](const std::string& p, const sockaddr_in& to) {
        return sendto(s.fd, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(p.size());
    };
    if (!send(last, peer))
        return TftpResult::NetworkError;
    sends = 1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);

    for (;;) {
        // Worked out anew on each pass, so ignored packets and interrupted polls use up the same
        // deadline instead of extending it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        pollfd p{s.fd, POLLIN, 0};
        const int ready = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (sends >= request.tries)
                return TftpResult::Timeout;
            if (!send(last, peer))
                return TftpResult::NetworkError;
            ++sends;
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);
            continue;
        }
        unsigned char buf[4 + kBlock + 64];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(s.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNREFUSED)
                continue;
            return TftpResult::NetworkError;
        }
        // Only the server's address takes part; once its transfer port is
        // known, packets from any other port are told off and ignored.
        if (from.sin_addr.s_addr != server.sin_addr.s_addr || n < 4)
            continue;
        if (havePeer && from.sin_port != peer.sin_port) {
            send(errorPacket(5, "Unknown transfer ID"), from);
            continue;
        }
        const uint16_t op = Get16(buf);
        if (op == kError)
            return Get16(buf + 2) == 1 ? TftpResult::NotFound : TftpResult::Refused;
        if (op != kData)
            continue;
        // The first data packet settles the port: the request went to request.port, but the server
        // may answer from another one, and acknowledgements must go there.
        if (!havePeer) {
            peer = from;
            havePeer = true;
        }
        const uint16_t block = Get16(buf + 2);
        const size_t length = static_cast<size_t>(n) - 4;
        // The repeat is acknowledged again but not appended, and `sends` and the deadline stay as
        // they are. At the start, with expected 1, a block 0 must not pass for a repeat.
        if (expected != 1 && block == uint16_t(expected - 1)) { // our acknowledgement was lost
            send(last, peer);
            continue;
        }
        if (block != expected)
            continue;
        // data never grows past the limit, so the subtraction cannot wrap. With limit 1000 and 512
        // bytes held, a second full block would make 1024: 488 bytes are kept and the server is
        // told to stop.
        if (data.size() + length > request.limit) {
            data.append(reinterpret_cast<const char*>(buf + 4), request.limit - data.size());
            send(errorPacket(3, "Disk full or allocation exceeded"), peer);
            return TftpResult::TooLarge;
        }
        data.append(reinterpret_cast<const char*>(buf + 4), length);
        last = packet16(kAck, block);
        if (!send(last, peer))
            return TftpResult::NetworkError;
        sends = 1;
        ++expected;
        // A file of 1024 bytes therefore takes three blocks, the last one empty.
        if (length < kBlock)
            return TftpResult::Ok;
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);
    }
}

} // namespace kvhost
