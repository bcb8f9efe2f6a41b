// The icon list's in-place editing (commit with the target's veto, cancel,
// the edited item deleted, the editor's place by style), the tri-state group
// check boxes and the bulk mark and unmark commands, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/icon_list_edit.h"
#include "icon_fixture.h"

using namespace FX;
using namespace icontest;

namespace {

// Keeps the texts it is told of; accepts them unless told to refuse.
class EditTarget : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_CHANGED || !ptr)
            return 0;
        FXKIconItem* e = dynamic_cast<FXKIconItem*>(static_cast<FXObject*>(ptr));
        if (!e)
            return 0;
        told.push_back(e->getColumnText(0).toUTF8().text());
        return accept ? 1 : 0;
    }
    std::vector<std::string> told;
    bool accept = true;
};

class IconEdit : public ::testing::Test {
protected:
    void SetUp() override {
        browser = makeIconBrowser(&app);
        for (const char* p : {"alpha", "beta", "gamma"})
            browser->add(p);
    }
    void make(FXuint options, FXint style) {
        list = new FXKIconList(&main, Processor::Ref<FXKBrowser>(browser.Get()), LAYOUT_FILL | options);
        list->setTextMeasure(&font);
        list->setTarget(&target);
        attach(browser.Get(), list);
        list->addViewStyle(style);
        list->resize(300, 200);
        list->refresh(FXuint(-1));
        app.runChores();
        list->layout();
    }
    void TearDown() override {
        delete list;
        browser = nullptr;
    }
    FXKIconItem* item(int i) {
        int n = 0;
        for (FXKBrowserViewIterator it = list->itemsBegin(); it != list->itemsEnd(); ++it, ++n)
            if (n == i)
                return dynamic_cast<FXKIconItem*>(it.element());
        return nullptr;
    }
    long key(FXuint code) {
        FXEvent e = keyEvent(code);
        return list->handle(list, FXSEL(SEL_KEYPRESS, 0), &e);
    }
    void type(const char* text) { list->getEditor()->setText(FXString(text)); }
    FXKIconGroup* group() { return dynamic_cast<FXKIconGroup*>(list->getElements().at(0)); }
    bool checked(int i) { return browser->hasState(FXKBrowser::STATE_CHECKED, item(i)->getItem()); }
    void check(int i, bool on) {
        browser->setItemState(FXKBrowser::STATE_CHECKED, item(i)->getItem(), on, true);
        app.runChores();
    }

    TestApp app;
    FXMainWindow main{&app, "main"};
    FXFixedMeasure font{8, 16, 12};
    Processor::Ref<IconBrowser> browser;
    FXKIconList* list = nullptr;
    EditTarget target;
};

TEST_F(IconEdit, CommitGoesToTheTargetWhichMayRefuse) {
    make(0, FXKIconList::STYLE_DETAILS);
    struct Case {
        const char* typed;
        FXuint key;
        bool accept;
        const char* text;              // the item's text afterwards
        std::vector<std::string> told; // what the target heard
    } cases[] = {
        {"alpha", TK_KEY_Return, true, "alpha", {}},           // unchanged: nothing sent
        {"omega", TK_KEY_Escape, true, "alpha", {}},           // cancelled
        {"omega", TK_KEY_KP_Enter, false, "alpha", {"omega"}}, // refused: the old text again
        {"omega", TK_KEY_Return, true, "omega", {"omega"}},    // taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        target.told.clear();
        target.accept = c.accept;
        list->editItem(item(0)->getItem(), 0);
        ASSERT_TRUE(list->isEditing());
        EXPECT_EQ(list->getEditor()->getText(), FXString(item(0)->getColumnText(0).toUTF8()));
        EXPECT_EQ(list->getEditor()->getSelEndPos() - list->getEditor()->getSelStartPos(),
                  list->getEditor()->getLength()); // all of it selected
        list->editItem(item(1)->getItem(), 0);     // one edit at a time
        EXPECT_TRUE(list->getEditedItem()->isEqual(item(0)->getItem()));
        type(c.typed);
        EXPECT_EQ(key(c.key), 1);
        EXPECT_FALSE(list->isEditing());
        EXPECT_FALSE(list->getEditor()->shown());
        EXPECT_EQ(item(0)->getColumnText(0).toUTF8(), FXString(c.text));
        EXPECT_EQ(target.told, c.told);
    }
}

TEST_F(IconEdit, OtherKeysGoToTheEditorAndAPressCommits) {
    make(0, FXKIconList::STYLE_DETAILS);
    list->editItem(item(1)->getItem(), 0);
    list->getEditor()->setCursorPos(list->getEditor()->getLength());
    FXEvent e = keyEvent('x');
    e.text = "x";
    list->handle(list, FXSEL(SEL_KEYPRESS, 0), &e);
    EXPECT_EQ(list->getEditor()->getText(), FXString("x")); // the selected text is replaced
    FXEvent press = pointerEvent(10, 10);
    EXPECT_EQ(list->handle(list, FXSEL(SEL_LEFTBUTTONPRESS, 0), &press), 1);
    EXPECT_FALSE(list->isEditing());
    EXPECT_EQ(target.told, (std::vector<std::string>{"x"}));
}

