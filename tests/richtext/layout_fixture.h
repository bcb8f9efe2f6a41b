// A formatted text built by hand for the layout tests: document text, runs
// cut at spaces, nodes with their run ranges and style changes, measured
// with the fixed-width fake font (5 px a character, 15 px a line, so both
// units are 5 px).
#pragma once

#include <gtest/gtest.h>

#include <fox-1.6/fx.h>

#include <string>
#include <vector>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxtext.h"
#include "richtext/text_layout.h"

namespace layouttest {

using namespace FX;
using Node = FXKTextLayoutNode;

// A hosted object sized like an image: it reports its own size whatever
// the layout stores.
class ImageBox : public FXKTextLayout::simpleprimitive {
public:
    ImageBox(FXKTextLayout* owner, FXint w, FXint h) : FXKTextLayout::simpleprimitive(owner), w_(w), h_(h) {}
    FXint getWidth() const override { return w_; }
    FXint getHeight() const override { return h_; }
    bool isTransparent() const override { return true; }
    void paint(FXKDC&, const FXKRect&, bool, FXuint) override {}

private:
    FXint w_, h_;
};

// A hosted object sized like a control: it wants a size and keeps the one
// that the layout gives it.
class ControlBox : public FXKTextLayout::primitive {
public:
    ControlBox(FXKTextLayout* owner, FXint w, FXint h) : FXKTextLayout::primitive(owner), w_(w), h_(h) {}
    FXint getMinimumWidth() override { return w_; }
    FXint getNaturalWidth() override { return w_; }
    FXint computeHeight(FXint) override { return h_; }
    FXint getNaturalHeight(FXint) override { return h_; }
    bool isTransparent() const override { return true; }
    void paint(FXKDC&, const FXKRect&, bool, FXuint) override {}

private:
    FXint w_, h_;
};

class Doc {
public:
    Doc() : measure(5, 15, 12), layout(Processor::NewObject<FXKTextLayout>(window, 0u)) {
        layout->setTextMeasure(&measure);
        layout->clearDocument();
        current = &layout->root_;
    }

    FXKTextLayout& L() { return *layout; }
    Node& root() { return layout->root_; }

    // Words separated by single spaces, one run each (the space stays with
    // the word before it).
    Doc& text(const std::u16string& t) {
        size_t i = 0;
        while (i < t.size()) {
            size_t j = t.find(u' ', i);
            j = j == std::u16string::npos ? t.size() : j + 1;
            addRun(t.substr(i, j - i), 0);
            i = j;
        }
        return *this;
    }
    // One run of exactly this text.
    Doc& run(const std::u16string& t, FXuint flags = 0) {
        addRun(t, flags);
        return *this;
    }
    // A forced break after the last run.
    Doc& br() {
        FXKTextRun& last = runs().back();
        last.flags |= kRunBreakAfter;
        appendText(u"\n");
        return *this;
    }
    Doc& tab() {
        pendingFlags |= kRunTabBefore;
        appendText(u"\t");
        return *this;
    }
    Doc& object(FXKTextLayout::primitive* p) {
        const FXint at = pos();
        appendText(std::u16string(1, char16_t(0xF805)));
        p->node_ = current;
        layout->objects_[at].reset(p);
        FXKTextRun r{};
        r.textBegin = at;
        r.textEnd = at + 1;
        r.flags = kRunObject;
        runs().push_back(r);
        return *this;
    }
    // The style in force from here on.
    FXKTextStyleState& style() {
        auto& changes = layout->styleChanges_;
        auto it = changes.upper_bound(pos());
        FXKTextStyleState s = it == changes.begin() ? FXKTextStyleState() : std::prev(it)->second;
        s.position = pos();
        return changes[pos()] = s;
    }

    Node& open(FXuint flags) {
        Node& n = current->children.emplace_back();
        n.parent = current;
        n.id = ++nextId;
        n.flags = flags | (current->flags & (kNodeHtml | kNodeDisabled | kNodeOpaque));
        n.textBegin = pos();
        n.firstRun = FXint(runs().size());
        n.cellSpacing = current->cellSpacing;
        n.cellPadding = current->cellPadding;
        current = &n;
        return n;
    }
    Doc& close() {
        current->textEnd = pos();
        current->endRun = FXint(runs().size());
        current = current->parent;
        return *this;
    }
    // A table whose lengths count in pixels, and a row of it with a fixed height.
    Node& pixelTable(FXuchar spacing = 0) {
        Node& t = open(kNodeTable);
        t.flags |= kNodeHtml;
        t.cellSpacing = spacing;
        return t;
    }
    Node& row(FXint height = 0) {
        Node& r = open(kNodeRow);
        r.heightAttr = height;
        return r;
    }
    // Ends the document: the root's range, the changed mark.
    Doc& end() {
        while (current != &root())
            close();
        root().textEnd = pos();
        root().firstRun = 0;
        root().endRun = FXint(runs().size());
        layout->layoutFlags_ |= FXKTextLayout::kLayoutChanged;
        return *this;
    }

    void lay(FXint width, FXint height = 0) { layout->layout(width, height, false); }

    std::vector<FXKTextRun>& runs() { return layout->runs_; }
    std::vector<FXKTextLine>& lines() { return layout->lines_; }
    // The x of each run of the line.
    std::vector<FXint> lineXs(size_t line) {
        std::vector<FXint> xs;
        for (FXint i = lines()[line].firstRun; i <= lines()[line].lastRun; i++)
            xs.push_back(runs()[i].x);
        return xs;
    }

private:
    FXint pos() const { return layout->text_.length(); }
    void appendText(const std::u16string& t) { layout->text_.append(FXWString(t.data(), FXint(t.size()))); }
    void addRun(const std::u16string& t, FXuint flags) {
        FXKTextRun r{};
        r.textBegin = pos();
        appendText(t);
        r.textEnd = pos();
        r.flags = flags | pendingFlags;
        if (!t.empty() && t.back() == u' ')
            r.flags |= kRunSpace;
        pendingFlags = 0;
        runs().push_back(r);
    }

public:
    FXToolkitApp app{"layout", "test"};
    FXMainWindow* window = new FXMainWindow(&app, "w");
    FXFixedMeasure measure;

private:
    Processor::Ref<FXKTextLayout> layout;
    Node* current;
    FXint nextId = 1;
    FXuint pendingFlags = 0;
};

inline std::u16string chars(char16_t c, size_t n) { return std::u16string(n, c); }

struct Table {
    Node* table;
    std::vector<Node*> rows;
    std::vector<std::vector<Node*>> cells;
};

// A table of rows of cells holding the given texts.
inline Table table(Doc& d, const std::vector<std::vector<std::u16string>>& texts, FXuchar spacing = 1,
                   FXuchar padding = 0) {
    Table t;
    t.table = &d.open(kNodeTable);
    t.table->cellSpacing = spacing;
    t.table->cellPadding = padding;
    for (const auto& row : texts) {
        t.rows.push_back(&d.open(kNodeRow));
        t.cells.emplace_back();
        for (const auto& text : row) {
            t.cells.back().push_back(&d.open(kNodeCell));
            d.text(text).close();
        }
        d.close();
    }
    d.close();
    return t;
}

} // namespace layouttest
