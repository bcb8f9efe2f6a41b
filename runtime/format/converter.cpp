/*
 * Converts text between UTF-16 and byte encodings, and finds boundaries in text. One factory picks
 * a converter by kind: one that owns an ICU converter, one that borrows a shared ICU converter and
 * puts its error callback back when destroyed, a hand-written UTF-8 codec, or a keyed encoder that
 * writes each unit as three characters. The MaxBytes methods give a target size for the way to
 * bytes, and the conversions report failure through a 0 or a short count. A second factory makes
 * break iterators that follow ICU's line or word rules, or path separators.
 */
#include "runtime/format/converter.h"

#include "platform/utf16.h"
#include "runtime/format/locale_context.h"

#include <unicode/brkiter.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <cstring>

namespace Processor {

// A converter that does not override this has no error modes and refuses every one.
bool Converter::SetErrorMode(int) { return false; }

// ---- ICU converters ----------------------------------------------------

ConverterICU::ConverterICU() {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open(DefaultConverterName(), &status);
    // A failed open leaves converter_ null. The object stays usable: each conversion then answers
    // 0 and SetErrorMode answers false.
    if (U_FAILURE(status)) {
        if (converter_ != nullptr)
            ucnv_close(converter_);
        converter_ = nullptr;
    }
}

ConverterICU::~ConverterICU() {
    if (converter_ != nullptr)
        ucnv_close(converter_);
}

// The from-Unicode callback and its context as the shared converter had them before this object
// first changed them.
struct ConverterStd::SavedMode {
    UConverterFromUCallback action = nullptr;
    const void* context = nullptr;
};

ConverterStd::ConverterStd(UConverter* shared) : ConverterICU(shared) {}

// Runs before the base destructor, which would close the converter. Clearing converter_ here keeps
// the shared one open for its other users, and the saved callback has to go back before the
// pointer is lost. The shared converter must therefore outlive this object.
ConverterStd::~ConverterStd() {
    if (saved_ && converter_ != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter_, saved_->action, saved_->context, nullptr, nullptr, &status);
    }
    converter_ = nullptr;
}

bool ConverterStd::SetErrorMode(int mode) {
    // Saved once only: a second call would otherwise record the mode set by the first call as the
    // original. The new mode lives in the shared converter, so it affects each user of it until
    // this object is destroyed.
    if (converter_ != nullptr && !saved_) {
        saved_ = std::make_unique<SavedMode>();
        ucnv_getFromUCallBack(converter_, &saved_->action, &saved_->context);
    }
    return ConverterICU::SetErrorMode(mode);
}

int32_t ConverterICU::MaxBytesForUnits(const char16_t*, int32_t count) {
    if (converter_ == nullptr || count <= 0)
        return 0;
    // ICU gives the most bytes one UTF-16 unit can take, so the units themselves need not be
    // looked at; MaxBytesForString relies on this when it passes null.
    return ucnv_getMaxCharSize(converter_) * count;
}

int32_t ConverterICU::MaxBytesForString(const String& text) {
    return MaxBytesForUnits(nullptr, text.length());
}

int32_t ConverterICU::ToUnicode(char16_t* target, int32_t capacity, const char* source, int32_t length) {
    if (converter_ == nullptr || target == nullptr || capacity <= 0 || source == nullptr || length <= 0)
        return 0;
    // The converter may hold state from an earlier conversion, above all a shared one; each call
    // starts afresh.
    ucnv_resetToUnicode(converter_);
    UErrorCode status = U_ZERO_ERROR;
    UChar* t = target;
    const char* s = source;
    // The flush flag (true) marks this as the whole input, so a sequence cut short at the end is
    // dealt with now and not held back for a next call.
    ucnv_toUnicode(converter_, &t, target + capacity, &s, source + length, nullptr, true, &status);
    // Too small a target is a failure in ICU too: the answer is 0 even though units may already
    // have been written.
    return U_FAILURE(status) ? 0 : static_cast<int32_t>(t - target);
}

int32_t ConverterICU::ToString(String& out, const char* source, int32_t length) {
    if (converter_ == nullptr)
        return 0;
    ucnv_resetToUnicode(converter_);
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes a length of -1 to mean NUL-terminated text. Raising negative lengths to 0 makes
    // them empty input instead, and a null source is passed with length 0.
    icu::UnicodeString text(source, source == nullptr ? 0 : std::max(length, 0), converter_, status);
    // Replaces what out held, unlike the ToString of the UTF-8 and keyed converters, which append.
    out = text;
    return out.length();
}

