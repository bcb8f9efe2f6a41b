// A shell window without a display for the tests of the shell browser, the
// category view and the layouts: commands are registered with their
// properties; icons are the window's, loaded by resource name.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/category_view.h"
#include "shell/shell_browser.h"
#include "shell/shell_command.h"
#include "shell/shell_layouts.h"
#include "shell/shell_window.h"
#include "tests/browser/icon_fixture.h"

namespace shelltest {

using namespace FX;
using browsertest::TestApp;

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window = new FXKShellWindow(&app, "shell", nullptr, nullptr, DECOR_ALL, 0, 0, 800, 600);
    }
    void TearDown() override {
        delete window;
        window = nullptr;
        app.runChores();
    }
    // Registers a record with the properties (no group).
    ShellCommand* command(const std::string& verb, FXuint id,
                          const std::map<std::string, std::string>& properties = {}) {
        ShellCommand* record = new ShellCommand(verb, id);
        for (const auto& p : properties)
            record->setProperty(p.first, FXWString::fromUTF8(p.second.c_str()));
        window->registerCommand(nullptr, record);
        return record;
    }
    // The window's icon of a resource name (its cache loads it).
    FXIcon* icon(const char* name) {
        FXIcon* i = window->getIcon(FXWString::fromUTF8(name));
        EXPECT_NE(i, nullptr) << name;
        return i;
    }

    TestApp app;
    FXKShellWindow* window = nullptr;
};

} // namespace shelltest
