// The calls the layer adds to applications, windows and widgets, headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"

using namespace FX;

namespace {

// The lookup result is dereferenced straight away, so the name has to stay one of the built-in
// images. The tests below also count on this picture being 9 pixels wide and 27 high.
const FXBuiltinImage& somePNG() { return *findBuiltinImage("treeexpandcollapse_res"); }

// Plays an archive with a single entry. Any other name is refused with bytes left untouched; the
// one it knows yields a copy of the built-in picture's data. The name is turned into a
// std::string, so it must not be null.
bool archiveReader(const char* name, std::vector<unsigned char>& bytes) {
    if (std::string(name) != "from_archive.png")
        return false;
    const unsigned char* d = static_cast<const unsigned char*>(somePNG().data);
    bytes.assign(d, d + somePNG().size);
    return true;
}

TEST(AppImages, ByNameFromArchiveBuiltinsAndTheBootDisk) {
    FXToolkitApp app("calls", "test");
    // The resource archive, through the reader the runtime installs.
    EXPECT_EQ(app.loadImageByName("from_archive.png"), nullptr);
    // The reader is set on the class rather than on app, so it stays in force until it is set back
    // to null below. The same name was refused just before, which shows that the image really
    // comes through the reader.
    FXToolkitApp::setResourceReader(archiveReader);
    FXImage* archived = app.loadImageByName("from_archive.png");
    ASSERT_NE(archived, nullptr);
    EXPECT_EQ(archived->getWidth(), 9);
    EXPECT_EQ(getToolkitImageOptions(archived), FXuint(TK_IMAGE_DEFAULT)); // options 0 became the default
    app.freeImage(archived);
    FXToolkitApp::setResourceReader(nullptr);
    // The layer's own images.
    FXIcon* builtin = app.loadIconByName("checkbox_res");
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(getToolkitImageOptions(builtin), FXuint(TK_ICON_DEFAULT));
    app.freeImage(builtin);
    // A file of the boot disk (the directory the tests run in).
    std::string name = "tkdisk" + std::to_string(getpid()) + ".png";
    // The file name is relative and carries the process id, so test processes sharing a working
    // directory do not overwrite each other's file. It is closed before the load because fwrite
    // may still hold bytes in its buffer.
    FILE* f = fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(somePNG().data, 1, somePNG().size, f);
    fclose(f);
    FXImage* fromDisk = app.loadImageByName(name.c_str(), TK_IMAGE_KEEP);
    // Removed before the assertion, since a failing ASSERT_NE returns from the test at once and
    // would leave the file behind.
    remove(name.c_str());
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_EQ(getToolkitImageOptions(fromDisk), FXuint(TK_IMAGE_KEEP));
    app.freeImage(fromDisk);
    // Names that could leave the disk, and missing ones, give nothing.
    EXPECT_EQ(app.loadImageByName("../etc/passwd"), nullptr);
    EXPECT_EQ(app.loadIconByName("no_such_image.png"), nullptr);
    EXPECT_EQ(app.loadImageByName(nullptr), nullptr);
}

TEST(AppImages, FromDataOfAKnownSize) {
    FXToolkitApp app("calls", "test");
    FXImage* image = app.loadImage(somePNG().data, somePNG().size);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getHeight(), 27);
    app.freeImage(image);
    FXIcon* icon = app.loadIcon(somePNG().data, somePNG().size, 0, FXRGB(255, 0, 255));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(getToolkitImageOptions(icon), FXuint(TK_ICON_DEFAULT));
    app.freeImage(icon);
    EXPECT_EQ(app.loadImage(somePNG().data, somePNG().size / 2), nullptr); // cut short
    // Freeing null has no result to compare; the test passes if the call simply returns.
    app.freeImage(nullptr);
}

TEST(AppWindows, MainWindowAndRemoveRoot) {
    FXToolkitApp app("calls", "test");
    FXWindow* root = app.getRootWindow();
    EXPECT_EQ(app.getMainWindow(0), root); // no main window: the root
    EXPECT_EQ(app.getMainWindow(1), root);
    FXMainWindow* owner = new FXMainWindow(&app, "owner");
    FXWindow* dialog = new FXDialogBox(owner, "top");
    // With 0 the main window is found although nothing is shown yet. With 1 only shown windows
    // count, so the next line still gets the root.
    EXPECT_EQ(app.getMainWindow(0), owner);
    EXPECT_EQ(app.getMainWindow(1), root); // nothing shown
    dialog->show();
    EXPECT_EQ(app.getMainWindow(1), dialog); // a shown top-level window can own a dialog
    owner->show();
    // The dialog is shown as well by now, yet the shown main window is preferred to it.
    EXPECT_EQ(app.getMainWindow(1), owner);
    // This leaves the root without children, so even the query for shown windows falls back to the
    // root. Neither owner nor dialog is used from here on.
    app.removeRoot();
    EXPECT_EQ(root->getFirst(), nullptr);
    EXPECT_EQ(app.getMainWindow(1), root);
}

