/*
 * Fetches message texts by id from the message table and turns a null answer into an empty text,
 * so callers need no null check.
 */
#include "runtime/format/message_text.h"

#include "runtime/common/message_table.h"

namespace Processor {
namespace FormatMessages {

const char16_t* Text(unsigned id) {
    const char16_t* text = message_text(id);
    return text != nullptr ? text : u"";
}

const char* Narrow(unsigned id) {
    const char* text = message_text_8bit(id);
    return text != nullptr ? text : "";
}

} // namespace FormatMessages
} // namespace Processor
