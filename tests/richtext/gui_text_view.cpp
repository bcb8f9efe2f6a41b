// The formatted-text view on the display, driven by real FOX events: link
// clicks (target, verb, anchor), double and triple clicks, the copy keys,
// the context menu, scrolling by keys; and what it shows, read back and
// compared with a reference screenshot taken from this build.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "richtext/text_view.h"
#include "runtime/processor/verbs.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

// Receives what the view sends its target.
class Recorder : public FXObject {
    FXDECLARE(Recorder)
public:
    enum {
        ID_VIEW = 77
    };
    long onCommand(FXObject*, FXSelector, void* ptr) {
        ++commands;
        last = *static_cast<FXWString*>(ptr);
        return answer;
    }
    int commands = 0;
    FXWString last;
    long answer = 1;
};

FXDEFMAP(Recorder) RecorderMap[] = {FXMAPFUNC(SEL_COMMAND, Recorder::ID_VIEW, Recorder::onCommand)};
FXIMPLEMENT(Recorder, FXObject, RecorderMap, ARRAYNUMBER(RecorderMap))

class CountingHandler : public Processor::VerbHandler {
public:
    explicit CountingHandler(int* count) : count_(count) {}
    uint32_t Execute(const std::string&) override { return uint32_t(++*count_); }
    void Update(Processor::VerbControl*) override {}

private:
    int* count_;
};

class ViewOnDisplay : public ::testing::Test {
protected:
    std::unique_ptr<FXToolkitApp> app = guitest::openApp();
    FXMainWindow* window = nullptr;
    FXKTextView* view = nullptr;
    Recorder recorder;

    void SetUp() override {
        window = new FXMainWindow(app.get(), "view", nullptr, nullptr, DECOR_NONE, guitest::testX(300),
                                  guitest::testY(200), 300, 200);
        view = new FXKTextView(window, &recorder, Recorder::ID_VIEW, TEXTVIEW_SELECTABLE | LAYOUT_FILL);
        app->create();
        window->show();
        guitest::settle(*app);
    }
    void TearDown() override { delete window; }

    void show(const char16_t* markup) {
        ASSERT_TRUE(view->setText(FXWString(markup)));
        window->layout();
        guitest::settle(*app);
    }
    FXEvent event(FXint x, FXint y, FXuint state = 0, FXint clicks = 1) {
        FXEvent e;
        e.win_x = x;
        e.win_y = y;
        e.root_x = x;
        e.root_y = y;
        e.state = state;
        e.click_count = clicks;
        e.code = LEFTBUTTON;
        return e;
    }
    void click(FXint x, FXint y, FXint clicks = 1, FXuint state = 0) {
        FXEvent e = event(x, y, state, clicks);
        e.type = SEL_LEFTBUTTONPRESS;
        view->handle(view, FXSEL(SEL_LEFTBUTTONPRESS, 0), &e);
        e.type = SEL_LEFTBUTTONRELEASE;
        view->handle(view, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &e);
    }
    long key(FXuint code, FXuint state = 0) {
        FXEvent e;
        e.type = SEL_KEYPRESS;
        e.code = code;
        e.state = state;
        return view->handle(view, FXSEL(SEL_KEYPRESS, 0), &e);
    }
    // A point on the first character of the first line (margins 4).
    static constexpr FXint kFirstX = 6, kFirstY = 10;
};

TEST_F(ViewOnDisplay, LinkClickGoesToTheTargetElseToAVerbElseToAnAnchor) {
    show(u"<a href=far>go</a> on");
    click(kFirstX, kFirstY);
    EXPECT_EQ(1, recorder.commands);
    EXPECT_EQ(FXWString(u"far"), recorder.last);

    // Without a target: a verb of that name runs through the layout.
    view->setTarget(nullptr);
    int runs = 0;
    view->getLayout()->setHandler("doit", new CountingHandler(&runs));
    show(u"<a href=doit>run</a>");
    click(kFirstX, kFirstY);
    EXPECT_EQ(1, runs);

    // A name that is no verb scrolls its anchor into view.
    FXWString markup(u"<a href=far>go</a>");
    for (int i = 0; i < 60; ++i)
        markup += FXWString(u"\nline");
    markup += FXWString(u"\n<anchor name=far>there</anchor>");
    show(markup.data());
    ASSERT_EQ(0, view->getYPosition());
    click(kFirstX, kFirstY);
    EXPECT_LT(view->getYPosition(), 0);
    EXPECT_EQ(1, recorder.commands);
}

