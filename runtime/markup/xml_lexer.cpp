// The text markup lexer: a scanner with eight states over a buffer that is
// refilled from the input in blocks (4 bytes at the very start, so that
// after a binary magic exactly four bytes have been taken from the input).
#include "runtime/markup/xml_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

// Bytes the buffer must hold beyond the cursor before a state scans.
constexpr std::size_t kLookahead[] = {4, 9, 3, 2, 6, 6, 3, 2};

// Byte classes, one bit each, looked up in a table.
enum : unsigned char {
    c_space = 1,
    c_forbidden = 2,
    c_name_start = 4,
    c_name_char = 8,
    c_markup = 16, // "&" and "<", which end a run of text
    c_quote = 32,
};

struct byte_classes {
    unsigned char of[256] = {};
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
        of['&'] = of['<'] = c_markup;
        of['"'] = of['\''] = c_quote;
    }
};
constexpr byte_classes kClasses;

inline bool is_space(unsigned char b) { return kClasses.of[b] & c_space; }
inline bool is_forbidden(unsigned char b) { return kClasses.of[b] & c_forbidden; }
inline bool is_name_start(unsigned char b) { return kClasses.of[b] & c_name_start; }
inline bool is_name_char(unsigned char b) { return kClasses.of[b] & c_name_char; }

// Character references may not name these (the raw bytes are refused too).
inline bool is_refused_char(uint32_t c) {
    return c <= 8 || c == 11 || c == 12 || (c >= 14 && c <= 31) || (c >= 0xD800 && c <= 0xDFFF) || c > 65533;
}

// Above this a digit run saturates; every such value is refused anyway.
constexpr uint32_t kReferenceCap = 0x110000;
// A token or a skipped stretch this long lets the buffer go of what it read.
constexpr std::size_t kLongToken = 4096;

} // namespace

xml_lexer::xml_lexer(i_file& input, const unsigned char* prefix, std::size_t prefix_length) : input_(input) {
    buffer_.reserve(1024 + 16);
    buffer_.assign(prefix, prefix + prefix_length);
    next_token();
}

void xml_lexer::refill() {
    if (token_ > 0) {
        count_lines();
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(token_));
        cursor_ -= token_;
        counted_ = counted_ > token_ ? counted_ - token_ : 0;
        token_ = 0;
    }
    // At the start the blocks are exactly what the lookahead still needs.
    std::size_t block = 1024;
    if (state_ == st_start)
        block = buffer_.size() - cursor_ < 4 ? 4 - (buffer_.size() - cursor_) : 1;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + block);
    uint32_t count = 0;
    input_.read(buffer_.data() + old, static_cast<uint32_t>(block), count);
    if (count > block)
        count = 0;
    buffer_.resize(old + count);
    if (count == 0) {
        eof_ = true;
        buffer_.push_back(0);
    }
}

bool xml_lexer::fill(std::size_t lookahead) {
    while (buffer_.size() - cursor_ < lookahead && !eof_)
        refill();
    return buffer_.size() - cursor_ >= lookahead;
}

unsigned char xml_lexer::at_refill(std::size_t offset) {
    while (cursor_ + offset >= buffer_.size() && !eof_)
        refill();
    return cursor_ + offset < buffer_.size() ? buffer_[cursor_ + offset] : 0;
}

void xml_lexer::count_lines() const {
    const std::size_t end = std::min(token_, buffer_.size());
    if (counted_ >= end)
        return;
    const unsigned char* p = buffer_.data() + counted_;
    const unsigned char* const e = buffer_.data() + end;
    counted_ = end;
    // Whole lines by their line feeds; columns only on the last one.
    const unsigned char* last = nullptr;
    for (const void* q = p;
         (q = std::memchr(q, '\n', std::size_t(e - static_cast<const unsigned char*>(q))));) {
        ++line_;
        last = static_cast<const unsigned char*>(q);
        q = last + 1;
    }
    if (last) {
        column_ = 0;
        p = last + 1;
    }
    for (; p < e; ++p)
        column_ = *p == '\t' ? (column_ / 8 + 1) * 8 : column_ + 1;
}

