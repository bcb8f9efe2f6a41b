// Binary markup "BXML": interned names and length-prefixed UTF-8 texts, in
// two versions. Every length from the input is checked against what the
// input can still hold where its size is known and read in bounded pieces
// where it is not, so hostile lengths never drive an allocation or a loop
// beyond the input's real size.
#include "runtime/markup/xml_reader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "runtime/common/utf8.h"

namespace {

constexpr uint32_t kPiece = 64 * 1024;
// What an input that tells its size is read ahead by.
constexpr uint32_t kAhead = 16 * 1024;

// Name references repeat a remembered text without the input paying for
// it again: all the repeated name bytes of a document together may come to
// at most this many per byte of input read so far, plus a fixed allowance,
// so that the tree stays in proportion to the input.
constexpr uint64_t kReferenceBytesPerInputByte = 32;
constexpr uint64_t kReferenceBytesAllowance = 1024 * 1024;

} // namespace

xml_reader_interface::~xml_reader_interface() = default;

xml_reader_core::xml_reader_core(i_file& input, xml_reader_interface& handler)
    : input_(input), handler_(handler), remaining_(input.remaining()) {
    if (remaining_ < -1)
        remaining_ = 0;
    unbuffered_ = remaining_;
}

xml_reader_core::~xml_reader_core() {
    // What was read ahead and not taken goes back where the input can seek.
    const std::size_t left = ahead_.size() - ahead_pos_;
    if (left > 0)
        if (auto* seekable = dynamic_cast<raccess_file*>(&input_))
            seekable->seek_cur(-static_cast<int64_t>(left));
}

void xml_reader_core::consumed(uint64_t n) {
    read_ += n;
    if (remaining_ >= 0)
        remaining_ = static_cast<uint64_t>(remaining_) > n ? remaining_ - static_cast<int64_t>(n) : 0;
}

bool xml_reader_core::refill() {
    // Only from an input that tells its size, and never beyond it.
    if (unbuffered_ <= 0)
        return false;
    if (ahead_pos_ > 0) {
        ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_pos_));
        ahead_pos_ = 0;
    }
    const uint32_t want = static_cast<uint32_t>(std::min<int64_t>(kAhead, unbuffered_));
    const std::size_t old = ahead_.size();
    ahead_.resize(old + want);
    uint32_t count = 0;
    input_.read(ahead_.data() + old, want, count);
    if (count > want)
        count = 0;
    ahead_.resize(old + count);
    unbuffered_ -= count;
    if (count == 0)
        unbuffered_ = 0;
    return count > 0;
}

bool xml_reader_core::take(void* out, uint32_t n) {
    char* to = static_cast<char*>(out);
    for (;;) {
        const std::size_t have = std::min<std::size_t>(n, ahead_.size() - ahead_pos_);
        std::copy_n(ahead_.data() + ahead_pos_, have, to);
        ahead_pos_ += have;
        to += have;
        n -= static_cast<uint32_t>(have);
        if (n == 0)
            return true;
        // Large pieces go straight across; so does everything from a stream.
        if (n >= kAhead / 2 || !refill()) {
            read_exact(input_, to, n);
            return input_.good();
        }
    }
}

bool xml_reader_core::enter() {
    if (depth_ >= kXmlMaxDepth) {
        fail();
        return false;
    }
    ++depth_;
    return true;
}

bool xml_reader_core::read_document() {
    handler_.startDocument();
    read_element();
    handler_.endDocument();
    return good();
}

uint32_t xml_reader_core::read_varint() {
    uint32_t value = 0;
    for (unsigned i = 0; good(); ++i) {
        unsigned char b = 0;
        if (ahead_pos_ < ahead_.size())
            b = static_cast<unsigned char>(ahead_[ahead_pos_++]);
        else if (!take(&b, 1))
            return 0;
        consumed(1);
        value |= static_cast<uint32_t>(b & 0x7F) << ((7 * i) % 32);
        if (b < 0x80)
            break;
    }
    return value;
}

bool xml_reader_core::read_byte(unsigned char& out) {
    if (!good())
        return false;
    if (!take(&out, 1))
        return false;
    consumed(1);
    return true;
}

