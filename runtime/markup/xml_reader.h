// Readers of markup into the element tree: text markup (a strict subset of
// XML with whitespace folding of its own) and binary markup "BXML" (versions
// 1 and 2), behind one entry point, parse_xml. The readers never throw for
// bad input: they answer false (the text reader with a line and column).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/markup/file.h"
#include "runtime/markup/xml_builder.h"
#include "runtime/markup/xml_node.h"

// Elements nest at most this deep; deeper input fails the read.
constexpr unsigned kXmlMaxDepth = 256;

// Reads text or binary markup from input into doc. True when the document
// was read completely. Line (from 1) and column (from 1) of the place where
// reading stopped are always written. On failure the document keeps what
// was built; callers discard it.
bool parse_xml(xml_document& doc, i_file& input, unsigned& line, unsigned& column);

// ---- text markup lexer --------------------------------------------------------

class xml_lexer {
public:
    enum token_kind {
        tk_end = 0, // end of input
        tk_error = 1,
        tk_start_tag = 2, // "<name": token text is the element name
        tk_tag_end = 3,   // ">"
        tk_empty_end = 4, // "/>"
        tk_end_tag = 5,   // "</name": token text is the element name
        tk_attribute = 6, // attribute name
        tk_equals = 7,    // "=" and an opening quote
        tk_text = 8,      // wide text
        tk_binary = 9,    // "BXML" at the very start of the input
    };

    // Reads the first token; the input's first bytes may have been read
    // already (at most four: prefix).
    explicit xml_lexer(i_file& input, const unsigned char* prefix = nullptr, std::size_t prefix_length = 0);
    xml_lexer(const xml_lexer&) = delete;
    xml_lexer& operator=(const xml_lexer&) = delete;
    ~xml_lexer();

    // The next token; the characters of a text token are its wide text.
    void next_token();
    // Reads the element whose start tag is the current token, with all it
    // holds, into tree (which has no element open): the element parser runs
    // inside the scan, on each token as it is found. True when the element
    // was closed and the end of the input follows (only whitespace, comments
    // and processing instructions after it). Reading stops at the first
    // token that does not fit; kind(), line() and column() are then that
    // token's, and tree holds what was read up to it.
    bool parse(xml_tree_builder& tree);

    token_kind kind() const { return kind_; }
    // The name of a start tag, an end tag or an attribute. It lies in the
    // lexer's buffer: valid until the next token is read.
    std::string_view text() const {
        return std::string_view(reinterpret_cast<const char*>(buf_ + name_), name_length_);
    }
    const std::u16string& wide_text() const { return wide_; }
    // Where the current token starts (lines from 1, columns from 0, tabs to
    // the next multiple of 8).
    unsigned line() const {
        count_lines();
        return line_;
    }
    unsigned column() const {
        count_lines();
        return column_;
    }

private:
    enum ws_mode {
        ws_none = 0,
        ws_pending = 1,
        ws_suppressed = 2
    };

    // The buffer holds end_ bytes (with the NUL appended after the end of
    // the input), always followed by kPad zero bytes, so that scanning
    // stops at its end without a bounds check.
    static constexpr std::size_t kPad = 32;

    void refill();
    // Makes sure that n bytes from p on are in the buffer, or the input has
    // ended; p is moved with the buffer.
    const unsigned char* fill(const unsigned char* p, std::size_t n);
    // The byte at p + n (refilling as needed; 0 past the end).
    unsigned char at(const unsigned char*& p, std::size_t n) {
        return p + n < buf_ + end_ ? p[n] : at_refill(p, n);
    }
    unsigned char at_refill(const unsigned char*& p, std::size_t n);
    // True when p is at the end of what the buffer holds and more input may
    // come: the caller refills (p moves with the buffer) and goes on.
    bool more(const unsigned char*& p) {
        if (p < buf_ + end_ || eof_)
            return false;
        p = fill(p, 1);
        return true;
    }
    std::size_t offset(const unsigned char* p) const { return std::size_t(p - buf_); }
    void count_lines() const;
    // The next token (Parse: the whole element, see parse).
    template <bool Parse>
    int scan(xml_tree_builder* tree);
    int stop_at(const unsigned char* p);
    int error_at(const unsigned char* p);
    const unsigned char* skip_space(const unsigned char* p);
    const unsigned char* scan_name(const unsigned char* p);
    int read_reference(const unsigned char*& p);
    template <int Kind>
    int scan_run(const unsigned char*& p, std::u16string& out, std::size_t& mark, bool merge);
    int skip_until(const unsigned char*& p, const char* terminator, std::size_t length);

