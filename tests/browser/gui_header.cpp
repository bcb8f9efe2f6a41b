// The column header on the display, driven by real pointer events from the X
// server (xdotool): dragging an edge resizes a column, a click on a caption
// reaches the target, a right click opens the column menu whose entry hides
// the column, and a dragged caption moves its column. A screenshot is kept as
// build/tests/header.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser/header.h"
#include "gui_fixture.h"
#include "tests/toolkit/gui_support.h"
#include "column_fixture.h"
#include "tree_fixture.h"

using namespace FX;
using namespace browsertest;

namespace {

class Listener : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        FXuint type = FXSELTYPE(sel);
        if (type != SEL_COMMAND && type != SEL_CHANGED && type != SEL_INSERTED && type != SEL_DELETED)
            return 0;
        heard.emplace_back(type, FXint(reinterpret_cast<FXival>(ptr)));
        return 1;
    }
    bool heardOf(FXuint type) const {
        for (const auto& h : heard)
            if (h.first == type)
                return true;
        return false;
    }
    std::vector<std::pair<FXuint, FXint>> heard;
};

class GuiHeader : public ::testing::Test {
protected:
    void SetUp() override {
        main = new FXMainWindow(&app, "header", nullptr, nullptr, DECOR_NONE, guitest::testX(kWidth),
                                guitest::testY(kHeight), kWidth, kHeight);
        header = new FXKHeader(main, &listener, 70, HEADER_TRACKING | HEADER_BUTTON | LAYOUT_FILL_X, 0, 0, 0,
                               0, 2, 2, 2, 2);
        header->appendItem(makeColumn(0, u"Name", 120, FXKColumnDescription::COLUMN_ALWAYS_SHOWN));
        header->appendItem(makeColumn(1, u"Size", 80));
        header->appendItem(makeColumn(2, u"Type", 100));
        main->create();
        main->show(PLACEMENT_DEFAULT);
        guitest::settle(app);
    }
    void TearDown() override { delete main; }
    bool drive(const std::string& actions, const std::function<bool()>& done) {
        return app.drive(actions, done);
    }
    std::string at(FXint x, FXint y) const {
        return "mousemove --window " + std::to_string(header->id()) + " " + std::to_string(x) + " " +
               std::to_string(y);
    }

    static constexpr int kWidth = 400, kHeight = 60;
    DisplayApp app;
    Listener listener;
    FXMainWindow* main = nullptr;
    FXKHeader* header = nullptr;
};

TEST_F(GuiHeader, EdgeDragResizesAndCaptionClickReachesTheTarget) {
    // Name's edge lies at 2 + 120.
    ASSERT_TRUE(drive(at(123, 8) + " mousedown 1 " + at(163, 8) + " mouseup 1",
                      [&] { return header->getItemSize(0) == 160 && !header->isSplitDragging(); }));
    EXPECT_TRUE(listener.heardOf(SEL_CHANGED));
    EXPECT_EQ(header->getItemOffset(1), 160);
    listener.heard.clear();
    ASSERT_TRUE(drive(at(200, 8) + " click 1", [&] { return listener.heardOf(SEL_COMMAND); }));
    EXPECT_EQ(listener.heard, (std::vector<std::pair<FXuint, FXint>>{{SEL_COMMAND, 1}}));
    auto shot =
        guitest::grabShown(header, 0, 0, kWidth, header->getHeight(), [](const FXImage&) { return true; });
    {
        FXFileStream out;
        if (out.open("header.png", FXStreamSave)) {
            EXPECT_TRUE(fxsavePNG(out, shot->getData(), shot->getWidth(), shot->getHeight()));
        }
    }
    // The caption text paints darker pixels inside Size's caption, none in
    // the free part right of the last column.
    auto dark = [&](FXint x0, FXint x1) {
        int n = 0;
        for (FXint y = 0; y < shot->getHeight(); ++y)
            for (FXint x = x0; x < x1; ++x)
                if (guitest::channelDistance(shot->getPixel(x, y), header->getBackColor()) > 120)
                    ++n;
        return n;
    };
    EXPECT_GT(dark(170, 230), 10);
    EXPECT_EQ(dark(370, 398), 0);
}

TEST_F(GuiHeader, ColumnMenuHidesAColumnAndADraggedCaptionMovesIt) {
    ASSERT_TRUE(drive(at(200, 8) + " click 3",
                      [&] { return header->getColumnMenu() && header->getColumnMenu()->shown(); }));
    FXMenuPane* menu = header->getColumnMenu();
    ASSERT_EQ(menu->numChildren(), 3);
    // The entry of Size (index 1).
    FXWindow* entry = menu->childAtIndex(1);
    guitest::settle(app);
    std::string x = std::to_string(menu->getX() + entry->getX() + entry->getWidth() / 2);
    std::string y = std::to_string(menu->getY() + entry->getY() + entry->getHeight() / 2);
    ASSERT_TRUE(drive("mousemove " + x + " " + y + " click 1", [&] { return !header->isItemShown(1); }));
    EXPECT_EQ(listener.heard, (std::vector<std::pair<FXuint, FXint>>{{SEL_DELETED, 1}, {SEL_CHANGED, 0}}));
    EXPECT_EQ(header->getItemOffset(2), 120);
    // Type (now at 2 + 120) dragged onto the left part of Name goes first.
    ASSERT_TRUE(drive(at(170, 8) + " mousedown 1 " + at(100, 8) + " " + at(20, 8) + " mouseup 1",
                      [&] { return header->getColumn(0)->id == 2; }));
    EXPECT_EQ(header->getColumn(1)->id, 0);
}

} // namespace
