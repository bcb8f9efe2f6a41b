// The text markup reader (and, for inputs that begin with the binary magic,
// the hand-over to the binary reader): any input is read without a fault,
// and whatever tree it leaves can be copied, walked and destroyed.
#include <cstddef>
#include <cstdint>

#include "fuzz_walk.h"
#include "runtime/markup/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    buf_ifile<char> in(reinterpret_cast<const char*>(data), uint32_t(size), false);
    xml_document doc;
    unsigned line = 0, column = 0;
    parse_xml(doc, in, line, column);
    if (line == 0 || column == 0)
        __builtin_trap(); // the position is always written, counted from 1
    fuzz_walk_document(doc);
    return 0;
}
