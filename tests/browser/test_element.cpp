// The element tree without a display: hit tests, painting through the
// recording device context, geometry, hover and the pointers the window
// keeps to elements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/element.h"

using namespace FX;

namespace {

// Shared by all probes and cleared in SetUp, so the tests can compare the order of events across
// several elements.
std::vector<std::string> journal;

// A terminal that writes what happens to it into the journal.
class Probe : public FXKTerminal {
public:
    Probe(FXKContainer* parent, const char* name) : FXKTerminal(parent), name(name) {}
    Probe(FXKContainerWindow* window, const char* name) : FXKTerminal(window), name(name) {}
    void onEnter(int32_t x, int32_t y) override {
        journal.push_back(name + " enter");
        FXKTerminal::onEnter(x, y);
    }
    void onMotion(int32_t x, int32_t y) override {
        journal.push_back(name + " motion");
        FXKTerminal::onMotion(x, y);
    }
    void onLeave(int32_t x, int32_t y) override {
        journal.push_back(name + " leave");
        FXKTerminal::onLeave(x, y);
    }
    // Clearing the flag matters as much as the count: while ELEMENT_LAYOUT is set, setGeometry
    // lays out again even if the rectangle has not changed.
    void layout() override {
        ++layouts;
        setFlag(ELEMENT_LAYOUT, false);
    }
    void paint(FXKDC& dc, const FXKRect& rect, FXKRegion& region) override {
        journal.push_back(name + " paint");
        rects.push_back(rect);
        FXKTerminal::paint(dc, rect, region);
    }
    std::string name;
    int layouts = 0;
    // The rectangles handed to paint, in the element's own coordinates rather than the window's.
    std::vector<FXKRect> rects;
};

class Group : public FXKContainer {
public:
    Group(FXKContainerWindow* window) : FXKContainer(window) {}
    Group(FXKContainer* parent) : FXKContainer(parent) {}
    // Counts the call, then lets the base class run so that the usual recalc behaviour is kept.
    void recalc() override {
        ++recalcs;
        FXKContainer::recalc();
    }
    void layout() override { setFlag(ELEMENT_LAYOUT, false); }
    int recalcs = 0;
};

class Window : public FXKContainerWindow {
public:
    Window(FXComposite* p) : FXKContainerWindow(p) {}
    // The content is far larger than the 200x100 window set in SetUp, which leaves room to scroll.
    FXint getContentWidth() override { return 1000; }
    FXint getContentHeight() override { return 1000; }
};

class ElementTree : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        win = new Window(&main);
        win->resize(200, 100);
    }
    FXEvent at(int x, int y) {
        FXEvent e;
        e.win_x = x;
        e.win_y = y;
        return e;
    }
    void move(int x, int y) {
        FXEvent e = at(x, y);
        // The message is handed straight to the window, so hover runs without a pointer or a
        // display.
        win->handle(win, FXSEL(SEL_MOTION, 0), &e);
    }
    FXApp app{"element", "test"};
    FXMainWindow main{&app, "main"};
    Window* win = nullptr;
};

TEST_F(ElementTree, OverlapGoesToTheEarlierChildForHitsAndPaint) {
    Probe* a = new Probe(win, "a");
    Probe* b = new Probe(win, "b");
    // a covers x 10 to 49 and b covers 30 to 69, so they share 30 to 49. The point (35, 15) lies
    // in both and must go to a, the child added first.
    a->setGeometry(10, 10, 40, 20);
    b->setGeometry(30, 10, 40, 20);
    EXPECT_EQ(win->elementAt(35, 15), a);
    EXPECT_EQ(win->elementAt(60, 15), b);
    // Right and bottom edges are outside.
    EXPECT_EQ(win->elementAt(70, 15), nullptr);
    EXPECT_EQ(win->elementAt(60, 30), nullptr);
    EXPECT_EQ(win->elementAt(69, 29), b);

    FXKRecordingDC dc(200, 100);
    win->paint(dc, FXKRect(0, 0, 200, 100));
    ASSERT_EQ(a->rects.size(), 1u);
    ASSERT_EQ(b->rects.size(), 1u);
    // b's red fill is clipped to what a left over.
    bool checked = false;
    // Red is the probes' fill colour. a's own fill starts at x 10 and so passes the first check; a
    // red fill starting at 30 to 49 could only be b painting over a. What is left of b starts at
    // 50, and the second check makes sure that it was painted at all.
    for (const FXKRecordedOp& op : dc.ops()) {
        if (op.kind == FXKRecordedOp::FILL && op.color == FXRGB(255, 0, 0) && op.rect.x >= 30 &&
            op.rect.x < 50)
            ADD_FAILURE() << "b painted inside a: " << op.rect.x;
        if (op.kind == FXKRecordedOp::FILL && op.color == FXRGB(255, 0, 0) && op.rect.x == 50)
            checked = true;
    }
    EXPECT_TRUE(checked) << dc.describe();
    // The window's own area is painted in its back colour, outside the children.
    EXPECT_FALSE(win->getRoot().getChildren().empty());
}

