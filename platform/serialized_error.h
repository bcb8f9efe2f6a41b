// The serialized error form: how the platform libraries (threads, resource
// archives) hand an error over as bytes. The runtime rebuilds a
// Common::Error chain from it (Common::read_serialized_error) and can write
// one back (Common::Error::Serialize); both sides use the constants and the
// writer below, so the byte form has one definition.
//
// Byte form (numbers little-endian):
//   version            1 byte, kSerializedErrorVersion (1)
//   per error, the outermost first:
//     code             4 bytes; 0 ends the list
//     first id         4 bytes
//     second id        4 bytes
//     message          UTF-8 text (any form, four-byte ones too) and a NUL
//     parameters       repeated: name (non-empty, any bytes but NUL, and a
//                      NUL), type byte,
//                      value: 'N' 8-byte unsigned number, 'A' 8-bit text and
//                      a NUL, 'W' UTF-8 text and a NUL
//     end              1 byte 0 (an empty name)
//   fewer than 12 bytes left also ends the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint8_t kSerializedErrorVersion = 1;
constexpr char kSerializedNumber = 'N';
constexpr char kSerializedNarrow = 'A';
constexpr char kSerializedWide = 'W';

// Builds the byte form of an error chain, outermost error first. Texts are
// taken up to their first NUL. Parameter names must be non-empty and hold
// no NUL; an offending name is dropped with its value.
class SerializedErrorWriter {
public:
    SerializedErrorWriter();

    // Starts the next record of the chain; a code of 0 is not written (it
    // would end the list) and the record's parameters are dropped with it.
    void AddError(std::uint32_t code, std::uint32_t firstId, std::uint32_t secondId,
                  const std::string& utf8Message);
    void AddNumber(const std::string& name, std::uint64_t value);
    void AddNarrow(const std::string& name, const std::string& text);
    void AddWide(const std::string& name, const std::string& utf8Text);

    // The complete byte form (with the list's final 0 code).
    std::vector<std::uint8_t> Bytes() const;

    // Copies as many whole records as fit into `buffer` of `capacity` bytes,
    // always ending the list properly. Answers the number of bytes written,
    // or 0 when not even an empty list (5 bytes) fits.
    std::size_t CopyTo(void* buffer, std::size_t capacity) const;

private:
    bool Open() const { return !records_.empty() && records_.back().open; }
    struct Record {
        std::vector<std::uint8_t> bytes; // code .. parameters, without the end byte
        bool open = false;
    };
    std::vector<Record> records_;
};
