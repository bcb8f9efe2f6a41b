/*
 * Reads text markup into a tree of elements by recursive descent over a pull lexer. Each call of
 * Lexer::next() gives one token and leaves its name, text and start position in the lexer until a
 * later call replaces them, so the Parser copies what it needs before moving on. The lexer itself
 * folds whitespace, resolves references and decodes UTF-8; comments and processing instructions
 * yield no token. The Parser holds one token of lookahead in token_ and joins neighbouring text
 * tokens into runs between the child elements. Errors found on the way are thrown as Failure with
 * source, line and column.
 */
#include "tools/bxml/text_markup.h"

#include <algorithm>
#include <cstdint>

#include "platform/utf16.h"
#include "tools/common/tool_support.h"

namespace kvtool {

namespace {

// One stretch of text may arrive as several kText tokens. kValueStart has no closing counterpart:
// a value is over at the first token that is not kText.
enum Token {
    kEnd,
    kStartTag,
    kTagEnd,
    kEmptyTagEnd,
    kEndTag,
    kAttributeName,
    kValueStart,
    kText,
    kBinary
};

// Scan states: where in the document the next token starts.
enum State {
    kDocumentStart,
    kContent,
    kCdata,
    kTag,
    kDoubleQuoted,
    kSingleQuoted,
    kComment,
    kInstruction
};

// Whitespace folding: a pending blank becomes one space before the next text.
enum Blank {
    // The next whitespace in content or in a value becomes a pending blank.
    kNone,
    // Written as one space if text, a start tag or a CDATA section follows; dropped by an end tag,
    // a closing quote or the end of the input.
    kPending,
    // Leading whitespace of the document, an element or a value: dropped until something else
    // resets the state.
    kSuppressed
};

bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isBlank(unsigned char c) { return c == 9 || c == 10 || c == 13 || c == 32; }
// Together with isBlank this covers every byte below 32, so text that stops at either kind reaches
// decodeRun without control bytes.
bool isForbidden(unsigned char c) { return c <= 8 || c == 11 || c == 12 || (c >= 14 && c <= 31); }

// Both constructor arguments are kept by reference and must outlive the lexer. pos_ is the read
// position, counted_ the point up to which lines and columns are counted. next() brings counted_
// up to pos_ before it looks at a token, so line() and column() still name the token's start after
// it was returned.
class Lexer {
public:
    Lexer(const std::vector<unsigned char>& bytes, const std::string& source)
        : bytes_(bytes), source_(source) {}

    Token next();

    const std::string& name() const { return name_; }
    const std::u16string& text() const { return text_; }
    bool textFromCdata() const { return fromCdata_; }
    // Where the CDATA section of the last text from a CDATA section starts.
    unsigned cdataLine() const { return cdataLine_; }
    unsigned cdataColumn() const { return cdataColumn_; }
    unsigned line() const { return line_; }
    unsigned column() const { return column_ + 1; }

