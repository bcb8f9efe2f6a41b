// Hosted objects: their sizes, how they paint, animation frames, and how the
// layout places them in the document text.
#include <gtest/gtest.h>

#include "platform/toolkit/fximage.h"
#include "richtext/text_objects.h"
#include "rt_fixture.h"

using namespace FX;
using namespace FX::TextObjects;

namespace {

// Paints objects on a recording context and compares the operations it kept. node stands alone,
// outside the layout's tree, so a test can give it the rectangle, alignment or flags it needs.
class Objects : public rttest::LayoutTest {
protected:
    FXKRecordingDC dc{400, 300};
    FXKTextLayoutNode node;

    // Returns copies in the order of painting, so the result outlives a later clearOps.
    std::vector<FXKRecordedOp> opsOf(FXKRecordedOp::Kind kind) {
        std::vector<FXKRecordedOp> out;
        for (const FXKRecordedOp& op : dc.ops())
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }
};

// Counts its deletions.
class Probe : public FXKTextSimplePrimitive {
public:
    Probe(FXKTextLayout* owner, int* deleted) : FXKTextSimplePrimitive(owner), deleted_(deleted) {}
    ~Probe() override { ++*deleted_; }
    bool isTransparent() const override { return false; }
    void paint(FXKDC&, const FXKRect&, bool, FXuint) override {}

private:
    int* deleted_;
};

} // namespace

TEST_F(Objects, SeparatorWidthAndPlacementInItsNode) {
    node.rect = FXKRect(10, 0, 200, 20);
    node.align = kStyleAlignCenter;
    // Half of the node's width of 200 is 100; centred, that starts at 10 + (200 - 100) / 2 = 60.
    Line half(layout.Get(), Line::kLinePlain, Line::kWidthPercent, 3, 50, &node, 0xFF0000FF, 0);
    half.paint(dc, FXKRect(10, 5, 200, 3), false, 0);
    auto fills = opsOf(FXKRecordedOp::FILL);
    ASSERT_EQ(1u, fills.size());
    EXPECT_EQ(FXKRect(60, 5, 100, 3), fills[0].rect);
    EXPECT_EQ(FXColor(0xFF0000FF), fills[0].color);

    dc.clearOps();
    node.align = 0;
    Line cycle(layout.Get(), Line::kLineCycleGradient, 0, 4, 9, &node, 0, 0);
    cycle.paint(dc, FXKRect(0, 0, 9, 4), false, 0);
    auto gradients = opsOf(FXKRecordedOp::GRADIENT);
    // The line begins at the node's left, 10, not at the 0 passed in. Its width of 9 is drawn as
    // two parts of 4, and the second ends in the colour the first began with.
    ASSERT_EQ(2u, gradients.size());
    EXPECT_EQ(FXKRect(10, 0, 4, 4), gradients[0].rect);
    EXPECT_EQ(FXKRect(14, 0, 4, 4), gradients[1].rect);
    EXPECT_EQ(gradients[0].color, gradients[1].color2);

    Line loose(layout.Get(), Line::kLinePlain, 0, 1, 0, nullptr, 0, 0);
    EXPECT_EQ(kNoWidth, loose.getPreferredWidth());
}

