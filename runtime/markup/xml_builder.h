// How element trees are stored and built: an arena holds a tree's nodes,
// strings and arrays; the readers build through xml_tree_builder, which
// gathers each element's attributes, children and text runs in storage it
// keeps from element to element and stores them in the arena, sized to fit,
// at the element's end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/markup/xml_node.h"

// Byte-wise name order; names mostly differ in their first byte.
inline bool xml_name_below(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    if (n > 0 && a[0] != b[0])
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    for (std::size_t i = 1; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
}

// Storage (a container) that a thread's last user leaves for its next one,
// so that many small documents in a row allocate nothing for it. Once the
// thread's copy has gone (a user made while the thread ends), nothing is
// taken or kept.
template <class T>
class thread_spare {
public:
    // Takes what the last user left (into is empty).
    static void take(T& into) {
        if (!gone_)
            into.swap(slot_.held_);
    }
    // Whether keep may be called: the copy is there and holds nothing (a
    // user inside another keeps nothing).
    static bool can_keep() { return !gone_ && slot_.held_.empty(); }
    static void keep(T& from) { slot_.held_.swap(from); }

private:
    ~thread_spare() { gone_ = true; }
    T held_;
    static thread_local thread_spare slot_;
    // Trivially destroyed, so never itself gone.
    static thread_local bool gone_;
};
template <class T>
thread_local thread_spare<T> thread_spare<T>::slot_;
template <class T>
thread_local bool thread_spare<T>::gone_ = false;

// Storage handed out in pieces from blocks and given back all at once.
// Nodes owned one by one (made by hand, or the roots of other arenas) that
// were added to a node of the arena are adopted: deleted with it.
class xml_arena {
public:
    // first_block: the size of the first block (each next one is twice the
    // last, up to a limit).
    explicit xml_arena(std::size_t first_block = 64) : next_size_(first_block) {}
    // Blocks stay below the size at which the C library maps memory of its
    // own for them (and unmaps it again when freed).
    static constexpr std::size_t kMaxBlock = 64 * 1024;
    xml_arena(const xml_arena&) = delete;
    xml_arena& operator=(const xml_arena&) = delete;
    // Frees the blocks; the adopted nodes must have been taken.
    ~xml_arena();

    // Every piece starts at a multiple of kAlign (the blocks' ends too), so
    // a piece needs no padding and one comparison finds whether it fits.
    static constexpr std::size_t kAlign = 8;
    void* allocate(std::size_t bytes) {
        if (bytes > std::size_t(end_ - next_))
            return grow(bytes);
        char* at = next_;
        next_ = at + round_up(bytes);
        return at;
    }
    template <class T>
    T* allocate_array(std::size_t n) {
        static_assert(alignof(T) <= kAlign, "pieces are aligned to kAlign");
        return static_cast<T*>(allocate(n * sizeof(T)));
    }
    // Gives back the bytes of the last piece from keep on (keep lies in it,
    // end is its end); nothing when another piece came after it.
    void shrink_last(void* keep, void* end) {
        // The last piece ends at end rounded up, the one multiple of kAlign
        // from end on below end + kAlign.
        if (reinterpret_cast<uintptr_t>(next_) - reinterpret_cast<uintptr_t>(end) < kAlign)
            next_ = round_up(static_cast<char*>(keep));
    }
    // Empty text takes no storage.
    std::string_view copy(std::string_view s) {
        if (s.empty())
            return std::string_view();
        char* p = allocate_array<char>(s.size());
        copy_bytes(p, s.data(), s.size());
        return std::string_view(p, s.size());
    }
    std::u16string_view copy(std::u16string_view s) {
        if (s.empty())
            return std::u16string_view();
        char16_t* p = allocate_array<char16_t>(s.size());
        copy_bytes(p, s.data(), s.size() * sizeof(char16_t));
        return std::u16string_view(p, s.size());
    }
    // Copies n bytes; short ones (most names and values) without a call.
    static void copy_bytes(void* to, const void* from, std::size_t n) {
        char* d = static_cast<char*>(to);
        const char* s = static_cast<const char*>(from);
        if (n > 32) {
            std::memcpy(d, s, n);
        } else if (n >= 16) {
            copy_two<16>(d, s, n);
        } else if (n >= 8) {
            copy_two<8>(d, s, n);
        } else if (n >= 4) {
            copy_two<4>(d, s, n);
        } else if (n > 0) {
            d[0] = s[0];
            d[n / 2] = s[n / 2];
            d[n - 1] = s[n - 1];
        }
    }

    // A tree's root, named by a copy of name, in a first block of at least
    // first_block bytes that holds its arena too (which the root owns): one
    // piece of memory for both and the tree's first pieces. A thread keeps
    // the last such block given back for its next tree.
    static xml_node* make_root(std::size_t first_block, std::string_view name);
    // The first block of a root from make_root, after the root and its
    // arena were destroyed.
    static void give_back_first(void* block) noexcept;
    // Destroys an arena made with new or with make_root.
    static void destroy(xml_arena* arena) noexcept;

    // A new node in the arena, named by a copy of name.
    xml_node* make(std::string_view name, xml_node* parent);
    // A new node in the arena named by name, which the arena already holds.
    xml_node* make_placed(std::string_view name, xml_node* parent) {
        static_assert(alignof(xml_node) <= kAlign, "pieces are aligned to kAlign");
        return new (allocate(sizeof(xml_node))) xml_node(this, name, parent, xml_node::placed_name());
    }

    void adopt(xml_node* node) { adopted_.push_back(node); }
    // Moves the adopted nodes to out.
    void take_adopted(std::vector<xml_node*>& out);

private:
    struct block {
        block* next;
    };
    // The first and the last k bytes of n (k <= n <= 2k).
    template <std::size_t k>
    static void copy_two(char* d, const char* s, std::size_t n) {
        char head[k], tail[k];
        std::memcpy(head, s, k);
        std::memcpy(tail, s + n - k, k);
        std::memcpy(d, head, k);
        std::memcpy(d + n - k, tail, k);
    }
    static std::size_t round_up(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
    static char* round_up(char* p) {
        return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + kAlign - 1) & ~(kAlign - 1));
    }
    void* grow(std::size_t bytes);

    char* next_ = nullptr;
    char* end_ = nullptr;
    block* blocks_ = nullptr;
    std::size_t next_size_; // of the next block
    std::vector<xml_node*> adopted_;
    bool in_first_block_ = false; // made by make_root
};

