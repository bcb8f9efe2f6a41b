#include "runtime/markup/xml_builder.h"

#include <iterator>
#include <new>
#include <utility>

// ---- xml_arena ------------------------------------------------------------------

xml_arena::~xml_arena() = default;

xml_node* xml_arena::make(std::string_view name, xml_node* parent) {
    if (blocks_.empty() || used_ == block_size(blocks_.size() - 1)) {
        blocks_.reserve(blocks_.size() + 1);
        blocks_.emplace_back(new slot[block_size(blocks_.size())]);
        used_ = 0;
    }
    xml_node* n = new (&blocks_.back()[used_]) xml_node(name, parent, xml_node::built_tag());
    ++used_; // only once it stands: the arena destroys what it counts
    n->arena_ = this;
    return n;
}

// ---- xml_tree_builder --------------------------------------------------------------

xml_tree_builder::~xml_tree_builder() {
    while (depth_ > 0)
        store(levels_[--depth_], true);
}

xml_node* xml_tree_builder::start(std::string_view name) {
    xml_node* n;
    if (depth_ == 0) {
        std::unique_ptr<xml_arena> arena(new xml_arena());
        std::unique_ptr<xml_node> root(new xml_node(name, nullptr, xml_node::built_tag()));
        root->arena_ = arena.release();
        root->owns_arena_ = true;
        n = doc_.reset(std::move(root));
        arena_ = n->arena_;
    } else {
        level& parent = levels_[depth_ - 1];
        n = arena_->make(name, parent.node);
        parent.children.push_back(n);
        parent.runs.emplace_back();
    }
    if (levels_.size() == depth_)
        levels_.emplace_back();
    level& l = levels_[depth_];
    l.node = n;
    l.runs.emplace_back();
    ++depth_;
    return n;
}

std::u16string* xml_tree_builder::attribute(std::string_view name) {
    const auto added = levels_[depth_ - 1].attributes.try_emplace(name);
    return added.second ? &added.first->second : nullptr;
}

void xml_tree_builder::end() {
    store(levels_[depth_ - 1], false);
    --depth_;
}

void xml_tree_builder::store(level& l, bool steal) {
    xml_node* n = l.node;
    if (steal) {
        n->attributes_.items_.swap(l.attributes.items_);
        n->children_.swap(l.children);
        n->runs_.swap(l.runs);
    } else {
        auto& items = l.attributes.items_;
        n->attributes_.items_.assign(std::make_move_iterator(items.begin()),
                                     std::make_move_iterator(items.end()));
        n->children_.assign(l.children.begin(), l.children.end());
        n->runs_.reserve(l.runs.size());
        for (std::u16string& run : l.runs)
            n->runs_.push_back(std::move(run));
    }
    l.attributes.clear();
    l.children.clear();
    l.runs.clear();
    l.node = nullptr;
}
