// The icon list on the display as the boot menu uses it: four entries in
// the category style, one tile a row, formatted titles, a 270 x 56 item
// picture, centred. Driven by real pointer and key events from the X
// server (xdotool); a screenshot is kept as build/tests/icon_list.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "icon_fixture.h"
#include "gui_fixture.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;
using namespace icontest;

namespace {

// A picture of one colour (opaque), kept on the client for the device context.
FXImage* solidImage(FXApp* app, FXint w, FXint h, FXColor c, bool icon) {
    // With IMAGE_OWNED and no pixel pointer the image allocates its own w * h pixels, which the
    // loop below fills. The caller owns the returned image.
    FXImage* image = icon ? new FXIcon(app, nullptr, 0, IMAGE_KEEP | IMAGE_OWNED, w, h)
                          : new FXImage(app, nullptr, IMAGE_KEEP | IMAGE_OWNED, w, h);
    for (FXint i = 0; i < w * h; ++i)
        image->getData()[i] = c;
    return image;
}

// The colours lie far enough apart for a tolerance of 24: the closest two, kTile and kBack, differ
// by 67 in red, 69 in green and 86 in blue. The fixture does not set kBack; it is the back the
// list is expected to paint by itself.
constexpr FXColor kTile = FXRGBA(0x20, 0x30, 0x80, 255);
constexpr FXColor kIcon = FXRGBA(0xF0, 0xA0, 0x00, 255);
constexpr FXColor kBack = FXRGBA(0x63, 0x75, 0xD6, 255);

class GuiIconList : public ::testing::Test {
protected:
    void SetUp() override {
        browser = makeIconBrowser(&app);
        const char* entries[] = {"windows", "linux", "memtest", "network"};
        for (const char* e : entries) {
            browser->add(e);
            icons.emplace_back(solidImage(&app, 48, 48, kIcon, true));
            // The map gets a bare pointer while the icons vector owns the picture. The cast holds
            // because solidImage() was asked for an icon.
            browser->icons[e] = static_cast<FXIcon*>(icons.back().get());
            // For linux this makes a bold line "linux" with "Start linux" below it. The markup
            // depends on setFormattedCells(true) further down.
            browser->titles[e] = std::string("<bold>") + e + "</bold><endl/>Start " + e;
        }
        main = new FXMainWindow(&app, "icon list", nullptr, nullptr, DECOR_NONE, guitest::testX(kWidth),
                                guitest::testY(kHeight), kWidth, kHeight);
        list = new FXKIconList(main, Processor::Ref<FXKBrowser>(browser.Get()), 0xC00);
        list->setTarget(&target);
        list->setSelector(20072);
        list->addViewStyle(FXKIconList::STYLE_CATEGORY);
        // The metrics are read, changed and written back, so that only the number of columns
        // departs from the style's own values.
        IconListStyleMetrics m = list->getStyleMetrics(FXKIconList::STYLE_CATEGORY);
        m.columns = 1;
        list->setStyleMetrics(FXKIconList::STYLE_CATEGORY, m);
        tile.reset(solidImage(&app, 270, 56, kTile, false));
        // The tile member stays the owner, so the picture must outlive the list; TearDown deletes
        // the window before the members go.
        list->setItemImage(tile.get());
        list->setFormattedCells(true);
        list->setCategoryGrid(false);
        list->setCenterVertically(true);
        main->create();
        main->show(PLACEMENT_DEFAULT);
        list->refresh(FXuint(-1));
        // The key tests send their keys to the main window, which passes them to the child with
        // the focus.
        list->setFocus();
        guitest::settle(app);
    }
    void TearDown() override {
        // Deletes the list together with its window while the browser, the icons and the tile it
        // uses still exist.
        delete main;
        browser = nullptr;
    }
    // Counts in the order of the view: 0 is windows, 1 linux, 2 memtest, 3 network. An index past
    // the end gives null, which the callers do not check for, so they must stay within 0 to 3.
    FXKIconItem* entry(int i) {
        int n = 0;
        for (FXKBrowserViewIterator it = list->itemsBegin(); it != list->itemsEnd(); ++it, ++n)
            if (n == i)
                return dynamic_cast<FXKIconItem*>(it.element());
        return nullptr;
    }
    // Uses the present geometry, so the list has to be laid out before the call.
    std::string centre(int i) {
        FXKPoint p = entry(i)->windowPosition();
        return std::to_string(p.x + entry(i)->getWidth() / 2) + " " +
               std::to_string(p.y + entry(i)->getHeight() / 2);
    }
    std::string current() { return pathOf(browser->getCurrentItem()); }
    // Up to three attempts, with the chores run between the events. A further attempt sends the
    // actions again, so a key that moves the entry would move it once more.
    bool drive(const std::string& actions, const std::function<bool()>& done) {
        return app.drive(actions, done, 3);
    }
    std::string win() const { return std::to_string(list->id()); }
    std::string keys(const char* names) {
        return "key --window " + std::to_string(main->id()) + " --delay 60 " + names;
    }

