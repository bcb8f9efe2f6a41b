/*
 * Keeps at most one FormatContext and plugs an 8-bit codec based on its code-page converter into
 * the FX toolkit. SetFormatContext makes the context and then installs the codec; from then on the
 * toolkit's conversions reach the converter through GetCodePageConverter, which opens it on first
 * use. The codec functions and the two functions that replace or drop the context share one mutex,
 * so a converter is not closed in the middle of a conversion. Teardown runs the other way round:
 * the codec is detached first, then the converters are closed.
 */
#include "runtime/format/locale_context.h"

#include "platform/toolkit/fxwstring.h"
#include "platform/utf16.h"
#include "runtime/common/boot_loader.h"
#include "runtime/format/message_text.h"

#include <unicode/locid.h>
#include <unicode/ucnv.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace Processor {

namespace {

// Owns the context; at unload the toolkit's 8-bit codec goes back to its
// fallback before the context's converters are closed.
struct ContextHolder {
    std::unique_ptr<FormatContext> context;
    ~ContextHolder();
};

ContextHolder& Holder() {
    static ContextHolder holder;
    return holder;
}

// The default converter name set under the boot loader; empty: ICU's.
std::string& DefaultName() {
    // Allocated once and never deleted, so the reference stays valid even while static objects are
    // being destroyed.
    static std::string* name = new std::string();
    return *name;
}

// Guards the shared code-page converter against the toolkit's 8-bit codec,
// which may run on any thread.
std::recursive_mutex& CodecMutex() {
    // Recursive, so code that runs under SetFormatContext may enter the codec again on the same
    // thread without deadlock.
    static std::recursive_mutex* mutex = new std::recursive_mutex();
    return *mutex;
}

UConverter* OpenConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        if (converter != nullptr)
            ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

// ---- The toolkit's 8-bit codec over the code-page converter -------------

void AnsiToWide(const char* bytes, size_t length, std::u16string& out) {
    out.clear();
    std::lock_guard<std::recursive_mutex> lock(CodecMutex());
    UConverter* converter = GetCodePageConverter();
    if (converter == nullptr || length == 0) {
        // Without a converter each byte becomes the code unit of the same value. The cast matters
        // where char is signed: 0xE9 gives U+00E9, not U+FFE9.
        for (size_t i = 0; i < length; ++i)
            out.push_back(static_cast<unsigned char>(bytes[i]));
        return;
    }
    ucnv_resetToUnicode(converter);
    // Room for two units per byte plus two, so 3 bytes get 8 units; the resize below cuts this to
    // the real length. A failed conversion, including one that overflows this room, leaves the
    // text empty.
    out.resize(length * 2 + 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), bytes,
                              static_cast<int32_t>(length), &status);
    out.resize(U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING ? static_cast<size_t>(n) : 0);
}

// Encodes character by character so that no character is cut.
size_t WideToAnsi(const char16_t* text, size_t length, char* out, size_t capacity, bool measureOnly) {
    std::lock_guard<std::recursive_mutex> lock(CodecMutex());
    UConverter* converter = GetCodePageConverter();
    size_t written = 0;
    char bytes[32];
    for (size_t i = 0; i < length;) {
        // A surrogate pair is converted as one character; a lone surrogate goes through alone.
        size_t units =
            kv::IsLeadSurrogate(text[i]) && i + 1 < length && kv::IsTrailSurrogate(text[i + 1]) ? 2 : 1;
        int32_t n;
        if (converter == nullptr) {
            // Only U+0000 to U+00FF survive here. A surrogate pair gives a single "?", because i
            // still advances by both units.
            bytes[0] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
            n = 1;
        } else {
            ucnv_resetFromUnicode(converter);
            UErrorCode status = U_ZERO_ERROR;
            n = ucnv_fromUChars(converter, bytes, sizeof bytes, text + i, static_cast<int32_t>(units),
                                &status);
            // A character that fails to convert adds no bytes, and the loop goes on with the next
            // one.
            if (U_FAILURE(status))
                n = 0;
        }
        if (!measureOnly) {
            // written never exceeds capacity, so the subtraction can't wrap. With capacity 3 and
            // two-byte characters, the first is written, then 3 - 2 = 1 is less than 2 and the
            // result is 2.
            if (capacity - written < static_cast<size_t>(n))
                break;
            std::memcpy(out + written, bytes, static_cast<size_t>(n));
        }
        written += static_cast<size_t>(n);
        i += units;
    }
    return written;
}

