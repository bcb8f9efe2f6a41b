// Code-page converters and break iterators.
//
// Converters of the kinds of ConverterKind (CreateConverter) and break
// iterators of the kinds of BreakKind (CreateBreakIterator); the caller owns
// what the factories make. Converters report failure as 0 results, never by
// exception.
#pragma once

#include "runtime/processor/iterator.h"
#include "runtime/processor/string.h"

#include <unicode/uversion.h>

#include <cstdint>
#include <memory>
#include <vector>

struct UConverter;

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace Processor {

enum ConverterKind : int {
    kConverterDefault = 0,        // ICU's converter for ICU's default converter name
    kConverterUtf8 = 1,           // UTF-8
    kConverterLocaleCodePage = 2, // the locale context's code-page converter (shared, not closed)
    kConverterLocaleUtf8 = 3,     // the locale context's UTF-8 converter (shared)
    kConverterStoredText = 4,     // the scrambling text encoder of the stored-text encoding
};

enum BreakKind : int {
    kBreakLines = 0, // ICU, default locale
    kBreakWords = 1, // ICU, default locale
    kBreakPath = 2,  // the separators "/" and "\" of a path
};

class Converter {
public:
    // What an invalid sequence becomes (SetErrorMode).
    enum ErrorMode {
        Substitute = 0,
        Skip = 1,
        Stop = 2
    };

    virtual int32_t MaxBytesForUnits(const char16_t* source, int32_t count) = 0;
    virtual int32_t MaxBytesForString(const String& text) = 0;
    virtual int32_t ToUnicode(char16_t* target, int32_t capacity, const char* source, int32_t length) = 0;
    virtual int32_t ToString(String& out, const char* source, int32_t length) = 0;
    virtual int32_t FromUnicode(char* target, int32_t capacity, const char16_t* source, int32_t count) = 0;
    virtual int32_t FromString(char* target, int32_t capacity, const String& text) = 0;
    // True when the mode was set; converters without modes answer false.
    virtual bool SetErrorMode(int mode);
    virtual ~Converter() = default;
};

// Over an ICU converter handle; without a handle it converts nothing.
class ConverterICU : public Converter {
public:
    // Opens ICU's default converter.
    ConverterICU();
    ~ConverterICU() override;

    int32_t MaxBytesForUnits(const char16_t* source, int32_t count) override;
    int32_t MaxBytesForString(const String& text) override;
    int32_t ToUnicode(char16_t* target, int32_t capacity, const char* source, int32_t length) override;
    int32_t ToString(String& out, const char* source, int32_t length) override;
    int32_t FromUnicode(char* target, int32_t capacity, const char16_t* source, int32_t count) override;
    int32_t FromString(char* target, int32_t capacity, const String& text) override;
    bool SetErrorMode(int mode) override;

protected:
    explicit ConverterICU(UConverter* shared) : converter_(shared) {}
    UConverter* converter_ = nullptr;
};

// Borrows a converter of the locale context; leaves it open when destroyed,
// with the error mode it had when borrowed (a mode set here is this
// converter's own, not the other users' of the shared one).
class ConverterStd : public ConverterICU {
public:
    explicit ConverterStd(UConverter* shared);
    ~ConverterStd() override;
    bool SetErrorMode(int mode) override;

private:
    struct SavedMode;
    std::unique_ptr<SavedMode> saved_; // the borrowed converter's mode, once changed
};

// Standard UTF-8: surrogate pairs to and from four-byte forms; ill-formed
// input (bad or missing trail bytes, overlong forms, surrogate code points,
// lone surrogate units) is substituted (U+FFFD, or EF BF BD when encoding),
// skipped or ends the conversion, as the error mode says.
class ConverterUTF8 : public Converter {
public:
    int32_t MaxBytesForUnits(const char16_t* source, int32_t count) override;
    int32_t MaxBytesForString(const String& text) override;
    int32_t ToUnicode(char16_t* target, int32_t capacity, const char* source, int32_t length) override;
    // Appends to out (not cleared); answers out's length.
    int32_t ToString(String& out, const char* source, int32_t length) override;
    int32_t FromUnicode(char* target, int32_t capacity, const char16_t* source, int32_t count) override;
    int32_t FromString(char* target, int32_t capacity, const String& text) override;
    bool SetErrorMode(int mode) override;

private:
    template <class Sink>
    void Decode(const unsigned char* s, int32_t length, Sink& sink);
    int mode_ = Substitute;
};

// Key material of the scrambling encoder: a 64-character alphabet, a key
// stream of 2040 entries and the header value. It is a resource of the
// module's archive ("text_encoder.key"): the 64 alphabet bytes, then the
// header and the 2040 entries as 16-bit little-endian numbers.
struct TextEncoderKey {
    static constexpr int kStreamLength = 2040;
    static constexpr int kFileSize = 64 + 2 + 2 * kStreamLength;
    char alphabet[64];
    uint16_t header;
    uint16_t stream[kStreamLength];

    // Reads the file form; false when the size is wrong or the alphabet
    // repeats a character or holds one that is not a letter, a digit, "+",
    // "-", "." or "_" (characters that invariant conversion keeps).
    bool Read(const unsigned char* data, size_t size);
};

// The stored-text encoding: each unit becomes three alphabet characters (4, 6
// and 6 bits of the unit XORed with the key stream at its position), after an
// encoded header at position 0. Decoding refuses (answers 0) a text whose
// header does not match, whose length is not a whole number of groups, or
// that holds a character outside the alphabet.
class ConverterEncode : public Converter {
public:
    explicit ConverterEncode(const TextEncoderKey& key);

    int32_t MaxBytesForUnits(const char16_t* source, int32_t count) override;
    int32_t MaxBytesForString(const String& text) override;
    int32_t ToUnicode(char16_t* target, int32_t capacity, const char* source, int32_t length) override;
    // Appends the decoded units to out; answers their number.
    int32_t ToString(String& out, const char* source, int32_t length) override;
    int32_t FromUnicode(char* target, int32_t capacity, const char16_t* source, int32_t count) override;
    int32_t FromString(char* target, int32_t capacity, const String& text) override;

private:
    void Put(char* target, uint16_t unit, int position) const;
    bool Valid(const char* source, int32_t length) const;
    uint16_t Get(const char* source, int position) const;

    std::shared_ptr<const TextEncoderKey> key_;
    signed char reverse_[256];
};

// The encoder key of the module's archive, read once; null when the resource
// is missing or malformed.
std::shared_ptr<const TextEncoderKey> GetTextEncoderKey();

// A new converter of the kind (ConverterKind); null for any other kind, and
// for kConverterStoredText when the key can't be read. The second argument
// is not used.
std::unique_ptr<Converter> CreateConverter(int kind, int unused = 0);

// Boundaries in a text, as positions in UTF-16 units.
class BreakIterator : public Iterator {
public:
    bool Prev() { return Back(); }
    virtual void SetText(const String& text) = 0;
    virtual uint32_t Current() const = 0;
};

// A new iterator of the kind (BreakKind). Null for any other kind or when
// ICU can't make the iterator.
std::unique_ptr<BreakIterator> CreateBreakIterator(int kind);

// An owned UTF-16 copy of a terminated 8-bit text, each byte one unit.
class WideBuffer {
public:
    explicit WideBuffer(const char* text);
    const char16_t* get() const { return data_.empty() ? nullptr : data_.data(); }

private:
    std::vector<char16_t> data_;
};

} // namespace Processor