TEST_F(Objects, AnimationStepsThroughItsFrames) {
    FXImage* strip = new FXImage(&app, nullptr, 0, 64, 16);
    {
        // Each animation lives in its own block and is gone before the strip is deleted; the strip
        // stays the test's property.
        Animation anim(layout.Get(), strip, 16, 16, 100);
        EXPECT_EQ(4, anim.frameCount());
        EXPECT_TRUE(anim.hasTimer());
        EXPECT_EQ(16, anim.getWidth());
        std::vector<FXint> sources;
        for (int i = 0; i < 5; ++i) {
            dc.clearOps();
            anim.paint(dc, FXKRect(5, 6, 16, 16), false, 0);
            auto images = opsOf(FXKRecordedOp::IMAGE);
            ASSERT_EQ(1u, images.size());
            EXPECT_EQ(FXKRect(5, 6, 16, 16), images[0].rect);
            sources.push_back(images[0].x1);
            anim.advance();
        }
        EXPECT_EQ((std::vector<FXint>{0, 16, 32, 48, 0}), sources);
    }
    {
        // A frame larger than the image: a still image, no timer.
        Animation still(layout.Get(), strip, 128, 16, 100);
        EXPECT_EQ(0, still.frameCount());
        EXPECT_FALSE(still.hasTimer());
        EXPECT_EQ(64, still.getWidth());
        still.advance();
        dc.clearOps();
        still.paint(dc, FXKRect(0, 0, 64, 16), false, 0);
        EXPECT_EQ(1u, opsOf(FXKRecordedOp::IMAGE).size());
    }
    {
        Animation zero(layout.Get(), strip, 0, 0, 100);
        // A frame size of 0 is counted as 1, giving 64 * 16 frames, so nothing is divided by zero;
        // the reported width remains 0.
        EXPECT_EQ(64 * 16, zero.frameCount());
        EXPECT_EQ(0, zero.getWidth());
    }
    delete strip;
}

TEST_F(Objects, IconLookFollowsTheNode) {
    FXIcon* icon = new FXIcon(&app, nullptr, 0, 0, 8, 8);
    Icon item(layout.Get(), icon);
    item.node_ = &node;
    // The argument is the state handed to paint, apart from node.flags, which the test sets
    // itself; both have a say in the look.
    auto drawsOf = [&](FXuint nodeFlags) {
        dc.clearOps();
        item.paint(dc, FXKRect(0, 0, 8, 8), false, nodeFlags);
        return opsOf(FXKRecordedOp::IMAGE);
    };
    EXPECT_EQ(1u, drawsOf(0).size());
    EXPECT_EQ(FXuint(TK_BLEND_OPAQUE), drawsOf(0)[0].blend);
    node.flags = kNodeDisabled; // disabled node, enabled icon
    auto disabled = drawsOf(0);
    ASSERT_EQ(1u, disabled.size());
    EXPECT_LT(disabled[0].blend, FXuint(TK_BLEND_OPAQUE));
    item.setEnabled(false);
    EXPECT_EQ(2u, drawsOf(kNodeHot).size()); // hot wins over disabled
    delete icon;
}

TEST_F(Objects, PlacedBetweenSeparatorsInTheText) {
    int deleted = 0;
    layout->clearDocument();
    FXint after = layout->insertObject(-1, new Probe(layout.Get(), &deleted));
    EXPECT_EQ(FXWString(u"\uF805\u2028"), layout->text_); // no separator at the start
    // The object is at 0 and its separator at 1; the returned position lies between them.
    EXPECT_EQ(1, after);
    layout->text_ += u'a';
    layout->insertObject(-1, new Probe(layout.Get(), &deleted));
    EXPECT_EQ(FXWString(u"\uF805\u2028a\u2028\uF805\u2028"), layout->text_);
    ASSERT_EQ(2u, layout->objects_.size());
    EXPECT_EQ(&layout->root_, layout->objects_[4]->node_);
    // The text has 6 characters, 0 to 5. The break takes over the separator at 5 and returns 6,
    // the position after it.
    EXPECT_EQ(2, layout->insertBreak(-1) - 4); // reuses the trailing separator
    EXPECT_EQ(kTextLineBreak, layout->text_[5]);

    // With every node closed the object is not kept, and it is freed.
    layout->currentNode_ = nullptr;
    // insertObject takes ownership even when it cannot place the object, so a caller must not
    // delete it.
    layout->insertObject(-1, new Probe(layout.Get(), &deleted));
    EXPECT_EQ(1, deleted);
    // The layout outlives this test body but the counter does not, so the two kept probes must go
    // now.
    layout->clearDocument();
    EXPECT_EQ(3, deleted);
}
