// A browser over a small tree of named items ("a", "a/b", ...), for the
// browser model's tests: items relate by their paths, the browser lists a
// container's children from a table, and a recorder view keeps every
// notification it is sent.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appframe/app.h"
#include "browser/browser.h"
#include "runtime/processor/ref_object.h"

namespace browsertest {

using namespace FX;

// Models a tree by path strings alone: an item is its path, and sameness, ancestry and parent are
// worked out from that text. The browser's table maps a parent path to its children, and an
// enumerator hands a copy of one such list to the browser model. A recorder attached as a view
// turns what the browser sends into text lines a test can compare. Chores wait until a test runs
// them by hand.
class TreeItem : public FXKBrowserItem {
public:
    explicit TreeItem(std::string path, bool container = false)
        : path(std::move(path)), container(container) {}
    TreeItem(const TreeItem& o) : FXKBrowserItem(o), path(o.path), container(o.container) {}

    // One-way: only the ancestor's side answers ANCESTOR, so "a/b" compared with "a" is UNRELATED.
    FXint compare(const FXKBrowserItem* other) const override {
        const TreeItem* t = dynamic_cast<const TreeItem*>(other);
        if (!t)
            return UNRELATED;
        // Comes before the ancestor test, since the root's empty path would otherwise call itself
        // its own ancestor.
        if (t->path == path)
            return SAME;
        // The '/' after the prefix keeps siblings apart: "a" is an ancestor of "a/b" but not of
        // "ab".
        if (path.empty() || (t->path.size() > path.size() && t->path.compare(0, path.size(), path) == 0 &&
                             t->path[path.size()] == '/'))
            return ANCESTOR;
        return UNRELATED;
    }
    FXKBrowserItem* clone() const override { return new TreeItem(*this); }
    bool isContainer() const override { return container; }
    // Makes a new item on each call, not the one in the browser's table: "a/b" gives "a", "a"
    // gives the root "", and the root gives null.
    FXKBrowserItem* getParentItem() const override {
        if (path.empty())
            return nullptr;
        size_t slash = path.rfind('/');
        return new TreeItem(slash == std::string::npos ? std::string() : path.substr(0, slash), true);
    }
    FXWString getText() const override { return FXWString::fromUTF8(path.c_str()); }

    std::string path;
    bool container;
};

// The pointer must have been an FXKBrowserItem* when it became void*, as the static_cast adjusts
// nothing. Null and items of other classes answer "?".
inline std::string pathOf(const void* item) {
    const TreeItem* t = dynamic_cast<const TreeItem*>(static_cast<const FXKBrowserItem*>(item));
    return t ? t->path : std::string("?");
}

// Keeps its own copy of the list, so children added later do not reach a running enumeration. It
// starts on the first item without a call of first().
class ListEnumerator : public FXKItemEnumerator {
public:
    explicit ListEnumerator(std::vector<TreeItem> items) : items_(std::move(items)) {}
    void next() override { ++at_; }
    bool isValid() const override { return at_ < items_.size(); }
    void first() override { at_ = 0; }
    // Points into the enumerator's own list, so the item lives no longer than the enumerator.
    FXKBrowserItem* getCurrent() const override {
        return isValid() ? const_cast<TreeItem*>(&items_[at_]) : nullptr;
    }

private:
    std::vector<TreeItem> items_;
    size_t at_ = 0;
};

// Children by parent path; the root item is the container "" .
class TreeBrowser : public FXKBrowser {
public:
    explicit TreeBrowser(FXApp* app) : FXKBrowser(app) {
        setRootItemOwned(std::make_unique<TreeItem>("", true));
    }

