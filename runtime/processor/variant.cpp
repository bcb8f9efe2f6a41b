/*
 * Holds one tagged value at a time and copies, releases, checks and converts it by its tag. Text
 * payloads are owned objects drawn from process-wide pools and handed back on release, errors are
 * built in place inside the union, and interfaces and binary data are shared by reference count.
 * The typed getters refuse another tag, while the conversions parse, format or ask a held
 * interface for a new value. Failures of both kinds end in an exception whose text is formatted
 * from variants again.
 */
#include "runtime/processor/variant.h"

#include "runtime/format/date_format.h"
#include "runtime/format/error_format.h"
#include "runtime/format/message_format.h"
#include "runtime/format/message_text.h"
#include "runtime/format/number_format.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace Processor {

namespace {

// ---- Pools of text payloads ---------------------------------------------

template <class T>
class Pool {
public:
    static constexpr int kSize = 10;
    ~Pool() {
        for (int i = 0; i < count_; ++i)
            delete items_[i];
    }
    // Passes ownership of one item to the caller, or answers null so that the caller allocates.
    // The first read of the count only spares an empty pool the mutex; it is repeated under the
    // lock because another thread may take the last item in between.
    T* Take() {
        if (count_.load(std::memory_order_relaxed) > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            int n = count_.load(std::memory_order_relaxed);
            if (n > 0) {
                count_.store(n - 1, std::memory_order_relaxed);
                return items_[n - 1];
            }
        }
        return nullptr;
    }
    // False when the pool is full.
    bool Give(T* item) {
        // A refused item still belongs to the caller, who must delete it. As in Take, the unlocked
        // test is a shortcut and the one under the lock decides.
        if (count_.load(std::memory_order_relaxed) >= kSize)
            return false;
        std::lock_guard<std::mutex> lock(mutex_);
        int n = count_.load(std::memory_order_relaxed);
        if (n >= kSize)
            return false;
        items_[n] = item;
        count_.store(n + 1, std::memory_order_relaxed);
        return true;
    }
    int Count() const { return count_.load(std::memory_order_relaxed); }

private:
    std::mutex mutex_;
    std::atomic<int> count_{0};
    // Only the first count_ slots hold owned items. Take leaves the old pointer in the slot it
    // vacates, so nothing may read at or above the count.
    T* items_[kSize] = {};
};

struct Allocator {
    Pool<String> strings;
    Pool<std::string> identifiers;
};

// Lives for the whole process: variants held by static objects are released
// after every destructor of this file's statics would have run.
Allocator& GetAllocator() {
    // A function-local static is initialized once even when threads race to it, so they all share
    // one allocator.
    static Allocator* allocator = new Allocator();
    return *allocator;
}

// The shared formatters of the conversions; only read, never changed.
struct FormatersHolder {
    std::unique_ptr<NumberFormat> hex{CreateNumberFormat(1)};
    std::unique_ptr<NumberFormat> decimal{CreateNumberFormat(2)};
    std::unique_ptr<NumberFormat> icu{CreateNumberFormat(0)};
    std::unique_ptr<SizeFormat> size{CreateSizeFormat()};
};

// Built at the first conversion that needs a number format and never destroyed, so variants
// converted during static destruction still find it.
FormatersHolder& Formatters() {
    static FormatersHolder* holder = new FormatersHolder();
    return *holder;
}

// The order must follow Variant::Type, from TDate at 0 to TEmpty at 13. A new tag needs its name
// at the same position and a larger count in TypeTable.
const char* const kTypeNames[] = {"TDate",   "TDouble",  "TLong",      "TULong",  "TString",
                                  "TLong64", "TULong64", "TInterface", "TBinary", "TIdentifier",
                                  "TBool",   "TVariant", "TError",     "TEmpty"};

const EnumNameTable& TypeTable() {
    static const EnumNameTable table(kTypeNames, 14, "Type");
    return table;
}

// Different texts can narrow to the same bytes: U+0141 and U+0041 both become 0x41.
std::string Narrow(const icu::UnicodeString& text) {
    std::string out;
    out.reserve(text.length());
    for (int32_t i = 0; i < text.length(); ++i) {
        char16_t u = text.charAt(i);
        if (u == 0)
            break;
        out.push_back(static_cast<char>(u & 0xFF));
    }
    return out;
}

// Cut toward zero to 64 bits, then the low 32 bits.
uint32_t TruncateToULong(double value) {
    // The step through uint64_t makes negative values wrap: -1.0 gives 0xFFFFFFFF, and
    // 4294967297.5 gives 1.
    return static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(value)));
}

} // namespace

