// Walks a parsed element tree through the accessors the consumers use.
#pragma once

#include "runtime/markup/xml_node.h"

inline void fuzz_walk(const xml_node& n, unsigned depth) {
    static const xml_flag table[] = {{1, "default"}, {2, "title"}, {0, nullptr}};
    for (auto it = xml_attributes_begin(n.attributes()); it != xml_attributes_end(n.attributes()); ++it) {
        (void)it->to_fxstring();
        (void)n.get_attribute_uint(it.name(), 0);
        (void)xml_attribute_flags(n, it.name(), table, 0);
    }
    (void)xml_node_text(n);
    // Two children need exactly three text runs, and a childless node still needs one.
    if (n.runs().size() != n.children().size() + 1)
        __builtin_trap();
    for (const xml_node* c : n.children()) {
        if (c->parent() != &n)
            __builtin_trap();
        fuzz_walk(*c, depth + 1);
    }
}

inline void fuzz_walk_document(const xml_document& doc) {
    if (!doc.root())
        return;
    // The walk goes over a copy, so the parent check also proves that copied children point into
    // the copy and not back at the original tree.
    xml_document copy(doc);
    fuzz_walk(*copy.root(), 1);
}