bool xml_reader_core::read_bytes(std::string& out, uint32_t length) {
    out.clear();
    if (!good())
        return false;
    if (remaining_ >= 0 && length > remaining_) {
        fail();
        return false;
    }
    while (out.size() < length) {
        const uint32_t piece = std::min<uint32_t>(kPiece, length - static_cast<uint32_t>(out.size()));
        const std::size_t old = out.size();
        out.resize(old + piece);
        if (!take(&out[old], piece))
            return false;
        consumed(piece);
    }
    return true;
}

bool xml_reader_core::read_text(std::u16string& out, uint32_t length) {
    if (!good())
        return false;
    if (remaining_ >= 0 && length > remaining_) {
        fail();
        return false;
    }
    // Decoded where it lies when it has been read ahead whole.
    if (ahead_.size() - ahead_pos_ < length && length < kAhead / 2)
        refill();
    if (ahead_.size() - ahead_pos_ >= length) {
        Common::utf8_to_utf16(out, ahead_.data() + ahead_pos_, length); // invalid bytes come out as "?"
        ahead_pos_ += length;
        consumed(length);
        return true;
    }
    if (!read_bytes(bytes_, length))
        return false;
    Common::utf8_to_utf16(out, bytes_.data(), bytes_.size());
    return true;
}

const std::string* xml_reader_core::read_name(bool zero_ends) {
    const uint32_t id = read_varint();
    if (!good() || (zero_ends && id == 0))
        return nullptr;
    auto it = strings_.find(id);
    if (it != strings_.end()) {
        referenced_ += it->second.size();
        if (referenced_ > kReferenceBytesAllowance + kReferenceBytesPerInputByte * read_) {
            fail();
            return nullptr;
        }
        return &it->second;
    }
    // First use: the definition follows.
    const uint32_t length = read_varint();
    if (!read_bytes(bytes_, length))
        return nullptr;
    return &strings_.emplace(id, bytes_).first->second;
}

bool xml_reader_core::read_string(std::string& out, bool zero_ends) {
    const std::string* name = read_name(zero_ends);
    if (!name)
        return false;
    out = *name;
    return true;
}

bool xml_reader_binary_old::read_element() {
    if (!enter())
        return false;
    const std::string* name = read_name(false);
    if (!name || !good()) {
        leave();
        return false;
    }
    handler_.startElement(*name);
    unsigned char count = 0;
    read_byte(count);
    for (unsigned i = 0; i < count && good(); ++i) {
        const std::string* attr = read_name(false);
        if (attr && read_text(text_, read_varint()))
            handler_.attribute(*attr, text_);
    }
    const uint32_t runs = good() ? read_varint() : 0;
    if (good() && read_text(text_, read_varint()))
        handler_.text(text_);
    for (uint32_t i = 1; i < runs && good(); ++i) {
        if (!read_element())
            break;
        if (read_text(text_, read_varint()))
            handler_.text(text_);
    }
    handler_.endElement();
    leave();
    return good();
}

bool xml_reader_binary_new::read_content_run() {
    const uint32_t v = read_varint();
    if (!good())
        return false;
    if (v & 1) {
        if (!read_bytes(bytes_, v >> 1))
            return false;
        handler_.rawData(bytes_);
    } else {
        if (!read_text(text_, v >> 1))
            return false;
        handler_.text(text_);
    }
    return true;
}

bool xml_reader_binary_new::read_element() {
    // The name comes first: identifier 0 ends the parent's list of children
    // and opens no level of its own.
    const std::string* name = read_name(true);
    if (!name || !enter())
        return false;
    handler_.startElement(*name);
    for (;;) {
        const std::string* attr = read_name(true);
        if (!attr)
            break;
        if (!read_text(text_, read_varint() >> 1))
            break;
        handler_.attribute(*attr, text_);
    }
    if (good() && read_content_run()) {
        while (good() && read_element()) {
            if (!read_content_run())
                break;
        }
    }
    handler_.endElement();
    leave();
    return good();
}

bool read_binary_xml(xml_reader_interface& handler, i_file& input) {
    unsigned char head[2] = {0, 0}; // version, reserved
    read_exact(input, head, 2);
    if (!input.good())
        return false;
    try {
        std::unique_ptr<xml_reader_core> reader;
        if (head[0] == 1)
            reader.reset(new xml_reader_binary_old(input, handler));
        else if (head[0] == 2)
            reader.reset(new xml_reader_binary_new(input, handler));
        else
            return false;
        return reader->read_document();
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
