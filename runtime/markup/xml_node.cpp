/*
 * Keeps a tree of markup elements whose names, attributes and text runs are copied into arenas,
 * and puts typed reads of attributes and text on top. A node with n children has n + 1 text runs,
 * one before, between and after them, and both insert_child and the copy constructor keep that
 * count. A subtree that comes with its own arena is adopted by the arena of the node it is put
 * under, so deleting the root frees both. Attributes stay sorted by name, because set_attribute
 * asks lower_bound for the slot and find relies on that order.
 */
#include "runtime/markup/xml_node.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/markup/xml_builder.h"

#include "platform/toolkit/cnumbers.h"

using FX::FXWString;

namespace {

unsigned read_uint(const std::string& text) { return FX::strtoul32(text.c_str()); }

} // namespace

// The length is passed along because a view need not end in a null character.
FXWString xml_fxstring(std::u16string_view s) { return FXWString(s.data(), static_cast<int>(s.size())); }

// Works per UTF-16 unit: U+00E9 becomes the single byte 0xE9, not UTF-8, and a surrogate pair
// becomes two question marks.
std::string xml_narrow(std::u16string_view value) {
    std::string out(value.size(), '\0');
    for (std::size_t i = 0; i < value.size(); ++i)
        out[i] = value[i] <= 0xFF ? static_cast<char>(value[i]) : '?';
    return out;
}

// ---- xml_attribute_map --------------------------------------------------------

const xml_attribute* xml_attribute_map::lower_bound(std::string_view name) const {
    // Linear for the few attributes an element usually has.
    if (size_ <= 8) {
        const xml_attribute* it = items_;
        while (it != items_ + size_ && xml_name_below(it->name, name))
            ++it;
        // The first item not below the name, which may be one past the last, so callers must check
        // before reading it.
        return it;
    }
    // Binary search needs the items sorted by this same comparison.
    return std::lower_bound(items_, items_ + size_, name, [](const xml_attribute& item, std::string_view n) {
        return xml_name_below(item.name, n);
    });
}

// Capacity goes 0, 4, 8, 16; a copied map that starts at exactly 3 goes to 6. The old array is not
// freed here, as it belongs to the arena.
void xml_attribute_map::grow(xml_arena& arena) {
    const uint32_t capacity = capacity_ < 2 ? 4 : capacity_ * 2;
    xml_attribute* items = arena.allocate_array<xml_attribute>(capacity);
    std::copy(items_, items_ + size_, items);
    items_ = items;
    capacity_ = capacity;
}

// The index must come from lower_bound and the name must not be present yet, otherwise the order
// or the uniqueness of names is lost. The returned pointer is good until the next insert.
xml_attribute* xml_attribute_map::insert(xml_arena& arena, std::size_t index, const xml_attribute& a) {
    if (size_ == capacity_)
        grow(arena);
    // Moved up one by one (there are few).
    for (std::size_t i = size_; i > index; --i)
        items_[i] = items_[i - 1];
    items_[index] = a;
    ++size_;
    return items_ + index;
}

xml_attribute_map::const_iterator xml_attribute_map::find(std::string_view name) const {
    const xml_attribute* at = lower_bound(name);
    // The item found is equal to the name or above it; the reversed comparison rules out the
    // second case.
    return at != end() && !xml_name_below(name, at->name) ? at : end();
}

// ---- xml_node ---------------------------------------------------------------

void* xml_node::operator new(std::size_t size) {
    // The kBefore bytes in front of the node hold a pointer that tells operator delete where the
    // memory came from: null means malloc, anything else is an arena block.
    void* raw = std::malloc(kBefore + size);
    if (!raw)
        throw std::bad_alloc();
    *static_cast<void**>(raw) = nullptr; // its own memory
    return static_cast<char*>(raw) + kBefore;
}

void xml_node::operator delete(void* p) noexcept {
    if (!p)
        return;
    // Steps back to the start of the real allocation, undoing the offset added by operator new.
    char* raw = static_cast<char*>(p) - kBefore;
    if (void* block = *reinterpret_cast<void**>(raw))
        xml_arena::give_back_first(block);
    else
        std::free(raw);
}

