#include "runtime/markup/xml_builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <sanitizer/asan_interface.h>

// ---- xml_arena ------------------------------------------------------------------

xml_arena::~xml_arena() {
    while (blocks_) {
        block* b = blocks_;
        blocks_ = b->next;
        std::free(b);
    }
}

void* xml_arena::grow(std::size_t bytes) {
    const std::size_t header =
        (sizeof(block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (bytes > std::size_t(-1) / 2)
        throw std::bad_alloc();
    const std::size_t size = std::max(next_size_, header + round_up(bytes)) & ~(kAlign - 1);
    void* raw = std::malloc(size);
    if (!raw)
        throw std::bad_alloc();
    block* b = static_cast<block*>(raw);
    b->next = blocks_;
    blocks_ = b;
    next_ = static_cast<char*>(raw) + header;
    end_ = static_cast<char*>(raw) + size;
    next_size_ = std::min(kMaxBlock, next_size_ * 2);
    return allocate(bytes);
}

namespace {

// A first block kept for the thread's next tree.
struct spare_block {
    void* block = nullptr;
    std::size_t size = 0;

    spare_block() = default;
    spare_block(const spare_block&) = delete;
    spare_block& operator=(const spare_block&) = delete;
    ~spare_block() { drop(); }
    bool empty() const { return block == nullptr; }
    void swap(spare_block& other) noexcept {
        std::swap(block, other.block);
        std::swap(size, other.size);
    }
    void drop() {
        if (block) {
            ASAN_UNPOISON_MEMORY_REGION(block, size);
            std::free(block);
            block = nullptr;
        }
    }
};
using spare_first = thread_spare<spare_block>;

// A first block begins with its size, then the arena, then the root with
// the word before it, then the tree's first pieces.
struct first_block_head {
    std::size_t size;
};
constexpr std::size_t round16(std::size_t n) { return (n + 15) & ~std::size_t(15); }
constexpr std::size_t kArenaAt = round16(sizeof(first_block_head));
constexpr std::size_t kRootAt = round16(kArenaAt + sizeof(xml_arena)) + 16;
constexpr std::size_t kPiecesAt = round16(kRootAt + sizeof(xml_node));

} // namespace

xml_node* xml_arena::make_root(std::size_t first_block, std::string_view name) {
    static_assert(xml_node::kBefore == 16 && alignof(xml_node) <= 16 && alignof(xml_arena) <= 16,
                  "the first block's parts are 16-byte aligned");
    std::size_t size = std::max(first_block, kPiecesAt + 64) & ~(kAlign - 1);
    void* raw = nullptr;
    {
        // A kept block is taken when it is not far larger than asked.
        spare_block spare;
        spare_first::take(spare);
        if (spare.block && spare.size >= size && spare.size / 4 <= size) {
            raw = spare.block;
            size = spare.size;
            spare.block = nullptr;
            ASAN_UNPOISON_MEMORY_REGION(raw, size);
        } else if (spare.block && spare_first::can_keep()) {
            spare_first::keep(spare);
        }
    }
    if (!raw && !(raw = std::malloc(size)))
        throw std::bad_alloc();
    char* const base = static_cast<char*>(raw);
    static_cast<first_block_head*>(raw)->size = size;
    xml_arena* arena = new (base + kArenaAt) xml_arena(std::min(kMaxBlock, size * 2));
    arena->in_first_block_ = true;
    arena->next_ = base + kPiecesAt;
    arena->end_ = base + size;
    char* const at = base + kRootAt;
    *reinterpret_cast<void**>(at - xml_node::kBefore) = raw;
    try {
        xml_node* root = new (at) xml_node(arena, name, nullptr);
        root->owns_arena_ = true;
        return root;
    } catch (...) {
        arena->~xml_arena();
        give_back_first(raw);
        throw;
    }
}

void xml_arena::give_back_first(void* block) noexcept {
    const std::size_t size = static_cast<first_block_head*>(block)->size;
    if (size <= kMaxBlock && spare_first::can_keep()) {
        spare_block kept;
        kept.block = block;
        kept.size = size;
        ASAN_POISON_MEMORY_REGION(block, size);
        spare_first::keep(kept);
        return;
    }
    std::free(block);
}

void xml_arena::destroy(xml_arena* arena) noexcept {
    if (arena->in_first_block_)
        arena->~xml_arena();
    else
        delete arena;
}

xml_node* xml_arena::make(std::string_view name, xml_node* parent) {
    static_assert(alignof(xml_node) <= kAlign, "pieces are aligned to kAlign");
    return new (allocate(sizeof(xml_node))) xml_node(this, name, parent);
}

void xml_arena::take_adopted(std::vector<xml_node*>& out) {
    out.insert(out.end(), adopted_.begin(), adopted_.end());
    adopted_.clear();
}

// ---- xml_tree_builder --------------------------------------------------------------

namespace {

// The first 8 bytes of name as a big-endian number, 0 past its end: keys
// in number order are names in byte-wise order, but for names whose first
// 8 bytes are equal (or differ only in a NUL against the end).
uint64_t name_key(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        return __builtin_bswap64(w);
    }
    if (n >= 4) {
        // The first four and the last four bytes (they overlap below eight).
        uint32_t head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        return uint64_t(__builtin_bswap32(head)) << 32 | uint64_t(__builtin_bswap32(tail)) << (64 - 8 * n);
    }
#endif
    uint64_t key = 0;
    for (std::size_t i = 0; i < n && i < 8; ++i)
        key |= uint64_t(static_cast<unsigned char>(p[i])) << (56 - 8 * i);
    return key;
}

// The place of a new entry among count entries in order whose last is not
// below it (below(j): entry j is below the new one): the first entry not
// below it, found linearly among the few an element usually has, else by
// halving.
template <class Below>
std::size_t place_among(std::size_t count, Below below) {
    std::size_t at = 0;
    if (count <= 8) {
        while (below(at))
            ++at;
        return at;
    }
    std::size_t high = count - 1;
    while (at < high) {
        const std::size_t mid = at + (high - at) / 2;
        if (below(mid))
            at = mid + 1;
        else
            high = mid;
    }
    return at;
}

} // namespace

xml_tree_builder::xml_tree_builder(xml_document& doc) : doc_(doc) { spare::take(levels_); }

xml_tree_builder::~xml_tree_builder() {
    while (depth_ > 0) {
        level& l = levels_[--depth_];
        try {
            store(l);
        } catch (const std::bad_alloc&) {
            // The element keeps what it had (no children, one empty run).
        }
    }
    // Kept only while small (a builder inside another takes none).
    if (!spare::can_keep() || levels_.size() > 32)
        return;
    for (const level& l : levels_) {
        if (l.attributes.size() > 64 || l.keys.size() > 1024 || l.children.capacity() > 1024 ||
            l.runs.capacity() > 1024 || l.run.capacity() > 4096)
            return;
        for (const pending_attribute& a : l.attributes)
            if (a.value.capacity() > 4096)
                return;
    }
    spare::keep(levels_);
}

xml_node* xml_tree_builder::start(std::string_view name) {
    if (levels_.size() == depth_)
        levels_.emplace_back();
    xml_node* n;
    if (depth_ == 0) {
        std::unique_ptr<xml_node> root(xml_arena::make_root(first_block_, name));
        arena_ = root->arena_;
        n = doc_.reset(std::move(root));
        in_node_ = nullptr;
        levels_[depth_].node = n;
        ++depth_;
        return n;
    }
    return open(arena_->make(name, levels_[depth_ - 1].node));
}

xml_node* xml_tree_builder::start_placed(std::string_view name) {
    if (depth_ == 0)
        return start(name);
    if (levels_.size() == depth_)
        levels_.emplace_back();
    return open(arena_->make_placed(name, levels_[depth_ - 1].node));
}

inline std::u16string_view xml_tree_builder::kept_run(level& l) {
    return l.placed_run.empty() ? arena_->copy(l.run) : l.placed_run;
}

inline void xml_tree_builder::clear_run(level& l) {
    l.run.clear();
    l.placed_run = std::u16string_view();
}

// n, a new child of the innermost element, becomes the innermost.
xml_node* xml_tree_builder::open(xml_node* n) {
    level& parent = levels_[depth_ - 1];
    // Written in place: a run made apart and then copied whole waits for
    // its parts to reach memory.
    const std::u16string_view run = kept_run(parent);
    parent.runs.emplace_back() = run;
    clear_run(parent);
    parent.children.push_back(n);
    levels_[depth_].node = n;
    ++depth_;
    in_node_ = nullptr;
    return n;
}

void xml_tree_builder::order_in_node(level& l, std::size_t kept) {
    xml_attribute_map& map = l.node->attributes_;
    const std::size_t size = map.size_;
    xml_attribute* items = map.items_;
    if (l.keys.size() < size)
        l.keys.resize(size);
    uint64_t* keys = l.keys.data();
    for (std::size_t i = 0; i < kept; ++i)
        keys[i] = name_key(items[i].name);
    // Each after those in order put among those before it (in order and
    // without repeats already), found by the key and, where keys are equal,
    // the whole names.
    for (std::size_t i = kept; i < size; ++i) {
        const std::string_view name = items[i].name;
        const uint64_t key = name_key(name);
        const auto below = [&](std::size_t j) {
            return keys[j] != key ? keys[j] < key : xml_name_below(items[j].name, name);
        };
        // Written in name order (as trees are stored), each name goes last,
        // where it is already while none was dropped.
        const bool last = below(kept - 1);
        if (last && kept == i) {
            keys[kept++] = key;
            continue;
        }
        const xml_attribute a = items[i];
        std::size_t at = kept;
        if (!last) {
            at = place_among(kept, below);
            if (keys[at] == key && items[at].name == name)
                continue; // the first of the name stays
        }
        for (std::size_t j = kept; j > at; --j) {
            items[j] = items[j - 1];
            keys[j] = keys[j - 1];
        }
        items[at] = a;
        keys[at] = key;
        ++kept;
    }
    map.size_ = uint32_t(kept);
}

xml_tree_builder::pending_attribute* xml_tree_builder::add_attribute(std::string_view name, bool placed) {
    level& l = levels_[depth_ - 1];
    if (l.in_node) {
        // The value is set at the end.
        if (l.attributes.size() == l.attribute_count)
            l.attributes.emplace_back();
        pending_attribute& a = l.attributes[l.attribute_count];
        a.in_node = l.node->attributes_.size_;
        add_in_node(l.node->attributes_, placed ? name : arena_->copy(name));
        ++l.attribute_count;
        return &a;
    }
    // The place of name among those there, in name order: by the key, and
    // by the whole names where keys are equal.
    const uint64_t key = name_key(name);
    const sorted_name* const sorted = l.by_name.data();
    const auto below = [&](std::size_t j) {
        return sorted[j].key != key ? sorted[j].key < key
                                    : xml_name_below(l.attributes[sorted[j].index].name, name);
    };
    // Written in name order (as trees are stored), each name goes last.
    std::size_t place = l.by_name.size();
    if (place > 0 && !below(place - 1)) {
        place = place_among(place, below);
        if (sorted[place].key == key && l.attributes[sorted[place].index].name == name)
            return nullptr;
    }
    const uint32_t index = uint32_t(l.attribute_count);
    if (l.attributes.size() == l.attribute_count)
        l.attributes.emplace_back();
    // Moved up one by one (there are few), the new entry written field by
    // field: an entry built apart and then copied whole waits for its parts
    // to reach memory.
    l.by_name.emplace_back();
    sorted_name* entries = l.by_name.data();
    for (std::size_t i = l.by_name.size() - 1; i > place; --i) {
        entries[i].key = entries[i - 1].key;
        entries[i].index = entries[i - 1].index;
    }
    entries[place].key = key;
    entries[place].index = index;
    pending_attribute& a = l.attributes[index];
    a.name = placed ? name : arena_->copy(name);
    ++l.attribute_count;
    return &a;
}

void xml_tree_builder::unplace_run(level& l) {
    l.run.assign(l.placed_run.data(), l.placed_run.size());
    l.placed_run = std::u16string_view();
}

void xml_tree_builder::join_run(level& l, std::u16string_view text) {
    if (!l.placed_run.empty())
        unplace_run(l);
    l.run.append(text.data(), text.size());
}

void xml_tree_builder::commit_joined(char16_t* end) {
    // The run holds text already: the new text joins it there.
    char16_t* const room = room_;
    join_run(levels_[depth_ - 1], std::u16string_view(room, std::size_t(end - room)));
    arena_->shrink_last(room, room_end_);
}

void xml_tree_builder::end() {
    store(levels_[depth_ - 1]);
    --depth_;
    in_node_ = depth_ > 0 && levels_[depth_ - 1].in_node ? &levels_[depth_ - 1].node->attributes_ : nullptr;
}

void xml_tree_builder::store(level& l) {
    xml_node* n = l.node;
    xml_arena& arena = *n->arena_;
    // Everything is allocated before the node changes: a failure leaves it
    // as it was.
    xml_attribute* items = nullptr;
    const std::size_t count = l.attribute_count;
    if (l.in_node) {
        // The values that came as strings, then name order.
        for (std::size_t i = 0; i < count; ++i) {
            const pending_attribute& a = l.attributes[i];
            n->attributes_.items_[a.in_node].value = arena.copy(a.value);
        }
        l.attribute_count = 0; // set (not again, should this store fail)
        // Written in name order (as trees are stored, and as the binary
        // writer writes them), they stay as they are.
        const xml_attribute* const kept = n->attributes_.items_;
        const std::size_t size = n->attributes_.size_;
        std::size_t i = 1;
        while (i < size && xml_name_below(kept[i - 1].name, kept[i].name))
            ++i;
        if (i < size)
            order_in_node(l, i);
    } else if (count > 0) {
        items = arena.allocate_array<xml_attribute>(count);
        for (std::size_t i = 0; i < count; ++i) {
            const pending_attribute& a = l.attributes[l.by_name[i].index];
            items[i] = xml_attribute{a.name, a.is_placed ? a.placed : arena.copy(a.value)};
        }
    }
    const std::u16string_view last = kept_run(l);
    const std::size_t children = l.children.size();
    xml_node** child_array = nullptr;
    std::u16string_view* run_array = nullptr;
    if (children > 0) {
        child_array = arena.allocate_array<xml_node*>(children);
        run_array = arena.allocate_array<std::u16string_view>(children + 1);
        xml_arena::copy_bytes(child_array, l.children.data(), children * sizeof(xml_node*));
        xml_arena::copy_bytes(run_array, l.runs.data(), children * sizeof(std::u16string_view));
        run_array[children] = last;
    }
    if (!l.in_node) {
        n->attributes_.items_ = items;
        n->attributes_.size_ = uint32_t(count);
        n->attributes_.capacity_ = uint32_t(count);
    }
    n->children_ = child_array;
    n->runs_ = run_array;
    n->only_run_ = children > 0 ? std::u16string_view() : last;
    n->child_count_ = uint32_t(children);
    n->child_capacity_ = uint32_t(children);

    l.node = nullptr;
    l.attribute_count = 0;
    l.in_node = false;
    l.by_name.clear();
    l.children.clear();
    l.runs.clear();
    clear_run(l);
}
