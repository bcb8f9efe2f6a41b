// The shell browser's items without a window: the command key decides
// equality, copies keep everything; the icon sizes the views ask map onto
// the records' icon properties; a window's browser answers from its
// records.
#include <gtest/gtest.h>

#include <memory>

#include "shell/shell_browser.h"
#include "shell_view_fixture.h"

using namespace FX;

namespace {

// Name and id together form the key. Against "start" with id 5, the item whose two flags are
// swapped is SAME, while id 6 or the name "starts" gives UNRELATED.
TEST(ShellBrowserItem, TheKeyAloneDecidesEquality) {
    FXKShellBrowserItem item("start", 5, 0, 1);
    FXKShellBrowserItem otherFlags("start", 5, 1, 0);
    FXKShellBrowserItem otherId("start", 6, 0, 1);
    FXKShellBrowserItem otherName("starts", 5, 0, 1);
    // An item of the base class: compare takes a base pointer, so it has to cope with an item of
    // another type, and with null, and report both as UNRELATED.
    FXKBrowserItem plain;
    struct Case {
        const FXKBrowserItem* other;
        FXint expected;
    } cases[] = {
        {&otherFlags, FXKBrowserItem::SAME},     {&otherId, FXKBrowserItem::UNRELATED},
        {&otherName, FXKBrowserItem::UNRELATED}, {&plain, FXKBrowserItem::UNRELATED},
        {nullptr, FXKBrowserItem::UNRELATED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(item.compare(c.other), c.expected);
    // The two other ways to ask must agree with compare, so they get the pair that differs in both
    // flags and nowhere in the key.
    EXPECT_TRUE(item.isEqual(&otherFlags));
    EXPECT_TRUE(sameItem(&item, &otherFlags));
}

TEST(ShellBrowserItem, CloneKeepsKeyFlagsAndLinkKey) {
    FXKShellBrowserItem item("safe_start", 7, 1, 0);
    // The link key is no constructor argument, so a clone that merely repeated the constructor
    // call would lose it.
    item.linkKey = 42;
    // The caller owns the clone. The unique_ptr frees it even when the ASSERT below leaves the
    // test early.
    std::unique_ptr<FXKBrowserItem> copy(item.clone());
    // clone returns a base pointer. The cast proves that the copy is a full shell item, and the
    // ASSERT keeps the lines after it from using a null pointer.
    const FXKShellBrowserItem* s = dynamic_cast<const FXKShellBrowserItem*>(copy.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getName(), "safe_start");
    EXPECT_EQ(s->getId(), 7u);
    // Separator 1 and framed 0 differ on purpose: a copy that swapped the two would fail here.
    EXPECT_EQ(s->getSeparator(), 1);
    EXPECT_EQ(s->getFramed(), 0);
    EXPECT_EQ(s->linkKey, 42u);
    EXPECT_TRUE(copy->isEqual(&item));
    EXPECT_STREQ(copy->getClassName(), "FXKShellBrowserItem");
}

TEST(ShellBrowser, IconSizesMapOntoSmallLargeAndExtra) {
    // Pairs of the size a view asks for and the index of the record's icon property. Size 2 gives
    // index 3, which ShellCommandList::iconProperty names "icon_extra". Sizes outside 0 to 2, here
    // 3 and -1, fall back to index 0, the small icon. Index 1 is the result of none of these
    // sizes.
    const FXint expected[][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}};
    for (const auto& c : expected)
        EXPECT_EQ(FXKShellBrowser::mapIconSize(c[0]), c[1]) << c[0];
}

class ShellBrowserAnswers : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Skipping in SetUp keeps the test body from running, so browser() can dereference the
        // pointer without a check of its own.
        if (!window->getShellBrowser())
            GTEST_SKIP() << "the window makes no shell browser yet";
    }
    FXKShellBrowser& browser() { return *window->getShellBrowser(); }
};

