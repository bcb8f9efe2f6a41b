/*
 * Turns error objects into text: one-line messages, dumps that follow the chain of causes as plain
 * text or HTML, and single fields picked by a message pattern. The text an error carries itself
 * comes first, and a table of stored messages fills in for file and resource errors. The dump,
 * headline and parameter functions build on each other, with markup escaped only on the HTML path.
 * The last part is separate: it reads enum descriptions into name and value pairs and looks names
 * up by value.
 */
#include "runtime/format/error_format.h"

#include "platform/toolkit/cnumbers.h"
#include "runtime/format/locale_context.h"
#include "runtime/format/message_text.h"
#include "runtime/format/number_format.h"

#include <cstring>

namespace Processor {

namespace {

// Pairs a full error code with a FormatMessages text id. The upper 16 bits of a code are its
// class, so 0x40001 is number 1 of class 4.
struct CodeText {
    uint32_t code;
    unsigned id;
};

// Texts of the file and resource errors (class 4).
const CodeText kFileErrorTexts[] = {
    {0x40001, 2086}, {0x40002, 2074}, {0x40003, 2092}, {0x40004, 2073}, {0x40005, 2090},
    {0x40006, 2084}, {0x40007, 2083}, {0x40008, 2087}, {0x40009, 2088}, {0x4000a, 2071},
    {0x4000b, 2081}, {0x4000c, 2085}, {0x4000d, 2070}, {0x4000e, 2091}, {0x4000f, 2069},
    {0x40010, 2072}, {0x40011, 2079}, {0x40012, 2080}, {0x40013, 2067}, {0x40014, 2066},
    {0x40015, 2076}, {0x40016, 2077}, {0x40017, 2075}, {0x40019, 2068}, {0x4001a, 2089},
};

String OwnText(const Common::Error& error) {
    String text;
    error.GetText(text);
    return text;
}

// Writes the bare digits; callers put "0x" in front themselves.
String HexText(const Variant& value) {
    String text;
    NumberFormatHEX(16).Format(text, value, 0);
    return text;
}

String TagLine(const Common::Error& error) {
    String text(u"\n    Tag = 0x");
    text.append(HexText(Variant::ULong64(error.GetIds())));
    return text;
}

// The "\n    name = value" lines of the parameters, joined by ",".
String ParameterLines(const Common::Error& error, bool html) {
    String out;
    const std::vector<std::string> names = error.GetParameterNameList();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The comma goes before every entry but the first, so none trails the last parameter,
        // where the tag line follows.
        if (i)
            out.append(u',');
        String nameText(names[i].c_str());
        String value = ErrorParameterText(error, names[i].c_str(), true);
        out.append(u"\n    ");
        // Names and values are both escaped, since both land inside the HTML. The quotes around a
        // text value are already part of it and get escaped too.
        out.append(html ? EscapeMarkup(nameText) : nameText);
        out.append(u" = ");
        out.append(html ? EscapeMarkup(value) : value);
    }
    return out;
}

String NarrowToWide(const char* text) {
    return String(icu::UnicodeString(text, static_cast<int32_t>(std::strlen(text)), DefaultConverterName()));
}

} // namespace

// The result is empty when the error has no text of its own and its code is not in the table, as
// with 0x40018.
String ErrorCodeText(const Common::Error& error) {
    String text = OwnText(error);
    if (!text.isEmpty())
        return text;
    uint32_t code = error.GetCode();
    for (const CodeText& entry : kFileErrorTexts)
        if (entry.code == code)
            return String(FormatMessages::Text(entry.id));
    return String();
}

// The class test only saves a pointless search, because the table holds class 4 codes alone.
String ErrorMessageText(const Common::Error& error) {
    String text = OwnText(error);
    if (text.isEmpty() && (error.GetCode() >> 16) == 4)
        return ErrorCodeText(error);
    return text;
}