void xml_lexer::next_token() {
    if (done_)
        return;
    text_.clear();
    wide_.clear();
    kind_ = static_cast<token_kind>(scan());
    done_ = kind_ == tk_end || kind_ == tk_error || kind_ == tk_binary;
}

// A stop on a forbidden byte at cursor + offset: the NUL appended after the
// end of the input is the end token, anything else an error.
int xml_lexer::stop_at(std::size_t offset) {
    const std::size_t position = cursor_ + offset;
    if (eof_ && position + 1 == buffer_.size() && buffer_[position] == 0)
        return tk_end;
    count_to(position);
    return tk_error;
}

int xml_lexer::error_at(std::size_t offset) {
    count_to(cursor_ + offset);
    return tk_error;
}

// Every text token takes the pending whitespace as one leading space.
int xml_lexer::text_token() {
    if (mode_ == ws_pending)
        wide_.insert(wide_.begin(), u' ');
    mode_ = ws_none;
    return tk_text;
}

int xml_lexer::scan() {
    for (;;) {
        count_to(cursor_);
        fill(kLookahead[state_]);
        int kind = again;
        switch (state_) {
        case st_start:
            if (buffer_.size() - cursor_ >= 4 && std::memcmp(buffer_.data() + cursor_, "BXML", 4) == 0) {
                cursor_ += 4;
                return tk_binary;
            }
            if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
                cursor_ += 3;
            state_ = st_content;
            break;
        case st_content:
            kind = scan_content();
            break;
        case st_cdata:
            kind = scan_cdata();
            break;
        case st_tag:
            kind = scan_tag();
            break;
        case st_value2:
            kind = scan_value('"');
            break;
        case st_value1:
            kind = scan_value('\'');
            break;
        case st_comment:
            kind = skip_until("-->", 3);
            break;
        case st_pi:
            kind = skip_until("?>", 2);
            break;
        }
        if (kind != again)
            return kind;
    }
}

namespace {

// Where a run of text bytes stops, in content, in a value and in CDATA.
enum {
    run_content,
    run_value,
    run_cdata
};

template <int Kind>
inline bool run_stops(unsigned char b, unsigned char quote) {
    if (Kind == run_cdata)
        return b < 32 || b == ']';
    const unsigned char c = kClasses.of[b];
    if (Kind == run_value && (c & c_quote))
        return b == quote;
    return c & (c_space | c_forbidden | c_markup);
}

} // namespace

// A run of whitespace in content or in a value: it becomes one pending
// space, unless whitespace is suppressed here.
int xml_lexer::skip_folded_space() {
    while (is_space(at(0)))
        ++cursor_;
    if (mode_ == ws_none)
        mode_ = ws_pending;
    return again;
}

int xml_lexer::scan_content() {
    const unsigned char b = at(0);
    if (is_space(b))
        return skip_folded_space();
    if (b == '<') {
        const unsigned char b1 = at(1);
        if (is_name_start(b1)) {
            if (mode_ == ws_pending)
                return text_token(); // the tag is read by the next call
            ++cursor_;
            scan_name();
            state_ = st_tag;
            mode_ = ws_suppressed;
            return tk_start_tag;
        }
        if (b1 == '/' && is_name_start(at(2))) {
            cursor_ += 2;
            scan_name();
            state_ = st_tag;
            mode_ = ws_none;
            return tk_end_tag;
        }
        if (b1 == '?') {
            cursor_ += 2;
            state_ = st_pi;
            return again;
        }
        if (b1 == '!' && at(2) == '-' && at(3) == '-') {
            cursor_ += 4;
            state_ = st_comment;
            return again;
        }
        if (b1 == '!' && at(2) == '[' && at(3) == 'C' && at(4) == 'D' && at(5) == 'A' && at(6) == 'T' &&
            at(7) == 'A' && at(8) == '[') {
            if (mode_ == ws_pending)
                return text_token();
            cursor_ += 9;
            state_ = st_cdata;
            mode_ = ws_none;
            return again;
        }
        return tk_error;
    }
    if (b == '&')
        return scan_reference();
    if (is_forbidden(b))
        return stop_at(0);
    return scan_run<run_content>(0);
}