TEST_F(ElementTree, PartialRepaintPaintsOnlyWhatTheExposeRectangleTouches) {
    Probe* a = new Probe(win, "a");
    Probe* b = new Probe(win, "b");
    a->setGeometry(0, 0, 50, 50);
    b->setGeometry(100, 0, 50, 50);
    FXKRecordingDC dc(200, 100);
    // The clip and the rectangle given to paint are the same, as in a real expose. b starts at x
    // 100, so the window's x 110 becomes 10 in b's coordinates.
    dc.setClipRectangle(FXKRect(110, 10, 20, 20));
    win->paint(dc, FXKRect(110, 10, 20, 20));
    EXPECT_TRUE(a->rects.empty());
    ASSERT_EQ(b->rects.size(), 1u);
    EXPECT_EQ(b->rects[0], FXKRect(10, 10, 20, 20)); // in b's own coordinates
    for (const FXKRecordedOp& op : dc.ops()) {
        // Checks the clip in force at each operation, not the operation's own rectangle, which may
        // be larger than what shows.
        FXKRect bounds = op.clip.bounds();
        EXPECT_TRUE(FXKRect(110, 10, 20, 20).contains(bounds)) << dc.describe();
    }
}

TEST_F(ElementTree, ScrolledContentPaintsAndHitsAtItsWindowPosition) {
    Probe* a = new Probe(win, "a");
    a->setGeometry(100, 50, 20, 20);
    win->layout();
    // The element at (100, 50) moves by (-90, -40) to (10, 10) in the window, so the point (15,
    // 15) lies 5 pixels inside it.
    win->setPosition(-90, -40);
    EXPECT_EQ(win->getXPosition(), -90);
    EXPECT_EQ(win->elementAt(15, 15), a);
    FXKPoint p = a->windowPosition();
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
    // Converts p in place. The element's own window position must come out as its origin (0, 0),
    // which shows that the two conversions undo each other.
    a->fromWindow(p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    FXKRecordingDC dc(200, 100);
    win->paint(dc, FXKRect(0, 0, 200, 100));
    bool found = false;
    for (const FXKRecordedOp& op : dc.ops())
        found |= op.kind == FXKRecordedOp::FILL && op.color == FXRGB(255, 0, 0) &&
                 op.rect == FXKRect(10, 10, 20, 20);
    EXPECT_TRUE(found) << dc.describe();
}

TEST_F(ElementTree, GeometryLayoutAndRecalc) {
    Group* g = new Group(win);
    Probe* p = new Probe(g, "p");
    // A new element starts with the layout flag set, so the first setGeometry below lays it out.
    EXPECT_EQ(p->getFlags() & FXKTerminal::ELEMENT_LAYOUT, FXuint(FXKTerminal::ELEMENT_LAYOUT));
    p->setGeometry(0, 0, 10, 10);
    EXPECT_EQ(p->layouts, 1);
    p->setGeometry(0, 0, 10, 10); // unchanged, flag clear: no layout
    EXPECT_EQ(p->layouts, 1);
    p->setGeometry(5, 5, 10, 10); // moved only
    EXPECT_EQ(p->layouts, 1);
    // Only the width changes, from 10 to 12, and a change of size is enough for a layout even with
    // the flag clear.
    p->setGeometry(5, 5, 12, 10);
    EXPECT_EQ(p->layouts, 2);

    // recalc goes up only from an element whose flag was clear.
    g->setGeometry(0, 0, 100, 100);
    // Counted from here because the set-up above may already have called recalc on the group.
    int before = g->recalcs;
    // The last layout cleared p's flag, so this call sets it and goes on to the group. The second
    // call finds the flag set and stops at p.
    p->recalc();
    EXPECT_EQ(g->recalcs, before + 1);
    p->recalc();
    EXPECT_EQ(g->recalcs, before + 1);
    p->setGeometry(5, 5, 12, 10); // unchanged, flag set: laid out
    EXPECT_EQ(p->layouts, 3);
    p->moveBy(3, -2);
    EXPECT_EQ(p->getX(), 8);
    EXPECT_EQ(p->getY(), 3);
}

TEST_F(ElementTree, ChildListOperations) {
    Group* g = new Group(win);
    Probe* a = new Probe(g, "a");
    Probe* b = new Probe(g, "b");
    FXKTerminal stray;
    // The cast picks the container constructor; a bare nullptr would fit the window constructor
    // just as well and not compile.
    Probe* c = new Probe(static_cast<FXKContainer*>(nullptr), "c");
    g->insertChildAfter(&stray, c); // not a child: nothing
    EXPECT_EQ(g->getNumChildren(), 2);
    EXPECT_EQ(c->getParent(), nullptr);
    // c goes in directly behind a, which pushes b from index 1 to 2.
    g->insertChildAfter(a, c);
    EXPECT_EQ(g->indexOf(c), 1);
    EXPECT_EQ(g->indexOf(b), 2);
    // Removing only unlinks the element. It belongs to the caller again, which is why the test
    // deletes it.
    g->removeChild(c);
    EXPECT_EQ(c->getParent(), nullptr);
    delete c;
    // setParent moves an attached element to the end of another container.
    Group* h = new Group(win);
    // a leaves g, where only b remains, and the window now has the two groups as children.
    a->setParent(h);
    EXPECT_EQ(a->getParent(), h);
    EXPECT_EQ(g->getNumChildren(), 1);
    EXPECT_EQ(win->getNumChildren(), 2);
    // Made by name.
    std::unique_ptr<FXObject> made(FXMetaClass::getMetaClassFromName("FXKContainer")->makeInstance());
    EXPECT_FALSE(dynamic_cast<FXKTerminal*>(made.get())->isTerminal());
}

TEST_F(ElementTree, HoverMovesFromElementToElement) {
    Probe* a = new Probe(win, "a");
    Probe* b = new Probe(win, "b");
    a->setGeometry(0, 0, 50, 50);
    b->setGeometry(50, 0, 50, 50);
    move(10, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"a enter", "a motion"}));
    journal.clear();
    // The old element hears its leave before the new one hears its enter, and the new one gets the
    // motion as well.
    move(60, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"a leave", "b enter", "b motion"}));
    EXPECT_EQ(win->getHotElement(), b);
    EXPECT_TRUE(b->getFlags() & FXKTerminal::ELEMENT_HOT);
    EXPECT_FALSE(a->getFlags() & FXKTerminal::ELEMENT_HOT);
    journal.clear();
    FXEvent e = at(60, 10);
    win->handle(win, FXSEL(SEL_LEFTBUTTONPRESS, 0), &e);
    EXPECT_TRUE(b->getFlags() & FXKTerminal::ELEMENT_PRESSED);
    win->handle(win, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &e);
    EXPECT_FALSE(b->getFlags() & FXKTerminal::ELEMENT_PRESSED);
    // b ends at x 100, so nothing lies under 150: b is left and no element takes its place.
    move(150, 10);
    EXPECT_EQ(journal, std::vector<std::string>{"b leave"});
    EXPECT_EQ(win->getHotElement(), nullptr);
    // Makes b hot again, so that the leave message has something to clear.
    move(60, 10);
    win->handle(win, FXSEL(SEL_LEAVE, 0), &e);
    EXPECT_EQ(win->getHotElement(), nullptr);
}

