// The markup element tree that the text and binary markup readers build and
// that the shell framework and the boot menu walk: element names are 8-bit,
// attribute values and text runs UTF-16. Plain data owned by an xml_document.
//
// Every node's strings and arrays live in an arena: a read (or copied) tree
// has one arena, owned by its root, that holds all of its nodes, names,
// values, runs and arrays, and goes at once with the root. A node made with
// its constructor owns an arena of its own for what is given to it. What the
// tree hands out (names, values, runs, the arrays) are views into that
// storage, valid while the node lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/toolkit/fxwstring.h"

class xml_arena;
class xml_node;

// A run of items of a node, read-only.
template <class T>
class xml_span {
public:
    using value_type = T;
    using const_iterator = const T*;
    using iterator = const T*;
    using size_type = std::size_t;

    xml_span() = default;
    xml_span(const T* data, std::size_t size) : data_(data), size_(size) {}

    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }
    const T* data() const { return data_; }

private:
    const T* data_ = nullptr;
    std::size_t size_ = 0;
};

struct xml_attribute {
    std::string_view name;
    std::u16string_view value;
};

// Attributes of an element, ordered by name byte-wise (not in document
// order); names are unique.
class xml_attribute_map {
public:
    using value_type = xml_attribute;
    using const_iterator = const xml_attribute*;
    using iterator = const_iterator;
    using size_type = std::size_t;

