// The message formatter's subformats (one per keyword) and what they share
// with the pattern compiler.
#pragma once

#include "runtime/format/message_format.h"

#include <cstdint>
#include <memory>

namespace Processor {

// Switches a literal mode on and off in patterns.
constexpr char16_t kLiteralMark = 0xF800;

// atoi of the 32-bit C library over the 8-bit copy of a part.
int32_t PartNumber(const String& part);

// Registers the subformats of every keyword, in the order listed in
// message_format.h.
void RegisterStandardSubformats(MessageFormatImpl& format);

// The rendering of a field without a keyword (by the argument's type).
std::unique_ptr<SubformatBase> NewDefaultSubformat();

} // namespace Processor
