// The text markup lexer: a scanner with eight states over a buffer that is
// refilled from the input in blocks (4 bytes at the very start, so that
// after a binary magic exactly four bytes have been taken from the input).
//
// The bytes in the buffer are always followed by zeros. A zero is not part
// of any run, so every scanning loop stops at the end of the buffer by
// itself and only there asks whether more input has to be read. A step
// starts with enough bytes in the buffer for its fixed lookahead.
#include "runtime/markup/xml_reader.h"

#include <algorithm>
#include <cstring>

#include "runtime/common/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum scan_state {
    st_start,
    st_content,
    st_cdata,
    st_tag,
    st_value2,
    st_value1,
    st_comment,
    st_pi
};

// Bytes the buffer holds beyond the cursor when a step starts: at the very
// start the binary magic, elsewhere at least the longest fixed lookahead
// ("<![CDATA[").
constexpr std::size_t kStartLookahead = 4;
constexpr std::size_t kLookahead = 16;
// What a refill reads at once.
constexpr std::size_t kBlock = 16384;
// The buffer's first size (the one kept for the thread's next lexer): room
// for a block after up to a block of what a refill keeps (the current token
// and the lookahead), so that it grows only for a token longer than that.
constexpr std::size_t kFirstCapacity = 2 * kBlock;

// Runs of text: in content, in a value in double or in single quotes, in
// CDATA.
enum {
    run_content,
    run_value2,
    run_value1,
    run_cdata
};

// Byte classes, one bit each, looked up in a table. "plain" bytes are the
// ASCII bytes a run takes as they are; "stop" bytes end a run (bytes from
// 0x80 up are neither: they are decoded).
enum : uint16_t {
    c_space = 1,
    c_forbidden = 2,
    c_name_start = 4,
    c_name_char = 8,
    c_plain = 16, // 4 bits, one per run
    c_stop = 256, // 4 bits, one per run
};

struct byte_classes {
    uint16_t of[256] = {};
    constexpr byte_classes() {
        for (int b = 0; b < 32; ++b)
            of[b] = c_forbidden;
        for (int b : {9, 10, 13, 32})
            of[b] = c_space;
        for (int b = 'A'; b <= 'Z'; ++b)
            of[b] = c_name_start | c_name_char;
        for (int b = 'a'; b <= 'z'; ++b)
            of[b] = c_name_start | c_name_char;
        of['_'] = of[':'] = c_name_start | c_name_char;
        for (int b = '0'; b <= '9'; ++b)
            of[b] = c_name_char;
        of['-'] = of['.'] = c_name_char;
        for (int b = 0; b < 256; ++b) {
            const bool markup = (of[b] & (c_space | c_forbidden)) || b == '&' || b == '<';
            const bool stops[] = {markup, markup || b == '"', markup || b == '\'', b < 32 || b == ']'};
            for (int run = run_content; run <= run_cdata; ++run) {
                if (stops[run])
                    of[b] |= uint16_t(c_stop << run);
                else if (b < 0x80)
                    of[b] |= uint16_t(c_plain << run);
            }
        }
    }
};
constexpr byte_classes kClasses;

inline bool is_space(unsigned char b) { return kClasses.of[b] & c_space; }
inline bool is_forbidden(unsigned char b) { return kClasses.of[b] & c_forbidden; }
inline bool is_name_start(unsigned char b) { return kClasses.of[b] & c_name_start; }

// The character of two or three bytes whose lead byte b (from 0x80 up)
// starts a run's character, with its bytes from byte(1) on (byte(2) only for
// a three-byte form): its length with the character in c, or 0 when the
// bytes are no character the run takes (characters of the basic plane
// without surrogates, U+FFFE and U+FFFF), with the offending byte's offset
// from the lead byte in bad.
template <class Byte>
inline std::size_t run_character(unsigned char b, Byte byte, char16_t& c, std::size_t& bad) {
    if (b >= 0xC2 && b <= 0xDF) {
        const unsigned char x = byte(1);
        bad = 1;
        if (x < 0x80 || x > 0xBF)
            return 0;
        c = char16_t(((b & 0x1Fu) << 6) | (x & 0x3Fu));
        return 2;
    }
    bad = 0;
    if (b < 0xE0 || b > 0xEF)
        return 0;
    const unsigned char x = byte(1);
    bad = 1;
    if (x < (b == 0xE0 ? 0xA0 : 0x80) || x > (b == 0xED ? 0x9F : 0xBF))
        return 0;
    const unsigned char y = byte(2);
    bad = 2;
    if (y < 0x80 || y > ((b == 0xEF && x == 0xBF) ? 0xBD : 0xBF))
        return 0;
    c = char16_t(((b & 0x0Fu) << 12) | ((x & 0x3Fu) << 6) | (y & 0x3Fu));
    return 3;
}

