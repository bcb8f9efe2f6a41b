// Verbs bound to FOX targets and widgets, without a display: routing through
// the core, the state a verb's update gives a widget, the handler base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/fxmapping.h"
#include "richtext/verb_binding.h"

using namespace FX;

namespace {

// Records the messages it gets.
class Target : public FXObject {
    FXDECLARE(Target)
public:
    struct Call {
        FXuint type, id;
        FXObject* sender;
        void* data;
        std::string text; // the data as text, for commands from the bus
    };
    std::vector<Call> calls;
    long answer = 1;
    long onAny(FXObject* sender, FXSelector sel, void* data) {
        Call c{FXSELTYPE(sel), FXSELID(sel), sender, data, ""};
        if (c.type == SEL_COMMAND && !sender && data)
            c.text = static_cast<const char*>(data);
        calls.push_back(c);
        return answer;
    }
};
FXDEFMAP(Target)
TargetMap[] = {
    FXMAPFUNCS(SEL_COMMAND, 1, 30000, Target::onAny),
    FXMAPFUNCS(SEL_UPDATE, 1, 30000, Target::onAny),
};
FXIMPLEMENT(Target, FXObject, TargetMap, ARRAYNUMBER(TargetMap))

class Recording : public Processor::VerbHandler {
public:
    std::vector<std::string>* arguments;
    explicit Recording(std::vector<std::string>* a) : arguments(a) {}
    uint32_t Execute(const std::string& argument) override {
        arguments->push_back(argument);
        return 9;
    }
    void Update(Processor::VerbControl* control) override {
        control->Check(false);
        control->SetText(FXWString(u"Re\u2382do"));
        control->Show(false);
    }
};

class VerbBinding : public ::testing::Test {
protected:
    FXApp app{"", ""};
    FXMainWindow* window = new FXMainWindow(&app, "w");
    Processor::Ref<FXKVerbProcessor> verbs{Processor::NewObject<FXKVerbProcessor>(&app)};
    FXKVerbProcessorCore* core() { return verbs->getCore(); }
};

TEST_F(VerbBinding, DirectRouting) {
    Target target;
    verbs->bindTarget("open", &target, 77);
    FXuint id = verbs->getVerbId("open");
    FXObject* found = nullptr;
    FXuint message = 0;
    ASSERT_TRUE(verbs->findBinding(id, found, message));
    EXPECT_EQ(found, &target);
    EXPECT_EQ(message, 77u);
    EXPECT_FALSE(verbs->findBinding(id + 1, found, message));

    // Through the bus: no sender, the argument's text as data.
    EXPECT_EQ(verbs->Execute("open", "file.txt"), 1u);
    EXPECT_EQ(verbs->executeByName("open"), 1u);
    // A widget: its own sender and data.
    FXButton button(window, "b", nullptr, core(), id);
    int data = 5;
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_COMMAND, id), &data), 1);
    target.answer = 7;
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_UPDATE, id), &data), 7);
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_COMMAND, id), &data), 1); // any non-zero answer is 1
    target.answer = 0;
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_COMMAND, id), &data), 0);
    ASSERT_EQ(target.calls.size(), 6u);
    EXPECT_EQ(target.calls[0].text, "file.txt");
    EXPECT_EQ(target.calls[0].sender, nullptr);
    EXPECT_EQ(target.calls[1].text, "");
    EXPECT_EQ(target.calls[2].sender, &button);
    EXPECT_EQ(target.calls[2].data, &data);
    EXPECT_EQ(target.calls[3].type, FXuint(SEL_UPDATE));
    EXPECT_EQ(target.calls[3].id, 77u);

    // An update through the bus hands the control on as data.
    target.calls.clear();
    target.answer = 1;
    FXKVerbControl control(&button);
    verbs->Update("open", &control);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].type, FXuint(SEL_UPDATE));
    EXPECT_EQ(target.calls[0].data, static_cast<void*>(&control));
}

TEST_F(VerbBinding, IndirectRouting) {
    Target target;
    FXObject* current = nullptr;
    verbs->bindTargetIndirect("paste", &current, 12);
    FXuint id = verbs->getVerbId("paste");
    FXButton button(window, "b", nullptr, core(), id);
    FXObject* found = &target;
    FXuint message = 0;
    ASSERT_TRUE(verbs->findBinding(id, found, message));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(message, 12u);
    // While the variable is null: an update does nothing and answers 1; a
    // command comes back to the core with no sender and answers 0.
    button.enable();
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_UPDATE, id), nullptr), 1);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_COMMAND, id), nullptr), 0);
    EXPECT_EQ(verbs->executeByName("paste"), 0u);
    // Once set, messages go to it.
    current = &target;
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_COMMAND, id), nullptr), 1);
    EXPECT_EQ(verbs->executeByName("paste"), 1u);
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[0].id, 12u);
    EXPECT_EQ(target.calls[1].sender, nullptr);
}

