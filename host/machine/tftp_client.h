// A TFTP client (RFC 1350): one read request in octet mode to a server's
// address and port, the data blocks acknowledged one by one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kvhost {

enum class TftpResult {
    Ok,
    NotFound,     // the server answered "file not found"
    Refused,      // the server answered another error
    TooLarge,     // the file is larger than the limit (the first bytes are kept)
    Timeout,      // no answer in time
    NetworkError, // no socket, or the request could not be sent
};

struct TftpRequest {
    std::array<uint8_t, 4> server{}; // IPv4 address, network order
    uint16_t port = 69;
    std::string file;
    size_t limit = 0;     // most bytes accepted
    int timeoutMs = 1000; // per packet
    int tries = 4;        // sends of each packet before giving up
};

// Fetches the file into `data` (at most `limit` bytes).
TftpResult tftpRead(const TftpRequest& request, std::string& data);

const char* tftpResultName(TftpResult result);

} // namespace kvhost
