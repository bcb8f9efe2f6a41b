// Interfaces and meta-classes.
//
// Every interface derives from Processor::Interface, a RefObject that can be
// asked for other interfaces of the same object by a 32-bit identifier and
// names its meta-class. For every interface type T there is exactly one
// meta-class, InterfaceMetaClass<T>, made on first use: it knows T's
// identifier, queries and casts, counts objects seen through T and walks T's
// base interfaces. Holders of interfaces of any type keep the pair
// {interface pointer, meta-class} (InterfaceRef) and count through the
// meta-class. All meta-classes are linked into one list, deleted at unload.
//
// Declaring an interface type T:
//   - derive from Interface, directly or as a virtual base (so that one object
//     can implement several interfaces sharing one count);
//   - give it `static constexpr uint32_t InterfaceId` and
//     `using Bases = InterfaceBases<B1, B2...>;` (the base interfaces that
//     VisitBases walks, in order; InterfaceBases<> for none);
//   - override GetMetaClass (InterfaceMetaClass<T>::Instance()) and
//     QueryInterface (QueryDeclared(this, id): T's own answer, else the
//     answers of the declared bases in order, else the empty reference).
// A class that implements several interfaces with a shared virtual Interface
// part overrides both in the most-derived class.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/common/sync.h"
#include "runtime/processor/ref_object.h"

namespace Processor {

class InterfaceIterator;

// Visitor of VisitBases: called with each pair {base interface pointer, its
// meta-class}; true stops the walk.
class InterfaceVisitor {
public:
    virtual ~InterfaceVisitor() = default;
    virtual bool Visit(const InterfaceRef* pair) = 0;
};

template <class... Bases>
struct InterfaceBases {};

class Interface : public RefObject {
public:
    static constexpr uint32_t InterfaceId = 0;
    using Bases = InterfaceBases<>;

    Interface() = default;
    ~Interface() override = default;

    // The empty reference for every identifier.
    virtual InterfaceRef QueryInterface(uint32_t id);
    virtual MetaClass* GetMetaClass();

    static MetaClass* GetMetaClassInstance();
};

class MetaClass {
public:
    MetaClass(const MetaClass&) = delete;
    MetaClass& operator=(const MetaClass&) = delete;
    // Meta-classes are ordinary heap objects; they do not unlink themselves.
    virtual ~MetaClass() = default;

    virtual uint32_t GetInterfaceId() const = 0;
    // The empty string (no meta-class names itself).
    virtual std::string GetName() const { return std::string(); }
    virtual InterfaceRef Query(uint32_t id, void* iface) = 0;
    virtual InterfaceRef Cast(uint32_t id, void* iface) = 0;
    virtual Interface* ToInterface(void* iface) = 0;
    virtual const Interface* ToInterface(const void* iface) = 0;
    virtual bool VisitBases(void* iface, InterfaceVisitor& visitor) = 0;
    virtual void AddRef(void* iface) = 0;
    virtual bool TryAddRef(void* iface) = 0;
    virtual void Release(void* iface) = 0;

    MetaClass* Next() const noexcept { return next_; }

protected:
    // Links the meta-class at the head of the process-wide list; called under
    // the registration lock.
    MetaClass();

private:
    MetaClass* next_;
};

// The lock that serialises the making of meta-classes and every change of
// their list.
Common::StaticMutex& MetaClassRegistrationLock() noexcept;
// The most recently made meta-class (null when there is none).
MetaClass* FirstMetaClass() noexcept;
// Deletes every registered meta-class, head first. No meta-class may be asked
// for afterwards.
void DeleteAllMetaClasses();

template <class T>
class InterfaceMetaClass final : public MetaClass {
public:
    static InterfaceMetaClass* Instance() {
        Common::StaticMutex::Guard guard(MetaClassRegistrationLock());
        // When the allocation fails the instance stays unmade and the next
        // call tries again.
        static InterfaceMetaClass* instance = new InterfaceMetaClass();
        return instance;
    }

