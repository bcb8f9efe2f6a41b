/*
 * Checks how toolkit windows choose a paint method, which flag bits may be changed, and which
 * settings section a window uses. Painter is both a FOX frame and an FXToolkitWindow and merely
 * counts calls, so the choice made by paintProc shows in its counters. Section names come from the
 * window's class until a name is set.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/toolkit.h"

using namespace FX;

namespace {

// Without a display: the paint24 choice follows the window's flag and the
// recorded video mode.
class Painter : public FXFrame, public FXToolkitWindow {
public:
    Painter(FXComposite* p) : FXFrame(p) {}
    void paint(FXKDC&, const FXKRect&) override { ++plain; }
    void paint24(FXKDC&, const FXKRect&) override { ++deep; }
    // Running totals that are never reset, so each expectation builds on the earlier calls.
    int plain = 0, deep = 0;
};

TEST(Window, Paint24IsChosenByFlagAndDepth) {
    FXToolkitApp app("window", "test");
    FXMainWindow win(&app, "w");
    Painter* p = new Painter(&win);
    FXKRecordingDC dc(10, 10);
    paintProc(p, dc, FXKRect(0, 0, 10, 10));
    EXPECT_EQ(p->plain, 1);
    // The flag alone is not enough: the application's recorded video mode must be 24 bits deep as
    // well.
    setPaint24(p);
    EXPECT_TRUE(usesPaint24(p));
    paintProc(p, dc, FXKRect(0, 0, 10, 10));
    EXPECT_EQ(p->plain, 2); // no 24-bit mode yet
    FXVideoInfo mode;
    mode.width = 800;
    mode.height = 600;
    mode.bitsPerPixel = 24;
    app.setDefaultVideoMode(mode);
    paintProc(p, dc, FXKRect(0, 0, 10, 10));
    EXPECT_EQ(p->deep, 1);
    setPaint24(p, false);
    paintProc(p, dc, FXKRect(0, 0, 10, 10));
    EXPECT_EQ(p->plain, 3);
    // A stock window has no paint procedure.
    paintProc(&win, dc, FXKRect(0, 0, 10, 10));
    EXPECT_TRUE(dc.ops().empty());
    // Only private bits change.
    FXuint before = getWindowFlags(p);
    // The second argument lists bits to add and the third bits to remove. Asking for all 32 bits
    // still touches none outside the private mask.
    changeWindowFlags(p, 0xFFFFFFFFu, 0);
    EXPECT_EQ(getWindowFlags(p) & ~FXuint(TK_FLAG_PRIVATE_MASK), before & ~FXuint(TK_FLAG_PRIVATE_MASK));
    changeWindowFlags(p, 0, 0xFFFFFFFFu);
    EXPECT_EQ(getWindowFlags(p), before & ~FXuint(TK_FLAG_PRIVATE_MASK));
}

TEST(Window, SettingsSectionIsTheWindowsName) {
    FXToolkitApp app("window", "test");
    FXSettings memory;
    FXSettingsAdapter store(memory);
    app.setSettingsStore(&store);
    FXMainWindow win(&app, "w");
    FXWindowSettings byClass(&win);
    // No name has been set yet, so the class name serves as the section.
    EXPECT_EQ(byClass.getSection(), FXString("FXMainWindow"));
    FXWindowSettings::setSettingsName(&win, "IconList1");
    FXWindowSettings named(&win);
    EXPECT_EQ(named.getSection(), FXString("IconList1"));
    EXPECT_TRUE(named.writeIntEntry("SortOrder", 1));
    // Reading the memory store directly shows that the entry went through the adapter into the
    // named section.
    EXPECT_EQ(memory.readIntEntry("IconList1", "SortOrder", 0), 1);
    // Forgetting the window drops its name, and the class name applies again.
    FXWindowSettings::forgetWindow(&win);
    EXPECT_EQ(FXWindowSettings(&win).getSection(), FXString("FXMainWindow"));
    EXPECT_FALSE(FXWindowSettings(static_cast<FXWindow*>(nullptr)).isValid());
}

} // namespace

namespace {

TEST(Window, ToolkitWindowKeepsItsOwnSettingsName) {
    FXToolkitApp app("window", "test");
    FXMainWindow win(&app, "w");
    Painter* p = new Painter(&win);
    FXWindowSettings::setSettingsName(p, "Pane1");
    EXPECT_EQ(FXWindowSettings::getSettingsName(p), FXString("Pane1"));
    EXPECT_EQ(p->getSettingsName(), FXString("Pane1"));
    FXWindowSettings::setSettingsName(p, "");
    // Painter declares no FOX metaclass of its own, so its class name is that of FXFrame.
    EXPECT_EQ(FXWindowSettings::getSettingsName(p), FXString("FXFrame"));
    delete p; // leaves nothing behind
}

} // namespace
