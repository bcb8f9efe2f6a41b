// The shell window's command records, verbs and menus, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframe/app.h"
#include "platform/toolkit/fxmenu.h"
#include "shell/shell_window.h"

using namespace FX;

namespace {

class ShellWindow : public ::testing::Test {
protected:
    FXToolkitApp app{"", ""};
    FXKShellWindow* window = new FXKShellWindow(&app, "shell");
    ~ShellWindow() override { delete window; }
};

} // namespace

TEST_F(ShellWindow, RecordsByKey) {
    ShellCommand* first = window->createCommand("entry", 5);
    window->registerCommand(nullptr, first);
    window->registerCommand(nullptr, first);
    EXPECT_EQ(window->getNumCommands(), 1u);
    window->registerCommand(nullptr, window->createCommand("other", 3));
    ShellCommand* second = window->createCommand("entry", 5);
    window->registerCommand(nullptr, second);
    ASSERT_EQ(window->getNumCommands(), 2u);
    EXPECT_EQ(window->listCommands().back(), second);
    EXPECT_EQ(window->findCommand("entry", 5), second);
    EXPECT_EQ(window->nextCommandId(), 6u);
    EXPECT_EQ(window->nextCommandId(), 7u);
    EXPECT_EQ(window->registerNamedCommand(nullptr, window->createCommand("", 9)), nullptr);
    EXPECT_EQ(window->findCommand("", 9), nullptr);
    window->removeCommand(second);
    EXPECT_EQ(window->findCommand("entry", 5), nullptr);
}