// ---- Construction, copy, release ---------------------------------------

BinaryData::BinaryData(const void* bytes, size_t count)
    : count_(count), bytes_(new unsigned char[count ? count : 1]) {
    // An empty block still owns one byte, so Bytes() is not null for a count of 0. The source
    // pointer may be null then, since nothing is copied.
    if (count != 0)
        std::memcpy(bytes_, bytes, count);
}

BinaryData::~BinaryData() { delete[] bytes_; }

Variant::Variant(int32_t value, Type type) : type_(type) {
    // Clearing the 64-bit member first leaves no undefined upper half beside the 32-bit value.
    payload_.ul64 = 0;
    payload_.l = value;
}

Variant::Variant(uint32_t value, Type type) : type_(type) {
    payload_.ul64 = 0;
    payload_.ul = value;
}

Variant::Variant(long long value) : type_(TLong64) { payload_.l64 = value; }
Variant::Variant(unsigned long long value) : type_(TULong64) { payload_.ul64 = value; }
Variant::Variant(double value) : type_(TDouble) { payload_.d = value; }
Variant::Variant(bool value) : type_(TBool) {
    payload_.ul64 = 0;
    payload_.b = value;
}
Variant::Variant(const Date& date) : type_(TDate) { payload_.d = date.Milliseconds(); }
Variant::Variant(const icu::UnicodeString& text) : type_(TString) { payload_.string = TakeString(text); }
Variant::Variant(const String& text) : type_(TString) { payload_.string = TakeString(text); }
Variant::Variant(const char16_t* text) : type_(TString) { payload_.string = TakeString(String(text)); }
Variant::Variant(const char* text) : type_(TString) { payload_.string = TakeString(String(text)); }
Variant::Variant(const std::string& identifier) : type_(TIdentifier) {
    payload_.identifier = TakeIdentifier(identifier);
}
// The object lives in the union's byte array, so the compiler never destroys it; Clear has to call
// its destructor.
Variant::Variant(const Common::Error& e) : type_(TError) { new (payload_.error) Common::Error(e); }

Variant::Variant(const InterfaceRef& iface) : type_(TInterface) {
    payload_.iface.pointer = iface.iface;
    payload_.iface.meta = iface.meta;
    // A pair lacking either half is stored without counting. The copy constructor and Clear make
    // the same test, which keeps AddRef and Release balanced.
    if (iface.iface != nullptr && iface.meta != nullptr)
        iface.meta->AddRef(iface.iface);
}

Variant::Variant(const Ref<BinaryData>& data) : type_(TBinary) {
    payload_.binary = data.Get();
    if (payload_.binary != nullptr)
        payload_.binary->AddRef();
}

// Text and errors are duplicated, so each variant owns its own object and can release it alone.
// Interfaces and binary data stay shared and gain one reference. For the remaining tags the
// payload is a plain value and copying the union is enough.
Variant::Variant(const Variant& other) : type_(other.type_) {
    switch (type_) {
    case TString:
        payload_.string = TakeString(*other.payload_.string);
        break;
    case TIdentifier:
        payload_.identifier = TakeIdentifier(*other.payload_.identifier);
        break;
    case TError:
        new (payload_.error) Common::Error(other.error());
        break;
    case TInterface:
        payload_ = other.payload_;
        if (payload_.iface.pointer != nullptr && payload_.iface.meta != nullptr)
            payload_.iface.meta->AddRef(payload_.iface.pointer);
        break;
    case TBinary:
        payload_ = other.payload_;
        if (payload_.binary != nullptr)
            payload_.binary->AddRef();
        break;
    default:
        payload_ = other.payload_;
        break;
    }
}

Variant& Variant::operator=(const Variant& other) {
    if (this == &other)
        return *this;
    // The copy is complete before anything here changes, so an exception while copying leaves this
    // value as it was. After the swap `copy` holds the old payload and releases it at the end of
    // the scope.
    Variant copy(other);
    std::swap(payload_, copy.payload_);
    std::swap(type_, copy.type_);
    return *this;
}