TEST_F(VerbBinding, UnboundVerbsUpdateAndRunThroughTheirHandlers) {
    // A verb with neither binding nor handler is disabled by the update pass.
    FXuint id = verbs->getVerbId("nothing");
    FXButton button(window, "b", nullptr, core(), id);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_UPDATE, id), nullptr), 1);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(core()->handle(&button, FXSEL(SEL_COMMAND, id), nullptr), 0);

    // A handler's update sets the widget's state: uncheck, caption, hide.
    std::vector<std::string> arguments;
    FXuint checkId = verbs->setHandler("toggle", new Recording(&arguments));
    FXCheckButton check(window, "old", core(), checkId);
    check.setCheck(TRUE);
    check.show();
    EXPECT_EQ(core()->handle(&check, FXSEL(SEL_UPDATE, checkId), nullptr), 1);
    EXPECT_EQ(check.getCheck(), FALSE);
    EXPECT_STREQ(check.getText().text(), "Redo"); // the hot-key mark became the label's hot key
    EXPECT_FALSE(check.shown());
    // A command from the widget runs the verb with an empty argument; none
    // without a sender.
    EXPECT_EQ(core()->handle(&check, FXSEL(SEL_COMMAND, checkId), nullptr), 9);
    EXPECT_EQ(core()->handle(nullptr, FXSEL(SEL_COMMAND, checkId), nullptr), 0);
    // Execute by id drops the argument; by name passes it on.
    EXPECT_EQ(verbs->Execute(checkId, "dropped"), 9u);
    EXPECT_EQ(verbs->Execute("toggle", "kept"), 9u);
    EXPECT_EQ(arguments, (std::vector<std::string>{"", "", "kept"}));
    // Ids above 10000 are not the core's.
    EXPECT_EQ(core()->handle(&check, FXSEL(SEL_COMMAND, 10001), nullptr), 0);
    EXPECT_EQ(verbs->toVerbName(FXWString(u"execute")), "execute");
}

TEST_F(VerbBinding, ControlsOfWindows) {
    FXCheckButton check(window, "c");
    FXKVerbControl c(&check);
    c.Check(true);
    EXPECT_EQ(check.getCheck(), TRUE);
    c.SetThirdState(true);
    EXPECT_EQ(check.getCheck(), MAYBE);
    c.SetThirdState(false); // stock widgets keep their state
    EXPECT_EQ(check.getCheck(), MAYBE);
    c.Check(false);
    EXPECT_EQ(check.getCheck(), FALSE);
    c.Enable(false);
    EXPECT_FALSE(check.isEnabled());
    c.Enable(true);
    EXPECT_TRUE(check.isEnabled());
    c.Show(false);
    EXPECT_FALSE(check.shown());
    c.Show(true);
    EXPECT_TRUE(check.shown());
    // Only labels take a text.
    FXButton button(window, "before");
    FXKVerbControl(&button).SetText(FXWString(u"after"));
    EXPECT_STREQ(button.getText().text(), "after");
    FXHorizontalFrame frame(window);
    FXKVerbControl(&frame).SetText(FXWString(u"ignored"));
    FXKVerbControl(nullptr).Enable(true); // no window: nothing
}

class Base : public FXKVerbHandler {
public:
    std::vector<std::string> log;
    FXint doExecute(void* data) override {
        log.push_back(data ? "data" : "null");
        return 4;
    }
    void doUpdate(Processor::VerbControl* control, FXuval extra) override {
        log.push_back("update " + std::to_string(extra));
        enableControl(control, 1);
    }
};

TEST_F(VerbBinding, HandlerBase) {
    auto* handler = new Base;
    verbs->setHandler("run", handler);
    EXPECT_EQ(verbs->Execute("run", "ignored"), 4u);
    FXButton button(window, "b");
    button.disable();
    FXKVerbControl control(&button);
    verbs->Update("run", &control);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(handler->log, (std::vector<std::string>{"null", "update 0"}));
    FXKVerbHandler::enableControl(&control, 2);
    EXPECT_FALSE(button.isEnabled());
}

} // namespace