    const_iterator begin() const { return items_; }
    const_iterator end() const { return items_ + size_; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The attribute of exactly that name, or end().
    const_iterator find(std::string_view name) const;
    size_type count(std::string_view name) const { return find(name) != end() ? 1 : 0; }

private:
    friend class xml_node;
    friend class xml_tree_builder;

    // The first attribute whose name is not below name.
    const xml_attribute* lower_bound(std::string_view name) const;
    // a put at index (its place in name order), the array grown in arena
    // when full; answers the entry.
    xml_attribute* insert(xml_arena& arena, std::size_t index, const xml_attribute& a);
    // The array, full, grown in arena.
    void grow(xml_arena& arena);

    xml_attribute* items_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

class xml_node {
public:
    using child_list = xml_span<xml_node*>;
    using const_child_iterator = child_list::const_iterator;
    using run_list = xml_span<std::u16string_view>;

    // A node with no attributes, no children and one empty run.
    explicit xml_node(std::string_view name);
    // Deep copy (into one new arena); the copy's own parent is null, its
    // children's parent is the copy.
    xml_node(const xml_node& other);
    xml_node& operator=(const xml_node&) = delete;
    ~xml_node();

    std::string_view name() const { return name_; }

    // Inserts child into the children before the run at position (one more
    // run than children: run i + 1 follows child i) and a new empty run at
    // that position. Appending is insertion at runs().size(): the child lands
    // after the last child and the new empty run becomes the last run. The
    // node takes ownership and becomes the child's parent; answers the child.
    xml_node* insert_child(std::size_t position, std::unique_ptr<xml_node> child);
    xml_node* append_child(std::unique_ptr<xml_node> child) {
        return insert_child(child_count_ + 1, std::move(child));
    }

    // Sets the attribute (a copy of value), replacing one of that name.
    void set_attribute(std::string_view name, std::u16string_view value);
    // Adds a copy of text to the end of the last run.
    void append_text(std::u16string_view text);

    // The first child whose name is equal; null when none.
    xml_node* find_child(std::string_view name) const;

    // The value narrowed to 8 bits, or the default when the attribute is absent.
    std::string get_attribute(std::string_view name, const std::string& def) const;
    // The narrowed value read as a 32-bit unsigned decimal number, or the default.
    unsigned get_attribute_uint(std::string_view name, unsigned def) const;

    const_child_iterator children_begin() const { return children_; }
    const_child_iterator children_end() const { return children_ + child_count_; }
    child_list children() const { return child_list(children_, child_count_); }

    const xml_attribute_map& attributes() const { return attributes_; }

    // One more than the children: run 0 before the first child, run i + 1
    // after child i.
    run_list runs() const { return run_list(runs_ ? runs_ : &only_run_, std::size_t(child_count_) + 1); }

    xml_node* parent() const { return parent_; }

    // A node made with new keeps a word before it that says what memory
    // goes when it is deleted: its own, or (the root of a read tree) the
    // first block of the tree's storage, which holds the root.
    static void* operator new(std::size_t size);
    // (Not noexcept: a new-expression with it then needs no null check.)
    static void* operator new(std::size_t, void* at) { return at; }
    static void operator delete(void* p) noexcept;
    static void operator delete(void*, void*) noexcept {}

private:
    friend class xml_arena;
    friend class xml_tree_builder;

    // The room before a node made with new (the word and padding).
    static constexpr std::size_t kBefore = 16;

    // A node in arena (not its owner), named by a copy of name.
    xml_node(xml_arena* arena, std::string_view name, xml_node* parent);
    // The same, named by name, which the arena holds already.
    struct placed_name {};
    xml_node(xml_arena* arena, std::string_view name, xml_node* parent, placed_name)
        : name_(name), parent_(parent), arena_(arena) {}
    std::u16string_view& last_run() { return runs_ ? runs_[child_count_] : only_run_; }

    std::string_view name_;
    xml_attribute_map attributes_;
    xml_node** children_ = nullptr;
    std::u16string_view* runs_ = nullptr; // child_count_ + 1 of them; null while only_run_ is the one
    std::u16string_view only_run_;
    uint32_t child_count_ = 0;
    uint32_t child_capacity_ = 0;
    xml_node* parent_ = nullptr;
    xml_arena* arena_; // where this node's storage comes from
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
    explicit xml_attribute_value(std::u16string_view value) : value_(value) {}
    std::string to_string() const;
    const FX::FXWString& to_fxstring() const;
    std::u16string_view value() const { return value_; }

private:
    std::u16string_view value_;
    mutable std::unique_ptr<FX::FXWString> fx_;
};

// A position in an attribute map; the value view is made on first dereference.
class xml_attribute_iterator {
public:
    explicit xml_attribute_iterator(xml_attribute_map::const_iterator pos) : pos_(pos) {}
    xml_attribute_iterator(const xml_attribute_iterator& other) : pos_(other.pos_) {}
    xml_attribute_iterator& operator=(const xml_attribute_iterator& other);

    std::string_view name() const { return pos_->name; }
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
xml_attribute_iterator xml_find_attribute(const xml_attribute_map& map, std::string_view name);

// A flag table: pairs of value and name, ended by a pair whose value is 0.
struct xml_flag {
    uint32_t value;
    const char* name;
};

// Element accessors: each returns the default when, and only when, the
// attribute is absent.
std::string xml_attribute_string(const xml_node& node, std::string_view name, const std::string& def);
FX::FXWString xml_attribute_fxstring(const xml_node& node, std::string_view name, const FX::FXWString& def);
unsigned xml_attribute_uint(const xml_node& node, std::string_view name, unsigned def);
// The value split at commas (a comma at the very start of a piece belongs to
// it), spaces removed from each piece, each piece looked up by name; the
// values found are ORed. An unknown piece adds 0.
unsigned xml_attribute_flags(const xml_node& node, std::string_view name, const xml_flag* table,
                             unsigned def);
// All text runs of the node joined, without the text inside child elements.
FX::FXWString xml_node_text(const xml_node& node);
// The first child of that name whose attribute equals value unit by unit.
xml_node* xml_find_child_with_attribute(const xml_node& node, std::string_view element,
                                        std::string_view attribute, const FX::FXWString& value);

// UTF-16 to 8 bits: each unit up to U+00FF becomes its byte, any other "?".
std::string xml_narrow(std::u16string_view value);
// A value or run as an FX::FXWString.
FX::FXWString xml_fxstring(std::u16string_view value);