// Character references may not name these (the raw bytes are refused too).
inline bool is_refused_char(uint32_t c) {
    return c <= 8 || c == 11 || c == 12 || (c >= 14 && c <= 31) || (c >= 0xD800 && c <= 0xDFFF) || c > 65533;
}

// Above this a digit run saturates; every such value is refused anyway.
constexpr uint32_t kReferenceCap = 0x110000;
// A token or a skipped stretch this long lets the buffer go of what it read.
constexpr std::size_t kLongToken = 4096;

// Scan results: a token kind, or again (no token; scan the next step).
constexpr int again = -1;

// The character of the named reference whose name starts at p (after its
// ampersand), with the bytes of its name and semicolon in length; 0 when it
// is none of the five. Reads at most 5 bytes.
inline char16_t named_reference(const unsigned char* p, std::size_t& length) {
    static const struct {
        char rest[6];
        std::size_t length;
        char16_t c;
    } entities[] = {
        {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"amp;", 4, '&'}, {"quot;", 5, '"'}, {"apos;", 5, '\''}};
    for (const auto& e : entities)
        if (std::memcmp(p, e.rest, e.length) == 0) {
            length = e.length;
            return e.c;
        }
    return 0;
}

} // namespace

namespace {

// A buffer of the first size, as the thread's last lexer left it for its
// next one: reading many small documents then allocates none for them.
struct spare_buffer {
    std::unique_ptr<unsigned char[]> data;
    void swap(spare_buffer& other) noexcept { data.swap(other.data); }
    bool empty() const { return !data; }
};
using spare = thread_spare<spare_buffer>;

} // namespace

xml_lexer::xml_lexer(i_file& input, const unsigned char* prefix, std::size_t prefix_length) : input_(input) {
    capacity_ = std::max(kFirstCapacity, prefix_length) + kPad;
    spare_buffer kept;
    if (capacity_ == kFirstCapacity + kPad)
        spare::take(kept);
    if (kept.data)
        storage_ = std::move(kept.data);
    else
        storage_.reset(new unsigned char[capacity_]);
    buf_ = storage_.get();
    if (prefix_length)
        std::memcpy(buf_, prefix, prefix_length);
    end_ = prefix_length;
    std::memset(buf_ + end_, 0, kPad);
    next_token();
}

xml_lexer::~xml_lexer() {
    if (capacity_ == kFirstCapacity + kPad && storage_ && spare::can_keep()) {
        spare_buffer kept{std::move(storage_)};
        spare::keep(kept);
    }
}

void xml_lexer::refill() {
    if (tok_ > 0) {
        count_lines();
        std::memmove(buf_, buf_ + tok_, end_ - tok_);
        end_ -= tok_;
        cur_ = cur_ > tok_ ? cur_ - tok_ : 0;
        counted_ = counted_ > tok_ ? counted_ - tok_ : 0;
        tok_ = 0;
    }
    // At the start the blocks are exactly what the lookahead still needs.
    std::size_t block = kBlock;
    if (state_ == st_start)
        block = end_ - tok_ < kStartLookahead ? kStartLookahead - (end_ - tok_) : 1;
    if (capacity_ < end_ + block + kPad) {
        const std::size_t grown = std::max(capacity_ * 2, end_ + block + kPad);
        std::unique_ptr<unsigned char[]> larger(new unsigned char[grown]);
        std::memcpy(larger.get(), buf_, end_);
        storage_ = std::move(larger);
        buf_ = storage_.get();
        capacity_ = grown;
    }
    uint32_t count = 0;
    input_.read(buf_ + end_, static_cast<uint32_t>(block), count);
    if (count > block)
        count = 0;
    end_ += count;
    if (count == 0) {
        eof_ = true;
        buf_[end_++] = 0;
    }
    std::memset(buf_ + end_, 0, kPad);
}

const unsigned char* xml_lexer::fill(const unsigned char* p, std::size_t n) {
    std::size_t at = offset(p);
    while (end_ - at < n && !eof_) {
        const std::size_t dropped = tok_;
        refill();
        at -= dropped;
    }
    return buf_ + at;
}

unsigned char xml_lexer::at_refill(const unsigned char*& p, std::size_t n) {
    p = fill(p, n + 1);
    return p + n < buf_ + end_ ? p[n] : 0;
}