class xml_tree_builder {
public:
    explicit xml_tree_builder(xml_document& doc);
    xml_tree_builder(const xml_tree_builder&) = delete;
    xml_tree_builder& operator=(const xml_tree_builder&) = delete;
    // Elements still open are closed: what was read stays in the document.
    ~xml_tree_builder();

    // Opens an element: the document's root when none is open (replacing
    // the old tree), else a child of the innermost open element.
    xml_node* start(std::string_view name);
    // For a reader that knows its input's size: the next tree's storage
    // starts with a block in proportion to it (up to the blocks' limit).
    void expect_input(uint64_t bytes) {
        const std::size_t block = std::size_t(std::min<uint64_t>(bytes, xml_arena::kMaxBlock / 8) * 8);
        first_block_ = std::max(first_block_, block);
    }
    // The value of a new attribute of the innermost element; null when it
    // has one of that name already. Valid until the next call.
    std::u16string* attribute(std::string_view name) { return string_value(add_attribute(name, false)); }

    // For a reader that meets the same names again and again: name copied
    // once into the tree's storage, while an element is open; what comes
    // back stays valid as long as the tree, and may be handed to the calls
    // below (or to start, which copies it) instead of a copy per use.
    std::string_view place(std::string_view name) { return arena_->copy(name); }
    // start and attribute for a name from place (or a node's name() of
    // this tree). With no element open, start copies it (a new tree).
    xml_node* start_placed(std::string_view name);
    std::u16string* attribute_placed(std::string_view name) {
        return string_value(add_attribute(name, true));
    }
    // For a reader that knows how many attributes an element has at most
    // before it reads them: the innermost element, just opened, keeps its
    // attributes in its node from the first on, in an array of that many
    // (grown when more come), in the order they come; they are put in name
    // order at the element's end, where the later ones of a name go (no
    // call answers null for a name that came before). Called before its
    // first attribute.
    void expect_attributes(std::size_t n) { keep_in_node(levels_[depth_ - 1], n); }
    // The text after the innermost element's last child.
    std::u16string& text() {
        level& l = levels_[depth_ - 1];
        if (!l.placed_run.empty())
            unplace_run(l);
        return l.run;
    }

    // For a reader that knows how many units a text takes at most before it
    // decodes it: room in the tree's storage for that many, which the reader
    // writes and then hands back with commit(end of what it wrote). Nothing
    // else may be called between the two.
    //
    // Room for the value of a new attribute named by a name from place; null
    // when the element has one of that name already (then no commit).
    char16_t* attribute_room(std::string_view name, std::size_t units) {
        if (in_node_)
            return take_room(&add_in_node(*in_node_, name)->value, units);
        pending_attribute* a = add_attribute(name, true);
        if (!a)
            return nullptr;
        a->placed = std::u16string_view();
        a->is_placed = true;
        return take_room(&a->placed, units);
    }
    // Room for text to add after the innermost element's last child.
    char16_t* text_room(std::size_t units) {
        level& l = levels_[depth_ - 1];
        return take_room(l.run.empty() && l.placed_run.empty() ? &l.placed_run : nullptr, units);
    }
    // Text (not empty) that needs no storage of the tree: it stays valid as
    // long as the tree (static storage), added after the innermost
    // element's last child.
    void text_kept(std::u16string_view text) {
        level& l = levels_[depth_ - 1];
        if (l.run.empty() && l.placed_run.empty())
            l.placed_run = text;
        else
            join_run(l, text);
    }
    // The room's text ends at end; the rest of the room goes back.
    void commit(char16_t* end) {
        if (!room_for_) {
            commit_joined(end);
            return;
        }
        arena_->shrink_last(end, room_end_);
        *room_for_ =
            end == room_ ? std::u16string_view() : std::u16string_view(room_, std::size_t(end - room_));
    }
    // Closes the innermost element.
    void end();

