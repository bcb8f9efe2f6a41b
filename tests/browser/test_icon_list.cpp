// The icon list without a display: styles and metrics, the arrangement's
// arithmetic, the category tiles of the boot menu, painting into the
// recording context (partial repaints included), keys, clicks and hover
// driven through the list's own messages.
#include <gtest/gtest.h>

#include "icon_fixture.h"

using namespace FX;
using namespace icontest;

namespace {

class IconList : public ::testing::Test {
protected:
    void SetUp() override {
        FXTheme::of(&app).setKind(0); // the plain look unless a test asks
        browser = makeIconBrowser(&app);
        list = new FXKIconList(&main, Processor::Ref<FXKBrowser>(browser.Get()), LAYOUT_FILL);
        // The measure gives 8 pixels per character and 16 per line; the expected widths and
        // heights in the tests are multiples of these.
        list->setTextMeasure(&font);
        list->setTarget(&target);
        list->setSelector(20072);
        attach(browser.Get(), list);
    }
    // The order matters: the list goes first because it refers to the browser and the icons, then
    // the browser reference is dropped, and the icons are deleted last, while the application they
    // were made with still exists.
    void TearDown() override {
        delete list;
        browser = nullptr;
        for (FXIcon* i : ownedIcons)
            delete i;
        FXTheme::of(&app).setKind(TK_THEME_WHITE);
    }
    // The boot menu's use: CATEGORY only, one column, formatted cells,
    // centred, a 270 x 56 item picture, 48-pixel icons.
    void bootMenu(const std::vector<std::string>& entries) {
        for (const std::string& e : entries) {
            browser->add(e);
            // The browser's icon table holds plain pointers, so ownedIcons keeps the same pointers
            // for TearDown to delete.
            FXIcon* icon = new FXIcon(&app, nullptr, 0, 0, 48, 48);
            ownedIcons.push_back(icon);
            browser->icons[e] = icon;
        }
        list->addViewStyle(FXKIconList::STYLE_CATEGORY);
        // This is a copy of the style's metrics. The change to one column has no effect until
        // setStyleMetrics stores it back.
        IconListStyleMetrics m = list->getStyleMetrics(FXKIconList::STYLE_CATEGORY);
        m.columns = 1;
        list->setStyleMetrics(FXKIconList::STYLE_CATEGORY, m);
        itemImage = std::make_unique<FXImage>(&app, nullptr, 0, 270, 56);
        list->setItemImage(itemImage.get());
        list->setFormattedCells(true);
        list->setCategoryGrid(false);
        list->setCenterVertically(true);
        list->resize(580, 400);
        // The argument sets all flag bits. The items asked for by item() come from this refresh;
        // the layout after it gives them their places.
        list->refresh(FXuint(-1));
        list->layout();
    }
    // Counts along the view's iterator, so the index follows view order. The result is null when
    // the index is past the end or the element there is not an icon item; click() uses the pointer
    // unchecked and needs an existing entry.
    FXKIconItem* item(int i) {
        int n = 0;
        for (FXKBrowserViewIterator it = list->itemsBegin(); it != list->itemsEnd(); ++it, ++n)
            if (n == i)
                return dynamic_cast<FXKIconItem*>(it.element());
        return nullptr;
    }
    std::string current() { return pathOf(browser->getCurrentItem()); }
    // Sends one key press and then runs the application's chores, so work the list has put off is
    // done before the test looks. The result is the handler's own: 1 for a key it took, 0 for one
    // it left.
    long key(FXuint code) {
        FXEvent e = keyEvent(code);
        long r = list->handle(list, FXSEL(SEL_KEYPRESS, 0), &e);
        app.runChores();
        return r;
    }
    // Presses the left button 10 pixels inside the item's top left corner. No release follows, so
    // whatever a test sees after it was caused by the press alone.
    long click(FXKIconItem* e, FXint clicks = 1) {
        FXKPoint p = e->windowPosition();
        FXEvent ev = pointerEvent(p.x + 10, p.y + 10, clicks);
        long r = list->handle(list, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
        app.runChores();
        return r;
    }
    // Takes window coordinates instead of an item, so that a test can also point at a spot with no
    // entry under it.
    void hover(FXint x, FXint y) {
        FXEvent ev = pointerEvent(x, y);
        list->handle(list, FXSEL(SEL_MOTION, 0), &ev);
        app.runChores();
    }

    // The application is declared first because the window and images are built with it; members
    // are destroyed in reverse order, so it outlives them.
    TestApp app;
    FXMainWindow main{&app, "main"};
    FXFixedMeasure font{8, 16, 12};
    Processor::Ref<IconBrowser> browser;
    // Owned by the fixture through this plain pointer. A test may delete it and store a new list
    // here, and TearDown then deletes the replacement.
    FXKIconList* list = nullptr;
    Target target;
    std::unique_ptr<FXImage> itemImage;
    std::vector<FXIcon*> ownedIcons;
};

TEST_F(IconList, StylesAreAddedOnceAndChosenByNameOnlyWhenAllowed) {
    // The first style added becomes the current one. The second and third calls leave it alone,
    // and the repeated 6 is not entered twice, so the three calls give one change notice.
    list->addViewStyle(6);
    list->addViewStyle(5);
    list->addViewStyle(6);
    EXPECT_EQ(list->getAllowedStyles(), (std::vector<FXint>{6, 5}));
    EXPECT_EQ(list->getViewStyle(), 6);
    EXPECT_EQ(target.changes, 1);
    list->setViewStyleByName(FXWString(u"TILES"));
    EXPECT_EQ(list->getViewStyle(), 5);
    // LIST is a real style name but was never added here, so the request is ignored and style 5
    // stays.
    list->setViewStyleByName(FXWString(u"LIST"));
    EXPECT_EQ(list->getViewStyle(), 5);
    int changes = target.changes;
    list->setViewStyle(5, true); // the current style: no notice
    EXPECT_EQ(target.changes, changes);
    EXPECT_EQ(list->getViewStyleName(7), FXWString());
    EXPECT_EQ(FXKIconList::iconSizeClassOf(3), 1);
    EXPECT_EQ(FXKIconList::iconSizeClassOf(0), 0);
}

// Colours are kept per style. A colour set under style 6 is not seen under style 1 and is back
// once style 6 is chosen again.
TEST_F(IconList, CategoryColoursAndSetColorKeepsTheStoredRecord) {
    list->addViewStyle(6);
    list->addViewStyle(1);
    EXPECT_EQ(list->getColor(0), FXRGBA(0x63, 0x75, 0xD6, 255));
    EXPECT_EQ(list->getColor(1), FXRGBA(255, 255, 255, 255));
    EXPECT_EQ(list->getBackColor(), FXRGBA(0x63, 0x75, 0xD6, 255));
    list->setColor(0, FXRGB(1, 2, 3));
    list->setViewStyle(1, true);
    EXPECT_NE(list->getColor(0), FXRGB(1, 2, 3));
    list->setViewStyle(6, true);
    EXPECT_EQ(list->getColor(0), FXRGB(1, 2, 3));
}

TEST_F(IconList, ThemedCaptionTextOfIndexFiveIsBlack) {
    // The fixture's list was made under the plain look, so it is replaced by one created after the
    // theme is set.
    delete list;
    FXTheme::of(&app).setKind(TK_THEME_WHITE);
    list = new FXKIconList(&main, Processor::Ref<FXKBrowser>(browser.Get()), 0);
    list->addViewStyle(6);
    // The last argument selects the themed caption colour: index 5 is black with it and plain
    // white without it.
    EXPECT_EQ(list->getColor(5, nullptr, true), FXColor(0xFF000000));
    EXPECT_EQ(list->getColor(5, nullptr, false), FXRGBA(255, 255, 255, 255));
}

TEST_F(IconList, CellSizesByStyle) {
    struct Case {
        FXint style, columns, width, cellWidth, cellHeight;
    } cases[] = {
        {6, 1, 580, 560, 52}, // one tile per row spans the width less 20
        {6, 3, 300, 196, 52}, // (300 - 20 - 32) / 3 = 82 is below the floor
        {6, 0, 580, 196, 52}, {5, 0, 580, 196, 52},
        {4, 0, 580, 0, 0},    {3, 0, 580, 72, 72}, // 7 x "M" = 56 < 72
        {1, 0, 580, 0, 20},
    };
    // Each case stores its column count in the style's own metrics, then resizes and lays out
    // again before the cell size is read. The styles are set directly, without being added to the
    // allowed ones first.
    for (const Case& c : cases) {
        // The trace number joins both inputs: style 6 with 3 columns shows as 603.
        SCOPED_TRACE(c.style * 100 + c.columns);
        list->setViewStyle(c.style, false);
        IconListStyleMetrics m = list->getStyleMetrics(c.style);
        m.columns = c.columns;
        list->setStyleMetrics(c.style, m);
        list->resize(c.width, 400);
        list->layout();
        EXPECT_EQ(list->getCellWidth(), c.cellWidth);
        EXPECT_EQ(list->getCellHeight(), c.cellHeight);
    }
    IconListStyleMetrics m = list->getStyleMetrics(5);
    // A width given in characters replaces the usual 196 pixels: 10 characters of 8 pixels make
    // 80.
    m.widthInChars = 10;
    list->setStyleMetrics(5, m);
    list->setViewStyle(5, false);
    list->layout();
    EXPECT_EQ(list->getCellWidth(), 80);
}

// A group of a fixed height.
class FixedGroup : public FXKIconGroup {
public:
    FixedGroup(FXKContainerWindow* w, FXint h) : FXKIconGroup(w, 1, nullptr), h_(h) {}
    // The arrangement asks each group for its height through this method. A fixed answer, whatever
    // the width, makes the positions below plain arithmetic.
    FXint getDefaultHeight(FXint) override { return h_; }

private:
    FXint h_;
};

// The groups take 100 + 50 of 400 pixels, leaving 250. Half of that, 125, goes above the first
// group, and the second starts at 125 + 100 = 225.
TEST_F(IconList, CentringMovesEveryGroupByHalfTheFreeHeight) {
    list->addViewStyle(6);
    list->resize(600, 400);
    new FixedGroup(list, 100);
    new FixedGroup(list, 50);
    list->setCenterVertically(true);
    list->arrange();
    EXPECT_EQ(list->getElements()[0]->getY(), 125);
    EXPECT_EQ(list->getElements()[1]->getY(), 225);
    list->setCenterVertically(false);
    list->arrange();
    EXPECT_EQ(list->getElements()[0]->getY(), 0);
    // Taller than the window: nothing to centre.
    new FixedGroup(list, 500);
    // The groups now need 650 pixels in a window of 400. The free height would be -250, and
    // halving it would push the first group to -125, out of reach above the window; the offset
    // stays 0 instead.
    list->setCenterVertically(true);
    list->arrange();
    EXPECT_EQ(list->getElements()[0]->getY(), 0);
}

TEST_F(IconList, BackgroundPictureSitsInTheBottomRightCornerWhateverTheScroll) {
    browser->add("a");
    list->addViewStyle(5);
    list->resize(600, 400);
    list->refresh(FXuint(-1));
    FXImage picture(&app, nullptr, 0, 100, 80);
    list->setBackgroundImage(&picture);
    list->layout();
    // The picture's corner is the window size less the picture size: 600 - 100 and 400 - 80.
    EXPECT_EQ(list->getBackgroundRect(), FXKRect(500, 320, 100, 80));
    // A partial repaint over part of the picture draws only that part.
    FXKRecordingDC dc(600, 400);
    // The repainted area spans 450 to 550 across and 300 to 350 down. It meets the picture from
    // (500, 320) on, which leaves 50 by 30 pixels, taken from the picture's own origin.
    dc.setClipRectangle(FXKRect(450, 300, 100, 50));
    list->paint(dc, FXKRect(450, 300, 100, 50));
    bool drawn = false;
    for (const FXKRecordedOp& op : dc.ops()) {
        if (op.kind == FXKRecordedOp::IMAGE && op.image == &picture) {
            drawn = true;
            EXPECT_EQ(op.rect, FXKRect(500, 320, 50, 30));
            EXPECT_EQ(op.x1, 0);
            EXPECT_EQ(op.y1, 0);
        }
        // Holds for each recorded operation, not just the picture: nothing may reach outside the
        // area being repainted.
        EXPECT_TRUE(op.clip.bounds().intersect(FXKRect(450, 300, 100, 50)) == op.clip.bounds());
    }
    EXPECT_TRUE(drawn);
    list->setBackgroundImage(nullptr);
    // Without this the operations of the first paint would still be in the record and the search
    // below would find the removed picture.
    dc.clearOps();
    list->paint(dc, FXKRect(0, 0, 600, 400));
    for (const FXKRecordedOp& op : dc.ops())
        EXPECT_NE(op.image, &picture);
}

// When a picture's pixels are still in memory, the list blends them with its back colour into a
// copy of its own and draws that copy. The test checks which image is drawn, which part of it, its
// pixels, and when the copy is dropped.
TEST_F(IconList, PictureThatKeepsItsPixelsIsComposedWithTheBackColourOnce) {
    browser->add("a");
    list->addViewStyle(5);
    list->setBackColor(FXRGB(10, 200, 30));
    list->resize(600, 400);
    list->refresh(FXuint(-1));
    const FXBuiltinImage* png = findBuiltinImage("checkbox_res");
    ASSERT_NE(png, nullptr);
    // The keep option leaves the decoded pixels readable on the client side; both the blending and
    // the getPixel calls at the end depend on them.
    std::unique_ptr<FXKPNGImage> picture(makePNGImage(&app, png->data, png->size, TK_IMAGE_KEEP));
    ASSERT_TRUE(picture);
    list->setBackgroundImage(picture.get());
    list->layout();
    const FXKRect& at = list->getBackgroundRect();
    const FXImage* copies[2] = {nullptr, nullptr};
    // Paints twice with a fresh context and notes the image drawn each time. Equal pointers show
    // that the second paint reused the copy instead of composing it again.
    for (const FXImage*& copy : copies) {
        FXKRecordingDC dc(600, 400);
        FXKRect dirty(at.x + 3, at.y + 20, 40, 30); // part of the picture and beyond
        dc.setClipRectangle(dirty);
        list->paint(dc, dirty);
        // The drawn image is not known beforehand, so the background is recognised by its place:
        // an image operation lying wholly within the picture's rectangle.
        for (const FXKRecordedOp& op : dc.ops())
            if (op.kind == FXKRecordedOp::IMAGE && op.rect.intersect(at) == op.rect) {
                copy = op.image;
                // The repaint starts 3 pixels in and 20 down, so the source offset is (3, 20). Of
                // the 40 pixels asked for, 10 are left before the picture's right edge.
                EXPECT_EQ(op.rect, FXKRect(at.x + 3, at.y + 20, 10, 30));
                EXPECT_EQ(op.x1, 3);
                EXPECT_EQ(op.y1, 20);
            }
    }
    ASSERT_NE(copies[0], nullptr);
    EXPECT_NE(copies[0], picture.get());
    EXPECT_EQ(copies[0], copies[1]); // kept between paints
    EXPECT_EQ(copies[0], list->getPreparedBackground());
    FXImage* copy = list->getPreparedBackground();
    ASSERT_EQ(copy->getWidth(), picture->getWidth());
    for (FXint y : {0, 5, 40, 100})
        EXPECT_EQ(copy->getPixel(6, y), blendPixel(FXRGB(10, 200, 30), picture->getPixel(6, y), 255)) << y;
    // A style change drops the copy.
    list->addViewStyle(6);
    // The copy was blended with the back colour of style 5. Colours belong to a style, so keeping
    // it would show the wrong colour behind the picture in style 6.
    list->setViewStyle(6, false);
    EXPECT_EQ(list->getPreparedBackground(), nullptr);
}

// The picture belongs to the main window and the list shows the part lying behind it. With the
// list at (20, 10), 200 - 20 = 180 pixels of its width remain, and its remaining height of 490 is
// cut to the list's 200.
TEST_F(IconList, SharedPictureLinesUpWithItsWindow) {
    browser->add("a");
    list->addViewStyle(5);
    list->move(20, 10);
    list->resize(300, 200);
    list->refresh(FXuint(-1));
    FXImage picture(&app, nullptr, 0, 200, 500);
    list->setSharedPicture(&picture, &main);
    EXPECT_TRUE(list->hasBackground());
    list->layout();
    EXPECT_EQ(list->getBackgroundRect(), FXKRect(0, 0, 180, 200));
    FXKRecordingDC dc(300, 200);
    // Chosen to cross the picture's right edge at 180, so the drawing has to stop there although
    // the repaint runs on to 250.
    FXKRect dirty(150, 50, 100, 40);
    dc.setClipRectangle(dirty);
    list->paint(dc, dirty);
    bool drawn = false;
    for (const FXKRecordedOp& op : dc.ops())
        if (op.kind == FXKRecordedOp::IMAGE && op.image == &picture) {
            drawn = true;
            // The picture's point under the list's (x, y) is (x + 20, y + 10).
            EXPECT_EQ(op.x1 - op.rect.x, 20);
            EXPECT_EQ(op.y1 - op.rect.y, 10);
            EXPECT_LE(op.rect.x + op.rect.w, 180);
        }
    EXPECT_TRUE(drawn);
}

// A caption over a picture is put together in a separate image and copied to the window once. The
// window therefore never shows the bare picture where the text belongs, which would be seen as
// flicker.
TEST_F(IconList, CaptionOverThePictureIsCopiedInOneStep) {
    list->addViewStyle(5);
    list->resize(300, 200);
    FXImage picture(&app, nullptr, 0, 300, 200);
    list->setBackgroundImage(&picture);
    FXKIconGroup* g = new FXKIconGroup(list, 1, nullptr);
    g->setText(FXWString(u"Group"));
    list->layout();
    // The caption box is relative to its group; adding the group's position gives the list
    // coordinates that the recorded operations use.
    FXKRect cap = g->getCaptionBox().translated(g->getX(), g->getY());
    ASSERT_FALSE(cap.empty());
    FXKRecordingDC dc(300, 200);
    FXKRect dirty(cap.x + 10, cap.y, 100, cap.h + 20); // part of the caption and below it
    dc.setClipRectangle(dirty);
    list->paint(dc, dirty);
    int copies = 0;
    for (const FXKRecordedOp& op : dc.ops()) {
        // The text is drawn into the separate image, through another context, so it must not turn
        // up among the window's own operations.
        EXPECT_FALSE(op.kind == FXKRecordedOp::TEXT && op.text == FXWString(u"Group"))
            << "caption drawn straight into the window";
        if (op.kind == FXKRecordedOp::IMAGE && op.image != &picture) {
            ++copies;
            EXPECT_EQ(op.rect, FXKRect(cap.x + 10, cap.y, 100, cap.h));
            // The image already holds the background under the text, so it replaces the window's
            // pixels without blending.
            EXPECT_EQ(op.blend, FXuint(TK_BLEND_NONE));
        }
        // The picture is drawn only outside the caption.
        if (op.kind == FXKRecordedOp::IMAGE && op.image == &picture) {
            EXPECT_TRUE((op.clip * FXKRegion(cap)).empty());
        }
    }
    EXPECT_EQ(copies, 1);
}

// The browser has no entries, so painting falls back to the message, which starts 5 pixels from
// the left edge.
TEST_F(IconList, EmptyListPaintsItsTextAtFiveFive) {
    list->addViewStyle(1);
    list->resize(300, 200);
    FXKRecordingDC dc(300, 200);
    list->paint(dc, FXKRect(0, 0, 300, 200));
    bool found = false;
    for (const FXKRecordedOp& op : dc.ops())
        if (op.kind == FXKRecordedOp::TEXT && op.text == FXWString(u"No items to display")) {
            found = true;
            EXPECT_EQ(op.x1, 5);
        }
    EXPECT_TRUE(found) << dc.describe();
}

TEST_F(IconList, BootEntryTileGeometry) {
    bootMenu({"one", "two", "three", "four"});
    FXKIconItem* e = item(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(list->getCellWidth(), 560);
    EXPECT_GE(e->getHeight(), 62); // the item picture's height + 6
    FXKIconItemCell* name = e->findCell(0);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->cell->isFormatted());
    // The icon starts 8 pixels in and is centred in the tile's height; a tile 62 high would put it
    // at y = 7. The text follows at 8 + 48 + 4 = 60.
    EXPECT_EQ(name->imageRect, FXKRect(8, (e->getHeight() - 48) / 2, 48, 48));
    EXPECT_EQ(name->textRect.x, 60);
    // The four entries, one per row, centred in the window.
    FXKTerminal* group = list->getElements()[0];
    EXPECT_EQ(group->getY(), (400 - group->getHeight()) / 2);
    // Rows touch: the next tile begins exactly where the previous one ends.
    EXPECT_EQ(item(1)->getY(), e->getY() + e->getHeight());
}

// Three items in two columns fill one row and half of another. The row count has to be rounded up,
// since plain division would give one row and cut off the third item.
TEST_F(IconList, GridHeightCountsAPartialLastRow) {
    for (const char* p : {"a", "b", "c"})
        browser->add(p);
    list->addViewStyle(6);
    IconListStyleMetrics m = list->getStyleMetrics(6);
    m.columns = 2;
    list->setStyleMetrics(6, m);
    list->resize(600, 400);
    list->refresh(FXuint(-1));
    list->arrange();
    FXKIconGroup* g = dynamic_cast<FXKIconGroup*>(list->getElements()[0]);
    ASSERT_NE(g, nullptr);
    FXint cell = g->getItemWidth(list->getCellWidth());
    // A row is as high as its tallest item, but never lower than the style's cell height.
    FXint rowHeight = std::max(g->getMaxItemHeight(cell), list->getCellHeight());
    // Two rows for three items in two columns, plus the top-level margin.
    EXPECT_EQ(g->getDefaultHeight(list->getCellWidth()), 2 * rowHeight + 4);
}

// A group that asks the list for its cell width while the list arranges.
class AskingGroup : public FXKIconGroup {
public:
    AskingGroup(FXKIconList* w) : FXKIconGroup(w, 1, nullptr), list_(w) {}
    FXint getDefaultHeight(FXint) override {
        list_->recalc();
        ++asked;
        // The answer is 10 when the cell width is already known at this point of the arrangement,
        // so the height checked later proves that too.
        return list_->getCellWidth() > 0 ? 10 : 0;
    }
    int asked = 0;

private:
    FXKIconList* list_;
};

TEST_F(IconList, ArrangingDoesNotRunInsideItself) {
    list->addViewStyle(5);
    list->resize(300, 200);
    AskingGroup* g = new AskingGroup(list);
    list->arrange();
    // One question means one pass; a nested arrangement would have asked the group again.
    EXPECT_EQ(g->asked, 1);
    EXPECT_EQ(g->getHeight(), 10);
    // Columns the header does not have are skipped.
    EXPECT_EQ(g->getColumnX(42), 0);
    EXPECT_EQ(g->getColumnWidth(42), 0);
    EXPECT_EQ(g->getColumnWidth(-1), 0);
}

TEST_F(IconList, DeferredMakeVisibleRunsOnceAndScrollingStays) {
    for (const char* p : {"a", "b", "c", "d", "e", "f", "g", "h"})
        browser->add(p);
    list->addViewStyle(6);
    list->resize(580, 40);
    list->refresh(FXuint(-1));
    list->layout(); // shows the cursor (the first entry) once
    // Scrolling by 40 in a window 40 high needs at least 80 pixels of content. With less, the
    // position would be limited and the check below would fail for another reason.
    ASSERT_GT(list->getContentHeight(), 80);
    // Scroll positions are negative when the content is moved up. If the request to show the
    // cursor were still pending, the next layout would scroll back to the first entry.
    list->setPosition(0, -40);
    list->layout();
    EXPECT_EQ(list->getScrollY(), -40);
    EXPECT_FALSE(list->getViewState() & FXKBrowserView::VIEW_MAKE_VISIBLE_PENDING);
}

TEST_F(IconList, CaptionWithExpanderInThePlainLook) {
    list->addViewStyle(5);
    list->resize(600, 400);
    FXKIconGroup* g = new FXKIconGroup(list, 1, nullptr);
    g->setText(FXWString(u"Group"));
    // Gives the group an expander in the open state; state 1, set at the end, is the collapsed
    // one.
    g->setExpandState(0, false);
    list->layout();
    FXImage* strip = list->getExpanderImage();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(g->getCaptionBox().x, 0);
    EXPECT_EQ(g->getCaptionBox().w, 300);
    EXPECT_EQ(g->getExpanderBox().x, 4);
    EXPECT_EQ(g->getExpanderBox().w, strip->getWidth());
    FXKRect e = g->getExpanderBox();
    // The zones checked are 13 on the expander, 5 on the rest of the caption and 0 below it. The
    // expander lies inside the caption, so it has to be tested first to be hit at all.
    EXPECT_EQ(g->getHitZone(e.x + 1, e.y + 1), FXuint(13));
    EXPECT_EQ(g->getHitZone(200, g->getCaptionBox().y + 2), FXuint(5));
    EXPECT_EQ(g->getHitZone(200, g->getCaptionBox().y + g->getCaptionBox().h + 5), FXuint(0));
    // A top-level group outside the category style: the blue gradient under its caption.
    FXKRecordingDC dc(600, 400);
    list->paint(dc, FXKRect(0, 0, 600, 400));
    int gradient = 0;
    // The gradient sits on the last pixel row of the caption box and is drawn as fills of one
    // pixel, so counting those gives its width, the same 300 as the caption.
    FXint underline = g->getY() + g->getCaptionBox().h - 1;
    for (const FXKRecordedOp& op : dc.ops())
        if (op.kind == FXKRecordedOp::FILL && op.rect.h == 1 && op.rect.w == 1 && op.rect.y == underline)
            ++gradient;
    EXPECT_EQ(gradient, 300);
    // Collapsed: the caption and 4 pixels below it.
    g->setExpandState(1, false);
    EXPECT_EQ(g->getDefaultHeight(600), g->getCaptionHeight(600) + 4);
}

TEST_F(IconList, TileLabelsShowTwoLinesUnlessFocusedAndSelected) {
    browser->add("a");
    browser->titles["a"] = "one two three four five six";
    list->addViewStyle(5);
    list->resize(600, 400);
    list->refresh(FXuint(-1));
    list->layout();
    FXKIconItem* e = item(0);
    // At 80 pixels a line holds 10 characters, so the title of 27 characters needs three lines or
    // more.
    e->setGeometry(e->getX(), e->getY(), 80, 120);
    e->layout();
    FXKIconItemCell* c = e->findCell(0);
    ASSERT_GT(c->cell->getLineCount(), 2);
    EXPECT_EQ(c->textRect.h, 2 * 16);
    list->handle(list, FXSEL(SEL_FOCUSIN, 0), nullptr);
    // With the focus already in the list, Home makes the entry both focused and selected. The item
    // is then laid out again, because the height of its text depends on that state.
    key(TK_KEY_Home);
    e->layout();
    EXPECT_EQ(c->textRect.h, c->cell->getLineCount() * 16);
}

TEST_F(IconList, DetailsRowsAndPageKeys) {
    for (const char* p : {"a", "b", "c", "d", "e", "f"})
        browser->add(p);
    list->addViewStyle(2);
    list->resize(300, 60);
    list->refresh(FXuint(-1));
    list->layout();
    list->handle(list, FXSEL(SEL_FOCUSIN, 0), nullptr);
    // Rows of 20 in a 60-pixel page: Page Down from "b" takes the first row
    // whose bottom reaches 60 below b's top ("d"); Page Up from "f" the
    // first whose top less its height is 60 above f's top ("d").
    struct Step {
        // The steps form one walk: each key starts from the entry the previous one reached.
        // Counting rows from 0, "b" starts at 20, so Page Down looks for a bottom of 80, which is
        // that of "d".
        FXuint code;
        const char* current;
    } steps[] = {{TK_KEY_Home, "a"}, {TK_KEY_Up, "a"},   {TK_KEY_Down, "b"},   {TK_KEY_Page_Down, "d"},
                 {TK_KEY_End, "f"},  {TK_KEY_Down, "f"}, {TK_KEY_Page_Up, "d"}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.current);
        // A moving key counts as handled even at either end of the list, where the current entry
        // stays as it was.
        EXPECT_EQ(key(st.code), 1);
        EXPECT_EQ(current(), st.current);
    }
    // Left and Right only scroll in this style.
    EXPECT_EQ(key(TK_KEY_Left), 1);
    EXPECT_EQ(current(), "d");
}

TEST_F(IconList, NestedGroupLeavesItsParentWhenDestroyed) {
    FXKIconGroup* parent = new FXKIconGroup(list, 1, nullptr);
    FXKIconGroup* a = new FXKIconGroup(list, parent, 2, nullptr);
    FXKIconGroup* b = new FXKIconGroup(list, parent, 3, nullptr);
    // Nested groups follow their parent in the root, in creation order.
    EXPECT_EQ(list->getElements(), (std::vector<FXKTerminal*>{parent, a, b}));
    delete a;
    EXPECT_EQ(parent->getNestedGroups(), (std::vector<FXKIconGroup*>{b}));
    // Deleting a parent does not delete its nested groups. It clears their pointer to it, so "b"
    // can still be asked for its parent.
    delete parent;
    EXPECT_EQ(b->getParentGroup(), nullptr);
}

TEST_F(IconList, ReturnAndSingleClickActivateExactlyOnce) {
    bootMenu({"one", "two", "three", "four"});
    list->handle(list, FXSEL(SEL_FOCUSIN, 0), nullptr);
    // The cursor is on the first entry after the layout, so one step down reaches "two".
    EXPECT_EQ(key(TK_KEY_Down), 1);
    EXPECT_EQ(current(), "two");
    EXPECT_EQ(key(TK_KEY_Return), 1);
    EXPECT_EQ(target.activated, (std::vector<std::string>{"two"}));
    // A double click: the first press activates, the second does not again.
    target.activated.clear();
    click(item(2), 1);
    // A double click arrives as two presses with counts 1 and 2. Activating on both would start
    // the same entry twice.
    click(item(2), 2);
    EXPECT_EQ(target.activated, (std::vector<std::string>{"three"}));
    // An entry that cannot be activated is not.
    target.activated.clear();
    browser->setEnabled(item(3)->getItem(), false, false);
    click(item(3), 1);
    EXPECT_TRUE(target.activated.empty());
}

// Return acts when the list's cursor and the browser's current item agree. Here they name
// different entries, so the key is left unhandled and neither of the two is activated.
TEST_F(IconList, ReturnOutOfStepWithTheBrowserDoesNothing) {
    bootMenu({"one", "two"});
    list->handle(list, FXSEL(SEL_FOCUSIN, 0), nullptr);
    key(TK_KEY_Home);
    TreeItem two("two");
    browser->setCurrentItem(&two, false); // the cursor stays on "one"
    EXPECT_EQ(key(TK_KEY_Return), 0);
    EXPECT_EQ(key(TK_KEY_KP_Enter), 0);
    EXPECT_TRUE(target.activated.empty());
}

TEST_F(IconList, ArrowsHomeAndEndMoveTheCurrentEntry) {
    bootMenu({"one", "two", "three", "four"});
    list->handle(list, FXSEL(SEL_FOCUSIN, 0), nullptr);
    // The keypad keys are mixed in with the ordinary ones because both must move the cursor alike.
    struct Step {
        FXuint code;
        const char* current;
    } steps[] = {{TK_KEY_End, "four"},    {TK_KEY_Up, "three"},  {TK_KEY_KP_Up, "two"},
                 {TK_KEY_Home, "one"},    {TK_KEY_Up, "one"},    {TK_KEY_Down, "two"},
                 {TK_KEY_KP_End, "four"}, {TK_KEY_Down, "four"}, {TK_KEY_KP_Home, "one"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.current);
        EXPECT_EQ(key(s.code), 1);
        EXPECT_EQ(current(), s.current);
    }
    // Key releases: the moving keys are taken, others not.
    FXEvent tab = keyEvent(TK_KEY_Tab), down = keyEvent(TK_KEY_KP_Down);
    EXPECT_EQ(list->handle(list, FXSEL(SEL_KEYRELEASE, 0), &tab), 0);
    EXPECT_EQ(list->handle(list, FXSEL(SEL_KEYRELEASE, 0), &down), 1);
}

// An empty list has no cursor to page from. Page Down is reported as not handled, while Page Up is
// still taken.
TEST_F(IconList, PageKeysWithoutACursor) {
    list->addViewStyle(6);
    EXPECT_EQ(key(TK_KEY_Page_Down), 0);
    EXPECT_EQ(key(TK_KEY_Page_Up), 1);
}

TEST_F(IconList, HoverMakesTheEntryCurrentAndAnswersItsHelp) {
    bootMenu({"one", "two", "three", "four"});
    FXKPoint p = item(2)->windowPosition();
    hover(p.x + 20, p.y + 20);
    EXPECT_EQ(current(), "three");
    EXPECT_EQ(list->getHotItem(), item(2));
    StringSink sink;
    // The sink is passed as the sender: the list answers a help query by sending the text back to
    // whoever asked and returning 1.
    EXPECT_EQ(list->handle(&sink, FXSEL(TK_SEL_QUERY_HELP, 0), nullptr), 1);
    EXPECT_EQ(sink.text, "help three");
    // No tool tips in this style.
    EXPECT_EQ(list->handle(&sink, FXSEL(TK_SEL_QUERY_TIP, 0), nullptr), 0);
    // Off every entry: the cursor goes.
    hover(2, 2);
    EXPECT_EQ(list->getHotItem(), nullptr);
    EXPECT_EQ(list->getCursorElement(), nullptr);
}

TEST_F(IconList, HotTileIsFramedWithTheItemPictureAndPartialRepaintsStayInside) {
    bootMenu({"one", "two", "three", "four"});
    FXKPoint p = item(1)->windowPosition();
    hover(p.x + 20, p.y + 20);
    FXKRecordingDC dc(580, 400);
    list->paint(dc, FXKRect(0, 0, 580, 400));
    int framed = 0;
    for (const FXKRecordedOp& op : dc.ops())
        if (op.kind == FXKRecordedOp::IMAGE && op.image == itemImage.get())
            ++framed;
    EXPECT_GT(framed, 0); // nine slices of the picture behind the hot tile only
    for (const FXKRecordedOp& op : dc.ops())
        if (op.kind == FXKRecordedOp::IMAGE && op.image == itemImage.get()) {
            // Checks the top left corner of each slice against the hot tile, so a frame drawn
            // behind another entry would be noticed.
            EXPECT_TRUE(
                FXKRect(p.x, p.y, item(1)->getWidth(), item(1)->getHeight()).contains(op.rect.x, op.rect.y));
        }
    // A repaint of a strip across the hot tile touches nothing outside it.
    FXKRect strip(100, p.y + 10, 50, 10);
    FXKRecordingDC part(580, 400);
    part.setClipRectangle(strip);
    list->paint(part, strip);
    // The loop after this would pass without checking anything if the paint had recorded nothing.
    EXPECT_FALSE(part.ops().empty());
    for (const FXKRecordedOp& op : part.ops())
        EXPECT_TRUE((op.clip * FXKRegion(strip)) == op.clip) << part.describe();
}

TEST_F(IconList, CheckBoxStripStates) {
    // DETAILS with a CHECK column: a checked focus item that can be
    // activated draws state 5, a partly checked one that cannot, 11.
    for (const char* p : {"a", "b"})
        browser->add(p);
    browser->checks["a"] = 1;
    browser->checks["b"] = 2;
    FXKColumnDescription check;
    check.id = FXKColumnDescription::ID_CHECK;
    check.width = 20;
    check.flags = FXKColumnDescription::COLUMN_CHECKBOX;
    FXKColumnDescription name;
    name.id = 0;
    name.width = 200;
    list->getHeader()->appendItem(check);
    list->getHeader()->appendItem(name);
    list->addViewStyle(2);
    list->resize(400, 300);
    list->refresh(FXuint(-1));
    // Comes after the refresh because item(1) does not exist before it.
    browser->setEnabled(item(1)->getItem(), false, false);
    // Makes sure each row has a cell for the check column before the layout places the cells.
    for (FXKBrowserViewIterator it = list->itemsBegin(); it != list->itemsEnd(); ++it)
        dynamic_cast<FXKIconItem*>(it.element())->ensureCell(FXKColumnDescription::ID_CHECK);
    list->handle(list, FXSEL(SEL_FOCUSIN, 0), nullptr);
    list->layout();
    FXImage* strip = list->getCheckImage();
    ASSERT_NE(strip, nullptr);
    // The strip holds 12 states of equal height one below the other, so the source y of a drawn
    // box divided by this height is its state.
    FXint h = strip->getHeight() / 12;
    FXKRecordingDC dc(400, 300);
    list->paint(dc, FXKRect(0, 0, 400, 300));
    std::vector<FXint> states;
    for (const FXKRecordedOp& op : dc.ops())
        if (op.kind == FXKRecordedOp::IMAGE && op.image == strip)
            states.push_back(op.y1 / h);
    EXPECT_EQ(states, (std::vector<FXint>{5, 11})) << dc.describe();
}

TEST_F(IconList, HeaderLookupsAndSizes) {
    FXKHeader* header = list->getHeader();
    FXKColumnDescription d;
    d.id = 7;
    d.name = FXWString(u"Size");
    d.title = FXWString(u"Size");
    d.width = 50;
    d.naturalWidth = 30;
    header->appendItem(d);
    EXPECT_EQ(header->findItemById(7), 0);
    EXPECT_EQ(header->findItemById(8), -1);
    EXPECT_EQ(header->findItemByName(FXWString(u"Size")), 0);
    // The search by name is case-sensitive.
    EXPECT_EQ(header->findItemByName(FXWString(u"size")), -1);
    EXPECT_EQ(header->getColumn(-1), nullptr);
    EXPECT_EQ(header->getColumn(1), nullptr);
    header->setItemSize(0, -5);
    EXPECT_EQ(header->getItemSize(0), 30); // the natural width is the floor
    // A hidden column reports a size of 0 but its own size is kept, so showing it again brings
    // back the 30.
    header->hideItem(0);
    EXPECT_EQ(header->getItemSize(0), 0);
    EXPECT_FALSE(header->isItemShown(0));
    header->showItem(0);
    EXPECT_EQ(header->getItemSize(0), 30);
    EXPECT_EQ(header->getCaptionWidth(5), 0);
#ifdef NDEBUG
    header->setItemSize(3, 10); // ignored, not fatal
    EXPECT_EQ(header->getNumItems(), 1);
#endif
}

} // namespace