xml_node::xml_node(std::string_view name) : arena_(new xml_arena()), owns_arena_(true) {
    try {
        name_ = arena_->copy(name);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the arena has to
        // be freed here.
        delete arena_;
        throw;
    }
}

// Makes a node inside an arena it does not own. The parent is recorded, but adding the node to the
// parent's child array is left to the caller.
xml_node::xml_node(xml_arena* arena, std::string_view name, xml_node* parent)
    : name_(arena->copy(name)), parent_(parent), arena_(arena) {}

// The whole subtree lands in one new arena, including nodes that had arenas of their own in the
// source.
xml_node::xml_node(const xml_node& other) : arena_(new xml_arena(4096)), owns_arena_(true) {
    // Copied without recursion: pairs of source and copy whose children are
    // still to be made.
    std::vector<std::pair<const xml_node*, xml_node*>> pending;
    try {
        name_ = arena_->copy(other.name_);
        pending.emplace_back(&other, this);
        while (!pending.empty()) {
            const xml_node* from = pending.back().first;
            xml_node* to = pending.back().second;
            pending.pop_back();
            xml_arena& arena = *arena_;
            const uint32_t count = from->attributes_.size_;
            if (count > 0) {
                xml_attribute* items = arena.allocate_array<xml_attribute>(count);
                for (uint32_t i = 0; i < count; ++i) {
                    const xml_attribute& a = from->attributes_.items_[i];
                    items[i] = xml_attribute{arena.copy(a.name), arena.copy(a.value)};
                }
                to->attributes_.items_ = items;
                to->attributes_.size_ = count;
                // Capacity equals the count, so the first attribute added to the copy makes the
                // map grow.
                to->attributes_.capacity_ = count;
            }
            const run_list runs = from->runs();
            const uint32_t children = from->child_count_;
            if (children == 0) {
                // Without children there is a single run, kept in the node itself instead of in an
                // array.
                to->only_run_ = arena.copy(runs[0]);
                continue;
            }
            xml_node** child_array = arena.allocate_array<xml_node*>(children);
            std::u16string_view* run_array = arena.allocate_array<std::u16string_view>(children + 1);
            for (uint32_t i = 0; i <= children; ++i)
                run_array[i] = arena.copy(runs[i]);
            for (uint32_t i = 0; i < children; ++i) {
                const xml_node* child = from->children_[i];
                // The name is copied here; attributes, text and children follow when the pair is
                // taken from the list.
                child_array[i] = arena.make(child->name_, to);
                pending.emplace_back(child, child_array[i]);
            }
            to->children_ = child_array;
            to->runs_ = run_array;
            to->child_count_ = children;
            to->child_capacity_ = children;
        }
    } catch (...) {
        delete arena_;
        throw;
    }
}

xml_node::~xml_node() {
    // The nodes of an arena go with it; those it adopted are deleted after
    // it, without recursion: the adopted nodes of each are taken over by
    // the list before it goes.
    if (!owns_arena_)
        return;
    std::vector<xml_node*> pending;
    arena_->take_adopted(pending);
    xml_arena::destroy(arena_);
    while (!pending.empty()) {
        xml_node* n = pending.back();
        pending.pop_back();
        // Once its adopted nodes are on the list, deleting n finds none left to delete in turn, so
        // the depth of the tree does not use up the stack.
        if (n->owns_arena_)
            n->arena_->take_adopted(pending);
        delete n;
    }
}

