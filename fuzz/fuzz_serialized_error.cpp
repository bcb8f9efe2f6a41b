// The serialized-error reader: any bytes rebuild a chain (possibly empty)
// whose texts and parameters can all be read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <unicode/unistr.h>

#include "runtime/common/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Common::Error e = Common::read_serialized_error(data, size);
    for (int depth = 0; !e.ok() && depth < 10000; ++depth) {
        icu::UnicodeString text;
        e.GetText(text);
        (void)e.GetCode();
        (void)e.GetIds();
        const char* names = e.GetParameterNames();
        std::string list = names ? names : "";
        size_t start = 0;
        while (start <= list.size()) {
            size_t comma = list.find(',', start);
            if (comma == std::string::npos)
                comma = list.size();
            const std::string name = list.substr(start, comma - start);
            (void)e.GetNumberParameter(name.c_str());
            if (const char* a = e.GetNarrowParameter(name.c_str()))
                (void)std::strlen(a);
            if (const char16_t* w = e.GetWideParameter(name.c_str()))
                while (*w)
                    ++w;
            start = comma + 1;
        }
        (void)e.Serialize();
        e = e.GetCause();
    }
    return 0;
}
