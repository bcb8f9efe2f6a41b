// The stored-text decoder (the password files' encoding) over any bytes,
// with a fixed key: what decodes encodes back to the same bytes, and a
// decode into a short buffer writes no more than its capacity. With the
// first byte odd the input is read as key material instead.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/format/converter.h"

namespace {

Processor::TextEncoderKey FixedKey() {
    Processor::TextEncoderKey key;
    const char* alphabet = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm0123456789-_";
    for (int i = 0; i < 64; ++i)
        key.alphabet[i] = alphabet[i];
    key.header = 0x5A3C;
    for (int i = 0; i < Processor::TextEncoderKey::kStreamLength; ++i)
        key.stream[i] = static_cast<uint16_t>(i * 7919 + 13);
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Processor;
    if (size < 1 || size > (1u << 20))
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const int32_t length = int32_t(size - 1);
    if (data[0] & 1) {
        TextEncoderKey key;
        if (key.Read(data + 1, size - 1)) {
            ConverterEncode c(key);
            char out[12];
            const char16_t text[] = u"ab";
            (void)c.FromUnicode(out, sizeof out, text, 2);
        }
        return 0;
    }
    static const TextEncoderKey key = FixedKey();
    ConverterEncode c(key);
    String decoded;
    const int32_t units = c.ToString(decoded, bytes, length);
    if (units != decoded.length())
        __builtin_trap();
    if (units > 0) {
        std::vector<char> again(size_t(c.MaxBytesForString(decoded)));
        const int32_t written = c.FromString(again.data(), int32_t(again.size()), decoded);
        if (written != length || std::vector<char>(bytes, bytes + length) != again)
            __builtin_trap();
    }
    // A short target: never more than its capacity.
    char16_t small[4] = {0, 0, 0, 0xBEEF};
    if (c.ToUnicode(small, 3, bytes, length) > 3 || small[3] != 0xBEEF)
        __builtin_trap();
    return 0;
}
