/*
 * Gives verb names numeric identifiers and runs or updates a verb through its own handler or, when
 * one is set, through a delegate processor. Each request first settles its route under the lock
 * and calls out after releasing it. The name table is also offered to reflection, where each verb
 * appears as a method with one text parameter. Setting that parameter and then invoking the method
 * executes the verb with the stored text.
 */
#include "runtime/processor/verbs.h"

#include <map>
#include <memory>
#include <vector>

#include "runtime/common/sync.h"
#include "runtime/processor/collector.h"
#include "runtime/processor/reflection.h"
#include "runtime/processor/string.h"
#include "runtime/processor/variant.h"

namespace Processor {

VerbControl::~VerbControl() {}
VerbHandler::~VerbHandler() {}

// One lock, inherited from ProtectedObject, covers both tables and the delegate. Handlers and
// delegates run outside it, so a slow verb doesn't block other threads and may itself call back
// into the processor.
class VerbProcessorImpl : public VerbProcessor, public ProtectedObject {
public:
    VerbProcessorImpl() : delegate_(this) {}
    ~VerbProcessorImpl() override { delegate_.Clear(); }

    InterfaceRef QueryInterface(uint32_t id) override;

    uint32_t SetHandler(const std::string& name, VerbHandler* handler) override {
        std::shared_ptr<VerbHandler> replaced;
        Guard guard(this);
        // GetVerbId locks the same object again, so the lock must allow re-entry by its own
        // thread.
        uint32_t id = GetVerbId(name);
        std::shared_ptr<VerbHandler>& slot = handlers_[id];
        replaced = std::move(slot);
        // The table takes ownership. The handler must not sit in another slot already, since a
        // second independent shared_ptr would delete it twice. Null removes the handler but keeps
        // the name and its identifier, and Execute then answers 0.
        slot.reset(handler);
        return id;
        // `replaced` goes after the lock: a handler that is running elsewhere
        // lives until it returns.
    }

    uint32_t GetVerbId(const std::string& name) override {
        Guard guard(this);
        auto it = names_.find(name);
        if (it != names_.end())
            return it->second;
        // Names are never removed, so the size plus one is always unused: after three names the
        // next identifier is 4. No verb gets 0.
        uint32_t id = uint32_t(names_.size()) + 1;
        names_.emplace(name, id);
        return id;
    }

    uint32_t Execute(const std::string& name, const std::string& argument) override {
        // Looking up the name registers it, so even a verb without a handler has an identifier
        // afterwards and shows up in reflection.
        return ExecuteId(GetVerbId(name), argument);
    }
    uint32_t Execute(uint32_t id, const std::string& argument) override { return ExecuteId(id, argument); }
    void Update(const std::string& name, VerbControl* control) override {
        UpdateId(GetVerbId(name), control);
    }
    void Update(uint32_t id, VerbControl* control) override { UpdateId(id, control); }

    void SetDelegate(const Ref<VerbProcessor>& delegate) override {
        Guard guard(this);
        delegate_.Assign(delegate.Get());
    }

    // Where a verb goes, taken under the lock and used after it: the
    // delegate with the verb's name here, else the own handler.
    struct Route {
        Ref<VerbProcessor> delegate;
        std::string name;
        bool named = false;
        std::shared_ptr<VerbHandler> handler;
    };
    Route RouteOf(uint32_t id) {
        Route route;
        Guard guard(this);
        delegate_.Lock(route.delegate);
        // The name is passed on because each processor numbers its verbs by itself: a verb that is
        // 1 here may be 5 in the delegate.
        if (route.delegate)
            route.named = NameOf(id, route.name);
        // Handlers are stored only under registered names, so with a delegate set an unnamed
        // identifier finds nothing here either and Execute answers 0.
        if (!route.named)
            route.handler = FindHandler(id);
        return route;
    }

    uint32_t ExecuteId(uint32_t id, const std::string& argument) {
        Route route = RouteOf(id);
        if (route.named)
            return route.delegate->Execute(route.name, argument);
        // A missing handler and a handler that returns 0 look the same to the caller.
        return route.handler ? route.handler->Execute(argument) : 0;
    }

    void UpdateId(uint32_t id, VerbControl* control) {
        Route route = RouteOf(id);
        // With a delegate the update is its business, also for an identifier
        // that has no name here.
        if (route.delegate) {
            if (route.named)
                route.delegate->Update(route.name, control);
            return;
        }
        // A verb that nobody handles has its control disabled. The null test belongs to that case;
        // a handler receives the pointer as given.
        if (route.handler)
            route.handler->Update(control);
        else if (control)
            control->Enable(false);
    }

