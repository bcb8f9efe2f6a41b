// The locale context: ICU's default locale (and, under the boot loader, ICU's
// default converter name) set from the message table, and the two shared ICU
// converters, for the code page of 8-bit text and for UTF-8, opened on
// demand. One context at most exists. There is no lock: the application sets
// and resets the context on the GUI thread before other threads format text.
#pragma once

struct UConverter;

namespace Processor {

class FormatContext {
public:
    // Sets ICU's default locale from the name (null: keep ICU's default),
    // under the boot loader also ICU's default converter name, and keeps the
    // code-page name (null: the code page of message 567).
    FormatContext(const char* localeName, const char* codePageName);
    ~FormatContext();
    FormatContext(const FormatContext&) = delete;
    FormatContext& operator=(const FormatContext&) = delete;

    // Opened on first request; a code page that can't be opened falls back
    // once to that of message 567. Null when neither opens (asked again on
    // the next request).
    UConverter* CodePageConverter();
    UConverter* Utf8Converter();
    const char* CodePageName() const { return codePage_; }

private:
    UConverter* codePageConverter_ = nullptr;
    UConverter* utf8Converter_ = nullptr;
    const char* codePage_ = nullptr;
};

// Replaces the held context by a new one.
void SetFormatContext(const char* localeName, const char* codePageName);
// Deletes the held context, if any.
void ResetFormatContext();
// The held context; made with both names null when none is held.
FormatContext& GetFormatContext();
UConverter* GetCodePageConverter();
UConverter* GetUtf8Converter();

// The name that the default converter (kind 0) opens: under the boot loader
// the code page that the last context set, else ICU's default converter name
// (ICU builds whose charset is UTF-8 keep that name fixed, so the context's
// choice is kept here as well as handed to ICU).
const char* DefaultConverterName();

} // namespace Processor