    // Adds "a/b" under "a"; a path ending in "/" is a container.
    void add(std::string path) {
        // "a/" is stored as container "a" under "", and "a/b" as a plain item under "a". The
        // parent need not be there yet, and a path added twice is listed twice.
        bool container = !path.empty() && path.back() == '/';
        if (container)
            path.pop_back();
        size_t slash = path.rfind('/');
        std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
        children[parent].push_back(TreeItem(path, container));
    }
    // A path without children in the table gives null and leaves enumerations as it was.
    FXKItemEnumerator* createEnumerator(const FXKBrowserItem* item, LinkMap&, FXuint) override {
        auto it = children.find(pathOf(item));
        if (it == children.end())
            return nullptr;
        ++enumerations;
        return new ListEnumerator(it->second);
    }
    FXWString getItemHelp(const FXKBrowserItem* item) override {
        return FXWString::fromUTF8(("help " + pathOf(item)).c_str());
    }
    FXWString getItemTitle(const FXKBrowserItem* item) override {
        return FXWString::fromUTF8(pathOf(item).c_str());
    }
    // Noted before the base class acts, so nested calls stand in the order in which they began.
    void applyChanges(FXuint bits) override {
        applied.push_back(bits);
        FXKBrowser::applyChanges(bits);
    }
    using FXKBrowser::setCommandHandler;
    using FXKBrowser::setKeyActionMode;
    using FXKBrowser::setRootItemOwned;

    std::map<std::string, std::vector<TreeItem>> children;
    std::vector<FXuint> applied;
    int enumerations = 0;
};

// Keeps what it is sent: "type:path" per notification (the bits for
// SEL_CHANGED), and the browser's last-change record at that moment.
class Recorder : public FXObject {
public:
    long handle(FXObject* sender, FXSelector sel, void* ptr) override {
        FXuint type = FXSELTYPE(sel);
        std::string what;
        // Must come before the plain SEL_CHANGED case: here ptr carries bits, which pathOf would
        // take for an address.
        if (type == SEL_CHANGED && FXSELID(sel) == FXKDocument::ID_NOTIFY)
            what = "changed:" + std::to_string(FXuval(ptr));
        else if (type == SEL_SELECTED)
            what = "selected:" + pathOf(ptr);
        else if (type == SEL_DESELECTED)
            what = "deselected:" + pathOf(ptr);
        else if (type == SEL_CHANGED)
            what = "target:" + pathOf(ptr);
        else if (type == SEL_INSERTED || type == SEL_DELETED || type == SEL_VERIFY || type == SEL_CLICKED ||
                 type == SEL_DOUBLECLICKED)
            what = std::to_string(type) + ":" + pathOf(ptr);
        else
            return 0; // pointer events and the like are not recorded
        log.push_back(what);
        // Only a browser as sender adds to these lists, and recordedPaths grows only when the
        // change names an item, so indexes need not match those of log.
        if (FXKBrowser* b = dynamic_cast<FXKBrowser*>(sender)) {
            const FXKBrowser::LastChange& c = b->getLastChange();
            sets.push_back(c.set);
            kinds.push_back(c.kind);
            if (c.item)
                recordedPaths.push_back(pathOf(c.item));
        }
        // Runs after the recording, so the hook finds the message already in log; messages that
        // are not recorded never reach it.
        if (onMessage)
            onMessage(sender, sel, ptr);
        return 1;
    }
    // Empties log only; sets, kinds and recordedPaths keep growing.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
    std::vector<FXuint> sets, kinds;
    std::vector<std::string> recordedPaths;
    std::function<void(FXObject*, FXSelector, void*)> onMessage;
};

inline void attach(FXKBrowser* browser, FXObject* view) {
    browser->handle(view, FXSEL(TK_SEL_ATTACH_VIEW, 0), nullptr);
}
inline void detach(FXKBrowser* browser, FXObject* view) {
    browser->handle(view, FXSEL(TK_SEL_DETACH_VIEW, 0), nullptr);
}

// An application without a display whose chores are run by hand.
class TestApp : public FXKelvaneApp {
public:
    TestApp() : FXKelvaneApp(FXWString(u"browsertest"), FXWString(u"test")) {}
    // Runs every pending chore; answers how many were taken.
    int runChores() {
        int n = 0;
        // A false answer from dispatchChores ends the loop even when chores are still pending.
        while (pendingChoreCount() > 0 && dispatchChores())
            ++n;
        return n;
    }
};

inline Processor::Ref<TreeBrowser> makeBrowser(FXApp* app) {
    return Processor::Ref<TreeBrowser>(Processor::NewObject<TreeBrowser>(app));
}

} // namespace browsertest
