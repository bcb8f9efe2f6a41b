// The stored-text encoding of the password files, over the scrambling
// converter (kind 4).
#include "runtime/format/converter.h"
#include "runtime/processor/string.h"

#include <memory>
#include <vector>

namespace Processor {

// out is assigned only after the conversion has succeeded, so a failed call leaves it as it was,
// and both parameters may name the same String.
bool DecodeStoredText(String& out, const String& in) {
    if (in.isEmpty())
        return false;
    std::unique_ptr<Converter> converter(CreateConverter(kConverterStoredText));
    if (!converter)
        return false;
    // This call only measures; the second one fills the array and is told of one byte more, which
    // is not handed to the converter.
    int32_t size = in.ToBytes(nullptr, 0);
    std::vector<char> bytes(static_cast<size_t>(size) + 1);
    in.ToBytes(bytes.data(), size + 1);
    String decoded;
    if (converter->ToString(decoded, bytes.data(), size) == 0)
        return false;
    out = decoded;
    return true;
}

bool EncodeText(String& out, const String& in) {
    if (in.isEmpty())
        return false;
    std::unique_ptr<Converter> converter(CreateConverter(kConverterStoredText));
    if (!converter)
        return false;
    int32_t size = converter->MaxBytesForString(in);
    if (size <= 0)
        return false;
    std::vector<char> bytes(static_cast<size_t>(size));
    int32_t written = converter->FromString(bytes.data(), size, in);
    if (written <= 0)
        return false;
    // size only set the room; the text takes just the bytes written.
    out = String(bytes.data(), written);
    return true;
}

} // namespace Processor
