// The application object without a display: stock fonts and colours, the
// image caches, and the chore queue driven by hand on the GUI thread (the
// thread that made the application).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "appframe/app.h"
#include "runtime/processor/ref_object.h"

using namespace FX;

namespace {

// The toolkit's stock fonts 0 and 1 with a known size and weight.
class FixedBaseApp : public FXKelvaneApp {
public:
    FixedBaseApp() : FXKelvaneApp(FXWString(u"test"), FXWString(u"vendor")) {}
    FXuint baseWeight = 700;
    bool getSystemDefaultFont(FXint number, FXFontDescW& desc) override {
        if (number == TK_STOCK_FONT_NORMAL || number == TK_STOCK_FONT_BOLD) {
            desc = FXFontDescW();
            desc.setFace(FXWString(u"Sans"));
            desc.size = 90;
            desc.weight = number == TK_STOCK_FONT_BOLD ? 700 : baseWeight;
            return true;
        }
        return FXKelvaneApp::getSystemDefaultFont(number, desc);
    }
};

TEST(KelvaneApp, StockColoursAndTheirNames) {
    FixedBaseApp app;
    const struct {
        FXint number;
        const char* name;
        FXColor value;
    } cases[] = {
        {26, "bannergradient1", FXRGB(0x33, 0x77, 0xCC)}, {27, "bannergradient2", FXRGB(0x28, 0x50, 0xA0)},
        {28, "bannertitle", FXRGB(0xFA, 0xFA, 0xFF)},     {29, "bannertext", FXRGB(0xF0, 0xF0, 0xFF)},
        {30, "kelvblue", FXRGB(0x00, 0x43, 0x9D)},        {31, "kelvlightblue", FXRGB(0xE2, 0xED, 0xF7)},
    };
    for (const auto& c : cases) {
        FXColor value = 0;
        EXPECT_TRUE(app.getSystemDefaultColor(c.number, value)) << c.number;
        EXPECT_EQ(value, c.value) << c.number;
        EXPECT_EQ(FXALPHAVAL(value), 255u);
        EXPECT_EQ(app.registerStockColor(c.name), c.number);
    }
    EXPECT_EQ(app.getKelvaneBaseColor(), FXRGB(0x33, 0x77, 0xCC));
    // Numbers outside the table are the toolkit's.
    FXColor mine = 1, toolkit = 2;
    bool a = app.getSystemDefaultColor(32, mine);
    bool b = app.FXToolkitApp::getSystemDefaultColor(32, toolkit);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(app.getSystemDefaultColor(TK_STOCK_COLOR_BACK, mine));
    EXPECT_EQ(mine, app.getBackColor());
}

TEST(KelvaneApp, StockFontTable) {
    FixedBaseApp app;
    const struct {
        FXint number;
        FXuint size, weight;
    } cases[] = {
        {8, 180, 900},  {9, 135, 900},  {10, 112, 700}, {11, 112, 700},  {12, 150, 800}, {13, 135, 900},
        {14, 120, 900}, {15, 112, 700}, {16, 360, 700}, {17, 72, 700},   {18, 72, 1000}, {19, 130, 700},
        {20, 130, 900}, {21, 81, 700},  {22, 110, 800}, {23, 110, 1000}, {24, 120, 800}, {25, 200, 800},
    };
    for (const auto& c : cases) {
        FXFontDescW d;
        ASSERT_TRUE(app.getSystemDefaultFont(c.number, d)) << c.number;
        EXPECT_EQ(d.size, c.size) << c.number;
        EXPECT_EQ(d.weight, c.weight) << c.number;
        FXuint flags = TK_FONT_SCALABLE | TK_FONT_ANTIALIAS | (c.number == 11 ? FXuint(TK_FONT_FIXED) : 0u);
        EXPECT_EQ(d.flags, flags) << c.number;
    }
    // The cap applies to a normal-weight base too: 400 + 300 stays below it.
    app.baseWeight = 400;
    FXFontDescW d;
    ASSERT_TRUE(app.getSystemDefaultFont(8, d));
    EXPECT_EQ(d.weight, 700u);
    // Names: every font but 9 has one.
    EXPECT_EQ(app.registerStockFont("helptitlefont"), 8);
    EXPECT_EQ(app.registerStockFont("largetitle"), 25);
    EXPECT_TRUE(app.getStockAtomName(TK_ATOM_FONT, 9).empty());
    // Numbers outside 8..25 are the toolkit's (which knows none at 7).
    EXPECT_FALSE(app.getSystemDefaultFont(7, d));
    EXPECT_FALSE(app.getSystemDefaultFont(26, d));
}

TEST(KelvaneApp, ImageCaches) {
    FixedBaseApp app;
    FXImage* logo = app.loadImage("kelvane_logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(app.loadImage("kelvane_logo.png"), logo);
    EXPECT_EQ(getToolkitImageOptions(logo), FXuint(TK_IMAGE_DEFAULT));
    EXPECT_EQ(app.getLogoImage(), logo);
    // A missing resource gives null each time and is not cached.
    EXPECT_EQ(app.loadImage("no_such_image.png"), nullptr);
    EXPECT_EQ(app.loadImage("no_such_image.png"), nullptr);
    EXPECT_EQ(app.loadIcon("no_such_image.png"), nullptr);
    // A resource that is not a PNG gives null.
    EXPECT_EQ(app.loadImage("ob_boot_dynamic.msg"), nullptr);

    FXIcon* icon = app.loadIcon("main16.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(getToolkitImageOptions(icon), FXuint(TK_ICON_DEFAULT));
    EXPECT_EQ(app.loadIcon("main16.png"), icon);
    EXPECT_EQ(app.getMainIcon(), icon);
    EXPECT_EQ(loadIconFrom(&app, "main16.png"), icon);
    // Images and icons of one name are cached apart.
    EXPECT_NE(static_cast<FXImage*>(app.loadIcon("kelvane_logo.png")), logo);

    const FXBuiltinImage* builtin = findBuiltinImage("checkbox_res");
    ASSERT_NE(builtin, nullptr);
    FXImage* byData = app.loadImage(builtin->data, builtin->size);
    ASSERT_NE(byData, nullptr);
    EXPECT_EQ(app.loadImage(builtin->data, builtin->size), byData);
    FXIcon* iconByData = app.loadIcon(builtin->data, builtin->size, TK_ICON_DEFAULT | TK_IMAGE_KEEP);
    ASSERT_NE(iconByData, nullptr);
    EXPECT_EQ(getToolkitImageOptions(iconByData), FXuint(TK_ICON_DEFAULT | TK_IMAGE_KEEP));
    EXPECT_EQ(app.loadIcon(builtin->data, builtin->size), iconByData);
    EXPECT_EQ(loadIconFrom(&app, builtin->data, builtin->size), iconByData);
}

TEST(KelvaneApp, ApplicationListIsAStack) {
    FixedBaseApp app;
    EXPECT_EQ(FXKelvaneApp::firstApplication(), nullptr);
    app.pushApplication();
    EXPECT_EQ(FXKelvaneApp::firstApplication(), &app);
    app.popApplication();
    EXPECT_EQ(FXKelvaneApp::firstApplication(), nullptr);
    EXPECT_FALSE(app.isProgressDialogMode());
    EXPECT_EQ(app.getWebLinkText(), FXWString(u"www.kelvane.example"));
}

TEST(KelvaneApp, DestroyedApplicationLeavesTheList) {
    auto* app = new FixedBaseApp;
    app->pushApplication();
    delete app;
    EXPECT_EQ(FXKelvaneApp::firstApplication(), nullptr);
}

// ---- chores ---------------------------------------------------------------------

// A target that records the chores it takes (and refuses those it is told to).
class Recorder : public FXObject {
    FXDECLARE(Recorder)
public:
    std::vector<FXuint> taken;
    std::vector<void*> data;
    bool refuse = false;
    long onChore(FXObject*, FXSelector sel, void* ptr) {
        if (refuse)
            return 0;
        taken.push_back(FXSELID(sel));
        data.push_back(ptr);
        return 1;
    }
};
FXDEFMAP(Recorder) RecorderMap[] = {FXMAPFUNCS(SEL_CHORE, 1, 30000, Recorder::onChore)};
FXIMPLEMENT(Recorder, FXObject, RecorderMap, ARRAYNUMBER(RecorderMap))

struct CountedParam : FXKelvaneApp::choreParam {
    explicit CountedParam(int* c) : count(c) {}
    ~CountedParam() override { ++*count; }
    int* count;
};

void drainAll(FXKelvaneApp& app, int limit = 100) {
    while (app.pendingChoreCount() > 0 && limit-- > 0)
        app.dispatchChores();
}

TEST(KelvaneAppChores, OrderReplaceAndRemove) {
    FixedBaseApp app;
    Recorder a, b;
    int deleted = 0;
    app.addChore(&a, 1);
    app.addChore(&a, 20086, new CountedParam(&deleted));
    app.addChore(&b, 2);
    // Replacing leaves one (a, 20086), the new one, at the back.
    app.addChore(&a, 20086, nullptr, &b, true);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(app.pendingChoreCount(), 3);
    drainAll(app);
    EXPECT_EQ(a.taken, (std::vector<FXuint>{1, 20086}));
    EXPECT_EQ(a.data.back(), static_cast<void*>(&b)); // data travels when there is no param
    EXPECT_EQ(b.taken, (std::vector<FXuint>{2}));

    // removeChore(t, 0) removes all of t's chores and deletes their params;
    // the others stay in order.
    a.taken.clear();
    b.taken.clear();
    deleted = 0;
    app.addChore(&b, 5);
    app.addChore(&a, 6, std::make_unique<CountedParam>(&deleted)); // the owning form
    app.addChore(&b, 7);
    app.addChore(&a, 8, new CountedParam(&deleted));
    app.removeChore(&a, 8);
    EXPECT_EQ(deleted, 1);
    app.removeChore(&a);
    EXPECT_EQ(deleted, 2);
    drainAll(app);
    EXPECT_TRUE(a.taken.empty());
    EXPECT_EQ(b.taken, (std::vector<FXuint>{5, 7}));

    // A handled chore's param is deleted after delivery; clearChores deletes the rest.
    deleted = 0;
    app.addChore(&a, 9, new CountedParam(&deleted));
    EXPECT_TRUE(app.dispatchChores());
    EXPECT_EQ(deleted, 1);
    app.addChore(&a, 10, new CountedParam(&deleted));
    app.addChore(&b, 11, new CountedParam(&deleted));
    app.clearChores();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(app.pendingChoreCount(), 0);
    EXPECT_FALSE(app.dispatchChores());
}

// A target that takes its pending chores with it when it goes.
class Guarded : public Recorder {
public:
    FXKChoreTarget chores{this};
};

TEST(KelvaneAppChores, ADestroyedTargetsChoresGoWithIt) {
    FixedBaseApp app;
    Recorder other;
    int deleted = 0;
    auto* target = new Guarded;
    app.addChore(target, 1, new CountedParam(&deleted));
    app.addChore(&other, 2);
    app.addChore(target, 3);
    delete target;
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(app.pendingChoreCount(), 1);
    drainAll(app);
    EXPECT_EQ(other.taken, (std::vector<FXuint>{2}));
}

// A window of this code base (a toolkit window) needs nothing of its own for
// its chores to go with it, also when it goes while one is being delivered.
class Pane : public FXFrame, public FXToolkitWindow {
    FXDECLARE(Pane)
public:
    explicit Pane(FXComposite* parent) : FXFrame(parent) {}
    int taken = 0;
    long onChore(FXObject*, FXSelector sel, void*) {
        if (FXSELID(sel) == kCloseAndRefuse) {
            delete this;
            return 0;
        }
        ++taken;
        return 1;
    }
    static constexpr FXuint kCloseAndRefuse = 9;

protected:
    Pane() {}
};
FXDEFMAP(Pane) PaneMap[] = {FXMAPFUNCS(SEL_CHORE, 1, 30000, Pane::onChore)};
FXIMPLEMENT(Pane, FXFrame, PaneMap, ARRAYNUMBER(PaneMap))

TEST(KelvaneAppChores, AWindowOfOursTakesItsChoresWithIt) {
    FixedBaseApp app;
    FXMainWindow main(&app, "main");
    Recorder other;
    int deleted = 0;
    // Destroyed while its records wait.
    auto* pane = new Pane(&main);
    app.addChore(pane, 1, new CountedParam(&deleted));
    app.addChore(&other, 2);
    app.addChore(pane, 3);
    delete pane;
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(app.pendingChoreCount(), 1);
    // Destroyed by its own handler, which then answers 0: the record is not
    // put back, and the pane's other records go too.
    pane = new Pane(&main);
    app.addChore(pane, Pane::kCloseAndRefuse, new CountedParam(&deleted));
    app.addChore(pane, 4, new CountedParam(&deleted));
    app.removeChore(&other);
    EXPECT_FALSE(app.dispatchChores());
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(app.pendingChoreCount(), 0);
}

TEST(KelvaneAppChores, UnhandledGoesToTheBackAndSuperModeSetsAside) {
    FixedBaseApp app;
    Recorder refusing, taking;
    refusing.refuse = true;
    app.addChore(&refusing, 1);
    app.addChore(&taking, 2);
    EXPECT_FALSE(app.dispatchChores()); // refused: back of the queue
    app.addChore(&taking, 3);
    EXPECT_TRUE(app.dispatchChores());
    EXPECT_FALSE(app.dispatchChores());
    EXPECT_TRUE(app.dispatchChores());
    EXPECT_EQ(taking.taken, (std::vector<FXuint>{2, 3}));
    refusing.refuse = false;
    EXPECT_TRUE(app.dispatchChores());
    EXPECT_EQ(refusing.taken, (std::vector<FXuint>{1}));

    // Chores added in super mode come before those pending when it began.
    taking.taken.clear();
    app.addChore(&taking, 10);
    app.addChore(&taking, 11);
    app.beginSuperMode();
    EXPECT_EQ(app.pendingChoreCount(), 0);
    app.addChore(&taking, 20);
    app.endSuperMode();
    drainAll(app);
    EXPECT_EQ(taking.taken, (std::vector<FXuint>{20, 10, 11}));
}

FXuint twice(FXuval v) { return FXuint(v * 2); }

struct Counter : Processor::RefObject {
    explicit Counter(std::atomic<int>* d) : destroyed(d) {}
    ~Counter() override { ++*destroyed; }
    int add(int n) { return value += n; }
    void bump() { ++value; }
    int value = 0;
    std::atomic<int>* destroyed;
};

TEST(KelvaneAppChores, ExecuteOnTheGuiThreadRunsAtOnce) {
    FixedBaseApp app;
    EXPECT_TRUE(app.isGuiThread());
    EXPECT_EQ(app.executeSync(&twice, 21), 42u);
    EXPECT_EQ(app.pendingChoreCount(), 0);
    // The asynchronous form is queued also on the GUI thread.
    EXPECT_EQ(app.executeAsync(&twice, 1), 1u);
    EXPECT_EQ(app.pendingChoreCount(), 1);
    EXPECT_TRUE(app.dispatchChores());

    std::atomic<int> destroyed{0};
    Processor::Ref<Counter> counter(Processor::NewObject<Counter>(&destroyed));
    EXPECT_EQ(app.callSync(counter, &Counter::add, 5), 5);
    EXPECT_EQ(app.callSync(&twice, FXuval(4)), 8u);
    EXPECT_EQ(app.callSync([&] { return counter->add(1); }), 6);
    Processor::Ref<Counter> empty;
    EXPECT_THROW(app.callSync(empty, &Counter::add, 1), Processor::Error);
    EXPECT_THROW(app.callAsync(empty, &Counter::bump), Processor::Error);

    // An asynchronous call keeps its object until it ran or was dropped.
    EXPECT_TRUE(app.callAsync(counter, &Counter::bump));
    EXPECT_TRUE(app.callAsync(counter, &Counter::bump));
    counter = nullptr;
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_TRUE(app.dispatchChores());
    app.clearChores(); // the second one is dropped unrun
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(KelvaneAppChores, DroppedRecordsReleaseTheirWaiters) {
    // A record removed before it ran releases its caller, which reports failure.
    {
        FixedBaseApp app;
        std::atomic<FXuint> result{99};
        std::thread worker([&] { result = app.executeSync(&twice, 1); });
        while (app.pendingChoreCount() == 0)
            std::this_thread::yield();
        app.removeChore(&app, FXKelvaneApp::ID_EXECUTE);
        worker.join();
        EXPECT_EQ(result.load(), 0u);
    }
    // Taking the application down releases every waiter; the typed form
    // then answers a value-initialised result.
    std::atomic<int> results{0};
    std::vector<std::thread> workers;
    {
        auto* app = new FixedBaseApp;
        for (int i = 0; i < 3; ++i)
            workers.emplace_back([&, app] {
                int r = app->callSync([] { return 7; });
                if (r == 0)
                    ++results;
            });
        while (app->pendingChoreCount() < 3)
            std::this_thread::yield();
        delete app;
    }
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(results.load(), 3);
}

} // namespace