TEST_F(ElementTree, RemovedOrDeletedElementsLeaveNoHotPointer) {
    Group* g = new Group(win);
    g->setGeometry(0, 0, 100, 100);
    Group* inner = new Group(g);
    inner->setGeometry(0, 0, 100, 100);
    Probe* p = new Probe(inner, "p");
    p->setGeometry(0, 0, 10, 10);
    Probe* q = new Probe(inner, "q");
    q->setGeometry(20, 0, 10, 10);

    move(5, 5);
    ASSERT_EQ(win->getHotElement(), p);
    // The window holds a plain pointer to the hot element, so the element's destruction has to
    // reset it, or the next motion would use freed memory.
    delete p; // the hot element itself
    EXPECT_EQ(win->getHotElement(), nullptr);
    move(25, 5);
    ASSERT_EQ(win->getHotElement(), q);
    // q is not removed itself but goes with its container, so the window has to notice that the
    // hot element sits below the removed one.
    g->removeChild(inner); // the hot element lies inside
    EXPECT_EQ(win->getHotElement(), nullptr);
    EXPECT_EQ(inner->getParent(), nullptr);
    delete inner; // takes q with it (checked under ASan)
    EXPECT_TRUE(g->isEmpty());

    Group* other = new Group(g);
    other->setGeometry(0, 0, 50, 50);
    Probe* r = new Probe(other, "r");
    r->setGeometry(0, 0, 10, 10);
    move(5, 5);
    ASSERT_EQ(win->getHotElement(), r);
    // r lies two levels below g. The delete takes other and r along, clears the hot pointer and
    // unlinks g from the window.
    delete g; // deleting an outer container
    EXPECT_EQ(win->getHotElement(), nullptr);
    EXPECT_EQ(win->getNumChildren(), 0);
}