int xml_lexer::scan_cdata() {
    const unsigned char b = at(0);
    if (b == ']') {
        if (at(1) == ']' && at(2) == '>') {
            cursor_ += 3;
            state_ = st_content;
            return text_token();
        }
        ++cursor_;
        wide_ += u']';
        return text_token();
    }
    if (b == '\t' || b == '\n') {
        ++cursor_;
        wide_ += static_cast<char16_t>(b);
        return text_token();
    }
    if (b == '\r') {
        ++cursor_;
        return again;
    }
    if (b < 32)
        return stop_at(0);
    return scan_run<run_cdata>(0);
}

int xml_lexer::scan_tag() {
    const unsigned char b = at(0);
    if (is_space(b)) {
        while (is_space(at(0)))
            ++cursor_;
        return again;
    }
    if (b == '/' && at(1) == '>') {
        cursor_ += 2;
        state_ = st_content;
        mode_ = ws_none;
        return tk_empty_end;
    }
    if (b == '>') {
        ++cursor_;
        state_ = st_content;
        return tk_tag_end;
    }
    if (is_name_start(b)) {
        scan_name();
        return tk_attribute;
    }
    if (b == '=') {
        std::size_t n = 1;
        while (is_space(at(n)))
            ++n;
        const unsigned char q = at(n);
        if (q != '"' && q != '\'')
            return tk_error;
        cursor_ += n + 1;
        state_ = q == '"' ? st_value2 : st_value1;
        mode_ = ws_suppressed;
        return tk_equals;
    }
    if (is_forbidden(b))
        return stop_at(0);
    return tk_error;
}

int xml_lexer::scan_value(unsigned char quote) {
    const unsigned char b = at(0);
    if (b == quote) {
        ++cursor_;
        state_ = st_tag;
        mode_ = ws_suppressed;
        return again;
    }
    if (is_space(b))
        return skip_folded_space();
    if (b == '&')
        return scan_reference();
    if (b == '<')
        return tk_error;
    if (is_forbidden(b))
        return stop_at(0);
    return scan_run<run_value>(quote);
}

// Comments and processing instructions: skipped up to their terminator.
int xml_lexer::skip_until(const char* terminator, std::size_t length) {
    for (;;) {
        const unsigned char b = at(0);
        if (b == static_cast<unsigned char>(terminator[0])) {
            std::size_t i = 1;
            while (i < length && at(i) == static_cast<unsigned char>(terminator[i]))
                ++i;
            if (i == length) {
                cursor_ += length;
                state_ = st_content;
                return again;
            }
        } else if (is_forbidden(b)) {
            return stop_at(0);
        }
        ++cursor_;
        // Long skipped stretches are counted as they go, so that the buffer
        // does not hold them.
        if (cursor_ - token_ >= kLongToken)
            count_to(cursor_);
    }
}

void xml_lexer::scan_name() {
    std::size_t n = 0;
    while (is_name_char(at(n)))
        ++n;
    text_.append(reinterpret_cast<const char*>(buffer_.data() + cursor_), n);
    cursor_ += n;
}