// Position counts text runs, not children. With runs r0, r1 and one child c, position 0 gives
// empty, new, r0, c, r1; position 1 gives r0, new, empty, c, r1; position 2 gives r0, c, r1, new,
// empty. Larger positions are clamped to the last case. The child must not be null.
xml_node* xml_node::insert_child(std::size_t position, std::unique_ptr<xml_node> child) {
    if (position > std::size_t(child_count_) + 1)
        position = std::size_t(child_count_) + 1;
    const std::size_t index = position > 0 ? position - 1 : 0;
    xml_arena& arena = *arena_;
    if (child_count_ == child_capacity_) {
        const uint32_t capacity = child_capacity_ < 2 ? 4 : child_capacity_ * 2;
        xml_node** child_array = arena.allocate_array<xml_node*>(capacity);
        // One slot more than the children, for the run after the last child.
        std::u16string_view* run_array = arena.allocate_array<std::u16string_view>(std::size_t(capacity) + 1);
        const run_list old = runs();
        std::copy(children_, children_ + child_count_, child_array);
        std::copy(old.begin(), old.end(), run_array);
        children_ = child_array;
        runs_ = run_array;
        // Cleared only after the copy above, since for a node without children the old run list is
        // this very field.
        only_run_ = std::u16string_view();
        child_capacity_ = capacity;
    }
    if (child->owns_arena_)
        arena.adopt(child.get()); // before anything changes: adopting may fail
    xml_node* inserted = child.release();
    inserted->parent_ = this;
    // Source and target overlap and move up, so the copying has to start from the end.
    std::copy_backward(children_ + index, children_ + child_count_, children_ + child_count_ + 1);
    children_[index] = inserted;
    std::copy_backward(runs_ + position, runs_ + child_count_ + 1, runs_ + child_count_ + 2);
    runs_[position] = std::u16string_view();
    ++child_count_;
    return inserted;
}

void xml_node::set_attribute(std::string_view name, std::u16string_view value) {
    xml_arena& arena = *arena_;
    // Copied before the lookup, so a failed allocation leaves the attribute as it was.
    const std::u16string_view stored = arena.copy(value);
    xml_attribute_map& map = attributes_;
    xml_attribute* at = const_cast<xml_attribute*>(map.lower_bound(name));
    if (at != map.items_ + map.size_ && at->name == name) {
        at->value = stored;
        return;
    }
    // An index is passed, not the pointer, because insert may replace the array.
    map.insert(arena, std::size_t(at - map.items_), xml_attribute{arena.copy(name), stored});
}

void xml_node::append_text(std::u16string_view text) {
    std::u16string_view& run = last_run();
    if (text.empty())
        return;
    if (run.empty()) {
        run = arena_->copy(text);
        return;
    }
    // Joined text goes into a new buffer, so each append to a filled run copies all of its earlier
    // text again.
    char16_t* joined = arena_->allocate_array<char16_t>(run.size() + text.size());
    std::copy(run.begin(), run.end(), joined);
    std::copy(text.begin(), text.end(), joined + run.size());
    run = std::u16string_view(joined, run.size() + text.size());
}

// Looks at direct children only and returns the first match in document order, or null.
xml_node* xml_node::find_child(std::string_view name) const {
    for (xml_node* child : children())
        if (child->name_ == name)
            return child;
    return nullptr;
}

// The default stands in for a missing attribute only; one that is present but empty gives an empty
// string.
std::string xml_node::get_attribute(std::string_view name, const std::string& def) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? def : xml_narrow(it->value);
}

unsigned xml_node::get_attribute_uint(std::string_view name, unsigned def) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? def : read_uint(xml_narrow(it->value));
}

// ---- xml_document -----------------------------------------------------------

xml_document::xml_document(const xml_document& other)
    : root_(other.root_ ? std::make_unique<xml_node>(*other.root_) : nullptr) {}

xml_document& xml_document::operator=(const xml_document& other) {
    // The copy is complete before reset replaces the old tree, so a failure while copying leaves
    // this document unchanged.
    if (this != &other)
        reset(other.root_ ? std::make_unique<xml_node>(*other.root_) : nullptr);
    return *this;
}

xml_document::~xml_document() = default;

// Deletes the previous tree, so pointers into it end here. The returned pointer stays owned by the
// document.
xml_node* xml_document::reset(std::unique_ptr<xml_node> root) {
    root_ = std::move(root);
    return root_.get();
}

// Leaves the document without a root; the caller now owns the tree.
std::unique_ptr<xml_node> xml_document::release_root() { return std::move(root_); }

// ---- attribute views ----------------------------------------------------------