TEST_F(ShellBrowserAnswers, TextsComeFromTheRecordAndUntitledWithoutOne) {
    command("start", 1, {{"title", "Start"}, {"help", "Starts it"}, {"desc", "The full environment"}});
    command("bare", 2);
    // The items are built by hand and meet the records through name and id alone. "missing" shares
    // id 1 with "start", so a lookup by id alone would give it the wrong record's texts.
    FXKShellBrowserItem start("start", 1, 0, 1), bare("bare", 2, 0, 1), missing("missing", 1, 0, 1);
    EXPECT_EQ(browser().getItemTitle(&start), FXWString(u"Start"));
    EXPECT_EQ(browser().getItemHelp(&start), FXWString(u"Starts it"));
    EXPECT_EQ(browser().getItemTip(&start), FXWString(u"Starts it")) << "the tip is the help";
    EXPECT_EQ(browser().getItemDescription(&start), FXWString(u"The full environment"));
    // The "desc" property answers both the description and the details query.
    EXPECT_EQ(browser().getItemDetails(&start), FXWString(u"The full environment"));
    // "bare" has a record without a title and "missing" has no record, yet both end at the same
    // fallback. Help has no such fallback and stays empty.
    EXPECT_EQ(browser().getItemTitle(&bare), FXWString(u"Untitled"));
    EXPECT_EQ(browser().getItemTitle(&missing), FXWString(u"Untitled"));
    EXPECT_TRUE(browser().getItemHelp(&missing).empty());
    EXPECT_EQ(browser().getItemIcon(&missing, 2), nullptr);
}