int xml_lexer::scan_reference() {
    // The cursor is at the ampersand.
    uint32_t value = 0;
    std::size_t n = 1;
    if (at(1) == '#') {
        const bool hex = at(2) == 'x';
        n = hex ? 3 : 2;
        const std::size_t first = n;
        for (;; ++n) {
            const unsigned char d = at(n);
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
        if (n == first || at(n) != ';' || is_refused_char(value))
            return tk_error;
    } else {
        static const struct {
            std::string_view name;
            char16_t c;
        } entities[] = {{"quot", 34}, {"gt", 62}, {"lt", 60}, {"amp", 38}, {"apos", 39}};
        char name[5];
        std::size_t length = 0;
        while (length < sizeof name && is_name_char(at(n)))
            name[length++] = static_cast<char>(at(n++));
        if (at(n) != ';')
            return tk_error;
        bool known = false;
        for (const auto& e : entities)
            if (std::string_view(name, length) == e.name) {
                value = e.c;
                known = true;
            }
        if (!known)
            return tk_error;
    }
    cursor_ += n + 1;
    wide_ += static_cast<char16_t>(value);
    return text_token();
}

// A run of text bytes decoded from UTF-8 (characters of the basic plane
// only, without U+FFFE and U+FFFF). An invalid byte makes the token an error
// and the reported column that of the offending byte.
template <int Kind>
int xml_lexer::scan_run(unsigned char quote) {
    if (mode_ == ws_pending) {
        wide_ += u' '; // the token's leading space, put in before its text
        mode_ = ws_none;
    }
    for (;;) {
        // ASCII bytes already in the buffer go straight across, through a
        // small block that is appended whole, and so does whitespace
        // between words whose end is in the buffer too.
        {
            const unsigned char* const base = buffer_.data();
            const unsigned char* const end = base + buffer_.size();
            const unsigned char* p = base + cursor_;
            char16_t block[256];
            std::size_t used = 0;
            while (p < end) {
                const unsigned char b = *p;
                if (b < 0x80 && !run_stops<Kind>(b, quote)) {
                    block[used++] = b;
                    ++p;
                } else if (Kind != run_cdata && is_space(b) && std::size_t(p - base) - token_ < kLongToken) {
                    const unsigned char* q = p + 1;
                    while (q < end && is_space(*q))
                        ++q;
                    if (q == end || run_stops<Kind>(*q, quote))
                        break; // decided below
                    block[used++] = u' ';
                    p = q;
                } else {
                    break;
                }
                if (used == sizeof block / sizeof block[0]) {
                    wide_.append(block, used);
                    used = 0;
                }
            }
            wide_.append(block, used);
            cursor_ = std::size_t(p - base);
        }

        const unsigned char b = at(0);
        if (run_stops<Kind>(b, quote)) {
            // Whitespace between words folds into one space inside the
            // token, as it would at the front of the next one; whitespace
            // before anything else is left for the next token, and so is all
            // whitespace once the token is long (the buffer holds a token
            // whole).
            if (Kind != run_cdata && is_space(b) && cursor_ - token_ < kLongToken) {
                std::size_t n = 1;
                while (is_space(at(n)))
                    ++n;
                if (!run_stops<Kind>(at(n), quote)) {
                    wide_ += u' ';
                    cursor_ += n;
                    continue;
                }
            }
            return text_token();
        }
        uint32_t c;
        std::size_t len = 1;
        std::size_t bad = 0; // offset of the offending byte, 0 when none
        auto cont = [&](std::size_t i, unsigned char lo, unsigned char hi) {
            const unsigned char x = at(i);
            if (x < lo || x > hi) {
                bad = i;
                return false;
            }
            return true;
        };
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            if (!cont(1, 0x80, 0xBF))
                return error_at(bad);
            c = ((b & 0x1Fu) << 6) | (at(1) & 0x3Fu);
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            unsigned char lo = 0x80, hi = 0xBF;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
            else if (b == 0xEF)
                hi = 0xBF;
            if (!cont(1, lo, hi))
                return error_at(bad);
            const unsigned char hi2 = (b == 0xEF && at(1) == 0xBF) ? 0xBD : 0xBF;
            if (!cont(2, 0x80, hi2))
                return error_at(bad);
            c = ((b & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
        } else {
            return error_at(0);
        }
        wide_ += static_cast<char16_t>(c);
        cursor_ += len;
    }
}
