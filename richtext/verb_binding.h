// The toolkit side of verbs: FOX widgets (menu commands, buttons, links of
// formatted text) act through verbs, a verb's update sets a widget's state,
// a verb can be bound to an ordinary FOX target and message, and a verb
// executed on another thread runs on the GUI thread.
//
//   FXKVerbProcessor        a verb processor for an application; it owns
//                           the core, the FOX target of bound widgets
//   FXKVerbProcessorCore    the FOX object widgets use as their target; the
//                           widget's message id is the verb id (1 to 10000)
//   FXKVerbControl          a verb control over one window (made for one update)
//   FXKVerbHandlerDelegator a handler that sends a FOX message on the GUI thread
//   FXKVerbHandler          base of handlers written against the toolkit
//
// The core, the delegator's messages and the verb controls run on the GUI
// thread; a verb executed or updated through the processor on another
// thread reaches it through the application's executor (gui_executor.h),
// which blocks the caller until the GUI thread has run it.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <string>

#include "platform/toolkit/fxwstring.h"
#include "runtime/processor/verbs.h"

namespace FX {

class FXKVerbProcessorCore : public FXObject {
    FXDECLARE(FXKVerbProcessorCore)
public:
    enum {
        ID_FIRST_VERB = 1,
        ID_LAST_VERB = 10000
    };

    FXKVerbProcessorCore();
    virtual ~FXKVerbProcessorCore();

    // A bound id goes to its target with the bound message, the same
    // sender and data; an unbound one updates or executes the verb.
    long onUpdate(FXObject* sender, FXSelector sel, void* data);
    long onCommand(FXObject* sender, FXSelector sel, void* data);

    Processor::VerbProcessor* getImplementation() const { return implementation_.Get(); }

private:
    friend class FXKVerbProcessor;
    struct Binding {
        FXObject* target;
        FXuint message;
    };
    struct IndirectBinding {
        FXObject** variable;
        FXuint message;
    };
    std::map<FXuint, Binding> direct_;
    std::map<FXuint, IndirectBinding> indirect_;
    std::map<FXuint, std::string> boundNames_; // verbs whose handler points here
    Processor::Ref<Processor::VerbProcessor> implementation_;
};

// A verb control over one window: each state is a command message to it.
class FXKVerbControl : public Processor::VerbControl {
public:
    explicit FXKVerbControl(FXWindow* window) : window_(window) {}
    void Enable(bool enable) override;
    void Check(bool check) override;
    void SetThirdState(bool on) override;
    void Show(bool show) override;
    // Only labels (and classes derived from FXLabel) take a text.
    void SetText(const FXWString& text) override;
    FXWindow* getWindow() const { return window_; }

private:
    void send(FXuint id);
    FXWindow* window_;
};

// Sends FXSEL(SEL_COMMAND / SEL_UPDATE, id) to a target on the GUI thread.
class FXKVerbHandlerDelegator : public Processor::VerbHandler {
public:
    FXKVerbHandlerDelegator(FXObject* target, FXApp* app, FXuint id) : target_(target), app_(app), id_(id) {}

    // Runs doExecute on the GUI thread with the argument's text as data;
    // its result (0 when it did not run).
    uint32_t Execute(const std::string& argument) override;
    // Runs doUpdate on the GUI thread with the control as data.
    void Update(Processor::VerbControl* control) override;

    // GUI thread. The wait cursor is taken away while the target handles
    // the command and put back afterwards.
    virtual FXint doExecute(void* data);
    virtual FXint doUpdate(void* data);

    typedef FXint (FXKVerbHandlerDelegator::*Member)(void* data);
    // The member with a copy of the argument (its NUL-terminated text as
    // data), on the application's GUI thread; the member's result.
    static FXint executeInGuiThread(FXApp* app, FXKVerbHandlerDelegator* delegator, Member member,
                                    const std::string& argument);
    // The member with the control as data.
    static FXint updateInGuiThread(FXApp* app, FXKVerbHandlerDelegator* delegator, Member member,
                                   Processor::VerbControl* control);

    FXObject* getTarget() const { return target_; }
    FXuint getId() const { return id_; }

private:
    FXObject* target_;
    FXApp* app_;
    FXuint id_;
};

// Base of verb handlers written against the toolkit. The verb's argument
// is not passed on: doExecute gets null.
class FXKVerbHandler : public Processor::VerbHandler {
public:
    FXKVerbHandler() = default;
    uint32_t Execute(const std::string& argument) override;
    void Update(Processor::VerbControl* control) override;
    virtual FXint doExecute(void* data) = 0;
    virtual void doUpdate(Processor::VerbControl* control, FXuval extra) = 0;
    // The control's enable operation with (state == 1).
    static void enableControl(Processor::VerbControl* control, FXint state);
};

class FXKVerbProcessor : public Processor::VerbProcessor {
public:
    explicit FXKVerbProcessor(FXApp* app);
    ~FXKVerbProcessor() override;

    // A query yields the implementation's interfaces (its verb processor
    // and its member list of verbs).
    Processor::InterfaceRef QueryInterface(uint32_t id) override;

    uint32_t SetHandler(const std::string& name, Processor::VerbHandler* handler) override;
    uint32_t GetVerbId(const std::string& name) override;
    uint32_t Execute(const std::string& name, const std::string& argument) override;
    // The argument is dropped: executeById.
    uint32_t Execute(uint32_t id, const std::string& argument) override;
    void Update(const std::string& name, Processor::VerbControl* control) override;
    void Update(uint32_t id, Processor::VerbControl* control) override;
    void SetDelegate(const Processor::Ref<Processor::VerbProcessor>& delegate) override;

    // A wide verb name as the 8-bit name.
    virtual std::string toVerbName(const FXWString& name);
    // The verb with an empty argument.
    virtual uint32_t executeById(uint32_t id);
    virtual void updateById(uint32_t id, Processor::VerbControl* control);

    uint32_t setHandler(const std::string& name, Processor::VerbHandler* handler) {
        return SetHandler(name, handler);
    }
    uint32_t getVerbId(const std::string& name) { return GetVerbId(name); }
    uint32_t executeByName(const std::string& name) { return executeById(GetVerbId(name)); }

    // Routes the verb to (target, message): executing it through the
    // processor, or a widget whose target is the core and whose message is
    // the verb id, sends SEL_COMMAND with the message to the target; an
    // update pass sends it SEL_UPDATE. Binding again replaces.
    void bindTarget(const std::string& name, FXObject* target, FXuint message);
    // The same with the target read from *variable each time; while it is
    // null an update does nothing and a command does nothing.
    void bindTargetIndirect(const std::string& name, FXObject** variable, FXuint message);
    // True when the id is bound; target (read from the variable for an
    // indirect binding, may be null) and message then set.
    bool findBinding(FXuint id, FXObject*& target, FXuint& message) const;

    FXKVerbProcessorCore* getCore() const { return core_; }
    FXApp* getOwner() const { return app_; }

private:
    Processor::VerbProcessor& impl() const;
    FXApp* app_;
    FXKVerbProcessorCore* core_;
};

} // namespace FX
