/*
 * Checks how reflection objects answer interface queries, in which order a meta-class lists its
 * bases, how an iterator moves over an array, and what text an interface value turns into when
 * formatted. The stub classes return fixed data but forward queries and meta-class requests to the
 * library classes they derive from, so those tests exercise the library's own answers. A raw query
 * hands out a counted reference that the caller must release, while QueryAs delivers it in a Ref.
 * For rendering, a stub is wrapped in an uncounted pair, then in a Variant, and passed through the
 * message formatter.
 */
#include "runtime/processor/reflection.h"

#include "runtime/format/message_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Processor;

namespace {

// Has a name but is no member list, which the rendering test relies on to reach the fallback text.
class TestMethod : public Method {
public:
    MetaClass* GetMetaClass() override { return Method::GetMetaClass(); }
    InterfaceRef QueryInterface(uint32_t id) override { return Method::QueryInterface(id); }
    uint32_t GetId() override { return 7; }
    std::string GetName() override { return "run"; }
    TypePair GetType() override { return {}; }
    Ref<IfaceContainer> GetParameters() override { return Ref<IfaceContainer>(); }
    Ref<IfaceContainer> GetParameterList() override { return Ref<IfaceContainer>(); }
    uint32_t GetKind() override { return 1; }
    InterfaceIterator* CreateIterator() override { return nullptr; }
    bool Invoke(Variant& out) override {
        out = Variant(1);
        return true;
    }
};

// A member with a value.
class NameMember : public Member, public ValueMember {
public:
    explicit NameMember(Variant value) : value_(value) {}
    MetaClass* GetMetaClass() override { return Member::GetMetaClass(); }
    // Two unrelated bases can answer. ValueMember is asked only after Member returned an empty
    // pair, so a successful query counts one reference, not two.
    InterfaceRef QueryInterface(uint32_t id) override {
        InterfaceRef r = Member::QueryInterface(id);
        return r.Empty() ? ValueMember::QueryInterface(id) : r;
    }
    uint32_t GetId() override { return 1; }
    std::string GetName() override { return "Name"; }
    TypePair GetType() override { return {value_.getType(), 0}; }
    Variant GetValue() override { return value_; }

private:
    Variant value_;
};

// Holds a single member, reachable by identifier 1 or by the exact name "Name"; other lookups give
// an empty Ref.
class NamedList : public MemberList {
public:
    explicit NamedList(Variant name) : name_(NewObject<NameMember>(name)) {}
    MetaClass* GetMetaClass() override { return MemberList::GetMetaClass(); }
    InterfaceRef QueryInterface(uint32_t id) override { return MemberList::QueryInterface(id); }
    InterfaceIterator* CreateIterator() override { return nullptr; }
    std::string GetName() override { return "Drive"; }
    Ref<Member> GetMemberById(uint32_t id) override { return id == 1 ? Ref<Member>(name_) : Ref<Member>(); }
    Ref<Member> GetMemberByName(const std::string& name, uint32_t) override {
        return name == "Name" ? Ref<Member>(name_) : Ref<Member>();
    }

private:
    Ref<NameMember> name_;
};

// Elements of an iterated range.
class Element : public Interface {};

// The value adds its own reference.
InterfaceRef RefOf(Interface* i) {
    // A counting pair would add a reference that nobody releases, since pairs do not release
    // themselves, and the object would never be destroyed.
    return InterfaceRef::Uncounted(i, InterfaceMetaClass<Interface>::Instance());
}

String Render(const Variant& v) {
    String out;
    // The brackets are literal text around argument 0, so an empty rendering would still show as
    // "[]".
    FormatMessageWithArg(out, String(u"[{0}]"), v);
    return out;
}

} // namespace

