/*
 * Drives a browser through direct calls and raw messages over a small tree and checks what it
 * tells others. Two recorders listen: one is the browser's target and gets its change notices, the
 * other is attached as a view and gets selections, flushed changes and passed-on insertions.
 * Posted changes gather as bits in the browser until app.runChores() flushes them, so the tests
 * look at the pending chores before and after that call. The recorders' logs are emptied between
 * steps, so each expectation covers just the step before it.
 */
#include <gtest/gtest.h>

#include "tree_fixture.h"

using namespace FX;
using namespace browsertest;

namespace {

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser = makeBrowser(&app);
        browser->add("a/");
        browser->add("a/x");
        browser->add("a/y");
        browser->add("b");
        browser->setTarget(&target, 5);
        attach(browser.Get(), &view);
    }
    void TearDown() override {
        // The view leaves while the browser still exists; the reference is dropped after that.
        detach(browser.Get(), &view);
        // Released by hand because target and view are declared after browser: left to the
        // members' own destruction, they would go first while the browser still points to its
        // target.
        browser = nullptr;
    }
    // Declared first and so destroyed last, as the browser is created with a pointer to it.
    TestApp app;
    Processor::Ref<TreeBrowser> browser;
    Recorder target, view;
};

// A window-like sender of the help and tip queries.
class TextSink : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == TK_ID_SETSTRINGVALUE) {
            // ptr must be an FXString here, as it is not checked for null. The text is copied, so
            // the sender's string need not outlive the call.
            texts.push_back(static_cast<FXString*>(ptr)->text());
            return 1;
        }
        return 0;
    }
    std::vector<std::string> texts;
};

TEST_F(BrowserTest, CurrentItemChangesOnlyWhenItDiffers) {
    // a and a2 are separate objects with the same path, so a match between them has to come from
    // comparing the items, not their addresses.
    TreeItem a("a", true), a2("a", true), b("b");
    EXPECT_EQ(browser->setCurrentItem(nullptr, true), nullptr); // null to null: nothing
    EXPECT_EQ(app.pendingChoreCount(), 0);

    FXKBrowserItem* current = browser->setCurrentItem(&a, true);
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, &a); // a copy
    // take() also empties the log, which the check for silence further down relies on; sets and
    // kinds keep their entries.
    EXPECT_EQ(target.take(), std::vector<std::string>{"target:a"});
    EXPECT_EQ(target.sets.back(), FXuint(FXKBrowser::STATE_NONE));
    EXPECT_EQ(target.kinds.back(), FXuint(FXKBrowser::LAST_CURRENT));
    EXPECT_EQ(browser->getLastChange().item, nullptr); // not kept past the change
    EXPECT_EQ(app.runChores(), 1);
    EXPECT_EQ(browser->applied, std::vector<FXuint>{FXKBrowser::CHANGE_CURRENT});

    // An equal item changes nothing and posts nothing.
    EXPECT_EQ(browser->setCurrentItem(&a2, true), current);
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(app.pendingChoreCount(), 0);

    // Handing the current copy itself to setCurrent keeps a valid copy.
    FXKBrowserItem* again = browser->setCurrent(browser->getCurrentItem(), true, 32);
    // setCurrent does not compare first as setCurrentItem does, so the target is told again
    // although the path is still "a". As the argument is the browser's own copy, it must not be
    // freed before the new copy is made.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pathOf(again), "a");
    EXPECT_EQ(target.take(), std::vector<std::string>{"target:a"});

    // The location item likewise, recorded as kind 4 with the current item.
    browser->setLocationItem(&b, true);
    browser->setLocation(browser->getLocationItem(), true);
    EXPECT_EQ(pathOf(browser->getLocationItem()), "b");
    // One entry comes from setLocationItem, whose item was new, the other from setLocation, which
    // reports an equal item too.
    EXPECT_EQ(target.take(), (std::vector<std::string>{"target:b", "target:b"}));
    EXPECT_EQ(target.kinds.back(), FXuint(FXKBrowser::LAST_LOCATION));
    EXPECT_EQ(target.recordedPaths.back(), "a");
    browser->setLocationItem(&b, true);
    EXPECT_TRUE(target.log.empty());

    // The clone belongs to the caller.
    std::unique_ptr<FXKBrowserItem> copy(browser->cloneCurrentItem());
    EXPECT_EQ(pathOf(copy.get()), "a");
}