// The hook is a plain function and cannot capture a test's locals, so it leaves a copy of the
// request here for the test to inspect.
FXToolkitApp::showHelpParams lastHelp;
bool popupHook(FXToolkitApp*, const FXToolkitApp::showHelpParams& request) {
    lastHelp = request;
    return true;
}

TEST(AppHelp, PopupRequestsGoToTheHookOthersAreRefused) {
    FXToolkitApp app("calls", "test");
    EXPECT_FALSE(app.hasHelp());
    FXToolkitApp::showHelpParams request;
    request.text = FXWString(u"Some help");
    request.x = 30;
    request.flags = FXToolkitApp::TK_HELP_POPUP;
    EXPECT_FALSE(app.showHelp(request)); // no pop-up installed
    FXToolkitApp::setHelpPopupHook(popupHook);
    EXPECT_TRUE(app.showHelp(request));
    EXPECT_EQ(lastHelp.text, FXWString(u"Some help"));
    EXPECT_EQ(lastHelp.x, 30);
    // The hook is still installed at this point, so the refusal can only come from the missing
    // pop-up flag.
    request.flags = 0; // a help-file request: nobody shows help files here
    EXPECT_FALSE(app.showHelp(request));
    // The hook is shared by the whole class, so it is cleared to keep later tests from reaching
    // popupHook.
    FXToolkitApp::setHelpPopupHook(nullptr);
}

// A toolkit composite that records what it is told and what it paints.
class Recorder : public FXKShowNotify<FXComposite>, public FXToolkitWindow {
    FXDECLARE(Recorder)
public:
    Recorder(FXComposite* parent, FXint x, FXint y, FXint w, FXint h, FXColor colour)
        : FXKShowNotify<FXComposite>(parent, LAYOUT_EXPLICIT, x, y, w, h), colour_(colour) {
        flags |= FLAG_SHOWN; // a bare composite starts hidden
    }
    // Each of the three handlers notes its event first and then returns what the inherited handler
    // answers, so recording does not change how the message is handled.
    long onDisplayChangedHere(FXObject* s, FXSelector sel, void* p) {
        events.push_back("display");
        return onDisplayChanged(s, sel, p);
    }
    long onSettingChangedHere(FXObject* s, FXSelector sel, void* p) {
        events.push_back("setting");
        return onSettingChanged(s, sel, p);
    }
    long onParentShownHere(FXObject* s, FXSelector sel, void* p) {
        // The data pointer serves as a flag here: non-null means the parent is shown, null means
        // it is hidden.
        events.push_back(p ? "parent shown" : "parent hidden");
        return onParentShown(s, sel, p);
    }
    // Each call makes exactly one fill in the pane's own colour. In a recording context the number
    // of operations is therefore the number of panes painted, and the colour tells which pane made
    // each one.
    void paint(FXKDC& dc, const FXKRect& r) override {
        dc.setForeground(colour_);
        dc.fillRectangle(r);
    }
    std::vector<std::string> events;

protected:
    // FXIMPLEMENT generates a factory that creates the object without arguments, so a default
    // constructor must exist; colour_ then keeps its initial 0.
    Recorder() {}

private:
    FXColor colour_ = 0;
};

FXDEFMAP(Recorder)
RecorderMap[] = {
    FXMAPFUNC(TK_SEL_DISPLAY_CHANGED, 0, Recorder::onDisplayChangedHere),
    FXMAPFUNC(TK_SEL_SETTING_CHANGED, 0, Recorder::onSettingChangedHere),
    FXMAPFUNC(SEL_COMMAND, TK_ID_PARENT_SHOWN, Recorder::onParentShownHere),
};
// FXComposite is named as the base, so a message missing from RecorderMap goes on to FXComposite's
// handler. A notice that should be recorded therefore needs its own entry in the map.
FXIMPLEMENT(Recorder, FXComposite, RecorderMap, ARRAYNUMBER(RecorderMap))