int32_t ConverterICU::FromUnicode(char* target, int32_t capacity, const char16_t* source, int32_t count) {
    if (converter_ == nullptr || target == nullptr || capacity <= 0 || source == nullptr || count <= 0)
        return 0;
    ucnv_resetFromUnicode(converter_);
    UErrorCode status = U_ZERO_ERROR;
    char* t = target;
    const UChar* s = source;
    ucnv_fromUnicode(converter_, &t, target + capacity, &s, source + count, nullptr, true, &status);
    return U_FAILURE(status) ? 0 : static_cast<int32_t>(t - target);
}

int32_t ConverterICU::FromString(char* target, int32_t capacity, const String& text) {
    if (converter_ == nullptr)
        return 0;
    ucnv_resetFromUnicode(converter_);
    UErrorCode status = U_ZERO_ERROR;
    // ICU answers the full length needed, which may exceed capacity; an answer above capacity
    // means that the text did not fit. FromUnicode answers 0 in that case.
    return text.extract(target, capacity, converter_, status);
}

// Changes only the direction from Unicode to bytes; how malformed bytes are decoded stays as it
// was. With Stop, a character that cannot be encoded makes FromUnicode answer 0.
bool ConverterICU::SetErrorMode(int mode) {
    if (converter_ == nullptr)
        return false;
    UConverterFromUCallback callback;
    switch (mode) {
    case Substitute:
        callback = UCNV_FROM_U_CALLBACK_SUBSTITUTE;
        break;
    case Skip:
        callback = UCNV_FROM_U_CALLBACK_SKIP;
        break;
    case Stop:
        callback = UCNV_FROM_U_CALLBACK_STOP;
        break;
    default:
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter_, callback, nullptr, nullptr, nullptr, &status);
    return U_SUCCESS(status);
}

// ---- UTF-8 -------------------------------------------------------------

int32_t ConverterUTF8::MaxBytesForUnits(const char16_t*, int32_t count) { return count <= 0 ? 0 : 4 * count; }

// Four bytes per unit is more than enough: a lone unit takes at most three, and a surrogate pair
// takes four for its two units. Five units give 20.
int32_t ConverterUTF8::MaxBytesForString(const String& text) {
    return MaxBytesForUnits(nullptr, text.length());
}

bool ConverterUTF8::SetErrorMode(int mode) {
    // Takes Substitute and Stop as the lowest and highest mode values. A refused mode leaves the
    // current one in force.
    if (mode < Substitute || mode > Stop)
        return false;
    mode_ = mode;
    return true;
}

// Encodes whole characters until the input ends, the target is full or, in Stop mode, a lone
// surrogate is met; what was written before that is kept and counted. No terminator is added. For
// example, D83D DE00 combines to U+1F600 and comes out as F0 9F 98 80.
int32_t ConverterUTF8::FromUnicode(char* target, int32_t capacity, const char16_t* source, int32_t count) {
    if (target == nullptr || source == nullptr)
        return 0;
    int32_t out = 0;
    for (int32_t i = 0; i < count;) {
        uint32_t c = source[i];
        // Units taken from the source: 2 for a surrogate pair, otherwise 1.
        int used = 1;
        bool invalid = false;
        if (kv::IsLeadSurrogate(c) && i + 1 < count && kv::IsTrailSurrogate(source[i + 1])) {
            c = kv::CombineSurrogates(c, source[i + 1]);
            used = 2;
        } else if (kv::IsSurrogate(c)) {
            invalid = true;
        }
        if (invalid) {
            if (mode_ == Stop)
                break;
            if (mode_ == Skip) {
                i += used;
                continue;
            }
            // The replacement character goes through the normal encoding below and takes three
            // bytes, EF BF BD.
            c = 0xFFFD;
        }
        unsigned char bytes[4];
        int n;
        if (c < 0x80) {
            bytes[0] = static_cast<unsigned char>(c);
            n = 1;
        } else if (c < 0x800) {
            bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
            bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            n = 2;
        } else if (c < 0x10000) {
            bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
            bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            n = 3;
        } else {
            bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
            bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            n = 4;
        }
        // A sequence is written whole or not at all, and nothing after it is tried. With capacity
        // 5, two three-byte characters give 3 bytes.
        if (capacity - out < n)
            break;
        std::memcpy(target + out, bytes, n);
        out += n;
        i += used;
    }
    return out;
}

int32_t ConverterUTF8::FromString(char* target, int32_t capacity, const String& text) {
    return FromUnicode(target, capacity, text.getBuffer(), text.length());
}

