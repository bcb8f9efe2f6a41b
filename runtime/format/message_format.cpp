// The pattern compiler, the formatter with its compiled-pattern cache, and the
// per-thread formatters of the convenience functions. The subformats are in
// message_subformats.cpp.
#include "runtime/format/message_format.h"

#include "platform/toolkit/fxwstring.h"
#include "runtime/format/message_subformats.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Processor {

// ---- The formatter -----------------------------------------------------

int32_t MessageFormat::FormatToBuffer(char16_t* buffer, int32_t capacity, const char16_t* pattern,
                                      int32_t length, const Variant* args, int32_t count) {
    String text;
    Format(text, String(pattern, length), args, count);
    UErrorCode status = U_ZERO_ERROR;
    text.extract(buffer, std::max(capacity, 0), status);
    return text.length();
}

struct MessageFormatImpl::Scan {
    const String& pattern;
    const Variant* args;
    int32_t count;
};

MessageFormatImpl::MessageFormatImpl() { RegisterStandardSubformats(*this); }

MessageFormatImpl::~MessageFormatImpl() = default;

void MessageFormatImpl::Register(const String& keyword, std::unique_ptr<SubformatBase> subformat) {
    for (auto& entry : keywords_)
        if (entry.first == keyword) {
            entry.second = std::move(subformat);
            return;
        }
    keywords_.emplace_back(keyword, std::move(subformat));
}

// A pattern is compiled once into its texts and fields, then formatted from
// that form; the compiled forms of recent patterns are kept.
//
// The compiled form follows the scan of the pattern exactly: a field's parts
// are pieces of text and nested fields (formatted first, their text becoming
// part of the enclosing part); a field that the pattern leaves open gives
// only its current part, and the text before such a field is dropped.
struct MessageFormatImpl::Piece {
    String text;
    std::unique_ptr<Field> field; // set for a field
};

struct MessageFormatImpl::Field {
    std::vector<Piece> parts[5]; // 1 index, 2 keyword, 3 style, 4 extra
    int n = 1;
    bool closed = false;
};

struct MessageFormatImpl::Compiled {
    std::vector<Piece> pieces;
};

void MessageFormatImpl::AddText(std::vector<Piece>& pieces, const char16_t* text, int32_t start,
                                int32_t length) {
    if (length <= 0)
        return;
    if (pieces.empty() || pieces.back().field)
        pieces.emplace_back();
    pieces.back().text.append(text, start, length);
}

// Compiles from the "{" at pos up to its closing "}" (left at pos), or to
// the end of the pattern.
std::unique_ptr<MessageFormatImpl::Field> MessageFormatImpl::CompileField(const String& pattern, int32_t& pos,
                                                                          int depth) {
    auto field = std::make_unique<Field>();
    const int32_t length = pattern.length();
    const char16_t* text = pattern.getBuffer();
    int n = 1;
    bool literal = false;
    for (++pos; pos < length; ++pos) {
        char16_t c = text[pos];
        if (c == kLiteralMark) {
            literal = !literal;
            AddText(field->parts[n], &c, 0, 1);
        } else if (literal) {
            int32_t end = pos + 1;
            while (end < length && text[end] != kLiteralMark)
                ++end;
            AddText(field->parts[n], text, pos, end - pos);
            pos = end - 1;
        } else if (c == u'{') {
            if (depth + 1 < kMaxDepth) {
                Piece piece;
                piece.field = CompileField(pattern, pos, depth + 1);
                field->parts[n].push_back(std::move(piece));
                if (pos >= length)
                    break;
            } else {
                AddText(field->parts[n], &c, 0, 1);
            }
        } else if (c == u'}') {
            field->closed = true;
            break;
        } else if (c == u',') {
            if (n < 4)
                ++n;
        } else {
            int32_t end = pos + 1;
            while (end < length) {
                char16_t d = text[end];
                if (d == kLiteralMark || d == u'{' || d == u'}' || d == u',')
                    break;
                ++end;
            }
            AddText(field->parts[n], text, pos, end - pos);
            pos = end - 1;
        }
    }
    field->n = n;
    return field;
}

