// The browser view without a display: filling from the browser, view order,
// lookups, navigation, sorting, notifications and the click paths driven
// through the view's own messages.
#include <gtest/gtest.h>

#include "view_fixture.h"

using namespace FX;
using namespace browsertest;

namespace {

class BrowserView : public ::testing::Test {
protected:
    void SetUp() override {
        browser = makeBrowser(&app);
        for (const char* p : {"apple", "avocado", "banana", "cherry", "f/"})
            browser->add(p);
        view = new TestView(&main, Processor::Ref<FXKBrowser>(browser.Get()));
        view->resize(400, 300);
        attach(browser.Get(), view);
    }
    void TearDown() override {
        delete view;
        EXPECT_EQ(browser->getNumViews(), 0);
        browser = nullptr;
    }
    TestApp app;
    FXMainWindow main{&app, "main"};
    Processor::Ref<TreeBrowser> browser;
    TestView* view = nullptr;
};

TEST_F(BrowserView, FillsOneDefaultGroupAndKeepsTheCursor) {
    EXPECT_TRUE(view->isEmpty());
    view->handle(view, FXSEL(SEL_FOCUSIN, 0), nullptr);
    EXPECT_EQ(view->getCursorElement(), nullptr); // an empty view gets no cursor
    view->refresh(FXuint(-1));
    EXPECT_EQ(view->order(), (std::vector<std::string>{"apple", "avocado", "banana", "cherry", "f"}));
    ASSERT_EQ(view->getNumChildren(), 1);
    FXKBrowserViewGroup* g = dynamic_cast<FXKBrowserViewGroup*>(view->getElements()[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getKey(), FXuint(FXKBrowserViewGroup::DEFAULT_KEY));
    EXPECT_EQ(pathOf(g->getItem()), ""); // the first item's parent
    // findElement falls back on the group whose item matches.
    TreeItem root("", true);
    EXPECT_EQ(view->findElement(&root), g);
    EXPECT_EQ(pathOf(view->getCursorItem()), "apple");

    // A rebuild keeps the cursor on its item.
    TreeItem banana("banana");
    view->setCursorItem(&banana);
    browser->children[""].insert(browser->children[""].begin(), TreeItem("aardvark"));
    view->refresh(FXKBrowser::CHANGE_RETRY);
    EXPECT_EQ(view->order().front(), "aardvark");
    EXPECT_EQ(pathOf(view->getCursorItem()), "banana");
    // setRootItem with an equal item keeps the elements.
    FXKTerminal* first = view->itemsBegin().element();
    EXPECT_FALSE(view->setRootItem(nullptr));
    view->refresh(0);
    EXPECT_EQ(view->itemsBegin().element(), first);
}

TEST_F(BrowserView, ViewOrderPassesOverEmptyGroups) {
    view->byLetter = true;
    view->refresh(FXuint(-1));
    // Groups a, b, c, f in order of first appearance; an empty group between.
    new FXKBrowserViewGroup(view->getElements()[0], view, 7, nullptr);
    new FXKBrowserViewGroup(view, 8, nullptr);
    std::vector<std::string> forward = view->order();
    EXPECT_EQ(forward, (std::vector<std::string>{"apple", "avocado", "banana", "cherry", "f"}));
    std::vector<std::string> backward;
    FXKBrowserViewIterator it = view->itemsEnd();
    for (size_t i = 0; i < forward.size(); ++i) {
        --it;
        backward.push_back(pathOf(it.element()->getItem()));
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"f", "cherry", "banana", "avocado", "apple"}));
    --it; // the very first stays
    EXPECT_EQ(it, view->itemsBegin());
    EXPECT_NE(view->findGroupByKey('b'), nullptr);
    EXPECT_EQ(view->findGroupByKey('z'), nullptr);

    // Groups whose items all left: the view is empty.
    view->clearElements();
    new FXKBrowserViewGroup(view, 1, nullptr);
    new FXKBrowserViewGroup(view, 2, nullptr);
    EXPECT_TRUE(view->isEmpty());
    EXPECT_EQ(view->itemsBegin(), view->itemsEnd());
    EXPECT_EQ(view->nextNavigable(), view->itemsEnd());
}

