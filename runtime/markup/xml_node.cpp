#include "runtime/markup/xml_node.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "runtime/markup/xml_builder.h"

#include "platform/toolkit/cnumbers.h"

using FX::FXWString;

namespace {

FXWString to_fx(const std::u16string& s) { return FXWString(s.data(), static_cast<int>(s.size())); }

unsigned read_uint(const std::string& text) { return FX::strtoul32(text.c_str()); }

} // namespace

std::string xml_narrow(const std::u16string& value) {
    std::string out(value.size(), '\0');
    for (std::size_t i = 0; i < value.size(); ++i)
        out[i] = value[i] <= 0xFF ? static_cast<char>(value[i]) : '?';
    return out;
}

// ---- xml_attribute_map --------------------------------------------------------

xml_attribute_map::iterator xml_attribute_map::lower_bound(std::string_view name) {
    // Linear for the few attributes an element usually has.
    if (items_.size() <= 8) {
        iterator it = items_.begin();
        while (it != items_.end() && std::string_view(it->first) < name)
            ++it;
        return it;
    }
    return std::lower_bound(
        items_.begin(), items_.end(), name,
        [](const value_type& item, std::string_view n) { return std::string_view(item.first) < n; });
}

xml_attribute_map::iterator xml_attribute_map::find(std::string_view name) {
    const iterator at = lower_bound(name);
    return at != items_.end() && at->first == name ? at : items_.end();
}

xml_attribute_map::const_iterator xml_attribute_map::find(std::string_view name) const {
    return const_cast<xml_attribute_map*>(this)->find(name);
}

std::u16string& xml_attribute_map::at(std::string_view name) {
    const iterator it = find(name);
    if (it == items_.end())
        throw std::out_of_range("xml_attribute_map::at");
    return it->second;
}

const std::u16string& xml_attribute_map::at(std::string_view name) const {
    return const_cast<xml_attribute_map*>(this)->at(name);
}

xml_attribute_map::size_type xml_attribute_map::erase(std::string_view name) {
    const iterator it = find(name);
    if (it == items_.end())
        return 0;
    items_.erase(it);
    return 1;
}

// ---- xml_node ---------------------------------------------------------------

xml_node::xml_node(std::string name) : name_(std::move(name)), runs_(1), parent_(nullptr) {}

xml_node::xml_node(std::string_view name, xml_node* parent, built_tag) : name_(name), parent_(parent) {}

xml_node::xml_node(const xml_node& other)
    : name_(other.name_), attributes_(other.attributes_), runs_(other.runs_), parent_(nullptr) {
    children_.reserve(other.children_.size());
    for (const xml_node* child : other.children_) {
        xml_node* copy = new xml_node(*child);
        copy->parent_ = this;
        children_.push_back(copy);
    }
}

void xml_node::release_owned(std::vector<xml_node*>& pending) {
    auto take = [&pending](child_list& list) {
        for (xml_node* child : list)
            if (!child->arena_ || child->owns_arena_)
                pending.push_back(child);
        list.clear();
    };
    take(children_);
    if (owns_arena_ && !arena_->walked_) {
        arena_->walked_ = true;
        arena_->for_each([&take](xml_node* n) {
            take(n->children_);
            n->~xml_node();
        });
    }
}

xml_node::~xml_node() {
    // Depth first, without recursion: the nodes owned one by one are taken
    // over by the list before their owner goes.
    std::vector<xml_node*> pending;
    release_owned(pending);
    while (!pending.empty()) {
        xml_node* n = pending.back();
        pending.pop_back();
        n->release_owned(pending);
        delete n;
    }
    if (owns_arena_)
        delete arena_;
}

xml_node* xml_node::insert_child(std::size_t position, std::unique_ptr<xml_node> child) {
    if (position > runs_.size())
        position = runs_.size();
    std::size_t index = position > 0 ? position - 1 : 0;
    child->parent_ = this;
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child.get());
    xml_node* inserted = child.release(); // the children own it now
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(position), std::u16string());
    return inserted;
}

xml_node* xml_node::find_child(const std::string& name) const {
    for (xml_node* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

std::string xml_node::get_attribute(const std::string& name, const std::string& def) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? def : xml_narrow(it->second);
}

unsigned xml_node::get_attribute_uint(const std::string& name, unsigned def) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? def : read_uint(xml_narrow(it->second));
}

// ---- xml_document -----------------------------------------------------------

xml_document::xml_document(const xml_document& other)
    : root_(other.root_ ? std::make_unique<xml_node>(*other.root_) : nullptr) {}

xml_document& xml_document::operator=(const xml_document& other) {
    if (this != &other)
        reset(other.root_ ? std::make_unique<xml_node>(*other.root_) : nullptr);
    return *this;
}

xml_document::~xml_document() = default;

xml_node* xml_document::reset(std::unique_ptr<xml_node> root) {
    root_ = std::move(root);
    return root_.get();
}

std::unique_ptr<xml_node> xml_document::release_root() { return std::move(root_); }

// ---- attribute views ----------------------------------------------------------

std::string xml_attribute_value::to_string() const { return xml_narrow(*value_); }

const FXWString& xml_attribute_value::to_fxstring() const {
    if (!fx_)
        fx_.reset(new FXWString(to_fx(*value_)));
    return *fx_;
}

xml_attribute_iterator& xml_attribute_iterator::operator=(const xml_attribute_iterator& other) {
    pos_ = other.pos_;
    view_.reset();
    return *this;
}

const xml_attribute_value& xml_attribute_iterator::operator*() const {
    if (!view_)
        view_.reset(new xml_attribute_value(&pos_->second));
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

xml_attribute_iterator xml_find_attribute(const xml_attribute_map& map, const std::string& name) {
    return xml_attribute_iterator(map.find(name));
}

// ---- element accessors ----------------------------------------------------------

namespace {

const std::u16string* find_value(const xml_node& node, const std::string& name) {
    auto it = node.attributes().find(name);
    return it == node.attributes().end() ? nullptr : &it->second;
}

} // namespace

std::string xml_attribute_string(const xml_node& node, const std::string& name, const std::string& def) {
    return node.get_attribute(name, def);
}

FXWString xml_attribute_fxstring(const xml_node& node, const std::string& name, const FXWString& def) {
    const std::u16string* v = find_value(node, name);
    return v ? to_fx(*v) : def;
}

unsigned xml_attribute_uint(const xml_node& node, const std::string& name, unsigned def) {
    return node.get_attribute_uint(name, def);
}

unsigned xml_attribute_flags(const xml_node& node, const std::string& name, const xml_flag* table,
                             unsigned def) {
    const std::u16string* v = find_value(node, name);
    if (!v)
        return def;
    const std::string text = xml_narrow(*v);
    unsigned result = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The search starts one character after the piece's start, so a
        // comma at the very start belongs to the piece.
        std::size_t comma = text.find(',', pos + 1);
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

FXWString xml_node_text(const xml_node& node) {
    std::u16string all;
    for (const std::u16string& run : node.runs())
        all += run;
    return to_fx(all);
}

xml_node* xml_find_child_with_attribute(const xml_node& node, const std::string& element,
                                        const std::string& attribute, const FXWString& value) {
    for (xml_node* child : node.children()) {
        if (child->name() != element)
            continue;
        const std::u16string* v = find_value(*child, attribute);
        if (v && *v == value.str())
            return child;
    }
    return nullptr;
}
