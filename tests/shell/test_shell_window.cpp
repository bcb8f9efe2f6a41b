// The shell window without a display: command records, verbs, menus, panes,
// placement, the layout registry inside the window and its settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/fxmenu.h"
#include "platform/toolkit/fxsettings.h"
#include "shell/shell_window.h"
#include "tests/shell/test_layout.h"

using namespace FX;
using kvtest::LayoutLog;
using kvtest::TestLayout;

namespace {

// Counts showAbout.
class CountingWindow : public FXKShellWindow {
public:
    CountingWindow(FXApp* app, FXuint options) : FXKShellWindow(app, "shell", nullptr, nullptr, options) {}
    // The base method is not called: the test needs to know just that the verb arrived here.
    void showAbout() override { abouts++; }
    int abouts = 0;
};

// A verb handler that leaves a trace. Execute returns 9, a value unlike the 1 of a handled
// message, so a test can tell whether the handler's result was passed on.
class Logged : public Processor::VerbHandler {
public:
    explicit Logged(std::vector<std::string>& log) : log_(log) {}
    uint32_t Execute(const std::string&) override {
        log_.push_back("ran");
        return 9;
    }
    void Update(Processor::VerbControl*) override {}

private:
    // Borrowed from the test body, where it is a local. Execute alone touches it, so the handler
    // may be destroyed after the log but must not run then.
    std::vector<std::string>& log_;
};

class ShellWindow : public ::testing::Test {
protected:
    FXToolkitApp app{"", ""};
    CountingWindow* window = nullptr;
    // The destructor body runs before the members are destroyed, so the window is gone before its
    // app. A test that deletes the window itself must set the pointer to null or make a new one.
    ~ShellWindow() override { delete window; }
    // Overwrites the pointer without deleting an earlier window, so the caller has to do that
    // first.
    CountingWindow* make(FXuint options = 0) { return window = new CountingWindow(&app, options); }
};

struct Rect {
    FXint x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
// Lets a failed EXPECT_EQ print the rectangles in readable form.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}
// A null window gives -1 in all four fields, which is how the placement table says that a pane is
// not there.
Rect rectOf(const FXWindow* w) {
    return w ? Rect{w->getX(), w->getY(), w->getWidth(), w->getHeight()} : Rect{-1, -1, -1, -1};
}

} // namespace

TEST_F(ShellWindow, RecordsByKey) {
    make();
    ShellCommand* first = window->createCommand("entry", 5);
    window->registerCommand(nullptr, first);
    // Registering the same record twice leaves one entry and must not delete the record.
    window->registerCommand(nullptr, first);
    EXPECT_EQ(window->getNumCommands(), 1u);
    window->registerCommand(nullptr, window->createCommand("other", 3));
    // The same key in a new record replaces the first one and goes to the back of the list. The
    // pointer first must not be used after the registration below.
    ShellCommand* second = window->createCommand("entry", 5);
    window->registerCommand(nullptr, second);
    ASSERT_EQ(window->getNumCommands(), 2u);
    EXPECT_EQ(window->listCommands().back(), second);
    EXPECT_EQ(window->findCommand("entry", 5), second);
    // The ids 5 and 3 are registered, so the next one is 6. Asking again gives 7 although 6 was
    // not used.
    EXPECT_EQ(window->nextCommandId(), 6u);
    EXPECT_EQ(window->nextCommandId(), 7u);
    // A command without a name is refused, with null as the answer and nothing added.
    EXPECT_EQ(window->registerNamedCommand(nullptr, window->createCommand("", 9)), nullptr);
    EXPECT_EQ(window->findCommand("", 9), nullptr);
    window->removeCommand(second);
    EXPECT_EQ(window->findCommand("entry", 5), nullptr);
}

TEST_F(ShellWindow, ItemQueries) {
    make();
    ShellCommand* record = window->createCommand("entry", 1);
    record->setPropertyNarrow("help", "some help");
    record->setPropertyNarrow("icon_small", "no_such_icon.png");
    window->registerCommand(nullptr, record);
    EXPECT_EQ(window->getItemTitle("entry", 1), FXWString::fromLatin1("Untitled"));
    EXPECT_EQ(window->getItemTitle("missing", 1), FXWString::fromLatin1("Untitled"));
    // Changed after registration: the window reads the record at each query, so the new title
    // shows without registering again.
    record->setPropertyNarrow("title", "Entry");
    EXPECT_EQ(window->getItemTitle("entry", 1), FXWString::fromLatin1("Entry"));
    EXPECT_EQ(window->getItemHelp("entry", 1), FXWString::fromLatin1("some help"));
    EXPECT_TRUE(window->getItemDescription("entry", 1).empty());
    // An icon that does not load, a size without a property, a missing record.
    EXPECT_EQ(window->getItemIcon("entry", 1, 0), nullptr);
    EXPECT_EQ(window->getItemIcon("entry", 1, 4), nullptr);
    EXPECT_EQ(window->getItemOverlay("entry", 1, 2), nullptr);
    EXPECT_EQ(window->getItemIcon("missing", 1, 0), nullptr);
}

TEST_F(ShellWindow, BuiltInVerbsAreBoundToTheWindow) {
    make();
    struct Case {
        const char* verb;
        FXuint message;
    };
    const Case cases[] = {
        {"about", FXKShellWindow::ID_ABOUT},
        {"help_context", FXKShellWindow::ID_HELP_CONTEXT},
        {"user_manual", FXKShellWindow::ID_USER_MANUAL},
        {"web_support", FXKShellWindow::ID_WEB_SUPPORT},
        {"web_product", FXKShellWindow::ID_WEB_PRODUCT},
        {"exit", FXKShellWindow::ID_EXIT},
    };
    for (const Case& c : cases) {
        // Both are filled by reference. They are reset in each round so that a result left from
        // the round before cannot pass for a new one.
        FXObject* target = nullptr;
        FXuint message = 0;
        ASSERT_TRUE(window->findVerbBinding(window->getVerbId(c.verb), target, message)) << c.verb;
        EXPECT_EQ(target, window) << c.verb;
        EXPECT_EQ(message, c.message) << c.verb;
    }
    EXPECT_TRUE(window->isVerbBound(window->getVerbId("toggle_taskbar")));
    // "execute" has no binding to a target. The menu test depends on that, since such a verb makes
    // its menu command a view control.
    EXPECT_FALSE(window->isVerbBound(window->getVerbId("execute")));
    window->executeVerb("about");
    EXPECT_EQ(window->abouts, 1);
    // The task bar stays null: its verb does nothing.
    window->executeVerb("toggle_taskbar");
}

TEST_F(ShellWindow, RunAndExecuteVerbMessages) {
    make();
    // Both messages carry the verb name as a UTF-16 string in their data pointer. Without a name
    // each answers 1 and runs nothing. With one, ID_RUN_VERB still answers 1, while
    // ID_EXECUTE_VERB returns the handler's own 9.
    std::vector<std::string> log;
    window->registerVerb("mine", new Logged(log));
    const char16_t name[] = u"mine";
    for (FXuint id : {FXuint(FXKShellWindow::ID_RUN_VERB), FXuint(FXKShellWindow::ID_EXECUTE_VERB)})
        EXPECT_EQ(window->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr), 1) << id;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window->handle(nullptr, FXSEL(SEL_COMMAND, FXKShellWindow::ID_RUN_VERB), (void*)name), 1);
    EXPECT_EQ(window->handle(nullptr, FXSEL(SEL_COMMAND, FXKShellWindow::ID_EXECUTE_VERB), (void*)name), 9);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ShellWindow, ToggleStatusbarActsOnTheBarOfTheMoment) {
    make(SHELL_PANE_BOTTOMFRAME);
    // The layout makes the panes, so it has to be registered before createPanels.
    window->registerLayout("t", new TestLayout());
    window->createPanels();
    FXWindow* bar = window->getStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->shown());
    window->executeVerb("toggle_statusbar");
    EXPECT_FALSE(bar->shown());
    window->executeVerb("toggle_statusbar");
    EXPECT_TRUE(bar->shown());
    // The old bar goes with the other panes, and without a display none are made again, hence the
    // explicit createPanels. The pointer bar must not be used from here on.
    window->rebuildPanels();
    EXPECT_EQ(window->getStatusBar(), nullptr);
    window->createPanels();
    FXWindow* fresh = window->getStatusBar();
    ASSERT_NE(fresh, nullptr);
    // The verb has to look the bar up when it runs. One that had kept the first bar would now act
    // on a deleted window.
    window->executeVerb("toggle_statusbar");
    EXPECT_FALSE(fresh->shown());
}