TEST_F(ViewOnDisplay, AClickThatEndsASelectionRunsNoLink) {
    show(u"<a href=x>link text</a>");
    FXEvent e = event(kFirstX, kFirstY);
    view->handle(view, FXSEL(SEL_LEFTBUTTONPRESS, 0), &e);
    e.win_x = 60;
    view->handle(view, FXSEL(SEL_MOTION, 0), &e);
    ASSERT_TRUE(view->getLayout()->hasSelection());
    view->handle(view, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &e);
    EXPECT_EQ(0, recorder.commands);
}

TEST_F(ViewOnDisplay, DoubleClickSelectsARunTripleClickTheNode) {
    show(u"first word\n<table><tr><td>cell one</td></tr></table>");
    click(kFirstX, kFirstY, 2);
    EXPECT_EQ(FXWString(u"first"), view->getLayout()->getSelectedText());
    click(kFirstX, kFirstY, 3);
    EXPECT_EQ(view->getLayout()->getAllText(), view->getLayout()->getSelectedText());
}

TEST_F(ViewOnDisplay, CopyKeysNeedASelection) {
    show(u"copy me");
    EXPECT_EQ(1, key(KEY_c, TK_MOD_CONTROL));
    EXPECT_TRUE(view->getClipboardText().empty());
    key(KEY_a, TK_MOD_CONTROL); // select all
    ASSERT_TRUE(view->hasSelection());
    key(KEY_C, TK_MOD_CONTROL); // the upper-case code does nothing
    EXPECT_TRUE(view->getClipboardText().empty());
    key(KEY_c, TK_MOD_CONTROL);
    EXPECT_EQ(FXWString(u"copy me"), view->getClipboardText());
}

TEST_F(ViewOnDisplay, ClipboardAndSelectionOfferUtf8BesideLatin1) {
    show(u"\u03A9mega caf\u00E9");
    key(KEY_a, TK_MOD_CONTROL);
    key(KEY_c, TK_MOD_CONTROL);
    auto fetch = [&](FXDNDOrigin origin, FXDragType type) {
        FXuchar* data = nullptr;
        FXuint size = 0;
        std::string out;
        if (window->getDNDData(origin, type, data, size)) {
            out.assign(reinterpret_cast<const char*>(data), size);
            FXFREE(&data);
        }
        return out;
    };
    for (FXDNDOrigin origin : {FROM_CLIPBOARD, FROM_SELECTION}) {
        EXPECT_EQ("\xCE\xA9mega caf\xC3\xA9", fetch(origin, FXWindow::utf8Type));
        EXPECT_EQ("?mega caf\xE9", fetch(origin, FXWindow::stringType));
    }
}

TEST_F(ViewOnDisplay, ContextMenuOffersCopyOnlyWithASelection) {
    show(u"some text");
    auto labels = [&]() {
        std::vector<std::string> out;
        FXMenuPane* menu = view->getContextMenu();
        for (FXWindow* c = menu ? menu->getFirst() : nullptr; c; c = c->getNext())
            if (auto* command = dynamic_cast<FXMenuCommand*>(c))
                out.push_back(command->getText().text());
        return out;
    };
    FXEvent e = event(20, 10);
    e.code = RIGHTBUTTON;
    view->handle(view, FXSEL(SEL_RIGHTBUTTONPRESS, 0), &e);
    EXPECT_EQ((std::vector<std::string>{"Copy All", "Select All"}), labels());
    view->handle(view, FXSEL(SEL_COMMAND, FXKTextView::ID_SELECT_ALL), nullptr);
    view->handle(view, FXSEL(SEL_RIGHTBUTTONPRESS, 0), &e);
    EXPECT_EQ((std::vector<std::string>{"Copy", "Copy All", "Select All"}), labels());
    view->dismissMenu();
}

