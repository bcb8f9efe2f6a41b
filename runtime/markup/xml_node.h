// The markup element tree that the text and binary markup readers build and
// that the shell framework and the boot menu walk: element names are 8-bit,
// attribute values and text runs UTF-16. Plain data owned by an xml_document.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/toolkit/fxwstring.h"

// Attributes of an element, ordered by name byte-wise (not in document
// order): a flat vector of name and value pairs with the calls of a map.
class xml_attribute_map {
public:
    using key_type = std::string;
    using mapped_type = std::u16string;
    using value_type = std::pair<std::string, std::u16string>;
    using container = std::vector<value_type>;
    using iterator = container::iterator;
    using const_iterator = container::const_iterator;
    using size_type = std::size_t;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_iterator cbegin() const { return items_.begin(); }
    const_iterator cend() const { return items_.end(); }
    size_type size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void reserve(size_type n) { items_.reserve(n); }

    iterator find(std::string_view name);
    const_iterator find(std::string_view name) const;
    size_type count(std::string_view name) const { return find(name) != end() ? 1 : 0; }
    std::u16string& at(std::string_view name);
    const std::u16string& at(std::string_view name) const;
    std::u16string& operator[](std::string_view name) { return try_emplace(name).first->second; }

    // Adds the attribute unless one of that name is there already; answers
    // its position and whether it was added.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(std::string_view name, Args&&... value) {
        const iterator at = lower_bound(name);
        if (at != items_.end() && at->first == name)
            return {at, false};
        return {items_.emplace(at, std::piecewise_construct, std::forward_as_tuple(name),
                               std::forward_as_tuple(std::forward<Args>(value)...)),
                true};
    }
    template <class V>
    std::pair<iterator, bool> emplace(std::string_view name, V&& value) {
        return try_emplace(name, std::forward<V>(value));
    }
    std::pair<iterator, bool> insert(const value_type& item) { return try_emplace(item.first, item.second); }
    std::pair<iterator, bool> insert(value_type&& item) {
        return try_emplace(item.first, std::move(item.second));
    }
    iterator erase(const_iterator pos) { return items_.erase(pos); }
    size_type erase(std::string_view name);

    bool operator==(const xml_attribute_map& o) const { return items_ == o.items_; }
    bool operator!=(const xml_attribute_map& o) const { return items_ != o.items_; }

private:
    friend class xml_tree_builder;

    iterator lower_bound(std::string_view name);

    container items_;
};

class xml_arena;

// An element. The readers place a document's elements in one arena, owned
// by its root: the root goes with all of them at once. Nodes made with new
// (or anywhere else) own the children given to them, whatever their kind.
class xml_node {
public:
    using child_list = std::vector<xml_node*>;
    using const_child_iterator = child_list::const_iterator;

    explicit xml_node(std::string name);
    // Deep copy; the copy's own parent is null, its children's parent is the copy.
    xml_node(const xml_node& other);
    xml_node& operator=(const xml_node&) = delete;
    ~xml_node();

    const std::string& name() const { return name_; }

    // Inserts child into the children before the run at position (one more
    // run than children: run i + 1 follows child i) and a new empty run at
    // that position. Appending is insertion at runs().size(): the child lands
    // after the last child and the new empty run becomes the last run. The
    // node takes ownership and becomes the child's parent; answers the child.
    xml_node* insert_child(std::size_t position, std::unique_ptr<xml_node> child);
    xml_node* append_child(std::unique_ptr<xml_node> child) {
        return insert_child(runs_.size(), std::move(child));
    }

    // The first child whose name is equal; null when none.
    xml_node* find_child(const std::string& name) const;

    // The value narrowed to 8 bits, or the default when the attribute is absent.
    std::string get_attribute(const std::string& name, const std::string& def) const;
    // The narrowed value read as a 32-bit unsigned decimal number, or the default.
    unsigned get_attribute_uint(const std::string& name, unsigned def) const;

    const_child_iterator children_begin() const { return children_.begin(); }
    const_child_iterator children_end() const { return children_.end(); }
    const child_list& children() const { return children_; }

    const xml_attribute_map& attributes() const { return attributes_; }
    xml_attribute_map& attributes() { return attributes_; }

    const std::vector<std::u16string>& runs() const { return runs_; }
    std::u16string& last_run() { return runs_.back(); }