TEST_F(BrowserView, NavigationSkipsItemsThatCannotBeActivated) {
    view->refresh(FXuint(-1));
    TreeItem avocado("avocado"), apple("apple"), f("f", true);
    browser->setEnabled(&avocado, false, false);
    view->setCursorItem(&apple);
    EXPECT_EQ(pathOf(view->nextNavigable().element()->getItem()), "banana");
    TreeItem cherry("cherry");
    view->setCursorItem(&cherry);
    EXPECT_EQ(pathOf(view->previousNavigable().element()->getItem()), "banana");
    view->setCursorItem(&f);
    EXPECT_EQ(view->nextNavigable(), view->itemsEnd());
    // Backwards the first element is answered even when disabled.
    browser->setEnabled(&apple, false, false);
    TreeItem banana("banana");
    view->setCursorItem(&banana);
    EXPECT_EQ(pathOf(view->previousNavigable().element()->getItem()), "apple");

    FXKBrowserViewGroup* g = dynamic_cast<FXKBrowserViewGroup*>(view->getElements()[0]);
    EXPECT_EQ(pathOf(view->itemOfElement(view->nextEnabledChild(g, nullptr))), "banana");
    EXPECT_EQ(pathOf(view->itemOfElement(view->previousEnabledChild(g, nullptr))), "f");
    EXPECT_EQ(view->previousEnabledChild(g, g), nullptr);
    EXPECT_EQ(view->cursorGroup(), g);
}

TEST_F(BrowserView, NeighboursInEachDirection) {
    view->refresh(FXuint(-1));
    view->grid(2); // apple avocado / banana cherry / f
    const struct {
        const char* from;
        FXint direction;
        const char* expected; // null: the end
    } cases[] = {
        {"apple", ELEMENT_DIR_RIGHT, "avocado"}, {"avocado", ELEMENT_DIR_LEFT, "apple"},
        {"apple", ELEMENT_DIR_DOWN, "banana"},   {"cherry", ELEMENT_DIR_UP, "avocado"},
        {"f", ELEMENT_DIR_DOWN, nullptr},        {"avocado", ELEMENT_DIR_RIGHT, nullptr},
        {"cherry", ELEMENT_DIR_DOWN, nullptr},   {"f", ELEMENT_DIR_UP, "banana"},
    };
    for (const auto& c : cases) {
        TreeItem from(c.from);
        view->setCursorItem(&from);
        FXKBrowserViewIterator it = view->neighbourInDirection(c.direction);
        if (c.expected)
            EXPECT_EQ(pathOf(it.element() ? it.element()->getItem() : nullptr), c.expected)
                << c.from << " " << c.direction;
        else
            EXPECT_EQ(it, view->itemsEnd()) << c.from << " " << c.direction;
    }
    // Two candidates at the same distance upwards: the one further left.
    view->grid(3); // apple avocado banana / cherry f
    TreeItem f("f");
    view->getCursorElement(); // f's cell lies under avocado
    view->setCursorItem(&f);
    FXKTerminal* fe = view->getCursorElement();
    fe->setGeometry(fe->getX() - 20, fe->getY(), 40, 20); // now under apple and avocado alike
    EXPECT_EQ(pathOf(view->neighbourInDirection(ELEMENT_DIR_UP).element()->getItem()), "apple");
}

TEST_F(BrowserView, SortingIsStableAndFollowsTheOrder) {
    std::reverse(browser->children[""].begin(), browser->children[""].end());
    view->sorted = true;
    view->allEqual = true;
    view->refresh(FXuint(-1));
    EXPECT_EQ(view->order(), (std::vector<std::string>{"f", "cherry", "banana", "avocado", "apple"}));
    view->allEqual = false;
    view->sort();
    EXPECT_EQ(view->order(), (std::vector<std::string>{"apple", "avocado", "banana", "cherry", "f"}));
    view->setSortColumn(0, -1);
    view->sort();
    EXPECT_EQ(view->order(), (std::vector<std::string>{"f", "cherry", "banana", "avocado", "apple"}));
    // Groups by key.
    view->byLetter = true;
    view->setSortColumn(0, 1);
    view->refresh(FXKBrowser::CHANGE_RETRY);
    EXPECT_EQ(view->order(), (std::vector<std::string>{"apple", "avocado", "banana", "cherry", "f"}));
}

