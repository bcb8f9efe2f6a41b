// A small decoder of binary markup for the tool tests: the element tree and
// the name identifiers in the order they were defined, with every byte
// accounted for. Independent of the runtime's readers on purpose.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

// One stretch of text between child elements. The raw flag comes from the low bit of a version 2
// length and stays false in version 1.
struct BxmlRun {
    std::string bytes;
    bool raw = false;
};

// After a successful decode there is one run more than there are children: runs[i] stands before
// children[i] and the last run follows the last child. Empty text still gets a run, so the two
// lists stay in step.
struct BxmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes; // values in UTF-8
    std::vector<BxmlRun> runs;
    std::vector<std::unique_ptr<BxmlElement>> children;

    const BxmlElement* child(const std::string& n, size_t nth = 0) const {
        // nth is counted down only on a matching name, because && skips the decrement otherwise.
        // child("a", 1) thus finds the second "a", whatever stands between.
        for (const auto& c : children)
            if (c->name == n && nth-- == 0)
                return c.get();
        return nullptr;
    }
    // Returns null for a missing attribute, which keeps it apart from one with an empty value. The
    // pointer refers into this element.
    const std::string* attribute(const std::string& n) const {
        for (const auto& a : attributes)
            if (a.first == n)
                return &a.second;
        return nullptr;
    }
};

struct BxmlDocument {
    int version = 0;
    std::unique_ptr<BxmlElement> root;
    std::vector<std::pair<uint32_t, std::string>> definitions; // in stream order
    std::string error;                                         // empty when the whole input was read
};

class BxmlDecoder {
public:
    // Keeps a reference, so the string must outlive the decoder. Use a decoder for one decode:
    // names_ and error_ carry over from call to call.
    explicit BxmlDecoder(const std::string& bytes) : b_(bytes) {}