void xml_lexer::count_lines() const {
    const std::size_t end = std::min(tok_, end_);
    if (counted_ >= end)
        return;
    const unsigned char* p = buf_ + counted_;
    const unsigned char* const e = buf_ + end;
    counted_ = end;
    // Whole lines by their line feeds; columns only on the last one.
    unsigned lines = 0;
    const unsigned char* q = p;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each byte lane counts the line feeds of up to
    // 255 pieces, then the lanes are added up.
    const __m128i feed = _mm_set1_epi8('\n');
    while (e - q >= 16) {
        const std::size_t pieces = std::min<std::size_t>(std::size_t(e - q) / 16, 255);
        __m128i in_lanes = _mm_setzero_si128();
        for (std::size_t i = 0; i < pieces; ++i, q += 16)
            in_lanes = _mm_sub_epi8(
                in_lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), feed));
        const __m128i sums = _mm_sad_epu8(in_lanes, _mm_setzero_si128());
        lines += unsigned(_mm_cvtsi128_si32(sums)) + unsigned(_mm_extract_epi16(sums, 4));
    }
#endif
    while (q < e) {
        // Counted in bytes, 255 at most, then added up.
        const unsigned char* const stretch = q + std::min<std::size_t>(std::size_t(e - q), 255);
        unsigned char in_stretch = 0;
        for (; q < stretch; ++q)
            in_stretch += *q == '\n';
        lines += in_stretch;
    }
    if (lines) {
        line_ += lines;
        column_ = 0;
        p = static_cast<const unsigned char*>(memrchr(p, '\n', std::size_t(e - p))) + 1;
    }
    for (; p < e; ++p)
        column_ = *p == '\t' ? (column_ / 8 + 1) * 8 : column_ + 1;
}

void xml_lexer::next_token() {
    if (done_)
        return;
    wide_.clear();
    kind_ = static_cast<token_kind>(scan<false>(nullptr));
    done_ = kind_ == tk_end || kind_ == tk_error || kind_ == tk_binary;
}

bool xml_lexer::parse(xml_tree_builder& tree) { return !done_ && scan<true>(&tree) == tk_end; }

// A stop on a forbidden byte at p: the NUL appended after the end of the
// input is the end token, anything else an error.
int xml_lexer::stop_at(const unsigned char* p) {
    if (eof_ && offset(p) + 1 == end_ && *p == 0)
        return tk_end;
    tok_ = offset(p);
    return tk_error;
}

int xml_lexer::error_at(const unsigned char* p) {
    tok_ = offset(p);
    return tk_error;
}

#if defined(__SSE2__)
namespace {

// Bits of the bytes of v (16 bytes) that are whitespace.
inline unsigned space_bits(__m128i v) {
    const __m128i blank =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    const __m128i other =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(blank, other)));
}

// Bits of the bytes of v that are name characters: letters (by their lower
// case), digits and ":", "-" and ".", "_". Bytes from 0x80 up compare as
// negative, so they are none.
inline unsigned name_bits(__m128i v) {
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8(':' + 1)));
    const __m128i mark = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')), _mm_cmpeq_epi8(v, _mm_set1_epi8('.'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), mark)));
}

// The first byte from p on whose bit in bits (of 16 bytes) is clear, 16
// bytes at a time (the buffer's padding makes the reads safe).
template <unsigned (*Bits)(__m128i)>
inline const unsigned char* skip_bytes(const unsigned char* p) {
    for (;;) {
        const unsigned bits = Bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (bits != 0xFFFFu)
            return p + __builtin_ctz(~bits);
        p += 16;
    }
}

// The length of the value from p up to its closing quote when the value is
// simple, 0 otherwise. Simple is from 1 to 1023 bytes from 0x21 to 0x7F but
// "<" and the quote, with single spaces between them, where every "&" starts
// one of the five named references: folding keeps such a value as it
// stands, and no reference in it fails. The scan stops in the first 16 bytes
// that hold a byte it does not take, so it reads at most 15 bytes past the
// zero that ends what the buffer holds.
inline std::size_t simple_value(const unsigned char* p, unsigned char quote) {
    bool plain_before = false; // the previous piece's last byte (the quote before the first)
    bool space_before = false;
    for (std::size_t i = 0; i < 1024; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i q = _mm_cmpeq_epi8(v, _mm_set1_epi8(char(quote)));
        const __m128i markup = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), q);
        const unsigned plain =
            unsigned(_mm_movemask_epi8(_mm_andnot_si128(markup, _mm_cmpgt_epi8(v, _mm_set1_epi8(0x20)))));
        const unsigned space = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
        const unsigned close = unsigned(_mm_movemask_epi8(q));
        const unsigned n = unsigned(__builtin_ctz(close | 0x10000u)); // 16: no quote here
        const unsigned before = (1u << n) - 1;
        if (((plain | space) & before) != before || (space_before && !(plain & 1)))
            return 0;
        // Each space has a plain byte on both sides (the last one's right
        // side is in the next piece).
        if (const unsigned spaces = space & before) {
            const unsigned left = (plain << 1) | unsigned(plain_before);
            const unsigned right = ((plain & before) >> 1) | (n == 16 ? 0x8000u : 0);
            if ((spaces & ~(left & right)) != 0)
                return 0;
        }
        for (unsigned amp = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')))) & before; amp;
             amp &= amp - 1) {
            std::size_t length;
            if (!named_reference(p + i + unsigned(__builtin_ctz(amp)) + 1, length))
                return 0;
        }
        if (close)
            return i + n;
        plain_before = plain >> 15;
        space_before = space >> 15;
    }
    return 0;
}