    xml_node* parent() const { return parent_; }

private:
    friend class xml_arena;
    friend class xml_tree_builder;

    // Moves the children this node owns one by one to pending (an arena's
    // nodes are not among them: their arena destroys them), and, for the
    // root of an arena, those of every node in the arena, which are then
    // destroyed.
    void release_owned(std::vector<xml_node*>& pending);

    // Without runs: the builder stores them.
    struct built_tag {};
    xml_node(std::string_view name, xml_node* parent, built_tag);

    std::string name_;
    xml_attribute_map attributes_;
    child_list children_;
    std::vector<std::u16string> runs_;
    xml_node* parent_;
    xml_arena* arena_ = nullptr; // the arena this node is in, or the one it owns
    bool owns_arena_ = false;
};

class xml_document {
public:
    xml_document() = default;
    xml_document(const xml_document& other);
    xml_document& operator=(const xml_document& other);
    ~xml_document();

    xml_node* root() const { return root_.get(); }
    // Deletes the old tree and takes ownership of root (null empties it);
    // answers the new root.
    xml_node* reset(std::unique_ptr<xml_node> root = nullptr);
    // Hands the tree to the caller and leaves the document empty.
    std::unique_ptr<xml_node> release_root();

private:
    std::unique_ptr<xml_node> root_;
};

// A view of one attribute value with an FX::FXWString copy made on first use.
class xml_attribute_value {
public:
    explicit xml_attribute_value(const std::u16string* value) : value_(value) {}
    std::string to_string() const;
    const FX::FXWString& to_fxstring() const;
    const std::u16string& value() const { return *value_; }

private:
    const std::u16string* value_;
    mutable std::unique_ptr<FX::FXWString> fx_;
};

// A position in an attribute map; the value view is made on first dereference.
class xml_attribute_iterator {
public:
    explicit xml_attribute_iterator(xml_attribute_map::const_iterator pos) : pos_(pos) {}
    xml_attribute_iterator(const xml_attribute_iterator& other) : pos_(other.pos_) {}
    xml_attribute_iterator& operator=(const xml_attribute_iterator& other);

    const std::string& name() const { return pos_->first; }
    const xml_attribute_value& operator*() const;
    const xml_attribute_value* operator->() const { return &**this; }
    xml_attribute_iterator& operator++();

    bool operator==(const xml_attribute_iterator& o) const { return pos_ == o.pos_; }
    bool operator!=(const xml_attribute_iterator& o) const { return pos_ != o.pos_; }
    bool operator==(xml_attribute_map::const_iterator o) const { return pos_ == o; }
    bool operator!=(xml_attribute_map::const_iterator o) const { return pos_ != o; }

private:
    xml_attribute_map::const_iterator pos_;
    mutable std::unique_ptr<xml_attribute_value> view_;
};

xml_attribute_iterator xml_attributes_begin(const xml_attribute_map& map);
xml_attribute_iterator xml_attributes_end(const xml_attribute_map& map);
// The attribute of exactly that name, or the end position.
xml_attribute_iterator xml_find_attribute(const xml_attribute_map& map, const std::string& name);

// A flag table: pairs of value and name, ended by a pair whose value is 0.
struct xml_flag {
    uint32_t value;
    const char* name;
};

// Element accessors: each returns the default when, and only when, the
// attribute is absent.
std::string xml_attribute_string(const xml_node& node, const std::string& name, const std::string& def);
FX::FXWString xml_attribute_fxstring(const xml_node& node, const std::string& name, const FX::FXWString& def);
unsigned xml_attribute_uint(const xml_node& node, const std::string& name, unsigned def);
// The value split at commas (a comma at the very start of a piece belongs to
// it), spaces removed from each piece, each piece looked up by name; the
// values found are ORed. An unknown piece adds 0.
unsigned xml_attribute_flags(const xml_node& node, const std::string& name, const xml_flag* table,
                             unsigned def);
// All text runs of the node joined, without the text inside child elements.
FX::FXWString xml_node_text(const xml_node& node);
// The first child of that name whose attribute equals value unit by unit.
xml_node* xml_find_child_with_attribute(const xml_node& node, const std::string& element,
                                        const std::string& attribute, const FX::FXWString& value);

// UTF-16 to 8 bits: each unit up to U+00FF becomes its byte, any other "?".
std::string xml_narrow(const std::u16string& value);
