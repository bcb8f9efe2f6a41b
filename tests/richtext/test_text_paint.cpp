// Painting a laid-out text on the recording device context: ellipsis, the
// focused link, hover underlines, gradients, layers, fixed areas, state
// strips, the flat look, selection, partial repaints and printing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/toolkit/fximage.h"
#include "platform/toolkit/fxtheme.h"
#include "view_fixture.h"

using namespace FX;

namespace {

// Paints documents built by hand instead of parsed: text, then runs and lines in coordinates the
// test chooses, then nodes, so the expected operations can be worked out on paper. In these tests
// a character is 8 wide, and a line of 16 has its baseline at 12.
class TextPaint : public rttest::HandLayoutTest {
protected:
    FXKRecordingDC dc{400, 300, false};

    // One line per word, each 16 high, from the top.
    void linesOfWords(const char16_t* text, FXint words) {
        // For one, two and three the runs are 0-3, 4-7 and 8-13, with bottoms at 16, 32 and 48. A
        // line feed belongs to no run; the break flag stands for it.
        setDocument(text);
        FXint pos = 0;
        for (FXint i = 0; i < words; ++i) {
            FXint end = pos;
            while (end < L().text_.length() && L().text_[end] != u'\n')
                ++end;
            FXint r = addRun(pos, end, 0, kRunBreakAfter);
            addLine(r, r, 16 * (i + 1));
            pos = end + 1;
        }
        closeRoot();
    }
    void paint(const FXKRect& clip, FXuint flags = 0) {
        dc.setClipRectangle(clip);
        L().paint(dc, clip, false, flags);
    }
    static bool inside(const FXKRect& r, const FXKRect& outer) { return outer.contains(r); }
};

TEST_F(TextPaint, EllipsisReplacesTheLastLineThatFits) {
    linesOfWords(u"one\ntwo\nthree", 3);
    // The lines end at 16, 32 and 48. In a height of 40 the third does not fit, so the second
    // gives way to the dots; in 60 all three fit and nothing is replaced.
    paint(FXKRect(0, 0, 400, 40), kPaintEllipsis);
    EXPECT_EQ((std::vector<std::u16string>{u"one", u"..."}), textsOf(dc));
    auto texts = opsOf(dc, FXKRecordedOp::TEXT);
    EXPECT_EQ(31, texts[1].y1); // one pixel above the second line's bottom
    dc.clearOps();
    paint(FXKRect(0, 0, 400, 60), kPaintEllipsis);
    EXPECT_EQ((std::vector<std::u16string>{u"one", u"two", u"three"}), textsOf(dc));
}

TEST_F(TextPaint, FocusedLinkIsRedUnderlinedAndDotted) {
    setDocument(u"go here");
    addRun(0, 7, 10);
    addLine(0, 0, 16);
    closeRoot();
    styleAt(0).flags = kStyleLink | kStyleUnderline;
    // focusedRange_ is an index into focusList_, where entry 0 is not a link's, hence the size of
    // 2 and the index 1. The range runs from begin up to but not including end.
    L().focusList_.resize(2);
    L().focusList_[1].begin = 0;
    L().focusList_[1].end = 7;
    L().focusedRange_ = 1;
    paint(FXKRect(0, 0, 400, 300));
    auto texts = opsOf(dc, FXKRecordedOp::TEXT);
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(0xFF0000FFu, texts[0].color);
    EXPECT_EQ(10, texts[0].x1);
    EXPECT_EQ(12, texts[0].y1); // the baseline
    auto lines = opsOf(dc, FXKRecordedOp::LINE);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(13, lines[0].y1);
    EXPECT_EQ(10, lines[0].x1);
    // Seven characters of 8 starting at 10 end at 66. The underline lies one pixel below the
    // baseline, and the dots take every second pixel of the same 56, which makes 28, on the line's
    // last row.
    EXPECT_EQ(66, lines[0].x2);
    auto points = opsOf(dc, FXKRecordedOp::POINT);
    ASSERT_EQ(28u, points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(FXint(11 + 2 * i), points[i].x1);
        EXPECT_EQ(15, points[i].y1);
        EXPECT_EQ(TK_ROP_INVERT, points[i].function);
    }
    // Without the focus the link is underlined in its own colour.
    L().focusedRange_ = -1;
    dc.clearOps();
    paint(FXKRect(0, 0, 400, 300));
    EXPECT_NE(0xFF0000FFu, opsOf(dc, FXKRecordedOp::TEXT)[0].color);
    EXPECT_TRUE(opsOf(dc, FXKRecordedOp::POINT).empty());
}

TEST_F(TextPaint, HoverUnderlineFollowsTheHoveredLink) {
    setDocument(u"see link");
    addRun(0, 4, 0);
    addRun(4, 8, 32);
    addLine(0, 1, 16);
    closeRoot();
    styleAt(4).flags = kStyleLink | kStyleHoverUnderline;
    L().focusList_.resize(2);
    L().focusList_[1].begin = 4;
    L().focusList_[1].end = 8;
    paint(FXKRect(0, 0, 400, 300));
    EXPECT_TRUE(opsOf(dc, FXKRecordedOp::LINE).empty());
    // The second run covers x 32 to 64, so 40 is over the link and 8 over plain text. The call
    // both answers whether a link is under the point and remembers it for the next paint, so the
    // miss at 8 takes the underline away.
    ASSERT_TRUE(L().hoverAt(40, 8));
    dc.clearOps();
    paint(FXKRect(0, 0, 400, 300));
    auto lines = opsOf(dc, FXKRecordedOp::LINE);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(32, lines[0].x1);
    EXPECT_FALSE(L().hoverAt(8, 8));
    dc.clearOps();
    paint(FXKRect(0, 0, 400, 300));
    EXPECT_TRUE(opsOf(dc, FXKRecordedOp::LINE).empty());
}

TEST_F(TextPaint, GradientOfAnAncestorIsCutToTheChild) {
    setDocument(u"");
    closeRoot();
    FXKTextLayoutNode& g = addChild(L().root_, 1, FXKRect(0, 0, 100, 20));
    g.gradientColor = FXColorHandle::owned(FXRGB(0, 0, 0));
    g.backColor = FXColorHandle::owned(FXRGB(200, 100, 0));
    addChild(g, 2, FXKRect(50, 0, 50, 20));
    paint(FXKRect(0, 0, 400, 300));
    bool cut = false, whole = false;
    for (const FXKRecordedOp& op : opsOf(dc, FXKRecordedOp::GRADIENT)) {
        // The child starts halfway along its parent, so its piece must begin halfway between the
        // colours: (0 + 200) / 2 = 100 and (0 + 100) / 2 = 50. Starting again from black would
        // show a seam at the child's edge.
        if (op.rect == FXKRect(50, 0, 50, 20)) {
            cut = true;
            EXPECT_EQ(FXRGB(100, 50, 0), op.color);
            EXPECT_EQ(FXRGB(200, 100, 0), op.color2);
        } else if (op.rect == FXKRect(0, 0, 100, 20)) {
            whole = true; // the parent's own part, clipped to what is left
            EXPECT_EQ(FXRGB(0, 0, 0), op.color);
        }
    }
    EXPECT_TRUE(cut);
    EXPECT_TRUE(whole);
}

TEST_F(TextPaint, GradientOfANodeWithoutExtentFillsWithoutDividing) {
    setDocument(u"");
    FXKTextLayoutNode& g = addChild(L().root_, 1, FXKRect(0, 0, 0, 20));
    g.gradientColor = FXColorHandle::owned(FXRGB(10, 20, 30));
    g.backColor = FXColorHandle::owned(FXRGB(200, 100, 0));
    FXKRect r(0, 0, 30, 20);
    // Called directly, with a rectangle wider than the node. A colour's place along the gradient
    // is a fraction of the node's width, here 0, so the rectangle is filled with the starting
    // colour alone.
    L().fillGradient(dc, &g, &r);
    auto fills = opsOf(dc, FXKRecordedOp::FILL);
    ASSERT_EQ(1u, fills.size());
    EXPECT_EQ(FXRGB(10, 20, 30), fills[0].color);
}

TEST_F(TextPaint, LayersArePaintedLastWithoutFills) {
    setDocument(u"over below");
    addRun(0, 4, 60);
    addLine(0, 0, 76);
    addRun(5, 10, 0);
    addLine(1, 1, 16);
    closeRoot();
    FXKTextLayoutNode& layer = addChild(L().root_, 1, FXKRect(50, 50, 100, 100), kNodeLayer);
    layer.firstLine = 0;
    layer.endLine = 1;
    layer.backColor = FXColorHandle::owned(FXRGB(1, 2, 3));
    FXKTextLayoutNode& below = addChild(L().root_, 2, FXKRect(0, 0, 100, 100));
    below.firstLine = 1;
    below.endLine = 2;
    paint(FXKRect(0, 0, 400, 300));
    EXPECT_EQ((std::vector<std::u16string>{u"below", u"over"}), textsOf(dc));
    for (const FXKRecordedOp& op : opsOf(dc, FXKRecordedOp::FILL))
        EXPECT_NE(FXRGB(1, 2, 3), op.color) << "the layer filled its background";
}

TEST_F(TextPaint, FixedChildKeepsItsPlaceWhileTheContentScrolls) {
    setDocument(u"head");
    addRun(0, 4, 0);
    addLine(0, 0, 16);
    closeRoot();
    FXKTextLayoutNode& head = addChild(L().root_, 1, FXKRect(0, 0, 400, 20), kNodeConstantY);
    head.firstLine = 0;
    head.endLine = 1;
    head.backColor = FXColorHandle::owned(FXRGB(9, 9, 9));
    L().root_.backColor = FXColorHandle::owned(FXRGB(250, 250, 250));
    // After a scroll of 30 the fixed head has to be drawn 30 lower in the content to stay at the
    // same place in view: its band is 30 to 50 and its baseline 12 + 30.
    L().setScrollOffset(0, 30);
    paint(FXKRect(0, 0, 400, 300));
    auto texts = opsOf(dc, FXKRecordedOp::TEXT);
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(42, texts[0].y1); // the baseline 12, moved by the offset
    for (const FXKRecordedOp& op : opsOf(dc, FXKRecordedOp::FILL)) {
        if (op.color == FXRGB(250, 250, 250)) {
            EXPECT_FALSE(op.rect.overlaps(FXKRect(0, 30, 400, 20))) << "root painted under the fixed child";
        }
        if (op.color == FXRGB(9, 9, 9)) {
            EXPECT_TRUE(FXKRect(0, 30, 400, 20).contains(op.rect));
        }
    }
}

TEST_F(TextPaint, StateStripShowsTheHotAndDisabledPictures) {
    setDocument(u"");
    closeRoot();
    std::unique_ptr<FXImage> strip(new FXKPNGImage(&app, 0x400)), square(new FXKPNGImage(&app, 0x400));
    strip->resize(10, 30);
    square->resize(10, 10);
    FXKTextLayoutNode& n = addChild(L().root_, 1, FXKRect(0, 0, 10, 10));
    n.background.reset(new FXKTextBackground());
    n.background->rect = FXKRect(0, 0, 10, 10);
    // The strip holds three pictures of 10 rows: normal from row 0, hot from 10, disabled from 20,
    // and disabled wins over hot. The square picture has room for one state, so it is taken from
    // row 0 even when hot.
    struct {
        FXImage* image;
        FXuint flags;
        FXint source;
    } cases[] = {{strip.get(), 0, 0},
                 {strip.get(), kNodeHot, 10},
                 {strip.get(), kNodeDisabled, 20},
                 {strip.get(), kNodeHot | kNodeDisabled, 20},
                 {square.get(), kNodeHot, 0}};
    for (auto& c : cases) {
        n.background->image = c.image;
        n.flags = c.flags;
        dc.clearOps();
        L().drawBackgroundImage(dc, &n, true);
        auto images = opsOf(dc, FXKRecordedOp::IMAGE);
        ASSERT_EQ(1u, images.size());
        EXPECT_EQ(c.source, images[0].y1) << "flags " << c.flags;
    }
}

TEST_F(TextPaint, FlatLookDrawsNoGradientImageOrShadow) {
    setDocument(u"shade");
    addRun(0, 5, 0);
    addLine(0, 0, 16);
    closeRoot();
    styleAt(0).flags = kStyleShadow;
    FXKTextLayoutNode& g = addChild(L().root_, 1, FXKRect(0, 20, 100, 20));
    g.gradientColor = FXColorHandle::owned(FXRGB(0, 0, 0));
    g.backColor = FXColorHandle::owned(FXRGB(200, 100, 0));
    std::unique_ptr<FXImage> image(new FXKPNGImage(&app, 0));
    image->resize(4, 4);
    g.background.reset(new FXKTextBackground());
    g.background->image = image.get();
    g.background->rect = FXKRect(0, 20, 4, 4);
    paint(FXKRect(0, 0, 400, 300));
    // This first paint proves that the document does produce a gradient and a shadow, so their
    // absence in the flat look means something.
    EXPECT_EQ(2u, opsOf(dc, FXKRecordedOp::TEXT).size()); // shadow and text
    EXPECT_FALSE(opsOf(dc, FXKRecordedOp::GRADIENT).empty());

    FXTheme::of(&app).setFlatLook(true);
    dc.clearOps();
    paint(FXKRect(0, 0, 400, 300));
    EXPECT_EQ(1u, opsOf(dc, FXKRecordedOp::TEXT).size());
    EXPECT_TRUE(opsOf(dc, FXKRecordedOp::GRADIENT).empty());
    EXPECT_TRUE(opsOf(dc, FXKRecordedOp::IMAGE).empty());
    for (const FXKRecordedOp& op : opsOf(dc, FXKRecordedOp::FILL))
        EXPECT_EQ(getStockColorValue(&app, TK_STOCK_COLOR_TIPBACK), op.color);
    // The switch belongs to the application's theme, not to this layout. The checks above are
    // EXPECTs, which go on after a failure, so this reset is reached either way.
    FXTheme::of(&app).setFlatLook(false);
}

TEST_F(TextPaint, SelectionInvertsFromItsBeginToItsEndLineByLine) {
    setDocument(u"hello world\nagain");
    addRun(0, 6, 0);
    addRun(6, 11, 48, kRunBreakAfter);
    addRun(12, 17, 0);
    addLine(0, 1, 16);
    addLine(2, 2, 32);
    closeRoot();
    // Offsets 2 to 11 cross both runs of the first line: x 16 to 88, inverted as one rectangle 72
    // wide. The second line begins at offset 12, so 12 to 14 is 16 wide. The line feed at 11 adds
    // no width.
    L().selection_.set(2, 14);
    paint(FXKRect(0, 0, 400, 300));
    std::vector<FXKRect> inverted;
    for (const FXKRecordedOp& op : opsOf(dc, FXKRecordedOp::FILL))
        if (op.function == TK_ROP_INVERT)
            inverted.push_back(op.rect);
    EXPECT_EQ((std::vector<FXKRect>{FXKRect(16, 0, 72, 16), FXKRect(0, 16, 16, 16)}), inverted);
}

TEST_F(TextPaint, PartialRepaintStaysInsideItsRectangle) {
    linesOfWords(u"one\ntwo\nthree", 3);
    L().root_.backColor = FXColorHandle::owned(FXRGB(1, 1, 1));
    const FXKRect part(10, 16, 100, 16);
    paint(part);
    // Without this the loop below would pass on an empty recording.
    ASSERT_FALSE(dc.ops().empty());
    for (const FXKRecordedOp& op : dc.ops()) {
        if (op.kind == FXKRecordedOp::FILL) {
            EXPECT_TRUE(part.contains(op.rect));
        }
    }
    // An empty clip paints nothing at all.
    dc.clearOps();
    paint(FXKRect());
    EXPECT_TRUE(dc.ops().empty()) << dc.describe();
}

// Printing lays the text out again for the page: these use markup.
class TextPrint : public rttest::LayoutTest {
protected:
    FXKRecordingDC printer{300, 100, false};

