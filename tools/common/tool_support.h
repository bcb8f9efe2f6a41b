// Shared pieces of the build-time tools: whole-file input, output that never
// exists half-written, and the one way a tool reports bad input.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvtool {

// Bad input or a failed file operation. The message already names the place
// ("messages.txt:12: duplicate id 57"); the tool prints it and exits 1.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// The whole content of a file; throws Failure when it cannot be read.
std::vector<unsigned char> readFile(const std::string& path);

// Writes the bytes under a temporary name in the output's directory and
// renames it over the output, so the output is either complete or untouched.
// The new file gets `mode` (masked by the umask unless keepMode is set).
void writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                         unsigned mode = 0666, bool keepMode = false);

// Appends the little-endian base-128 form of a 32-bit number.
void appendVarint(std::vector<unsigned char>& out, uint32_t value);

// Appends a 32-bit number in little-endian byte order.
void appendLe32(std::vector<unsigned char>& out, uint32_t value);
uint32_t readLe32(const unsigned char* at);
uint16_t readLe16(const unsigned char* at);
void writeLe32(unsigned char* at, uint32_t value);

// Appends the UTF-8 form of a code point (no checks: callers pass valid ones).
void appendUtf8(std::string& out, uint32_t codePoint);

// Decodes one UTF-8 sequence at `at` strictly (shortest form, no surrogates,
// at most U+10FFFF). Returns its length, or 0 when the bytes are not valid.
size_t decodeUtf8(const unsigned char* at, const unsigned char* end, uint32_t& codePoint);

// Runs `body` and turns a Failure into "<tool>: <message>" on standard error
// and exit status 1.
int runTool(const char* tool, int (*body)(int argc, char** argv), int argc, char** argv);

} // namespace kvtool