namespace {

// The range of the second byte of a sequence, by lead byte (standard UTF-8;
// this shuts out overlong forms, surrogates and code points above U+10FFFF).
bool SecondByteFits(unsigned char lead, unsigned char b) {
    // E0 9F BF would be U+07FF, which has a two-byte form.
    if (lead == 0xE0)
        return b >= 0xA0 && b <= 0xBF;
    // ED A0 80 would be D800, the first surrogate.
    if (lead == 0xED)
        return b >= 0x80 && b <= 0x9F;
    // F0 8F BF BF would be U+FFFF, which has a three-byte form.
    if (lead == 0xF0)
        return b >= 0x90 && b <= 0xBF;
    // F4 90 80 80 would be 110000 hex, just past the last code point.
    if (lead == 0xF4)
        return b >= 0x80 && b <= 0x8F;
    return b >= 0x80 && b <= 0xBF;
}

// Put does not check the bounds, so Room must have agreed first. Decode asks before each
// character.
struct BufferSink {
    char16_t* target;
    int32_t capacity;
    int32_t written = 0;
    bool Room(int n) const { return capacity - written >= n; }
    void Put(char16_t u) { target[written++] = u; }
};

// Appends to the caller's string, which grows as needed, so Room never refuses.
struct StringSink {
    String& out;
    int32_t written = 0;
    bool Room(int) const { return true; }
    void Put(char16_t u) {
        out.append(u);
        ++written;
    }
};

} // namespace

// Reads one sequence per round: the lead byte gives the number of trail bytes and the top bits,
// and each trail byte adds six bits. E2 82 AC goes 2, 82, 20AC (hex). A NUL is decoded like any
// other character. On a full sink, or on bad input in Stop mode, it returns and the sink keeps
// what it has.
template <class Sink>
void ConverterUTF8::Decode(const unsigned char* s, int32_t length, Sink& sink) {
    int32_t i = 0;
    while (i < length) {
        unsigned char lead = s[i];
        int trail = 0;
        uint32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            c = lead & 0x07;
        } else {
            trail = -1; // a byte that starts no sequence
        }
        // Counts the lead and the trail bytes accepted so far, so bad input is skipped only up to
        // the byte that did not fit. E2 82 41 gives one U+FFFD for the first two bytes, then "A";
        // F0 80 gives two, since 80 is then judged as a lead byte itself.
        int consumed = 1;
        bool invalid = trail < 0;
        for (int k = 1; !invalid && k <= trail; ++k) {
            // A sequence cut short by the end of the input counts as one invalid sequence.
            if (i + k >= length) {
                invalid = true;
                break;
            }
            unsigned char b = s[i + k];
            bool fits = k == 1 ? SecondByteFits(lead, b) : (b >= 0x80 && b <= 0xBF);
            if (!fits) {
                invalid = true;
                break;
            }
            c = (c << 6) | (b & 0x3F);
            ++consumed;
        }
        if (invalid) {
            if (mode_ == Stop)
                return;
            if (mode_ == Substitute) {
                if (!sink.Room(1))
                    return;
                sink.Put(0xFFFD);
            }
            i += consumed;
            continue;
        }
        if (c >= kv::kFirstSupplementary) {
            // Room for both halves is asked at once, so a surrogate pair is never split at the end
            // of the target.
            if (!sink.Room(2))
                return;
            sink.Put(kv::LeadSurrogateOf(c));
            sink.Put(kv::TrailSurrogateOf(c));
        } else {
            if (!sink.Room(1))
                return;
            sink.Put(static_cast<char16_t>(c));
        }
        i += consumed;
    }
}

int32_t ConverterUTF8::ToUnicode(char16_t* target, int32_t capacity, const char* source, int32_t length) {
    if (target == nullptr || source == nullptr || capacity <= 0)
        return 0;
    BufferSink sink{target, capacity};
    Decode(reinterpret_cast<const unsigned char*>(source), length, sink);
    return sink.written;
}

// Appends to out and answers its whole length, including text that was there before. A null source
// adds nothing.
int32_t ConverterUTF8::ToString(String& out, const char* source, int32_t length) {
    if (source != nullptr) {
        StringSink sink{out};
        Decode(reinterpret_cast<const unsigned char*>(source), length, sink);
    }
    return out.length();
}

// ---- The scrambling encoder --------------------------------------------

