// FXKBrowserItem: the handle of one item of a browser's tree. A browser never
// keeps the caller's item but copies made with clone, and relates items only
// through compare and isEqual. Subclasses override compare and clone (and
// whatever else their items know); the defaults are those of an item that
// stands only for itself.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKBrowserItem : public FXObject {
    FXDECLARE(FXKBrowserItem)
public:
    // Answers of compare.
    enum {
        UNRELATED = 0,
        SAME = 1,
        ANCESTOR = 2 // this item is an ancestor of the other
    };

    FXKBrowserItem() = default;
    FXKBrowserItem(const FXKBrowserItem& other)
        : FXObject(), linkKey(other.linkKey), reserved(other.reserved) {}
    FXKBrowserItem& operator=(const FXKBrowserItem& other) {
        linkKey = other.linkKey;
        reserved = other.reserved;
        return *this;
    }
    ~FXKBrowserItem() override = default;

    virtual FXWString getText() const { return FXWString(); }
    virtual FXWString getSecondText() const { return FXWString(); }
    virtual void* getData() const { return nullptr; }
    // SAME when `other` is this very object, else UNRELATED.
    virtual FXint compare(const FXKBrowserItem* other) const { return other == this ? SAME : UNRELATED; }
    virtual bool isEqual(const FXKBrowserItem* other) const { return compare(other) == SAME; }
    // A new copy; the caller owns it.
    virtual FXKBrowserItem* clone() const { return new FXKBrowserItem(*this); }
    virtual bool isContainer() const { return false; }
    virtual bool acceptsKey(FXushort key) const {
        (void)key;
        return false;
    }
    virtual bool isAvailable() const { return true; }
    virtual void prepare() {}
    virtual void release() {}
    // The parent item as a new copy (the caller owns it), or null.
    virtual FXKBrowserItem* getParentItem() const { return nullptr; }

    // Key under which a linked browser is looked up (0: none).
    FXuval linkKey = 0;
    // Not read by the browser; views keep a word of their own here (the icon
    // list sorts by it, the column chooser keeps its column's address).
    FXuval reserved = 0;
};

// True when both are null, or both are set and a->isEqual(b).
inline bool sameItem(const FXKBrowserItem* a, const FXKBrowserItem* b) {
    if (!a || !b)
        return a == b;
    return a->isEqual(b);
}

// Lists the children of one item (made by a browser subclass through
// createEnumerator; the caller of enumerateChildren deletes it).
class FXKItemEnumerator {
public:
    virtual ~FXKItemEnumerator() = default;
    virtual void next() = 0;
    // There is a current child.
    virtual bool isValid() const = 0;
    // Back to the first child.
    virtual void first() = 0;
    // The current child (owned by the enumerator, valid until next or first).
    virtual FXKBrowserItem* getCurrent() const = 0;
    // The current child for isContainer queries; by default getCurrent.
    virtual FXKBrowserItem* getCurrentItem() const { return getCurrent(); }
};

// Performs item commands for a browser (its Properties command, id 62).
class FXKBrowserCommandHandler : public FXObject {
    FXDECLARE_ABSTRACT(FXKBrowserCommandHandler)
public:
    ~FXKBrowserCommandHandler() override = default;
    virtual bool isCommandEnabled(FXuint id) = 0;
};

} // namespace FX