    [[noreturn]] void fail(unsigned line, unsigned column, const std::string& what) const {
        throw Failure(source_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }
    [[noreturn]] void fail(const std::string& what) const { fail(line(), column(), what); }

private:
    // Gives 0 past the end, so lookahead needs no bounds checks. A real NUL byte looks the same;
    // stop() tells the two apart by pos_.
    unsigned char at(size_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }
    bool startsWith(const char* s) const {
        for (size_t i = 0; s[i]; ++i)
            if (at(pos_ + i) != static_cast<unsigned char>(s[i]))
                return false;
        return true;
    }
    // Moves the line and column count up to `to`.
    void countTo(size_t to) {
        // Counting only goes forward, and it counts bytes: a two-byte character takes two columns.
        for (; counted_ < to && counted_ < bytes_.size(); ++counted_) {
            const unsigned char c = bytes_[counted_];
            if (c == '\n') {
                ++line_;
                column_ = 0;
            } else if (c == '\t') {
                // Moves to the next multiple of 8: column_ 3 becomes 8, and 8 becomes 16.
                column_ = (column_ / 8 + 1) * 8;
            } else {
                ++column_;
            }
        }
    }
    // A stop on NUL or a forbidden byte: the end of the input, or an error.
    Token stop() {
        if (pos_ >= bytes_.size()) {
            ended_ = true;
            return kEnd;
        }
        if (at(pos_) == 0)
            fail("NUL byte in the markup");
        fail("control byte " + std::to_string(at(pos_)) + " in the markup");
    }
    // Turns a pending blank into a leading space: "a", a newline and "b" give the texts "a" and "
    // b". With an empty text only the space is written. Resetting blank_ matters there, because
    // next() then meets the same '<' again and must go on to the tag instead of emitting another
    // space.
    Token emitText(std::u16string text, bool fromCdata = false) {
        text_.clear();
        if (blank_ == kPending)
            text_ += u' ';
        text_ += text;
        blank_ = kNone;
        fromCdata_ = fromCdata;
        return kText;
    }
    void scanName() {
        const size_t begin = pos_;
        while (isNameChar(at(pos_)))
            ++pos_;
        name_.assign(bytes_.begin() + static_cast<long>(begin), bytes_.begin() + static_cast<long>(pos_));
    }
    std::u16string decodeRun(size_t begin, size_t end);
    Token reference();

    const std::vector<unsigned char>& bytes_;
    const std::string& source_;
    State state_ = kDocumentStart;
    Blank blank_ = kSuppressed;
    bool ended_ = false;
    size_t pos_ = 0;
    size_t counted_ = 0;
    unsigned line_ = 1;
    unsigned column_ = 0;
    std::string name_;
    std::u16string text_;
    bool fromCdata_ = false;
    unsigned cdataLine_ = 0;
    unsigned cdataColumn_ = 0;
};

// Decodes strictly into single UTF-16 units. Callers end a run only at ASCII bytes or the end of
// the input, so a valid sequence is never cut. Example: E2 82 AC gives 2 << 12 | 2 << 6 | 0x2C =
// 0x20AC.
std::u16string Lexer::decodeRun(size_t begin, size_t end) {
    std::u16string out;
    size_t i = begin;
    auto bad = [&](size_t where) {
        // pos_ is already past the run, but counting stopped at its start, so it can still advance
        // to exactly the offending byte.
        countTo(where);
        fail(line_, column_ + 1, "invalid UTF-8 (or a character beyond U+FFFF, U+FFFE or U+FFFF)");
    };
    // Checks the k-th byte after the lead byte against lo..hi and gives its low six bits; a
    // sequence that the end of the run cuts short is refused too.
    auto cont = [&](size_t k, unsigned char lo, unsigned char hi) {
        if (i + k >= end || at(i + k) < lo || at(i + k) > hi)
            bad(i + k);
        return static_cast<unsigned>(at(i + k) & 0x3F);
    };
    while (i < end) {
        const unsigned char b = at(i);
        if (b >= 0x20 && b <= 0x7F) {
            out += static_cast<char16_t>(b);
            i += 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // Lead bytes C0 and C1 are not accepted, since they could only spell an ASCII
            // character in two bytes.
            out += static_cast<char16_t>((b & 0x1F) << 6 | cont(1, 0x80, 0xBF));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            unsigned char lo = 0x80, hi = 0xBF;
            // A smaller second byte would encode a value below 0x800, which belongs in two bytes.
            if (b == 0xE0)
                lo = 0xA0;
            // ED A0 and above would encode the surrogates, from U+D800 on.
            if (b == 0xED)
                hi = 0x9F;
            const unsigned c1 = cont(1, lo, hi);
            unsigned char hi2 = 0xBF;
            if (b == 0xEF && at(i + 1) == 0xBF)
                hi2 = 0xBD; // U+FFFE and U+FFFF are not text
            const unsigned c2 = cont(2, 0x80, hi2);
            out += static_cast<char16_t>((b & 0x0F) << 12 | c1 << 6 | c2);
            i += 3;
        } else {
            bad(i);
        }
    }
    return out;
}

// Resolves the reference whose '&' is at pos_. pos_ moves only on success, so errors point at the
// '&'. The character goes straight to emitText: &#32; is a space that is not folded, and &lt; is
// never taken for the start of a tag.
Token Lexer::reference() {
    size_t p = pos_ + 1;
    uint32_t value = 0;
    if (at(p) == '#') {
        ++p;
        const bool hex = at(p) == 'x';
        if (hex)
            ++p;
        size_t digits = 0;
        for (;; ++p, ++digits) {
            const unsigned char c = at(p);
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                break;
            value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            // Clamping at every digit keeps the sum within 32 bits however long the number is:
            // 0x110000 * 16 + 15 is 0x110000F, which is clamped again.
            if (value > 0x10FFFF)
                value = 0x110000; // stays out of range
        }
        if (digits == 0 || at(p) != ';')
            fail("malformed character reference (&#digits; or &#xhex;)");
        if (value > 65533 || kv::IsSurrogate(value))
            fail("character reference out of range (at most 65533, no surrogates)");
        if (value < 0x20 && value != 0x09 && value != 0x0A && value != 0x0D)
            fail("character reference to a control character");
    } else {
        const size_t begin = p;
        while (isNameChar(at(p)))
            ++p;
        const std::string entity(bytes_.begin() + static_cast<long>(begin),
                                 bytes_.begin() + static_cast<long>(std::min(p, bytes_.size())));
        if (at(p) != ';')
            fail("malformed entity reference");
        if (entity == "quot")
            value = 34;
        else if (entity == "gt")
            value = 62;
        else if (entity == "lt")
            value = 60;
        else if (entity == "amp")
            value = 38;
        else if (entity == "apos")
            value = 39;
        else
            fail("unknown entity &" + entity + "; (only quot, gt, lt, amp and apos)");
    }
    pos_ = p + 1;
    return emitText(std::u16string(1, static_cast<char16_t>(value)));
}

Token Lexer::next() {
    if (ended_)
        return kEnd;
    for (;;) {
        countTo(pos_);
        const unsigned char c = at(pos_);
        switch (state_) {
        case kDocumentStart:
            if (startsWith("BXML")) {
                pos_ += 4;
                return kBinary;
            }
            if (startsWith("\xEF\xBB\xBF"))
                pos_ += 3;
            state_ = kContent;
            continue;

        case kContent:
            if (isBlank(c)) {
                ++pos_;
                // A suppressed blank stays suppressed and a pending one stays single. Comments and
                // instructions leave blank_ alone, so blanks on both sides of a comment still give
                // one space.
                if (blank_ == kNone)
                    blank_ = kPending;
                continue;
            }
            if (c == '<') {
                const unsigned char n = at(pos_ + 1);
                if (isNameStart(n)) {
                    // The space belongs to the run before the child, so it goes out first as text;
                    // pos_ stays on '<' and the next call reads the tag.
                    if (blank_ == kPending)
                        return emitText(u"");
                    ++pos_;
                    scanName();
                    state_ = kTag;
                    blank_ = kSuppressed;
                    return kStartTag;
                }
                if (n == '/' && isNameStart(at(pos_ + 2))) {
                    pos_ += 2;
                    scanName();
                    state_ = kTag;
                    // Drops whitespace before the end tag but lets whitespace after it count:
                    // "<b>x </b> y" gives "x" inside the element and " y" after it.
                    blank_ = kNone;
                    return kEndTag;
                }
                if (n == '?') {
                    pos_ += 2;
                    state_ = kInstruction;
                    continue;
                }
                if (startsWith("<!--")) {
                    pos_ += 4;
                    state_ = kComment;
                    continue;
                }
                if (startsWith("<![CDATA[")) {
                    // Emitted before the section opens, so the space counts as other text and not
                    // as CDATA text.
                    if (blank_ == kPending)
                        return emitText(u"");
                    cdataLine_ = line();
                    cdataColumn_ = column();
                    pos_ += 9;
                    state_ = kCdata;
                    blank_ = kNone;
                    continue;
                }
                fail("'<' must start a tag, an end tag, a comment, a CDATA section or a processing "
                     "instruction");
            }
            if (c == '&')
                return reference();
            if (c == 0 || isForbidden(c))
                return stop();
            {
                const size_t begin = pos_;
                while (pos_ < bytes_.size()) {
                    const unsigned char b = at(pos_);
                    if (isBlank(b) || isForbidden(b) || b == 0 || b == '&' || b == '<')
                        break;
                    ++pos_;
                }
                return emitText(decodeRun(begin, pos_));
            }

        case kCdata:
            if (startsWith("]]>")) {
                pos_ += 3;
                state_ = kContent;
                // The empty text marks the run as coming from CDATA even when the section was
                // empty.
                return emitText(u"", true);
            }
            // Tabs and newlines are kept unfolded. A ']' goes out alone so that the next one is
            // tested afresh for the closing mark: "]]]>" gives one ']' and then ends the section.
            if (c == ']' || c == '\t' || c == '\n') {
                ++pos_;
                return emitText(std::u16string(1, static_cast<char16_t>(c)), true);
            }
            // Dropped, so that CR LF in a section gives a single newline.
            if (c == '\r') {
                ++pos_;
                continue;
            }
            if (c < 32)
                return stop();
            {
                const size_t begin = pos_;
                while (pos_ < bytes_.size() && at(pos_) >= 32 && at(pos_) != ']')
                    ++pos_;
                return emitText(decodeRun(begin, pos_), true);
            }

        case kTag:
            if (isBlank(c)) {
                ++pos_;
                continue;
            }
            if (startsWith("/>")) {
                pos_ += 2;
                state_ = kContent;
                blank_ = kNone;
                return kEmptyTagEnd;
            }
            // blank_ stays as the tag set it: suppressed after a start tag, none after an end tag.
            if (c == '>') {
                ++pos_;
                state_ = kContent;
                return kTagEnd;
            }
            if (isNameStart(c)) {
                scanName();
                return kAttributeName;
            }
            if (c == '=') {
                // Looks ahead without moving pos_, so a missing quote is reported at the '='.
                size_t p = pos_ + 1;
                while (isBlank(at(p)))
                    ++p;
                if (at(p) != '"' && at(p) != '\'')
                    fail("'=' must be followed by a quoted value");
                state_ = at(p) == '"' ? kDoubleQuoted : kSingleQuoted;
                pos_ = p + 1;
                blank_ = kSuppressed;
                return kValueStart;
            }
            if (c == 0)
                return stop();
            if (c < 0x21 || c > 0x7E)
                fail("unexpected byte " + std::to_string(c) + " inside a tag");
            fail(std::string("unexpected character '") + static_cast<char>(c) + "' inside a tag");

        case kDoubleQuoted:
        case kSingleQuoted: {
            const unsigned char quote = state_ == kDoubleQuoted ? '"' : '\'';
            if (c == quote) {
                ++pos_;
                state_ = kTag;
                // Discards a pending blank, which trims the end of the value, and restores the
                // state the start tag had set for the element's content.
                blank_ = kSuppressed;
                continue;
            }
            if (isBlank(c)) {
                ++pos_;
                if (blank_ == kNone)
                    blank_ = kPending;
                continue;
            }
            if (c == '&')
                return reference();
            if (c == '<')
                fail("'<' in an attribute value (write &lt;)");
            if (c == 0 || isForbidden(c))
                return stop();
            // The other kind of quote is ordinary text here.
            const size_t begin = pos_;
            while (pos_ < bytes_.size()) {
                const unsigned char b = at(pos_);
                if (isBlank(b) || isForbidden(b) || b == 0 || b == '&' || b == '<' || b == quote)
                    break;
                ++pos_;
            }
            return emitText(decodeRun(begin, pos_));
        }

        case kComment:
        case kInstruction: {
            const char* close = state_ == kComment ? "-->" : "?>";
            if (startsWith(close)) {
                pos_ += state_ == kComment ? 3 : 2;
                state_ = kContent;
                continue;
            }
            if (c == 0 || isForbidden(c))
                return stop();
            ++pos_;
            continue;
        }
        }
    }
}

class Parser {
public:
    Parser(const std::vector<unsigned char>& bytes, const std::string& source) : lexer_(bytes, source) {}