TEST(Messages, DisplayAndSettingChangesReachEveryWindow) {
    FXToolkitApp app("calls", "test");
    FXMainWindow* main = new FXMainWindow(&app, "main");
    Recorder* outer = new Recorder(main, 0, 0, 50, 50, 0);
    // Nested inside outer to show that the notices go deeper than the main window's direct
    // children. Comparing whole lists also proves that each window hears each notice once, in the
    // order sent.
    Recorder* inner = new Recorder(outer, 0, 0, 10, 10, 0);
    app.sendDisplayChanged();
    app.sendSettingChanged();
    std::vector<std::string> want = {"display", "setting"};
    EXPECT_EQ(outer->events, want);
    EXPECT_EQ(inner->events, want);
    // A number copied from the original build (81) binds nothing.
    EXPECT_EQ(inner->handle(&app, FXSEL(81, 0), nullptr), 0);
}

TEST(Messages, ShowingACompositeTellsItsChildrenAndCompositesPassItOn) {
    FXToolkitApp app("calls", "test");
    FXMainWindow* main = new FXMainWindow(&app, "main");
    Recorder* outer = new Recorder(main, 0, 0, 50, 50, 0);
    Recorder* middle = new Recorder(outer, 0, 0, 20, 20, 0);
    Recorder* leaf = new Recorder(middle, 0, 0, 10, 10, 0);
    outer->hide();
    EXPECT_EQ(middle->events, std::vector<std::string>{"parent hidden"});
    // The middle composite passes the notice on: hidden, as its parent is.
    EXPECT_EQ(leaf->events, std::vector<std::string>{"parent hidden"});
    outer->hide(); // already hidden: no second notice
    outer->show();
    EXPECT_EQ(middle->events, (std::vector<std::string>{"parent hidden", "parent shown"}));
    EXPECT_EQ(leaf->events, (std::vector<std::string>{"parent hidden", "parent shown"}));
    // A hidden composite tells its children "hidden" even when its parent shows.
    leaf->events.clear();
    // Hiding middle already sends leaf a notice, which is why the list is cleared again
    // afterwards. The single entry checked at the end then comes from sendParentShown alone.
    middle->hide();
    leaf->events.clear();
    sendParentShown(outer, true);
    EXPECT_EQ(leaf->events, std::vector<std::string>{"parent hidden"});
}

TEST(DrawingModel, CompositeDrawsItsTransparentChildrenIntoTheContext) {
    FXToolkitApp app("calls", "test");
    FXMainWindow* main = new FXMainWindow(&app, "main");
    Recorder* parent = new Recorder(main, 0, 0, 100, 100, FXRGB(1, 1, 1));
    Recorder* clear = new Recorder(parent, 10, 20, 30, 30, FXRGB(2, 2, 2));
    Recorder* solid = new Recorder(parent, 50, 50, 30, 30, FXRGB(3, 3, 3)); // has its own window: not drawn
    Recorder* nested = new Recorder(clear, 5, 5, 10, 10, FXRGB(4, 4, 4));
    setTransparent(clear);
    setTransparent(nested);
    (void)solid;
    FXKRecordingDC dc(100, 100);
    parent->doDraw(FXKRect(0, 0, 100, 100), dc);
    // The three fills are parent, clear and nested, each before the child that lies on top of it.
    // A fourth would mean that solid was drawn too.
    ASSERT_EQ(dc.ops().size(), 3u) << dc.describe();
    EXPECT_EQ(dc.ops()[0].color, FXRGB(1, 1, 1));
    EXPECT_EQ(dc.ops()[1].color, FXRGB(2, 2, 2));
    EXPECT_EQ(dc.ops()[1].rect, FXKRect(10, 20, 30, 30)); // in the parent's coordinates
    EXPECT_EQ(dc.ops()[2].color, FXRGB(4, 4, 4));
    // The offsets add up through the nesting: 10 + 5 = 15 across and 20 + 5 = 25 down.
    EXPECT_EQ(dc.ops()[2].rect, FXKRect(15, 25, 10, 10));
    EXPECT_EQ(dc.getOriginX(), 0); // the context is as it was
    EXPECT_FALSE(dc.hasClip());
    // A partial rectangle draws only the children it meets, clipped to it.
    dc.clearOps();
    // The area ends at x = 20 and y = 30. From clear, at (10, 20) and 30 x 30, that leaves 10 x
    // 10; from nested, at (15, 25) and 10 x 10, it leaves 5 x 5. The parent itself is not painted
    // by this call, so there are two operations.
    parent->paintTransChilds(dc, FXKRect(0, 0, 20, 30));
    ASSERT_EQ(dc.ops().size(), 2u) << dc.describe();
    EXPECT_EQ(dc.ops()[0].rect, FXKRect(10, 20, 10, 10));
    EXPECT_EQ(dc.ops()[1].rect, FXKRect(15, 25, 5, 5));
    // The plain window's drawing leaves the children out.
    dc.clearOps();
    parent->doDrawWindow(FXKRect(0, 0, 100, 100), dc);
    EXPECT_EQ(dc.ops().size(), 1u);
}