void Variant::Clear() {
    switch (type_) {
    case TString:
        ReturnString(payload_.string);
        break;
    case TIdentifier:
        ReturnIdentifier(payload_.identifier);
        break;
    case TError:
        error().~Error();
        break;
    case TInterface:
        if (payload_.iface.pointer != nullptr && payload_.iface.meta != nullptr)
            payload_.iface.meta->Release(payload_.iface.pointer);
        break;
    case TBinary:
        if (payload_.binary != nullptr)
            payload_.binary->Release();
        break;
    default:
        break;
    }
    // The new tag makes a second Clear harmless, for example the destructor's after an explicit
    // call.
    type_ = TEmpty;
}

// ---- Pools --------------------------------------------------------------

String* Variant::TakeString(const icu::UnicodeString& text) {
    // The caller owns the result and gives it back through ReturnString. A pooled object is
    // overwritten, so its earlier content doesn't matter.
    if (String* s = GetAllocator().strings.Take()) {
        *s = text;
        return s;
    }
    return new String(text);
}

void Variant::ReturnString(String* string) {
    if (string == nullptr)
        return;
    // Emptied first, so that a string waiting in the pool doesn't hold on to its text. When the
    // pool already has 10 items the object is deleted instead.
    string->remove();
    if (!GetAllocator().strings.Give(string))
        delete string;
}

std::string* Variant::TakeIdentifier(const std::string& text) {
    if (std::string* s = GetAllocator().identifiers.Take()) {
        *s = text;
        return s;
    }
    return new std::string(text);
}

void Variant::ReturnIdentifier(std::string* identifier) {
    if (identifier == nullptr)
        return;
    identifier->clear();
    if (!GetAllocator().identifiers.Give(identifier))
        delete identifier;
}

int Variant::PooledStrings() { return GetAllocator().strings.Count(); }
int Variant::PooledIdentifiers() { return GetAllocator().identifiers.Count(); }

// ---- Errors and typed access --------------------------------------------

std::string Variant::typeName(uint32_t tag) { return EnumValueName(TypeTable(), static_cast<int32_t>(tag)); }

// The arguments are the source type's name, the value itself and the target type's name. The names
// are std::string and so travel as TIdentifier variants.
void Variant::ConversionError(Type target) const {
    String text;
    Variant args[3] = {Variant(typeName(type_)), *this, Variant(typeName(target))};
    FormatMessage(text, String(FormatMessages::Text(FormatMessages::ConversionFailed)), args, 3);
    throw Error(0x2a7a70f8u, 0x511e870eu, 0xf0001u, text.getTerminatedBuffer());
}

// The argument order differs from ConversionError: the expected type comes first, then the actual
// one, and the value is last.
void Variant::TypeMismatchError(Type expected) const {
    String text;
    Variant args[3] = {Variant(typeName(expected)), Variant(typeName(type_)), *this};
    FormatMessage(text, String(FormatMessages::Text(FormatMessages::TypeMismatch)), args, 3);
    throw Error(0x2a7a70ffu, 0x511e870eu, 0xf0002u, text.getTerminatedBuffer());
}

void Variant::checkType(Type expected) const {
    if (type_ != expected)
        TypeMismatchError(expected);
}

// The typed getters never convert. A TLong read through getDouble throws instead of having its
// bits taken for a double, and only after this check is the union member known to be the active
// one.
Date Variant::getDate() const {
    checkType(TDate);
    return Date(payload_.d);
}
double Variant::getDouble() const {
    checkType(TDouble);
    return payload_.d;
}
int32_t Variant::getLong() const {
    checkType(TLong);
    return payload_.l;
}
uint32_t Variant::getULong() const {
    checkType(TULong);
    return payload_.ul;
}
// The reference points into this variant's own payload. It ends with Clear, assignment or
// destruction, after which the pool may give the same object to another variant; getStringCopy
// avoids that.
const String& Variant::getString() const {
    checkType(TString);
    return *payload_.string;
}
int64_t Variant::getLong64() const {
    checkType(TLong64);
    return payload_.l64;
}
uint64_t Variant::getULong64() const {
    checkType(TULong64);
    return payload_.ul64;
}
const std::string& Variant::getIdentifier() const {
    checkType(TIdentifier);
    return *payload_.identifier;
}
bool Variant::getBool() const {
    checkType(TBool);
    return payload_.b;
}
Common::Error Variant::getError() const {
    checkType(TError);
    return error();
}

