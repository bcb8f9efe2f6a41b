// The column chooser on the display, driven by real pointer events
// (xdotool): a row chosen with the pointer moved down by the Down button, a
// check box cleared, OK applied to the header (its target hears the swaps
// and the hidden column); Cancel changes nothing; Up on the first row and
// Down on the last do nothing. A screenshot is kept as
// build/tests/column_chooser.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser/column_chooser.h"
#include "gui_fixture.h"
#include "tests/toolkit/gui_support.h"
#include "tree_fixture.h"

using namespace FX;
using namespace browsertest;

namespace {

using Column = FXKColumnDescription;

class Listener : public FXObject {
public:
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        FXuint type = FXSELTYPE(sel);
        if (type == SEL_INSERTED || type == SEL_DELETED)
            heard.emplace_back(type, FXint(reinterpret_cast<FXival>(ptr)));
        return type == SEL_CHANGED || type == SEL_INSERTED || type == SEL_DELETED;
    }
    std::vector<std::pair<FXuint, FXint>> heard;
};

Column column(FXint id, const char16_t* title, FXuint flags) {
    Column d;
    d.id = id;
    d.title = FXWString(title);
    d.width = 80;
    d.flags = flags;
    return d;
}

class GuiChooser : public ::testing::Test {
protected:
    void SetUp() override {
        main = new FXMainWindow(&app, "chooser", nullptr, nullptr, DECOR_NONE, guitest::testX(200),
                                guitest::testY(40), 200, 40);
        header = new FXKHeader(main, &listener, 70, HEADER_BUTTON | LAYOUT_FILL_X);
        header->appendItem(column(Column::ID_CHECK, u"", Column::COLUMN_FIXED | Column::COLUMN_CHECKBOX));
        header->appendItem(column(Column::ID_NAME, u"Name", Column::COLUMN_ALWAYS_SHOWN));
        header->appendItem(column(1, u"Size", 0));
        header->appendItem(column(2, u"Type", 0));
        main->create();
        main->show(PLACEMENT_DEFAULT);
        dialog = new FXKChooseDetailsDialog(main, header);
        dialog->create();
        dialog->show(PLACEMENT_SCREEN);
        guitest::settle(app);
    }
    void TearDown() override {
        delete dialog;
        delete main;
    }
    bool drive(const std::string& actions, const std::function<bool()>& done) {
        return app.drive(actions, done);
    }
    // A click at a point of a window.
    std::string clickAt(FXWindow* w, FXint x, FXint y) {
        return "mousemove --window " + std::to_string(w->id()) + " " + std::to_string(x) + " " +
               std::to_string(y) + " click 1";
    }
    std::string clickOn(FXWindow* w) { return clickAt(w, w->getWidth() / 2, w->getHeight() / 2); }
    // A click on a row, in the list column given by id.
    std::string clickRow(FXint row, FXint columnId) {
        FXKSimpleList* list = dialog->getColumnList();
        FXKIconItem* r = dialog->getRows().at(size_t(row));
        FXKPoint p = r->windowPosition();
        FXint x = list->getColumnOffset(columnId) + list->getColumnWidth(columnId) / 2;
        return clickAt(list, x, p.y + r->getHeight() / 2);
    }
    std::vector<std::string> rowTexts() {
        std::vector<std::string> out;
        for (FXKIconItem* r : dialog->getRows())
            out.push_back(r->getColumnText(0).toUTF8().text());
        return out;
    }
    std::vector<FXint> ids() {
        std::vector<FXint> out;
        for (FXint i = 0; i < header->getNumItems(); ++i)
            out.push_back(header->getColumn(i)->id);
        return out;
    }
    bool rowChecked(int i) {
        return dialog->getColumnList()->getElementCheck(dialog->getRows().at(size_t(i))) != 0;
    }

    DisplayApp app;
    Listener listener;
    FXMainWindow* main = nullptr;
    FXKHeader* header = nullptr;
    FXKChooseDetailsDialog* dialog = nullptr;
};

TEST_F(GuiChooser, RowsMovedAndClearedAreAppliedByOk) {
    // The fixed check-box column has no row; NAME cannot be hidden.
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"Name", "Size", "Type"}));
    EXPECT_GE(dialog->getWidth(), 300);
    EXPECT_GE(dialog->getHeight(), 350);
    EXPECT_FALSE(dialog->getColumnList()->isElementCheckable(dialog->getRows()[0]));
    // Up on the first row changes nothing.
    ASSERT_EQ(dialog->getColumnList()->getCurrentRow(), dialog->getRows()[0]);
    dialog->handle(dialog, FXSEL(SEL_COMMAND, FXKChooseDetailsDialog::ID_MOVE_UP), nullptr);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Name", "Size", "Type"}));
    // NAME's check box stays set when clicked.
    ASSERT_TRUE(drive(clickRow(0, Column::ID_CHECK), [] { return true; }));
    for (int i = 0; i < 20; ++i) {
        app.runWhileEvents();
        app.runChores();
        usleep(5000);
    }
    EXPECT_TRUE(rowChecked(0));
    // Size chosen with the pointer, then moved down: Size goes last and
    // stays current and selected.
    ASSERT_TRUE(drive(clickRow(1, 0),
                      [&] { return dialog->getColumnList()->getCurrentRow() == dialog->getRows()[1]; }));
    ASSERT_TRUE(drive(clickOn(dialog->getDownButton()), [&] {
        return rowTexts() == std::vector<std::string>{"Name", "Type", "Size"};
    }));
    EXPECT_EQ(dialog->getColumnList()->getCurrentRow(), dialog->getRows()[2]);
    // Down on the last row changes nothing.
    dialog->handle(dialog, FXSEL(SEL_COMMAND, FXKChooseDetailsDialog::ID_MOVE_DOWN), nullptr);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Name", "Type", "Size"}));
    // Type's check box cleared.
    ASSERT_TRUE(drive(clickRow(1, Column::ID_CHECK), [&] { return !rowChecked(1); }));
    FXWindow* rows = dialog->getColumnList();
    auto shot = guitest::grabShown(rows, 0, 0, rows->getWidth(), rows->getHeight(),
                                   [](const FXImage&) { return true; });
    {
        FXFileStream out;
        if (out.open("column_chooser.png", FXStreamSave)) {
            EXPECT_TRUE(fxsavePNG(out, shot->getData(), shot->getWidth(), shot->getHeight()));
        }
    }
    ASSERT_TRUE(drive(clickOn(dialog->getAcceptButton()), [&] { return !dialog->shown(); }));
    // The check-box column keeps its place; Type is hidden.
    EXPECT_EQ(ids(), (std::vector<FXint>{Column::ID_CHECK, Column::ID_NAME, 2, 1}));
    EXPECT_TRUE(header->isItemShown(1));
    EXPECT_FALSE(header->isItemShown(2));
    EXPECT_TRUE(header->isItemShown(3));
    EXPECT_EQ(listener.heard, (std::vector<std::pair<FXuint, FXint>>{{SEL_DELETED, 2}}));
}

TEST_F(GuiChooser, CancelLeavesTheHeader) {
    dialog->handle(dialog, FXSEL(SEL_COMMAND, FXKChooseDetailsDialog::ID_MOVE_DOWN), nullptr);
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"Size", "Name", "Type"}));
    ASSERT_TRUE(drive(clickOn(dialog->getCancelButton()), [&] { return !dialog->shown(); }));
    EXPECT_EQ(ids(), (std::vector<FXint>{Column::ID_CHECK, Column::ID_NAME, 1, 2}));
    EXPECT_TRUE(listener.heard.empty());
}

} // namespace