std::unique_ptr<MessageFormatImpl::Compiled> MessageFormatImpl::Compile(const String& pattern) {
    auto compiled = std::make_unique<Compiled>();
    const int32_t length = pattern.length();
    const char16_t* text = pattern.getBuffer();
    // The text before a field waits for the field to close.
    std::vector<Piece> before;
    bool literal = false;
    for (int32_t pos = 0; pos < length; ++pos) {
        char16_t c = text[pos];
        if (c == kLiteralMark) {
            literal = !literal; // the mark itself is dropped outside fields
        } else if (literal) {
            int32_t end = pos + 1;
            while (end < length && text[end] != kLiteralMark)
                ++end;
            AddText(before, text, pos, end - pos);
            pos = end - 1;
        } else if (c == u'{') {
            std::unique_ptr<Field> field = CompileField(pattern, pos, 0);
            if (!field->closed) {
                // Open at the end: only its current part is shown.
                std::vector<Piece>& last = field->parts[field->n];
                for (Piece& piece : last)
                    compiled->pieces.push_back(std::move(piece));
                return compiled;
            }
            for (Piece& piece : before)
                compiled->pieces.push_back(std::move(piece));
            before.clear();
            Piece piece;
            piece.field = std::move(field);
            compiled->pieces.push_back(std::move(piece));
        } else {
            int32_t end = pos + 1;
            while (end < length && text[end] != kLiteralMark && text[end] != u'{')
                ++end;
            AddText(before, text, pos, end - pos);
            pos = end - 1;
        }
    }
    for (Piece& piece : before)
        compiled->pieces.push_back(std::move(piece));
    return compiled;
}

void MessageFormatImpl::Evaluate(Scan& scan, const std::vector<Piece>& pieces, String& out) {
    for (const Piece& piece : pieces) {
        if (!piece.field) {
            out.append(piece.text);
            continue;
        }
        const Field& field = *piece.field;
        if (!field.closed) {
            Evaluate(scan, field.parts[field.n], out);
            continue;
        }
        // A part that is one text is used as it stands; the others are
        // formatted into texts made only for them.
        static const String empty;
        const String* parts[5] = {&empty, &empty, &empty, &empty, &empty};
        bool plain = true;
        for (int k = 1; k <= field.n; ++k) {
            const std::vector<Piece>& part = field.parts[k];
            if (part.size() == 1 && !part[0].field)
                parts[k] = &part[0].text;
            else if (!part.empty())
                plain = false;
        }
        if (plain) {
            FormatField(scan, parts, field.n, out);
            continue;
        }
        String texts[5];
        for (int k = 1; k <= field.n; ++k) {
            const std::vector<Piece>& part = field.parts[k];
            if (!part.empty() && (part.size() != 1 || part[0].field)) {
                Evaluate(scan, part, texts[k]);
                parts[k] = &texts[k];
            }
        }
        FormatField(scan, parts, field.n, out);
    }
}

namespace {

// Both bogus, or neither bogus with the same code units (String's equality,
// compared here without a call into the library).
bool SameUnits(const String& a, const String& b) {
    const int32_t n = a.length();
    if (n != b.length() || a.isBogus() != b.isBogus())
        return false;
    const char16_t* x = a.getBuffer();
    const char16_t* y = b.getBuffer();
    return n == 0 || (x && y && std::equal(x, x + n, y));
}

} // namespace

int32_t MessageFormatImpl::Format(String& result, const String& pattern, const Variant* args, int32_t count) {
    Scan scan{pattern, args, count};
    // Patterns from outside can be long: only short ones are kept.
    constexpr int32_t kKeptLength = 4096;
    constexpr size_t kKeptPatterns = 64;
    if (pattern.length() > kKeptLength) {
        std::unique_ptr<Compiled> compiled = Compile(pattern);
        Evaluate(scan, compiled->pieces, result);
        return result.length();
    }
    // Held while formatting: a nested call on this formatter may not drop it.
    std::shared_ptr<Compiled> held;
    if (last_ && SameUnits(pattern, lastPattern_)) {
        held = last_;
    } else {
        auto it = compiled_.find(pattern);
        if (it == compiled_.end()) {
            if (compiled_.size() >= kKeptPatterns)
                compiled_.clear();
            it = compiled_.emplace(pattern, Compile(pattern)).first;
        }
        held = it->second;
        last_ = held;
        lastPattern_ = pattern;
    }
    Evaluate(scan, held->pieces, result);
    return result.length();
}