// The simple value of n bytes from p into to (room for n + 16 units);
// answers the end of what was written.
inline char16_t* decode_simple_value(const unsigned char* p, std::size_t n, char16_t* to) {
    for (std::size_t i = 0;;) {
        const __m128i v = widen_16(to, p + i);
        const unsigned amp = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('&'))));
        const std::size_t plain = amp ? unsigned(__builtin_ctz(amp)) : 16;
        if (plain >= n - i)
            return to + (n - i);
        to += plain;
        i += plain;
        if (plain < 16) {
            std::size_t length = 0;
            *to++ = named_reference(p + i + 1, length);
            i += length + 1;
            if (i == n)
                return to;
        }
    }
}

// The bytes from p up to an end tag ("</") when it comes within 1023 bytes
// and before a zero byte, 0 otherwise. Reads at most 15 bytes past the zero
// that ends what the buffer holds.
inline std::size_t run_before_end_tag(const unsigned char* p) {
    for (std::size_t i = 0; i < 1024; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned stop = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_setzero_si128()))));
        if (stop) {
            const std::size_t n = i + unsigned(__builtin_ctz(stop));
            return p[n] == '<' && p[n + 1] == '/' ? n : 0;
        }
    }
    return 0;
}

// The m bytes of content text from p (all before the "<" of an end tag) into
// to (room for m + 16 units) when they are simple: characters of one to
// three bytes as a run takes them, single spaces between them and named
// references. Answers the end of what was written, or null when the text is
// not simple (an invalid byte, other whitespace, any other reference).
inline char16_t* decode_simple_run(const unsigned char* p, std::size_t m, char16_t* to) {
    bool space_before = false;
    for (std::size_t i = 0; i < m;) {
        const __m128i v = widen_16(to, p + i);
        const unsigned space = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
        // Bytes below 0x21 but the space, from 0x80 up (negative) and "&"
        // stop the 16-byte steps, and so does a space after a space.
        const unsigned other =
            (unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x21)))) & ~space) |
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('&'))));
        const unsigned stops = other | (space & ((space << 1) | unsigned(space_before)));
        const std::size_t plain = stops ? unsigned(__builtin_ctz(stops)) : 16;
        if (plain >= m - i)
            return to + (m - i);
        to += plain;
        i += plain;
        if (plain == 16) {
            space_before = space >> 15;
            continue;
        }
        space_before = false;
        const unsigned char b = p[i];
        std::size_t length = 0;
        if (b == '&') {
            const char16_t c = named_reference(p + i + 1, length);
            if (!c)
                return nullptr;
            *to++ = c;
            i += length + 1;
            continue;
        }
        // The bytes after a lead byte lie before the end tag's "</".
        const std::size_t bytes = run_character(
            b, [&](std::size_t n) { return p[i + n]; }, *to, length);
        if (bytes == 0)
            return nullptr;
        ++to;
        i += bytes;
    }
    return to;
}

} // namespace
#endif

namespace {

// The first byte from p on outside Class (c_space or c_name_char) in what
// the buffer holds: 16 bytes at a time where SSE2 is there.
template <unsigned Class>
inline const unsigned char* skip_class(const unsigned char* p) {
    static_assert(Class == c_space || Class == c_name_char, "no 16-byte form for this class");
#if defined(__SSE2__)
    constexpr auto bits = Class == c_space ? space_bits : name_bits;
    return skip_bytes<bits>(p);
#else
    while (kClasses.of[*p] & Class)
        ++p;
    return p;
#endif
}

} // namespace

// The first byte from p on that is not whitespace.
inline const unsigned char* xml_lexer::skip_space(const unsigned char* p) {
    do
        p = skip_class<c_space>(p);
    while (more(p));
    return p;
}

// A name from p on; text() is the name.
inline const unsigned char* xml_lexer::scan_name(const unsigned char* p) {
    const std::size_t start = offset(p) - tok_; // a refill keeps the token
    do
        p = skip_class<c_name_char>(p);
    while (more(p));
    name_ = tok_ + start;
    name_length_ = offset(p) - name_;
    return p;
}