    // Under the lock.
    std::shared_ptr<VerbHandler> FindHandler(uint32_t id) {
        // find is used because operator[] would add an empty slot for each unknown identifier.
        auto it = handlers_.find(id);
        return it == handlers_.end() ? nullptr : it->second;
    }
    bool NameOf(uint32_t id, std::string& name) const {
        // The table is keyed by name, so an identifier needs a walk through it. Identifiers are
        // unique and the first match is the only one; without a match `name` stays as it was.
        for (const auto& entry : names_) {
            if (entry.second == id) {
                name = entry.first;
                return true;
            }
        }
        return false;
    }

    // The name table, for reflection (read under the lock).
    const std::map<std::string, uint32_t>& Names() const { return names_; }

private:
    // Entries are added but never erased. The size-based numbering and the positions kept by
    // VerbMemberListIterator both depend on this.
    std::map<std::string, uint32_t> names_;
    std::map<uint32_t, std::shared_ptr<VerbHandler>> handlers_;
    MemberRef<VerbProcessor> delegate_;
};

namespace {

// ---- reflection of the verbs ------------------------------------------------------------

class VerbParameter : public Parameter {
public:
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<Parameter>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return Parameter::QueryInterface(id); }
    std::string GetTypeName() override { return "verbString"; }
    TypePair GetType() override { return TypePair{Variant::TIdentifier, 0}; }
    Variant GetDescription() override { return Variant(String()); }
    bool GetFlag() override { return true; }
    void GetValue(Variant& out) override {
        ProtectedObject::Guard guard(&lock_);
        // A std::string makes a TIdentifier value, the tag that GetType announces and Invoke looks
        // for.
        out = Variant(value_);
    }
    bool SetValue(const Variant& value) override {
        // Converted before locking, because a value holding an interface runs that object's code
        // here.
        std::string text = value.toStdString();
        ProtectedObject::Guard guard(&lock_);
        value_ = text;
        return true;
    }

private:
    std::string value_;
    ProtectedObject lock_;
};

// The parameters of one verb method: exactly one text parameter.
class VerbParameters : public IfaceContainer {
public:
    // The vector keeps its single element for life, so the reference from First and the pointers
    // handed to iterators stay good as long as this container exists.
    VerbParameters() : parameters_(1) {}
    InterfaceIterator* CreateIterator() override {
        return new StlIterator<VerbParameter>(parameters_.data(), parameters_.data() + parameters_.size());
    }
    VerbParameter& First() { return parameters_.front(); }

private:
    std::vector<VerbParameter> parameters_;
};

// Name and identifier are copied when the method is made. Each lookup builds a new method with its
// own parameter, so an argument set on one object is not seen through another, even for the same
// verb.
class VerbProcessorMethod : public Method {
public:
    VerbProcessorMethod(VerbProcessorImpl* processor, const std::string& name, uint32_t id)
        : processor_(processor), name_(name), parameters_(this), id_(id) {
        Ref<VerbParameters> parameters(NewObject<VerbParameters>());
        parameters_.Assign(parameters.Get());
    }
    ~VerbProcessorMethod() override { parameters_.Clear(); }

    MetaClass* GetMetaClass() override { return InterfaceMetaClass<Method>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return Method::QueryInterface(id); }