TEST_F(ShellWindow, MenuPanes) {
    make();
    EXPECT_EQ(window->findMenuPane("entry"), nullptr);
    FXMenuPane* pane = window->createDefaultMenu();
    // A verb without a pane of its own gets the default menu. Once createVerbMenu has made one for
    // "entry", that one is found instead.
    EXPECT_EQ(window->findMenuPane("entry"), pane);
    FXMenuPane* own = window->createVerbMenu("entry");
    EXPECT_EQ(window->findMenuPane("entry"), own);
    EXPECT_NE(window->createVerbMenu("entry"), own);
    EXPECT_NE(window->createDefaultMenu(), nullptr);

    // An empty verb: nothing in an empty pane, one separator after an entry.
    FXMenuPane* menu = window->createDefaultMenu();
    VerbDefinition none;
    EXPECT_EQ(window->addMenuCommand(menu, none), nullptr);
    VerbDefinition def;
    def.verb = "execute";
    def.title = FXWString::fromLatin1("Run");
    def.help = FXWString::fromLatin1("Runs it");
    def.flags = VERB_FLAG_DEFAULT;
    FXWindow* command = window->addMenuCommand(menu, def);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(isMenuDefault(command));
    // The command reports to the verb core, with the verb's id as its selector.
    EXPECT_EQ(command->getTarget(), window->getVerbCore());
    EXPECT_EQ(command->getSelector(), window->getVerbId("execute"));
    EXPECT_EQ(static_cast<FXMenuCommand*>(command)->getHelpText(), FXString("Runs it"));
    EXPECT_TRUE(getWindowFlags(command) & TK_FLAG_VIEW_CONTROL);
    EXPECT_NE(dynamic_cast<FXMenuSeparator*>(window->addMenuCommand(menu, none)), nullptr);
    // A verb bound to a target is no view control.
    def.verb = "about";
    def.flags = VERB_FLAG_NO_BROWSER - VERB_FLAG_NO_BROWSER;
    EXPECT_FALSE(getWindowFlags(window->addMenuCommand(menu, def)) & TK_FLAG_VIEW_CONTROL);
    // The entry for "execute", the separator and the entry for "about". The empty verb given to
    // the empty pane added nothing.
    EXPECT_EQ(menu->numChildren(), 3);

    // Standard menus: the toolbars cascade, the icon-view pane.
    auto* toolbars = dynamic_cast<FXMenuCascade*>(window->createNamedStandardMenu(menu, "zml:toolbar"));
    ASSERT_NE(toolbars, nullptr);
    EXPECT_EQ(toolbars->getMenu(), window->getToolbarsPane());
    // "iconview" makes no new window and so returns null, yet it has an effect: the pane passed in
    // becomes the view menu pane.
    EXPECT_EQ(window->createNamedStandardMenu(menu, "iconview"), nullptr);
    EXPECT_EQ(window->getViewMenuPane(), menu);
    EXPECT_EQ(window->createNamedStandardMenu(menu, "other"), nullptr);
    EXPECT_EQ(FXKShellWindow::getMenuPane(toolbars), window->getToolbarsPane());
    EXPECT_EQ(FXKShellWindow::getMenuPane(command), nullptr);
}

