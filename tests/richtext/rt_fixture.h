// A layout over a window of an application without a display, measuring
// with the fixed-width fake font (8 x 16, ascent 12).
#pragma once

#include <gtest/gtest.h>

#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxtext.h"
#include "richtext/text_layout.h"

namespace rttest {

class LayoutTest : public ::testing::Test {
protected:
    FX::FXToolkitApp app{"rt", "test"};
    FX::FXMainWindow* window = new FX::FXMainWindow(&app, "w");
    FX::FXFixedMeasure measure;
    Processor::Ref<FX::FXKTextLayout> layout = make();

    Processor::Ref<FX::FXKTextLayout> make(FX::FXuint options = 0) {
        Processor::Ref<FX::FXKTextLayout> l{Processor::NewObject<FX::FXKTextLayout>(window, options)};
        l->setTextMeasure(&measure);
        return l;
    }
};

} // namespace rttest
