// Binary markup "BXML": interned names and length-prefixed UTF-8 texts, in
// two versions. Every length from the input is checked against what the
// input can still hold where its size is known and read in bounded pieces
// where it is not, so hostile lengths never drive an allocation or a loop
// beyond the input's real size.
#include "runtime/markup/xml_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>

#include "runtime/common/utf8.h"

namespace {

constexpr uint32_t kPiece = 64 * 1024;

// Where the readers' events go: to the handler, or straight into the tree
// of a binary_reader (what its event handlers would do, without a text
// decoded to be copied).
struct to_handler {
    xml_reader_interface& handler;
    std::u16string& text;
    std::string& bytes;

    void start(xml_reader_core::name_entry& name) { handler.startElement(name.text); }
    void attributes(unsigned) {}
    void attribute(xml_reader_core::name_entry& name, const char* value, uint32_t length) {
        Common::utf8_to_utf16(text, value, length); // invalid bytes come out as "?"
        handler.attribute(name.text, text);
    }
    void run(const char* value, uint32_t length) {
        Common::utf8_to_utf16(text, value, length);
        handler.text(text);
    }
    void raw(const char* data, uint32_t length) {
        if (data != bytes.data())
            bytes.assign(data, length);
        handler.rawData(bytes);
    }
    void end() { handler.endElement(); }
};

// Each ASCII character as a text of its own.
constexpr auto kAsciiUnits = [] {
    std::array<char16_t, 128> units{};
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(i);
    return units;
}();
const char16_t* const kAscii = kAsciiUnits.data();

struct to_tree {
    xml_tree_builder& tree;
    const uintptr_t& pad_limit; // the reader's
    char* scratch;              // the reader's block, while it reads in place

    void start(xml_reader_core::name_entry& name) {
        if (name.placed.data())
            tree.start_placed(name.placed);
        else
            name.placed = tree.start(name.text)->name();
    }
    void attributes(unsigned count) { tree.expect_attributes(count); }
    // Texts are decoded straight into the tree's storage: a unit takes at
    // least a byte, and short texts that 16 bytes of the input follow may
    // be read in pieces of 16 bytes past their end (and written so).
    static uint32_t room(uint32_t length) { return (length + 15) & ~15u; }
    char16_t* decode(char16_t* at, const char* value, uint32_t length) const {
        bool valid;
#if defined(__SSE2__)
        // A text of 16 bytes or more: ASCII widened 16 bytes at a time, the
        // last piece ending with the text (so nothing past it is read); from
        // the first other byte (or NUL) on, as any text.
        if (length >= 16) {
            // The other bytes of the piece at i (a bit each).
            const auto others = [&](uint32_t i) {
                const __m128i v = widen_16(at + i, value + i);
                return unsigned(_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, _mm_setzero_si128()))));
            };
            uint32_t i = 0;
            unsigned other = 0;
            while (i + 16 < length && (other = others(i)) == 0)
                i += 16;
            if (other == 0) {
                i = length - 16;
                other = others(i);
                if (other == 0)
                    return at + length;
            }
            const uint32_t ascii = i + uint32_t(__builtin_ctz(other));
            return Common::utf8_decode_to_utf16(at + ascii, value + ascii, length - ascii, valid);
        }
#endif
        if (length > xml_reader_core::kInBlock)
            return Common::utf8_decode_to_utf16(at, value, length, valid);
        if (reinterpret_cast<uintptr_t>(value) + length > pad_limit) {
            // The last bytes of a memory input read in place: from the block.
            std::memcpy(scratch, value, length);
            value = scratch;
        }
        return Common::utf8_decode_padded_to_utf16(at, value, length, valid);
    }
    void attribute(xml_reader_core::name_entry& name, const char* value, uint32_t length) {
        if (!name.placed.data())
            name.placed = tree.place(name.text);
        if (char16_t* at = tree.attribute_room(name.placed, room(length)))
            tree.commit(decode(at, value, length));
    }
    void run(const char* value, uint32_t length) {
        // Runs of one ASCII character (mostly the one space between
        // elements) take no storage; a NUL ends a text, so it is empty.
        if (length == 1 && static_cast<unsigned char>(*value - 1) < 0x7F)
            tree.text_kept(std::u16string_view(kAscii + static_cast<unsigned char>(*value), 1));
        else if (length > 0)
            tree.commit(decode(tree.text_room(room(length)), value, length));
    }
    void raw(const char*, uint32_t) {} // raw content does not reach the tree
    void end() { tree.end(); }
};