size_t AnsiFromWide(const char16_t* text, size_t length, char* out, size_t capacity) {
    return WideToAnsi(text, length, out, capacity, false);
}

size_t AnsiMeasure(const char16_t* text, size_t length) { return WideToAnsi(text, length, nullptr, 0, true); }

const FX::FXAnsiCodec kAnsiCodec = {AnsiToWide, AnsiFromWide, AnsiMeasure};

ContextHolder::~ContextHolder() {
    // A codec installed by someone else is left in place; the address of kAnsiCodec tells them
    // apart.
    if (FX::getAnsiCodec() == &kAnsiCodec)
        FX::setAnsiCodec(nullptr);
    context.reset();
}

} // namespace

FormatContext::FormatContext(const char* localeName, const char* codePageName) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(localeName != nullptr ? icu::Locale(localeName) : icu::Locale::getDefault(),
                            status);
    if (isBootLoaderHost()) {
        ucnv_setDefaultName(codePageName);
        DefaultName() = codePageName != nullptr ? codePageName : "";
    }
    // Only the pointer is kept, and it is read again when the converter is opened, so the caller's
    // string must outlive the context. DefaultName holds a copy instead.
    codePage_ = codePageName != nullptr ? codePageName : FormatMessages::Narrow(FormatMessages::CodePage);
}

FormatContext::~FormatContext() {
    try {
        if (codePageConverter_ != nullptr)
            ucnv_close(codePageConverter_);
        if (utf8Converter_ != nullptr)
            ucnv_close(utf8Converter_);
    } catch (...) {
    }
    codePageConverter_ = nullptr;
    utf8Converter_ = nullptr;
}

UConverter* FormatContext::CodePageConverter() {
    if (codePageConverter_ == nullptr) {
        codePageConverter_ = OpenConverter(codePage_);
        const char* fallback = FormatMessages::Narrow(FormatMessages::CodePage);
        // The fallback replaces codePage_, so CodePageName then answers the fallback's name, and
        // later requests find equal names and try to open just once.
        if (codePageConverter_ == nullptr && std::strcmp(codePage_, fallback) != 0) {
            codePage_ = fallback;
            codePageConverter_ = OpenConverter(codePage_);
        }
    }
    return codePageConverter_;
}

UConverter* FormatContext::Utf8Converter() {
    if (utf8Converter_ == nullptr)
        utf8Converter_ = OpenConverter("utf-8");
    return utf8Converter_;
}

void SetFormatContext(const char* localeName, const char* codePageName) {
    std::lock_guard<std::recursive_mutex> lock(CodecMutex());
    // The old context goes before the new one is constructed, so the two never exist together.
    Holder().context.reset();
    Holder().context.reset(new FormatContext(localeName, codePageName));
    FX::setAnsiCodec(&kAnsiCodec);
}

void ResetFormatContext() {
    std::lock_guard<std::recursive_mutex> lock(CodecMutex());
    // Detached first, so that the toolkit can't call into a converter that is being closed.
    FX::setAnsiCodec(nullptr);
    Holder().context.reset();
}

// The reference ends with the next SetFormatContext or ResetFormatContext. A context made here on
// demand doesn't install the codec.
FormatContext& GetFormatContext() {
    std::unique_ptr<FormatContext>& holder = Holder().context;
    if (!holder)
        holder.reset(new FormatContext(nullptr, nullptr));
    return *holder;
}

UConverter* GetCodePageConverter() { return GetFormatContext().CodePageConverter(); }
UConverter* GetUtf8Converter() { return GetFormatContext().Utf8Converter(); }

// The stored name outlives ResetFormatContext. The pointer is good only until another context
// changes the name.
const char* DefaultConverterName() {
    const std::string& name = DefaultName();
    return name.empty() ? ucnv_getDefaultName() : name.c_str();
}

} // namespace Processor