    int state_ = 0;
    ws_mode mode_ = ws_suppressed;
    i_file& input_;
    bool eof_ = false;
    // Line and column are counted only when asked for, and for the bytes a
    // refill drops: up to counted_, which never passes tok_.
    mutable unsigned line_ = 1;
    mutable unsigned column_ = 0;
    mutable std::size_t counted_ = 0;
    std::unique_ptr<unsigned char[]> storage_;
    unsigned char* buf_ = nullptr; // storage_, capacity_ bytes
    std::size_t capacity_ = 0;
    std::size_t end_ = 0;
    std::size_t tok_ = 0; // token start
    std::size_t cur_ = 0; // cursor between tokens
    std::size_t name_ = 0;
    std::size_t name_length_ = 0;
    token_kind kind_ = tk_error;
    bool done_ = false; // the end or an error has been produced
    std::u16string wide_;
};

// ---- binary markup ----------------------------------------------------------------

// Receives what a binary reader reads; every operation does nothing by default.
class xml_reader_interface {
public:
    virtual ~xml_reader_interface();
    virtual void startDocument() {}
    virtual void endDocument() {}
    virtual void startElement(const std::string& name) { (void)name; }
    virtual void endElement() {}
    virtual void attribute(const std::string& name, const std::u16string& value) {
        (void)name;
        (void)value;
    }
    virtual void text(const std::u16string& value) { (void)value; }
    virtual void rawData(const std::string& bytes) { (void)bytes; }
};

class xml_reader_core {
public:
    xml_reader_core(i_file& input, xml_reader_interface& handler);
    virtual ~xml_reader_core();

    // startDocument, one element, endDocument; true when the input holds no
    // error afterwards (and no limit was passed).
    bool read_document();

    // True when an element was read.
    virtual bool read_element() = 0;

    // Texts of at most this many bytes lie in the read-ahead block, which
    // may be read up to 16 bytes past them.
    static constexpr uint32_t kInBlock = 8 * 1024;

    uint32_t read_varint() {
        if (next_ != end_ && !failed_ && static_cast<unsigned char>(*next_) < 0x80)
            return static_cast<unsigned char>(*next_++);
        return read_varint_slow();
    }
    // A remembered name (64 bytes, so that an identifier finds its entry
    // with a shift).
    struct alignas(64) name_entry {
        std::string text;
        // The name once copied into the tree being built (tree_), for every
        // use of the name; text is then not kept (but for the root's name).
        std::string_view placed;
        uint32_t length = 0; // of the name
        bool defined = false;
        std::string_view name() const { return placed.data() ? placed : std::string_view(text); }
    };

    // A name reference; false for identifier 0 when zero_ends is set, and
    // when the names repeated by references outgrow the input (the read fails).
    bool read_string(std::string& out, bool zero_ends);
    // length bytes, read in bounded pieces; false on a short read or when the
    // input cannot hold them.
    bool read_bytes(std::string& out, uint32_t length);
    // A UTF-8 text of length bytes, decoded ("?" for invalid bytes).
    bool read_text(std::u16string& out, uint32_t length);

protected:
    bool good() const { return !failed_; }
    void fail() { failed_ = true; }
    // Nesting guard: false (and the read fails) beyond kXmlMaxDepth.
    bool enter() {
        if (depth_ >= kXmlMaxDepth) {
            fail();
            return false;
        }
        ++depth_;
        return true;
    }
    void leave() { --depth_; }
    // One byte; false when the reader or the input failed.
    bool read_byte(unsigned char& out) {
        if (!fetch(1))
            return false;
        out = static_cast<unsigned char>(*next_++);
        return true;
    }
    // length bytes of the input, in place: in the read-ahead block or, when
    // longer, in bytes_. Valid until the next read; null on failure.
    const char* view(uint32_t length) {
        if (!failed_ && static_cast<int64_t>(length) <= limit_ - next_) {
            const char* at = next_;
            next_ += length;
            return at;
        }
        return view_slow(length);
    }

    // The remembered name of a name reference (null where read_string is
    // false).
    name_entry* read_name(bool zero_ends) {
        const uint32_t id = read_varint();
        if (!failed_ && id < direct_count_ && direct_[id].defined && !(zero_ends && id == 0))
            return referenced(direct_[id]);
        return read_name_slow(id, zero_ends);
    }

