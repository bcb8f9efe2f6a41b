/*
 * Implements the shared behaviour of the stream classes and a reader over a block of memory.
 * Failures go through one helper into the file's error holder, where the first one stays, so a
 * caller can run several reads and test once. Size and remaining length are worked out from the
 * seek functions a concrete class supplies; the memory reader supplies them by moving a 64-bit
 * position that may lie outside the data.
 */
#include "runtime/markup/file.h"

#include <cstring>

#include "runtime/common/message_table.h"

namespace {

// Errors of the file classes: first identifier, second identifier, code,
// message id of the text.
struct file_error {
    uint32_t id1, id2, code;
    unsigned message;
};

constexpr file_error kShortRead{0x7ef132f0, 0xd18a9c75, 0x40002, 1056};
constexpr file_error kUnsupportedRange{0x7ef13324, 0xd18a9c75, 0x4000e, 1099};
constexpr file_error kUnsupportedReadRange{0x7ef13333, 0xd18a9c75, 0x4000e, 1099};
constexpr file_error kUnsupported{0xb08c83b5, 0xa9be4c92, 0x4000e, 1099};

void store(file_object& f, const file_error& e) {
    // Testing first spares the message lookup for an error that set_error would drop.
    if (f.good())
        f.set_error(Common::Error(e.id1, e.id2, e.code, message_text(e.message)));
}

} // namespace

file_object::~file_object() = default;

void file_object::unsupported() { store(*this, kUnsupported); }

void file_object::set_error(const Common::Error& e) {
    if (error_.ok())
        error_ = e;
}

sized_file::~sized_file() = default;
raccess_file::~raccess_file() = default;
i_file::~i_file() = default;
si_file::~si_file() = default;
ri_file::~ri_file() = default;

int64_t raccess_file::rewind() { return seek_set(0); }

int64_t raccess_file::size() {
    // Measured by moving: from position 10 of 100 bytes it seeks to 100, then back to 10, and
    // answers 100.
    const int64_t current = seek_cur(0);
    const int64_t end = seek_end(0);
    seek_set(current);
    return end;
}

void raccess_file::unsupported_range(int64_t, int64_t) { store(*this, kUnsupportedRange); }

int64_t ri_file::remaining() {
    const int64_t here = seek_cur(0);
    const int64_t total = size();
    // At 30 of 100 this answers 70; a negative position answers 0.
    return here >= 0 && total > here ? total - here : 0;
}

void ri_file::unsupported_read_range(int64_t, int64_t, uint8_t) { store(*this, kUnsupportedReadRange); }

buf_ifile<char>::buf_ifile(const char* data, uint32_t size, bool copy)
    : owned_(nullptr), data_(data), position_(0), size_(size) {
    if (copy && size != 0) {
        owned_ = new char[size];
        std::memcpy(owned_, data, size);
        data_ = owned_;
    }
}

buf_ifile<char>::~buf_ifile() { delete[] owned_; }

void buf_ifile<char>::read(void* buffer, uint32_t n, uint32_t& count) {
    count = 0;
    if (position_ < 0 || position_ >= static_cast<int64_t>(size_))
        return;
    // At position 8 of 10 a request for 5 becomes 2, without an error. The position is below size_
    // here, so the 64-bit sum cannot overflow.
    if (position_ + static_cast<int64_t>(n) > static_cast<int64_t>(size_))
        n = static_cast<uint32_t>(size_ - position_);
    if (n != 0)
        std::memcpy(buffer, data_ + position_, n);
    count = n;
    position_ += n;
}

// Seeks do not clamp: a position outside the data makes reads deliver
// nothing. Arithmetic saturates instead of overflowing.
static int64_t add_saturating(int64_t a, int64_t b) {
    int64_t r;
    // A sum overflows only when both operands share a sign, so the sign of b tells which end was
    // passed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

int64_t buf_ifile<char>::seek_set(int64_t position) { return position_ = position; }
int64_t buf_ifile<char>::seek_cur(int64_t distance) {
    return position_ = add_saturating(position_, distance);
}
int64_t buf_ifile<char>::seek_end(int64_t distance) { return position_ = add_saturating(size_, distance); }

void read_exact(i_file& file, void* buffer, uint32_t size) {
    uint32_t count = 0;
    file.read(buffer, size, count);
    if (count != size)
        store(file, kShortRead);
}
