/*
 * Makes, shares, reads and frees the reference-counted blocks behind Common::Error, and turns
 * whole chains into serialized bytes and back. All blocks start with the same header, and the
 * operations table stored there decides how the text and parameters after it are read. A block is
 * made with count 0, the Error that takes it adds the first reference, and ReleaseChain walks down
 * the causes as references run out. Texts inside the registered message table are only pointed at,
 * others are copied, so the table's buffer must outlive the blocks that point into it. Chains read
 * from bytes consist of named-parameter blocks, whichever variants were written.
 */
#include "runtime/common/error.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/serialized_error.h"
#include "runtime/common/utf8.h"

#include <unicode/ustring.h>

namespace Common {

namespace {

// Null selects malloc. FreeBlock hands blocks to std::free whichever allocator made them, so a
// replacement must return memory that std::free accepts.
std::atomic<ErrorTesting::Allocator> g_allocator{nullptr};
// Half-open range of the loaded message table; a null start means no table, and then texts are
// copied into the blocks.
std::atomic<const char*> g_table_start{nullptr};
std::atomic<const char*> g_table_end{nullptr};

// Offsets count from the start of the block, so the smallest offset of any data is kHeader. That
// leaves 0 free to mean "no text".
constexpr std::uint32_t kHeader = sizeof(ErrorBlock);

void* AllocateBlock(std::size_t size) {
    ErrorTesting::Allocator a = g_allocator.load(std::memory_order_acquire);
    return a ? a(size) : std::malloc(size);
}

// Word access inside a block's data (the data is not necessarily aligned
// for wider types, so every access copies).
std::uint32_t ReadWord(const ErrorBlock* b, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(b) + offset, sizeof v);
    return v;
}
std::uintptr_t ReadPointer(const ErrorBlock* b, std::size_t offset) {
    std::uintptr_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(b) + offset, sizeof v);
    return v;
}

// Turns a stored reference into an address: 0 gives null, a value below the block's size is an
// offset into the block, anything else is a pointer as it stands. In a block of 60 bytes, 40 means
// the byte at offset 40. This relies on outside texts having addresses no smaller than the block's
// size.
const void* Resolve(const ErrorBlock* b, std::uintptr_t ref) {
    if (ref == 0)
        return nullptr;
    if (ref < b->size)
        return reinterpret_cast<const char*>(b) + ref;
    return reinterpret_cast<const void*>(ref);
}

// Reads the start before the end, the reverse of the order in which SetMessageTableRange stores
// them. A thread that sees a new start therefore also sees the end stored before it.
bool InMessageTable(const void* p) {
    const char* s = g_table_start.load(std::memory_order_acquire);
    const char* e = g_table_end.load(std::memory_order_acquire);
    const char* c = static_cast<const char*>(p);
    return s && c >= s && c < e;
}

