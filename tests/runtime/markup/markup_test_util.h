// Helpers of the markup tests: parsing from memory and a compact dump of an
// element tree that two trees can be compared by.
#pragma once

#include <string>
#include <string_view>

#include "runtime/markup/file.h"
#include "runtime/markup/xml_node.h"
#include "runtime/markup/xml_reader.h"

namespace markup_test {

struct parse_result {
    bool ok;
    unsigned line, column;
};

inline parse_result parse(xml_document& doc, const std::string& text) {
    buf_ifile<char> in(text.data(), static_cast<uint32_t>(text.size()), false);
    parse_result r{};
    r.ok = parse_xml(doc, in, r.line, r.column);
    return r;
}

inline std::string utf8(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Text markup of `depth` nested empty elements "e".
inline std::string nested_text(unsigned depth) {
    std::string s;
    for (unsigned i = 0; i < depth; ++i)
        s += "<e>";
    for (unsigned i = 0; i < depth; ++i)
        s += "</e>";
    return s;
}

// name{attr="value" ...}["run"child"run"...]
inline std::string dump(const xml_node* n) {
    if (!n)
        return "(null)";
    std::string s = std::string(n->name()) + "{";
    for (const xml_attribute& a : n->attributes())
        s += std::string(a.name) + "=\"" + utf8(a.value) + "\" ";
    s += "}[\"" + utf8(n->runs()[0]) + "\"";
    for (std::size_t i = 0; i < n->children().size(); ++i) {
        s += dump(n->children()[i]);
        s += "\"" + utf8(n->runs()[i + 1]) + "\"";
    }
    return s + "]";
}

} // namespace markup_test