TEST_F(IconEdit, DeletingTheEditedItemEndsTheEditWithoutCommit) {
    make(0, FXKIconList::STYLE_DETAILS);
    list->editItem(item(2)->getItem(), 0);
    type("changed");
    std::unique_ptr<FXKBrowserItem> gone(item(2)->getItem()->clone());
    list->handle(browser.Get(), FXSEL(SEL_DELETED, FXKDocument::ID_NOTIFY), gone.get());
    EXPECT_FALSE(list->isEditing());
    EXPECT_EQ(list->getEditedItem(), nullptr);
    EXPECT_TRUE(target.told.empty());
}

TEST_F(IconEdit, TheEditorsPlaceByStyle) {
    // DETAILS: at least the default width, but short of the viewport's edge.
    make(0, FXKIconList::STYLE_DETAILS);
    list->editItem(item(0)->getItem(), 0);
    list->layout();
    FXKIconListEditFiled* ed = list->getEditor();
    EXPECT_TRUE(ed->shown());
    EXPECT_GE(ed->getWidth(),
              std::min(list->getEditorDefaultWidth(), list->getViewportWidth() - 1 - ed->getX()));
    EXPECT_LE(ed->getX() + ed->getWidth(), list->getViewportWidth() - 1);
    // A partial repaint frames the editor in black, one pixel outside it.
    FXKRect band(ed->getX() - 1, ed->getY() - 1, 30, 3);
    FXKRecordingDC dc(300, 200);
    dc.setClipRectangle(band);
    list->paint(dc, band);
    bool framed = false;
    for (const FXKRecordedOp& op : dc.ops())
        framed = framed || (op.kind == FXKRecordedOp::FILL && op.color == 0xFF000000 &&
                            op.rect.y == ed->getY() - 1 && op.rect.x <= std::max(0, ed->getX() - 1));
    EXPECT_TRUE(framed) << dc.describe();
    list->endEdit(false);
    delete list;
    // TILES: no wider than the default width, centred on a taller text.
    make(0, FXKIconList::STYLE_TILES);
    list->editItem(item(0)->getItem(), 0);
    list->layout();
    FXKRect text = item(0)->getEditRect(0);
    FXKPoint p{text.x, text.y};
    item(0)->toWindow(p);
    ed = list->getEditor();
    EXPECT_LE(ed->getWidth(), list->getEditorDefaultWidth());
    ASSERT_GT(text.h, ed->getHeight());
    EXPECT_EQ(ed->getY(), p.y + (text.h - ed->getHeight()) / 2);
}

TEST_F(IconEdit, TriStateGroupsFollowTheirItems) {
    make(FXKIconList::ICONLIST_GROUP_CHECKBOXES | FXKIconList::ICONLIST_TRISTATE_GROUPS,
         FXKIconList::STYLE_DETAILS);
    ASSERT_NE(group(), nullptr);
    EXPECT_EQ(list->getGroupCheckState(group()), 0);
    // Checking items one by one: partly, then (the last) checked.
    check(0, true);
    EXPECT_EQ(group()->getCheckState(), 2);
    check(1, true);
    check(2, true);
    EXPECT_EQ(group()->getCheckState(), 1);
    // Unchecking one: partly checked again.
    check(1, false);
    EXPECT_EQ(group()->getCheckState(), 2);
    // Toggling a partly checked group unchecks it and all its items.
    list->handle(list, FXSEL(SEL_COMMAND, FXKBrowserView::ID_TOGGLE_GROUP_CHECK), group());
    app.runChores();
    EXPECT_EQ(group()->getCheckState(), 0);
    EXPECT_FALSE(checked(0) || checked(1) || checked(2));
    // Toggling again checks everything.
    list->handle(list, FXSEL(SEL_COMMAND, FXKBrowserView::ID_TOGGLE_GROUP_CHECK), group());
    app.runChores();
    EXPECT_EQ(group()->getCheckState(), 1);
    EXPECT_TRUE(checked(0) && checked(1) && checked(2));
}

TEST_F(IconEdit, MarkAndUnmarkAllUseTheKeyActionSet) {
    make(0, FXKIconList::STYLE_DETAILS);
    browser->setOptions(0); // several items may be selected
    browser->setEnabled(item(1)->getItem(), false, false);
    struct Case {
        FXuint mode;
        FXuint set;
    } cases[] = {{0, FXKBrowser::STATE_SELECTED}, {1, FXKBrowser::STATE_CHECKED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        browser->setKeyActionMode(c.mode);
        EXPECT_EQ(list->handle(list, FXSEL(SEL_COMMAND, FXKIconList::ID_MARK_ALL), nullptr), 1);
        app.runChores();
        // Only the items that can be activated.
        EXPECT_TRUE(browser->hasState(c.set, item(0)->getItem()));
        EXPECT_FALSE(browser->hasState(c.set, item(1)->getItem()));
        EXPECT_TRUE(browser->hasState(c.set, item(2)->getItem()));
        browser->setItemState(c.set, item(1)->getItem(), true, true);
        EXPECT_EQ(list->handle(list, FXSEL(SEL_COMMAND, FXKIconList::ID_UNMARK_ALL), nullptr), 1);
        app.runChores();
        // Every item, those that cannot be activated too.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(browser->hasState(c.set, item(i)->getItem())) << i;
    }
    EXPECT_EQ(list->handle(list, FXSEL(SEL_UPDATE, FXKIconList::ID_MARK_ALL), nullptr), 1);
}

} // namespace