TEST(WindowOrder, LinkAfterAndBeforeMoveWithinTheParent) {
    FXToolkitApp app("calls", "test");
    FXMainWindow* main = new FXMainWindow(&app, "main");
    FXFrame* a = new FXFrame(main);
    FXFrame* b = new FXFrame(main);
    FXFrame* c = new FXFrame(main);
    // Spells the sibling list from first to last, one letter per window. Whatever is neither a nor
    // b is written as c, so main must have no other children.
    auto order = [&] {
        std::string s;
        for (FXWindow* w = main->getFirst(); w; w = w->getNext())
            s += w == a ? 'a' : (w == b ? 'b' : 'c');
        return s;
    };
    // The first argument is the window that moves and the second is the one it is placed next to:
    // abc becomes cab, then abc again, then bac.
    linkBefore(c, a);
    EXPECT_EQ(order(), "cab");
    linkAfter(c, b);
    EXPECT_EQ(order(), "abc");
    linkAfter(a, b);
    EXPECT_EQ(order(), "bac");
    // Declared after app, so it is destroyed before the application it belongs to.
    FXMainWindow other(&app, "other");
    FXFrame* stranger = new FXFrame(&other);
    linkBefore(a, stranger); // not a sibling: nothing moves
    linkAfter(a, a);
    EXPECT_EQ(order(), "bac");
}

TEST(Widgets, MenuMarksOnEveryKindOfCommand) {
    FXToolkitApp app("calls", "test");
    FXMainWindow* main = new FXMainWindow(&app, "main");
    FXMenuPane* pane = new FXMenuPane(main);
    FXKMenuCommand* command = new FXKMenuCommand(pane, "command");
    FXMenuCheck* box = new FXMenuCheck(pane, "box");
    FXMenuRadio* radio = new FXMenuRadio(pane, "radio");
    checkRadio(command);
    EXPECT_TRUE(isRadioChecked(command));
    EXPECT_FALSE(isChecked(command));
    // A command carries one mark at a time, either check or radio, and uncheck takes away only a
    // check mark.
    uncheck(command); // the check mark is not set: the radio mark stays
    EXPECT_TRUE(isRadioChecked(command));
    uncheckRadio(command);
    EXPECT_EQ(command->getMark(), FXKMenuCommand::MARK_NONE);
    check(command);
    EXPECT_TRUE(isChecked(command));
    command->handle(nullptr, FXSEL(SEL_COMMAND, FXWindow::ID_UNCHECK), nullptr); // stock message too
    EXPECT_FALSE(isChecked(command));
    check(box);
    EXPECT_TRUE(isChecked(box));
    uncheck(box);
    EXPECT_FALSE(isChecked(box));
    checkRadio(radio);
    EXPECT_TRUE(isRadioChecked(radio));
    uncheckRadio(radio);
    EXPECT_FALSE(isRadioChecked(radio));
    check(nullptr);
}

