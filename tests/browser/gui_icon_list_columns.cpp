// The icon list in its details style on the display, driven by real events
// (xdotool): a click on a caption sorts and a second one reverses, a right
// click on the free part opens the context menu whose Refresh entry asks the
// browser for every change, and a typed name commits an in-place edit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "browser/icon_list_edit.h"
#include "icon_fixture.h"
#include "gui_fixture.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;
using namespace icontest;

namespace {

using Column = FXKColumnDescription;

// Accepts every renamed item and keeps its new text.
class RenameTarget : public FXObject {
public:
    // Takes ptr for an FXObject and notes it only if it is an icon item; a SEL_CHANGED with
    // another object still answers 1. Column 0 already holds the new name at the time of the call.
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_CHANGED || !ptr)
            return 0;
        if (FXKIconItem* e = dynamic_cast<FXKIconItem*>(static_cast<FXObject*>(ptr)))
            renamed.push_back(e->getColumnText(0).toUTF8().text());
        return 1;
    }
    std::vector<std::string> renamed;
};

class GuiIconColumns : public ::testing::Test {
protected:
    void SetUp() override {
        browser = makeIconBrowser(&app);
        main = new FXMainWindow(&app, "columns", nullptr, nullptr, DECOR_NONE, guitest::testX(kWidth),
                                guitest::testY(kHeight), kWidth, kHeight);
        list = new ColumnList(main, Processor::Ref<FXKBrowser>(browser.Get()), LAYOUT_FILL);
        list->setTarget(&target);
        list->addViewStyle(FXKIconList::STYLE_DETAILS);
        Column name;
        name.id = Column::ID_NAME;
        name.width = 150;
        list->initColumn(name);
        list->getHeader()->appendItem(name);
        // COLUMN_NUMERIC is what puts the sizes in the order 2, 9, 10; compared as text, "10"
        // would come before "2".
        list->getHeader()->appendItem(
            makeColumn(1, u"Size", 80, Column::COLUMN_SORTABLE | Column::COLUMN_NUMERIC));
        const char* rows[][2] = {{"beta", "10"}, {"alpha", "9"}, {"gamma", "2"}};
        for (const auto& r : rows) {
            browser->add(r[0]);
            // The sizes are kept in the list under the row's name, and are filled in before the
            // refresh below builds the rows.
            list->sizes[r[0]] = r[1];
        }
        main->create();
        main->show(PLACEMENT_DEFAULT);
        list->refresh(FXuint(-1));
        list->setFocus();
        guitest::settle(app);
    }
    void TearDown() override {
        delete main;
        browser = nullptr;
    }
    // One attempt only: a repeated caption click would reverse the order again.
    bool drive(const std::string& actions, const std::function<bool()>& done) {
        return app.drive(actions, done);
    }
    std::string at(FXWindow* w, FXint x, FXint y) {
        return "mousemove --window " + std::to_string(w->id()) + " " + std::to_string(x) + " " +
               std::to_string(y);
    }
    // Follows the view's own iterator, so the result is the sorted order and not the order in
    // which the rows were added.
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (FXKBrowserViewIterator it = list->itemsBegin(); it != list->itemsEnd(); ++it)
            out.push_back(pathOf(it.element()->getItem()));
        return out;
    }
    // Popups are children of the root window and not of the list, so they are searched for there.
    // The owner tells the list's menu from others that are open; null means that none is shown.
    FXMenuPane* shownMenu() {
        for (FXWindow* w = app.getRootWindow()->getFirst(); w; w = w->getNext())
            if (FXMenuPane* p = dynamic_cast<FXMenuPane*>(w); p && p->shown() && p->getOwner() == list)
                return p;
        return nullptr;
    }

    static constexpr int kWidth = 360, kHeight = 200;
    DisplayApp app;
    Processor::Ref<IconBrowser> browser;
    FXMainWindow* main = nullptr;
    ColumnList* list = nullptr;
    RenameTarget target;
};