// Tries the parameter as wide text, then as narrow text, and otherwise takes it as a number, which
// is written in decimal with the hexadecimal form in parentheses. quote affects text only, and an
// empty text stays empty without quotes.
String ErrorParameterText(const Common::Error& error, const char* name, bool quote) {
    String value;
    bool text = false;
    if (const char16_t* wide = error.GetWideParameter(name)) {
        value = String(wide);
        text = true;
    } else if (const char* narrow = error.GetNarrowParameter(name)) {
        value = NarrowToWide(narrow);
        text = true;
    }
    // The flag, not an empty value, decides here: a text parameter that is present but empty must
    // not be shown as a number.
    if (text) {
        if (value.isEmpty() || !quote)
            return value;
        String quoted(u'"');
        quoted.append(value).append(u'"');
        return quoted;
    }
    Variant number = Variant::Long64(static_cast<int64_t>(error.GetNumberParameter(name)));
    String out;
    // Kind 0 writes 64-bit values as plain decimal digits.
    NumberFormatHEX(10).Format(out, number, 0);
    out.append(u" (0x").append(HexText(number)).append(u')');
    return out;
}

// Never empty: without a message the code in parentheses still remains.
String ErrorHeadline(const Common::Error& error) {
    String text = ErrorMessageText(error);
    text.append(u" (0x").append(HexText(Variant(static_cast<unsigned>(error.GetCode())))).append(u')');
    return text;
}

String ErrorDumpText(const Common::Error& error) {
    String out;
    // The chain is walked in a loop: a chain rebuilt from outside bytes can
    // be long.
    for (Common::Error e = error; !e.ok(); e = e.GetCause()) {
        // An empty out marks the first round reliably, because each headline adds at least the
        // code. An ok error gives an empty dump.
        if (!out.isEmpty())
            out.append(u'\n');
        out.append(ErrorHeadline(e));
        out.append(ParameterLines(e, false));
        out.append(TagLine(e));
    }
    return out;
}

String ErrorDumpHtml(const Common::Error& error) {
    String out;
    bool first = true;
    for (Common::Error e = error; !e.ok(); e = e.GetCause()) {
        if (!first)
            out.append(u'\n');
        first = false;
        out.append(u"<p>").append(EscapeMarkup(ErrorHeadline(e))).append(u"</p><p>");
        out.append(ParameterLines(e, true));
        // The tag line holds only fixed text and hexadecimal digits, so it needs no escaping.
        out.append(u"</p><p>").append(TagLine(e)).append(u"</p>");
    }
    return out;
}

// Works in one pass, so the ampersands of the references it writes are not escaped again. Call it
// once per text; a second call would escape those references. The unit 0xF800 is written by its
// decimal number, 63488.
String EscapeMarkup(const icu::UnicodeString& text) {
    String out;
    for (int32_t i = 0; i < text.length(); ++i) {
        char16_t c = text.charAt(i);
        switch (c) {
        case u'&':
            out.append(u"&#38;");
            break;
        case u'<':
            out.append(u"&#60;");
            break;
        case u'>':
            out.append(u"&#62;");
            break;
        case u'"':
            out.append(u"&#34;");
            break;
        case u'\'':
            out.append(u"&#39;");
            break;
        case 0xF800:
            out.append(u"&#63488;");
            break;
        default:
            out.append(c);
            break;
        }
    }
    return out;
}

// Errors of classes 14 and 18 are passed over in favour of their cause: 0xE0001 caused by 0x40001
// is reported as 0x40001. If the chain ends first, the answer is the general internal error with
// code 0x10000.
uint32_t GetErrorText(const Common::Error& error, String& message, String& advice) {
    Common::Error e = error;
    while (!e.ok() && ((e.GetCode() >> 16) == 14 || (e.GetCode() >> 16) == 18))
        e = e.GetCause();
    if (e.ok()) {
        message = String(FormatMessages::Text(FormatMessages::InternalError));
        return 0x10000;
    }
    uint32_t code = e.GetCode();
    FormatMessageWithArg(message, String(u"{0,error,message}"), Variant(e));
    // An error without a message still gets one, built from a general text, the code as a number
    // and the code in hexadecimal.
    if (message.isEmpty()) {
        String hex(u"0x");
        hex.append(HexText(Variant(static_cast<unsigned>(code))));
        Variant args[3] = {Variant(FormatMessages::Text(FormatMessages::CompletedWithErrors)),
                           Variant(static_cast<unsigned>(code)), Variant(hex)};
        FormatMessage(message, String(FormatMessages::Text(FormatMessages::InternalErrorOf)), args, 3);
    }
    // advice is written only when the error has that parameter; otherwise it keeps what the caller
    // had in it.
    if (const char16_t* wide = e.GetWideParameter("advice"))
        advice = String(wide);
    else if (const char* narrow = e.GetNarrowParameter("advice"))
        advice = NarrowToWide(narrow);
    return code;
}

