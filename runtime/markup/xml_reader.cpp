/*
 * Chooses the binary or text reader by the input's first bytes, builds into the emptied document,
 * and turns memory exhaustion into a false result.
 */
#include "runtime/markup/xml_reader.h"

#include <cstring>
#include <optional>
#include <new>

#include "runtime/markup/xml_builder.h"

bool parse_xml(xml_document& doc, i_file& input, unsigned& line, unsigned& column) {
    line = 1;
    column = 1;
    doc.reset();
    // Lives outside the try so that the stop position can still be read after a bad_alloc.
    std::optional<xml_lexer> lexer;
    bool ok = false;
    try {
        // Binary markup is known by its first four bytes, and read without
        // the text lexer; text markup is lexed from those bytes on.
        unsigned char magic[4];
        std::size_t got = 0;
        while (got < sizeof magic) {
            uint32_t count = 0;
            input.read(magic + got, uint32_t(sizeof magic - got), count);
            // An oversized count ends the loop too, so got never passes 4.
            if (count == 0 || count > sizeof magic - got)
                break;
            got += count;
        }
        if (got == sizeof magic && std::memcmp(magic, "BXML", 4) == 0) {
            binary_reader reader(doc);
            // Binary reads leave line and column at 1.
            return reader.read(input);
        }
        lexer.emplace(input, magic, got);
        xml_lexer& lx = *lexer;
        if (lx.kind() == xml_lexer::tk_start_tag) {
            xml_tree_builder tree(doc);
            ok = lx.parse(tree) && input.good();
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (lexer) {
        line = lexer->line();
        // Lexer columns start at 0: its 4 is reported as 5.
        column = lexer->column() + 1;
    }
    return ok;
}
