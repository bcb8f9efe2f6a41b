// The pattern compiler, the formatter with its compiled-pattern cache, and the
// per-thread formatters of the convenience functions. The subformats are in
// message_subformats.cpp.
#include "runtime/format/message_format.h"

#include "platform/toolkit/fxwstring.h"
#include "runtime/format/message_subformats.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <limits>
#include <new>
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

// ---- The buffer ----------------------------------------------------------

void MessageBuffer::Grow(size_t count) {
    constexpr size_t kMost = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    if (count > kMost - length_)
        throw std::bad_alloc(); // longer than any string can be
    const size_t capacity = std::min(std::max(capacity_ * 2, length_ + count), kMost);
    std::unique_ptr<char16_t[]> heap(new char16_t[capacity]);
    std::memcpy(heap.get(), data_, sizeof(char16_t) * length_);
    heap_ = std::move(heap);
    data_ = heap_.get();
    capacity_ = capacity;
}

void MessageBuffer::Flush() {
    if (target_ != nullptr && length_ != 0) {
        target_->append(data_, static_cast<int32_t>(length_));
        length_ = 0;
    }
}

void MessageBuffer::Run(SubformatBase& format, const Variant& value, const MessageField& field) {
    if (target_ != nullptr) {
        Flush();
        format.Format(value, *target_, field);
        return;
    }
    String text;
    format.Format(value, text, field);
    Append(text);
}

struct MessageFormatImpl::Scan {
    const Variant* args;
    int32_t count;
};

MessageFormatImpl::MessageFormatImpl() { RegisterStandardSubformats(*this); }

MessageFormatImpl::~MessageFormatImpl() = default;

void MessageFormatImpl::Register(const String& keyword, std::unique_ptr<SubformatBase> subformat) {
    DirectSubformat* direct = dynamic_cast<DirectSubformat*>(subformat.get());
    for (Keyword& entry : keywords_)
        if (entry.name == keyword) {
            entry.format = std::move(subformat);
            entry.direct = direct;
            return;
        }
    keywords_.push_back(Keyword{keyword, std::move(subformat), direct});
    compiled_.clear();
    last_.reset();
}

int MessageFormatImpl::FindKeyword(const String& keyword) const {
    int32_t start = 0, end = keyword.length();
    while (start < end && u_isWhitespace(keyword.charAt(start)))
        ++start;
    while (end > start && u_isWhitespace(keyword.charAt(end - 1)))
        --end;
    for (size_t k = 0; k < keywords_.size(); ++k) {
        const String& name = keywords_[k].name;
        if (name.length() == end - start && keyword.compare(start, end - start, name) == 0)
            return static_cast<int>(k);
    }
    return -1;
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
    // A closed field whose parts are each one text (or none) is read once:
    // its parts as they stand, its argument and its keyword's place.
    bool plain = false;
    const String* texts[5] = {};
    int32_t index = -1;
    int keyword = -1;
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
                                                                          int depth) const {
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
    if (field->closed) {
        static const String empty;
        field->plain = true;
        for (int k = 0; k < 5; ++k) {
            const std::vector<Piece>& part = field->parts[k];
            field->texts[k] = &empty;
            if (part.size() == 1 && !part[0].field)
                field->texts[k] = &part[0].text;
            else if (!part.empty())
                field->plain = false;
        }
        if (field->plain) {
            field->index = PartNumber(*field->texts[1]);
            field->keyword = n > 1 ? FindKeyword(*field->texts[2]) : -1;
        }
    }
    return field;
}