    static constexpr int kWidth = 580, kHeight = 400;
    DisplayApp app;
    Processor::Ref<IconBrowser> browser;
    FXMainWindow* main = nullptr;
    FXKIconList* list = nullptr;
    Target target;
    // Declared after the application and so destroyed before it, as the images were made with it.
    std::vector<std::unique_ptr<FXImage>> icons;
    std::unique_ptr<FXImage> tile;
};

TEST_F(GuiIconList, HoverMakesAnEntryCurrentAndOneClickActivatesItOnce) {
    ASSERT_EQ(list->getCellWidth(), 560);
    // No button is pressed: moving the pointer over the entry is enough to make it current in the
    // browser.
    ASSERT_TRUE(drive("mousemove --window " + win() + " " + centre(1), [&] { return current() == "linux"; }));
    StringSink sink;
    // The sink stands in for the sender of the help query, and the list answers by handing its
    // text back to it.
    EXPECT_EQ(list->handle(&sink, FXSEL(TK_SEL_QUERY_HELP, 0), nullptr), 1);
    EXPECT_EQ(sink.text, "help linux");
    // The pointer still rests on linux from the step before, so the click needs no move.
    ASSERT_TRUE(drive("click 1", [&] { return !target.activated.empty(); }));
    EXPECT_EQ(target.activated, (std::vector<std::string>{"linux"}));
    // A double click on another entry activates it once.
    target.activated.clear();
    ASSERT_TRUE(drive("mousemove --window " + win() + " " + centre(2) + " click --repeat 2 --delay 60 1",
                      [&] { return !target.activated.empty(); }));
    // The wait above ends at the first activation. Thirty more passes of 10 ms, about 0.3 s, give
    // a second one the time to show up before the comparison.
    for (int i = 0; i < 30; ++i) {
        app.runWhileEvents();
        usleep(10000);
    }
    EXPECT_EQ(target.activated, (std::vector<std::string>{"memtest"}));
    // Off every entry the cursor goes.
    ASSERT_TRUE(drive("mousemove --window " + win() + " 5 5", [&] { return list->getHotItem() == nullptr; }));
    EXPECT_EQ(list->getCursorElement(), nullptr);
}

TEST_F(GuiIconList, KeysMoveTheEntryAndReturnActivatesIt) {
    // Takes the pointer off the entries, so that hovering does not compete with the keys. The
    // condition is true at once, so no effect is waited for.
    ASSERT_TRUE(drive("mousemove --window " + win() + " 5 5", [] { return true; }));
    // The keys walk through entries 3, 2, 1, 0 and 1, which leaves Return to act on linux. Each
    // step waits for its entry before the next key is sent.
    ASSERT_TRUE(drive(keys("End"), [&] { return current() == "network"; }));
    ASSERT_TRUE(drive(keys("Up"), [&] { return current() == "memtest"; }));
    ASSERT_TRUE(drive(keys("KP_Up"), [&] { return current() == "linux"; }));
    ASSERT_TRUE(drive(keys("Home"), [&] { return current() == "windows"; }));
    ASSERT_TRUE(drive(keys("Down"), [&] { return current() == "linux"; }));
    ASSERT_TRUE(drive(keys("Return"), [&] { return !target.activated.empty(); }));
    EXPECT_EQ(target.activated, (std::vector<std::string>{"linux"}));
}

// A group that animates over no time.
class InstantGroup : public FXKIconGroup {
public:
    using FXKIconGroup::FXKIconGroup;
    FXint getAnimationDuration() const override { return 0; }
};

TEST_F(GuiIconList, ExpandingOverNoTimeIsAtOnceAndAnimationsEndInTheFinalState) {
    InstantGroup* g = new InstantGroup(list, 7, nullptr);
    g->setText(FXWString(u"Tools"));
    // The list was created in SetUp, so a group added now needs a create() of its own. The layout
    // that follows gives it the width used in the checks below.
    g->create();
    list->recalc();
    guitest::settle(app);
    // The first argument is 1 to collapse and 0 to expand; collapsed, only the caption's height is
    // left.
    g->setExpandState(1, true);
    FXint collapsed = g->getHeight();
    EXPECT_EQ(collapsed, g->getCaptionHeight(g->getWidth()));
    g->setExpandState(0, true);
    // Neither the group nor the list's root may still be marked as animating, and no event loop
    // has run since the call.
    EXPECT_FALSE(g->getFlags() & FXKTerminal::ELEMENT_ANIMATING);
    EXPECT_FALSE(list->getRoot().getFlags() & FXKTerminal::ELEMENT_ANIMATING);
    // An animated group ends in its final state: collapsed to its caption,
    // expanded to its full height.
    FXKIconGroup* empty = new FXKIconGroup(list, 8, nullptr);
    empty->setText(FXWString(u"Empty"));
    empty->create();
    list->recalc();
    guitest::settle(app);
    empty->setExpandState(1, true);
    // The height is read right after the call with no pass of the event loop between them, so the
    // call itself has to bring the animation to its end.
    EXPECT_EQ(empty->getHeight(), empty->getCaptionHeight(empty->getWidth()));
    empty->setExpandState(0, true);
    EXPECT_EQ(empty->getHeight(), empty->getDefaultHeight(empty->getWidth()));
    EXPECT_FALSE(list->getRoot().getFlags() & FXKTerminal::ELEMENT_ANIMATING);
}

TEST_F(GuiIconList, PaintsTheFramedHotTileAlsoInPartialRepaints) {
    ASSERT_TRUE(
        drive("mousemove --window " + win() + " " + centre(0), [&] { return current() == "windows"; }));
    FXKIconItem* e = entry(0);
    FXKPoint p = e->windowPosition();
    auto near = [](FXColor a, FXColor b) { return guitest::channelDistance(a, b) < 24; };
    // Inside the frame, right of the text block; the icon of an entry that
    // is not hot; the list's back.
    FXint fx = p.x + e->getWidth() - 20, fy = p.y + e->getHeight() / 2;
    FXKPoint o = entry(1)->windowPosition();
    // 24 is half of the 48 pixel icon and 8 its distance from the entry's left edge, so the point
    // is the icon's centre, 32 pixels in.
    FXint ix = o.x + 8 + 24, iy = o.y + entry(1)->getHeight() / 2;
    std::unique_ptr<FXImage> shot = guitest::grabShown(list, 0, 0, kWidth, kHeight, [&](const FXImage& img) {
        return near(img.getPixel(fx, fy), kTile) && near(img.getPixel(ix, iy), kIcon);
    });
    EXPECT_TRUE(near(shot->getPixel(fx, fy), kTile));
    EXPECT_TRUE(near(shot->getPixel(ix, iy), kIcon));
    EXPECT_TRUE(near(shot->getPixel(2, 2), kBack));
    // The hot tile's own icon, composed over its frame.
    EXPECT_TRUE(near(shot->getPixel(p.x + 8 + 24, p.y + e->getHeight() / 2), kIcon));
    // The other tiles are not framed.
    FXKPoint q = entry(2)->windowPosition();
    // The same place as (fx, fy), 20 pixels from the right edge, but in an entry that is not hot:
    // the list's back shows there and not the tile.
    EXPECT_TRUE(
        near(shot->getPixel(q.x + entry(2)->getWidth() - 20, q.y + entry(2)->getHeight() / 2), kBack));
    {
        FXFileStream out;
        if (out.open("icon_list.png", FXStreamSave)) {
            EXPECT_TRUE(fxsavePNG(out, shot->getData(), kWidth, kHeight));
        }
    }
    // A partial repaint of a strip across the hot tile keeps what it shows.
    list->update(fx - 10, fy - 5, 20, 10);
    guitest::settle(app);
    std::unique_ptr<FXImage> again = guitest::grab(list, 0, 0, kWidth, kHeight);
    // (fx, fy) is the middle of the repainted 20x10 strip, while (ix, iy) lies in another entry
    // and must have kept its pixels.
    EXPECT_TRUE(near(again->getPixel(fx, fy), kTile));
    EXPECT_TRUE(near(again->getPixel(ix, iy), kIcon));
}

} // namespace
