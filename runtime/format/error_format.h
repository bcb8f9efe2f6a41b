// Errors as texts for people: messages, the error dialog's message and
// advice, the "error" field of message patterns, text and HTML dumps of a
// chain, and the names of enumeration values.
#pragma once

#include "runtime/common/error.h"
#include "runtime/format/message_format.h"
#include "runtime/processor/string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Processor {

// The error's own text; when empty, the text of its code (file and resource
// errors, class 4); else empty.
String ErrorCodeText(const Common::Error& error);
// The error's own text; when empty and the code's class is 4, ErrorCodeText.
String ErrorMessageText(const Common::Error& error);
// A parameter as text: UTF-16 or 8-bit (ICU's default code page), quoted
// when asked; else the number parameter as "10 (0xA)".
String ErrorParameterText(const Common::Error& error, const char* name, bool quote);
// ErrorMessageText + " (0x" + the code in hexadecimal + ")".
String ErrorHeadline(const Common::Error& error);
// The headline, the parameters, the tag and, below, the cause's dump.
String ErrorDumpText(const Common::Error& error);
// The same in rich-text markup; texts and parameters are escaped.
String ErrorDumpHtml(const Common::Error& error);
// What the error dialog shows: message and advice; answers the code (an
// error of class 14 or 18 shows the error it wraps; no error: message 906
// and 0x10000).
uint32_t GetErrorText(const Common::Error& error, String& message, String& advice);

// Plain text made safe for rich-text markup: "&", "<", ">", quotes and the
// raw-mode mark U+F800 become character references.
String EscapeMarkup(const icu::UnicodeString& text);

// The "error" field: styles full, code, tag, message, field (the parameter
// named by the field's next part).
class SubformatError : public SubformatBase {
public:
    int32_t Format(const Variant& value, String& result, const MessageField& field) override;
};

class ErrorFormat {
public:
    virtual int32_t FormatText(String& out, const Common::Error& error) {
        (void)out, (void)error;
        return 0;
    }
    virtual int32_t FormatHtml(String& out, const Common::Error& error) {
        (void)out, (void)error;
        return 0;
    }
    virtual ~ErrorFormat() = default;
};

class ErrorFormatImpl : public ErrorFormat {
public:
    int32_t FormatText(String& out, const Common::Error& error) override;
    int32_t FormatHtml(String& out, const Common::Error& error) override;
};

struct EnumEntryValue {
    std::string name;
    int32_t value;
};

// "Name", "Name=5": the name up to a blank, "=" or tab; the number after it,
// else the counter. The counter then goes one past the value.
EnumEntryValue EnumEntry(const char* description, int32_t& counter);

class EnumNameTable {
public:
    EnumNameTable(const char* const* descriptions, int count, const char* name);
    const std::vector<EnumEntryValue>& Entries() const { return entries_; }
    const std::string& Name() const { return name_; }

private:
    std::vector<EnumEntryValue> entries_;
    std::string name_;
};

// The name of the first entry with the value; throws code 0x10073 (with
// "ErrorValue" and "EnumTypeName") when there is none.
std::string EnumValueName(const EnumNameTable& table, int32_t value);

} // namespace Processor