// Runs read with the sink that suits the handler.
template <class Read>
bool with_sink(xml_tree_builder* tree, const uintptr_t& pad_limit, char* scratch,
               xml_reader_interface& handler, std::u16string& text, std::string& bytes, Read read) {
    if (tree) {
        to_tree sink{*tree, pad_limit, scratch};
        return read(sink);
    }
    to_handler sink{handler, text, bytes};
    return read(sink);
}

// Name bytes a kept table may hold.
constexpr std::size_t kSpareNameBytes = 16 * 1024;

} // namespace

xml_reader_interface::~xml_reader_interface() = default;

namespace {

// A memory input itself (not a class derived from it) is read in place.
buf_ifile<char>* in_memory(i_file& input) {
    return typeid(input) == typeid(buf_ifile<char>) ? static_cast<buf_ifile<char>*>(&input) : nullptr;
}

} // namespace

xml_reader_core::xml_reader_core(i_file& input, xml_reader_interface& handler)
    : input_(input),
      handler_(handler),
      size_(in_memory(input) ? int64_t(in_memory(input)->unread().size()) : input.remaining()) {
    if (size_ < -1)
        size_ = 0;
    if (!input.good())
        fail();
    if (typeid(handler) == typeid(binary_reader)) {
        tree_ = &static_cast<binary_reader&>(handler).tree_;
        if (size_ > 0)
            tree_->expect_input(static_cast<uint64_t>(size_));
    }
    spare_names::take(names_);
    direct_ = names_.data();
    direct_count_ = static_cast<uint32_t>(names_.size());
    std::memset(block_ + kAhead, 0, sizeof block_ - kAhead);
    if (size_ > 0 && good() && in_memory(input)) {
        const char* bytes = in_memory(input)->unread().data();
        next_ = bytes;
        end_ = limit_ = bytes + size_;
        pad_limit_ = reinterpret_cast<uintptr_t>(end_) - 16;
        pulled_ = static_cast<uint64_t>(size_);
        in_place_ = true;
    }
}

xml_reader_core::~xml_reader_core() {
    // What was read ahead and not taken goes back where the input can seek;
    // a memory input read in place moves past what was taken.
    const std::size_t left = static_cast<std::size_t>(end_ - next_);
    if (in_place_) {
        static_cast<buf_ifile<char>&>(input_).seek_cur(static_cast<int64_t>(taken()));
    } else if (left > 0) {
        if (auto* seekable = dynamic_cast<raccess_file*>(&input_))
            seekable->seek_cur(-static_cast<int64_t>(left));
    }
    // The table is kept while small (a reader inside another keeps none).
    if (!spare_names::can_keep())
        return;
    std::size_t bytes = 0;
    for (name_entry& n : names_) {
        bytes += n.text.capacity();
        n.defined = false;
        n.placed = std::string_view();
    }
    if (bytes <= kSpareNameBytes)
        spare_names::keep(names_);
}

bool xml_reader_core::refill(std::size_t n) {
    const bool filled = fill_block(n);
    set_limit();
    return filled;
}

void xml_reader_core::set_limit() {
    // The input holds what it told less what was pulled beyond that.
    const uint64_t beyond =
        size_ < 0 || pulled_ <= static_cast<uint64_t>(size_) ? 0 : pulled_ - static_cast<uint64_t>(size_);
    limit_ = beyond >= static_cast<uint64_t>(end_ - block_) ? block_ : end_ - beyond;
}

void xml_reader_core::leave_place() {
    // What is left (less than a block) goes into the block; the input stands
    // after all it holds, as when it had been read through the block.
    const std::size_t have = static_cast<std::size_t>(end_ - next_);
    std::memcpy(block_, next_, have);
    static_cast<buf_ifile<char>&>(input_).seek_cur(size_);
    in_place_ = false;
    next_ = block_;
    end_ = block_ + have;
    pad_limit_ = reinterpret_cast<uintptr_t>(block_ + kAhead);
    set_limit();
}

