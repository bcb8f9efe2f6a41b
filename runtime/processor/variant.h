// Processor::Variant: the runtime's typed value, the argument of verbs, of
// reflected methods and of message formatting. A payload and a type tag; the
// text payloads come from small pools so that short-lived argument arrays do
// not allocate string objects every time.
#pragma once

#include "runtime/common/error.h"
#include "runtime/processor/date.h"
#include "runtime/processor/interface.h"
#include "runtime/processor/ref_object.h"
#include "runtime/processor/string.h"

#include <cstdint>
#include <new>
#include <string>

namespace Processor {

// The payload of a TBinary value: a byte count and the bytes (a copy).
class BinaryData : public RefObject {
public:
    BinaryData(const void* bytes, size_t count);
    ~BinaryData() override;
    size_t Count() const { return count_; }
    const unsigned char* Bytes() const { return bytes_; }

private:
    size_t count_;
    unsigned char* bytes_;
};

class Variant {
public:
    // The order is the enumeration "Type" (its names: typeName).
    enum Type : uint32_t {
        TDate,
        TDouble,
        TLong,
        TULong,
        TString,
        TLong64,
        TULong64,
        TInterface,
        TBinary,
        TIdentifier,
        TBool,
        TVariant,
        TError,
        TEmpty
    };

    // Conversion failures (code 0xf0001) and typed access of another tag
    // (code 0xf0002).
    class Error : public Common::Error {
    public:
        using Common::Error::Error;
        explicit Error(const Common::Error& error) : Common::Error(error) {}
    };

    Variant() : type_(TEmpty) {}
    // The integer constructors follow the 32-bit build: int and long are
    // TLong, unsigned and unsigned long TULong (both 32 bits; a wider long is
    // cut), long long TLong64 and unsigned long long TULong64.
    Variant(int value) : Variant(static_cast<int32_t>(value), TLong) {}
    Variant(long value) : Variant(static_cast<int32_t>(value), TLong) {}
    Variant(unsigned value) : Variant(static_cast<uint32_t>(value), TULong) {}
    Variant(unsigned long value) : Variant(static_cast<uint32_t>(value), TULong) {}
    Variant(long long value);
    Variant(unsigned long long value);
    Variant(double value);
    Variant(bool value);
    Variant(const Date& date);
    Variant(const icu::UnicodeString& text);
    Variant(const String& text);
    Variant(const char16_t* text);
    // 8-bit text as bytes: each byte one code unit (no code page).
    Variant(const char* text);
    Variant(const std::string& identifier); // TIdentifier
    Variant(const Common::Error& error);
    // TInterface: the pair with one more reference (added through its
    // meta-class); TBinary: one more reference to the data.
    Variant(const InterfaceRef& iface);
    Variant(const Ref<BinaryData>& data);

    static Variant Long64(int64_t value) { return Variant(static_cast<long long>(value)); }
    static Variant ULong64(uint64_t value) { return Variant(static_cast<unsigned long long>(value)); }

    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    ~Variant() { Clear(); }

    // Releases the payload; the value becomes TEmpty.
    void Clear();

    Type getType() const { return type_; }
    // Throws TypeMismatchError unless the tag is the expected one.
    void checkType(Type expected) const;

    Date getDate() const;
    double getDouble() const;
    int32_t getLong() const;
    uint32_t getULong() const;
    const String& getString() const;
    String getStringCopy() const { return getString(); }
    int64_t getLong64() const;
    uint64_t getULong64() const;
    const std::string& getIdentifier() const;
    std::string getIdentifierCopy() const { return getIdentifier(); }
    bool getBool() const;
    Common::Error getError() const;
    // The Interface part of the held interface; empty for TEmpty and for a
    // TInterface without a pointer.
    Ref<Interface> getInterface() const;
    Ref<BinaryData> getBinary() const;

    // Conversions; a value that can't become the target throws
    // ConversionError (code 0xf0001).
    uint32_t toULong() const;
    double toDouble() const;
    String toString() const;
    // The text narrowed to 8 bits: up to its first U+0000, each unit cut to
    // its low byte.
    std::string toStdString() const;

    // The tag's name ("TDate" ... "TEmpty"); a tag outside the enumeration
    // throws the enumeration error (code 0x10073).
    static std::string typeName(uint32_t tag);

    // The pools of text payloads.
    static String* TakeString(const icu::UnicodeString& text);
    static void ReturnString(String* string);
    static std::string* TakeIdentifier(const std::string& text);
    static void ReturnIdentifier(std::string* identifier);
    // Pooled objects, for tests.
    static int PooledStrings();
    static int PooledIdentifiers();

private:
    Variant(int32_t value, Type type);
    Variant(uint32_t value, Type type);
    [[noreturn]] void ConversionError(Type target) const;
    [[noreturn]] void TypeMismatchError(Type expected) const;
    // A TInterface value converted through VariantConvertible.
    Variant ConvertInterface(Type target) const;

    union Payload {
        double d;
        int32_t l;
        uint32_t ul;
        int64_t l64;
        uint64_t ul64;
        bool b;
        String* string;
        std::string* identifier;
        BinaryData* binary;
        struct {
            void* pointer;
            MetaClass* meta;
        } iface;
        unsigned char error[sizeof(Common::Error)];
    };
    Payload payload_;
    Type type_;

    Common::Error& error() { return *std::launder(reinterpret_cast<Common::Error*>(payload_.error)); }
    const Common::Error& error() const {
        return *std::launder(reinterpret_cast<const Common::Error*>(payload_.error));
    }
};

// What a TInterface value is asked for when it must be converted.
class VariantConvertible : public virtual Interface {
public:
    static constexpr uint32_t InterfaceId = 0xa8c08c89u;
    using Bases = InterfaceBases<>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<VariantConvertible>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    // A new value that should have the target tag.
    virtual Variant ConvertTo(uint32_t target) = 0;
};

// Whether the whole text (trimmed) is a number: radix 10 (or 16 after "0x"),
// else a size with an optional unit ("1.5 KB"). It must start with a digit.
bool ParseNumberText(const String& text, double& out);

// The base64 text (RFC 4648, completed with "=") of the bytes.
String Base64Text(const unsigned char* bytes, size_t count);

} // namespace Processor