Ref<Interface> Variant::getInterface() const {
    if (type_ == TEmpty)
        return Ref<Interface>();
    checkType(TInterface);
    if (payload_.iface.pointer == nullptr || payload_.iface.meta == nullptr)
        return Ref<Interface>();
    return Ref<Interface>(payload_.iface.meta->ToInterface(payload_.iface.pointer));
}

Ref<BinaryData> Variant::getBinary() const {
    checkType(TBinary);
    return Ref<BinaryData>(payload_.binary);
}

// Looks for the VariantConvertible part of the held object and lets it produce the new value. The
// held interface may be that part already, QueryInterface may answer it directly, or the answer
// may be another interface that must be cast first.
Variant Variant::ConvertInterface(Type target) const {
    void* pointer = payload_.iface.pointer;
    MetaClass* meta = payload_.iface.meta;
    if (pointer == nullptr || meta == nullptr)
        ConversionError(target);
    InterfaceRef convertible;
    if (meta->GetInterfaceId() == VariantConvertible::InterfaceId) {
        convertible = InterfaceRef(pointer, meta);
    } else {
        convertible = meta->ToInterface(pointer)->QueryInterface(VariantConvertible::InterfaceId);
        // The untyped pointer is read as a VariantConvertible* below, which is right only when the
        // meta-class carries that very identifier. For another interface the address can differ,
        // so its meta-class does the cast.
        if (!convertible.Empty() && convertible.meta->GetInterfaceId() != VariantConvertible::InterfaceId) {
            InterfaceRef cast = convertible.meta->Cast(VariantConvertible::InterfaceId, convertible.iface);
            convertible.meta->Release(convertible.iface);
            convertible = cast;
        }
    }
    if (convertible.Empty())
        ConversionError(target);
    Ref<VariantConvertible> holder;
    holder.Adopt(static_cast<VariantConvertible*>(convertible.iface));
    // The tag of the result isn't checked here. The callers apply the typed getter for their
    // target, so an object answering with another tag ends in code 0xf0002, not 0xf0001.
    return holder->ConvertTo(target);
}

// ---- Conversions --------------------------------------------------------

bool ParseNumberText(const String& text, double& out) {
    String trimmed(text);
    trimmed.trim();
    if (trimmed.isEmpty())
        return false;
    // Signs and a leading point are refused here, so "-5" and ".5" are no numbers although a
    // number format might accept them.
    char16_t first = trimmed.charAt(0);
    if (first < u'0' || first > u'9')
        return false;
    FormatersHolder& f = Formatters();
    int32_t used = 0;
    double value = (trimmed == String(u"0x") ? f.hex : f.decimal)->Parse(trimmed, &used);
    // The number format stopped before the end, so the whole text is parsed again as a size and
    // `used` is replaced. For "1.5 KB" the unit is what is left over after the first attempt.
    if (used < trimmed.length())
        value = f.size->Parse(trimmed, &used, SizeFormat::Bytes);
    // Written even when the answer is false because characters remain. Callers must test the
    // result before using the value.
    out = value;
    return used == trimmed.length();
}

String Base64Text(const unsigned char* bytes, size_t count) {
    static const char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    String out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    int32_t length = static_cast<int32_t>((count + 2) / 3 * 4);
    char16_t* p = out.getBuffer(length);
    if (p == nullptr)
        return out;
    size_t i = 0;
    int32_t w = 0;
    for (; i + 3 <= count; i += 3) {
        // Three bytes form one 24-bit number, cut into four 6-bit indices. 0x4D 0x61 0x6E gives
        // 19, 22, 5 and 46, which is "TWFu". The first index needs no mask because nothing lies
        // above bit 23.
        uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        p[w++] = alphabet[v >> 18];
        p[w++] = alphabet[(v >> 12) & 63];
        p[w++] = alphabet[(v >> 6) & 63];
        p[w++] = alphabet[v & 63];
    }
    // The bits missing from the last group count as zero, and "=" fills it to four characters:
    // 0x4D alone gives "TQ==", 0x4D 0x61 gives "TWE=".
    if (count - i == 1) {
        uint32_t v = bytes[i] << 16;
        p[w++] = alphabet[v >> 18];
        p[w++] = alphabet[(v >> 12) & 63];
        p[w++] = u'=';
        p[w++] = u'=';
    } else if (count - i == 2) {
        uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        p[w++] = alphabet[v >> 18];
        p[w++] = alphabet[(v >> 12) & 63];
        p[w++] = alphabet[(v >> 6) & 63];
        p[w++] = u'=';
    }
    out.releaseBuffer(w);
    return out;
}

