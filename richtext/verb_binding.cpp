/*
 * Connects FOX messages and verbs in both directions. A widget aimed at the core sends its verb
 * id, and the core either forwards it to a bound target or has the implementation update or
 * execute the verb. The other way round, running a bound verb calls a delegator, which crosses to
 * the GUI thread and sends the id, without a sender, to the core, where the same binding tables
 * pick the target. The processor fills those tables and the core reads them; an id sits in at most
 * one of the two.
 */
#include "richtext/verb_binding.h"

#include "platform/scope_exit.h"
#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxmapping.h"
#include "platform/toolkit/fxtext.h"
#include "richtext/gui_executor.h"

namespace FX {

// ---- core ------------------------------------------------------------------------------

FXDEFMAP(FXKVerbProcessorCore)
FXKVerbProcessorCoreMap[] = {
    FXMAPFUNCS(SEL_UPDATE, FXKVerbProcessorCore::ID_FIRST_VERB, FXKVerbProcessorCore::ID_LAST_VERB,
               FXKVerbProcessorCore::onUpdate),
    FXMAPFUNCS(SEL_COMMAND, FXKVerbProcessorCore::ID_FIRST_VERB, FXKVerbProcessorCore::ID_LAST_VERB,
               FXKVerbProcessorCore::onCommand),
};

// The map takes ids 1 to 10000, both ends included. A message with id 10001 falls through to
// FXObject, so a verb numbered beyond the range cannot be driven by a widget.
FXIMPLEMENT(FXKVerbProcessorCore, FXObject, FXKVerbProcessorCoreMap, ARRAYNUMBER(FXKVerbProcessorCoreMap))

FXKVerbProcessorCore::FXKVerbProcessorCore() : implementation_(Processor::CreateVerbProcessor()) {}

FXKVerbProcessorCore::~FXKVerbProcessorCore() {
    // The delegators of bound verbs point here: the implementation may live
    // on (reflection holds it), so they go with the core.
    if (implementation_) {
        for (const auto& bound : boundNames_)
            implementation_->SetHandler(bound.second, nullptr);
    }
}

// A bound id whose target is null still returns 1 here, so the update ends without reaching the
// implementation. That also keeps a delegator's update from coming round to its own verb again.
long FXKVerbProcessorCore::onUpdate(FXObject* sender, FXSelector sel, void* data) {
    FXuint id = FXSELID(sel);
    auto d = direct_.find(id);
    if (d != direct_.end())
        return d->second.target
                   ? d->second.target->handle(sender, FXSEL(SEL_UPDATE, d->second.message & 0xffff), data)
                   : 1;
    auto i = indirect_.find(id);
    if (i != indirect_.end()) {
        FXObject* target = *i->second.variable;
        return target ? target->handle(sender, FXSEL(SEL_UPDATE, i->second.message & 0xffff), data) : 1;
    }
    FXWindow* window =
        (sender && sender->isMemberOf(FXMETACLASS(FXWindow))) ? static_cast<FXWindow*>(sender) : nullptr;
    FXKVerbControl control(window);
    // The control lives on this stack frame, so a handler may use it only during the call. With a
    // sender that is no window it holds null and its state changes go nowhere.
    implementation_->Update(uint32_t(id), &control);
    return 1;
}

long FXKVerbProcessorCore::onCommand(FXObject* sender, FXSelector sel, void* data) {
    FXuint id = FXSELID(sel);
    auto d = direct_.find(id);
    // The mask keeps the message in the selector's low 16 bits, clear of the type above them. With
    // verb 42 bound to message 7, a widget's SEL_COMMAND 42 arrives at the target as SEL_COMMAND
    // 7.
    if (d != direct_.end() && d->second.target)
        return d->second.target->handle(sender, FXSEL(SEL_COMMAND, d->second.message & 0xffff), data) ? 1 : 0;
    auto i = indirect_.find(id);
    if (i != indirect_.end() && *i->second.variable)
        return (*i->second.variable)->handle(sender, FXSEL(SEL_COMMAND, i->second.message & 0xffff), data)
                   ? 1
                   : 0;
    // A delegator sends with a null sender. When its verb's target is null, executing the verb
    // here would call the same delegator again without end, so the chain stops with 0.
    if (!sender)
        return 0;
    return long(implementation_->Execute(uint32_t(id), std::string()));
}

// ---- control ------------------------------------------------------------------------------

void FXKVerbControl::send(FXuint id) {
    if (window_)
        window_->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
}

void FXKVerbControl::Enable(bool enable) { send(enable ? TK_ID_ENABLE : TK_ID_DISABLE); }
void FXKVerbControl::Check(bool check) { send(check ? TK_ID_CHECK : TK_ID_UNCHECK); }
void FXKVerbControl::SetThirdState(bool on) { send(on ? TK_ID_UNKNOWN : TK_ID_KNOWN); }
void FXKVerbControl::Show(bool show) { send(show ? TK_ID_SHOW : TK_ID_HIDE); }

// The metaclass test is what makes the cast valid; other windows ignore the text.
void FXKVerbControl::SetText(const FXWString& text) {
    if (window_ && window_->isMemberOf(FXMETACLASS(FXLabel)))
        static_cast<FXLabel*>(window_)->setText(toFoxLabel(text));
}

// ---- delegator ------------------------------------------------------------------------------

namespace {

// Packs a member call into the single integer the executor passes along. It sits on the caller's
// stack, which works because the caller waits until run has finished. The result travels back in
// the struct, as run's own return value is always 0.
struct DelegatorCall {
    FXKVerbHandlerDelegator* delegator;
    FXKVerbHandlerDelegator::Member member;
    void* data;
    FXint result;
    static FXuint run(FXuval self) {
        DelegatorCall* call = reinterpret_cast<DelegatorCall*>(self);
        call->result = (call->delegator->*call->member)(call->data);
        return 0;
    }
};

} // namespace

FXint FXKVerbHandlerDelegator::executeInGuiThread(FXApp* app, FXKVerbHandlerDelegator* delegator,
                                                  Member member, const std::string& argument) {
    // The target gets a pointer into this copy, valid only until the call returns. Text after an
    // embedded NUL is not seen by a target that reads it as a C string.
    std::string copy(argument);
    DelegatorCall call{delegator, member, const_cast<char*>(copy.c_str()), 0};
    runInGuiThread(app, &DelegatorCall::run, reinterpret_cast<FXuval>(&call));
    return call.result;
}

FXint FXKVerbHandlerDelegator::updateInGuiThread(FXApp* app, FXKVerbHandlerDelegator* delegator,
                                                 Member member, Processor::VerbControl* control) {
    DelegatorCall call{delegator, member, control, 0};
    runInGuiThread(app, &DelegatorCall::run, reinterpret_cast<FXuval>(&call));
    return call.result;
}

uint32_t FXKVerbHandlerDelegator::Execute(const std::string& argument) {
    return uint32_t(executeInGuiThread(app_, this, &FXKVerbHandlerDelegator::doExecute, argument));
}

void FXKVerbHandlerDelegator::Update(Processor::VerbControl* control) {
    updateInGuiThread(app_, this, &FXKVerbHandlerDelegator::doUpdate, control);
}

FXint FXKVerbHandlerDelegator::doExecute(void* data) {
    if (!target_)
        return 0;
    FXint waiting = endWaitCursor(app_, 0);
    // Runs after the target has returned, on every way out of the function, and hands back the
    // value endWaitCursor gave.
    ScopeExit restore([&] { beginWaitCursor(app_, waiting); });
    return FXint(target_->handle(nullptr, FXSEL(SEL_COMMAND, id_ & 0xffff), data));
}

// The target receives the verb control as data and no sender, whereas an update forwarded from a
// widget carries that widget as sender.
FXint FXKVerbHandlerDelegator::doUpdate(void* data) {
    return target_ ? FXint(target_->handle(nullptr, FXSEL(SEL_UPDATE, id_ & 0xffff), data)) : 0;
}

// ---- handler base ----------------------------------------------------------------------------

uint32_t FXKVerbHandler::Execute(const std::string&) { return uint32_t(doExecute(nullptr)); }
void FXKVerbHandler::Update(Processor::VerbControl* control) { doUpdate(control, 0); }

// Only 1 enables; 0, 2 or -1 all disable. A null control is ignored.
void FXKVerbHandler::enableControl(Processor::VerbControl* control, FXint state) {
    if (control)
        control->Enable(state == 1);
}

// ---- processor --------------------------------------------------------------------------------

FXKVerbProcessor::FXKVerbProcessor(FXApp* app) : app_(app), core_(new FXKVerbProcessorCore()) {}

// Deleting the core also detaches the handlers of bound verbs. Widgets must no longer use it as
// their target by then.
FXKVerbProcessor::~FXKVerbProcessor() { delete core_; }

Processor::VerbProcessor& FXKVerbProcessor::impl() const { return *core_->implementation_.Get(); }

Processor::InterfaceRef FXKVerbProcessor::QueryInterface(uint32_t id) { return impl().QueryInterface(id); }

uint32_t FXKVerbProcessor::SetHandler(const std::string& name, Processor::VerbHandler* handler) {
    return impl().SetHandler(name, handler);
}

uint32_t FXKVerbProcessor::GetVerbId(const std::string& name) { return impl().GetVerbId(name); }

uint32_t FXKVerbProcessor::Execute(const std::string& name, const std::string& argument) {
    return impl().Execute(name, argument);
}

// Goes through the virtual executeById, so an override there also governs this call.
uint32_t FXKVerbProcessor::Execute(uint32_t id, const std::string&) { return executeById(id); }

void FXKVerbProcessor::Update(const std::string& name, Processor::VerbControl* control) {
    impl().Update(name, control);
}

void FXKVerbProcessor::Update(uint32_t id, Processor::VerbControl* control) { impl().Update(id, control); }

void FXKVerbProcessor::SetDelegate(const Processor::Ref<Processor::VerbProcessor>& delegate) {
    impl().SetDelegate(delegate);
}

// The string copies the converted text before the temporary holding it is destroyed.
std::string FXKVerbProcessor::toVerbName(const FXWString& name) {
    return std::string(WideToChar(name).text());
}

uint32_t FXKVerbProcessor::executeById(uint32_t id) { return impl().Execute(id, std::string()); }

void FXKVerbProcessor::updateById(uint32_t id, Processor::VerbControl* control) {
    impl().Update(id, control);
}

void FXKVerbProcessor::bindTarget(const std::string& name, FXObject* target, FXuint message) {
    FXuint id = GetVerbId(name);
    SetHandler(name, new FXKVerbHandlerDelegator(core_, app_, id));
    core_->boundNames_[id] = name;
    // A leftover indirect entry would still receive commands whenever the new direct target is
    // null.
    core_->indirect_.erase(id);
    core_->direct_[id] = FXKVerbProcessorCore::Binding{target, message};
}

// A null variable leaves an earlier binding untouched. Otherwise the pointer is read again at each
// message, so the variable must outlive the binding.
void FXKVerbProcessor::bindTargetIndirect(const std::string& name, FXObject** variable, FXuint message) {
    if (!variable)
        return;
    FXuint id = GetVerbId(name);
    SetHandler(name, new FXKVerbHandlerDelegator(core_, app_, id));
    core_->boundNames_[id] = name;
    // Direct entries are looked up first, so an old one would hide the new binding.
    core_->direct_.erase(id);
    core_->indirect_[id] = FXKVerbProcessorCore::IndirectBinding{variable, message};
}

// When the id is unbound, target and message keep the values the caller gave them.
bool FXKVerbProcessor::findBinding(FXuint id, FXObject*& target, FXuint& message) const {
    auto d = core_->direct_.find(id);
    if (d != core_->direct_.end()) {
        target = d->second.target;
        message = d->second.message;
        return true;
    }
    auto i = core_->indirect_.find(id);
    if (i != core_->indirect_.end()) {
        target = *i->second.variable;
        message = i->second.message;
        return true;
    }
    return false;
}

} // namespace FX
