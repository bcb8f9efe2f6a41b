// The binary markup readers (versions 1 and 2) after the magic. The first
// byte chooses the input: a file of known size, or a stream whose size is
// unknown (lengths are then read in bounded pieces).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_walk.h"
#include "runtime/markup/xml_reader.h"

namespace {

class stream_file : public i_file {
public:
    stream_file(const char* data, size_t size) : data_(data), size_(size) {}
    void read(void* buffer, uint32_t n, uint32_t& count) override {
        count = uint32_t(std::min<size_t>(n, size_ - pos_));
        std::copy_n(data_ + pos_, count, static_cast<char*>(buffer));
        pos_ += count;
    }

private:
    const char* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    const uint32_t length = uint32_t(size - 1);
    xml_document doc;
    binary_reader reader(doc);
    if (data[0] & 1) {
        stream_file in(bytes, length);
        reader.read(in);
    } else {
        buf_ifile<char> in(bytes, length, false);
        reader.read(in);
    }
    fuzz_walk_document(doc);
    return 0;
}
