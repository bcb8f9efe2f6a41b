// The key material of the scrambling encoder, a resource of the module's
// archive (kept out of the program's code, like any other setting).
#include "runtime/common/resources.h"
#include "runtime/format/converter.h"

#include <memory>

namespace Processor {

namespace {

constexpr const char* kKeyResource = "text_encoder.key";

std::shared_ptr<const TextEncoderKey> ReadKey() {
    uint32_t size = 0;
    std::unique_ptr<char[]> data(load_resource_file(kKeyResource, &size));
    if (!data)
        return nullptr;
    auto key = std::make_shared<TextEncoderKey>();
    if (!key->Read(reinterpret_cast<const unsigned char*>(data.get()), size))
        return nullptr;
    return key;
}

} // namespace

std::shared_ptr<const TextEncoderKey> GetTextEncoderKey() {
    static const std::shared_ptr<const TextEncoderKey> key = ReadKey();
    return key;
}

} // namespace Processor