TEST_F(ViewOnDisplay, ArrowKeysScrollWhenNoLinkIsThere) {
    FXWString markup;
    for (int i = 0; i < 40; ++i)
        markup += FXWString(u"a_line_that_is_much_wider_than_the_view_is_wide_for_sure\n");
    show(markup.data());
    ASSERT_TRUE(view->horizontalScrollBar()->shown());
    EXPECT_EQ(0, key(KEY_Left)); // at x 0: left to the toolkit
    view->setPosition(-50, 0);
    EXPECT_EQ(1, key(KEY_Left));
    EXPECT_EQ(-50 + view->horizontalScrollBar()->getLine(), view->getXPosition());
    EXPECT_EQ(1, key(KEY_Down));
    EXPECT_LT(view->getYPosition(), 0);
}

// Scrolling repaints the whole window when part of the content stays put:
// the fixed header keeps its place and colour, the text below it moves.
TEST_F(ViewOnDisplay, FixedHeaderStaysWhileTheTextScrolls) {
    FXWString markup(u"<table constant_y=true width=100% bgcolor=#ff0000><tr><td>head</td></tr></table>");
    for (int i = 0; i < 60; ++i)
        markup += FXWString(u"\nline");
    show(markup.data());
    auto red = [](FXColor c) { return guitest::channelDistance(c, FXRGB(255, 0, 0)) < 16; };
    auto before =
        guitest::grabShown(view, 0, 0, 200, 100, [&](const FXImage& i) { return red(i.getPixel(100, 8)); });
    ASSERT_TRUE(red(before->getPixel(100, 8)));
    view->setPosition(0, -64);
    // What scrolling itself leaves on the screen (no repaint of our own).
    guitest::settle(*app);
    auto after = guitest::grab(view, 0, 0, 200, 100);
    EXPECT_TRUE(red(after->getPixel(100, 8)));
    // Below the header the text moved: the rows differ from before.
    int changed = 0;
    for (FXint y = 40; y < 100; ++y)
        for (FXint x = 0; x < 60; ++x)
            changed += before->getPixel(x, y) != after->getPixel(x, y);
    EXPECT_GT(changed, 0);
}