// One step after another; a step that produces no token (whitespace, a
// change of state) is followed by the next, and each step jumps straight to
// the next one's state.
//
// With Parse, the tokens go straight to the element parser (below, after
// done) instead of back to the caller: text is appended to the builder's
// string (out) and the scan goes on, the equals sign and its quote after an
// attribute's name are no token of their own (the value follows at once),
// and the parser's step on each other token jumps to the state the token
// left. Reading stops at the first token the parser refuses.
template <bool Parse>
int xml_lexer::scan(xml_tree_builder* tree) {
    const unsigned char* p = buf_ + cur_;
    // Where text goes; merge: text tokens are appended and the scan goes on.
    std::u16string* out = &wide_;
    bool merge = false;
    std::size_t mark = out->size(); // the size of out when the step started
    int kind;
    // What the parser takes next, and the innermost open element.
    enum {
        ex_root,
        ex_tag,
        ex_value,
        ex_content,
        ex_close,
        ex_after
    } expect = ex_root;
    const xml_node* open = nullptr;
    (void)tree;
    (void)open;

// A new step in a state: the token starts here, and the buffer holds the
// lookahead.
#define KV_STEP(label)                                                                                       \
    do {                                                                                                     \
        tok_ = offset(p);                                                                                    \
        mark = out->size();                                                                                  \
        if (std::size_t(buf_ + end_ - p) < kLookahead && !eof_)                                              \
            p = fill(p, kLookahead);                                                                         \
        goto label;                                                                                          \
    } while (0)
// The result of a text step (text, or an error).
#define KV_TEXT(result, label)                                                                               \
    do {                                                                                                     \
        kind = (result);                                                                                     \
        if (kind == tk_text && merge)                                                                        \
            KV_STEP(label);                                                                                  \
        goto done;                                                                                           \
    } while (0)

    if constexpr (Parse) {
        // The current token is the root's start tag.
        kind = kind_;
        goto done;
    }
    switch (state_) {
    case st_start:
        tok_ = offset(p);
        p = fill(p, kStartLookahead);
        if (end_ - offset(p) >= 4 && std::memcmp(p, "BXML", 4) == 0) {
            p += 4;
            kind = tk_binary;
            goto done;
        }
        if (p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
            p += 3;
        state_ = st_content;
        KV_STEP(content);
    case st_content:
        KV_STEP(content);
    case st_cdata:
        KV_STEP(cdata);
    case st_tag:
        KV_STEP(tag);
    case st_value2:
    case st_value1:
        KV_STEP(value);
    case st_comment:
        KV_STEP(comment);
    case st_pi:
        KV_STEP(pi);
    }

content : {
    const unsigned char b = *p;
    if (is_space(b)) {
        // A run of whitespace becomes one pending space, unless whitespace
        // is suppressed here.
        p = skip_space(p);
        if (mode_ == ws_none)
            mode_ = ws_pending;
        KV_STEP(content);
    }
    if (b == '<') {
        const unsigned char b1 = p[1];
        if (is_name_start(b1)) {
            if (mode_ == ws_pending) {
                // The pending space first; the tag is read by the next step,
                // which starts at the same place (so, with merge, it is read
                // right here).
                mode_ = ws_none;
                *out += u' ';
                if (!merge) {
                    kind = tk_text;
                    goto done;
                }
                mark = out->size();
            }
            p = scan_name(p + 1);
            state_ = st_tag;
            mode_ = ws_suppressed;
            kind = tk_start_tag;
            goto done;
        }
        if (b1 == '/' && is_name_start(p[2])) {
            p = scan_name(p + 2);
            state_ = st_tag;
            mode_ = ws_none;
            kind = tk_end_tag;
            goto done;
        }
        if (b1 == '?') {
            p += 2;
            state_ = st_pi;
            KV_STEP(pi);
        }
        if (b1 == '!' && p[2] == '-' && p[3] == '-') {
            p += 4;
            state_ = st_comment;
            KV_STEP(comment);
        }
        if (std::memcmp(p + 1, "![CDATA[", 8) == 0) {
            if (mode_ == ws_pending) {
                mode_ = ws_none;
                *out += u' ';
                KV_TEXT(tk_text, content);
            }
            p += 9;
            state_ = st_cdata;
            mode_ = ws_none;
            KV_STEP(cdata);
        }
        kind = tk_error;
        goto done;
    }
    if (is_forbidden(b)) {
        kind = stop_at(p);
        goto done;
    }
#if defined(__SSE2__)
    if constexpr (Parse) {
        // Simple text that only whitespace and an end tag follow goes
        // straight into the tree's storage (what the run's steps would
        // give; nothing is appended to the element's text after it).
        if (merge) {
            if (std::size_t m = run_before_end_tag(p)) {
                while (is_space(p[m - 1]))
                    --m;
                char16_t* const room = tree->text_room(m + 17);
                char16_t* to = room;
                if (mode_ == ws_pending)
                    *to++ = u' ';
                if (char16_t* const end = decode_simple_run(p, m, to)) {
                    tree->commit(end);
                    p += m;
                    mode_ = ws_none;
                    KV_STEP(content);
                }
                tree->commit(room); // nothing: the run's steps read it
            }
        }
    }
#endif
    KV_TEXT(scan_run<run_content>(p, *out, mark, merge), content);
}

cdata : {
    // Whitespace is not folded here (the mode is none).
    const unsigned char b = *p;
    if (b == ']') {
        if (p[1] == ']' && p[2] == '>') {
            p += 3;
            state_ = st_content;
            KV_TEXT(tk_text, content);
        }
        ++p;
        *out += u']';
        KV_TEXT(tk_text, cdata);
    }
    if (b == '\t' || b == '\n') {
        ++p;
        *out += static_cast<char16_t>(b);
        KV_TEXT(tk_text, cdata);
    }
    if (b == '\r') {
        ++p;
        KV_STEP(cdata);
    }
    if (b < 32) {
        kind = stop_at(p);
        goto done;
    }
    KV_TEXT(scan_run<run_cdata>(p, *out, mark, merge), cdata);
}

tag : {
    const unsigned char b = *p;
    if (is_space(b)) {
        p = skip_space(p);
        KV_STEP(tag);
    }
    if (is_name_start(b)) {
        p = scan_name(p);
        kind = tk_attribute;
        goto done;
    }
    if (b == '=') {
        std::size_t n = 1;
        while (is_space(at(p, n)))
            ++n;
        const unsigned char q = at(p, n);
        if (q != '"' && q != '\'') {
            kind = tk_error;
            goto done;
        }
        p += n + 1;
        state_ = q == '"' ? st_value2 : st_value1;
        mode_ = ws_suppressed;
        if constexpr (Parse) {
            if (expect == ex_value) {
                // Only the one right after the attribute's name.
                expect = ex_tag;
                KV_STEP(value);
            }
        }
        kind = tk_equals;
        goto done;
    }
    if (b == '>') {
        ++p;
        state_ = st_content;
        kind = tk_tag_end;
        goto done;
    }
    if (b == '/' && p[1] == '>') {
        p += 2;
        state_ = st_content;
        mode_ = ws_none;
        kind = tk_empty_end;
        goto done;
    }
    kind = is_forbidden(b) ? stop_at(p) : tk_error;
    goto done;
}

value : {
    const unsigned char b = *p;
    if (b == (state_ == st_value2 ? '"' : '\'')) {
        ++p;
        state_ = st_tag;
        mode_ = ws_suppressed;
        KV_STEP(tag);
    }
    if (is_space(b)) {
        p = skip_space(p);
        if (mode_ == ws_none)
            mode_ = ws_pending;
        KV_STEP(value);
    }
    if (b == '<') {
        kind = tk_error;
        goto done;
    }
    if (is_forbidden(b)) {
        kind = stop_at(p);
        goto done;
    }
    KV_TEXT(state_ == st_value2 ? scan_run<run_value2>(p, *out, mark, merge)
                                : scan_run<run_value1>(p, *out, mark, merge),
            value);
}

comment:
    kind = skip_until(p, "-->", 3);
    if (kind == again)
        KV_STEP(content);
    goto done;

pi:
    kind = skip_until(p, "?>", 2);
    if (kind == again)
        KV_STEP(content);
    goto done;

done:
    if (kind == tk_error && merge)
        out->resize(mark); // the failing token's text is not kept
    if constexpr (Parse) {
        // The element parser's step on the token.
        switch (kind) {
        case tk_start_tag:
            if (expect == ex_content ? tree->depth() >= kXmlMaxDepth : expect != ex_root)
                break;
            open = tree->start(text());
            expect = ex_tag;
            out = &wide_; // nothing is appended inside a tag
            merge = true;
            goto in_tag;
        case tk_attribute:
            if (expect != ex_tag)
                break;
#if defined(__SSE2__)
            // A simple value right after the name goes straight into the
            // tree's storage (what the value's steps would give).
            if (p[0] == '=' && (p[1] == '"' || p[1] == '\'')) {
                if (const std::size_t n = simple_value(p + 2, p[1])) {
                    char16_t* room = tree->attribute_room(tree->place(text()), n + 16);
                    if (!room)
                        break; // the element has one of that name already
                    tree->commit(decode_simple_value(p + 2, n, room));
                    p += n + 3;
                    mode_ = ws_suppressed;
                    out = &wide_; // the last value's string may have moved
                    goto in_tag;
                }
            }
#endif
            out = tree->attribute(text());
            if (!out)
                break; // the element has one of that name already
            expect = ex_value;
            KV_STEP(tag);
        case tk_tag_end:
            if (expect == ex_tag) {
                expect = ex_content;
                out = &tree->text();
                KV_STEP(content);
            }
            if (expect != ex_close)
                break;
            [[fallthrough]];
        case tk_empty_end:
            if (kind == tk_empty_end && expect != ex_tag)
                break;
            // What follows belongs to the parent, or comes after the root
            // (where text is refused).
            tree->end();
            open = open->parent();
            if (tree->depth() == 0) {
                expect = ex_after;
                out = &wide_;
                merge = false;
            } else {
                expect = ex_content;
                out = &tree->text();
            }
            KV_STEP(content);
        case tk_end_tag:
            if (expect != ex_content || text() != open->name())
                break;
            expect = ex_close;
            out = &wide_;
            KV_STEP(tag);
        default:
            break;
        in_tag:
            // On in a tag: one space and a name are the next attribute's
            // (the steps over them would come to the same).
            if (p[0] == ' ' && is_name_start(p[1])) {
                tok_ = offset(++p);
                p = scan_name(p);
                kind = tk_attribute;
                goto done;
            }
            KV_STEP(tag);
        }
    }
    cur_ = offset(p);
    if constexpr (Parse) {
        kind_ = static_cast<token_kind>(kind);
        done_ = true;
        return expect == ex_after && kind == tk_end ? tk_end : tk_error;
    }
    return kind;
}

#undef KV_TEXT
#undef KV_STEP

// Comments and processing instructions: skipped up to their terminator.
int xml_lexer::skip_until(const unsigned char*& pos, const char* terminator, std::size_t length) {
    const unsigned char first = static_cast<unsigned char>(terminator[0]);
    const unsigned char* p = pos;
    for (;;) {
#if defined(__SSE2__)
        // Up to the next byte that may end the stretch (the terminator's
        // first, or a forbidden byte such as the zero at the buffer's end),
        // 16 bytes at a time; then the long stretch counted as below.
        for (;;) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(31)), _mm_set1_epi8(31));
            const __m128i allowed = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
            const __m128i stop = _mm_or_si128(_mm_andnot_si128(allowed, control),
                                              _mm_cmpeq_epi8(v, _mm_set1_epi8(char(first))));
            const unsigned bits = unsigned(_mm_movemask_epi8(stop));
            if (bits) {
                p += __builtin_ctz(bits);
                break;
            }
            p += 16;
        }
        while (offset(p) - tok_ >= kLongToken)
            tok_ += kLongToken;