    unsigned depth() const { return depth_; }

private:
    struct pending_attribute {
        std::string_view name; // in the arena
        std::u16string value;
        std::u16string_view placed; // the value, when is_placed: in the arena
        bool is_placed = false;
        uint32_t in_node = 0; // the place of its entry, when kept in the node
    };
    struct sorted_name {
        uint64_t key;   // the name's first 8 bytes, big-endian (0 past the end)
        uint32_t index; // into the level's attributes
    };
    struct level {
        xml_node* node = nullptr;
        // In document order; those past attribute_count are kept for reuse.
        // When the attributes are kept in the node (in_node), these are the
        // values of its attributes that came as strings, set at the end.
        std::vector<pending_attribute> attributes;
        std::size_t attribute_count = 0;
        bool in_node = false;
        std::vector<sorted_name> by_name; // in name order
        // Attributes kept in the node: the keys (as in sorted_name) of
        // those put in name order so far, while that is done.
        std::vector<uint64_t> keys;
        std::vector<xml_node*> children;
        std::vector<std::u16string_view> runs; // finished, in the arena
        // The text after the last child so far: in run, or (one text only,
        // from a room) in the arena.
        std::u16string run;
        std::u16string_view placed_run;
    };
    // Stores what l gathered in its node and empties l.
    void store(level& l);
    xml_node* open(xml_node* n);
    // The new attribute's entry (its value still to be set), or null when
    // the innermost element has one of that name already.
    pending_attribute* add_attribute(std::string_view name, bool placed);
    // The entry of an attribute kept in the node, with an empty value.
    xml_attribute* add_in_node(xml_attribute_map& map, std::string_view name) {
        if (map.size_ == map.capacity_)
            map.grow(*arena_);
        xml_attribute* a = map.items_ + map.size_++;
        a->name = name;
        a->value = std::u16string_view();
        return a;
    }
    // l's node keeps its attributes from now on, in an array of n.
    void keep_in_node(level& l, std::size_t n) {
        xml_attribute_map& map = l.node->attributes_;
        if (n > 0) {
            map.items_ = arena_->allocate_array<xml_attribute>(n);
            map.capacity_ = uint32_t(n);
        }
        l.in_node = true;
        in_node_ = &map;
    }
    // The attributes kept in l's node put in name order, the later ones of
    // a name dropped; the first kept (at least one) are in order.
    void order_in_node(level& l, std::size_t kept);
    static std::u16string* string_value(pending_attribute* a) {
        if (!a)
            return nullptr;
        a->value.clear();
        a->is_placed = false;
        return &a->value;
    }
    // The text of l's placed run moved into its run.
    void unplace_run(level& l);
    // The current run of l, in the arena (copied there when it is in run).
    std::u16string_view kept_run(level& l);
    void clear_run(level& l);
    // Room for units; commit sets *to (null: appends to the innermost run).
    char16_t* take_room(std::u16string_view* to, std::size_t units) {
        if (units > std::size_t(-1) / (4 * sizeof(char16_t)))
            throw std::bad_alloc();
        room_ = arena_->allocate_array<char16_t>(units);
        room_end_ = room_ + units;
        room_for_ = to;
        return room_;
    }
    void commit_joined(char16_t* end);
    // text added to the innermost run, which holds text already.
    void join_run(level& l, std::u16string_view text);

    xml_document& doc_;
    xml_arena* arena_ = nullptr;
    // A first block of a size that holds a small document whole.
    std::size_t first_block_ = 4096;
    // Kept when elements close, for the next ones, and when the builder
    // goes, for the thread's next builder.
    std::vector<level> levels_;
    using spare = thread_spare<std::vector<level>>;
    unsigned depth_ = 0;
    // The attributes of the innermost element when they are kept in its
    // node (else null).
    xml_attribute_map* in_node_ = nullptr;
    // The room taken last, and where its text goes.
    char16_t* room_ = nullptr;
    char16_t* room_end_ = nullptr;
    std::u16string_view* room_for_ = nullptr;
};