std::string xml_attribute_value::to_string() const { return xml_narrow(value_); }

// Built on the first call and kept, so the reference must not be used after this object is gone.
const FXWString& xml_attribute_value::to_fxstring() const {
    if (!fx_)
        fx_.reset(new FXWString(xml_fxstring(value_)));
    return *fx_;
}

xml_attribute_iterator& xml_attribute_iterator::operator=(const xml_attribute_iterator& other) {
    pos_ = other.pos_;
    // The cached view belongs to the old position; it is made again on the next dereference.
    view_.reset();
    return *this;
}

// The reference lasts until the iterator is advanced or assigned to. The end position must not be
// dereferenced.
const xml_attribute_value& xml_attribute_iterator::operator*() const {
    if (!view_)
        view_.reset(new xml_attribute_value(pos_->value));
    return *view_;
}

xml_attribute_iterator& xml_attribute_iterator::operator++() {
    ++pos_;
    view_.reset();
    return *this;
}

xml_attribute_iterator xml_attributes_begin(const xml_attribute_map& map) {
    return xml_attribute_iterator(map.begin());
}
xml_attribute_iterator xml_attributes_end(const xml_attribute_map& map) {
    return xml_attribute_iterator(map.end());
}

xml_attribute_iterator xml_find_attribute(const xml_attribute_map& map, std::string_view name) {
    return xml_attribute_iterator(map.find(name));
}

// ---- element accessors ----------------------------------------------------------

namespace {

// Null means missing, which keeps an empty value distinct. The pointer leads into the map's array,
// so it is for use before the attributes change.
const std::u16string_view* find_value(const xml_node& node, std::string_view name) {
    auto it = node.attributes().find(name);
    return it == node.attributes().end() ? nullptr : &it->value;
}

} // namespace

std::string xml_attribute_string(const xml_node& node, std::string_view name, const std::string& def) {
    return node.get_attribute(name, def);
}

FXWString xml_attribute_fxstring(const xml_node& node, std::string_view name, const FXWString& def) {
    const std::u16string_view* v = find_value(node, name);
    return v ? xml_fxstring(*v) : def;
}

unsigned xml_attribute_uint(const xml_node& node, std::string_view name, unsigned def) {
    return node.get_attribute_uint(name, def);
}

// The default applies only when the attribute is missing; a value with no known names gives 0. The
// table ends at the first entry whose value is 0, and a null table matches nothing.
unsigned xml_attribute_flags(const xml_node& node, std::string_view name, const xml_flag* table,
                             unsigned def) {
    const std::u16string_view* v = find_value(node, name);
    if (!v)
        return def;
    const std::string text = xml_narrow(*v);
    unsigned result = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The search starts one character after the piece's start, so a
        // comma at the very start belongs to the piece.
        std::size_t comma = text.find(',', pos + 1);
        // For "a, b" the pieces are "a" and " b", and the space is dropped below. For "a,,b" they
        // are "a" and ",b", the second keeping its comma when compared.
        std::string piece = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? text.size() : comma + 1;
        if (piece.empty())
            break;
        std::string key;
        for (char c : piece)
            if (c != ' ')
                key += c;
        for (const xml_flag* f = table; f && f->value != 0; ++f) {
            if (f->name && key == f->name) {
                result |= f->value;
                break;
            }
        }
    }
    return result;
}

// Joins this element's own runs and leaves out text inside children: a<b>x</b>c gives "ac".
FXWString xml_node_text(const xml_node& node) {
    std::u16string all;
    for (std::u16string_view run : node.runs())
        all += run;
    return FXWString(all);
}

xml_node* xml_find_child_with_attribute(const xml_node& node, std::string_view element,
                                        std::string_view attribute, const FXWString& value) {
    for (xml_node* child : node.children()) {
        if (child->name() != element)
            continue;
        const std::u16string_view* v = find_value(*child, attribute);
        // A child without the attribute does not match, even when the value looked for is empty.
        if (v && *v == std::u16string_view(value.str()))
            return child;
    }
    return nullptr;
}
