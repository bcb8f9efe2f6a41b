// kv-bxml [--v2 [--raw-cdata]] INPUT OUTPUT
//
// Turns a text markup document into binary markup ("BXML"): the magic, the
// version byte, a reserved byte (1), then the root element. Element and
// attribute names are interned: an identifier in order of first use (from 0
// in version 1, from 1 in version 2, where 0 ends a list), the first use
// followed by the name's length and bytes. Texts are UTF-8 with a varint
// length. The text runs are those the text reader builds: whitespace folded,
// references resolved, one run more than there are children.
//
// Version 1 element: name, attribute count (one byte), attributes (name,
// text), run count, first run, then each child followed by its run.
// Attributes are written in name order (byte-wise), as the tree keeps them.
// Version 2 element: name, attributes (name, varint 2*length, UTF-8) up to a
// 0, a content run, children each followed by a content run, a 0. A content
// run is a varint 2*length (+1 for raw data) and its bytes. With --raw-cdata
// a run made only of CDATA sections is written as raw data.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/bxml/text_markup.h"
#include "tools/common/tool_support.h"

namespace {

using kvtool::Failure;
using kvtool::MarkupElement;
using kvtool::MarkupRun;

std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text)
        kvtool::appendUtf8(out, unit); // the reader keeps to the BMP
    return out;
}

class BxmlWriter {
public:
    BxmlWriter(int version, bool rawCdata, const std::string& source)
        : version_(version), rawCdata_(rawCdata), source_(source), nextId_(version == 2 ? 1 : 0) {}

    std::vector<unsigned char> write(const MarkupElement& root) {
        out_ = {'B', 'X', 'M', 'L', static_cast<unsigned char>(version_), 1};
        if (version_ == 1)
            element1(root);
        else
            element2(root);
        return std::move(out_);
    }

private:
    [[noreturn]] void fail(unsigned line, unsigned column, const std::string& what) const {
        throw Failure(source_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }

    // The attributes in the order the element tree keeps them (by name,
    // byte-wise), so that a reader finds them in order.
    static std::vector<const std::pair<std::string, std::u16string>*> inNameOrder(const MarkupElement& e) {
        std::vector<const std::pair<std::string, std::u16string>*> order;
        for (const auto& attribute : e.attributes)
            order.push_back(&attribute);
        std::sort(order.begin(), order.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        return order;
    }

    void name(const std::string& text) {
        auto found = ids_.find(text);
        if (found != ids_.end()) {
            kvtool::appendVarint(out_, found->second);
            return;
        }
        const uint32_t id = nextId_++;
        ids_.emplace(text, id);
        kvtool::appendVarint(out_, id);
        kvtool::appendVarint(out_, static_cast<uint32_t>(text.size()));
        out_.insert(out_.end(), text.begin(), text.end());
    }

    // A varint length (shifted left by `shift`, with `low` as its low bit) and the bytes.
    void bytes(const std::string& text, unsigned shift, uint32_t low, const MarkupElement& e) {
        if (text.size() > (UINT32_MAX >> shift))
            fail(e.line, e.column, "a text of <" + e.name + "> is too long for binary markup");
        kvtool::appendVarint(out_, static_cast<uint32_t>(text.size()) << shift | low);
        out_.insert(out_.end(), text.begin(), text.end());
    }

    void element1(const MarkupElement& e) {
        name(e.name);
        if (e.attributes.size() > 255)
            fail(e.line, e.column, "<" + e.name + "> has more than 255 attributes");
        out_.push_back(static_cast<unsigned char>(e.attributes.size()));
        for (const auto* attribute : inNameOrder(e)) {
            name(attribute->first);
            bytes(toUtf8(attribute->second), 0, 0, e);
        }
        kvtool::appendVarint(out_, static_cast<uint32_t>(e.runs.size()));
        bytes(toUtf8(e.runs[0].text), 0, 0, e);
        for (size_t i = 0; i < e.children.size(); ++i) {
            element1(*e.children[i]);
            bytes(toUtf8(e.runs[i + 1].text), 0, 0, e);
        }
    }

    void run2(const MarkupRun& run, const MarkupElement& e) {
        const bool raw = rawCdata_ && run.fromCdata;
        if (raw && run.fromOther)
            fail(run.line, run.column, "a CDATA section next to other text cannot be written as raw data");
        bytes(toUtf8(run.text), 1, raw ? 1 : 0, e);
    }

    void element2(const MarkupElement& e) {
        name(e.name);
        for (const auto* attribute : inNameOrder(e)) {
            name(attribute->first);
            bytes(toUtf8(attribute->second), 1, 0, e);
        }
        out_.push_back(0);
        run2(e.runs[0], e);
        for (size_t i = 0; i < e.children.size(); ++i) {
            element2(*e.children[i]);
            run2(e.runs[i + 1], e);
        }
        out_.push_back(0);
    }

    int version_;
    bool rawCdata_;
    const std::string& source_;
    uint32_t nextId_;
    std::map<std::string, uint32_t> ids_;
    std::vector<unsigned char> out_;
};

int usage() {
    std::fprintf(stderr, "usage: kv-bxml [--v2 [--raw-cdata]] INPUT OUTPUT\n");
    return 2;
}

int bxmlMain(int argc, char** argv) {
    int version = 1;
    bool rawCdata = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--v2") == 0)
            version = 2;
        else if (std::strcmp(argv[i], "--raw-cdata") == 0)
            rawCdata = true;
        else if (argv[i][0] == '-' && argv[i][1] != 0)
            return usage();
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 2 || (rawCdata && version != 2))
        return usage();
    const auto root = kvtool::readTextMarkup(kvtool::readFile(files[0]), files[0]);
    kvtool::writeFileAtomically(files[1], BxmlWriter(version, rawCdata, files[0]).write(*root));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return kvtool::runTool("kv-bxml", bxmlMain, argc, argv); }
