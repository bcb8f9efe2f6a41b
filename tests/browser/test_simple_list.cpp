// The simple list without a display: numbered rows in groups, the first row
// current, automatic column ids, row states through the list's own browser,
// and a refresh that keeps the rows (regrouping them when grouped).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/simple_list.h"
#include "tree_fixture.h"

using namespace FX;
using namespace browsertest;

namespace {

class SimpleList : public ::testing::Test {
protected:
    void SetUp() override {
        list = new FXKSimpleList(&main, LAYOUT_FILL, nullptr, 0);
        list->setTextMeasure(&font);
        attach(browser(), list); // as creating the list does
    }
    void TearDown() override { delete list; }
    FXKBrowser* browser() { return list->getBrowser().Get(); }
    FXint rowId(const FXKTerminal* row) {
        const FXKSimpleBrowserItem* item =
            dynamic_cast<const FXKSimpleBrowserItem*>(list->itemOfElement(row));
        return item ? item->rowId : -1;
    }

    TestApp app;
    FXMainWindow main{&app, "main"};
    FXFixedMeasure font{8, 16, 12};
    FXKSimpleList* list = nullptr;
};

TEST_F(SimpleList, FirstRowBecomesCurrentAndRowsAreNumbered) {
    EXPECT_EQ(list->getViewStyle(), FXKIconList::STYLE_DETAILS);
    EXPECT_EQ(list->getAllowedStyles(), (std::vector<FXint>{FXKIconList::STYLE_DETAILS}));
    // No group yet: nothing is made.
    EXPECT_EQ(list->addRow(FXKBrowserViewGroup::DEFAULT_KEY, FXWString(u"lost")), nullptr);
    EXPECT_EQ(list->getRowCount(), 0);
    FXKIconItem* a = list->appendRow(FXWString(u"same"));
    FXKIconItem* b = list->appendRow(FXWString(u"same"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(rowId(a), 1);
    EXPECT_EQ(rowId(b), 2);
    EXPECT_EQ(a->getColumnText(0), FXWString(u"same"));
    // Single selection (the browser's default): the first row is current
    // and selected, the second neither.
    EXPECT_TRUE(sameItem(browser()->getCurrentItem(), a->getItem()));
    EXPECT_TRUE(browser()->isSelected(a->getItem()));
    EXPECT_FALSE(browser()->isSelected(b->getItem()));
    // Same text, different rows; same number, the same row.
    EXPECT_FALSE(a->getItem()->isEqual(b->getItem()));
    FXKSimpleBrowserItem twin(2);
    EXPECT_TRUE(twin.isEqual(b->getItem()));
    // A row in a group of its own.
    FXKIconGroup* g = list->getGroup(5, FXWString(u"Five"));
    EXPECT_EQ(list->getGroup(5, FXWString(u"other")), g);
    EXPECT_EQ(g->getText(), FXWString(u"Five"));
    FXKIconItem* c = list->addRow(5, FXWString(u"in five"));
    EXPECT_EQ(c->getParent(), g);
    EXPECT_EQ(rowId(c), 3);
}

TEST_F(SimpleList, AutomaticColumnIds) {
    struct Step {
        FXint id;
        FXint answer; // the last automatic id handed out
        FXint made;   // the column's id
    } steps[] = {{0x7fffffff, -1, 0x7fffffff}, {0, 0, 0}, {0, 1, 1}, {40, 1, 40}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(list->addColumn(FXWString(u"c"), 0, s.id), s.answer);
        FXKHeader* h = list->getHeader();
        EXPECT_EQ(h->getColumn(h->getNumItems() - 1)->id, s.made);
    }
}

TEST_F(SimpleList, RowStatesGoThroughTheBrowser) {
    list->addColumn(FXWString(), 0x1B20, FXKColumnDescription::ID_CHECK);
    list->addColumn(FXWString(u"Name"), 0x1920, 0);
    FXKIconItem* a = list->appendRow(FXWString(u"a"));
    FXKIconItem* b = list->appendRow(FXWString(u"b"));
    list->setRowCheck(b, true, false);
    list->setRowCheckable(a, false, false);
    list->setRowEnabled(a, false, false);
    EXPECT_EQ(list->getElementCheck(b), 1);
    EXPECT_EQ(list->getElementCheck(a), 0);
    EXPECT_FALSE(list->isElementCheckable(a));
    EXPECT_TRUE(list->isElementCheckable(b));
    EXPECT_FALSE(list->canActivateElement(a));
    list->setCurrentRow(b, true);
    list->selectRow(b, true, true);
    app.runChores();
    EXPECT_EQ(list->getCurrentRow(), b);
    EXPECT_TRUE(browser()->isSelected(b->getItem()));
    // A group as the cursor element is no row.
    list->moveCursorTo(b->getParent(), 0, 0);
    EXPECT_EQ(list->getCurrentRow(), nullptr);
}

TEST_F(SimpleList, RefreshKeepsTheRowsAndRegroupsThem) {
    list->addColumn(FXWString(u"Name"), FXKColumnDescription::COLUMN_SORTABLE, 0);
    for (const char16_t* t : {u"disk", u"net", u"disk"})
        list->appendRow(FXWString(t));
    list->refresh(FXuint(-1));
    EXPECT_EQ(list->getElements().size(), 1u);
    list->setExtraOptions(FXKIconList::EXTRA_GROUPING);
    list->setGroupColumn(0);
    list->refresh(FXuint(-1));
    std::vector<std::string> captions;
    std::vector<size_t> sizes;
    for (FXKTerminal* t : list->getElements())
        if (FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(t); g && g->getNumChildren() > 0) {
            captions.push_back(g->getText().toUTF8().text());
            sizes.push_back(size_t(g->getNumChildren()));
        }
    EXPECT_EQ(captions, (std::vector<std::string>{"disk", "net"}));
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 1}));
}

} // namespace