TEST_F(GuiIconColumns, CaptionClicksSortByNumbersBothWays) {
    FXKHeader* header = list->getHeader();
    ASSERT_TRUE(header->shown());
    // Size's caption (NAME stretches to fill the width).
    FXint x = header->getLeadingOffset() + header->getItemOffset(1) + header->getItemSize(1) / 2;
    // Ascending by size: gamma has 2, alpha 9 and beta 10.
    ASSERT_TRUE(drive(at(header, x, header->getHeight() / 2) + " click 1", [&] {
        return order() == std::vector<std::string>{"gamma", "alpha", "beta"};
    }));
    // The pointer has not moved, so this is a second click on the same caption and the order
    // becomes 10, 9, 2.
    ASSERT_TRUE(drive("click 1", [&] {
        return order() == std::vector<std::string>{"beta", "alpha", "gamma"};
    }));
    // The arrows follow after the update pass.
    ASSERT_TRUE(drive("mousemove_relative 1 0", [&] { return header->getArrowDir(1) == FALSE; }));
    // MAYBE stands for no arrow: NAME is not the column sorted by.
    EXPECT_EQ(header->getArrowDir(0), MAYBE);
}

TEST_F(GuiIconColumns, ContextMenuOfTheFreePartRefreshes) {
    // Below the rows nothing is under the pointer: the list's own menu.
    ASSERT_TRUE(drive(at(list, 200, kHeight - 20) + " click 3", [&] { return shownMenu() != nullptr; }));
    FXMenuPane* menu = shownMenu();
    // One style: Arrange by, the column chooser, Refresh.
    std::vector<FXSelector> selectors;
    // Gathers the selectors in menu order, so the comparison checks the sequence of the entries as
    // well as their presence. The first entry has none of its own and gives 0.
    for (FXWindow* w = menu->getFirst(); w; w = w->getNext())
        selectors.push_back(w->getSelector());
    ASSERT_EQ(selectors,
              (std::vector<FXSelector>{0, FXKIconList::ID_CHOOSE_COLUMNS, FXKIconList::ID_REFRESH}));
    FXWindow* refresh = menu->getLast();
    // Lets the menu reach its final place before its coordinates are read.
    guitest::settle(app);
    // Marks how much the browser has recorded so far, so that a full change from an earlier step
    // cannot end the wait below.
    size_t before = browser->applied.size();
    // The menu's position is on the screen and the entry's is inside the menu; their sum plus half
    // the size is the entry's centre. The move names no window, so it takes screen coordinates.
    std::string x = std::to_string(menu->getX() + refresh->getX() + refresh->getWidth() / 2);
    std::string y = std::to_string(menu->getY() + refresh->getY() + refresh->getHeight() / 2);
    ASSERT_TRUE(drive("mousemove " + x + " " + y + " click 1", [&] {
        for (size_t i = before; i < browser->applied.size(); ++i)
            if (browser->applied[i] == FXuint(-1))
                return true;
        return false;
    }));
}

TEST_F(GuiIconColumns, TypedNameCommitsTheEdit) {
    FXKIconItem* first = dynamic_cast<FXKIconItem*>(list->itemsBegin().element());
    ASSERT_NE(first, nullptr);
    // Column 0 is NAME, the text that the target reads back when the edit is committed.
    list->editItem(first->getItem(), 0);
    guitest::settle(app);
    ASSERT_TRUE(list->getEditor()->shown());
    // Waits for the whole word before Return is sent, as an earlier Return would commit only a
    // part of it. The exact match also shows that typing replaced the old name and was not added
    // to it.
    ASSERT_TRUE(drive("type --window " + std::to_string(main->id()) + " --delay 40 zeta",
                      [&] { return list->getEditor()->getText() == "zeta"; }));
    ASSERT_TRUE(
        drive("key --window " + std::to_string(main->id()) + " Return", [&] { return !list->isEditing(); }));
    // Exactly one entry: the commit reached the target once, with the new text.
    EXPECT_EQ(target.renamed, (std::vector<std::string>{"zeta"}));
    EXPECT_FALSE(list->getEditor()->shown());
}

} // namespace
