// Verbs: named commands.
//
// A verb processor gives every verb name a small identifier (per processor,
// from 1, never reused), keeps one handler per verb, executes a verb with an
// 8-bit text argument and lets a verb's handler set a control's state during
// an update. A processor may delegate to another one: its verbs then run
// through the delegate by name. A processor also shows its verbs to
// reflection: its member list (interface MemberList) has one method per
// verb, with one text parameter, whose invocation executes the verb.
//
// Threads: every operation may be called from any thread. The processor's
// lock guards its tables and its delegate; handlers and delegates are
// called after the lock has been released (the processor holds a counted
// reference to the handler meanwhile), so a handler may wait for another
// thread that uses the same processor. A handler replaced while it runs is
// deleted when it returns.
#pragma once

#include <cstdint>
#include <string>

#include "platform/toolkit/fxwstring.h"
#include "runtime/processor/interface.h"
#include "runtime/processor/ref_object.h"

namespace Processor {

// The state of a control, as a verb's update sets it.
class VerbControl {
public:
    virtual void Enable(bool enable) = 0;
    virtual void Check(bool check) = 0;
    virtual void SetThirdState(bool on) = 0;
    virtual void Show(bool show) = 0;
    virtual void SetText(const FX::FXWString& text) = 0;
    virtual ~VerbControl();
};

// A verb's handler; owned by the processor it is registered with.
class VerbHandler {
public:
    virtual ~VerbHandler();
    virtual uint32_t Execute(const std::string& argument) = 0;
    virtual void Update(VerbControl* control) = 0;
};

class VerbProcessor : public virtual Interface {
public:
    static constexpr uint32_t InterfaceId = 0xa50a0610u;
    using Bases = InterfaceBases<>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<VerbProcessor>::Instance(); }
    // Its own identifier: a counted reference to itself; else empty.
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }

    // Makes `handler` (may be null) the verb's handler; the processor owns it
    // and deletes the handler it replaces. Answers the verb's identifier.
    virtual uint32_t SetHandler(const std::string& name, VerbHandler* handler) = 0;
    // The verb's identifier; a name not seen before gets the next one.
    virtual uint32_t GetVerbId(const std::string& name) = 0;
    // Runs the verb; 0 when nothing ran.
    virtual uint32_t Execute(const std::string& name, const std::string& argument) = 0;
    virtual uint32_t Execute(uint32_t id, const std::string& argument) = 0;
    // Lets the verb set the control's state; a verb without handler (on a
    // processor without delegate) disables the control.
    virtual void Update(const std::string& name, VerbControl* control) = 0;
    virtual void Update(uint32_t id, VerbControl* control) = 0;
    // The processor verbs run through by name (empty: none).
    virtual void SetDelegate(const Ref<VerbProcessor>& delegate) = 0;

    static MetaClass* GetMetaClassInstance() { return InterfaceMetaClass<VerbProcessor>::Instance(); }
};

// A new processor: empty tables, no delegate.
Ref<VerbProcessor> CreateVerbProcessor();

// The name of the reflected member list of a processor's verbs.
constexpr const char* kVerbMemberListName = "Processor:VerbProcessor";

} // namespace Processor
