/*
 * Builds the byte form of an error chain in two stages. Each error is gathered as its own byte
 * record, to which the parameter calls append, so parameters must follow the AddError they belong
 * to. Bytes and CopyTo then join the records behind a version byte, closing each with a 0 byte and
 * the list with a 0 code. Both leave the records unchanged, so they can be called repeatedly.
 */
#include "platform/serialized_error.h"

#include <cstring>

namespace {

// Lowest byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& s) {
    // Up to the first NUL: the reader ends every text there.
    out.insert(out.end(), s.begin(), s.begin() + std::strlen(s.c_str()));
    out.push_back(0);
}

// An empty name would read as the end of the record, and a NUL inside one would shift everything
// after it.
bool ValidName(const std::string& name) { return !name.empty() && std::strlen(name.c_str()) == name.size(); }

} // namespace

SerializedErrorWriter::SerializedErrorWriter() = default;

void SerializedErrorWriter::AddError(std::uint32_t code, std::uint32_t firstId, std::uint32_t secondId,
                                     const std::string& utf8Message) {
    Record r;
    if (code != 0) {
        PutWord(r.bytes, code);
        PutWord(r.bytes, firstId);
        PutWord(r.bytes, secondId);
        PutText(r.bytes, utf8Message);
        r.open = true;
    }
    // A record with code 0 is stored too, closed and empty. Without it, the parameters that follow
    // would attach to the previous error.
    records_.push_back(std::move(r));
}

void SerializedErrorWriter::AddNumber(const std::string& name, std::uint64_t value) {
    if (!Open() || !ValidName(name))
        return;
    auto& b = records_.back().bytes;
    PutText(b, name);
    b.push_back(std::uint8_t(kSerializedNumber));
    for (int i = 0; i < 8; ++i)
        b.push_back(std::uint8_t(value >> (8 * i)));
}

void SerializedErrorWriter::AddNarrow(const std::string& name, const std::string& text) {
    if (!Open() || !ValidName(name))
        return;
    auto& b = records_.back().bytes;
    PutText(b, name);
    b.push_back(std::uint8_t(kSerializedNarrow));
    PutText(b, text);
}

void SerializedErrorWriter::AddWide(const std::string& name, const std::string& utf8Text) {
    if (!Open() || !ValidName(name))
        return;
    auto& b = records_.back().bytes;
    PutText(b, name);
    b.push_back(std::uint8_t(kSerializedWide));
    PutText(b, utf8Text);
}

std::vector<std::uint8_t> SerializedErrorWriter::Bytes() const {
    std::vector<std::uint8_t> out;
    out.push_back(kSerializedErrorVersion);
    for (const Record& r : records_) {
        if (!r.open)
            continue;
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
        out.push_back(0);
    }
    PutWord(out, 0);
    return out;
}

std::size_t SerializedErrorWriter::CopyTo(void* buffer, std::size_t capacity) const {
    // Five bytes are the version and the closing 0 code.
    if (!buffer || capacity < 5)
        return 0;
    auto* dst = static_cast<std::uint8_t*>(buffer);
    std::size_t used = 0;
    dst[used++] = kSerializedErrorVersion;
    for (const Record& r : records_) {
        if (!r.open)
            continue;
        const std::size_t need = r.bytes.size() + 1;
        // The 4 keeps room for the closing code. With capacity 25, a record of 15 bytes needs 1 +
        // 16 + 4 = 21 and fits; a second one needs 17 + 16 + 4 = 37, so copying stops and the
        // answer is 21.
        if (used + need + 4 > capacity)
            break;
        std::memcpy(dst + used, r.bytes.data(), r.bytes.size());
        used += r.bytes.size();
        dst[used++] = 0;
    }
    std::memset(dst + used, 0, 4);
    return used + 4;
}