TEST_F(BrowserTest, ChangesOfOnePassAreFlushedOnce) {
    browser->postChange(1);
    browser->postChange(0x400);
    // The change bits travel in the pointer argument itself, so it must not be dereferenced. Here
    // 128 is 0x80, and 1 | 0x400 | 0x80 gives the 0x481 expected below.
    browser->handle(&view, FXSEL(SEL_CHANGED, FXKDocument::ID_NOTIFY), reinterpret_cast<void*>(FXuval(128)));
    EXPECT_EQ(app.pendingChoreCount(), 1);
    EXPECT_EQ(browser->getPendingChanges(), 0x481u);
    // Drops whatever the view has logged so far, so that the next take() shows the flush alone.
    view.take();
    EXPECT_EQ(app.runChores(), 1);
    EXPECT_EQ(browser->applied, std::vector<FXuint>{0x481});
    // The log holds the bits in decimal: 0x481 reads "changed:1153".
    EXPECT_EQ(view.take(), std::vector<std::string>{"changed:" + std::to_string(0x481)});
    EXPECT_EQ(browser->getPendingChanges(), 0u);

    // forceRefresh tells the views at once.
    browser->forceRefresh();
    // No chore is run in between: 2048 arrives within the call.
    EXPECT_EQ(view.take(), std::vector<std::string>{"changed:2048"});
}

TEST_F(BrowserTest, PendingFlushGoesWithTheBrowser) {
    Processor::Ref<TreeBrowser> other = makeBrowser(&app);
    other->postChange(64);
    // A count of one means the fixture's own browser has nothing waiting, so the zero below speaks
    // for the other browser alone.
    EXPECT_EQ(app.pendingChoreCount(), 1);
    other = nullptr;
    // A chore left behind would call into the destroyed browser on the next run.
    EXPECT_EQ(app.pendingChoreCount(), 0);
    EXPECT_EQ(app.runChores(), 0);
}

TEST_F(BrowserTest, HelpAndTipQueriesAnswerForTheCurrentItem) {
    TextSink sink;
    // Without a current item both queries return 0 and the sender gets no text.
    for (FXuint id : {FXuint(FXKBrowser::ID_QUERY_HELP), FXuint(FXKBrowser::ID_QUERY_TIP)})
        EXPECT_EQ(browser->handle(&sink, FXSEL(SEL_UPDATE, id), nullptr), 0);
    EXPECT_TRUE(sink.texts.empty());
    TreeItem b("b");
    browser->setCurrentItem(&b, false);
    // The answer comes back as a message to the sender before handle returns, which is why the
    // sink is passed as the sender.
    EXPECT_EQ(browser->handle(&sink, FXSEL(SEL_UPDATE, FXKBrowser::ID_QUERY_HELP), nullptr), 1);
    EXPECT_EQ(browser->handle(&sink, FXSEL(SEL_UPDATE, FXKBrowser::ID_QUERY_TIP), nullptr), 1);
    // The tip is the help text unless a subclass says otherwise.
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"help b", "help b"}));
}

