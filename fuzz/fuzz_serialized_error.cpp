// The serialized-error reader: any bytes rebuild a chain (possibly empty)
// whose texts and parameters can all be read, and that writes out and reads
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "runtime/common/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Common::Error e = Common::read_serialized_error(data, size);
    // What the writer writes reads back equal: the chain written again gives
    // the same bytes.
    const std::vector<std::uint8_t> written = e.Serialize();
    if (Common::read_serialized_error(written.data(), written.size()).Serialize() != written)
        __builtin_trap();
    for (int depth = 0; !e.ok() && depth < 10000; ++depth) {
        icu::UnicodeString text;
        e.GetText(text);
        (void)e.GetCode();
        (void)e.GetIds();
        (void)e.GetParameterNames();
        for (const std::string& name : e.GetParameterNameList()) {
            (void)e.GetNumberParameter(name.c_str());
            if (const char* a = e.GetNarrowParameter(name.c_str()))
                (void)std::strlen(a);
            if (const char16_t* w = e.GetWideParameter(name.c_str()))
                while (*w)
                    ++w;
        }
        (void)e.Serialize();
        e = e.GetCause();
    }
    return 0;
}