    // The steps above with the reader's place kept by the caller (in
    // registers, through an element's steps) instead of in next_: at is
    // next_; stop and lim are end_ and limit_ + 1 while the reader is good,
    // and both at once it failed, so that every step then takes the slow
    // path. next_ is set from at before anything that is not inline.
    struct cursor {
        const char* at;
        const char* stop;
        uintptr_t lim;
    };
    cursor here() const {
        const uintptr_t at = reinterpret_cast<uintptr_t>(next_);
        return failed_ ? cursor{next_, next_, at}
                       : cursor{next_, end_, reinterpret_cast<uintptr_t>(limit_) + 1};
    }
    void sync(const cursor& c) { next_ = c.at; }
    uint32_t read_varint(cursor& c) {
        if (c.at != c.stop && static_cast<unsigned char>(*c.at) < 0x80)
            return static_cast<unsigned char>(*c.at++);
        sync(c);
        const uint32_t value = read_varint_slow();
        c = here();
        return value;
    }
    bool read_byte(cursor& c, unsigned char& out) {
        if (c.at != c.stop) {
            out = static_cast<unsigned char>(*c.at++);
            return true;
        }
        sync(c);
        const bool read = read_byte(out);
        c = here();
        return read;
    }
    const char* view(cursor& c, uint32_t length) {
        if (static_cast<int64_t>(length) < static_cast<int64_t>(c.lim - reinterpret_cast<uintptr_t>(c.at))) {
            const char* at = c.at;
            c.at += length;
            return at;
        }
        sync(c);
        const char* at = view_slow(length);
        c = here();
        return at;
    }
    name_entry* read_name(cursor& c, bool zero_ends) {
        uint32_t id;
        if (c.at == c.stop || static_cast<unsigned char>(*c.at) >= 0x80) {
            sync(c);
            id = read_varint_slow();
            c = here();
        } else if ((id = static_cast<unsigned char>(*c.at++)) < direct_count_ && !(zero_ends && id == 0)) {
            // A one-byte identifier was taken inline, so the reader is good
            // (c stops every step at once it has failed).
            name_entry& name = direct_[id];
            if (name.defined) {
                if (referenced_ + name.length <= reference_bound_) {
                    referenced_ += name.length;
                    return &name;
                }
            } else {
                // First use: the definition follows.
                const uint32_t length = read_varint(c);
                const char* bytes = view(c, length);
                if (!bytes)
                    return nullptr;
                keep_name(name, bytes, length);
                return &name;
            }
        }
        sync(c);
        name_entry* name = read_name_slow(id, zero_ends);
        c = here();
        return name;
    }
    // Texts of at most kInBlock bytes that end at pad_limit_ or before may
    // be read in pieces of 16 bytes past their end (16 bytes of the input or
    // the block's spare bytes follow).
    uintptr_t pad_limit_ = reinterpret_cast<uintptr_t>(block_ + kAhead);
    // The block (kAhead bytes and 16 more).
    char* scratch() { return block_; }

    i_file& input_;
    xml_reader_interface& handler_;
    // When the handler is a plain binary_reader, whose events only build its
    // tree, the readers build it themselves and decode texts straight into it.
    xml_tree_builder* tree_ = nullptr;
    std::u16string text_; // the last text read, handed to the handler
    std::string bytes_;   // the last bytes read

private:
    static constexpr uint32_t kAhead = 2 * kInBlock;
    // Name references repeat a remembered text without the input paying for
    // it again: all the repeated name bytes of a document together may come
    // to at most this many per byte of input read so far, plus a fixed
    // allowance, so that the tree stays in proportion to the input.
    static constexpr uint64_t kReferenceBytesPerInputByte = 32;
    static constexpr uint64_t kReferenceBytesAllowance = 1024 * 1024;
    // Names with identifiers below this are kept by identifier, the rest
    // (rare; a writer numbers names from 0) by the map.
    static constexpr uint32_t kDirectNames = 1024;