TEST_F(BrowserTest, SelectionMessages) {
    TreeItem x("a/x"), y("a/y");
    // SEL_COMMAND 10062 selects silently, then tells the views.
    EXPECT_EQ(browser->handle(&view, FXSEL(SEL_COMMAND, FXKBrowser::ID_SELECT), &x), 1);
    EXPECT_TRUE(browser->isSelected(&x));
    EXPECT_EQ(view.take(), std::vector<std::string>{"selected:a/x"});
    EXPECT_TRUE(target.log.empty());
    // A disabled item is left alone; the answer is still 1.
    browser->setEnabled(&y, false, false);
    EXPECT_EQ(browser->handle(&view, FXSEL(SEL_COMMAND, FXKBrowser::ID_SELECT), &y), 1);
    EXPECT_FALSE(browser->isSelected(&y));
    EXPECT_TRUE(view.log.empty());
    // Deselecting by id uses the type SEL_DESELECTED, so only the id tells it from the id 0 form
    // further down, which acts on the current item.
    EXPECT_EQ(browser->handle(&view, FXSEL(SEL_DESELECTED, FXKBrowser::ID_DESELECT), &x), 1);
    EXPECT_FALSE(browser->isSelected(&x));
    EXPECT_EQ(view.take(), std::vector<std::string>{"deselected:a/x"});

    // SEL_SELECTED id 0 makes the item current and, with options 2, selects it.
    EXPECT_EQ(browser->handle(&view, FXSEL(SEL_SELECTED, 0), &x), 0);
    EXPECT_EQ(pathOf(browser->getCurrentItem()), "a/x");
    EXPECT_TRUE(browser->isSelected(&x));
    EXPECT_EQ(view.take(), std::vector<std::string>{"selected:a/x"});
    // Masked, since other bits may be pending as well.
    EXPECT_EQ(browser->getPendingChanges() & FXKBrowser::CHANGE_CURRENT, FXuint(FXKBrowser::CHANGE_CURRENT));
    // SEL_DESELECTED id 0 drops a current item that differs from the data.
    browser->handle(&view, FXSEL(SEL_DESELECTED, 0), &x);
    EXPECT_NE(browser->getCurrentItem(), nullptr);
    // With x current, the message for x above left it in place; the same message for y clears it.
    browser->handle(&view, FXSEL(SEL_DESELECTED, 0), &y);
    EXPECT_EQ(browser->getCurrentItem(), nullptr);

    // Insertions and removals are passed on to the views as they came.
    for (FXuint type : {FXuint(SEL_INSERTED), FXuint(SEL_DELETED)})
        EXPECT_EQ(browser->handle(&target, FXSEL(type, FXKDocument::ID_NOTIFY), &y), 0);
    EXPECT_EQ(view.take(), (std::vector<std::string>{std::to_string(SEL_INSERTED) + ":a/y",
                                                     std::to_string(SEL_DELETED) + ":a/y"}));
}

TEST_F(BrowserTest, DefaultAnswers) {
    TreeItem a("a", true), b("b");
    EXPECT_EQ(browser->compareItemTexts(&a, FXWString(u"Alpha"), &b, FXWString(u"aLPHA")), 0);
    // By plain character codes "Beta" would come first ('B' is 66, 'a' is 97), so this fails if
    // case is not ignored.
    EXPECT_LT(browser->compareItemTexts(&a, FXWString(u"alpha"), &b, FXWString(u"Beta")), 0);
    EXPECT_GT(browser->compareItemTexts(&a, FXWString(u"gamma"), &b, FXWString(u"Beta")), 0);
    EXPECT_TRUE(browser->getItemTitle(&a) == FXWString(u"a"));
    EXPECT_TRUE(browser->getItemDetails(&a).empty()); // the description
    EXPECT_TRUE(browser->isFramedItem(&a));
    EXPECT_FALSE(browser->isStaticItem(&a));
    EXPECT_TRUE(browser->isItemOpenable(&a));
    EXPECT_EQ(browser->getItemIcon(&a, 16), nullptr);

    // The preview factory is the one the preview pane registered, also for no item.
    auto factory = [](FXComposite*, FXKBrowser*) -> FXWindow* { return nullptr; };
    // The default factory is shared by all browsers, so it is saved here and put back at the end;
    // otherwise later tests in the same process would see this one.
    FXKBrowser::PreviewFactory saved = FXKBrowser::getDefaultPreviewFactory();
    FXKBrowser::setDefaultPreviewFactory(factory);
    EXPECT_EQ(browser->getPreviewFactory(nullptr), FXKBrowser::PreviewFactory(factory));
    EXPECT_EQ(browser->getPreviewFactory(&a), FXKBrowser::PreviewFactory(factory));
    FXKBrowser::setDefaultPreviewFactory(saved);
}

