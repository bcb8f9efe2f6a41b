// Binary markup "BXML": interned names and length-prefixed UTF-8 texts, in
// two versions. Every length from the input is checked against what the
// input can still hold where its size is known and read in bounded pieces
// where it is not, so hostile lengths never drive an allocation or a loop
// beyond the input's real size.
#include "runtime/markup/xml_reader.h"

#include <algorithm>
#include <memory>
#include <new>

#include "runtime/common/utf8.h"

namespace {

constexpr uint32_t kPiece = 64 * 1024;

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
}

xml_reader_core::~xml_reader_core() = default;

void xml_reader_core::consumed(uint64_t n) {
    read_ += n;
    if (remaining_ >= 0)
        remaining_ = static_cast<uint64_t>(remaining_) > n ? remaining_ - static_cast<int64_t>(n) : 0;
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
        read_exact(input_, &b, 1);
        if (!good())
            return 0;
        consumed(1);
        value |= static_cast<uint32_t>(b & 0x7F) << ((7 * i) % 32);
        if (b < 0x80)
            break;
    }
    return value;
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
        read_exact(input_, &out[old], piece);
        if (!good())
            return false;
        consumed(piece);
    }
    return true;
}

bool xml_reader_core::read_text(std::u16string& out, uint32_t length) {
    std::string bytes;
    if (!read_bytes(bytes, length))
        return false;
    Common::utf8_to_utf16(out, bytes.data(), bytes.size()); // invalid bytes come out as "?"
    return true;
}

bool xml_reader_core::read_string(std::string& out, bool zero_ends) {
    const uint32_t id = read_varint();
    if (!good() || (zero_ends && id == 0))
        return false;
    auto it = strings_.find(id);
    if (it != strings_.end()) {
        referenced_ += it->second.size();
        if (referenced_ > kReferenceBytesAllowance + kReferenceBytesPerInputByte * read_) {
            fail();
            return false;
        }
        out = it->second;
        return true;
    }
    // First use: the definition follows.
    const uint32_t length = read_varint();
    if (!read_bytes(out, length))
        return false;
    strings_.emplace(id, out);
    return true;
}

bool xml_reader_binary_old::read_element() {
    if (!enter())
        return false;
    std::string name;
    read_string(name, false);
    if (!good()) {
        leave();
        return false;
    }
    handler_.startElement(name);
    unsigned char count = 0;
    read_exact(input_, &count, 1);
    if (good())
        consumed(1);
    for (unsigned i = 0; i < count && good(); ++i) {
        std::string attr;
        std::u16string value;
        if (read_string(attr, false) && read_text(value, read_varint()))
            handler_.attribute(attr, value);
    }
    const uint32_t runs = good() ? read_varint() : 0;
    std::u16string text;
    if (good() && read_text(text, read_varint()))
        handler_.text(text);
    for (uint32_t i = 1; i < runs && good(); ++i) {
        if (!read_element())
            break;
        if (read_text(text, read_varint()))
            handler_.text(text);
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
        std::string raw;
        if (!read_bytes(raw, v >> 1))
            return false;
        handler_.rawData(raw);
    } else {
        std::u16string text;
        if (!read_text(text, v >> 1))
            return false;
        handler_.text(text);
    }
    return true;
}

bool xml_reader_binary_new::read_element() {
    // The name comes first: identifier 0 ends the parent's list of children
    // and opens no level of its own.
    std::string name;
    if (!read_string(name, true) || !enter())
        return false;
    handler_.startElement(name);
    for (;;) {
        std::string attr;
        if (!read_string(attr, true))
            break;
        std::u16string value;
        if (!read_text(value, read_varint() >> 1))
            break;
        handler_.attribute(attr, value);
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
