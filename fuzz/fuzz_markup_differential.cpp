// The two readers of the text markup dialect, the runtime's (parse_xml) and
// the BXML writer's (readTextMarkup), fed the same bytes: both must build
// the same element tree (names, attributes, text runs, children), or both
// must refuse the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/markup/xml_reader.h"
#include "tools/bxml/text_markup.h"
#include "tools/common/tool_support.h"

namespace {

[[noreturn]] void differ(const char* what) {
    std::fprintf(stderr, "markup readers differ: %s\n", what);
    __builtin_trap();
}

void compare(const xml_node& runtime, const kvtool::MarkupElement& tool, unsigned depth) {
    if (runtime.name() != tool.name)
        differ("element name");
    std::map<std::string, std::u16string> attributes(tool.attributes.begin(), tool.attributes.end());
    if (attributes.size() != tool.attributes.size())
        differ("the writer kept a duplicate attribute");
    std::map<std::string, std::u16string> read;
    for (const xml_attribute& a : runtime.attributes())
        read.emplace(a.name, a.value);
    if (read.size() != runtime.attributes().size() || read != attributes)
        differ("attributes");
    if (runtime.runs().size() != tool.runs.size())
        differ("number of text runs");
    for (std::size_t i = 0; i < tool.runs.size(); ++i)
        if (runtime.runs()[i] != tool.runs[i].text)
            differ("text run");
    if (runtime.children().size() != tool.children.size())
        differ("number of children");
    for (std::size_t i = 0; i < tool.children.size(); ++i)
        compare(*runtime.children()[i], *tool.children[i], depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    // Binary markup goes to the runtime's binary reader; the writer reads text only.
    if (size >= 4 && std::memcmp(data, "BXML", 4) == 0)
        return 0;

    buf_ifile<char> in(reinterpret_cast<const char*>(data), uint32_t(size), false);
    xml_document doc;
    unsigned line = 0, column = 0;
    const bool read = parse_xml(doc, in, line, column);

    std::unique_ptr<kvtool::MarkupElement> tree;
    try {
        tree = kvtool::readTextMarkup(std::vector<unsigned char>(data, data + size), "input");
    } catch (const kvtool::Failure&) {
    }

    if (read != (tree != nullptr))
        differ(read ? "only the runtime's reader accepts the input" : "only the writer accepts the input");
    // Both refused. Where each stops is its own diagnostic (the runtime's
    // reader names the place it stopped reading, the writer the construct it
    // was in), so only the refusal itself is compared.
    if (!read)
        return 0;
    if (!doc.root())
        differ("the runtime's reader accepted an input without a root");
    compare(*doc.root(), *tree, 1);
    return 0;
}
