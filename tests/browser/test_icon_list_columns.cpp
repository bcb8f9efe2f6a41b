// The icon list's columns without a display: sorting by caption click and by
// menu (direction, numbers), grouping and regrouping, fitting the columns to
// the width, and the composition of the sort, group and context menus.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "icon_fixture.h"

using namespace FX;
using namespace icontest;

namespace {

using Column = FXKColumnDescription;

class IconColumns : public ::testing::Test {
protected:
    void SetUp() override {
        browser = makeIconBrowser(&app);
        SetUpList();
    }
    void TearDown() override {
        TearDownList();
        browser = nullptr;
    }
    // The list with the columns NAME, Size (numeric) and Type, in DETAILS.
    void SetUpList() {
        list = new ColumnList(&main, Processor::Ref<FXKBrowser>(browser.Get()), LAYOUT_FILL);
        list->setTextMeasure(&font);
        attach(browser.Get(), list);
        list->addViewStyle(FXKIconList::STYLE_DETAILS);
        header = list->getHeader();
        Column name;
        name.id = Column::ID_NAME;
        name.width = 100;
        list->initColumn(name);
        header->appendItem(name);
        header->appendItem(makeColumn(
            1, u"Size", 60, Column::COLUMN_SORTABLE | Column::COLUMN_NUMERIC | Column::COLUMN_GROUPABLE));
        header->appendItem(makeColumn(2, u"Type", 80, Column::COLUMN_SORTABLE | Column::COLUMN_GROUPABLE));
        if (FXToolkitApp::of(&app)->getSettingsStore())
            FXWindowSettings::setSettingsName(list, "Files");
    }
    void TearDownList() {
        delete list;
        list = nullptr;
    }
    void fill(const std::vector<std::vector<std::string>>& rows) {
        for (const auto& r : rows) {
            browser->add(r[0]);
            list->sizes[r[0]] = r[1];
            list->types[r[0]] = r[2];
        }
        list->resize(400, 300);
        list->refresh(FXuint(-1));
        app.runChores();
        list->layout();
    }
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (FXKBrowserViewIterator it = list->itemsBegin(); it != list->itemsEnd(); ++it)
            out.push_back(pathOf(it.element()->getItem()));
        return out;
    }
    void clickCaption(FXint index) {
        list->handle(header, FXSEL(SEL_COMMAND, 70), reinterpret_cast<void*>(FXival(index)));
    }
    // (selector, is a cascade) of each entry of a pane; separators as (0, false).
    std::vector<std::pair<FXSelector, bool>> entries(FXMenuPane* pane) {
        std::vector<std::pair<FXSelector, bool>> out;
        for (FXWindow* w = pane->getFirst(); w; w = w->getNext())
            out.emplace_back(w->getSelector(), dynamic_cast<FXMenuCascade*>(w) != nullptr);
        return out;
    }

    TestApp app;
    FXMainWindow main{&app, "main"};
    FXFixedMeasure font{8, 16, 12};
    Processor::Ref<IconBrowser> browser;
    ColumnList* list = nullptr;
    FXKHeader* header = nullptr;
};