TEST(Widgets, MenuButtonStateCaptionIconAndExtendedOptions) {
    FXToolkitApp app("calls", "test");
    FXMainWindow* main = new FXMainWindow(&app, "main");
    FXKMenuButton* button = new FXKMenuButton(main, "combo");
    EXPECT_EQ(button->getState(), 0);
    button->setState(3);
    EXPECT_EQ(button->getState(), 3);
    button->setState(0);
    EXPECT_EQ(button->getState(), 0);

    FXImage* picture = app.loadIconByName("checkbox_res");
    ASSERT_NE(picture, nullptr);
    FXMenuPane* pane = new FXMenuPane(main);
    // The cast back is valid because loadIconByName returned an FXIcon; picture merely holds it
    // through the base type.
    FXMenuCommand* caption = new FXMenuCommand(pane, "caption", static_cast<FXIcon*>(picture));
    // No layout runs in this test, so the caption gets its size by hand; the icon is centred
    // within the height of 20 set here.
    caption->position(0, 0, 100, 20);
    FXKRecordingDC dc(100, 200);
    FXKRect r = drawMenuCaptionIcon(dc, caption);
    // The icon is 13 x 156, far taller than the caption, so centring gives (20 - 156) / 2 = -68
    // and the rectangle starts above the caption's top edge.
    EXPECT_EQ(r, FXKRect(3, (20 - 156) / 2, 13, 156));
    ASSERT_EQ(dc.ops().size(), 1u);
    EXPECT_EQ(dc.ops()[0].blend, FXuint(TK_ICON_NORMAL));
    caption->disable();
    dc.clearOps();
    drawMenuCaptionIcon(dc, caption);
    ASSERT_EQ(dc.ops().size(), 1u);
    EXPECT_EQ(dc.ops()[0].blend, FXuint(TK_ICON_SUNKEN)); // greyed while disabled
    FXMenuCommand* bare = new FXMenuCommand(pane, "bare");
    EXPECT_TRUE(drawMenuCaptionIcon(dc, bare).empty());

    // Extended options: a stock label keeps them beside it.
    FXLabel* label = new FXLabel(main, "label");
    EXPECT_EQ(getOptionsEx(label), 0u);
    setOptionsEx(label, 0x42);
    EXPECT_EQ(getOptionsEx(label), 0x42u);
    forgetOptionsEx(label);
    EXPECT_EQ(getOptionsEx(label), 0u);
    // The caption still refers to the icon, so it is deleted before the picture is freed.
    delete caption;
    app.freeImage(picture);
}

TEST(Widgets, ShellHelpAssociationsAndTopWindowPlacement) {
    FXToolkitApp app("calls", "test");
    FXMainWindow* main = new FXMainWindow(&app, "main", nullptr, nullptr, DECOR_ALL, 10, 20, 300, 200);
    FXButton* ok = new FXButton(main, "OK");
    FXButton* cancel = new FXButton(main, "Cancel");
    appendHelpAssoc(main, 0, ok, FXWString(u"Accepts."));
    appendHelpAssoc(main, 1, cancel, FXWString(u"Goes back."));
    EXPECT_EQ(findHelpAssoc(main, cancel), FXWString(u"Goes back."));
    // A window without an entry yields an empty string, even when it is the shell that holds the
    // associations.
    EXPECT_EQ(findHelpAssoc(main, main), FXWString());
    EXPECT_EQ(countHelpAssocs(main), 2);
    forgetHelpAssocs(main);
    EXPECT_EQ(findHelpAssoc(main, ok), FXWString());

    // Decorations widen the client rectangle and the inverse narrows it back.
    FXKRect r(100, 100, 200, 150);
    adjustWindowRect(main, r);
    EXPECT_EQ(r, FXKRect(100, 100, 200, 150)); // no window manager, no frame
    setFrameExtents(main, FXKFrameExtents{4, 4, 24, 4});
    adjustWindowRect(main, r);
    // The frame is 4 at the left, right and bottom and 24 at the top. So x = 100 - 4 = 96, y = 100
    // - 24 = 76, width = 200 + 4 + 4 = 208 and height = 150 + 24 + 4 = 178.
    EXPECT_EQ(r, FXKRect(96, 76, 208, 178));
    adjustWindowRect(main, r, true);
    EXPECT_EQ(r, FXKRect(100, 100, 200, 150));

    FXWindowPlacement p;
    p.rect = FXKRect(40, 50, 320, 240);
    setWindowPlacement(main, p, 0);
    FXWindowPlacement back = getWindowPlacement(main);
    EXPECT_EQ(back.rect, FXKRect(40, 50, 320, 240));
    EXPECT_EQ(back.showState, FXuint(TK_SHOW_NORMAL));

    forgetFrameExtents(main);
    // With the extents forgotten the adjustment adds nothing again, so r keeps the value the
    // inverse call gave it.
    adjustWindowRect(main, r);
    EXPECT_EQ(r, FXKRect(100, 100, 200, 150));
}

TEST(AppLoop, DispatchChoresRunsThePendingRefreshPass) {
    FXToolkitApp app("calls", "test");
    FXMainWindow* main = new FXMainWindow(&app, "main");
    Recorder* r = new Recorder(main, 0, 0, 10, 10, 0);
    // The result tells whether there was work to do: false while idle, true for the call that runs
    // the pending refresh, and false again once the mask has been used up.
    EXPECT_FALSE(app.dispatchChores());
    requestRefresh(r, 0x5);
    EXPECT_TRUE(app.dispatchChores());
    EXPECT_EQ(getPendingRefresh(r), 0u);
    EXPECT_FALSE(app.dispatchChores());
    EXPECT_FALSE(app.unfreeze()); // not created: no loop to wake
}

} // namespace
