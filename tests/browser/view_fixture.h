// A browser view over the tree browser of tree_fixture.h, for the view's
// headless and GUI tests: items are grouped by the first letter of their
// path, and every command the view sends itself is recorded.
#pragma once

#include "browser/browser_view.h"
#include "tree_fixture.h"

namespace browsertest {

// Lets a test choose how the view groups and sorts, through switches that the overridden methods
// read at each call. With all of them off, group keys come from the base class and every
// comparison is a tie. Messages are noted and shown to the test's hook before the base class
// handles them. Two helpers read the item order and give the elements fixed places.
class TestView : public FXKBrowserView {
public:
    TestView(FXComposite* p, const Processor::Ref<FXKBrowser>& b, FXuint opts = 0)
        : FXKBrowserView(p, b, opts | LAYOUT_FILL) {}
    ~TestView() override { onMessage = nullptr; }
    long handle(FXObject* sender, FXSelector sel, void* ptr) override {
        FXuint type = FXSELTYPE(sel);
        if (type == SEL_COMMAND || type == SEL_CLICKED || type == SEL_DOUBLECLICKED)
            commands.push_back(std::to_string(type) + ":" + std::to_string(FXSELID(sel)));
        // Gets every message, not only the three kinds noted above, and before the base class has
        // acted on it.
        if (onMessage)
            onMessage(sel);
        return FXKBrowserView::handle(sender, sel, ptr);
    }
    FXuint getGroupKey(const FXKBrowserItem* item) override {
        if (!byLetter)
            return FXKBrowserView::getGroupKey(item);
        // The last part of the path decides: "a/b" gives 'b' (98), and the root's empty path gives
        // 0.
        std::string p = pathOf(item);
        size_t slash = p.rfind('/');
        std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
        return leaf.empty() ? 0 : FXuint(leaf[0]);
    }
    bool sortsItems() override { return sorted; }
    bool groupsByParent() override { return byParent; }
    // Compares whole paths and ignores the last argument. With allEqual the view still reports
    // that it sorts, but all items tie.
    FXint compareItems(const FXKBrowserViewItem* a, const FXKBrowserViewItem* b, FXint) override {
        if (!sorted || allEqual)
            return 0;
        std::string pa = pathOf(a->getItem()), pb = pathOf(b->getItem());
        return pa < pb ? -1 : pa > pb ? 1 : 0;
    }
    FXint compareGroups(const FXKBrowserViewGroup* a, const FXKBrowserViewGroup* b) override {
        return sorted && !allEqual ? (a->getKey() < b->getKey() ? -1 : a->getKey() > b->getKey() ? 1 : 0) : 0;
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it)
            out.push_back(pathOf(it.element()->getItem()));
        return out;
    }
    // Places every item element in a row of 40x20 cells, `perRow` a row.
    void grid(int perRow) {
        // Groups are placed first, since the item positions below are taken relative to them. 1000
        // by 1000 holds 25 cells across and 50 down.
        int i = 0;
        for (FXKTerminal* g : getElements())
            g->setGeometry(0, 0, 1000, 1000);
        for (FXKBrowserViewIterator it = itemsBegin(); it != itemsEnd(); ++it, ++i) {
            FXKTerminal* e = it.element();
            // With perRow 3, the sixth element (i = 5) lands at x 80, y 20. perRow must not be 0.
            int x = (i % perRow) * 40, y = (i / perRow) * 20;
            e->setGeometry(x - e->getParent()->getX(), y - e->getParent()->getY(), 40, 20);
        }
    }
    bool byLetter = false;
    bool byParent = false;
    bool sorted = false;
    bool allEqual = false;
    std::vector<std::string> commands;
    std::function<void(FXSelector)> onMessage;
};

} // namespace browsertest