TEST(Reflection, QueriesFollowTheBaseChain) {
    Ref<TestMethod> m = NewObject<TestMethod>();
    int32_t before = m->RefCount();
    // Covers the method's own identifier and its direct and indirect bases.
    for (uint32_t id : {Method::InterfaceId, MethodInfo::InterfaceId, Member::InterfaceId,
                        IfaceContainer::InterfaceId, ParametrizedMember::InterfaceId}) {
        InterfaceRef r = m->QueryInterface(id);
        // Has to be an ASSERT: the next lines use the pair's meta-class, which is null in an empty
        // pair.
        ASSERT_FALSE(r.Empty()) << std::hex << id;
        EXPECT_EQ(r.meta->GetInterfaceId(), id);
        EXPECT_EQ(m->RefCount(), before + 1); // exactly one reference per answer
        r.meta->Release(r.iface);
    }
    EXPECT_TRUE(m->QueryInterface(MemberList::InterfaceId).Empty());
    EXPECT_EQ(m->RefCount(), before);
    // The Ref owns the reference gained by the query, so no Release by hand is needed here.
    Ref<Member> member = QueryAs<Member>(m.Get());
    ASSERT_TRUE(member);
    EXPECT_EQ(member->GetName(), "run");

    Ref<NamedList> list = NewObject<NamedList>(Variant(u"C:"));
    EXPECT_TRUE(QueryAs<MemberListInfo>(list.Get()));
    EXPECT_TRUE(QueryAs<IfaceContainer>(list.Get()));
    EXPECT_EQ(list->GetMemberList().Get(), list.Get());
    EXPECT_EQ(list->GetFlags(), 0u);
}

TEST(Reflection, MetaClassesWalkTheBasesInOrder) {
    struct Collect : InterfaceVisitor {
        std::vector<uint32_t> ids;
        bool Visit(const InterfaceRef* pair) override {
            ids.push_back(pair->meta->GetInterfaceId());
            return false;
        }
    } visitor;
    Ref<TestMethod> m = NewObject<TestMethod>();
    // The cast to Method matters because VisitBases receives an untyped pointer and treats it as
    // the type of its meta-class.
    InterfaceMetaClass<Method>::Instance()->VisitBases(static_cast<Method*>(m.Get()), visitor);
    EXPECT_EQ(visitor.ids,
              (std::vector<uint32_t>{MethodInfo::InterfaceId, Member::InterfaceId,
                                     IfaceContainer::InterfaceId, ParametrizedMember::InterfaceId}));
}

TEST(Reflection, RangeIterators) {
    std::vector<Element> none;
    // Begin equals end, so the iterator starts out invalid, and moving either way must fail and
    // leave it so.
    StlIterator<Element> empty(none.data(), none.data());
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.Next());
    EXPECT_FALSE(empty.Back());
    EXPECT_FALSE(empty.IsValid());

    Element elements[3];
    StlIterator<Element> it(elements, elements + 3);
    // Already at the first element, so Back is refused without moving; the loop below still starts
    // at elements[0].
    EXPECT_FALSE(it.Back());
    int n = 0;
    for (; it.IsValid(); it.Next()) {
        EXPECT_EQ(it.Current().Get(), &elements[n]);
        ++n;
    }
    EXPECT_EQ(n, 3);
    // The loop left the iterator past the last element, where it is invalid, yet one step back
    // makes it valid again at index 2.
    EXPECT_TRUE(it.Back());
    EXPECT_EQ(it.Current().Get(), &elements[2]);
}

TEST(Reflection, DefaultRenderingOfInterfaces) {
    Ref<NamedList> named = NewObject<NamedList>(Variant(u"C:"));
    // The "Name" member holds a string, so its value becomes the text.
    EXPECT_EQ(Render(Variant(RefOf(named.Get()))), String(u"[C:]"));
    Ref<NamedList> numbered = NewObject<NamedList>(Variant(5));
    // Here the member holds the number 5, which is not used as text; the list's own GetName,
    // "Drive", appears in angle brackets instead.
    EXPECT_EQ(Render(Variant(RefOf(numbered.Get()))), String(u"[<Drive>]"));
    Ref<TestMethod> m = NewObject<TestMethod>();
    EXPECT_EQ(Render(Variant(RefOf(m.Get()))), String(u"[<unknown interface>]"));
    // An empty pair has no object to ask and gives the same fallback text as the method above.
    EXPECT_EQ(Render(Variant(InterfaceRef())), String(u"[<unknown interface>]"));
}
