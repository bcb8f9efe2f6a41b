// An icon list over the tree browser of tree_fixture.h, measured with the
// fixed-width fake font (8 px a character, 16 px a line), for the icon
// list's headless and display tests: the browser answers icons, check
// states and help texts from tables, and the list's target keeps every
// activation it is sent.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/icon_group.h"
#include "browser/icon_item.h"
#include "browser/icon_list.h"
#include "column_fixture.h"
#include "tree_fixture.h"

namespace icontest {

using namespace FX;
using namespace browsertest;

class IconBrowser : public TreeBrowser {
public:
    using TreeBrowser::TreeBrowser;
    FXIcon* getItemIcon(const FXKBrowserItem* item, FXint size) override {
        auto it = icons.find(pathOf(item));
        return it != icons.end() && size == 2 ? it->second : nullptr;
    }
    FXint getCheck(const FXKBrowserItem* item) override {
        auto it = checks.find(pathOf(item));
        return it != checks.end() ? it->second : TreeBrowser::getCheck(item);
    }
    FXWString getItemTitle(const FXKBrowserItem* item) override {
        auto it = titles.find(pathOf(item));
        return it != titles.end() ? FXWString::fromUTF8(it->second.c_str()) : TreeBrowser::getItemTitle(item);
    }
    std::map<std::string, FXIcon*> icons;
    std::map<std::string, FXint> checks;
    std::map<std::string, std::string> titles;
};

// The list's target: counts activations ("20072" is the shell's id) and
// takes status-help strings.
class Target : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_DOUBLECLICKED) {
            activated.push_back(pathOf(ptr));
            return 1;
        }
        if (FXSELTYPE(sel) == SEL_CHANGED)
            ++changes;
        return 0;
    }
    std::vector<std::string> activated;
    int changes = 0;
};

// Receives the answer of a status-help or tool-tip query.
class StringSink : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == TK_ID_SETSTRINGVALUE && ptr) {
            text = static_cast<FXString*>(ptr)->text();
            return 1;
        }
        return 0;
    }
    std::string text;
};

// A list whose items carry a size (column 1) and a type (column 2), by path.
class ColumnList : public FXKIconList {
public:
    using FXKIconList::FXKIconList;
    void fillItem(FXKBrowserViewItem* element) override {
        FXKIconList::fillItem(element);
        FXKIconItem* item = dynamic_cast<FXKIconItem*>(element);
        std::string path = pathOf(item->getItem());
        item->setColumnText(1, FXWString::fromUTF8(sizes[path].c_str()));
        item->setColumnText(2, FXWString::fromUTF8(types[path].c_str()));
    }
    std::map<std::string, std::string> sizes, types;
};

inline Processor::Ref<IconBrowser> makeIconBrowser(FXApp* app) {
    return Processor::Ref<IconBrowser>(Processor::NewObject<IconBrowser>(app));
}

inline FXEvent keyEvent(FXuint code, FXuint state = 0) {
    FXEvent e;
    e.type = SEL_KEYPRESS;
    e.code = code;
    e.state = state;
    return e;
}

inline FXEvent pointerEvent(FXint x, FXint y, FXint clicks = 1) {
    FXEvent e;
    e.win_x = x;
    e.win_y = y;
    e.click_count = clicks;
    e.code = LEFTBUTTON;
    return e;
}

} // namespace icontest