// A formatted text with a table, a gradient background, an image and a
// link, compared with the reference screenshot of this build.
TEST_F(ViewOnDisplay, ShowsTheReferencePicture) {
    show(u"<table bgcolor-gradient-1=#c0d0f0 bgcolor-gradient-2=#4060a0 gradient=vertical width=100%>"
         u"<tr><td><b>Recovery</b> of the <a href=x>system</a>"
         u"<table cellpadding=2><tr><td>disk</td><td><img src=kelvane_link_16.png></td></tr>"
         u"<tr><td>network</td><td>boot</td></tr></table></td></tr></table>");
    const FXint w = 300, h = 200;
    auto shot = guitest::grabShown(view, 0, 0, w, h, [](const FXImage&) { return true; });
    ASSERT_TRUE(shot);
    // This run's picture beside the test program (a build artefact).
    char exe[4096] = {0};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string("./x");
    dir = dir.substr(0, dir.rfind('/'));
    const std::string out = dir + "/text_view_shot.ppm";
    if (FILE* f = std::fopen(out.c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", w, h);
        for (FXint y = 0; y < h; ++y)
            for (FXint x = 0; x < w; ++x) {
                FXColor c = shot->getPixel(x, y);
                unsigned char rgb[3] = {FXuchar(FXREDVAL(c)), FXuchar(FXGREENVAL(c)), FXuchar(FXBLUEVAL(c))};
                std::fwrite(rgb, 1, 3, f);
            }
        std::fclose(f);
    }
    // The reference, read back the same way.
    std::string here(__FILE__);
    const std::string ref = here.substr(0, here.rfind('/')) + "/fixtures/text_view_reference.ppm";
    FILE* f = std::fopen(ref.c_str(), "rb");
    ASSERT_NE(nullptr, f) << "no reference at " << ref << " (this run's picture: " << out << ")";
    int rw = 0, rh = 0, depth = 0;
    ASSERT_EQ(3, std::fscanf(f, "P6 %d %d %d", &rw, &rh, &depth));
    std::fgetc(f);
    ASSERT_EQ(w, rw);
    ASSERT_EQ(h, rh);
    int differ = 0;
    for (FXint y = 0; y < h; ++y)
        for (FXint x = 0; x < w; ++x) {
            unsigned char rgb[3];
            ASSERT_EQ(3u, std::fread(rgb, 1, 3, f));
            if (guitest::channelDistance(shot->getPixel(x, y), FXRGB(rgb[0], rgb[1], rgb[2])) > 24)
                ++differ;
        }
    std::fclose(f);
    EXPECT_LE(differ, w * h / 100) << "pixels that differ from the reference; this run's picture: " << out;

    // A partial repaint of the middle gives the same pixels there.
    view->update(100, 50, 60, 40);
    auto part = guitest::grabShown(view, 100, 50, 60, 40, [](const FXImage&) { return true; });
    int partDiffer = 0;
    for (FXint y = 0; y < 40; ++y)
        for (FXint x = 0; x < 60; ++x)
            partDiffer +=
                guitest::channelDistance(part->getPixel(x, y), shot->getPixel(100 + x, 50 + y)) > 24;
    EXPECT_EQ(0, partDiffer);
}

// A main window that notes the hot keys its children pass on.
class HotKeyShell : public FXMainWindow {
public:
    using FXMainWindow::FXMainWindow;
    long handle(FXObject* sender, FXSelector sel, void* ptr) override {
        if (sel == FXSEL(TK_SEL_HOTKEY, 0)) {
            ++hotKeys;
            from = sender;
            return 1;
        }
        return FXMainWindow::handle(sender, sel, ptr);
    }
    int hotKeys = 0;
    FXObject* from = nullptr;
};

TEST(ViewHotKey, TheTextsHotKeyReachesTheShellUntilTheViewGoes) {
    std::unique_ptr<FXToolkitApp> app = guitest::openApp();
    HotKeyShell* shell = new HotKeyShell(app.get(), "hot", nullptr, nullptr, DECOR_NONE, guitest::testX(200),
                                         guitest::testY(100), 200, 100);
    FXKTextView* view = new FXKTextView(shell, nullptr, 0, LAYOUT_FILL);
    ASSERT_TRUE(view->setText(FXWString(u"<hotkey>S</hotkey>ave")));
    // This toolkit's parse of the bare mark names no key: the text declares none.
    EXPECT_EQ(0u, view->getLayout()->hotKey_);
    const FXHotKey altS = MKUINT(KEY_s, ALTMASK);
    view->getLayout()->hotKey_ = altS;
    app->create();
    shell->show();
    guitest::settle(*app);
    ASSERT_TRUE(shell->getAccelTable()->hasAccel(altS));

    FXEvent e;
    e.type = SEL_KEYPRESS;
    e.code = KEY_s;
    e.state = ALTMASK;
    EXPECT_EQ(1, shell->handle(shell, FXSEL(SEL_KEYPRESS, 0), &e));
    e.type = SEL_KEYRELEASE;
    shell->handle(shell, FXSEL(SEL_KEYRELEASE, 0), &e);
    EXPECT_EQ(1, shell->hotKeys);
    EXPECT_EQ(view, shell->from);

    // A new text with another hot key: the one registered is the one removed.
    view->getLayout()->hotKey_ = MKUINT(KEY_t, ALTMASK);
    delete view;
    EXPECT_FALSE(shell->getAccelTable()->hasAccel(altS));
    e.type = SEL_KEYPRESS;
    shell->handle(shell, FXSEL(SEL_KEYPRESS, 0), &e);
    EXPECT_EQ(1, shell->hotKeys);
    delete shell;
}

} // namespace
