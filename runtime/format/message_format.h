// Message patterns formatted with Variant arguments.
//
// A field is "{" index ["," keyword ["," style ["," extra]]] "}"; text
// outside fields is copied; U+F800 switches a literal mode on and off (the
// marks are dropped outside fields and kept inside them); a "{" inside a
// field starts a nested field that is formatted first, so that
// "{0,choice,0#none|0<{0} items}" substitutes argument 0 into the
// alternative. Keywords: number, date, time, date_time, choice, concord,
// error, size, ellipsis, path_ellipsis, time_span; a field without a keyword
// renders its argument by type. A missing argument leaves "{index}" in the
// text; an unknown keyword leaves nothing.
#pragma once

#include "runtime/processor/string.h"
#include "runtime/processor/variant.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>
#include <memory>

namespace FX {
class FXWString;
}

namespace Processor {

// The parts of one field: 0 the text before it, 1 index, 2 keyword, 3 style,
// 4 extra; count is the number of the last part reached (1 to 4).
struct MessageField {
    const String* const* parts;
    int count;
    const String& Part(int k) const { return *parts[k]; }
};

class SubformatBase {
public:
    // Appends to result; answers its length, or 0 when nothing was appended.
    virtual int32_t Format(const Variant& value, String& result, const MessageField& field) = 0;
    virtual ~SubformatBase() = default;
};

class MessageFormat {
public:
    // Appends to result (not cleared); answers its length.
    virtual int32_t Format(String& result, const String& pattern, const Variant* args, int32_t count) = 0;
    virtual ~MessageFormat() = default;
    // Answers the full length; at most capacity units are copied.
    virtual int32_t FormatToBuffer(char16_t* buffer, int32_t capacity, const char16_t* pattern,
                                   int32_t length, const Variant* args, int32_t count);
};

class MessageBuffer;
class DirectSubformat;

class MessageFormatImpl : public MessageFormat {
public:
    // Nested fields deeper than this are ordinary text.
    static constexpr int kMaxDepth = 32;

    MessageFormatImpl();
    ~MessageFormatImpl() override;
    int32_t Format(String& result, const String& pattern, const Variant* args, int32_t count) override;
    // The same into a buffer (appended to), the pattern given by its units.
    void FormatInto(MessageBuffer& out, const char16_t* pattern, int32_t length, const Variant* args,
                    int32_t count);
    // Replaces an older subformat of the same keyword.
    void Register(const String& keyword, std::unique_ptr<SubformatBase> subformat);

private:
    struct Piece;
    struct Field;
    struct Compiled;
    struct Scan;
    struct Keyword {
        String name;
        std::unique_ptr<SubformatBase> format;
        DirectSubformat* direct; // the same object when it writes straight into the buffer
    };
    struct PatternHash {
        size_t operator()(const String& s) const { return static_cast<size_t>(s.hashCode()); }
    };
    static void AddText(std::vector<Piece>& pieces, const char16_t* text, int32_t start, int32_t length);
    std::unique_ptr<Field> CompileField(const String& pattern, int32_t& pos, int depth) const;
    std::unique_ptr<Compiled> Compile(const String& pattern) const;
    // The keyword's place in the table (white space around it ignored), or -1.
    int FindKeyword(const String& keyword) const;
    void Evaluate(Scan& scan, const std::vector<Piece>& pieces, MessageBuffer& out);
    // keyword: its place in the table, or -1 (not used when n is 1).
    void FormatField(Scan& scan, const String* const* parts, int n, int32_t index, int keyword,
                     MessageBuffer& out);

    // In registration order (number, date, time, date_time, choice, concord,
    // error, size, ellipsis, path_ellipsis, time_span); exact, case-sensitive.
    std::vector<Keyword> keywords_;
    std::unique_ptr<DirectSubformat> simple_;
    // Compiled forms of recent patterns (their keywords found in the table
    // as it stood: a new keyword drops them).
    std::unordered_map<String, std::shared_ptr<Compiled>, PatternHash> compiled_;
    String lastPattern_;
    std::shared_ptr<Compiled> last_;
};

std::unique_ptr<MessageFormat> CreateMessageFormat();

// result is emptied first.
void FormatMessage(String& result, const String& pattern, const Variant* args, int32_t count);
void FormatMessageWithArg(String& result, const String& pattern, const Variant& arg);
void FormatMessageWithTwoArgs(String& result, const String& pattern, const Variant& first,
                              const Variant& second);
FX::FXWString FormatMessageFX(const FX::FXWString& pattern, const Variant* args, int32_t count);
// One TLong argument.
FX::FXWString FormatMessageWithInt(const FX::FXWString& pattern, int32_t value);

// The plural category of a number under the rule of message 1503: "0" three
// forms (0 one, 1 few, 2 many), else two (0 exactly one, 1 other).
int32_t PluralCategory(double value);
// The same under the given rule number.
int32_t PluralCategory(double value, int32_t rule);

} // namespace Processor