    void SetUp() override { printer.setPrinterPage(FXKRect(0, 0, 300, 100)); }
    // The texts whose baseline lies in the clip of their page (the
    // recording context keeps clipped text too).
    std::vector<std::u16string> texts() const {
        std::vector<std::u16string> out;
        // A baseline lying exactly on the clip's bottom still has its letters inside, hence the
        // row above it is tested.
        for (const FXKRecordedOp& op : printer.ops())
            if (op.kind == FXKRecordedOp::TEXT && op.clip.contains(op.x1, op.y1 - 1))
                out.emplace_back(op.text.data(), size_t(op.text.length()));
        return out;
    }
    size_t pageBreaks() const {
        size_t n = 0;
        for (const FXKRecordedOp& op : printer.ops())
            n += op.kind == FXKRecordedOp::END_PAGE;
        return n;
    }
};

TEST_F(TextPrint, LinesCutByThePageBottomStartTheNextPage) {
    // Sixteen lines of 16 px: 256 px on pages of 100 px.
    FXWString markup;
    // There is no line feed before the first number, or an empty line would make it 17.
    for (int i = 0; i < 16; ++i)
        markup += FXWString(i ? u"\n" : u"") + FXWStringVal(i, 10);
    layout->parseMarkup(markup);
    layout->layoutIfDirty(300, 0, true);
    ASSERT_EQ(256, layout->getHeight());
    // 100 / 16 leaves room for 6 whole lines, so a page moves on by 96, not 100. The third page
    // takes the remaining 256 - 192 = 64.
    layout->paginate(printer);
    std::vector<std::u16string> expected;
    for (int i = 0; i < 16; ++i) {
        FXWString n = FXWStringVal(i, 10);
        expected.emplace_back(n.data(), size_t(n.length()));
    }
    // Every line once, on three pages (the second starts at 96, the third at 192).
    EXPECT_EQ(expected, texts());
    EXPECT_EQ(2u, pageBreaks());
    // The layout is back at its own width.
    EXPECT_EQ(300, layout->askedWidth_);
}

// A hosted box taller than a page.
class TallBox : public FXKTextSimplePrimitive {
public:
    // The size queries all give the same 20 by 150, so no layout width can shrink the box to fit a
    // page of 100.
    explicit TallBox(FXKTextLayout* owner) : FXKTextSimplePrimitive(owner) {}
    FXint getWidth() const override { return 20; }
    FXint getHeight() const override { return 150; }
    FXint getMinimumWidth() override { return 20; }
    FXint getNaturalWidth() override { return 20; }
    FXint computeHeight(FXint) override { return 150; }
    FXint getNaturalHeight(FXint) override { return 150; }
    bool isTransparent() const override { return false; }
    void paint(FXKDC& dc, const FXKRect& rect, bool, FXuint) override {
        dc.setForeground(FXRGB(1, 2, 3));
        dc.fillRectangle(rect);
    }
};

TEST_F(TextPrint, ALineTallerThanAPageIsPaintedWhereItStarts) {
    layout->clearDocument();
    // The box is put in by hand, not by a tag: the document is cleared, filled in order, then
    // closed with endDocument before it is laid out.
    layout->text_ = FXWString(u"top\n");
    layout->insertObject(-1, new TallBox(layout.Get()));
    layout->text_ += FXWString(u"\nend");
    layout->endDocument();
    layout->layoutIfDirty(300, 0, true);
    layout->paginate(printer);
    EXPECT_EQ((std::vector<std::u16string>{u"top", u"end"}), texts());
    bool boxOnFirstPage = false;
    for (const FXKRecordedOp& op : printer.ops()) {
        // Stopping at the first page end confines the search to page one. The line of 150 cannot
        // fit on a page of 100, so waiting for a page with room would never end.
        if (op.kind == FXKRecordedOp::END_PAGE)
            break;
        boxOnFirstPage |= op.kind == FXKRecordedOp::FILL && op.color == FXRGB(1, 2, 3);
    }
    EXPECT_TRUE(boxOnFirstPage);
    EXPECT_EQ(1u, pageBreaks());
}

TEST_F(TextPrint, APageOfNoSizePrintsNothing) {
    layout->parseMarkup(FXWString(u"text"));
    // With a height of 0 no page could take up a line, so pagination must return before recording
    // anything, page ends included.
    printer.setPrinterPage(FXKRect(0, 0, 300, 0));
    layout->paginate(printer);
    EXPECT_TRUE(printer.ops().empty());
}

} // namespace
