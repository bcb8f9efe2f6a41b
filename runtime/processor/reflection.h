// Reflection: what an object offers as named members (methods with
// parameters), gathered in member lists that are walked with iterators.
//
// Every interface here answers QueryInterface for its own identifier, else
// asks its bases in the order they are listed, so that a query for any
// interface along the base chain of an object's most-derived reflection
// interface succeeds (each success adds one reference).
#pragma once

#include "runtime/processor/interface.h"
#include "runtime/processor/iterator.h"
#include "runtime/processor/variant.h"

#include <cstdint>
#include <string>

namespace Processor {

// A Variant type tag and a second word (0 in every implementation).
struct TypePair {
    uint32_t type = Variant::TEmpty;
    uint32_t extra = 0;
};

class InterfaceIterator : public Iterator {
public:
    // The interface at the position; not to be called when not valid.
    virtual Ref<Interface> Current() = 0;
};

// Iterates a contiguous range of elements held by value.
template <class E>
class StlIteratorBase : public InterfaceIterator {
public:
    StlIteratorBase(E* begin, E* end) : position_(begin), begin_(begin), end_(end) {}
    bool Back() override {
        if (position_ == begin_)
            return false;
        --position_;
        return true;
    }
    bool Next() override {
        if (position_ == end_)
            return false;
        ++position_;
        return true;
    }
    bool IsValid() const override { return position_ != end_; }

protected:
    E* position_;
    E* begin_;
    E* end_;
};

template <class E>
class StlIterator : public StlIteratorBase<E> {
public:
    using StlIteratorBase<E>::StlIteratorBase;
    Ref<Interface> Current() override { return Ref<Interface>(static_cast<Interface*>(this->position_)); }
};

class Member : public virtual Interface {
public:
    static constexpr uint32_t InterfaceId = 0xa0f3bde6u;
    using Bases = InterfaceBases<>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<Member>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    virtual uint32_t GetId() = 0;
    virtual std::string GetName() = 0;
    virtual TypePair GetType() = 0;
};

class ParametrizedMember : public virtual Interface {
public:
    static constexpr uint32_t InterfaceId = 0x80f1c9e6u;
    using Bases = InterfaceBases<>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<ParametrizedMember>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    // The collection of the member's parameters.
    virtual Ref<IfaceContainer> GetParameters() = 0;
};

class ParameterInfo : public virtual Interface {
public:
    static constexpr uint32_t InterfaceId = 0x96f849e6u;
    using Bases = InterfaceBases<>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<ParameterInfo>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    virtual std::string GetTypeName() = 0;
    virtual TypePair GetType() = 0;
    virtual Variant GetDescription() = 0;
    virtual bool GetFlag() = 0;
};

class Parameter : public virtual ParameterInfo {
public:
    static constexpr uint32_t InterfaceId = 0x9f01c9e6u;
    using Bases = InterfaceBases<ParameterInfo>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<Parameter>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    virtual void GetValue(Variant& out) = 0;
    virtual bool SetValue(const Variant& value) = 0;
};

class MethodInfo : public virtual IfaceContainer, public virtual Member {
public:
    static constexpr uint32_t InterfaceId = 0x966b3de6u;
    using Bases = InterfaceBases<Member, IfaceContainer>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<MethodInfo>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    // A counted reference made from the parameter collection.
    virtual Ref<IfaceContainer> GetParameterList() = 0;
    // A constant of the implementation (1 for the verb methods).
    virtual uint32_t GetKind() = 0;
};

class Method : public virtual MethodInfo, public virtual ParametrizedMember {
public:
    static constexpr uint32_t InterfaceId = 0x8d63bde6u;
    using Bases = InterfaceBases<MethodInfo, ParametrizedMember>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<Method>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    virtual bool Invoke(Variant& out) = 0;
};

class MemberList;

class MemberListInfo : public virtual IfaceContainer {
public:
    static constexpr uint32_t InterfaceId = 0x88b73de6u;
    using Bases = InterfaceBases<IfaceContainer>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<MemberListInfo>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    virtual std::string GetName() = 0;
    // Answers 0 unless overridden.
    virtual uint32_t GetFlags() { return 0; }
    // Empty references when there is no such member.
    virtual Ref<Member> GetMemberById(uint32_t id) = 0;
    virtual Ref<Member> GetMemberByName(const std::string& name, uint32_t flags) = 0;
    virtual Ref<MemberList> GetMemberList() = 0;
};

class MemberList : public virtual MemberListInfo {
public:
    static constexpr uint32_t InterfaceId = 0x9cf3bde6u;
    using Bases = InterfaceBases<MemberListInfo>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<MemberList>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    Ref<MemberList> GetMemberList() override { return Ref<MemberList>(this); }
};

// A member that has a value (asked for by the default rendering of message
// arguments: a member list's "Name" member).
class ValueMember : public virtual Interface {
public:
    static constexpr uint32_t InterfaceId = 0x9b0849e6u;
    using Bases = InterfaceBases<>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<ValueMember>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    virtual Variant GetValue() = 0;
};

// A counted reference of type T from a query answer, which it takes over.
template <class T>
Ref<T> AdoptQuery(const InterfaceRef& answer) {
    Ref<T> result;
    if (!answer.Empty())
        result.Adopt(static_cast<T*>(answer.iface));
    return result;
}

// Asks the interface for T; an empty reference when it has none.
template <class T>
Ref<T> QueryAs(Interface* iface) {
    if (iface == nullptr)
        return Ref<T>();
    InterfaceRef answer = iface->QueryInterface(T::InterfaceId);
    if (answer.Empty())
        return Ref<T>();
    if (answer.meta != nullptr && answer.meta->GetInterfaceId() != T::InterfaceId) {
        InterfaceRef cast = answer.meta->Cast(T::InterfaceId, answer.iface);
        answer.meta->Release(answer.iface);
        answer = cast;
    }
    return AdoptQuery<T>(answer);
}

} // namespace Processor
