// The string loader: named "string" elements of a binary markup resource.
//
// The binary markup ("BXML", versions 1 and 2) is walked with bounds on every
// read and on the nesting depth; only the root's "string" children are kept.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resource_library.h"
#include "platform/resource_table.h"
#include "platform/utf16.h"

namespace {

// 64 << 20 is 67,108,864 bytes. ReadWhole refuses larger entries before it allocates, and the
// limit also keeps the size within the 32-bit count that a single read takes.
constexpr uint64_t kMaxMarkupSize = 64u << 20;
// Element calls itself for each nested element, so this bounds the stack a deeply nested markup
// can use. The root is depth 0 and depth 256 is still accepted.
constexpr int kMaxDepth = 256;

struct Loader {
    // Set only when the whole markup was read. While it is false, the lookup calls answer null or
    // 0.
    bool valid = false;
    // Not changed once the loader is in the table, so the text pointers handed out by
    // StringResourceLoaderApi stay good until the loader is freed.
    std::map<std::string, std::u16string> strings;
};

ResourceTable<Loader>& Loaders() { return StaticResourceTable<Loader>(); }

// At unload the loaders go.
struct UnloadLoaders {
    // The table in static storage is never destroyed, so without this call its loaders would stay
    // allocated after the module is gone.
    ~UnloadLoaders() { Loaders().Clear(); }
} g_unloadLoaders;

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes "?".
void AppendUtf8(std::u16string& out, const std::string& in) {
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* end = p + in.size();
    while (p < end) {
        const unsigned c = *p;
        // `need` counts the continuation bytes and `min` is the smallest code point that may use
        // this length. The bytes E2 82 AC give need 2 and cp 2, then 0x82, then 0x20AC.
        unsigned need = 0, cp = 0, min = 0;
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            need = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            need = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            need = 3, cp = c & 0x07, min = 0x10000;
        } else {
            out += u'?';
            ++p;
            continue;
        }
        // The lead byte counts among the bytes left, so `need` + 1 of them must remain. A lone C3
        // at the end has 1 left with need 1 and becomes "?".
        if (static_cast<unsigned>(end - p) <= need) {
            out += u'?';
            ++p;
            continue;
        }
        bool ok = true;
        for (unsigned i = 1; i <= need; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                ok = false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are refused. Only the
        // lead byte is skipped, so decoding resumes at the next byte: C0 80 decodes to 0, below
        // 0x80, and gives two "?".
        if (!ok || cp < min || cp > kv::kLastCodePoint || kv::IsSurrogate(cp)) {
            out += u'?';
            ++p;
            continue;
        }
        kv::AppendUtf16(out, cp);
        p += need + 1;
    }
}

// Recursive reader of one markup. It keeps pointers into `data` and a reference to the loader, so
// both must outlive it. Each read moves `p_` forward, and a false from any step ends the whole
// walk, possibly with some strings already stored.
class BinaryMarkup {
public:
    BinaryMarkup(const std::vector<unsigned char>& data, Loader& loader)
        : p_(data.data()), end_(data.data() + data.size()), loader_(loader) {}

    bool Read() {
        // The header is six bytes: the four letters, the version and one byte that is skipped
        // unread.
        if (end_ - p_ < 6 || memcmp(p_, "BXML", 4) != 0)
            return false;
        version_ = p_[4];
        p_ += 6;
        if (version_ != 1 && version_ != 2)
            return false;
        bool none = false;
        return Element(0, none);
    }

private:
    bool Byte(unsigned& v) {
        if (p_ >= end_)
            return false;
        v = *p_++;
        return true;
    }

    // Seven bits per byte, lowest group first, with the top bit set on every byte but the last. AC
    // 02 gives 0x2C + (2 << 7) = 300.
    bool Varint(uint32_t& v) {
        v = 0;
        for (unsigned shift = 0;; shift += 7) {
            unsigned b;
            if (!Byte(b))
                return false;
            // The remainder keeps the shift amount below 32, since shifting a 32-bit value by 32
            // or more is undefined.
            v |= (b & 0x7F) << (shift % 32);
            if (b < 0x80)
                return true;
        }
    }

    bool Bytes(uint32_t n, std::string& out) {
        // Compared with the bytes left before the copy, so a huge length in a damaged file neither
        // reads past the end nor allocates.
        if (static_cast<size_t>(end_ - p_) < n)
            return false;
        out.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }

    // A name reference; `end` is set for identifier 0 when it ends a list.
    bool Name(std::string& out, bool zeroEnds, bool& end) {
        end = false;
        uint32_t id;
        if (!Varint(id))
            return false;
        if (zeroEnds && id == 0) {
            end = true;
            return true;
        }
        // An identifier carries its length and text only at its first use; later uses are the
        // number alone. Element and attribute names share this one map, so every name must be read
        // in file order, even in elements that are not kept.
        auto it = names_.find(id);
        if (it != names_.end()) {
            out = it->second;
            return true;
        }
        uint32_t length;
        if (!Varint(length) || !Bytes(length, out))
            return false;
        names_[id] = out;
        return true;
    }

    bool Text(std::string& out) {
        uint32_t length;
        return Varint(length) && Bytes(length, out);
    }