// Part 3 of the field picks what is shown. A missing or unknown style answers 0 and leaves result
// alone; the others append, so the answer also counts what result held before.
int32_t SubformatError::Format(const Variant& value, String& result, const MessageField& field) {
    Common::Error error = value.getError();
    const String style = field.count >= 3 ? field.Part(3) : String();
    if (style == String(u"full")) {
        result.append(ErrorDumpText(error));
    } else if (style == String(u"code")) {
        result.append(u"0x").append(HexText(Variant(static_cast<unsigned>(error.GetCode()))));
    } else if (style == String(u"tag")) {
        result.append(u"0x").append(HexText(Variant::ULong64(error.GetIds())));
    } else if (style == String(u"message")) {
        result.append(ErrorMessageText(error));
    } else if (style == String(u"field")) {
        std::string name;
        // Part 4 is the parameter name, narrowed to the low byte of each unit. Without it the name
        // is empty.
        if (field.count >= 4)
            for (int32_t i = 0; i < field.Part(4).length(); ++i)
                name.push_back(static_cast<char>(field.Part(4).charAt(i) & 0xFF));
        result.append(ErrorParameterText(error, name.c_str(), false));
    } else {
        return 0;
    }
    return result.length();
}

int32_t ErrorFormatImpl::FormatText(String& out, const Common::Error& error) {
    out = ErrorDumpText(error);
    return out.length();
}

int32_t ErrorFormatImpl::FormatHtml(String& out, const Common::Error& error) {
    out = String(u"<html><body>");
    out.append(ErrorDumpHtml(error)).append(u"</body></html>");
    return out.length();
}

// Reads one description such as "B = 5". An entry without a number takes the counter, so "A", "B =
// 5", "C" give 0, 5 and 6.
EnumEntryValue EnumEntry(const char* description, int32_t& counter) {
    EnumEntryValue entry;
    const char* p = description;
    while (*p != 0 && *p != ' ' && *p != '=' && *p != '\t')
        ++p;
    entry.name.assign(description, static_cast<size_t>(p - description));
    // The search for digits starts after the name, so a digit within the name, as in "Item2", is
    // not taken for the value.
    while (*p != 0 && (*p < '0' || *p > '9'))
        ++p;
    if (*p != 0)
        counter = FX::strtol32(p, nullptr, 10);
    entry.value = counter;
    // Adding as unsigned avoids signed overflow when the value is INT32_MAX.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1);
    return entry;
}

// One counter runs through all entries, so the order of the descriptions sets the values of those
// without a number.
EnumNameTable::EnumNameTable(const char* const* descriptions, int count, const char* name) : name_(name) {
    int32_t counter = 0;
    for (int i = 0; i < count; ++i)
        entries_.push_back(EnumEntry(descriptions[i], counter));
}

// When entries share a value, the first one wins. A value without an entry throws, with the value
// and the table's name in the message.
std::string EnumValueName(const EnumNameTable& table, int32_t value) {
    for (const EnumEntryValue& entry : table.Entries())
        if (entry.value == value)
            return entry.name;
    std::string decimal = std::to_string(value);
    String message;
    FormatMessageWithTwoArgs(message, String(FormatMessages::Text(FormatMessages::EnumValueUnnamed)),
                             Variant(decimal.c_str()), Variant(table.Name().c_str()));
    throw Common::MakeErrorInformation(0xe514f17bu, 0xd864380eu, 0x10073u, message.getTerminatedBuffer(),
                                       decimal.c_str(), table.Name().c_str());
}

} // namespace Processor