#endif
        const unsigned char b = *p;
        if (b == first) {
            std::size_t i = 1;
            while (i < length && at(p, i) == static_cast<unsigned char>(terminator[i]))
                ++i;
            if (i == length) {
                pos = p + length;
                state_ = st_content;
                return again;
            }
        } else if (is_forbidden(b)) {
            if (more(p))
                continue;
            return stop_at(p);
        }
        ++p;
        // Long skipped stretches are counted as they go, so that the buffer
        // does not hold them.
        if (offset(p) - tok_ >= kLongToken)
            tok_ = offset(p);
    }
}

// The character of the reference at p (at its ampersand), p moved past it;
// -1 for a reference that is refused.
int xml_lexer::read_reference(const unsigned char*& p) {
    if (std::size_t(buf_ + end_ - p) < kLookahead && !eof_)
        p = fill(p, kLookahead);
    uint32_t value = 0;
    std::size_t n = 1;
    if (at(p, 1) == '#') {
        const bool hex = at(p, 2) == 'x';
        n = hex ? 3 : 2;
        const std::size_t first = n;
        for (;; ++n) {
            const unsigned char d = at(p, n);
            uint32_t digit;
            if (d >= '0' && d <= '9')
                digit = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                digit = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                digit = d - 'A' + 10;
            else
                break;
            value = value * (hex ? 16 : 10) + digit;
            if (value > kReferenceCap)
                value = kReferenceCap;
        }
        if (n == first || at(p, n) != ';' || is_refused_char(value))
            return -1;
    } else {
        // One of the five names and the semicolon (the lookahead holds
        // them).
        value = named_reference(p + 1, n);
        if (value == 0)
            return -1;
    }
    p += n + 1;
    return int(value);
}

