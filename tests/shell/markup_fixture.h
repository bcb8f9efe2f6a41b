// Parsing small window descriptions for the shell tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/markup/file.h"
#include "runtime/markup/xml_node.h"
#include "runtime/markup/xml_reader.h"

// A parse failure is reported with EXPECT_TRUE, so the test is marked failed but goes on, and the
// caller still gets a document, filled as far as parsing came.
inline std::unique_ptr<xml_document> parseMarkup(const std::string& text) {
    auto doc = std::make_unique<xml_document>();
    buf_ifile<char> in(text.data(), text.size(), true);
    unsigned line = 0, column = 0;
    EXPECT_TRUE(parse_xml(*doc, in, line, column)) << text << " at " << line << ":" << column;
    return doc;
}