    std::unique_ptr<MarkupElement> document() {
        token_ = lexer_.next();
        if (token_ == kBinary)
            lexer_.fail("the input is binary markup already");
        if (token_ == kEnd)
            lexer_.fail("no root element");
        // Whitespace cannot arrive here as text, since blank_ starts out suppressed.
        if (token_ == kText)
            lexer_.fail("text before the root element");
        if (token_ != kStartTag)
            lexer_.fail("expected the root element");
        auto root = startElement();
        element(*root, 1);
        if (token_ != kEnd)
            lexer_.fail("only whitespace, comments and processing instructions may follow the root element");
        return root;
    }

private:
    // Name and position are taken before next() replaces them with those of the following token.
    std::unique_ptr<MarkupElement> startElement() {
        auto e = std::make_unique<MarkupElement>();
        e->name = lexer_.name();
        e->line = lexer_.line();
        e->column = lexer_.column();
        token_ = lexer_.next();
        return e;
    }

    std::string where(const MarkupElement& e) const {
        return "<" + e.name + "> (line " + std::to_string(e.line) + " column " + std::to_string(e.column) +
               ")";
    }

    // Entered with the token after the tag name in token_, and left with the first token after the
    // whole element, which the caller examines next.
    void element(MarkupElement& e, size_t depth) {
        while (token_ == kAttributeName) {
            // A copy is needed: the loop that collects the value ends by reading the next token,
            // which may already have put the following attribute's name into the lexer.
            const std::string name = lexer_.name();
            for (const auto& a : e.attributes)
                if (a.first == name)
                    lexer_.fail("duplicate attribute " + name + " of " + where(e));
            token_ = lexer_.next();
            if (token_ != kValueStart)
                lexer_.fail("attribute " + name + " needs '=' and a quoted value");
            std::u16string value;
            for (token_ = lexer_.next(); token_ == kText; token_ = lexer_.next())
                value += lexer_.text();
            e.attributes.emplace_back(name, std::move(value));
        }
        // One run before any child and one more after each child keep runs one longer than
        // children, even where there is no text: "<a>x<b/></a>" has the runs "x" and "". The
        // binary writer indexes runs[i + 1] on this rule.
        e.runs.emplace_back();
        if (token_ == kEmptyTagEnd) {
            token_ = lexer_.next();
            return;
        }
        if (token_ != kTagEnd)
            lexer_.fail("expected '>' or '/>' to end the start tag of " + where(e));
        token_ = lexer_.next();
        for (;;) {
            switch (token_) {
            case kText: {
                MarkupRun& run = e.runs.back();
                if (lexer_.textFromCdata()) {
                    // Only the first CDATA section of a run sets its position, which the binary
                    // writer uses in its error message.
                    if (!run.fromCdata) {
                        run.line = lexer_.cdataLine();
                        run.column = lexer_.cdataColumn();
                    }
                    run.fromCdata = true;
                } else {
                    run.fromOther = true;
                }
                run.text += lexer_.text();
                token_ = lexer_.next();
                break;
            }
            case kStartTag: {
                // The root has depth 1, so exactly kMaxMarkupDepth levels are accepted. This also
                // bounds the recursion here and in code that walks the tree.
                if (depth >= kMaxMarkupDepth)
                    lexer_.fail("elements nested deeper than " + std::to_string(kMaxMarkupDepth));
                e.children.push_back(startElement());
                element(*e.children.back(), depth + 1);
                e.runs.emplace_back();
                break;
            }
            case kEndTag:
                if (lexer_.name() != e.name)
                    lexer_.fail("end tag </" + lexer_.name() + "> does not match " + where(e));
                token_ = lexer_.next();
                // The lexer reads the rest of an end tag like a start tag, so blanks before '>'
                // pass, while an attribute or "/>" is refused here.
                if (token_ != kTagEnd)
                    lexer_.fail("expected '>' to end the end tag </" + e.name);
                token_ = lexer_.next();
                return;
            case kEnd:
                lexer_.fail("end of input inside " + where(e));
            default:
                lexer_.fail("unexpected token inside " + where(e));
            }
        }
    }

    Lexer lexer_;
    Token token_ = kEnd;
};

} // namespace

std::unique_ptr<MarkupElement> readTextMarkup(const std::vector<unsigned char>& bytes,
                                              const std::string& sourceName) {
    // The temporary Parser refers to both arguments only until this statement ends; the caller
    // owns the returned tree.
    return Parser(bytes, sourceName).document();
}

} // namespace kvtool