// A run of text bytes decoded from UTF-8 (characters of the basic plane
// only, without U+FFFE and U+FFFF), with the pending space in front. An
// invalid byte makes the token an error and the reported column that of the
// offending byte. Outside CDATA, whitespace between words folds into one
// space inside the token, as it would at the front of the next one;
// whitespace before anything else is left for the next token, and so is all
// whitespace once the token is long (the buffer holds a token whole).
//
// A reference is a token of its own too. With merge, references and the
// text or references right after them are read on in the same call, each
// still a token of its own: it starts where the token would (tok_), and on
// a failure only the failing token's text is taken back (mark is set to
// where it starts in out).
template <int Kind>
int xml_lexer::scan_run(const unsigned char*& pos, std::u16string& out, std::size_t& mark, bool merge) {
    constexpr uint16_t plain = c_plain << Kind;
    constexpr uint16_t stop = c_stop << Kind;
    // The characters go through a small block that is appended whole.
    constexpr std::size_t kChars = 256;
    char16_t block[kChars];
    std::size_t used = 0;
    const unsigned char* p = pos;
    std::size_t token = out.size(); // where the current token starts in out
    auto failed = [&](int kind) {
        out.append(block, used);
        mark = token;
        pos = p;
        return kind;
    };
    if (mode_ == ws_pending)
        block[used++] = u' ';
    mode_ = ws_none;
    for (;;) {
        bool stopped = false;
#if defined(__SSE2__)
        // Sixteen bytes at a time (the buffer's padding makes the reads
        // safe): the plain ones at the front are widened and taken.
        while (used + 16 <= kChars) {
            const __m128i v = widen_16(block + used, p);
            // Plain: from 0x21 (0x20 in CDATA) to 0x7F, but not "&", "<", the
            // closing quote or (in CDATA) "]".
            __m128i ok = _mm_cmpgt_epi8(v, _mm_set1_epi8(Kind == run_cdata ? 0x1F : 0x20));
            if (Kind == run_cdata) {
                ok = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(']')), ok);
            } else {
                const __m128i markup = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')),
                                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
                ok = _mm_andnot_si128(markup, ok);
                if (Kind == run_value2)
                    ok = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), ok);
                if (Kind == run_value1)
                    ok = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\'')), ok);
            }
            unsigned taken_bits = unsigned(_mm_movemask_epi8(ok));
            if (Kind != run_cdata && offset(p) + 16 - tok_ <= kLongToken) {
                // A single space before a plain byte is taken too: folding
                // would give the same one space.
                const unsigned spaces = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
                taken_bits |= spaces & (taken_bits >> 1);
            }
            const unsigned taken = unsigned(__builtin_ctz(~taken_bits | 0x10000u));
            used += taken;
            p += taken;
            if (taken < 16) {
                stopped = true;
                break;
            }
        }