TEST_F(BrowserView, DeletionAndInsertionNotifications) {
    browser->children["f"] = {TreeItem("f/1"), TreeItem("f/2")};
    TreeItem f("f", true), f1("f/1"), f2("f/2");
    browser->setLocationItem(&f, false);
    view->refresh(0);
    EXPECT_EQ(view->order(), (std::vector<std::string>{"f/1", "f/2"}));
    browser->setCurrentItem(&f2, false);
    view->refresh(FXKBrowser::CHANGE_CURRENT);
    EXPECT_EQ(pathOf(view->getCursorItem()), "f/2");

    // Another item goes: just its element, and the cursor when it was on it.
    browser->handle(&main, FXSEL(SEL_DELETED, FXKDocument::ID_NOTIFY), &f2);
    EXPECT_EQ(view->order(), std::vector<std::string>{"f/1"});
    EXPECT_EQ(view->getCursorElement(), nullptr);
    // Inserted: a new element for a copy, once.
    TreeItem f3("f/3");
    browser->handle(&main, FXSEL(SEL_INSERTED, FXKDocument::ID_NOTIFY), &f3);
    browser->handle(&main, FXSEL(SEL_INSERTED, FXKDocument::ID_NOTIFY), &f3);
    EXPECT_EQ(view->order(), (std::vector<std::string>{"f/1", "f/3"}));
    TreeItem hidden("f/4");
    browser->setItemState(FXKBrowser::STATE_HIDDEN, &hidden, true, false);
    browser->handle(&main, FXSEL(SEL_INSERTED, FXKDocument::ID_NOTIFY), &hidden);
    EXPECT_EQ(view->order().size(), 2u);

    // The shown container itself goes: the view forgets it, clears the
    // browser's current item and asks for a rebuild.
    browser->setCurrentItem(&f1, false);
    browser->handle(&main, FXSEL(SEL_DELETED, FXKDocument::ID_NOTIFY), &f);
    EXPECT_EQ(view->getShownItem(), nullptr);
    EXPECT_EQ(browser->getCurrentItem(), nullptr);
    EXPECT_EQ(getPendingRefresh(view) & FXKBrowser::CHANGE_RETRY, FXuint(FXKBrowser::CHANGE_RETRY));
    runRefreshPass();
}

TEST_F(BrowserView, RemovingAGroupDropsTheCursorInsideIt) {
    view->byLetter = true;
    view->refresh(FXuint(-1));
    TreeItem banana("banana");
    view->setCursorItem(&banana);
    FXKBrowserViewGroup* b = view->findGroupByKey('b');
    ASSERT_EQ(view->getCursorElement()->getParent(), b);
    view->getRoot().removeChild(b);
    EXPECT_EQ(view->getCursorElement(), nullptr);
    delete b;
    view->setCursorItem(&banana);
    EXPECT_EQ(view->getCursorElement(), nullptr);
    TreeItem cherry("cherry");
    view->setCursorItem(&cherry);
    delete view->findGroupByKey('c'); // deleted while it holds the cursor
    EXPECT_EQ(view->getCursorElement(), nullptr);
    EXPECT_EQ(view->order(), (std::vector<std::string>{"apple", "avocado", "f"}));
}

TEST_F(BrowserView, CheckNotificationsBecomeCheckCommands) {
    view->refresh(FXuint(-1));
    TreeItem apple("apple"), banana("banana"), root("", true);
    browser->setCheck(&apple, 0, true, 1);
    browser->select(&banana, 0, 0, true);
    browser->setCheck(&root, 0, true, 1); // the group's item
    EXPECT_EQ(view->commands, (std::vector<std::string>{std::to_string(SEL_COMMAND) + ":64",
                                                        std::to_string(SEL_COMMAND) + ":66"}));
    view->commands.clear();
    browser->setCheck(&apple, 0, true, 0);
    EXPECT_EQ(view->commands, std::vector<std::string>{std::to_string(SEL_COMMAND) + ":65"});
}

