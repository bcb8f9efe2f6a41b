/*
 * Drives a browser over a small tree, the container f with f/1 to f/3 and beside it g, and
 * compares its sets of selected, checked and disabled items with the messages a recording view
 * receives. Items are passed as fresh objects holding a path, and the sets match entries by
 * equality, so two objects with one path stand for the same item. The sets change and send their
 * messages within the call, while the resulting change flags wait for the chores, which must run
 * before the applied changes or a purge can be examined. Taking the view's log also empties it,
 * which separates preparation from the step under test.
 */
#include <gtest/gtest.h>

#include "tree_fixture.h"

using namespace FX;
using namespace browsertest;

namespace {

class ItemStates : public ::testing::Test {
protected:
    void SetUp() override {
        browser = makeBrowser(&app);
        for (const char* p : {"f/", "f/1", "f/2", "f/3", "g"})
            browser->add(p);
        attach(browser.Get(), &view);
    }
    // Detaches the view before the browser reference is dropped. The view is declared last and so
    // destroyed first, and must not still be registered with a browser by then.
    void TearDown() override {
        detach(browser.Get(), &view);
        browser = nullptr;
    }
    // Lists the selected paths in tree order, not in the order of selection, so expected values
    // are written in tree order too.
    std::vector<std::string> selection() {
        std::vector<std::string> out;
        for (const char* p : {"f", "f/1", "f/2", "f/3", "g"}) {
            TreeItem item(p);
            if (browser->isSelected(&item))
                out.push_back(p);
        }
        return out;
    }
    // Declared first so that it outlives the browser, which was given its address.
    TestApp app;
    Processor::Ref<TreeBrowser> browser;
    Recorder view;
};

// One click sequence per option word: (item, key, event state) in order,
// then the selection and the notifications of the last click.
TEST_F(ItemStates, SelectionUnderEachOptionWord) {
    struct Click {
        const char* path;
        FXuint key, state;
    };
    const FXuint ctrl = TK_MOD_CONTROL, shift = TK_MOD_SHIFT;
    const struct {
        const char* name;
        // Set anew for each case. With 2 a click replaces the selection, with 4 it toggles one
        // item, and with 10 the modifiers decide: none replaces, Control toggles, Control with
        // Shift adds.
        FXuint options;
        std::vector<Click> before;
        Click last;
        // In "extended toggles" the preparation selects f/1 and f/2; Control on f/1 then removes
        // just that one, leaving f/2 and a single message. An empty told means that the click
        // changed nothing in the set.
        std::vector<std::string> selected, told;
    } cases[] = {
        {"single", 2, {{"f/1", 0, 0}}, {"f/2", 0, 0}, {"f/2"}, {"deselected:f/1", "selected:f/2"}},
        {"toggle off", 4, {{"f/1", 0, 0}, {"f/2", 0, 0}}, {"f/1", 0, 0}, {"f/2"}, {"deselected:f/1"}},
        {"toggle by Space", 4, {{"f/1", 0, 0}}, {"f/2", ' ', 0}, {"f/1", "f/2"}, {"selected:f/2"}},
        {"toggle: other key", 4, {{"f/1", 0, 0}}, {"f/2", 'x', 0}, {"f/1"}, {}},
        {"extended replaces",
         10,
         {{"f/1", 0, 0}, {"f/2", 0, ctrl}},
         {"f/3", 0, 0},
         {"f/3"},
         {"deselected:f/1", "deselected:f/2", "selected:f/3"}},
        {"extended toggles",
         10,
         {{"f/1", 0, 0}, {"f/2", 0, ctrl}},
         {"f/1", 0, ctrl},
         {"f/2"},
         {"deselected:f/1"}},
        {"extended adds", 10, {{"f/1", 0, 0}}, {"f/1", 0, ctrl | shift}, {"f/1"}, {}},
        {"extended adds new",
         10,
         {{"f/1", 0, 0}},
         {"f/2", 0, ctrl | shift},
         {"f/1", "f/2"},
         {"selected:f/2"}},
        {"clear others", 1, {{"f/1", 0, 0}}, {"f/2", 0, 0}, {}, {"deselected:f/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one browser, so the previous selection is dropped first, without
        // messages.
        browser->clearState(FXKBrowser::STATE_SELECTED, false);
        browser->setOptions(c.options);
        for (const Click& k : c.before) {
            TreeItem item(k.path);
            if (c.options == 1)
                browser->selectItem(&item, true, false); // option 1 never adds by itself
            else
                EXPECT_TRUE(browser->select(&item, k.key, k.state, true));
        }
        // Discards the messages of the preparing clicks; what is compared below comes from the
        // last click alone.
        view.take();
        TreeItem item(c.last.path);
        EXPECT_TRUE(browser->select(&item, c.last.key, c.last.state, true));
        // The clicked item becomes current even if the selection stays as it was: after 'x' on
        // f/2, f/1 is still the selected one.
        EXPECT_EQ(pathOf(browser->getCurrentItem()), c.last.path);
        EXPECT_EQ(selection(), c.selected);
        EXPECT_EQ(view.take(), c.told);
    }
    // Option 1: the clicked item stays selected only when it already was.
    browser->setOptions(1);
    TreeItem f1("f/1"), f2("f/2");
    browser->selectItem(&f1, true, false);
    browser->selectItem(&f2, true, false);
    // Both are selected here, so f/1 goes and f/2 stays. In the "clear others" case f/2 was not
    // selected before the click, and nothing remained.
    browser->select(&f2, 0, 0, true);
    EXPECT_EQ(selection(), std::vector<std::string>{"f/2"});
}

TEST_F(ItemStates, SetsTellOnlyOfRealChangesAndRecordThem) {
    // Two objects for one path: g2 must be recognised as the entry that was added through g.
    TreeItem g("g"), g2("g");
    browser->setTarget(&view, 5);
    auto& disabled = browser->getStateSet(FXKBrowser::STATE_DISABLED);
    EXPECT_TRUE(disabled.addItem(&g, true));
    // During the notification the record names set 3, kind 1 and the set's copy.
    ASSERT_EQ(view.kinds.size(), 2u); // target, then views
    EXPECT_EQ(view.sets.back(), FXuint(FXKBrowser::STATE_DISABLED));
    EXPECT_EQ(view.kinds.back(), FXuint(FXKBrowser::LAST_ADDED));
    EXPECT_EQ(view.recordedPaths.back(), "g");
    // The record holds its item only while the messages are being sent and is reset afterwards.
    EXPECT_EQ(browser->getLastChange().item, nullptr);
    view.take();
    EXPECT_FALSE(disabled.addItem(&g2, true)); // equal entry: nothing
    EXPECT_TRUE(view.log.empty());
    EXPECT_TRUE(disabled.removeItem(&g2, true));
    EXPECT_EQ(view.kinds.back(), FXuint(FXKBrowser::LAST_REMOVED));
    // The disabled set uses the same deselected message as the selection; a receiver has to read
    // the set number in the record to tell them apart.
    EXPECT_EQ(view.take(), (std::vector<std::string>{"target:g", "deselected:g"}));
    EXPECT_EQ(browser->getLastChange().item, nullptr); // the removed copy is gone
    EXPECT_FALSE(disabled.removeItem(&g2, true));
    EXPECT_TRUE(view.log.empty());
}

TEST_F(ItemStates, ClearingTellsEveryEntryOverAConsistentSet) {
    TreeItem f1("f/1"), f2("f/2"), f3("f/3");
    for (TreeItem* i : {&f1, &f2, &f3})
        browser->selectItem(i, true, false);
    std::vector<int> stillSelected;
    // Counts the selected items at the time of each message. Removing and telling one by one would
    // give 2, 1, 0; emptying the set first gives 0 each time. The item passed must still be
    // readable although it has left the set.
    view.onMessage = [&](FXObject*, FXSelector sel, void* ptr) {
        if (FXSELTYPE(sel) != SEL_DESELECTED)
            return;
        int n = 0;
        for (TreeItem* i : {&f1, &f2, &f3})
            n += browser->isSelected(i);
        stillSelected.push_back(n);
        EXPECT_FALSE(browser->isSelected(static_cast<FXKBrowserItem*>(ptr)));
    };
    browser->clearState(FXKBrowser::STATE_SELECTED, true);
    EXPECT_EQ(view.take(), (std::vector<std::string>{"deselected:f/1", "deselected:f/2", "deselected:f/3"}));
    EXPECT_EQ(stillSelected, (std::vector<int>{0, 0, 0}));
    // keepOnly tells after the set is settled too.
    for (TreeItem* i : {&f1, &f2, &f3})
        browser->selectItem(i, true, false);
    stillSelected.clear();
    // Set 0 is the selection. f/1 and f/3 are told of, and both messages already see just f/2
    // left, hence 1 and 1.
    browser->getStateSet(0).keepOnly(&f2, true);
    EXPECT_EQ(stillSelected, (std::vector<int>{1, 1}));
    EXPECT_EQ(selection(), std::vector<std::string>{"f/2"});
}

TEST_F(ItemStates, DisabledItemsCanNeitherBeSelectedNorChecked) {
    TreeItem f1("f/1"), f2("f/2");
    browser->select(&f1, 0, 0, true);
    // Runs the chores left by the selection, so that the last applied entry checked below stems
    // from the enabling changes.
    app.runChores();
    browser->applied.clear();
    view.take();
    browser->setEnabled(&f1, false, true);
    EXPECT_FALSE(browser->isEnabled(&f1));
    EXPECT_FALSE(browser->isSelected(&f1));
    EXPECT_EQ(view.take(), std::vector<std::string>{"deselected:f/1"}); // the disabling itself is silent
    browser->setEnabled(&f2, false, true);
    EXPECT_EQ(view.take(), std::vector<std::string>{"selected:f/2"}); // added to set 3 with notice
    // A disabled item is refused with false by selecting, by setting it current and by checking,
    // and its check mark stays 0.
    EXPECT_FALSE(browser->select(&f1, 0, 0, true));
    EXPECT_FALSE(browser->setCurrentAndSelect(&f1, true));
    EXPECT_FALSE(browser->setCheck(&f1, 0, true, 1));
    EXPECT_EQ(browser->getCheck(&f1), 0);
    app.runChores();
    EXPECT_EQ(browser->applied.back() & FXKBrowser::CHANGE_ENABLED, FXuint(FXKBrowser::CHANGE_ENABLED));
    browser->setEnabled(&f1, true, true);
    EXPECT_TRUE(browser->isEnabled(&f1));
    EXPECT_TRUE(browser->select(&f1, 0, 0, true));
}

TEST_F(ItemStates, SetCurrentAndSelectReplacesTheSelectionSilently) {
    TreeItem f1("f/1"), f2("f/2");
    browser->select(&f1, 0, 0, true);
    view.take();
    EXPECT_TRUE(browser->setCurrentAndSelect(&f2, true));
    EXPECT_EQ(selection(), std::vector<std::string>{"f/2"});
    // The loss of f/1 is not told, unlike a plain click in single selection, which reports the
    // deselected item as well.
    EXPECT_EQ(view.take(), std::vector<std::string>{"selected:f/2"});
    // With toggling selection the others stay.
    browser->setOptions(4);
    EXPECT_TRUE(browser->setCurrentAndSelect(&f1, true));
    EXPECT_EQ(selection(), (std::vector<std::string>{"f/1", "f/2"}));
}

// The last argument of setCheck is 0 to uncheck, 1 to check and 2 to toggle.
TEST_F(ItemStates, FlatCheckMarks) {
    TreeItem f1("f/1"), f2("f/2"), g("g");
    EXPECT_EQ(browser->getCheck(&g), 0);
    EXPECT_TRUE(browser->setCheck(&g, 0, true, 2)); // toggle on
    EXPECT_EQ(browser->getCheck(&g), 1);
    EXPECT_TRUE(browser->hasState(FXKBrowser::STATE_CHECKED, &g));
    EXPECT_TRUE(browser->setCheck(&g, 0, true, 2)); // toggle off
    EXPECT_EQ(browser->getCheck(&g), 0);
    // Option 1: one check mark at most.
    browser->setOptions(1);
    browser->setCheck(&f1, 0, true, 1);
    browser->setCheck(&f2, 0, true, 1);
    EXPECT_EQ(browser->getCheck(&f1), 0);
    EXPECT_EQ(browser->getCheck(&f2), 1);
    app.runChores();
    EXPECT_EQ(browser->applied.back() & FXKBrowser::CHANGE_CHECK, FXuint(FXKBrowser::CHANGE_CHECK));
    // Key action mode 1 toggles the check mark instead of selecting.
    browser->setKeyActionMode(1);
    browser->keyAction(&g, ' ', 0, true);
    EXPECT_EQ(browser->getCheck(&g), 1);
    EXPECT_FALSE(browser->isSelected(&g));
}

// getCheck gives 0 for unchecked, 1 for checked and 2 for partly checked. An item without an entry
// of its own follows its checked ancestor, and exceptions below that ancestor are kept in the
// unchecked set.
TEST_F(ItemStates, HierarchicalCheckMarks) {
    browser->setOptions(FXKBrowser::OPT_SINGLE | FXKBrowser::OPT_HIERARCHICAL);
    TreeItem f("f", true), f1("f/1"), f2("f/2"), f3("f/3"), g("g");
    EXPECT_EQ(browser->getCheck(&f1), 0); // no checked ancestor
    browser->setCheck(&f, 0, true, 1);
    EXPECT_EQ(browser->getCheck(&f), 1);
    EXPECT_EQ(browser->getCheck(&f2), 1); // through its ancestor
    // f keeps its checked entry and f/2 gets an unchecked one, so f reads 2 while f/1 and f/3
    // still inherit 1.
    browser->setCheck(&f2, 0, true, 0);
    EXPECT_EQ(browser->getCheck(&f), 2);
    EXPECT_EQ(browser->getCheck(&f2), 0);
    EXPECT_EQ(browser->getCheck(&f1), 1);
    EXPECT_EQ(browser->getCheck(&f3), 1);
    EXPECT_EQ(browser->getCheck(&g), 0);
    // Checking the child again removes the exception.
    browser->setCheck(&f2, 0, true, 2);
    EXPECT_EQ(browser->getCheck(&f2), 1);
    EXPECT_EQ(browser->getCheck(&f), 1);
    EXPECT_EQ(browser->getStateSet(FXKBrowser::STATE_UNCHECKED).getNumItems(), 0);
    EXPECT_EQ(browser->getStateSet(FXKBrowser::STATE_CHECKED).getNumItems(), 1); // f alone

    // A checked child below an unchecked container makes it partly checked;
    // checking the container drops the children's own entries.
    browser->setCheck(&f, 0, true, 0);
    browser->setCheck(&f1, 0, true, 1);
    EXPECT_EQ(browser->getCheck(&f), 2);
    browser->setCheck(&f, 0, true, 1);
    // The entry of f/1 was dropped in favour of the one for f, from which f/1 now inherits its
    // mark.
    EXPECT_EQ(browser->getStateSet(FXKBrowser::STATE_CHECKED).getNumItems(), 1);
    EXPECT_EQ(browser->getCheck(&f1), 1);
}

TEST_F(ItemStates, CompletionChecksTheLocationWhenAllItsChildrenAre) {
    browser->setOptions(FXKBrowser::OPT_SINGLE | FXKBrowser::OPT_HIERARCHICAL);
    TreeItem f("f", true), f1("f/1"), f2("f/2"), f3("f/3");
    // Makes f the location, whose children are examined for completion.
    browser->setLocationItem(&f, false);
    browser->setCheck(&f1, 0, true, 1);
    browser->setCheck(&f2, 0, true, 1);
    EXPECT_EQ(browser->getCheck(&f), 2);
    browser->setCheck(&f3, 0, true, 1);
    // The container took its children's marks over.
    EXPECT_EQ(browser->getCheck(&f), 1);
    // One entry for f replaces the three of its children; f/3 still reads 1 because it inherits.
    EXPECT_EQ(browser->getStateSet(FXKBrowser::STATE_CHECKED).getNumItems(), 1);
    EXPECT_EQ(browser->getCheck(&f3), 1);
}

TEST_F(ItemStates, PurgeDropsStatesOfItemsThatLeftTheTree) {
    TreeItem f1("f/1"), f2("f/2"), g("g");
    browser->select(&g, 0, 0, true);
    browser->setCheck(&f1, 0, true, 1);
    browser->setEnabled(&f2, false, false);
    app.runChores();
    view.take();
    // The child lists are replaced directly, which tells the browser nothing; the posted purge
    // makes it compare its states with the tree once the chores run.
    browser->children[""] = {TreeItem("f", true)}; // "g" went away
    browser->children["f"] = {TreeItem("f/2")};    // and "f/1"
    browser->postChange(FXKBrowser::CHANGE_PURGE);
    app.runChores();
    // g had become current by being selected, so the purge has to reset the current item too.
    EXPECT_EQ(browser->getCurrentItem(), nullptr);
    EXPECT_FALSE(browser->isSelected(&g));
    EXPECT_EQ(browser->getCheck(&f1), 0);
    EXPECT_FALSE(browser->isEnabled(&f2)); // still in the tree
    std::vector<std::string> told = view.take();
    // Searched for rather than compared as a whole, so neither the order of the messages nor
    // further ones matter. The lost check mark of f/1 is reported as deselected too.
    EXPECT_NE(std::find(told.begin(), told.end(), "deselected:g"), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), "deselected:f/1"), told.end());
}

} // namespace