TEST_F(BrowserTest, ResolveAndWalk) {
    // The child tables are replaced directly, giving a/x a child of its own, so that the target of
    // the search lies three levels below the root.
    browser->children["a"] = {TreeItem("a/x", true), TreeItem("a/y")};
    browser->children["a/x"] = {TreeItem("a/x/deep")};
    TreeItem deep("a/x/deep"), other("c/q");
    std::unique_ptr<FXKBrowserItem> found(browser->resolveItem(browser->getRootItem(), &deep));
    EXPECT_EQ(pathOf(found.get()), "a/x/deep");
    std::unique_ptr<FXKBrowserItem> none(browser->resolveItem(browser->getRootItem(), &other));
    EXPECT_EQ(pathOf(none.get()), ""); // no child relates: a copy of the start

    std::vector<std::string> seen;
    // A visitor's 1 lets the walk go on; a 0 ends it and becomes the walk's result.
    auto visit = [&](FXKBrowserItem* item) -> FXint {
        seen.push_back(pathOf(item));
        return 1;
    };
    EXPECT_EQ(FXKBrowser::walkItems(visit, browser.Get(), browser->getRootItem(), true), 1);
    // The start itself comes first, and each item comes before its children.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "a/x", "a/x/deep", "a/y", "b"}));
    seen.clear();
    EXPECT_EQ(FXKBrowser::walkItems(visit, browser.Get(), browser->getRootItem(), false), 1);
    // Without recursion the walk covers the start and its direct children.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "b"}));
    seen.clear();
    auto stopAtY = [&](FXKBrowserItem* item) -> FXint {
        seen.push_back(pathOf(item));
        return pathOf(item) == "a/y" ? 0 : 1;
    };
    EXPECT_EQ(FXKBrowser::walkItems(stopAtY, browser.Get(), browser->getRootItem(), true), 0);
    // b would follow a/y in the full order above, so a last entry of "a/y" shows that the walk
    // ended there.
    EXPECT_EQ(seen.back(), "a/y");
}

TEST_F(BrowserTest, ItemsWithoutChildrenAreNotEnumeratedAgainUntilARetry) {
    TreeItem b("b");
    EXPECT_EQ(browser->enumerateChildren(&b, 1), nullptr);
    EXPECT_FALSE(browser->canEnumerate(&b));
    // Taken after the first, fruitless enumeration, so any further one would show as a difference.
    int before = browser->enumerations;
    // Written straight into the table, so the browser is not told about the new child and its mark
    // on b stays.
    browser->children["b"].push_back(TreeItem("b/z"));
    EXPECT_EQ(browser->enumerateChildren(&b, 1), nullptr); // not asked again
    EXPECT_EQ(browser->enumerations, before);
    EXPECT_TRUE(view.log.empty()); // marked without notification
    // The retry is only posted here; the chore has to run before b is asked again.
    browser->postChange(FXKBrowser::CHANGE_RETRY);
    app.runChores();
    std::unique_ptr<FXKItemEnumerator> e(browser->enumerateChildren(&b, 1));
    ASSERT_NE(e, nullptr);
    // A new enumerator already stands on its first item.
    EXPECT_EQ(pathOf(e->getCurrent()), "b/z");
}

class Handler : public FXKBrowserCommandHandler {
public:
    // Lets a test switch the one supported command off after the handler has been handed over.
    bool enabled = true;
    bool isCommandEnabled(FXuint id) override { return enabled && id == FXKBrowser::ID_PROPERTIES; }
};

TEST_F(BrowserTest, PropertiesEntryOwnsACopyOfItsItem) {
    FXMainWindow owner(&app, "owner");
    TreeItem b("b");
    {
        // Lives in an inner block so that it is destroyed before its owner window and while the
        // browser, which owns the handler its entry points to, still exists.
        FXMenuPane pane(&owner);
        EXPECT_FALSE(browser->addItemCommands(&pane, &b)); // no handler
        EXPECT_EQ(pane.numChildren(), 0);
        // The browser takes ownership below; this raw pointer stays usable for as long as the
        // browser keeps the handler.
        Handler* handler = new Handler;
        browser->setCommandHandler(std::unique_ptr<Handler>(handler));
        EXPECT_TRUE(browser->addItemCommands(&pane, &b));
        ASSERT_EQ(pane.numChildren(), 1);
        FXMenuCommand* command = dynamic_cast<FXMenuCommand*>(pane.getFirst());
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getTarget(), handler);
        EXPECT_EQ(command->getSelector(), FXSelector(FXKBrowser::ID_PROPERTIES));
        EXPECT_EQ(command->getText(), FXString("Properties"));
        EXPECT_EQ(command->getHelpText(), FXString("Display the properties of the selected item."));
        EXPECT_TRUE(isViewControl(command));
        FXKBrowserItem* data = static_cast<FXKBrowserItem*>(command->getUserData());
        ASSERT_NE(data, nullptr);
        // A pointer to b itself would dangle if the menu outlived the caller's item.
        EXPECT_NE(data, &b);
        EXPECT_EQ(pathOf(data), "b");
        handler->enabled = false;
        // The handler is asked on every call, so the entry is refused now although the same call
        // succeeded before.
        EXPECT_FALSE(browser->addItemCommands(&pane, &b));
    } // the pane and its entry go: the copy with them (checked under ASan)
}

} // namespace