bool TextEncoderKey::Read(const unsigned char* data, size_t size) {
    if (data == nullptr || size != static_cast<size_t>(kFileSize))
        return false;
    bool seen[256] = {};
    for (int i = 0; i < 64; ++i) {
        unsigned char c = data[i];
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '+' || c == '-' || c == '.' || c == '_';
        // A repeated character would make decoding ambiguous, because the reverse table holds one
        // index per character.
        if (!allowed || seen[c])
            return false;
        seen[c] = true;
        alphabet[i] = static_cast<char>(c);
    }
    header = static_cast<uint16_t>(data[64] | (data[65] << 8));
    for (int i = 0; i < kStreamLength; ++i)
        stream[i] = static_cast<uint16_t>(data[66 + 2 * i] | (data[67 + 2 * i] << 8));
    return true;
}

ConverterEncode::ConverterEncode(const TextEncoderKey& key) : key_(std::make_shared<TextEncoderKey>(key)) {
    // Sets each byte, and so each entry, to -1, the mark for a character outside the alphabet that
    // Valid looks for.
    std::memset(reverse_, -1, sizeof reverse_);
    for (int i = 0; i < 64; ++i)
        reverse_[static_cast<unsigned char>(key.alphabet[i])] = static_cast<signed char>(i);
}

int32_t ConverterEncode::MaxBytesForUnits(const char16_t*, int32_t count) {
    // Three characters per unit and three for the header group in front: 5 units give 18, and an
    // empty text gives 3.
    return (std::max(count, 0) + 1) * 3;
}

int32_t ConverterEncode::MaxBytesForString(const String& text) {
    return MaxBytesForUnits(nullptr, text.length());
}

// Combines the unit with the stream value for its position (the stream repeats when used up), then
// splits the 16 bits into 4, 6 and 6. A combined value of ABCD hex gives the alphabet indexes 10,
// 47 and 13. Get must be called with the same position to undo it.
void ConverterEncode::Put(char* target, uint16_t unit, int position) const {
    uint16_t v = unit ^ key_->stream[position % TextEncoderKey::kStreamLength];
    target[0] = key_->alphabet[v >> 12];
    target[1] = key_->alphabet[(v >> 6) & 0x3F];
    target[2] = key_->alphabet[v & 0x3F];
}

// The reverse of Put, since applying the same XOR twice restores the unit. All three characters
// must be in the alphabet, which Valid checks beforehand; an index of -1 would fill the result
// with stray bits.
uint16_t ConverterEncode::Get(const char* source, int position) const {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    uint16_t v = static_cast<uint16_t>((reverse_[s[0]] << 12) | (reverse_[s[1]] << 6) | reverse_[s[2]]);
    return v ^ key_->stream[position % TextEncoderKey::kStreamLength];
}

// Accepts only whole groups of three, at least the header one. The header is compared last because
// Get needs characters already known to be in the alphabet.
bool ConverterEncode::Valid(const char* source, int32_t length) const {
    if (source == nullptr || length < 3 || length % 3 != 0)
        return false;
    for (int32_t i = 0; i < length; ++i) {
        signed char index = reverse_[static_cast<unsigned char>(source[i])];
        // The first character of a group carries only the top four bits.
        if (index < 0 || (i % 3 == 0 && index >= 16))
            return false;
    }
    return Get(source, 0) == key_->header;
}

int32_t ConverterEncode::FromUnicode(char* target, int32_t capacity, const char16_t* source, int32_t count) {
    if (target == nullptr || capacity < 3)
        return 0;
    // The header takes position 0, so the unit at index k is written at position k + 1; the
    // decoders count the same way.
    Put(target, key_->header, 0);
    int32_t units = 0;
    if (source != nullptr)
        while (units < count && 3 * (units + 2) <= capacity) {
            Put(target + 3 * (units + 1), source[units], units + 1);
            ++units;
        }
    return 3 * (units + 1);
}

int32_t ConverterEncode::FromString(char* target, int32_t capacity, const String& text) {
    return FromUnicode(target, capacity, text.getBuffer(), text.length());
}

int32_t ConverterEncode::ToUnicode(char16_t* target, int32_t capacity, const char* source, int32_t length) {
    if (target == nullptr || !Valid(source, length))
        return 0;
    int32_t units = std::min(length / 3 - 1, capacity);
    for (int32_t i = 0; i < units; ++i)
        target[i] = Get(source + 3 * (i + 1), i + 1);
    // Valid guarantees at least the header group, so units can be negative only through a negative
    // capacity.
    return std::max(units, 0);
}

int32_t ConverterEncode::ToString(String& out, const char* source, int32_t length) {
    if (!Valid(source, length))
        return 0;
    // The header group is not text: 12 characters hold 3 units. They are appended to out, and only
    // they are counted in the answer.
    int32_t units = length / 3 - 1;
    for (int32_t i = 0; i < units; ++i)
        out.append(static_cast<char16_t>(Get(source + 3 * (i + 1), i + 1)));
    return units;
}

