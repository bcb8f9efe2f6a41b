// The formatted-text view without a display: sizes, layout width, making
// rectangles visible, ellipsis painting, scrolling with a watermark, and
// printing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/toolkit/fxtext.h"
#include "richtext/text_view.h"
#include "view_fixture.h"

using namespace FX;

namespace {

// Drives the formatted-text view and its layout with a fixed measure in place of real fonts, so
// that sizes can be worked out by hand: 8 px a character, 16 px a line and default margins of 4 on
// each side. makeView installs the measure before a test sets its text, and place gives the view a
// size and lays it out. Painting and printing go to a recording DC, whose operations are then read
// back.
class TextView : public ::testing::Test {
protected:
    FXToolkitApp app{"rt", "test"};
    // Members are initialised in the order they are declared, so app has to stand before the
    // window built on it.
    FXMainWindow* window = new FXMainWindow(&app, "w", nullptr, nullptr, DECOR_NONE, 0, 0, 300, 200);
    FXFixedMeasure measure;

    FXKTextView* makeView(FXuint options = 0) {
        FXKTextView* v = new FXKTextView(window, nullptr, 0, options | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
        v->getLayout()->setTextMeasure(&measure);
        return v;
    }
    // The layout width and height the view would get at this size.
    static void place(FXKTextView* v, FXint w, FXint h) {
        v->position(0, 0, w, h);
        // Called outright, since the tests run no event loop that would do it later.
        v->layout();
    }
};

TEST_F(TextView, SizesOfATextNotYetShown) {
    FXKTextView* v = makeView();
    ASSERT_TRUE(v->setText(FXWString(u"one\ntwo\nthree")));
    EXPECT_EQ(5 * 8 + 8, v->getDefaultWidth()); // "three" plus margins of 4
    EXPECT_EQ(5 * 8 + 8, v->getMinimalWidth());
    EXPECT_EQ(3 * 16 + 8, v->getHeightForWidth(100));
    // Narrower than a word: the words go on lines of their own, no less.
    EXPECT_EQ(3 * 16 + 8, v->getMinimalHeight(20));
    // The first two are the side margins and the last two those above and below: the width becomes
    // 40 + 20 = 60, the height a bare 48.
    v->setMargins(10, 10, 0, 0);
    EXPECT_EQ(5 * 8 + 20, v->getDefaultWidth());
    EXPECT_EQ(3 * 16, v->getHeightForWidth(100));
}

TEST_F(TextView, ATextBeingReplacedHasNoSize) {
    FXKTextView* v = makeView();
    v->setText(FXWString(u"some text"));
    v->clear();
    EXPECT_EQ(FXuint(FXKTextView::kStateReplacing), v->getState() & FXKTextView::kStateReplacing);
    // A bare 0, without even the 8 px of margins.
    EXPECT_EQ(0, v->getDefaultWidth());
    EXPECT_EQ(0, v->getMinimalWidth());
    EXPECT_EQ(0, v->getHeightForWidth(100));
}

TEST_F(TextView, LayoutWidthNeverGoesNegative) {
    FXKTextView* v = makeView(VSCROLLER_ALWAYS);
    v->setText(FXWString(u"x"));
    v->setMargins(40, 40, 4, 4);
    place(v, 60, 40);
    // The margins alone exceed the width, 60 - 80 = -20, before the scroll bar takes its share, so
    // the result is held at 0.
    EXPECT_EQ(0, v->layoutWidth(60));
    EXPECT_EQ(0, v->getLayoutWidth());
}

TEST_F(TextView, StringPrefixIsShownAsItStands) {
    FXKTextView* v = makeView();
    v->setText(FXWString(u"string:TEXT_EXIT"));
    EXPECT_EQ(FXWString(u"string:TEXT_EXIT"), v->getLayout()->getAllText());
}

TEST_F(TextView, MakeVisibleShowsTheTopLeftOfABigRectangle) {
    FXKTextView* v = makeView();
    FXWString lines;
    // The content must overflow on both axes to leave room for scrolling: 40 lines of 16 px make
    // 640 px, and 46 characters of 8 px make 368 px, against a view of 100 by 80.
    for (int i = 0; i < 40; ++i)
        lines += FXWString(u"an_unbreakable_word_wider_than_the_view_itself\n");
    v->setText(lines);
    place(v, 100, 80);
    FXint vw = v->getViewportWidth(), vh = v->getViewportHeight();
    // Wider and higher than the viewport: its top-left edge at the viewport's.
    v->makeVisible(50, 100, 50 + 2 * vw, 100 + 2 * vh, false);
    // Positions are the content's offset, so scrolling 50 right and 100 down reads as -50 and
    // -100.
    EXPECT_EQ(-50, v->getXPosition());
    EXPECT_EQ(-100, v->getYPosition());
    // A small one below the viewport: its bottom at the viewport's bottom.
    v->makeVisible(0, 400, 10, 410, false);
    FXScrollBar* hs = v->horizontalScrollBar();
    // Without a horizontal bar this is 80 - 410 = -330; a shown bar raises the viewport's bottom
    // by its height.
    EXPECT_EQ(v->getHeight() - (hs->shown() ? hs->getHeight() : 0) - 410, v->getYPosition());
}

TEST_F(TextView, EllipsisShowsTheFirstLineAndDotsWhenTwoOfFiveFit) {
    FXKTextView* v = makeView(TEXTVIEW_ELLIPSIS | VSCROLLER_NEVER | HSCROLLER_NEVER);
    v->setText(FXWString(u"1\n2\n3\n4\n5"));
    // The height of 40 less 8 for margins leaves 32, two lines of 16. The dots take the second, so
    // "2" is not drawn.
    place(v, 100, 2 * 16 + 8);
    FXKRecordingDC dc(100, 40, false);
    v->paint(dc, FXKRect(0, 0, 100, 40));
    EXPECT_EQ((std::vector<std::u16string>{u"1", u"..."}), rttest::textsOfDC(dc));
}

TEST_F(TextView, WatermarkStaysInTheWindowWhileTheContentScrolls) {
    FXKTextView* v = makeView();
    FXWString lines;
    for (int i = 0; i < 40; ++i)
        lines += FXWString(u"line\n");
    v->setText(lines);
    // The test owns the image and lends the layout a bare pointer, by which the recorded
    // operations are matched too.
    std::unique_ptr<FXImage> water(new FXImage(&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, 40, 30));
    v->getLayout()->setWaterImage(water.get());
    place(v, 300, 200);
    // Scrolls, paints into a fresh DC and unites the rectangles of the operations that drew the
    // watermark; the result stays empty if none did.
    auto waterAt = [&](FXint scroll) {
        v->setPosition(0, -scroll);
        FXKRecordingDC dc(300, 200, false);
        v->paint(dc, FXKRect(0, 0, 300, 200));
        FXKRect where;
        for (const FXKRecordedOp& op : dc.ops())
            if (op.kind == FXKRecordedOp::IMAGE && op.image == water.get())
                where = where.unite(op.rect);
        return where;
    };
    FXKRect r;
    ASSERT_TRUE(v->getLayout()->getViewImageRect(r));
    // At the view's bottom-right corner, inside the margins.
    EXPECT_EQ(FXKRect(300 - 4 - 40, 200 - 4 - 30, 40, 30), r);
    FXKRect first = waterAt(0);
    // Two empty rectangles would also compare equal, so the watermark must first be seen to be
    // drawn.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, waterAt(120));
    // Confirms that the view did scroll, without which the equal rectangles would prove nothing.
    EXPECT_EQ(-120, v->getYPosition());
}

TEST_F(TextView, PrintsTwoHundredFiftyPixelsOnThreePagesOfAHundred) {
    FXKTextView* v = makeView();
    // Twenty-five lines of 10 px.
    FXFixedMeasure tenHigh(8, 10, 8);
    // The measure is swapped before the text is set, so the lines are laid out 10 px high.
    v->getLayout()->setTextMeasure(&tenHigh);
    FXWString lines;
    for (int i = 0; i < 25; ++i)
        lines += FXWString(i ? u"\n" : u"") + FXWStringVal(i, 10);
    v->setText(lines);
    ASSERT_EQ(250, v->getLayout()->getHeight());
    FXKRecordingDC printer(200, 100, false);
    printer.setPrinterPage(FXKRect(0, 0, 200, 100));
    v->doPrint(printer);
    size_t begins = 0;
    for (const FXKRecordedOp& op : printer.ops())
        begins += op.kind == FXKRecordedOp::BEGIN_PAGE;
    // The count is one less than the pages: 250 px on pages of 100 fill two and half of a third.
    EXPECT_EQ(2u, begins); // three pages
}

TEST_F(TextView, ALayoutKeptAfterItsViewNoLongerReachesIt) {
    FXKTextView* v = makeView();
    v->setText(FXWString(u"<img src=kelvane_link_16.png> text"));
    // Checked first, so that the empty cache after the delete means something.
    ASSERT_FALSE(v->getLayout()->imageCache_.empty());
    // This reference has to be taken before the view is deleted, as it is what keeps the layout
    // alive afterwards.
    Processor::Ref<FXKTextLayout> kept(v->getLayout());
    delete v;
    EXPECT_EQ(nullptr, kept->getOwnerWindow());
    EXPECT_TRUE(kept->imageCache_.empty());
    EXPECT_TRUE(kept->objects_.empty());
    // Repaint requests and painting go nowhere and harm nothing.
    kept->update(FXKRect(0, 0, 10, 10));
    kept->invalidateNode(&kept->root_);
    FXKRecordingDC dc(50, 50, false);
    kept->paint(dc, FXKRect(0, 0, 50, 50), false, 0);
}

} // namespace
