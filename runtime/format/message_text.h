// The message-table texts that the formatting layer uses, by id.
#pragma once

namespace Processor {
namespace FormatMessages {

enum : unsigned {
    CodePage = 567,    // 8-bit: the code page of 8-bit text
    PluralRule = 1503, // 8-bit: "0" three plural forms, else two
    LocaleName = 2526, // 8-bit: the locale name
    SizeBytes = 636,
    SizeGB = 637,
    SizeKB = 638,
    SizeMB = 639,
    SizeTB = 640,
    InternalErrorOf = 904, // "Internal error: {0} {1, choice, 0#|0<({2})}"
    InternalError = 906,   // "Internal error"
    CompletedWithErrors = 929,
    EnumValueUnnamed = 958,
    ConversionFailed = 999,
    TypeMismatch = 1001,
};

// A UTF-16 message; the empty text when the table holds none.
const char16_t* Text(unsigned id);
// An 8-bit message; the empty text when the table holds none.
const char* Narrow(unsigned id);

} // namespace FormatMessages
} // namespace Processor