bool xml_reader_core::fill_block(std::size_t n) {
    if (failed_)
        return false;
    if (in_place_)
        leave_place();
    std::size_t have = static_cast<std::size_t>(end_ - next_);
    std::memmove(block_, next_, have);
    next_ = block_;
    end_ = block_ + have;
    const int64_t unread = size_ < 0 || !ahead_ ? -1 : size_ - static_cast<int64_t>(pulled_);
    if (unread > 0) {
        // From an input that tells its size: as much as fits, never beyond it.
        const uint32_t want = static_cast<uint32_t>(std::min<int64_t>(kAhead - have, unread));
        uint32_t count = 0;
        input_.read(block_ + have, want, count);
        if (count > want)
            count = 0;
        if (count == 0)
            ahead_ = false; // it holds less than it told: read only what is needed
        end_ += count;
        pulled_ += count;
        have += count;
        if (!input_.good()) {
            fail();
            return false;
        }
        if (have >= n)
            return true;
    }
    // Exactly what is missing (from a stream, or at the end of the input,
    // where a short read stores the end-of-file error).
    const uint32_t missing = static_cast<uint32_t>(n - have);
    read_exact(input_, block_ + have, missing);
    if (!input_.good()) {
        fail();
        return false;
    }
    end_ += missing;
    pulled_ += missing;
    return true;
}

bool xml_reader_core::take(char* out, uint32_t n) {
    const std::size_t have = std::min<std::size_t>(n, static_cast<std::size_t>(end_ - next_));
    std::memcpy(out, next_, have);
    next_ += have;
    n -= static_cast<uint32_t>(have);
    if (n == 0)
        return true;
    // Large pieces go straight across.
    read_exact(input_, out + have, n);
    if (!input_.good()) {
        fail();
        return false;
    }
    pulled_ += n;
    set_limit();
    return true;
}

bool xml_reader_core::read_document() {
    handler_.startDocument();
    read_element();
    handler_.endDocument();
    return good();
}

uint32_t xml_reader_core::read_varint_slow() {
    // Within the block the numbers of up to four bytes are taken at once.
    const char* p = next_;
    uint32_t value = 0;
    for (unsigned shift = 0; p != end_ && shift < 28 && !failed_; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (b < 0x80) {
            next_ = p;
            return value;
        }
    }
    value = 0;
    for (unsigned i = 0; good(); ++i) {
        if (!fetch(1))
            return 0;
        const auto b = static_cast<unsigned char>(*next_++);
        value |= static_cast<uint32_t>(b & 0x7F) << ((7 * i) % 32);
        if (b < 0x80)
            break;
    }
    return value;
}

bool xml_reader_core::admit(uint32_t length) {
    if (!good())
        return false;
    if (size_ >= 0 && length > left()) {
        fail();
        return false;
    }
    return true;
}

const char* xml_reader_core::view_slow(uint32_t length) {
    if (!admit(length))
        return nullptr;
    if (length > kInBlock && !in_place_)
        return read_bytes(bytes_, length) ? bytes_.data() : nullptr;
    if (!fetch(length))
        return nullptr;
    const char* at = next_;
    next_ += length;
    return at;
}

bool xml_reader_core::read_bytes(std::string& out, uint32_t length) {
    out.clear();
    if (length <= kInBlock) {
        const char* at = view(length);
        if (at)
            out.assign(at, length);
        return at != nullptr;
    }
    if (!admit(length))
        return false;
    // Grown with what arrives, so a stream's hostile length cannot drive
    // the allocation beyond what it really holds.
    while (out.size() < length) {
        const uint32_t piece = std::min<uint32_t>(kPiece, length - static_cast<uint32_t>(out.size()));
        const std::size_t old = out.size();
        out.resize(old + piece);
        if (!take(&out[old], piece))
            return false;
    }
    return true;
}

bool xml_reader_core::read_text(std::u16string& out, uint32_t length) {
    const char* bytes = view(length);
    if (!bytes)
        return false;
    Common::utf8_to_utf16(out, bytes, length); // invalid bytes come out as "?"
    return true;
}

xml_reader_core::name_entry* xml_reader_core::read_name_slow(uint32_t id, bool zero_ends) {
    if (!good() || (zero_ends && id == 0))
        return nullptr;
    name_entry* known = nullptr;
    if (id < names_.size()) {
        if (names_[id].defined)
            known = &names_[id];
    } else if (id >= kDirectNames) {
        const auto it = strings_.find(id);
        if (it != strings_.end())
            known = &it->second;
    }
    if (known)
        return referenced(*known);
    // First use: the definition follows.
    const uint32_t length = read_varint();
    const char* bytes = view(length);
    if (!bytes)
        return nullptr;
    name_entry* defined;
    if (id < kDirectNames) {
        if (names_.empty())
            names_.reserve(64);
        if (id >= names_.size())
            names_.resize(id + 1);
        direct_ = names_.data();
        direct_count_ = static_cast<uint32_t>(names_.size());
        defined = &names_[id];
    } else {
        defined = &strings_[id];
    }
    keep_name(*defined, bytes, length);
    return defined;
}

