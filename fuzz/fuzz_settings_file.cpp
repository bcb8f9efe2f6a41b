// The settings file reader over any bytes (as the file on the boot disk
// holds them), and the quoting of what it read: every key and value quotes
// and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/common/settings_file.h"

namespace {

class memory_registry : public FX::FXKRegistry {
public:
    memory_registry(const uint8_t* data, size_t size)
        : FXKRegistry(FX::FXWString(u"fuzz"), FX::FXWString(u"fuzz")), data_(data), size_(size) {}

protected:
    uni_file* openFileForRead(uni_file& file, const FX::FXWString&) override {
        file.in = new buf_ifile<char>(reinterpret_cast<const char*>(data_), uint32_t(size_), false);
        return &file;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

void check_round_trip(const char* text, bool key) {
    const std::string quoted = key ? FX::enquoteSettingsKey(text) : FX::enquoteSettingsValue(text);
    if (FX::dequoteSettingsValue(quoted) != text)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    memory_registry registry(data, size);
    registry.parseFile(FX::FXWString(u"fuzz.ini"), true);
    for (FX::FXint s = registry.first(); s < registry.size(); s = registry.next(s)) {
        FX::FXStringDict* group = registry.data(FX::FXuint(s));
        if (!group)
            continue;
        for (FX::FXint e = group->first(); e < group->size(); e = group->next(e)) {
            check_round_trip(group->key(FX::FXuint(e)), true);
            check_round_trip(group->data(FX::FXuint(e)), false);
        }
    }
    return 0;
}