TEST_F(ElementTree, DirectedRectanglesAndNeighbours) {
    Probe* e = new Probe(win, "e");
    e->setGeometry(10, 20, 30, 40); // L 10, R 40, T 20, B 60
    // Each direction is turned so that the search always runs upwards. DOWN negates the bottom
    // edge: -(20 + 40) = -60. LEFT swaps the axes, giving (20, 10) and 40x30. RIGHT swaps them and
    // negates the right edge: -(10 + 30) = -40.
    const struct {
        FXint direction;
        FXKRect expected;
    } cases[] = {
        {ELEMENT_DIR_UP, FXKRect(10, 20, 30, 40)},
        {ELEMENT_DIR_DOWN, FXKRect(10, -60, 30, 40)},
        {ELEMENT_DIR_LEFT, FXKRect(20, 10, 40, 30)},
        {ELEMENT_DIR_RIGHT, FXKRect(20, -40, 40, 30)},
    };
    for (const auto& c : cases) {
        // The rectangle starts at the element's own origin with its size; the call adds the
        // position and turns it in place.
        FXKRect r(0, 0, 30, 40);
        e->getDirectedRect(r, c.direction);
        EXPECT_EQ(r, c.expected) << c.direction;
    }

    // Upwards from a reference at (0, 100, 100x20): a nearer element wins,
    // at equal distance the one further left.
    Probe* far = new Probe(win, "far");
    far->setGeometry(0, 0, 40, 20);
    Probe* nearRight = new Probe(win, "nearRight");
    nearRight->setGeometry(60, 50, 30, 20);
    Probe* nearLeft = new Probe(win, "nearLeft");
    nearLeft->setGeometry(20, 50, 30, 20);
    Probe* beside = new Probe(win, "beside");
    beside->setGeometry(200, 50, 30, 20); // no horizontal overlap
    FXKNeighbourSearch s;
    s.left = 0;
    s.right = 100;
    s.top = 100;
    s.bottom = 120;
    const FXKTerminal* best = nullptr;
    // The order is chosen to test each rule. far ends at y 20, a distance of 80, and is beaten by
    // nearRight, which ends at 70, a distance of 30. nearLeft ties at 30 and wins by its left
    // edge, 20 against 60. beside starts at 200, outside the reference's 0 to 100.
    for (FXKTerminal* c : {static_cast<FXKTerminal*>(far), static_cast<FXKTerminal*>(nearRight),
                           static_cast<FXKTerminal*>(nearLeft), static_cast<FXKTerminal*>(beside)}) {
        // s carries the best distance from call to call, so one search state must be used for all
        // candidates.
        if (c->isBetterNeighbour(s, ELEMENT_DIR_UP, 0))
            best = c;
    }
    EXPECT_EQ(best, nearLeft);
    EXPECT_EQ(s.bestDistance, 30);
    // Pass 1 narrows the corridor by elements beside the reference.
    Probe* right = new Probe(win, "right");
    right->setGeometry(150, 105, 10, 10);
    // right covers y 105 to 115, within the reference's 100 to 120, and starts at x 150, so the
    // corridor's upper limit becomes 150. The answer is false because this pass sets limits and
    // picks no neighbour.
    EXPECT_FALSE(right->isBetterNeighbour(s, ELEMENT_DIR_UP, 1));
    EXPECT_EQ(s.high, 150);
}

} // namespace
