#include "runtime/markup/xml_reader.h"

#include <cstring>
#include <memory>
#include <new>

#include "runtime/markup/xml_builder.h"

namespace {

// Reads an element whose start-tag name has just been taken: attributes,
// then content up to the matching end tag. depth is the element's level.
// It stops at the element's last token ("/>" or the end tag's ">"): what
// follows belongs to the parent, whose text is read once the element is
// closed.
bool parse_element(xml_lexer& lx, xml_tree_builder& tree, const xml_node* node, unsigned depth) {
    while (lx.kind() == xml_lexer::tk_attribute) {
        std::u16string* value = tree.attribute(lx.text());
        if (!value)
            return false; // the attribute is there already
        if (!lx.next_value(*value))
            return false; // no "=" and quote
    }
    if (lx.kind() == xml_lexer::tk_empty_end)
        return true;
    if (lx.kind() != xml_lexer::tk_tag_end)
        return false;
    for (;;) {
        lx.next_token(tree.text());
        switch (lx.kind()) {
        case xml_lexer::tk_start_tag: {
            if (depth >= kXmlMaxDepth)
                return false;
            const xml_node* child = tree.start(lx.text());
            lx.next_token();
            if (!parse_element(lx, tree, child, depth + 1))
                return false;
            tree.end();
            break;
        }
        case xml_lexer::tk_end_tag:
            if (lx.text() != node->name())
                return false;
            lx.next_token();
            return lx.kind() == xml_lexer::tk_tag_end;
        default:
            return false;
        }
    }
}

} // namespace

bool parse_xml(xml_document& doc, i_file& input, unsigned& line, unsigned& column) {
    line = 1;
    column = 1;
    doc.reset();
    std::unique_ptr<xml_lexer> lexer;
    bool ok = false;
    try {
        // Binary markup is known by its first four bytes, and read without
        // the text lexer; text markup is lexed from those bytes on.
        unsigned char magic[4];
        std::size_t got = 0;
        while (got < sizeof magic) {
            uint32_t count = 0;
            input.read(magic + got, uint32_t(sizeof magic - got), count);
            if (count == 0 || count > sizeof magic - got)
                break;
            got += count;
        }
        if (got == sizeof magic && std::memcmp(magic, "BXML", 4) == 0) {
            binary_reader reader(doc);
            return reader.read(input);
        }
        lexer = std::make_unique<xml_lexer>(input, magic, got);
        xml_lexer& lx = *lexer;
        if (lx.kind() == xml_lexer::tk_start_tag) {
            xml_tree_builder tree(doc);
            const xml_node* root = tree.start(lx.text());
            lx.next_token();
            ok = parse_element(lx, tree, root, 1);
            if (ok) {
                lx.next_token();
                ok = lx.kind() == xml_lexer::tk_end && input.good();
            }
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (lexer) {
        line = lexer->line();
        column = lexer->column() + 1;
    }
    return ok;
}
