// The shell browser: the browser document of a shell window, whose items are
// not stored in it but stand for the window's command records.
//
// FXKShellBrowserItem carries a command key (name and id) and the record's
// two flags (separator: shown as a static item; framed). Two items are equal
// when their keys are, whatever their flags.
//
// FXKShellBrowser answers the views' questions about an item (title, help,
// description, tip, icons, static and framed) from the shell window's
// records. When the window has a linked document and the item's record has a
// linked item there, the linked document answers instead, and the current
// item and item states are mirrored into it. The browser keeps the window
// (not owned); the window holds the browser by counted reference. GUI thread
// only.
#pragma once

#include <fox-1.6/fx.h>

#include <string>

#include "browser/browser.h"

namespace FX {

class FXKShellWindow;
class ShellCommand;

class FXKShellBrowserItem : public FXKBrowserItem {
    FXDECLARE(FXKShellBrowserItem)
public:
    FXKShellBrowserItem(const std::string& name, FXuint id, FXuchar separator, FXuchar framed)
        : name_(name), id_(id), separator_(separator), framed_(framed) {}
    FXKShellBrowserItem(const FXKShellBrowserItem& other)
        : FXKBrowserItem(other),
          name_(other.name_),
          id_(other.id_),
          separator_(other.separator_),
          framed_(other.framed_) {}
    FXKShellBrowserItem& operator=(const FXKShellBrowserItem&) = delete;
    ~FXKShellBrowserItem() override = default;

    // SAME when the other is a shell item with this name and id; else
    // UNRELATED (shell items have no children).
    FXint compare(const FXKBrowserItem* other) const override;
    FXKBrowserItem* clone() const override { return new FXKShellBrowserItem(*this); }

    const std::string& getName() const { return name_; }
    FXuint getId() const { return id_; }
    FXuchar getSeparator() const { return separator_; }
    FXuchar getFramed() const { return framed_; }

protected:
    FXKShellBrowserItem() = default;

private:
    std::string name_;
    FXuint id_ = 0;
    FXuchar separator_ = 0;
    FXuchar framed_ = 1;
};

class FXKShellBrowser : public FXKBrowser {
    FXDECLARE(FXKShellBrowser)
public:
    // Make it with Processor::NewObject<FXKShellBrowser>(window).
    explicit FXKShellBrowser(FXKShellWindow* window);
    ~FXKShellBrowser() override;

    FXKShellWindow* getShellWindow() const { return window_; }

    // The window's linked document, or null.
    FXKBrowser* getLinkedDocument() const;
    // The item's record exists and has a linked item.
    bool hasLinkedItem(const FXKBrowserItem* item) const;
    // The linked item of the item's record, or null.
    FXKBrowserItem* getLinkedItem(const FXKBrowserItem* item) const;

    // The browser's icon sizes (0, 1, 2) as the window's icon properties:
    // 1 large (2), 2 extra (3), any other small (0).
    static FXint mapIconSize(FXint size);

    // ---- answers from the records (or the linked document)
    FXIcon* getItemIcon(const FXKBrowserItem* item, FXint size) override;
    FXIcon* getItemAltIcon(const FXKBrowserItem* item, FXint size) override;
    // 1: the overlay at index 1, whatever the index asked.
    FXint getItemIconCount(const FXKBrowserItem* item) override;
    FXIcon* getItemIconAt(const FXKBrowserItem* item, FXint index, FXint size) override;
    bool isStaticItem(const FXKBrowserItem* item) override;
    bool isFramedItem(const FXKBrowserItem* item) override;
    FXWString getItemTitle(const FXKBrowserItem* item) override;
    FXWString getItemHelp(const FXKBrowserItem* item) override;
    FXWString getItemDescription(const FXKBrowserItem* item) override;
    FXWString getItemTip(const FXKBrowserItem* item) override;

    // ---- mirrored into the linked document
    void postChange(FXuint bits) override;
    FXKBrowserItem* setCurrent(const FXKBrowserItem* item, bool notify, FXuint bits) override;
    void changeItemState(FXuint set, const FXKBrowserItem* item, bool add, bool notify) override;

protected:
    FXKShellBrowser() = default;

private:
    // The item as a shell item, or null.
    static const FXKShellBrowserItem* shellItem(const FXKBrowserItem* item);
    ShellCommand* recordOf(const FXKBrowserItem* item) const;
    // The linked document when it answers for the item (its linked item in
    // `linked`), else null.
    FXKBrowser* linkedFor(const FXKBrowserItem* item, FXKBrowserItem*& linked) const;
    template <class Result, class FromLinked, class FromWindow>
    Result ask(const FXKBrowserItem* item, FromLinked fromLinked, FromWindow fromWindow, Result none) const;

    FXKShellWindow* window_ = nullptr;
};

} // namespace FX