uint32_t Variant::toULong() const {
    switch (type_) {
    case TDate:
        return static_cast<uint32_t>(static_cast<uint64_t>(Date(payload_.d).Seconds()));
    case TDouble:
        return TruncateToULong(payload_.d);
    // Both tags share the 32-bit storage, so a TLong of -1 comes out as 0xFFFFFFFF and is not
    // refused.
    case TLong:
    case TULong:
        return payload_.ul;
    case TLong64:
    case TULong64:
        // Only the low half is kept: 0x100000001 becomes 1, without an error.
        return static_cast<uint32_t>(payload_.ul64);
    case TString:
    case TIdentifier: {
        double value;
        // An identifier is read up to its first zero byte here, whereas toString passes its size
        // and keeps what follows.
        if (!ParseNumberText(type_ == TString ? *payload_.string : String(payload_.identifier->c_str()),
                             value))
            ConversionError(TULong);
        return TruncateToULong(value);
    }
    case TBool:
        return payload_.b ? 1 : 0;
    case TInterface:
        return ConvertInterface(TULong).getULong();
    // Binary data, errors and empty values have no number. An empty value throws here but gives an
    // empty text in toString.
    default:
        ConversionError(TULong);
    }
}

double Variant::toDouble() const {
    switch (type_) {
    // A date yields its stored milliseconds, while toULong goes through Date::Seconds; the two
    // results are not in the same unit.
    case TDate:
    case TDouble:
        return payload_.d;
    case TLong:
        return payload_.l;
    case TULong:
        return payload_.ul;
    case TLong64:
        // Beyond 2^53 neighbouring integers share a double: 9007199254740993 becomes
        // 9007199254740992.
        return static_cast<double>(payload_.l64);
    case TULong64:
        return static_cast<double>(payload_.ul64);
    case TString:
    case TIdentifier: {
        double value;
        if (!ParseNumberText(type_ == TString ? *payload_.string : String(payload_.identifier->c_str()),
                             value))
            ConversionError(TDouble);
        return value;
    }
    case TBool:
        return payload_.b ? 1.0 : 0.0;
    case TInterface:
        return ConvertInterface(TDouble).getDouble();
    default:
        ConversionError(TDouble);
    }
}

String Variant::toString() const {
    String out;
    switch (type_) {
    case TDate:
        // A date of 0 counts as unset and gives an empty text rather than the formatted start of
        // the epoch.
        if (payload_.d != 0) {
            std::unique_ptr<DateFormatICU> format(CreateDateTimeFormat(kDateShort));
            format->format(out, Date(payload_.d));
        }
        return out;
    case TDouble:
    case TLong:
    case TULong:
        Formatters().icu->Format(out, *this, 0);
        return out;
    case TLong64:
    case TULong64:
        Formatters().decimal->Format(out, *this, 0);
        return out;
    case TString:
        return *payload_.string;
    case TIdentifier:
        return String(payload_.identifier->c_str(), static_cast<int32_t>(payload_.identifier->size()));
    case TBool:
        return String(payload_.b ? u"true" : u"false");
    case TEmpty:
        return out;
    case TInterface:
        return ConvertInterface(TString).getString();
    case TBinary:
        // Bytes become base64 here, since arbitrary data has no text of its own; toStdString
        // returns them raw.
        return payload_.binary ? Base64Text(payload_.binary->Bytes(), payload_.binary->Count()) : out;
    default:
        ConversionError(TString);
    }
}

std::string Variant::toStdString() const {
    // Returned before the detour through UTF-16, so embedded zero bytes survive; Narrow would cut
    // the text at the first one.
    if (type_ == TIdentifier)
        return *payload_.identifier;
    // An interface is asked for an identifier, not for a TString as in toString, so the object can
    // answer the two differently.
    if (type_ == TInterface)
        return ConvertInterface(TIdentifier).getIdentifier();
    if (type_ == TBinary && payload_.binary == nullptr)
        return std::string();
    if (type_ == TBinary)
        return std::string(reinterpret_cast<const char*>(payload_.binary->Bytes()), payload_.binary->Count());
    return Narrow(toString());
}

} // namespace Processor