    uint32_t GetId() override { return id_; }
    std::string GetName() override { return name_; }
    TypePair GetType() override { return TypePair{Variant::TBool, 0}; }
    uint32_t GetKind() override { return 1; }
    Ref<IfaceContainer> GetParameters() override { return Ref<IfaceContainer>(parameters_.Lock()); }
    Ref<IfaceContainer> GetParameterList() override { return GetParameters(); }
    InterfaceIterator* CreateIterator() override {
        Ref<VerbParameters> parameters = parameters_.Lock();
        return parameters ? parameters->CreateIterator() : nullptr;
    }
    bool Invoke(Variant& out) override {
        Ref<VerbParameters> parameters = parameters_.Lock();
        Variant argument;
        if (parameters)
            parameters->First().GetValue(argument);
        // Execution by identifier takes the same route as a direct call, delegate included. A
        // parameter that was never set passes an empty argument.
        uint32_t result = processor_->Execute(
            id_, argument.getType() == Variant::TIdentifier ? argument.getIdentifier() : std::string());
        out = Variant(result);
        return true;
    }

private:
    // Keeps the processor alive for as long as someone holds the method.
    Ref<VerbProcessorImpl> processor_;
    std::string name_;
    MemberRef<VerbParameters> parameters_;
    uint32_t id_;
};

Ref<Member> MakeMethod(VerbProcessorImpl* processor, const std::string& name, uint32_t id) {
    Ref<VerbProcessorMethod> method(NewObject<VerbProcessorMethod>(processor, name, id));
    return Ref<Member>(method.Get());
}

// Walks the live name table in the order of the names, not of the identifiers. Each call locks for
// itself, so a verb registered between two calls is met if its name sorts after the current
// position.
class VerbMemberListIterator : public InterfaceIterator {
public:
    explicit VerbMemberListIterator(VerbProcessorImpl* processor) : processor_(processor) {
        ProtectedObject::Guard guard(processor);
        position_ = processor->Names().begin();
    }
    bool Back() override {
        ProtectedObject::Guard guard(processor_.Get());
        if (position_ == processor_->Names().begin())
            return false;
        --position_;
        return true;
    }
    bool Next() override {
        ProtectedObject::Guard guard(processor_.Get());
        // The position may step once past the last verb, where IsValid answers false; Back returns
        // from there to the last one. In an empty table both moves answer false.
        if (position_ == processor_->Names().end())
            return false;
        ++position_;
        return true;
    }
    bool IsValid() const override {
        ProtectedObject::Guard guard(processor_.Get());
        return position_ != processor_->Names().end();
    }
    // Call this only while IsValid answers true, since the position is dereferenced as it stands.
    Ref<Interface> Current() override {
        std::string name;
        uint32_t id;
        {
            // Name and identifier are copied under the lock and the method is created after it, so
            // no object is constructed while other threads wait.
            ProtectedObject::Guard guard(processor_.Get());
            name = position_->first;
            id = position_->second;
        }
        Ref<Member> method = MakeMethod(processor_.Get(), name, id);
        return Ref<Interface>(static_cast<Interface*>(method.Get()));
    }

private:
    Ref<VerbProcessorImpl> processor_;
    // Stays usable between calls without the lock, because inserting into a std::map doesn't
    // invalidate iterators.
    std::map<std::string, uint32_t>::const_iterator position_;
};

// Holds no copy of the verbs: lookups read the processor's table, so verbs registered after the
// list was made are found too.
class VerbMemberList : public MemberList {
public:
    explicit VerbMemberList(VerbProcessorImpl* processor) : processor_(processor) {}
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<MemberList>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return MemberList::QueryInterface(id); }
    std::string GetName() override { return kVerbMemberListName; }
    Ref<Member> GetMemberById(uint32_t id) override {
        std::string name;
        {
            ProtectedObject::Guard guard(processor_.Get());
            if (!processor_->NameOf(id, name))
                return Ref<Member>();
        }
        return MakeMethod(processor_.Get(), name, id);
    }
    Ref<Member> GetMemberByName(const std::string& name, uint32_t) override {
        uint32_t id;
        {
            ProtectedObject::Guard guard(processor_.Get());
            // Unlike GetVerbId this only searches. Asking reflection for an unknown name gives an
            // empty reference and adds nothing to the table.
            auto it = processor_->Names().find(name);
            if (it == processor_->Names().end())
                return Ref<Member>();
            id = it->second;
        }
        return MakeMethod(processor_.Get(), name, id);
    }
    InterfaceIterator* CreateIterator() override { return new VerbMemberListIterator(processor_.Get()); }

private:
    Ref<VerbProcessorImpl> processor_;
};

} // namespace

InterfaceRef VerbProcessorImpl::QueryInterface(uint32_t id) {
    if (id == MemberList::InterfaceId) {
        // The list is a separate object made for each query. It refers to the processor, which
        // keeps no reference back, so the two don't hold each other alive.
        Ref<VerbMemberList> list(NewObject<VerbMemberList>(this));
        // The inner cast must come first: the receiver reads the untyped pointer as the MemberList
        // named by the meta-class, and a VerbMemberList address could differ from it.
        return InterfaceRef(static_cast<void*>(static_cast<MemberList*>(list.Get())),
                            InterfaceMetaClass<MemberList>::Instance());
    }
    return VerbProcessor::QueryInterface(id);
}

Ref<VerbProcessor> CreateVerbProcessor() {
    Ref<VerbProcessorImpl> processor(NewObject<VerbProcessorImpl>());
    return Ref<VerbProcessor>(processor.Get());
}

} // namespace Processor