std::size_t WideLength(const char16_t* s) {
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// ---- operations shared by the variants -----------------------------------

void FreeBlock(ErrorBlock* b) {
    // The fallback block is a static object and must never reach std::free.
    if (b == &g_error_fallback_block)
        return;
    std::free(b);
}

// A byte copy is enough because texts inside the block are found by offset, which stays valid at
// the new address; pointers into the message table are shared.
ErrorBlock* CloneBlock(const ErrorBlock* b) {
    void* mem = AllocateBlock(b->size);
    if (!mem)
        return nullptr;
    std::memcpy(mem, static_cast<const void*>(b), b->size);
    auto* copy = static_cast<ErrorBlock*>(mem);
    // The copied count belongs to the source's holders, so the copy starts its own.
    new (&copy->count) std::atomic<std::int32_t>(1);
    // The source's reference to its cause was not taken a second time; keeping the pointer would
    // release the cause once too often.
    copy->cause = nullptr;
    return copy;
}

void NoText(icu::UnicodeString& out, const ErrorBlock*) { out.remove(); }

// Widens through unsigned char, so byte 0xE9 becomes U+00E9 and is not sign-extended to U+FFE9.
void NarrowText(icu::UnicodeString& out, const ErrorBlock* b) {
    out.remove();
    const auto* s = static_cast<const unsigned char*>(Resolve(b, b->text));
    if (!s)
        return;
    for (; *s; ++s)
        out.append(char16_t(*s));
}

void WideText(icu::UnicodeString& out, const ErrorBlock* b) {
    out.remove();
    const auto* s = static_cast<const char16_t*>(Resolve(b, b->text));
    if (s)
        out.append(s, int32_t(WideLength(s)));
}

std::uint64_t NoNumber(const ErrorBlock*, const char*) { return 0; }
const char* NoNarrow(const ErrorBlock*, const char*) { return nullptr; }
const char16_t* NoWide(const ErrorBlock*, const char*) { return nullptr; }
const char* NoNames(const ErrorBlock*) { return ""; }

// The address of a table also serves as the block's variant tag: CreateErrorInfo,
// GetParameterNameList and Serialize compare against it. A new variant needs its own table and a
// look at those comparisons.
const ErrorOperations kPlainOps = {FreeBlock, CloneBlock, NoText, NoNumber, NoNarrow, NoWide, NoNames};
const ErrorOperations kNarrowOps = {FreeBlock, CloneBlock, NarrowText, NoNumber, NoNarrow, NoWide, NoNames};
const ErrorOperations kWideOps = {FreeBlock, CloneBlock, WideText, NoNumber, NoNarrow, NoWide, NoNames};

// ---- named parameters -----------------------------------------------------
// Data from the header on: the offset of the name list (word); one word per
// parameter with the offset of its value, in name-list order; the UTF-16
// message with its NUL; the name list (names joined by ",", NUL-ended),
// then each name again with its own NUL (a name may hold a ",", so lookups
// and the serialized form use these); the values, each a type byte and its data ('N' 8 bytes little-endian,
// 'A' 8-bit text and NUL, 'W' UTF-16 text and NUL, aligned to 2 bytes).

std::size_t ParameterCount(const ErrorBlock* b) { return (b->text - kHeader - 4) / 4; }

// The offset of the joined name list is the first word after the header.
const char* NamedNames(const ErrorBlock* b) {
    return reinterpret_cast<const char*>(b) + ReadWord(b, kHeader);
}

// The first of the names, each NUL-ended, that follow the joined list.
const char* NamedExactNames(const ErrorBlock* b) {
    const char* joined = NamedNames(b);
    return joined + std::strlen(joined) + 1;
}

// Reads the i-th offset word after the name-list offset. The index is not checked, so callers keep
// it below ParameterCount.
const unsigned char* NamedValue(const ErrorBlock* b, std::size_t i) {
    return reinterpret_cast<const unsigned char*>(b) + ReadWord(b, kHeader + 4 + 4 * i);
}

// The value (type byte first) of the parameter `name` of type `type`, or null.
const unsigned char* FindValue(const ErrorBlock* b, const char* name, char type) {
    // A null name matches nothing, which spares strcmp a null argument.
    if (!name)
        return nullptr;
    const std::size_t n = ParameterCount(b);
    const char* p = NamedExactNames(b);
    for (std::size_t i = 0; i < n; ++i, p += std::strlen(p) + 1) {
        if (std::strcmp(p, name) == 0) {
            const unsigned char* v = NamedValue(b, i);
            // The first parameter with this name decides. If its type differs the answer is null,
            // even when a later parameter of the same name would fit.
            return *v == static_cast<unsigned char>(type) ? v : nullptr;
        }
    }
    return nullptr;
}

// The data of a value whose type byte is at `v`.
std::uint64_t NumberAt(const unsigned char* v) {
    std::uint64_t x = 0;
    for (int i = 7; i >= 0; --i)
        x = (x << 8) | v[1 + i];
    return x;
}
// Skips the padding byte that BuildNamedBlock inserts when the text would start at an odd
// position. With the type byte at offset 56 the text starts at 58, with the type byte at 57 it
// also starts at 58. Parity of offset and address agree because blocks start at an even address.
const char16_t* WideAt(const unsigned char* v) {
    const unsigned char* data = v + 1;
    if (reinterpret_cast<std::uintptr_t>(data) & 1)
        ++data;
    return reinterpret_cast<const char16_t*>(data);
}

// A missing name, a value of another type and a stored 0 all answer 0; the caller can't tell them
// apart here.
std::uint64_t NamedNumber(const ErrorBlock* b, const char* name) {
    const unsigned char* v = FindValue(b, name, kSerializedNumber);
    return v ? NumberAt(v) : 0;
}

const char* NamedNarrow(const ErrorBlock* b, const char* name) {
    const unsigned char* v = FindValue(b, name, kSerializedNarrow);
    return v ? reinterpret_cast<const char*>(v + 1) : nullptr;
}

const char16_t* NamedWide(const ErrorBlock* b, const char* name) {
    const unsigned char* v = FindValue(b, name, kSerializedWide);
    return v ? WideAt(v) : nullptr;
}

const ErrorOperations kNamedOps = {FreeBlock,   CloneBlock, WideText,  NamedNumber,
                                   NamedNarrow, NamedWide,  NamedNames};

// ---- error information ----------------------------------------------------
// Data: reference of the "ErrorValue" text, reference of the "EnumTypeName"
// text (pointer-sized, same offset-or-pointer rule as the message), then the
// copied texts: message (UTF-16), ErrorValue, EnumTypeName (8-bit).

constexpr std::size_t kInfoValueRef = kHeader;
constexpr std::size_t kInfoTypeRef = kHeader + sizeof(std::uintptr_t);
constexpr std::size_t kInfoData = kHeader + 2 * sizeof(std::uintptr_t);

// Only these two fixed names exist. Either can still answer null, when MakeErrorInformation was
// given a null text and stored the reference 0.
const char* InfoNarrow(const ErrorBlock* b, const char* name) {
    if (!name)
        return nullptr;
    if (std::strcmp(name, "ErrorValue") == 0)
        return static_cast<const char*>(Resolve(b, ReadPointer(b, kInfoValueRef)));
    if (std::strcmp(name, "EnumTypeName") == 0)
        return static_cast<const char*>(Resolve(b, ReadPointer(b, kInfoTypeRef)));
    return nullptr;
}

const char* InfoNames(const ErrorBlock*) { return "ErrorValue,EnumTypeName"; }

const ErrorOperations kInfoOps = {FreeBlock, CloneBlock, WideText, NoNumber, InfoNarrow, NoWide, InfoNames};

// ---- making blocks ----------------------------------------------------------

ErrorBlock* NewBlock(std::size_t size, const ErrorOperations* ops, std::uint32_t code, std::uint32_t firstId,
                     std::uint32_t secondId) {
    void* mem = AllocateBlock(size);
    if (!mem)
        return nullptr;
    // Clears the data area as well as the header, so references that are not filled in later read
    // as 0, "no text".
    std::memset(mem, 0, size);
    auto* b = static_cast<ErrorBlock*>(mem);
    // Starts at 0 because the taker adds its own reference; starting at 1 would leave the block
    // with a reference nobody releases.
    new (&b->count) std::atomic<std::int32_t>(0);
    b->code = code;
    b->cause = nullptr;
    b->operations = ops;
    b->firstId = firstId;
    b->secondId = secondId;
    b->size = std::uint32_t(size);
    b->text = 0;
    return b;
}

// Makes a plain, narrow or wide block. A nonzero copyBytes covers the text with its terminator and
// has it copied behind the header; 0 means the pointer itself is stored, which is then null or
// points into the message table. Code 0 gives null, and failed memory gives the shared fallback
// block, so a real error never turns into "no error".
ErrorBlock* CreateErrorInfo(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code,
                            const ErrorOperations* ops, const void* text, std::size_t copyBytes) {
    if (code == 0)
        return nullptr;
    const std::size_t size = ops == &kPlainOps ? kHeader : kHeader + copyBytes;
    ErrorBlock* b = NewBlock(size, ops, code, firstId, secondId);
    if (!b)
        return &g_error_fallback_block;
    if (copyBytes) {
        std::memcpy(reinterpret_cast<char*>(b) + kHeader, text, copyBytes);
        b->text = kHeader;
    } else {
        b->text = reinterpret_cast<std::uintptr_t>(text);
    }
    return b;
}

// Drops one reference and goes on to the cause only when the block dies, since a block holds one
// reference to its cause. The walk stops at the first block that someone else still holds. A loop
// keeps long chains from using up the stack.
void ReleaseChain(ErrorBlock* b) {
    while (b) {
        if (b->count.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0)
            return;
        // Must be read before Free, which ends the life of the block holding it.
        ErrorBlock* cause = b->cause;
        b->operations->Free(b);
        b = cause;
    }
}

void AddRef(ErrorBlock* b) {
    if (b)
        b->count.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// Its count begins at 1, a reference that no Error owns, so balanced use by the holders never
// brings it to 0. It is a plain block of header size with no text and no cause.
ErrorBlock g_error_fallback_block = {1, 0xfff2, nullptr, &kPlainOps, 0, 0, kHeader, 0};

// ---- Error ------------------------------------------------------------------

Error::Error(const Error& other) noexcept : block_(other.block_) { AddRef(block_); }

Error& Error::operator=(const Error& other) noexcept {
    // Takes the new reference before dropping the old one. On self-assignment with count 1 the
    // count goes 1, 2, 1; the other order would free the block and then use it.
    AddRef(other.block_);
    ReleaseChain(block_);
    block_ = other.block_;
    return *this;
}

Error& Error::operator=(Error&& other) noexcept {
    // Without this test a self-move would release the block and leave the error empty.
    if (this != &other) {
        ReleaseChain(block_);
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

Error::~Error() { ReleaseChain(block_); }

Error::Error(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code)
    : block_(CreateErrorInfo(firstId, secondId, code, &kPlainOps, nullptr, 0)) {
    AddRef(block_);
}

Error::Error(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code, const char* text)
    : block_(nullptr) {
    // The terminator is counted, so an empty text outside the table still copies one byte and
    // stays distinct from a null text, which copies none.
    const std::size_t copy = text && !InMessageTable(text) ? std::strlen(text) + 1 : 0;
    block_ = CreateErrorInfo(firstId, secondId, code, &kNarrowOps, text, copy);
    AddRef(block_);
}

Error::Error(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code, const char16_t* text)
    : block_(nullptr) {
    // Counted in bytes, two per unit with the terminator: "Bad" outside the table takes (3 + 1) *
    // 2 = 8.
    const std::size_t copy = text && !InMessageTable(text) ? (WideLength(text) + 1) * 2 : 0;
    block_ = CreateErrorInfo(firstId, secondId, code, &kWideOps, text, copy);
    AddRef(block_);
}

Error Error::FromBlock(ErrorBlock* block) noexcept {
    Error e;
    e.block_ = block;
    AddRef(block);
    return e;
}

const Error& Error::Empty() {
    static const Error empty;
    return empty;
}

// With first identifier 0x10 and second 0x2 the result is 0x0000000200000010.
std::uint64_t Error::GetIds() const {
    if (!block_)
        return 0;
    return (std::uint64_t(block_->secondId) << 32) | block_->firstId;
}

void Error::GetText(icu::UnicodeString& out) const {
    if (!block_) {
        out.remove();
        return;
    }
    block_->operations->Text(out, block_);
}

// The returned error takes its own reference to the cause, so it stays valid after this error is
// gone.
Error Error::GetCause() const { return block_ ? FromBlock(block_->cause) : Error(); }

std::uint64_t Error::GetNumberParameter(const char* name) const {
    return block_ ? block_->operations->NumberParameter(block_, name) : 0;
}

// The text lies in the block or in the message table, so the pointer is good only while some Error
// holds the block and the table stays loaded.
const char* Error::GetNarrowParameter(const char* name) const {
    return block_ ? block_->operations->NarrowParameter(block_, name) : nullptr;
}

const char16_t* Error::GetWideParameter(const char* name) const {
    return block_ ? block_->operations->WideParameter(block_, name) : nullptr;
}

const char* Error::GetParameterNames() const {
    return block_ ? block_->operations->ParameterNames(block_) : nullptr;
}

std::vector<std::string> Error::GetParameterNameList() const {
    std::vector<std::string> names;
    if (!block_)
        return names;
    // Named blocks are read from their separately ended names, because splitting the joined list
    // would break a name that contains a comma.
    if (block_->operations == &kNamedOps) {
        const char* p = NamedExactNames(block_);
        for (std::size_t i = 0, n = ParameterCount(block_); i < n; ++i, p += std::strlen(p) + 1)
            names.emplace_back(p);
        return names;
    }
    // The other kinds have fixed names without ",".
    const char* list = block_->operations->ParameterNames(block_);
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, ',');
        names.emplace_back(p, end ? std::size_t(end - p) : std::strlen(p));
        if (!end)
            break;
        p = end + 1;
    }
    return names;
}

namespace {

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string ToUtf8(const char16_t* s) { return ToUtf8(icu::UnicodeString(s, int32_t(WideLength(s)))); }

} // namespace

// Writes the head first and then each cause. Texts go out as UTF-8 whatever their stored form, so
// a byte 0xE9 of a narrow message becomes C3 A9.
std::vector<std::uint8_t> Error::Serialize() const {
    SerializedErrorWriter writer;
    for (const ErrorBlock* b = block_; b; b = b->cause) {
        icu::UnicodeString text;
        b->operations->Text(text, b);
        writer.AddError(b->code, b->firstId, b->secondId, ToUtf8(text));
        // The two texts are written as ordinary narrow parameters and a null one is left out. Read
        // back, they are found by the same names in a named-parameter block.
        if (b->operations == &kInfoOps) {
            for (const char* name : {"ErrorValue", "EnumTypeName"})
                if (const char* v = InfoNarrow(b, name))
                    writer.AddNarrow(name, v);
            continue;
        }
        if (b->operations != &kNamedOps)
            continue;
        const std::size_t n = ParameterCount(b);
        const char* p = NamedExactNames(b);
        for (std::size_t i = 0; i < n; ++i, p += std::strlen(p) + 1) {
            const std::string name(p);
            const unsigned char* v = NamedValue(b, i);
            switch (char(*v)) {
            case kSerializedNumber:
                writer.AddNumber(name, NumberAt(v));
                break;
            case kSerializedNarrow:
                writer.AddNarrow(name, reinterpret_cast<const char*>(v + 1));
                break;
            case kSerializedWide:
                writer.AddWide(name, ToUtf8(WideAt(v)));
                break;
            default:
                break;
            }
        }
    }
    return writer.Bytes();
}

// ---- reading the serialized form ------------------------------------------

namespace {

// One decoded parameter; only the member matching `type` is filled.
struct Parameter {
    std::string name;
    char type;
    std::uint64_t number = 0;
    std::string narrow;
    std::u16string wide;
};

// One parsed error of the chain, held in ordinary containers until BuildNamedBlock packs it into a
// single block.
struct Record {
    std::uint32_t code, firstId, secondId;
    std::u16string message;
    std::vector<Parameter> parameters;
};

// Well-formed UTF-8 in all its forms, four-byte ones included (the writer
// writes text outside the basic plane so); false for anything ill-formed.
bool DecodeUtf8(std::u16string& out, const std::string& text) {
    out.clear();
    if (text.size() > std::size_t(INT32_MAX))
        return false;
    // The size in bytes is always enough: a two-byte character gives one unit and a four-byte one
    // gives two.
    out.resize(text.size()); // never more units than bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), int32_t(out.size()), &length, text.data(), int32_t(text.size()), &status);
    // When the text fills the buffer exactly, ICU reports a missing terminator as a warning, which
    // U_FAILURE does not count; the string keeps its own terminator.
    if (U_FAILURE(status))
        return false;
    out.resize(std::size_t(length));
    return true;
}

// Reads a NUL-ended text starting at `pos`; false when no NUL lies before `end`.
bool ReadText(const unsigned char* data, std::size_t end, std::size_t& pos, std::string& out) {
    const void* nul = std::memchr(data + pos, 0, end - pos);
    if (!nul)
        return false;
    const std::size_t len = static_cast<const unsigned char*>(nul) - (data + pos);
    out.assign(reinterpret_cast<const char*>(data + pos), len);
    pos += len + 1;
    return true;
}

// Little-endian and free of alignment needs: bytes 02 00 05 00 give 0x00050002, class 5 and value
// 2.
std::uint32_t Word(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Parses and checks one record at `pos`. Answers false for a malformed
// record and at the end of the list.
bool ParseRecord(const unsigned char* data, std::size_t length, std::size_t& pos, Record& r) {
    // `pos` never exceeds `length`, so the unsigned subtraction cannot wrap. Twelve bytes are the
    // code and two identifiers; a code of 0 marks the end of the list.
    if (length - pos < 12 || Word(data + pos) == 0)
        return false;
    r.code = Word(data + pos);
    r.firstId = Word(data + pos + 4);
    r.secondId = Word(data + pos + 8);
    pos += 12;
    std::string text;
    if (!ReadText(data, length, pos, text))
        return false;
    if (!DecodeUtf8(r.message, text))
        return false;
    for (;;) {
        if (pos >= length)
            return false; // ends before the terminating 0
        // A zero byte where a name would start ends the parameters, so a parameter name is never
        // empty.
        if (data[pos] == 0) {
            ++pos;
            return true;
        }
        Parameter p;
        if (!ReadText(data, length, pos, p.name))
            return false;
        if (pos >= length)
            return false;
        p.type = char(data[pos++]);
        switch (p.type) {
        case kSerializedNumber:
            if (length - pos < 8)
                return false;
            for (int i = 7; i >= 0; --i)
                p.number = (p.number << 8) | data[pos + i];
            pos += 8;
            break;
        case kSerializedNarrow:
            if (!ReadText(data, length, pos, p.narrow))
                return false;
            break;
        case kSerializedWide:
            if (!ReadText(data, length, pos, text))
                return false;
            if (!DecodeUtf8(p.wide, text))
                return false;
            break;
        default:
            // The length of an unknown type's data can't be known, so the rest of the record can't
            // be skipped and the record is rejected.
            return false;
        }
        r.parameters.push_back(std::move(p));
    }
}

void Append(std::string& buf, const void* data, std::size_t n) {
    buf.append(static_cast<const char*>(data), n);
}

void PutWordAt(std::string& buf, std::size_t offset, std::uint32_t v) { std::memcpy(&buf[offset], &v, 4); }

// The named-parameters block of a record, or null when memory fails.
ErrorBlock* BuildNamedBlock(const Record& r, std::int32_t count) {
    const std::size_t n = r.parameters.size();
    // Room for the header is kept at the front so that buf.size() is at each step the final offset
    // in the block; the header bytes themselves are not copied later.
    std::string buf(kHeader + 4 + 4 * n, '\0');
    Append(buf, r.message.c_str(), (r.message.size() + 1) * 2);
    PutWordAt(buf, kHeader, std::uint32_t(buf.size()));
    for (std::size_t i = 0; i < n; ++i) {
        if (i)
            buf.push_back(',');
        buf += r.parameters[i].name;
    }
    buf.push_back('\0');
    for (const Parameter& p : r.parameters)
        Append(buf, p.name.c_str(), p.name.size() + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const Parameter& p = r.parameters[i];
        PutWordAt(buf, kHeader + 4 + 4 * i, std::uint32_t(buf.size()));
        buf.push_back(p.type);
        switch (p.type) {
        case kSerializedNumber:
            for (int k = 0; k < 8; ++k)
                buf.push_back(char(p.number >> (8 * k)));
            break;
        case kSerializedNarrow:
            Append(buf, p.narrow.c_str(), p.narrow.size() + 1);
            break;
        default:
            // Pads after the type byte so the UTF-16 text starts at an even offset, as WideAt
            // expects.
            if (buf.size() & 1)
                buf.push_back('\0');
            Append(buf, p.wide.c_str(), (p.wide.size() + 1) * 2);
            break;
        }
    }
    // Offsets and the block size are 32-bit words, so a larger buffer could not be described.
    if (buf.size() > UINT32_MAX)
        return nullptr;
    ErrorBlock* b = NewBlock(buf.size(), &kNamedOps, r.code, r.firstId, r.secondId);
    if (!b)
        return nullptr;
    std::memcpy(reinterpret_cast<char*>(b) + kHeader, buf.data() + kHeader, buf.size() - kHeader);
    b->count.store(count, std::memory_order_relaxed);
    // Besides locating the message, this offset encodes the number of parameters, which
    // ParameterCount recovers: for two parameters it is kHeader + 12, and (12 - 4) / 4 = 2. Moving
    // the message would break that.
    b->text = kHeader + 4 + 4 * n;
    return b;
}

} // namespace

Error read_serialized_error(const void* bytes, std::size_t length) {
    const auto* data = static_cast<const unsigned char*>(bytes);
    if (!data || length == 0 || data[0] != kSerializedErrorVersion)
        return Error();
    std::size_t pos = 1;
    ErrorBlock* head = nullptr;
    ErrorBlock* last = nullptr;
    for (;;) {
        Record r;
        if (!ParseRecord(data, length, pos, r))
            break;
        ErrorBlock* b = nullptr;
        try {
            // The head starts at 0 because FromBlock adds the reference for the returned error;
            // later blocks start at 1 for the reference held by the `cause` of the block before.
            b = BuildNamedBlock(r, head ? 1 : 0);
        } catch (const std::bad_alloc&) {
            // Running out of memory while packing counts as a failed block: reading stops and the
            // records already linked are kept.
            b = nullptr;
        }
        if (!b)
            break;
        if (last)
            last->cause = b;
        else
            head = b;
        last = b;
    }
    return Error::FromBlock(head);
}

// Allocates one block for the two references and the texts that need copying. With 4-byte pointers
// the data starts at 40; message "Bad" takes 8 bytes there, value "7" goes to 48 and the type name
// to 50.
Error MakeErrorInformation(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code,
                           const char16_t* message, const char* errorValue, const char* enumTypeName) {
    if (code == 0)
        return Error::Empty();
    const std::size_t messageBytes = message && !InMessageTable(message) ? (WideLength(message) + 1) * 2 : 0;
    const std::size_t valueBytes =
        errorValue && !InMessageTable(errorValue) ? std::strlen(errorValue) + 1 : 0;
    const std::size_t typeBytes =
        enumTypeName && !InMessageTable(enumTypeName) ? std::strlen(enumTypeName) + 1 : 0;
    ErrorBlock* b =
        NewBlock(kInfoData + messageBytes + valueBytes + typeBytes, &kInfoOps, code, firstId, secondId);
    if (!b)
        return Error::FromBlock(&g_error_fallback_block);
    char* base = reinterpret_cast<char*>(b);
    std::size_t at = kInfoData;
    // Copies a text to the next free position and answers its offset. With nothing to copy it
    // answers the pointer, which is null or lies in the message table, in the form that Resolve
    // expects.
    auto place = [&](const void* text, std::size_t n) -> std::uintptr_t {
        if (!n)
            return reinterpret_cast<std::uintptr_t>(text);
        std::memcpy(base + at, text, n);
        const std::uintptr_t ref = at;
        at += n;
        return ref;
    };
    // The message goes first because kInfoData is even, as UTF-16 needs; after an 8-bit text of
    // odd length it could land on an odd offset.
    b->text = place(message, messageBytes);
    const std::uintptr_t valueRef = place(errorValue, valueBytes);
    const std::uintptr_t typeRef = place(enumTypeName, typeBytes);
    std::memcpy(base + kInfoValueRef, &valueRef, sizeof valueRef);
    std::memcpy(base + kInfoTypeRef, &typeRef, sizeof typeRef);
    return Error::FromBlock(b);
}

// The end is stored first so that InMessageTable, which loads the start first, cannot pair a new
// start with a missing end. When the range is cleared, a null end already makes the test fail.
void SetMessageTableRange(const void* start, const void* end) {
    g_table_end.store(static_cast<const char*>(end), std::memory_order_release);
    g_table_start.store(static_cast<const char*>(start), std::memory_order_release);
}

namespace ErrorTesting {
// The exchange is one atomic step, and the returned allocator can be passed back in to restore the
// earlier state.
Allocator SetAllocator(Allocator allocator) {
    return g_allocator.exchange(allocator, std::memory_order_acq_rel);
}
} // namespace ErrorTesting

} // namespace Common