std::unique_ptr<MessageFormatImpl::Compiled> MessageFormatImpl::Compile(const String& pattern) const {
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

void MessageFormatImpl::Evaluate(Scan& scan, const std::vector<Piece>& pieces, MessageBuffer& out) {
    for (const Piece& piece : pieces) {
        if (!piece.field) {
            out.Append(piece.text);
            continue;
        }
        const Field& field = *piece.field;
        if (!field.closed) {
            Evaluate(scan, field.parts[field.n], out);
            continue;
        }
        if (field.plain) {
            FormatField(scan, field.texts, field.n, field.index, field.keyword, out);
            continue;
        }
        // A part that is one text is used as it stands; the others are
        // formatted into texts made only for them.
        String texts[5];
        const String* parts[5];
        for (int k = 0; k < 5; ++k) {
            const std::vector<Piece>& part = field.parts[k];
            parts[k] = field.texts[k];
            if (k >= 1 && k <= field.n && !part.empty() && (part.size() != 1 || part[0].field)) {
                MessageBuffer text(&texts[k]);
                Evaluate(scan, part, text);
                text.Flush();
                parts[k] = &texts[k];
            }
        }
        FormatField(scan, parts, field.n, PartNumber(*parts[1]), field.n > 1 ? FindKeyword(*parts[2]) : -1,
                    out);
    }
}

void MessageFormatImpl::FormatInto(MessageBuffer& out, const char16_t* pattern, int32_t length,
                                   const Variant* args, int32_t count) {
    Scan scan{args, count};
    String text; // the pattern in place, read only
    text.setTo(false, pattern, length);
    // Patterns from outside can be long: only short ones are kept.
    constexpr int32_t kKeptLength = 4096;
    constexpr size_t kKeptPatterns = 64;
    if (length > kKeptLength) {
        std::unique_ptr<Compiled> compiled = Compile(text);
        Evaluate(scan, compiled->pieces, out);
        return;
    }
    // Held while formatting: a nested call on this formatter may not drop it.
    std::shared_ptr<Compiled> held;
    if (last_ && lastPattern_.length() == length &&
        (length == 0 || std::equal(pattern, pattern + length, lastPattern_.getBuffer()))) {
        held = last_;
    } else {
        auto it = compiled_.find(text);
        if (it == compiled_.end()) {
            if (compiled_.size() >= kKeptPatterns)
                compiled_.clear();
            it = compiled_.emplace(String(pattern, length), Compile(text)).first;
        }
        held = it->second;
        last_ = held;
        lastPattern_.setTo(pattern, length);
    }
    Evaluate(scan, held->pieces, out);
}

int32_t MessageFormatImpl::Format(String& result, const String& pattern, const Variant* args, int32_t count) {
    MessageBuffer out(&result);
    try {
        FormatInto(out, pattern.getBuffer(), pattern.length(), args, count);
    } catch (...) {
        out.Flush(); // what was formatted before the failure stays, as it always did
        throw;
    }
    out.Flush();
    return result.length();
}

void MessageFormatImpl::FormatField(Scan& scan, const String* const* parts, int n, int32_t index, int keyword,
                                    MessageBuffer& out) {
    out.Append(*parts[0]);
    if (index < 0 || index >= scan.count || scan.args == nullptr) {
        out.Append(u'{');
        out.Append(*parts[1]);
        out.Append(u'}');
        return;
    }
    const Variant& arg = scan.args[index];
    MessageField field{parts, n};
    SubformatBase* format;
    DirectSubformat* direct;
    if (n == 1) {
        if (!simple_)
            simple_ = NewDefaultSubformat();
        format = direct = simple_.get();
    } else if (keyword < 0) {
        return;
    } else {
        format = keywords_[static_cast<size_t>(keyword)].format.get();
        direct = keywords_[static_cast<size_t>(keyword)].direct;
    }
    if (direct == nullptr || !direct->Append(arg, field, out))
        out.Run(*format, arg, field);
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

// Runs the formatting on one of the thread's formatters.
template <class Run>
void WithFormatter(Run&& run) {
    FormatterCache& cache = Cache();
    std::unique_ptr<MessageFormatImpl> format = cache.Take();
    run(*format);
    cache.Give(std::move(format));
}

} // namespace

void FormatMessage(String& result, const String& pattern, const Variant* args, int32_t count) {
    result.remove();
    WithFormatter([&](MessageFormatImpl& format) { format.Format(result, pattern, args, count); });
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

FX::FXWString FormatMessageFX(const FX::FXWString& pattern, const Variant* args, int32_t count) {
    // The pattern is read in place; the text is made in the buffer and
    // copied once into the result.
    MessageBuffer out(nullptr);
    WithFormatter([&](MessageFormatImpl& format) {
        format.FormatInto(out, pattern.data(), static_cast<int32_t>(pattern.length()), args, count);
    });
    return FX::FXWString(out.Data(), out.Length());
}

FX::FXWString FormatMessageWithInt(const FX::FXWString& pattern, int32_t value) {
    Variant args[1] = {Variant(value)};
    FX::FXWString text = FormatMessageFX(pattern, args, 1);
    args[0].Clear();
    return text;
}

} // namespace Processor
