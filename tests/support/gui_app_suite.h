// A GoogleTest fixture base whose suite shares one application object on
// the display, made before the suite's first test and deleted after its last.
#pragma once

#include <gtest/gtest.h>

#include "appframe/app.h"

class GuiAppSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static char name[] = "gui_test";
        static char* argv[] = {name, nullptr};
        app = new FX::FXKelvaneApp(FX::FXWString(u"test"), FX::FXWString(u"vendor"));
        int argc = 1;
        app->init(argc, argv, true);
        app->create();
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    static inline FX::FXKelvaneApp* app = nullptr;
};