void MessageFormatImpl::FormatField(Scan& scan, const String* const* parts, int n, String& result) {
    result.append(*parts[0]);
    int32_t index = PartNumber(*parts[1]);
    if (index < 0 || index >= scan.count || scan.args == nullptr) {
        result.append(u'{').append(*parts[1]).append(u'}');
        return;
    }
    const Variant& arg = scan.args[index];
    MessageField field{parts, n};
    if (n == 1) {
        if (!simple_)
            simple_ = NewDefaultSubformat();
        simple_->Format(arg, result, field);
        return;
    }
    // The keyword without the white space around it, compared in place.
    const String& keyword = *parts[2];
    int32_t start = 0, end = keyword.length();
    while (start < end && u_isWhitespace(keyword.charAt(start)))
        ++start;
    while (end > start && u_isWhitespace(keyword.charAt(end - 1)))
        --end;
    for (auto& entry : keywords_)
        if (entry.first.length() == end - start && keyword.compare(start, end - start, entry.first) == 0) {
            entry.second->Format(arg, result, field);
            return;
        }
}

std::unique_ptr<MessageFormat> CreateMessageFormat() { return std::make_unique<MessageFormatImpl>(); }

// ---- Convenience functions ---------------------------------------------

namespace {

// Formatters are reused by later calls on the same thread (their ICU
// formatters are costly to make); a nested call, such as an error argument
// formatting its own texts, takes another one. A change of ICU's default
// locale retires the kept ones; their date formatters follow a change of
// the default time zone themselves (DateFormatICU).
class FormatterCache {
public:
    std::unique_ptr<MessageFormatImpl> Take() {
        // ICU keeps one default-locale object per name: a new address may
        // still be the same locale.
        const icu::Locale* current = &icu::Locale::getDefault();
        if (current != localeObject_) {
            if (locale_ != current->getName()) {
                free_.clear();
                locale_ = current->getName();
            }
            localeObject_ = current;
        }
        if (free_.empty())
            return std::make_unique<MessageFormatImpl>();
        std::unique_ptr<MessageFormatImpl> f = std::move(free_.back());
        free_.pop_back();
        return f;
    }
    void Give(std::unique_ptr<MessageFormatImpl> f) {
        if (free_.size() < 4)
            free_.push_back(std::move(f));
    }

private:
    std::vector<std::unique_ptr<MessageFormatImpl>> free_;
    std::string locale_;
    const icu::Locale* localeObject_ = nullptr;
};

FormatterCache& Cache() {
    thread_local FormatterCache cache;
    return cache;
}

} // namespace

void FormatMessage(String& result, const String& pattern, const Variant* args, int32_t count) {
    result.remove();
    // Room for the pattern and some argument text, so that the result grows
    // at most rarely.
    if (result.getBuffer(pattern.length() + 64) != nullptr)
        result.releaseBuffer(0);
    FormatterCache& cache = Cache();
    std::unique_ptr<MessageFormatImpl> format = cache.Take();
    format->Format(result, pattern, args, count);
    cache.Give(std::move(format));
}

void FormatMessageWithArg(String& result, const String& pattern, const Variant& arg) {
    Variant args[1] = {arg};
    FormatMessage(result, pattern, args, 1);
}

void FormatMessageWithTwoArgs(String& result, const String& pattern, const Variant& first,
                              const Variant& second) {
    Variant args[2] = {first, second};
    FormatMessage(result, pattern, args, 2);
}

namespace {

// The text a thread makes its results in, so that its storage is reused by
// the next call. Once the thread's objects are being destroyed, calls use a
// text of their own (the flag stays readable to the thread's very end).
thread_local bool keptTextGone = false;
struct KeptText {
    String text;
    bool inUse = false;
    ~KeptText() { keptTextGone = true; }
};
thread_local KeptText keptText;

} // namespace

FX::FXWString FormatMessageFX(const FX::FXWString& pattern, const Variant* args, int32_t count) {
    // The pattern is read in place (a read-only alias of its units). A
    // nested call (from an argument's own formatting) uses a text of its own.
    KeptText* kept = keptTextGone || keptText.inUse ? nullptr : &keptText;
    String own;
    String& result = kept ? kept->text : own;
    if (kept)
        kept->inUse = true;
    String alias;
    alias.setTo(false, pattern.data(), pattern.length());
    try {
        FormatMessage(result, alias, args, count);
    } catch (...) {
        if (kept)
            kept->inUse = false;
        throw;
    }
    FX::FXWString text(result.getBuffer(), result.length());
    if (kept) {
        if (kept->text.getCapacity() > 4096)
            kept->text = String(); // a text that grew very long is not kept
        kept->inUse = false;
    }
    return text;
}

FX::FXWString FormatMessageWithInt(const FX::FXWString& pattern, int32_t value) {
    Variant args[1] = {Variant(value)};
    FX::FXWString text = FormatMessageFX(pattern, args, 1);
    args[0].Clear();
    return text;
}

} // namespace Processor