    uint32_t GetInterfaceId() const override { return T::InterfaceId; }

    InterfaceRef Query(uint32_t id, void* iface) override {
        if (!iface)
            return EmptyInterfaceRef();
        if (id == T::InterfaceId)
            return InterfaceRef(iface, this);
        return ToInterface(iface)->QueryInterface(id);
    }
    InterfaceRef Cast(uint32_t id, void* iface) override {
        if (id == T::InterfaceId)
            return InterfaceRef(iface, this);
        return EmptyInterfaceRef();
    }
    Interface* ToInterface(void* iface) override {
        return iface ? static_cast<Interface*>(static_cast<T*>(iface)) : nullptr;
    }
    const Interface* ToInterface(const void* iface) override {
        return iface ? static_cast<const Interface*>(static_cast<const T*>(iface)) : nullptr;
    }
    bool VisitBases(void* iface, InterfaceVisitor& visitor) override {
        return Visit(static_cast<T*>(iface), visitor, typename T::Bases());
    }
    void AddRef(void* iface) override {
        if (Interface* i = ToInterface(iface))
            i->AddRef();
    }
    bool TryAddRef(void* iface) override {
        Interface* i = ToInterface(iface);
        return i && i->TryAddRef();
    }
    void Release(void* iface) override {
        if (Interface* i = ToInterface(iface))
            i->Release();
    }

private:
    InterfaceMetaClass() = default;

    static bool Visit(T*, InterfaceVisitor&, InterfaceBases<>) { return false; }
    template <class B, class... Rest>
    static bool Visit(T* self, InterfaceVisitor& visitor, InterfaceBases<B, Rest...>) {
        B* base = self ? static_cast<B*>(self) : nullptr;
        MetaClass* meta = InterfaceMetaClass<B>::Instance();
        InterfaceRef pair = InterfaceRef::Uncounted(static_cast<void*>(base), meta);
        if (visitor.Visit(&pair))
            return true;
        if (meta->VisitBases(static_cast<void*>(base), visitor))
            return true;
        return Visit(self, visitor, InterfaceBases<Rest...>());
    }
};

// The answer of T's QueryInterface for its own identifier: a counted
// reference to the object seen as T; the empty reference for any other.
template <class T>
InterfaceRef AnswerInterface(T* self, uint32_t id) {
    if (id == T::InterfaceId && self)
        return InterfaceRef(static_cast<void*>(self), InterfaceMetaClass<T>::Instance());
    return EmptyInterfaceRef();
}

namespace Detail {

template <class T>
InterfaceRef QueryBases(T*, uint32_t, InterfaceBases<>) {
    return EmptyInterfaceRef();
}

template <class T, class B, class... Rest>
InterfaceRef QueryBases(T* self, uint32_t id, InterfaceBases<B, Rest...>) {
    InterfaceRef r = self->B::QueryInterface(id);
    return r.Empty() ? QueryBases(self, id, InterfaceBases<Rest...>()) : r;
}

} // namespace Detail

// The QueryInterface of an interface T, made from its declaration: the answer
// for T's own identifier, else the answer of each of T::Bases in order (each
// its own chain), else the empty reference.
template <class T>
InterfaceRef QueryDeclared(T* self, uint32_t id) {
    InterfaceRef r = AnswerInterface<T>(self, id);
    return r.Empty() ? Detail::QueryBases(self, id, typename T::Bases()) : r;
}

// An interface that contains other interfaces.
class IfaceContainer : public virtual Interface {
public:
    static constexpr uint32_t InterfaceId = 0xa0122e10u;
    using Bases = InterfaceBases<>;

    MetaClass* GetMetaClass() override { return InterfaceMetaClass<IfaceContainer>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    // A new iterator over the contained interfaces; the caller owns it.
    virtual InterfaceIterator* CreateIterator() = 0;
    static MetaClass* GetMetaClassInstance() { return InterfaceMetaClass<IfaceContainer>::Instance(); }
    ~IfaceContainer() override = default;
};

} // namespace Processor
