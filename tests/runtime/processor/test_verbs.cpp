// The verb processor: identifiers, handlers, the delegate, the reflected
// member list of verbs, and handlers that run without the processor's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/threads.h"
#include "runtime/processor/reflection.h"
#include "runtime/processor/verbs.h"

using namespace Processor;

namespace {

struct Log {
    std::vector<std::string> calls;
};

class RecordingControl : public VerbControl {
public:
    std::vector<std::string> calls;
    void Enable(bool on) override { calls.push_back(on ? "enable" : "disable"); }
    void Check(bool on) override { calls.push_back(on ? "check" : "uncheck"); }
    void SetThirdState(bool on) override { calls.push_back(on ? "third" : "known"); }
    void Show(bool on) override { calls.push_back(on ? "show" : "hide"); }
    void SetText(const FX::FXWString& text) override { calls.push_back("text:" + text.toStdUTF8()); }
};

class Handler : public VerbHandler {
public:
    Handler(Log* log, std::string tag, uint32_t result, int* deleted = nullptr)
        : log_(log), tag_(std::move(tag)), result_(result), deleted_(deleted) {}
    ~Handler() override {
        if (deleted_)
            ++*deleted_;
    }
    uint32_t Execute(const std::string& argument) override {
        log_->calls.push_back(tag_ + "(" + argument + ")");
        return result_;
    }
    void Update(VerbControl* control) override { control->Check(true); }

private:
    Log* log_;
    std::string tag_;
    uint32_t result_;
    int* deleted_;
};

TEST(VerbProcessor, IdentifiersHandlersAndUpdates) {
    Ref<VerbProcessor> p = CreateVerbProcessor();
    EXPECT_EQ(p->GetVerbId("open"), 1u);
    EXPECT_EQ(p->GetVerbId("close"), 2u);
    EXPECT_EQ(p->GetVerbId("open"), 1u);
    // Executing a name never seen registers it and runs nothing.
    EXPECT_EQ(p->Execute("save", "x"), 0u);
    EXPECT_EQ(p->GetVerbId("save"), 3u);
    EXPECT_EQ(p->Execute(99u, ""), 0u);

    // A verb without handler is disabled by an update, and nothing else.
    RecordingControl control;
    p->Update("open", &control);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"disable"}));

    Log log;
    int deleted = 0;
    EXPECT_EQ(p->SetHandler("open", new Handler(&log, "first", 7, &deleted)), 1u);
    EXPECT_EQ(p->Execute("open", "arg"), 7u);
    // Setting again deletes the first handler; the identifier stays.
    EXPECT_EQ(p->SetHandler("open", new Handler(&log, "second", 8, &deleted)), 1u);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(p->Execute(1u, "by id"), 8u);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first(arg)", "second(by id)"}));
    control.calls.clear();
    p->Update(1u, &control);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"check"}));
    // A null handler leaves the verb without one.
    p->SetHandler("open", nullptr);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(p->Execute("open", ""), 0u);
    p->SetHandler("close", new Handler(&log, "c", 1, &deleted));
    p = nullptr; // the processor deletes its handlers
    EXPECT_EQ(deleted, 3);
}

TEST(VerbProcessor, Delegate) {
    Ref<VerbProcessor> outer = CreateVerbProcessor();
    Ref<VerbProcessor> inner = CreateVerbProcessor();
    Log log;
    inner->GetVerbId("padding"); // the two processors number apart
    inner->SetHandler("print", new Handler(&log, "inner", 5));
    outer->SetHandler("print", new Handler(&log, "outer", 6));
    outer->SetDelegate(inner);
    // By name, through the delegate's verb of the same name.
    EXPECT_EQ(outer->Execute("print", "a"), 5u);
    EXPECT_EQ(outer->Execute(outer->GetVerbId("print"), "b"), 5u);
    RecordingControl control;
    outer->Update("print", &control);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"check"}));
    // An identifier without a name here: execute falls back to the own
    // handlers (none), update does nothing at all.
    control.calls.clear();
    EXPECT_EQ(outer->Execute(42u, "c"), 0u);
    outer->Update(42u, &control);
    EXPECT_TRUE(control.calls.empty());
    // Without the delegate the own handler runs again.
    outer->SetDelegate(Ref<VerbProcessor>());
    EXPECT_EQ(outer->Execute("print", "d"), 6u);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"inner(a)", "inner(b)", "outer(d)"}));
}

