// A reader of the text markup dialect for the build-time BXML writer: the
// same lexer states, whitespace folding and references as the runtime's text
// reader, so the binary form holds the element tree that the text reader
// would build. It keeps no ties to the runtime (the tools build first).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvtool {

struct MarkupRun {
    std::u16string text;
    bool fromCdata = false;        // some of the text came from a CDATA section
    bool fromOther = false;        // some came from character data, references or folding
    unsigned line = 0, column = 0; // where the first CDATA section of the run starts
};

struct MarkupElement {
    std::string name;
    unsigned line = 0, column = 0;                                  // of the start tag
    std::vector<std::pair<std::string, std::u16string>> attributes; // document order
    std::vector<MarkupRun> runs;                                    // one more than there are children
    std::vector<std::unique_ptr<MarkupElement>> children;
};

// Deepest element nesting that the reader accepts: the runtime's readers
// refuse anything deeper, so the writer does too.
constexpr size_t kMaxMarkupDepth = 256;

// Reads a whole text markup document. On bad input throws Failure with
// "<sourceName>:<line>:<column>: <what>", line counted from 1 and column as
// the text reader reports it (tabs advance to the next multiple of 8, plus 1).
std::unique_ptr<MarkupElement> readTextMarkup(const std::vector<unsigned char>& bytes,
                                              const std::string& sourceName);

} // namespace kvtool
