// How the markup readers build an element tree: every element of a document
// in one arena owned by the root, and each element's attributes, children
// and text runs gathered in storage kept from element to element, then
// stored at the element's end with one allocation each.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/markup/xml_node.h"

class xml_arena {
public:
    xml_arena() = default;
    xml_arena(const xml_arena&) = delete;
    xml_arena& operator=(const xml_arena&) = delete;
    // Frees the storage; the nodes in it have been destroyed.
    ~xml_arena();

    // A new node in the arena, without runs (its builder gives it them).
    xml_node* make(std::string_view name, xml_node* parent);

    // Every node made, in the order made.
    template <class F>
    void for_each(F f) {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t n = b + 1 == blocks_.size() ? used_ : block_size(b);
            for (std::size_t i = 0; i < n; ++i)
                f(reinterpret_cast<xml_node*>(&blocks_[b][i]));
        }
    }

private:
    friend class xml_node;
    struct slot {
        alignas(xml_node) unsigned char bytes[sizeof(xml_node)];
    };
    // Growing, but each below the size at which the C library maps memory
    // of its own for a block (and unmaps it again when freed).
    static std::size_t block_size(std::size_t index) { return index < 4 ? std::size_t(16) << index : 256; }

    std::vector<std::unique_ptr<slot[]>> blocks_;
    std::size_t used_ = 0; // slots taken in the last block
    bool walked_ = false;  // its nodes have been destroyed
};

class xml_tree_builder {
public:
    explicit xml_tree_builder(xml_document& doc) : doc_(doc) {}
    xml_tree_builder(const xml_tree_builder&) = delete;
    xml_tree_builder& operator=(const xml_tree_builder&) = delete;
    // Elements still open are closed: what was read stays in the document.
    ~xml_tree_builder();

    // Opens an element: the document's root when none is open (replacing
    // the old tree), else a child of the innermost open element.
    xml_node* start(std::string_view name);
    // The value of a new attribute of the innermost element; null when it
    // has one of that name already.
    std::u16string* attribute(std::string_view name);
    // The text after the innermost element's last child.
    std::u16string& text() { return levels_[depth_ - 1].runs.back(); }
    // Closes the innermost element.
    void end();

    unsigned depth() const { return depth_; }

private:
    struct level {
        xml_node* node = nullptr;
        xml_attribute_map attributes;
        std::vector<xml_node*> children;
        std::vector<std::u16string> runs;
    };
    // Stores what level gathered in its node; steal takes the storage
    // itself (no allocation) instead of a copy sized to fit.
    static void store(level& l, bool steal);

    xml_document& doc_;
    xml_arena* arena_ = nullptr;
    std::vector<level> levels_; // kept when elements close, for the next ones
    unsigned depth_ = 0;
};