TEST_F(IconColumns, CaptionClicksSortAndFlipTheDirection) {
    fill({{"b", "10", "x"}, {"a", "9", "y"}, {"c", "2", "x"}});
    // NAME is the sort column from the start: its first click flips the
    // current (ascending) order.
    struct Step {
        FXint index;
        std::vector<std::string> order;
        FXbool nameArrow, sizeArrow;
    } steps[] = {
        {0, {"c", "b", "a"}, FALSE, MAYBE},
        {0, {"a", "b", "c"}, TRUE, MAYBE},
        {1, {"c", "a", "b"}, MAYBE, TRUE}, // numbers: 2, 9, 10
        {1, {"b", "a", "c"}, MAYBE, FALSE},
        // Back on NAME: another column than the current, so it keeps its
        // last direction (ascending).
        {0, {"a", "b", "c"}, TRUE, MAYBE},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        clickCaption(s.index);
        EXPECT_EQ(order(), s.order);
        list->handle(header, FXSEL(SEL_UPDATE, 70), nullptr);
        EXPECT_EQ(header->getArrowDir(0), s.nameArrow);
        EXPECT_EQ(header->getArrowDir(1), s.sizeArrow);
    }
    EXPECT_EQ(list->getSortOrder(), 1);
    // As text the sizes sort "10" before "2".
    header->getColumn(1)->flags &= ~FXuint(Column::COLUMN_NUMERIC);
    header->getColumn(1)->sortDirection = 0;
    list->sortByColumnId(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(list->sortByColumnId(55), -1);
    // A column that is not sortable ignores clicks.
    header->getColumn(2)->flags &= ~FXuint(Column::COLUMN_SORTABLE);
    clickCaption(2);
    EXPECT_EQ(list->getSortColumn(), 1);
}

TEST_F(IconColumns, GroupingHidesTheColumnAndRegroupingGathersEqualValues) {
    list->setExtraOptions(FXKIconList::EXTRA_GROUPING);
    fill({{"a", "1", "disk"}, {"b", "2", "net"}, {"c", "3", "disk"}});
    list->groupByColumn(2);
    EXPECT_TRUE(list->isGrouped());
    EXPECT_FALSE(header->isItemShown(2));
    EXPECT_TRUE(header->getColumn(2)->flags & Column::COLUMN_GROUPED_HIDDEN);
    list->regroupItems();
    std::map<std::string, std::vector<std::string>> groups;
    for (FXKTerminal* t : list->getElements())
        if (FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(t))
            for (FXKTerminal* c : g->getChildren())
                groups[g->getText().toUTF8().text()].push_back(
                    pathOf(dynamic_cast<FXKIconItem*>(c)->getItem()));
    EXPECT_EQ(groups,
              (std::map<std::string, std::vector<std::string>>{{"disk", {"a", "c"}}, {"net", {"b"}}}));
    // Ungrouping shows the column again.
    list->handle(list, FXSEL(SEL_COMMAND, FXKIconList::ID_GROUP_FIRST + 2), nullptr);
    EXPECT_FALSE(list->isGrouped());
    EXPECT_TRUE(header->isItemShown(2));
    // Grouping by a hidden column leaves it hidden after ungrouping.
    header->hideItem(1);
    list->handle(list, FXSEL(SEL_COMMAND, FXKIconList::ID_GROUP_FIRST + 1), nullptr);
    EXPECT_EQ(list->getGroupColumn(), 1);
    list->handle(list, FXSEL(SEL_COMMAND, FXKIconList::ID_GROUP_FIRST + 1), nullptr);
    EXPECT_FALSE(header->isItemShown(1));
    // Without grouping offered nothing is grouped.
    list->setExtraOptions(0);
    list->groupByColumn(2);
    EXPECT_FALSE(list->isGrouped());
}

TEST_F(IconColumns, FittingGrowsAtMostTwiceAndShrinksToTheNaturalWidths) {
    // Two stretchable columns and one fixed-size one (NAME, not stretchable here).
    header->getColumn(0)->flags &= ~FXuint(Column::COLUMN_STRETCH);
    header->setItemSize(0, 50);
    for (FXint i : {1, 2}) {
        header->getColumn(i)->flags |= Column::COLUMN_STRETCH;
        header->setItemSize(i, 100);
    }
    header->getColumn(1)->naturalWidth = 80;
    header->getColumn(2)->naturalWidth = 20;
    struct Case {
        FXint width;
        FXint size1, size2;
    } cases[] = {
        {650, 200, 200}, // would be 300 each: at most twice
        {350, 150, 150}, // shares of 100 each
        {250, 100, 100}, // nothing to do
        // 80 too many: 40 each would leave Size below its natural 80, so
        // Size stays at 80 and Type gives the remaining 60.
        {170, 80, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        header->getColumn(1)->naturalWidth = -1;
        header->getColumn(2)->naturalWidth = -1;
        header->setItemSize(1, 100);
        header->setItemSize(2, 100);
        header->getColumn(1)->naturalWidth = 80;
        header->getColumn(2)->naturalWidth = 20;
        list->fitColumns(c.width);
        EXPECT_EQ(header->getItemSize(0), 50);
        EXPECT_EQ(header->getItemSize(1), c.size1);
        EXPECT_EQ(header->getItemSize(2), c.size2);
    }
}

TEST_F(IconColumns, MeasuringTakesTheWiderOfCaptionAndContent) {
    header->appendItem(makeColumn(3, u"A long caption", -1, 0));
    fill({{"a", "123456789012345", "x"}});
    list->measureColumns();
    // The caption: 14 characters plus the pads (2 + 2), wider than an empty
    // cell (9); it becomes the size of a column without a fixed width.
    EXPECT_EQ(header->getColumn(3)->naturalWidth, 14 * 8 + 4);
    EXPECT_EQ(header->getItemSize(3), 14 * 8 + 4);
    // Size's content (15 characters and the cell's 9) is wider than its
    // caption; its fixed width stays.
    EXPECT_EQ(header->getColumn(1)->naturalWidth, 15 * 8 + 9);
    EXPECT_EQ(header->getItemSize(1), 60);
}

TEST_F(IconColumns, SortAndGroupMenusTakeOnlySortableColumnsWithMenuIds) {
    Column check;
    check.id = Column::ID_CHECK;
    list->initColumn(check);
    header->insertItem(0, check);
    Column details;
    details.id = Column::ID_DETAILS;
    list->initColumn(details);
    header->appendItem(details);
    header->appendItem(makeColumn(1001, u"Far", 10, Column::COLUMN_SORTABLE | Column::COLUMN_GROUPABLE));
    header->appendItem(
        makeColumn(5, u"Hidden from sorting", 10, Column::COLUMN_SORTABLE | Column::COLUMN_NOT_IN_SORT_MENU));
    FXMenuPane sortPane(&main), groupPane(&main);
    EXPECT_TRUE(list->fillSortMenu(&sortPane));
    EXPECT_TRUE(list->fillGroupMenu(&groupPane));
    using E = std::vector<std::pair<FXSelector, bool>>;
    EXPECT_EQ(entries(&sortPane), (E{{77, false}, {78, false}, {79, false}}));
    EXPECT_EQ(entries(&groupPane), (E{{1079, false}, {1080, false}}));
    // The entries' marks follow the sort and group columns.
    list->setSortColumn(1, 1);
    FXWindow* size = sortPane.childAtIndex(1);
    list->handle(size, FXSEL(SEL_UPDATE, size->getSelector()), nullptr);
    EXPECT_TRUE(isRadioChecked(size));
    FXWindow* name = sortPane.childAtIndex(0);
    list->handle(name, FXSEL(SEL_UPDATE, name->getSelector()), nullptr);
    EXPECT_FALSE(isRadioChecked(name));
}

TEST_F(IconColumns, SortPopupIsMadeAgainEachTime) {
    FXButton sender(&main, "sort");
    EXPECT_EQ(list->handle(&sender, FXSEL(SEL_COMMAND, FXKIconList::ID_SORT_POPUP), nullptr), 1);
    FXMenuPane* first = list->getSortPopup();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->numChildren(), 3); // NAME, Size, Type
    EXPECT_EQ(first->getOwner(), list);
    list->handle(nullptr, FXSEL(SEL_COMMAND, FXKIconList::ID_SORT_POPUP), nullptr);
    ASSERT_NE(list->getSortPopup(), nullptr);
    EXPECT_EQ(list->getSortPopup()->numChildren(), 3);
}

TEST_F(IconColumns, ContextMenuComposition) {
    // (allowed styles, grouping offered, flags) -> entries of the pane.
    using E = std::vector<std::pair<FXSelector, bool>>;
    const FXSelector chooser = FXKIconList::ID_CHOOSE_COLUMNS, refresh = FXKIconList::ID_REFRESH;
    struct Case {
        std::vector<FXint> styles;
        bool grouping;
        FXuint flags;
        E expected;
    } cases[] = {
        // One style: no view entries, no separator.
        {{2}, false, 3, E{{0, true}, {chooser, false}, {refresh, false}}},
        // Two styles with flags 3: the view cascade and a separator first.
        {{2, 5}, false, 3, E{{0, true}, {0, false}, {0, true}, {chooser, false}, {refresh, false}}},
        // Without the cascade bit the style entries go into the pane itself.
        {{2, 5},
         true,
         1,
         E{{72, false}, {75, false}, {0, false}, {0, true}, {0, true}, {chooser, false}, {refresh, false}}},
        // Without DETAILS no column chooser.
        {{1, 3}, false, 3, E{{0, true}, {0, false}, {0, true}, {refresh, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styles.size() * 10 + c.flags);
        list->clearViewStyles();
        for (FXint s : c.styles)
            list->addViewStyle(s);
        list->setExtraOptions(c.grouping ? FXuint(FXKIconList::EXTRA_GROUPING) : 0u);
        FXMenuPane pane(&main);
        EXPECT_TRUE(list->fillContextMenu(&pane, nullptr, c.flags));
        EXPECT_EQ(entries(&pane), c.expected);
    }
}

TEST_F(IconColumns, RefreshAddsTheCheckColumnWhenTheBrowserHasCheckBoxes) {
    browser->setOptions(browser->getOptions() | FXKBrowser::OPT_CHECKBOXES);
    fill({{"a", "1", "x"}});
    FXint i = header->findItemById(Column::ID_CHECK);
    ASSERT_EQ(i, 0);
    EXPECT_TRUE(header->isItemShown(0));
    EXPECT_TRUE(header->getColumn(0)->flags & Column::COLUMN_CHECKBOX);
    EXPECT_TRUE(header->getColumn(0)->flags & Column::COLUMN_SORTABLE);
    list->refresh(FXuint(-1));
    EXPECT_EQ(header->getNumItems(), 4); // made once
}

} // namespace

namespace {

// The list's settings in a FOX settings object behind the application.
class IconSettings : public IconColumns {
protected:
    void SetUp() override {
        IconColumns::SetUp();
        app.setSettingsStore(&store);
        FXWindowSettings::setSettingsName(list, "Files");
    }
    void TearDown() override {
        app.setSettingsStore(nullptr);
        IconColumns::TearDown();
    }
    std::string stored(const char* key) { return settings.readStringEntry("Files", key, "<none>"); }
    std::vector<FXint> ids() {
        std::vector<FXint> out;
        for (FXint i = 0; i < header->getNumItems(); ++i)
            out.push_back(header->getColumn(i)->id);
        return out;
    }
    std::vector<bool> shown() {
        std::vector<bool> out;
        for (FXint i = 0; i < header->getNumItems(); ++i)
            out.push_back(header->isItemShown(i));
        return out;
    }

    FXSettings settings;
    FXSettingsAdapter store{settings};
};

TEST_F(IconSettings, WrittenThenReadRestoresTheList) {
    list->addViewStyle(FXKIconList::STYLE_LIST);
    list->setViewStyle(FXKIconList::STYLE_LIST, false);
    list->setExtraOptions(FXKIconList::EXTRA_GROUPING);
    header->swapItems(0, 1); // Size, NAME, Type
    header->hideItem(2);     // Type hidden
    list->sortByColumnId(1); // Size ascending ...
    list->sortByColumnId(1); // ... then descending
    list->groupByColumn(0);  // NAME: hidden while grouped
    EXPECT_EQ(list->writeSettings(), 1);
    EXPECT_EQ(stored("ViewStyle"), "LIST");
    EXPECT_EQ(stored("ColVis"), "Size,");
    EXPECT_EQ(stored("ColOrd"), "Size,NAME,Type,");
    EXPECT_EQ(stored("SortColumnN"), "Size");
    EXPECT_EQ(settings.readIntEntry("Files", "SortOrder", 0), -1);
    EXPECT_EQ(stored("GroupColumnN"), "NAME");
    // A fresh list of the same columns reads it all back.
    TearDownList();
    SetUpList();
    list->addViewStyle(FXKIconList::STYLE_LIST);
    list->setExtraOptions(FXKIconList::EXTRA_GROUPING);
    EXPECT_EQ(list->readSettings(), 1);
    EXPECT_EQ(list->getViewStyle(), FXKIconList::STYLE_LIST);
    EXPECT_EQ(ids(), (std::vector<FXint>{1, 0, 2}));
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(list->getSortColumn(), 1);
    EXPECT_EQ(list->getSortOrder(), -1);
    EXPECT_EQ(header->getColumn(0)->sortDirection, -1);
    EXPECT_EQ(list->getGroupColumn(), 0);
}

TEST_F(IconSettings, StoredValuesThatDoNotFit) {
    struct Case {
        const char* key;
        const char* value;
        std::vector<FXint> ids;
        std::vector<bool> shown;
    } cases[] = {
        // A style that is not allowed leaves the current one (checked below).
        {"ViewStyle", "ICONS", {0, 1, 2}, {true, true, true}},
        // A lone comma: the first part is empty, so every column is hidden.
        {"ColVis", ",", {0, 1, 2}, {false, false, false}},
        // Unknown names are skipped; the known ones start at position 0.
        {"ColOrd", "Unknown,Type,Size,", {2, 1, 0}, {true, true, true}},
        // A name twice moves its column once.
        {"ColOrd", "Type,Type,NAME,", {2, 0, 1}, {true, true, true}},
        // More parts than columns: read up to the number of columns.
        {"ColOrd", "Size,NAME,Unknown,Type,", {1, 0, 2}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        TearDownList();
        SetUpList();
        settings.clear();
        settings.writeStringEntry("Files", c.key, c.value);
        EXPECT_EQ(list->readSettings(), 1);
        EXPECT_EQ(list->getViewStyle(), FXKIconList::STYLE_DETAILS);
        EXPECT_EQ(ids(), c.ids);
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(IconSettings, AListWithoutColumnsKeepsOnlyItsStyle) {
    while (header->getNumItems() > 0)
        header->removeItem(0);
    settings.writeStringEntry("Files", "SortColumnN", "Size");
    EXPECT_EQ(list->readSettings(), 1);
    EXPECT_EQ(list->getSortColumn(), 0); // no column of that name
    settings.clear();
    EXPECT_EQ(list->writeSettings(), 1);
    EXPECT_EQ(stored("ViewStyle"), "DETAILS");
    EXPECT_EQ(stored("ColVis"), "<none>");
    EXPECT_EQ(stored("SortColumnN"), "<none>");
}

} // namespace