TEST(VerbProcessor, ReflectedVerbs) {
    Ref<VerbProcessor> p = CreateVerbProcessor();
    Log log;
    p->SetHandler("zoom", new Handler(&log, "zoom", 11));
    p->SetHandler("apply", new Handler(&log, "apply", 12));
    p->GetVerbId("merge");

    EXPECT_EQ(QueryAs<VerbProcessor>(p.Get()).Get(), p.Get());
    EXPECT_FALSE(QueryAs<Member>(p.Get()));
    Ref<MemberList> list = QueryAs<MemberList>(p.Get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetName(), "Processor:VerbProcessor");

    // The verbs in name order.
    std::vector<std::string> names;
    InterfaceIterator* it = list->CreateIterator();
    ASSERT_NE(it, nullptr);
    EXPECT_FALSE(it->Back());
    for (; it->IsValid(); it->Next())
        names.push_back(QueryAs<Member>(it->Current().Get())->GetName());
    EXPECT_FALSE(it->Next());
    EXPECT_TRUE(it->Back());
    EXPECT_EQ(QueryAs<Member>(it->Current().Get())->GetName(), "zoom");
    delete it;
    EXPECT_EQ(names, (std::vector<std::string>{"apply", "merge", "zoom"}));

    EXPECT_FALSE(list->GetMemberById(77));
    EXPECT_FALSE(list->GetMemberByName("nosuch", 0));
    Ref<Member> member = list->GetMemberById(p->GetVerbId("zoom"));
    ASSERT_TRUE(member);
    EXPECT_EQ(member->GetName(), "zoom");
    EXPECT_EQ(member->GetType().type, uint32_t(Variant::TBool));

    Ref<Method> method = QueryAs<Method>(list->GetMemberByName("apply", 0).Get());
    ASSERT_TRUE(method);
    EXPECT_EQ(method->GetId(), 2u);
    EXPECT_EQ(method->GetKind(), 1u);
    Ref<IfaceContainer> parameters = method->GetParameters();
    ASSERT_TRUE(parameters);
    InterfaceIterator* pi = parameters->CreateIterator();
    ASSERT_TRUE(pi->IsValid());
    Ref<Parameter> parameter = QueryAs<Parameter>(pi->Current().Get());
    pi->Next();
    EXPECT_FALSE(pi->IsValid());
    delete pi;
    ASSERT_TRUE(parameter);
    EXPECT_EQ(parameter->GetTypeName(), "verbString");
    EXPECT_EQ(parameter->GetType().type, uint32_t(Variant::TIdentifier));
    EXPECT_EQ(parameter->GetDescription().getType(), Variant::TString);
    EXPECT_TRUE(parameter->GetFlag());
    EXPECT_TRUE(parameter->SetValue(Variant(u"all pages")));
    Variant value;
    parameter->GetValue(value);
    EXPECT_EQ(value.getType(), Variant::TIdentifier);
    EXPECT_EQ(value.getIdentifier(), "all pages");

    Variant result;
    EXPECT_TRUE(method->Invoke(result));
    EXPECT_EQ(result.getType(), Variant::TULong);
    EXPECT_EQ(result.getULong(), 12u);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"apply(all pages)"}));
}

// A handler that waits for another thread, which uses the same processor
// meanwhile: the handler runs without the processor's lock.
class WaitingHandler : public VerbHandler {
public:
    Event started{false, false};
    Event go{false, false};
    std::atomic<bool>* alive;
    explicit WaitingHandler(std::atomic<bool>* a) : alive(a) { *alive = true; }
    ~WaitingHandler() override { *alive = false; }
    uint32_t Execute(const std::string&) override {
        started.Set();
        go.Wait();
        return *alive ? 3 : 0;
    }
    void Update(VerbControl*) override {}
};

TEST(VerbProcessor, HandlersRunWithoutTheLock) {
    Ref<VerbProcessor> p = CreateVerbProcessor();
    std::atomic<bool> alive{false};
    auto* handler = new WaitingHandler(&alive);
    p->SetHandler("slow", handler);
    std::atomic<uint32_t> result{0};
    std::thread runner([&] { result = p->Execute("slow", ""); });
    handler->started.Wait();
    // All of these would wait for the lock if the handler held it.
    RecordingControl control;
    p->Update("other", &control);
    EXPECT_EQ(p->GetVerbId("new"), 3u);
    Log log;
    // Replacing the running handler keeps it alive until it returns.
    p->SetHandler("slow", new Handler(&log, "fast", 4));
    EXPECT_TRUE(alive.load());
    handler->go.Set();
    runner.join();
    EXPECT_EQ(result.load(), 3u);
    EXPECT_FALSE(alive.load());
    EXPECT_EQ(p->Execute("slow", ""), 4u);
}

} // namespace