    // Bytes the input can still deliver after what the reader has taken
    // (-1 when the input cannot tell).
    int64_t left() const {
        return size_ < 0 ? -1 : std::max<int64_t>(0, size_ - static_cast<int64_t>(taken()));
    }
    // Bytes of input taken by the reader so far.
    uint64_t taken() const { return pulled_ - static_cast<uint64_t>(end_ - next_); }
    // At least n (at most kAhead) bytes in the block: read ahead from an input
    // that tells its size (never beyond it), else exactly what is missing;
    // false (the read fails) when the input has not got them.
    bool fetch(std::size_t n) { return static_cast<std::size_t>(end_ - next_) >= n || refill(n); }
    bool refill(std::size_t n);
    bool fill_block(std::size_t n);
    // limit_ from end_ and what was pulled.
    void set_limit();
    // n bytes from the block, then straight from the input.
    bool take(char* out, uint32_t n);
    uint32_t read_varint_slow();
    const char* view_slow(uint32_t length);
    // Whether the input can hold length more bytes (if not, the read fails).
    bool admit(uint32_t length);
    // The name read after id: a reference (counted against the allowance)
    // or a definition.
    name_entry* read_name_slow(uint32_t id, bool zero_ends);
    // Marks name defined as these bytes and keeps them: copied into the tree
    // being built while an element is open; as text otherwise (the root's
    // name, and for the handler).
    void keep_name(name_entry& name, const char* bytes, uint32_t length) {
        name.defined = true;
        name.length = length;
        if (tree_ && tree_->depth() > 0 && length > 0)
            name.placed = tree_->place(std::string_view(bytes, length));
        else
            name.text.assign(bytes, length);
    }
    // name, repeated by a reference: null (the read fails) past the allowance.
    name_entry* referenced(name_entry& name) {
        referenced_ += name.name().size();
        // The input taken only grows: a bound met before is met now.
        if (referenced_ > reference_bound_) {
            reference_bound_ = kReferenceBytesAllowance + kReferenceBytesPerInputByte * taken();
            if (referenced_ > reference_bound_) {
                fail();
                return nullptr;
            }
        }
        return &name;
    }

    // Identifiers below kDirectNames; left to the thread's next reader
    // (undefined again) while small.
    std::vector<name_entry> names_;
    // names_'s entries.
    name_entry* direct_ = nullptr;
    uint32_t direct_count_ = 0;
    using spare_names = thread_spare<std::vector<name_entry>>;
    std::unordered_map<uint32_t, name_entry> strings_; // the others
    const char* next_ = block_;                        // what the reader takes next
    const char* end_ = block_;                         // end of what was read into the block
    // Where the bytes in the block end that the input can be held to (it
    // told its size): before end_ when it delivered more than it told.
    const char* limit_ = block_;
    int64_t size_;      // what the input held at the start, -1 (a stream): no reading ahead
    bool ahead_ = true; // the input delivers what it told
    // A memory input is read where its bytes lie (next_ to end_) rather
    // than through the block, and moved past what was taken at the end.
    bool in_place_ = false;
    // Leaves reading in place: from then on the block as for any input.
    void leave_place();
    uint64_t pulled_ = 0;          // bytes read from the input so far
    uint64_t referenced_ = 0;      // name bytes repeated by references so far
    uint64_t reference_bound_ = 0; // what they could come to when last reckoned
    unsigned depth_ = 0;
    bool failed_ = false;
    // Read ahead of the reader; texts in it may be read 16 bytes at a time
    // past their end (last, so that a read past that is outside the reader).
    char block_[kAhead + 16];
};

class xml_reader_binary_old : public xml_reader_core {
public:
    using xml_reader_core::xml_reader_core;
    bool read_element() override;

private:
    template <class Sink>
    bool read_element(Sink& sink);
};

class xml_reader_binary_new : public xml_reader_core {
public:
    using xml_reader_core::xml_reader_core;
    bool read_element() override;

private:
    template <class Sink>
    bool read_element(Sink& sink);
    template <class Sink>
    bool read_content_run(cursor& c, Sink& sink);
};

// Reads the version and the reserved byte, then the document with the
// version's reader. False for a version other than 1 and 2 (no events).
bool read_binary_xml(xml_reader_interface& handler, i_file& input);

// Builds an element tree from the events of a binary reader.
class binary_reader : public xml_reader_interface {
public:
    explicit binary_reader(xml_document& doc) : tree_(doc) {}
    bool read(i_file& input) { return read_binary_xml(*this, input); }

    void startDocument() override;
    void startElement(const std::string& name) override;
    void endElement() override;
    void attribute(const std::string& name, const std::u16string& value) override;
    void text(const std::u16string& value) override;

private:
    friend class xml_reader_core;
    xml_tree_builder tree_;
};
