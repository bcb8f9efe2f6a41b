// The runtime's stream abstraction: a small family of abstract file classes
// combined by virtual inheritance, and buf_ifile<char>, a file over memory.
//
// A file never throws. An operation that fails stores a Common::Error in the
// file's one error holder; the first error stays, later failures do not
// replace it. Callers test the holder after a group of reads.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/common/error.h"

class file_object {
public:
    file_object() = default;
    file_object(const file_object&) = delete;
    file_object& operator=(const file_object&) = delete;
    virtual ~file_object();

    // Stores the "operation is not supported" error (when none is held yet).
    virtual void unsupported();

    // The error holder: empty while the file is good.
    const Common::Error& error() const { return error_; }
    bool good() const { return error_.ok(); }
    // Keeps the first error: a file that already holds one ignores later ones.
    void set_error(const Common::Error& e);

private:
    Common::Error error_;
};

class sized_file : public virtual file_object {
public:
    virtual int64_t rewind() = 0;
    virtual int64_t size() = 0;
    ~sized_file() override;
};

class raccess_file : public virtual sized_file {
public:
    int64_t rewind() override; // seek_set(0)
    int64_t size() override;   // seek to the end and back; the position is kept
    ~raccess_file() override;
    virtual int64_t seek_set(int64_t position) = 0;
    virtual int64_t seek_cur(int64_t distance) = 0;
    virtual int64_t seek_end(int64_t distance) = 0;
    virtual void unsupported_range(int64_t a, int64_t b);
};

class i_file : public virtual file_object {
public:
    // Reads at most n bytes; count is the number delivered (0 when nothing).
    virtual void read(void* buffer, uint32_t n, uint32_t& count) = 0;
    // The bytes that reads can still deliver from the current position, or -1
    // when the file cannot tell (a stream). Readers of outside input check
    // lengths against it.
    virtual int64_t remaining() { return -1; }
    ~i_file() override;
};

class si_file : public i_file, public virtual sized_file {
public:
    ~si_file() override;
};

class ri_file : public si_file, public virtual raccess_file {
public:
    ~ri_file() override;
    // The size less the current position (0 past the end).
    int64_t remaining() override;
    virtual void unsupported_read_range(int64_t a, int64_t b, uint8_t flag);
};

template <class T>
class buf_ifile;

// A file over a block of memory, copied or read in place.
template <>
class buf_ifile<char> : public ri_file {
public:
    // With copy the bytes are copied into an array the file owns; without it
    // the caller keeps them alive (and unchanged where that matters) for the
    // file's lifetime, and each read sees them as they are at that time.
    buf_ifile(const char* data, uint32_t size, bool copy);
    ~buf_ifile() override;

    void read(void* buffer, uint32_t n, uint32_t& count) override;
    int64_t seek_set(int64_t position) override;
    int64_t seek_cur(int64_t distance) override;
    int64_t seek_end(int64_t distance) override;
    // The bytes from the position on, where they lie (as many as
    // remaining() tells), for a reader that takes them in place and then
    // moves past what it took.
    std::string_view unread() const {
        if (position_ < 0 || position_ >= static_cast<int64_t>(size_))
            return std::string_view();
        return std::string_view(data_ + position_, std::size_t(size_ - position_));
    }

private:
    char* owned_;
    const char* data_;
    int64_t position_;
    uint32_t size_;
};

// Reads exactly size bytes; a short read stores the end-of-file error
// (0x40002) unless the file already holds an error. There is no result: test
// the file's error holder.
void read_exact(i_file& file, void* buffer, uint32_t size);
