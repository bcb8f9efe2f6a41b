// Common::Error: the one error value of the system. It is returned, stored in
// objects (file classes keep their first error), carried in variants and
// thrown by value as the exception of every failure.
//
// An error is one pointer to a reference-counted, immutable error block;
// copies share the block. A block carries a code (class in the high 16 bits,
// value in the low 16 bits; 0 is no error and never gets a block), a pair of
// identifiers, optionally a text and named parameters, and optionally a
// cause (the error it wraps), so an error is a chain of blocks.
//
// Errors that the platform libraries hand over as bytes are rebuilt with
// read_serialized_error; the byte form is described in
// platform/serialized_error.h and docs/runtime.md.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <unicode/unistr.h>

namespace Common {

constexpr std::uint32_t MakeErrorCode(std::uint32_t errorClass, std::uint32_t value) {
    return (errorClass << 16) | (value & 0xffffu);
}

struct ErrorBlock;

// The operations of one block variant.
struct ErrorOperations {
    void (*Free)(ErrorBlock* block);
    // A copy of the block with count 1 and no cause; null when memory fails.
    ErrorBlock* (*Clone)(const ErrorBlock* block);
    // 8-bit texts byte by byte (each byte one UTF-16 unit of the same value),
    // UTF-16 texts as stored; empty when there is none.
    void (*Text)(icu::UnicodeString& out, const ErrorBlock* block);
    std::uint64_t (*NumberParameter)(const ErrorBlock* block, const char* name);
    const char* (*NarrowParameter)(const ErrorBlock* block, const char* name);
    const char16_t* (*WideParameter)(const ErrorBlock* block, const char* name);
    // Comma-separated parameter names, "" when there are none.
    const char* (*ParameterNames)(const ErrorBlock* block);
};

// Header of every error block; the variant's data follows it.
struct ErrorBlock {
    std::atomic<std::int32_t> count; // 0 when made; the first holder adds one
    std::uint32_t code;
    ErrorBlock* cause; // next block of the chain, holds one reference
    const ErrorOperations* operations;
    std::uint32_t firstId;
    std::uint32_t secondId;
    std::uint32_t size; // the whole block in bytes
    // 0: no text; below size: offset of the text inside the block; any other
    // value: pointer to a text outside the block (in the message table).
    std::uintptr_t text;
};

// The block of every error whose memory could not be allocated (code 0xfff2).
extern ErrorBlock g_error_fallback_block;

class Error {
public:
    Error() noexcept : block_(nullptr) {}
    Error(const Error& other) noexcept;
    Error(Error&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    Error& operator=(const Error& other) noexcept;
    Error& operator=(Error&& other) noexcept;
    ~Error();

    Error(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code);
    Error(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code, const char* text);
    Error(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code, const char16_t* text);

    std::uint32_t GetCode() const { return block_ ? block_->code : 0; }
    bool ok() const { return block_ == nullptr; }
    // First identifier in the low word, second in the high word.
    std::uint64_t GetIds() const;
    void GetText(icu::UnicodeString& out) const;
    Error GetCause() const;
    std::uint64_t GetNumberParameter(const char* name) const;
    const char* GetNarrowParameter(const char* name) const;
    const char16_t* GetWideParameter(const char* name) const;
    // The names joined by "," (a name may itself hold a ","; lookups by
    // name compare whole names). Null when the error is empty.
    const char* GetParameterNames() const;
    // Each parameter's whole name, in order (empty for an empty error).
    std::vector<std::string> GetParameterNameList() const;

    // The chain in the serialized byte form (a version byte and a 0 code for
    // an empty error).
    std::vector<std::uint8_t> Serialize() const;

    const ErrorBlock* Block() const { return block_; }
    // An error holding `block` as its head (adds one reference; null: empty).
    static Error FromBlock(ErrorBlock* block) noexcept;

    // The process-wide empty error.
    static const Error& Empty();

private:
    ErrorBlock* block_;
};

// Rebuilds an error chain from the serialized byte form, reading never past
// `length` bytes. A malformed record ends the reading: the records before it
// stay in the chain, so a malformed first record gives an empty error.
Error read_serialized_error(const void* bytes, std::size_t length);

// The block of an enumeration value without a name: the UTF-16 message and
// the 8-bit parameters "ErrorValue" and "EnumTypeName". Code 0 gives the
// empty error.
Error MakeErrorInformation(std::uint32_t firstId, std::uint32_t secondId, std::uint32_t code,
                           const char16_t* message, const char* errorValue, const char* enumTypeName);

// The loaded message table's buffer: texts inside [start, end) are
// referenced by error blocks instead of being copied. Set by the message
// table when it is loaded, cleared (null, null) when it is freed.
void SetMessageTableRange(const void* start, const void* end);

namespace ErrorTesting {
// Replaces the allocator of error blocks (null restores malloc); answers the
// previous one. For tests of the out-of-memory paths.
using Allocator = void* (*)(std::size_t);
Allocator SetAllocator(Allocator allocator);
} // namespace ErrorTesting

} // namespace Common

namespace Processor {

// What the runtime throws (for example on access through a null reference).
class Error : public Common::Error {
public:
    using Common::Error::Error;
    Error() = default;
    explicit Error(const Common::Error& error) : Common::Error(error) {}
};

} // namespace Processor