bool xml_reader_core::read_string(std::string& out, bool zero_ends) {
    const name_entry* name = read_name(zero_ends);
    if (!name)
        return false;
    out = name->name();
    return true;
}

bool xml_reader_binary_old::read_element() {
    return with_sink(tree_, pad_limit_, scratch(), handler_, text_, bytes_,
                     [this](auto& sink) { return read_element(sink); });
}

template <class Sink>
bool xml_reader_binary_old::read_element(Sink& sink) {
    if (!enter())
        return false;
    // The place is kept in c, and set into the reader before every call
    // that is not inline (a builder's may throw) and at every return.
    cursor c = here();
    name_entry* name = read_name(c, false);
    sync(c);
    if (!name || !good()) {
        leave();
        return false;
    }
    sink.start(*name);
    unsigned char count = 0;
    read_byte(c, count);
    sync(c);
    sink.attributes(count);
    // A step that answers nothing has failed the read; the reader is good
    // after every other.
    for (unsigned i = 0; i < count; ++i) {
        name_entry* attr = read_name(c, false);
        if (!attr)
            break;
        const uint32_t length = read_varint(c);
        const char* value = view(c, length);
        if (!value)
            break;
        sync(c);
        sink.attribute(*attr, value, length);
    }
    const uint32_t runs = good() ? read_varint(c) : 0;
    if (good()) {
        const uint32_t length = read_varint(c);
        if (const char* run = view(c, length)) {
            sync(c);
            sink.run(run, length);
        }
    }
    for (uint32_t i = 1; i < runs && good(); ++i) {
        sync(c);
        const bool child = read_element(sink);
        c = here();
        if (!child)
            break;
        const uint32_t length = read_varint(c);
        if (const char* run = view(c, length)) {
            sync(c);
            sink.run(run, length);
        }
    }
    sync(c);
    sink.end();
    leave();
    return good();
}

bool xml_reader_binary_new::read_element() {
    return with_sink(tree_, pad_limit_, scratch(), handler_, text_, bytes_,
                     [this](auto& sink) { return read_element(sink); });
}

template <class Sink>
bool xml_reader_binary_new::read_content_run(cursor& c, Sink& sink) {
    const uint32_t v = read_varint(c);
    if (!good())
        return false;
    const char* content = view(c, v >> 1);
    if (!content)
        return false;
    sync(c);
    if (v & 1)
        sink.raw(content, v >> 1);
    else
        sink.run(content, v >> 1);
    return true;
}

template <class Sink>
bool xml_reader_binary_new::read_element(Sink& sink) {
    // The name comes first: identifier 0 ends the parent's list of children
    // and opens no level of its own. The place is kept in c as in version 1.
    cursor c = here();
    name_entry* name = read_name(c, true);
    sync(c);
    if (!name || !enter())
        return false;
    sink.start(*name);
    for (;;) {
        name_entry* attr = read_name(c, true);
        if (!attr)
            break;
        const uint32_t length = read_varint(c) >> 1;
        const char* value = view(c, length);
        if (!value)
            break;
        sync(c);
        sink.attribute(*attr, value, length);
    }
    if (good() && read_content_run(c, sink)) {
        while (good()) {
            sync(c);
            const bool child = read_element(sink);
            c = here();
            if (!child || !read_content_run(c, sink))
                break;
        }
    }
    sync(c);
    sink.end();
    leave();
    return good();
}

bool read_binary_xml(xml_reader_interface& handler, i_file& input) {
    unsigned char head[2] = {0, 0}; // version, reserved
    read_exact(input, head, 2);
    if (!input.good())
        return false;
    try {
        if (head[0] == 1) {
            xml_reader_binary_old reader(input, handler);
            return reader.read_document();
        }
        if (head[0] == 2) {
            xml_reader_binary_new reader(input, handler);
            return reader.read_document();
        }
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// ---- binary_reader ----------------------------------------------------------------

void binary_reader::startDocument() {}

void binary_reader::startElement(const std::string& name) { tree_.start(name); }

void binary_reader::endElement() {
    if (tree_.depth() > 0)
        tree_.end();
}

void binary_reader::attribute(const std::string& name, const std::u16string& value) {
    if (tree_.depth() > 0) {
        if (std::u16string* added = tree_.attribute(name))
            *added = value;
    }
}

void binary_reader::text(const std::u16string& value) {
    if (tree_.depth() > 0)
        tree_.text() += value;
}