TEST_F(ShellBrowserAnswers, IconsAndOverlaysOfTheMappedSize) {
    // The checks below compare pointers, so the browser must hand out the same icon object that
    // the fixture returns for the file name, not a second copy.
    FXIcon* small = icon("icon_start_48.png");
    FXIcon* large = icon("icon_start_safe_48.png");
    FXIcon* extra = icon("icon_original_48.png");
    FXIcon* overlay = icon("icon_continue_48.png");
    command("start", 1,
            {{"icon_small", "icon_start_48.png"},
             {"icon_large", "icon_start_safe_48.png"},
             {"icon_extra", "icon_original_48.png"},
             {"overlay_extra", "icon_continue_48.png"}});
    FXKShellBrowserItem item("start", 1, 0, 1);
    // Size 3 is out of range and mapIconSize turns it into 0, so the last row expects the small
    // icon. Only the extra size has an overlay property, so the other rows expect null.
    struct Case {
        FXint size;
        FXIcon* icon;
        FXIcon* overlay;
    } cases[] = {{0, small, nullptr}, {1, large, nullptr}, {2, extra, overlay}, {3, small, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(browser().getItemIcon(&item, c.size), c.icon) << c.size;
        EXPECT_EQ(browser().getItemAltIcon(&item, c.size), c.icon) << c.size;
        EXPECT_EQ(browser().getItemIconAt(&item, 1, c.size), c.overlay) << c.size;
    }
    // The count takes no size: it is 1 although two of the three sizes have no overlay.
    EXPECT_EQ(browser().getItemIconCount(&item), 1);
}

TEST_F(ShellBrowserAnswers, StaticAndFramedAreTheItemsOwnFlags) {
    // No command is registered here, so the answers can come from nothing but the flags inside the
    // items.
    FXKShellBrowserItem separator("sep", 1, 1, 0), entry("entry", 2, 0, 1);
    EXPECT_TRUE(browser().isStaticItem(&separator));
    EXPECT_FALSE(browser().isFramedItem(&separator));
    EXPECT_FALSE(browser().isStaticItem(&entry));
    EXPECT_TRUE(browser().isFramedItem(&entry));
}

TEST_F(ShellBrowserAnswers, TheStatusHelpQueryAnswersTheCurrentEntrysHelp) {
    command("start", 1, {{"help", "Starts it"}});
    FXKShellBrowserItem item("start", 1, 0, 1);
    browser().setCurrentItem(&item, false);
    // The sink is passed as the sender. The browser handles the query by sending the help of its
    // current item back to it, which is why the current item has to be set first.
    icontest::StringSink sink;
    EXPECT_EQ(browser().handle(&sink, FXSEL(SEL_UPDATE, FXKBrowser::ID_QUERY_HELP), nullptr), 1);
    EXPECT_EQ(sink.text, "Starts it");
    EXPECT_STREQ(browser().getClassName(), "FXKShellBrowser");
}

// A window with a linked document: what a subclass may make. The linked
// document answers for the items whose records have a linked item, and the
// current item, the item states and the details bit are passed on to it.
class LinkedWindow : public FXKShellWindow {
public:
    using FXKShellWindow::FXKShellWindow;
    FXKBrowser* createDocument() override {
        // TakeOver gives up the raw pointer, which goes to the window as the return value. The
        // member keeps a second pointer so that the test can look into the document.
        linked = Processor::NewObject<icontest::IconBrowser>(getApp()).TakeOver();
        return linked;
    }
    icontest::IconBrowser* linked = nullptr;
};

TEST(ShellBrowserLinked, TheLinkedDocumentAnswersAndFollows) {
    browsertest::TestApp app;
    LinkedWindow* window = new LinkedWindow(&app, "shell");
    if (!window->getShellBrowser()) {
        // There is no fixture here to clean up, so the early exit has to delete the window itself.
        delete window;
        GTEST_SKIP() << "the window makes no shell browser yet";
    }
    FXKShellBrowser* browser = window->getShellBrowser();
    ASSERT_EQ(browser->getLinkedDocument(), window->getDocument());
    icontest::IconBrowser* document = window->linked;
    ASSERT_NE(document, nullptr);
    // The document's title for "doc/x" differs from the record's title set below, so the text that
    // comes back shows which of the two answered.
    document->titles["doc/x"] = "From the document";
    // The first command registered becomes current: the plain one, so that
    // making the linked one current below is a change.
    ShellCommand* plain = new ShellCommand("plain", 2);
    plain->setProperty("title", FXWString(u"Plain"));
    window->registerCommand(nullptr, plain);
    ShellCommand* linked = new ShellCommand("linked", 1);
    linked->setProperty("title", FXWString(u"From the record"));
    window->registerCommand(nullptr, linked);
    window->setLinkedItem(linked, new browsertest::TreeItem("doc/x"));

    // Two items of the same class, told apart by their records: the record of "linked" has a
    // linked item and the document answers for it, while "plain" falls back to its own record.
    FXKShellBrowserItem a("linked", 1, 0, 1), b("plain", 2, 0, 1);
    EXPECT_TRUE(browser->hasLinkedItem(&a));
    EXPECT_FALSE(browser->hasLinkedItem(&b));
    EXPECT_EQ(browser->getItemTitle(&a), FXWString(u"From the document"));
    EXPECT_EQ(browser->getItemTitle(&b), FXWString(u"Plain"));

    browser->setCurrentItem(&a, false);
    EXPECT_EQ(browsertest::pathOf(document->getCurrentItem()), "doc/x");
    browser->selectItem(&a, true, false);
    // A fresh item with the same path is enough to ask for the state, so the document is not tied
    // to the object that was linked.
    browsertest::TreeItem x("doc/x");
    EXPECT_TRUE(document->isSelected(&x));
    EXPECT_TRUE(browser->isSelected(&a)) << "the shell browser keeps its own state too";
    browser->postChange(FXKBrowser::CHANGE_DETAILS);
    // Masked with the one bit, because other changes may be pending in the document as well.
    EXPECT_TRUE(document->getPendingChanges() & FXKBrowser::CHANGE_DETAILS);
    delete window;
    app.runChores();
}

} // namespace