#endif
        if (!stopped)
            while (used < kChars && (kClasses.of[*p] & plain))
                block[used++] = *p++;
        if (used == kChars) {
            out.append(block, used);
            used = 0;
            continue;
        }
        const unsigned char b = *p;
        if (kClasses.of[b] & stop) {
            if (b == 0 && more(p))
                continue;
            if (Kind != run_cdata && b == '&' && (merge || offset(p) == tok_)) {
                if (offset(p) != tok_) {
                    tok_ = offset(p);
                    token = out.size() + used;
                }
                const int c = read_reference(p);
                if (c < 0)
                    return failed(tk_error);
                block[used++] = static_cast<char16_t>(c);
                if (!merge || (*p != '&' && (kClasses.of[*p] & stop))) {
                    out.append(block, used);
                    pos = p;
                    return tk_text;
                }
                tok_ = offset(p);
                token = out.size() + used;
                continue;
            }
            if (Kind != run_cdata && is_space(b) && offset(p) - tok_ < kLongToken) {
                std::size_t n = 1;
                while (is_space(at(p, n)))
                    ++n;
                if (!(kClasses.of[at(p, n)] & stop)) {
                    block[used++] = u' ';
                    p += n;
                    continue;
                }
                if (merge && at(p, n) == '&') {
                    // A reference next, with the space in front: its token
                    // starts at the ampersand, and the space is its own.
                    token = out.size() + used;
                    block[used++] = u' ';
                    p += n;
                    tok_ = offset(p);
                    continue;
                }
            }
            out.append(block, used);
            pos = p;
            return tk_text;
        }
        // A byte from 0x80 up: a character of two or three bytes.
        char16_t c;
        std::size_t bad;
        const std::size_t length = run_character(
            b, [&](std::size_t n) { return at(p, n); }, c, bad);
        if (length == 0)
            return failed(error_at(p + bad));
        block[used++] = c;
        p += length;
    }
}