TEST_F(ShellWindow, MenubarTitlesNeedATopFrame) {
    make();
    auto* layout = new TestLayout();
    // The test keeps its pointer to the registered layout, so it can switch the top frame on
    // between two calls.
    layout->makeTop = false;
    window->registerLayout("none", layout);
    // The menubar lives in the top frame. While the layout makes none there is no place for a
    // title, and the call returns null.
    EXPECT_EQ(window->addMenuTitle(FXWString::fromLatin1("File")), nullptr);
    layout->makeTop = true;
    // The failed attempt is not remembered: the next call makes the top frame and the menubar on
    // demand, without createPanels.
    FXMenuTitle* title = window->addMenuTitle(FXWString::fromLatin1("File"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParent(), window->getMenubar());
    EXPECT_EQ(window->getMenubar()->getParent(), window->getTopFrame());
    VerbDefinition def;
    def.title = FXWString::fromLatin1("More");
    FXMenuCascade* cascade = window->addMenuCascade(title, def);
    ASSERT_NE(cascade, nullptr);
    EXPECT_EQ(cascade->getParent(), title->getMenu());
    // Without a title there is no menu to put the cascade into.
    EXPECT_EQ(window->addMenuCascade(nullptr, def), nullptr);
}

TEST_F(ShellWindow, GroupFontsByWholeDescription) {
    make();
    FXFontDescW a;
    window->getDefaultFontDesc(a);
    FXFontDescW b = a;
    b.face[0] = u'X';
    b.face[1] = 0;
    FXFontDescW c = b;
    // The face name ends at index 1, so index 5 lies behind it and b and c mean the same font. A
    // comparison of the raw bytes would make two fonts where one is to be shared.
    c.face[5] = u'q'; // after the terminator
    EXPECT_EQ(window->getFont(b), window->getFont(c));
    EXPECT_NE(window->getFont(a), window->getFont(b));
}

namespace {

struct Placement {
    const char* what;
    FXuint options;
    // Adjusts the test layout before it is registered and makes its panes.
    std::function<void(TestLayout&)> setup;
    FXint width;
    Rect top, side, main, bottom;
};

} // namespace

TEST_F(ShellWindow, PanesArePlacedByOptionsAndHints) {
    const Rect none{-1, -1, -1, -1};
    // In the case with all four panes the frames take the full width, and 300 - 20 - 30 = 250 is
    // left for side and main, which share the width as 50 and 400 - 50 = 350. A side panel with
    // LAYOUT_FILL_X gets half the width rounded down: of 401 it takes 200 and main 201. A centred
    // one 40 high starts at (300 - 40) / 2 = 130.
    const Placement cases[] = {
        {"main alone", SHELL_PANE_MAINPANEL, [](TestLayout&) {}, 400, none, none, {0, 0, 400, 300}, none},
        {"side half",
         SHELL_PANE_SIDEPANEL | SHELL_PANE_MAINPANEL,
         [](TestLayout& l) { l.sideHints = LAYOUT_FILL_X | LAYOUT_FILL_Y; },
         401,
         none,
         {0, 0, 200, 300},
         {200, 0, 201, 300},
         none},
        {"right top frame of width 0",
         SHELL_PANE_TOPFRAME | SHELL_PANE_MAINPANEL,
         [](TestLayout& l) {
             l.topHints = LAYOUT_RIGHT;
             // A frame of width 0 at the right edge starts at 400 - 0 = 400. It still takes its
             // height of 20, so the main panel begins below it.
             l.topWidth = 0;
         },
         400,
         {400, 0, 0, 20},
         none,
         {0, 20, 400, 280},
         none},
        {"all four",
         0xF0000000,
         [](TestLayout&) {},
         400,
         {0, 0, 400, 20},
         {0, 20, 50, 250},
         {50, 20, 350, 250},
         {0, 270, 400, 30}},
        {"centred side",
         SHELL_PANE_SIDEPANEL | SHELL_PANE_MAINPANEL,
         [](TestLayout& l) { l.sideHints = LAYOUT_CENTER_Y; },
         400,
         none,
         {0, 130, 50, 40},
         {50, 0, 350, 300},
         none},
        {"side filling down",
         SHELL_PANE_SIDEPANEL | SHELL_PANE_MAINPANEL,
         [](TestLayout& l) { l.sideHints = 0; },
         400,
         none,
         {0, 0, 50, 300},
         {50, 0, 350, 300},
         none},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the window of the round before, since make would just overwrite the pointer. In
        // the first round it is null and the delete does nothing.
        delete window;
        make(c.options);
        auto* layout = new TestLayout();
        c.setup(*layout);
        window->registerLayout("t", layout);
        window->createPanels();
        window->position(0, 0, c.width, 300);
        // Called by hand, so that the rectangles are up to date when they are read.
        window->layout();
        EXPECT_EQ(rectOf(window->getTopFrame()), c.top);
        EXPECT_EQ(rectOf(window->getSidePanel()), c.side);
        EXPECT_EQ(rectOf(window->getMainPanel()), c.main);
        EXPECT_EQ(rectOf(window->getBottomFrame()), c.bottom);
    }
}

TEST_F(ShellWindow, DefaultSizeSumsThePanes) {
    // The options that ask for all four panes, as in the placement test.
    make(0xF0000000);
    window->registerLayout("t", new TestLayout());
    window->createPanels();
    // Width: the wider of the frames (30, 10) and side + main (50 + 70).
    EXPECT_EQ(window->getDefaultWidth(), 120);
    // Height: top 20 + bottom 30 + the taller of side 40 and main 60.
    EXPECT_EQ(window->getDefaultHeight(), 110);
}

TEST_F(ShellWindow, LayoutsInsideTheWindow) {
    make(SHELL_PANE_MAINPANEL);
    LayoutLog logA, logB, logA2;
    auto* a = new TestLayout(&logA);
    // The number returned is the place of the name: 1 for "a", 2 for "b", and 1 again when "a" is
    // replaced. The first layout registered becomes current and is activated, while later ones
    // wait to be selected.
    EXPECT_EQ(window->registerLayout("a", a), 1);
    EXPECT_EQ(window->getCurrentLayout(), a);
    EXPECT_EQ(logA.activated, 1);
    EXPECT_EQ(window->registerLayout("b", new TestLayout(&logB)), 2);
    EXPECT_EQ(window->getCurrentLayout(), a);
    auto* a2 = new TestLayout(&logA2);
    EXPECT_EQ(window->registerLayout("a", a2), 1);
    EXPECT_EQ(logA.deleted, 1);
    EXPECT_EQ(window->getCurrentLayout(), a2);
    // The replacement takes over as the current layout without a call to activate.
    EXPECT_EQ(logA2.activated, 0);

    window->createPanels();
    // A pane's name is the layout's name followed by the pane's own, so the same pane has
    // different names under "a" and "b".
    EXPECT_EQ(window->getPanelNames().back(), FXWString::fromLatin1("aHFRAME"));
    // A name no layout has is ignored, and the current layout stays.
    window->selectLayoutByName("nope");
    EXPECT_EQ(window->getCurrentLayoutName(), "a");
    window->selectLayoutByName("b");
    EXPECT_EQ(logA2.deactivated, 1);
    EXPECT_EQ(logB.activated, 1);
    EXPECT_EQ(window->getMainPanel(), nullptr); // torn down: no display, nothing made again
    window->createPanels();
    EXPECT_EQ(window->getPanelNames().back(), FXWString::fromLatin1("bHFRAME"));
    // The settings name is the pane's name too, which keeps the settings of one layout's pane
    // apart from the other's.
    EXPECT_EQ(FXWindowSettings::getSettingsName(window->getMainPanel()), FXString("bHFRAME"));
    delete window; // while the logs live
    // Keeps the fixture's destructor from deleting the window a second time.
    window = nullptr;
    EXPECT_EQ(logA2.deleted, 1);
    EXPECT_EQ(logB.deleted, 1);
}

TEST_F(ShellWindow, LayoutModeSetting) {
    FXSettings settings;
    FXSettingsAdapter store(settings);
    app.setSettingsStore(&store);
    make();
    // The unregistered default (none here) writes the empty text.
    EXPECT_EQ(window->writeSettings(), 1);
    // The fallback "unset" would show up if the entry were missing, so this proves that an empty
    // text was really written.
    EXPECT_STREQ(settings.readStringEntry("MAIN", "LAYOUTMODE", "unset"), "");
    window->registerLayout("a", new TestLayout());
    window->registerLayout("b", new TestLayout());
    window->selectLayoutByName("b");
    window->writeSettings();
    EXPECT_STREQ(settings.readStringEntry("MAIN", "LAYOUTMODE", ""), "b");

    delete window;
    make();
    // A new window on the same store, like the next start of the program. Both layouts are
    // registered before the settings are read, because selecting a name that is not registered
    // does nothing. Until then "a" is current as the first one.
    window->registerLayout("a", new TestLayout());
    window->registerLayout("b", new TestLayout());
    EXPECT_EQ(window->getCurrentLayoutName(), "a");
    EXPECT_EQ(window->readSettings(), 1);
    EXPECT_EQ(window->getCurrentLayoutName(), "b");
    // The store is a local of this test while the app belongs to the fixture, so the app must let
    // go of it before the test ends.
    app.setSettingsStore(nullptr);
}