// ---- Factory -----------------------------------------------------------

std::unique_ptr<Converter> CreateConverter(int kind, int) {
    // Answers null for an unknown kind, and for stored text when there is no key. The locale kinds
    // wrap converters that they do not own.
    switch (kind) {
    case kConverterDefault:
        return std::make_unique<ConverterICU>();
    case kConverterUtf8:
        return std::make_unique<ConverterUTF8>();
    case kConverterLocaleCodePage:
        return std::make_unique<ConverterStd>(GetCodePageConverter());
    case kConverterLocaleUtf8:
        return std::make_unique<ConverterStd>(GetUtf8Converter());
    case kConverterStoredText: {
        std::shared_ptr<const TextEncoderKey> key = GetTextEncoderKey();
        if (!key)
            return nullptr;
        // The encoder copies the key, so it does not depend on this shared pointer afterwards.
        return std::make_unique<ConverterEncode>(*key);
    }
    default:
        return nullptr;
    }
}

// ---- Break iterators ---------------------------------------------------

namespace {

// Owns the ICU iterator and keeps its last answer as an unsigned offset. ICU's DONE (-1) becomes
// the largest 32-bit value and marks the end in both directions; after that neither Next nor Back
// moves until SetText is called again.
class ICUBreakIterator : public BreakIterator {
public:
    explicit ICUBreakIterator(icu::BreakIterator* it) : it_(it) {}
    void SetText(const String& text) override {
        // ICU keeps a reference to the text: hold our own copy.
        text_ = text;
        it_->setText(text_);
        current_ = 0;
    }
    bool IsValid() const override {
        return it_ && current_ != static_cast<uint32_t>(icu::BreakIterator::DONE);
    }
    bool Next() override {
        if (!IsValid())
            return false;
        current_ = static_cast<uint32_t>(it_->next());
        // True means that a move was made, even one that ran into DONE; IsValid tells whether
        // Current is a boundary.
        return true;
    }
    bool Back() override {
        if (!IsValid())
            return false;
        current_ = static_cast<uint32_t>(it_->previous());
        return true;
    }
    uint32_t Current() const override { return current_; }

private:
    std::unique_ptr<icu::BreakIterator> it_;
    String text_;
    uint32_t current_ = 0;
};

// Stops in front of each separator and at the end of the text. For "/usr/lib" it starts at 0, then
// Next gives 4 and 8; one more moves to 9, past the end, and answers false. It goes forward only,
// and an empty text is never valid.
class PathBreakIterator : public BreakIterator {
public:
    void SetText(const String& text) override {
        text_ = text;
        position_ = 0;
    }
    bool Next() override {
        // Steps off the separator it stands on, which the scan would otherwise find again. The
        // position stops growing at one past the length.
        if (position_ <= static_cast<uint32_t>(text_.length()))
            ++position_;
        while (position_ < static_cast<uint32_t>(text_.length())) {
            char16_t u = text_.charAt(static_cast<int32_t>(position_));
            if (u == u'/' || u == u'\\')
                break;
            ++position_;
        }
        return IsValid();
    }
    bool Back() override { return false; }
    bool IsValid() const override {
        return !text_.isEmpty() && position_ <= static_cast<uint32_t>(text_.length());
    }
    uint32_t Current() const override { return position_; }

private:
    String text_;
    uint32_t position_ = 0;
};

} // namespace

// Line and word rules follow ICU's default locale at the time of the call. Answers null for an
// unknown kind or when ICU cannot make the iterator.
std::unique_ptr<BreakIterator> CreateBreakIterator(int kind) {
    if (kind == kBreakPath)
        return std::make_unique<PathBreakIterator>();
    if (kind != kBreakLines && kind != kBreakWords)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    icu::BreakIterator* it = kind == kBreakLines
                                 ? icu::BreakIterator::createLineInstance(icu::Locale::getDefault(), status)
                                 : icu::BreakIterator::createWordInstance(icu::Locale::getDefault(), status);
    if (U_FAILURE(status) || it == nullptr) {
        delete it;
        return nullptr;
    }
    return std::make_unique<ICUBreakIterator>(it);
}

WideBuffer::WideBuffer(const char* text) {
    if (text == nullptr)
        return;
    size_t n = std::strlen(text);
    data_.resize(n + 1);
    // Each byte becomes the unit of the same value, as in Latin-1; nothing is decoded. Without the
    // unsigned cast, E9 could be sign-extended to FFE9 where char is signed.
    for (size_t i = 0; i < n; ++i)
        data_[i] = static_cast<unsigned char>(text[i]);
    data_[n] = 0;
}

} // namespace Processor