TEST_F(BrowserView, ClicksSelectAndActivate) {
    view->refresh(FXuint(-1));
    Recorder target;
    view->setTarget(&target);
    view->setSelector(7);
    TreeItem banana("banana"), cherry("cherry");
    view->getElements()[0]->setGeometry(0, 0, 400, 300);
    FXKTerminal* e = view->findElement(&banana);
    e->setGeometry(0, 0, 50, 20);
    FXEvent ev;
    ev.win_x = 10;
    ev.win_y = 10;
    ev.click_count = 1;
    view->handle(view, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_TRUE(browser->isSelected(&banana));
    EXPECT_EQ(pathOf(browser->getCurrentItem()), "banana");
    EXPECT_EQ(target.log.back(), std::to_string(SEL_CLICKED) + ":banana");
    EXPECT_NE(getPendingRefresh(view) & FXKBrowser::CHANGE_CURRENT, 0u);
    runRefreshPass();
    EXPECT_EQ(view->getCursorElement(), e);
    // A double click sends SEL_DOUBLECLICKED, not SEL_CLICKED.
    target.log.clear();
    ev.click_count = 2;
    view->handle(view, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_EQ(target.log, std::vector<std::string>{std::to_string(SEL_DOUBLECLICKED) + ":banana"});
    // A click on empty space deselects the cursor's item, the current item stays.
    ev.win_x = 450; // outside the group too
    ev.click_count = 1;
    view->handle(view, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_FALSE(browser->isSelected(&banana));
    EXPECT_EQ(pathOf(browser->getCurrentItem()), "banana");

    // With check boxes and no target a click toggles the check mark.
    view->setTarget(nullptr);
    browser->setOptions(FXKBrowser::OPT_SINGLE | FXKBrowser::OPT_CHECKBOXES);
    view->handle(view, FXSEL(SEL_COMMAND, FXKBrowserView::ID_ITEM_CLICKED), &cherry);
    EXPECT_EQ(browser->getCheck(&cherry), 1);
    // Browse-only: a press selects nothing.
    view->setTarget(&target);
    browser->clearState(FXKBrowser::STATE_SELECTED, false);
}

TEST_F(BrowserView, OptionsChooseWhatIsShownAndWhatAClickDoes) {
    browser->children["f"] = {TreeItem("f/1")};
    TreeItem f("f", true), apple("apple");
    // A click on a container makes it the location; the view then shows it.
    TestView* opener = new TestView(&main, Processor::Ref<FXKBrowser>(browser.Get()),
                                    FXKBrowserView::BROWSERVIEW_OPEN_LOCATION);
    attach(browser.Get(), opener);
    opener->refresh(FXuint(-1));
    opener->handle(opener, FXSEL(SEL_COMMAND, FXKBrowserView::ID_ITEM_CLICKED), &f);
    EXPECT_EQ(pathOf(browser->getLocationItem()), "f");
    opener->refresh(0);
    EXPECT_EQ(opener->order(), std::vector<std::string>{"f/1"});
    delete opener;

    // Showing the current item: a current container, else the root.
    TestView* current = new TestView(&main, Processor::Ref<FXKBrowser>(browser.Get()),
                                     FXKBrowserView::BROWSERVIEW_SHOW_CURRENT);
    browser->setCurrentItem(&apple, false);
    current->refresh(0);
    EXPECT_EQ(current->order().size(), 5u);
    browser->setCurrentItem(&f, false);
    current->refresh(0);
    EXPECT_EQ(current->order(), std::vector<std::string>{"f/1"});
    delete current;

    // Browse-only: every item can be activated, a press selects nothing.
    TestView* browse = new TestView(&main, Processor::Ref<FXKBrowser>(browser.Get()),
                                    FXKBrowserView::BROWSERVIEW_BROWSE_ONLY);
    browser->setLocationItem(nullptr, false);
    browse->refresh(FXuint(-1));
    browser->setEnabled(&apple, false, false);
    EXPECT_TRUE(browse->canActivate(&apple));
    EXPECT_FALSE(view->canActivate(&apple));
    browse->getElements()[0]->setGeometry(0, 0, 400, 300);
    browse->findElement(&apple)->setGeometry(0, 0, 50, 20);
    browser->setEnabled(&apple, true, false);
    FXEvent ev;
    ev.win_x = 5;
    ev.win_y = 5;
    browse->handle(browse, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_FALSE(browser->isSelected(&apple));
    delete browse;
}

TEST_F(BrowserView, ShiftClicksSelectRanges) {
    browser->setOptions(FXKBrowser::OPT_SINGLE | FXKBrowser::OPT_EXTENDED);
    view->refresh(FXuint(-1));
    TreeItem apple("apple"), avocado("avocado"), banana("banana"), cherry("cherry"), f("f", true);
    auto selected = [&] {
        std::vector<std::string> out;
        for (TreeItem* i : {&apple, &avocado, &banana, &cherry, &f})
            if (browser->isSelected(i))
                out.push_back(i->path);
        return out;
    };
    // Without a current item Shift acts as a plain click.
    view->selectByInput(&avocado, 0, TK_MOD_SHIFT);
    EXPECT_EQ(selected(), std::vector<std::string>{"avocado"});
    view->selectByInput(&cherry, 0, TK_MOD_SHIFT);
    EXPECT_EQ(selected(), (std::vector<std::string>{"avocado", "banana", "cherry"}));
    EXPECT_EQ(pathOf(view->getAnchorItem()), "avocado");
    view->selectByInput(&apple, 0, TK_MOD_SHIFT);
    EXPECT_EQ(selected(), (std::vector<std::string>{"apple", "avocado"}));
    // An anchor no longer shown: a plain click.
    browser->handle(&main, FXSEL(SEL_DELETED, FXKDocument::ID_NOTIFY), &avocado);
    view->selectByInput(&f, 0, TK_MOD_SHIFT);
    EXPECT_EQ(selected(), std::vector<std::string>{"f"});
    EXPECT_EQ(pathOf(view->getAnchorItem()), "f");
}

TEST_F(BrowserView, HelpAndTipQueries) {
    view->refresh(FXuint(-1));
    class Sink : public FXObject {
    public:
        long handle(FXObject*, FXSelector sel, void* ptr) override {
            if (FXSELID(sel) == TK_ID_SETSTRINGVALUE)
                texts.push_back(static_cast<FXString*>(ptr)->text());
            return 1;
        }
        std::vector<std::string> texts;
    } sink;
    EXPECT_EQ(view->handle(&sink, FXSEL(TK_SEL_QUERY_HELP, 0), nullptr), 0); // no current item
    TreeItem banana("banana");
    browser->setCurrentItem(&banana, false);
    EXPECT_EQ(view->handle(&sink, FXSEL(TK_SEL_QUERY_HELP, 0), nullptr), 1);
    view->getElements()[0]->setGeometry(0, 0, 400, 300);
    view->findElement(&banana)->setGeometry(0, 0, 50, 20);
    FXEvent ev;
    ev.win_x = 5;
    ev.win_y = 5;
    EXPECT_EQ(view->handle(&sink, FXSEL(TK_SEL_QUERY_TIP, 0), &ev), 1);
    ev.win_x = 450;
    EXPECT_EQ(view->handle(&sink, FXSEL(TK_SEL_QUERY_TIP, 0), &ev), 0);
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"help banana", "help banana"}));
}

// Grouped by parent: containers are not shown as items, and every item
// goes to the group of its parent item (the parent copies the items hand
// out are freed: checked under LeakSanitizer).
TEST_F(BrowserView, GroupsByParent) {
    view->byParent = true;
    view->refresh(FXuint(-1));
    EXPECT_EQ(view->order(), (std::vector<std::string>{"apple", "avocado", "banana", "cherry"}));
    ASSERT_EQ(view->getNumChildren(), 1);
    FXKBrowserViewGroup* dflt = dynamic_cast<FXKBrowserViewGroup*>(view->getElements()[0]);
    // Without a group of its parent an item goes to the group of its key.
    TreeItem f1("f/1"), f2("f/2");
    browser->handle(&main, FXSEL(SEL_INSERTED, FXKDocument::ID_NOTIFY), &f1);
    EXPECT_EQ(dflt->getNumChildren(), 5);
    FXKBrowserViewGroup* g = new FXKBrowserViewGroup(view, 5, new TreeItem("f", true));
    browser->handle(&main, FXSEL(SEL_INSERTED, FXKDocument::ID_NOTIFY), &f2);
    EXPECT_EQ(g->getNumChildren(), 1);
    EXPECT_EQ(view->findElement(&f2)->getParent(), g);
    // The shown item handed back as itself changes nothing.
    EXPECT_FALSE(view->setRootItem(view->getShownItem()));
}

TEST_F(BrowserView, ADeletedViewLeavesTheBrowser) {
    TestView* other = new TestView(&main, Processor::Ref<FXKBrowser>(browser.Get()));
    attach(browser.Get(), other);
    EXPECT_EQ(browser->getNumViews(), 2);
    delete other;
    EXPECT_EQ(browser->getNumViews(), 1);
    browser->forceRefresh(); // would reach the deleted view (checked under ASan)
}

} // namespace