    // A version 2 value or content run: v >> 1 bytes; odd v marks raw data.
    bool Run(std::string& out, bool& raw) {
        // A value of 7 means three bytes of raw data, 6 means three bytes of text.
        uint32_t v;
        if (!Varint(v) || !Bytes(v >> 1, out))
            return false;
        raw = (v & 1) != 0;
        return true;
    }

    // One element; `none` reports a version 2 list end instead of an element.
    bool Element(int depth, bool& none) {
        if (depth > kMaxDepth)
            return false;
        std::string elementName;
        if (!Name(elementName, version_ == 2, none))
            return false;
        if (none)
            return true;
        // Depth 1 means a direct child of the root. Other elements are still parsed in full,
        // because the position of what follows is known only by reading them.
        const bool keep = depth == 1 && elementName == "string";
        std::string key, content;
        bool haveKey = false;
        auto attribute = [&](const std::string& n, const std::string& value) {
            // The first "name" attribute wins. The flag, not an empty `key`, records that one was
            // seen, so an empty name counts too.
            if (keep && !haveKey && n == "name") {
                key = value;
                haveKey = true;
            }
        };
        bool end = false;
        if (version_ == 1) {
            unsigned count;
            if (!Byte(count))
                return false;
            for (unsigned i = 0; i < count; ++i) {
                std::string n, value;
                if (!Name(n, false, end) || !Text(value))
                    return false;
                attribute(n, value);
            }
            // Text runs and children alternate, starting and ending with a run: 3 runs means text,
            // child, text, child, text. The first run is read even when the count is 0.
            uint32_t runs;
            std::string piece;
            if (!Varint(runs) || !Text(piece))
                return false;
            content += piece;
            for (uint32_t i = 1; i < runs; ++i) {
                bool child = false;
                if (!Element(depth + 1, child) || !Text(piece))
                    return false;
                content += piece;
            }
        } else {
            for (;;) {
                std::string n, value;
                bool raw;
                if (!Name(n, true, end))
                    return false;
                if (end)
                    break;
                if (!Run(value, raw))
                    return false;
                attribute(n, value);
            }
            std::string piece;
            bool raw;
            if (!Run(piece, raw))
                return false;
            if (!raw)
                content += piece;
            for (;;) {
                // Despite its name, this turns true when the list of children ended, not when a
                // child was read.
                bool child = false;
                if (!Element(depth + 1, child))
                    return false;
                if (child)
                    break;
                if (!Run(piece, raw))
                    return false;
                if (!raw)
                    content += piece;
            }
        }
        // The first string of a name is kept, and testing beforehand spares converting the text of
        // a duplicate. A "string" without a name attribute is dropped.
        if (keep && haveKey && loader_.strings.count(key) == 0) {
            std::u16string wide;
            AppendUtf8(wide, content);
            loader_.strings.emplace(key, std::move(wide));
        }
        return true;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    Loader& loader_;
    unsigned version_ = 0;
    std::map<uint32_t, std::string> names_;
};

bool ReadWhole(const char16_t* archivePath, const char* name, ResourceHandle dataFile,
               std::vector<unsigned char>& data) {
    ResourceHandle file = 0;
    if (!OpenResourceFileZipApi(&file, archivePath, name, dataFile) || file == 0)
        return false;
    uint64_t size = 0;
    // The size is tested before `data` is resized, so a false size in the archive cannot ask for a
    // huge buffer.
    bool ok = SizeResourceFileApi(file, &size) && size <= kMaxMarkupSize;
    if (ok) {
        data.resize(size);
        uint32_t done = 0;
        // A short read counts as failure, so the parser gets the complete entry or nothing.
        ok = ReadResourceFileApi(file, data.data(), static_cast<uint32_t>(size), &done) && done == size;
    }
    CloseResourceFileApi(file);
    return ok;
}

} // namespace

void CreateResourceLoaderApi(ResourceHandle* loader, const char16_t* archivePath, const char* markupName,
                             ResourceHandle dataFile) {
    if (loader == nullptr)
        return;
    // Added to the table even when reading fails, so the caller gets a handle to free in either
    // case.
    auto made = std::make_shared<Loader>();
    std::vector<unsigned char> data;
    if (markupName != nullptr && ReadWhole(archivePath, markupName, dataFile, data)) {
        // Strings stored before the damaged place was met are dropped again, so an invalid loader
        // holds none.
        made->valid = BinaryMarkup(data, *made).Read();
        if (!made->valid)
            made->strings.clear();
    }
    *loader = Loaders().Add(std::move(made));
}

bool ValidResourceLoaderApi(ResourceHandle loader) {
    // The shared pointer keeps the loader alive for this call even if another thread frees the
    // handle meanwhile.
    auto l = Loaders().Get(loader);
    return l && l->valid;
}

const char16_t* StringResourceLoaderApi(ResourceHandle loader, const char* name) {
    auto l = Loaders().Get(loader);
    if (!l || !l->valid || name == nullptr)
        return nullptr;
    auto it = l->strings.find(name);
    return it == l->strings.end() ? nullptr : it->second.c_str();
}

uint32_t CommonStringResourceLoaderApi(ResourceHandle loader) {
    auto l = Loaders().Get(loader);
    return l && l->valid ? static_cast<uint32_t>(l->strings.size()) : 0;
}

void FreeResourceLoaderApi(ResourceHandle loader) { Loaders().Remove(loader); }