    BxmlDocument decode() {
        BxmlDocument doc;
        // Checks the size before bytes 4 and 5 are used. Byte 4 is the version, byte 5 is skipped
        // without being interpreted, and the root begins at byte 6.
        if (b_.compare(0, 4, "BXML") != 0 || b_.size() < 6) {
            doc.error = "no header";
            return doc;
        }
        doc.version = uint8_t(b_[4]);
        pos_ = 6;
        // Lets name() append definitions; it points to a local and is used only while decode()
        // runs.
        doc_ = &doc;
        auto root = std::make_unique<BxmlElement>();
        if (doc.version == 1)
            element1(*root);
        else if (doc.version == 2)
            element2(*root, true);
        else
            fail("version");
        // Leftover bytes are an error too, which makes an empty error mean that the whole input
        // was read.
        if (error_.empty() && pos_ != b_.size())
            fail("bytes after the root");
        doc.root = std::move(root);
        doc.error = error_;
        return doc;
    }

private:
    void fail(const std::string& what) {
        // The first error is kept, since later ones mostly follow from it.
        if (error_.empty())
            error_ = what + " at byte " + std::to_string(pos_);
    }
    uint32_t varint() {
        // Seven bits per byte, lowest group first; a set top bit means that more follow. The bytes
        // 0x96 0x01 give 22 + (1 << 7) = 150. Shifting a 32-bit value by 32 or more is undefined
        // in C++, hence the remainder.
        uint32_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            if (pos_ >= b_.size()) {
                fail("short varint");
                return 0;
            }
            const uint8_t byte = uint8_t(b_[pos_++]);
            value |= uint32_t(byte & 0x7F) << (shift % 32);
            if (byte < 0x80)
                return value;
        }
    }
    std::string take(uint32_t n) {
        // Compares with what is left, as pos_ + n could overflow where size_t has 32 bits. pos_
        // never passes the end, so the subtraction cannot wrap. On failure it moves to the end,
        // and later reads stop there.
        if (b_.size() - pos_ < n) {
            fail("short text");
            pos_ = b_.size();
            return {};
        }
        std::string out = b_.substr(pos_, n);
        pos_ += n;
        return out;
    }
    // A name reference; false for identifier 0 in version 2.
    bool name(std::string& out, bool endsList) {
        // An identifier seen before is looked up. A new one is followed by the length and text of
        // its name, which are stored for later use. A failed varint returns 0, which also ends a
        // version 2 list.
        const uint32_t id = varint();
        if (endsList && id == 0)
            return false;
        auto found = names_.find(id);
        if (found != names_.end()) {
            out = found->second;
            return true;
        }
        out = take(varint());
        names_[id] = out;
        doc_->definitions.emplace_back(id, out);
        return true;
    }
    void element1(BxmlElement& e) {
        // Bounds the recursion, so deeply nested input gives an error and does not exhaust the
        // stack.
        if (++depth_ > 2000)
            return fail("too deep");
        name(e.name, false);
        if (pos_ >= b_.size())
            return fail("short attribute count");
        const unsigned count = uint8_t(b_[pos_++]);
        for (unsigned i = 0; i < count && error_.empty(); ++i) {
            std::string n;
            // The name has to be read in a statement of its own, before the value, because both
            // reads move pos_.
            name(n, false);
            e.attributes.emplace_back(n, take(varint()));
        }
        // Counts runs, not children: 3 means run, child, run, child, run. A count of 0 is taken as
        // 1, since the first run is read in any case.
        uint32_t runs = varint();
        if (runs == 0)
            runs = 1;
        e.runs.push_back({take(varint()), false});
        for (uint32_t i = 1; i < runs && error_.empty(); ++i) {
            e.children.push_back(std::make_unique<BxmlElement>());
            element1(*e.children.back());
            e.runs.push_back({take(varint()), false});
        }
        --depth_;
    }
    BxmlRun run2() {
        const uint32_t v = varint();
        // The low bit is the raw flag and the rest the length: 7 means three raw bytes.
        return {take(v >> 1), (v & 1) != 0};
    }
    bool element2(BxmlElement& e, bool root) {
        if (++depth_ > 2000) {
            fail("too deep");
            return false;
        }
        // Identifier 0 where a name should stand closes the parent's list of children, so false
        // means "no more children". The root has no such list, and there it is an error.
        if (!name(e.name, true)) {
            if (root)
                fail("empty root");
            --depth_;
            return false;
        }
        // Attributes run up to identifier 0. The length is stored as in a run, but the low bit is
        // dropped because an attribute has nowhere to keep it.
        for (std::string n; error_.empty() && name(n, true);)
            e.attributes.emplace_back(n, take(varint() >> 1));
        e.runs.push_back(run2());
        while (error_.empty()) {
            auto child = std::make_unique<BxmlElement>();
            // The child is built before it is known to exist; at the end of the list it is simply
            // discarded.
            if (!element2(*child, false))
                break;
            e.children.push_back(std::move(child));
            e.runs.push_back(run2());
        }
        --depth_;
        return true;
    }

    const std::string& b_;
    size_t pos_ = 0;
    unsigned depth_ = 0;
    std::map<uint32_t, std::string> names_;
    BxmlDocument* doc_ = nullptr;
    std::string error_;
};

// A one-line form of a tree: name{attr=value,...}("run"child"run"...).
inline std::string dumpTree(const BxmlElement& e) {
    std::string out = e.name;
    if (!e.attributes.empty()) {
        out += "{";
        for (size_t i = 0; i < e.attributes.size(); ++i)
            out += (i ? "," : "") + e.attributes[i].first + "=" + e.attributes[i].second;
        out += "}";
    }
    out += "(";
    // An element a with x=1, the text hi and an empty child b gives a{x=1}("hi"b("")""). Nothing
    // is escaped, so a quote in the text appears as it is.
    for (size_t i = 0; i < e.runs.size(); ++i) {
        out += (e.runs[i].raw ? "raw\"" : "\"") + e.runs[i].bytes + "\"";
        if (i < e.children.size())
            out += dumpTree(*e.children[i]);
    }
    return out + ")";
}

} // namespace kvtest
