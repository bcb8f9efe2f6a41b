// The binary markup readers (versions 1 and 2) after the magic. The first
// byte chooses the input: a file of known size, or a stream whose size is
// unknown (lengths are then read in bounded pieces). A plain binary_reader's
// tree is built by the readers themselves; a reader derived from it gets the
// events instead, and both must come to the same tree, result and position.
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

class event_reader : public binary_reader {
public:
    using binary_reader::binary_reader;
    void text(const std::u16string& value) override { binary_reader::text(value); }
};

void same_tree(const xml_node* a, const xml_node* b) {
    if (!a || !b) {
        if (a != b)
            __builtin_trap();
        return;
    }
    if (a->name() != b->name() || a->runs().size() != b->runs().size() ||
        a->children().size() != b->children().size())
        __builtin_trap();
    auto ia = xml_attributes_begin(a->attributes());
    auto ib = xml_attributes_begin(b->attributes());
    for (; ia != xml_attributes_end(a->attributes()); ++ia, ++ib)
        if (ib == xml_attributes_end(b->attributes()) || ia.name() != ib.name() || ia->value() != ib->value())
            __builtin_trap();
    if (ib != xml_attributes_end(b->attributes()))
        __builtin_trap();
    for (std::size_t i = 0; i < a->runs().size(); ++i)
        if (a->runs()[i] != b->runs()[i])
            __builtin_trap();
    for (std::size_t i = 0; i < a->children().size(); ++i)
        same_tree(a->children()[i], b->children()[i]);
}

template <class Reader>
bool read(xml_document& doc, const char* bytes, uint32_t length, bool stream, int64_t& position) {
    Reader reader(doc);
    if (stream) {
        stream_file in(bytes, length);
        position = 0;
        return reader.read(in);
    }
    buf_ifile<char> in(bytes, length, false);
    const bool ok = reader.read(in);
    position = in.seek_cur(0);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    const uint32_t length = uint32_t(size - 1);
    const bool stream = data[0] & 1;
    xml_document doc, events;
    int64_t position = 0, events_position = 0;
    const bool ok = read<binary_reader>(doc, bytes, length, stream, position);
    if (read<event_reader>(events, bytes, length, stream, events_position) != ok ||
        events_position != position)
        __builtin_trap();
    same_tree(doc.root(), events.root());
    fuzz_walk_document(doc);
    return 0;
}
