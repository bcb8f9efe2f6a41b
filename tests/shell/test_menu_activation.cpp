// Choosing and running the default entry of a pane, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/fxmenu.h"
#include "richtext/verb_binding.h"
#include "shell/menu_activation.h"
#include "tests/shell/test_verb.h"

using namespace FX;

namespace {

using Verb = kvtest::LoggedVerb;

// Each entry is tied to a logging verb through the processor, so the log shows which verbs have
// really run.
class MenuActivation : public ::testing::Test {
protected:
    FXApp app{"", ""};
    FXMainWindow* window = new FXMainWindow(&app, "w");
    Processor::Ref<FXKVerbProcessor> verbs{Processor::NewObject<FXKVerbProcessor>(&app)};
    FXMenuPane* pane = new FXMenuPane(window, 0);
    std::vector<std::string> log;
    ~MenuActivation() override { delete pane; }

    // The handler is set first because its id becomes the menu command's selector. The 7 is the
    // result that running the entry must hand back.
    FXMenuCommand* entry(const std::string& verb, bool isDefault, bool enabled) {
        const FXuint id = verbs->setHandler(verb, new Verb(log, verb, enabled, 7));
        return makeMenuCommand(pane, FXWString::fromLatin1(verb.c_str()), nullptr, verbs->getCore(), id,
                               TK_MENU_ENTRY | (isDefault ? FXuint(TK_MENU_DEFAULT) : 0u));
    }
};

} // namespace

// plain is skipped as it is no default and off as it is disabled. on is the first that is both
// default and enabled, so later is not chosen.
TEST_F(MenuActivation, TheFirstDefaultEntryEnabledByItsUpdateRuns) {
    entry("plain", false, true);
    entry("off", true, false);
    FXMenuCommand* on = entry("on", true, true);
    entry("later", true, true);
    EXPECT_EQ(chooseDefaultEntry(pane), on);
    EXPECT_EQ(runMenuEntry(on), 7);
    // Only the run is logged; choosing the entry leaves no trace here.
    EXPECT_EQ(log, std::vector<std::string>({"on"}));
}

TEST_F(MenuActivation, NothingToRun) {
    EXPECT_EQ(chooseDefaultEntry(nullptr), nullptr);
    EXPECT_EQ(chooseDefaultEntry(pane), nullptr); // empty pane
    entry("plain", false, true);
    entry("off", true, false);
    // An enabled plain entry does not stand in for a disabled default, so nothing is chosen.
    EXPECT_EQ(chooseDefaultEntry(pane), nullptr);
    // A null entry gives 0 and runs nothing.
    EXPECT_EQ(runMenuEntry(nullptr), 0);
    EXPECT_TRUE(log.empty());
}
