// Interfaces, meta-classes, InterfaceRef.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/processor/interface.h"

namespace {

using namespace Processor;

// A small hierarchy shaped like the reflection interfaces: a method is a
// method-info (a member and a container) and a parametrized member.
struct TMember : virtual Interface {
    // Each type here gets its own identifier, because QueryInterface and the meta-class tests tell
    // the interfaces apart by this number alone.
    static constexpr uint32_t InterfaceId = 0x100;
    using Bases = InterfaceBases<>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<TMember>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
};
struct TParametrized : virtual Interface {
    static constexpr uint32_t InterfaceId = 0x200;
    using Bases = InterfaceBases<>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<TParametrized>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
};
// Interface is a virtual base, so the TMember and container parts share one Interface subobject
// and therefore one reference count.
struct TMethodInfo : TMember, IfaceContainer {
    static constexpr uint32_t InterfaceId = 0x300;
    using Bases = InterfaceBases<TMember, IfaceContainer>;
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<TMethodInfo>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
};
// The order in Bases matters: VisitBases follows it, so swapping the two entries would change the
// sequence expected further down.
struct TMethod : TMethodInfo, TParametrized {
    static constexpr uint32_t InterfaceId = 0x400;
    using Bases = InterfaceBases<TMethodInfo, TParametrized>;
    // Both bases override this function of the shared virtual Interface, so TMethod needs its own
    // override; without one there is no unique final overrider and the class does not compile.
    MetaClass* GetMetaClass() override { return InterfaceMetaClass<TMethod>::Instance(); }
    InterfaceRef QueryInterface(uint32_t id) override { return QueryDeclared(this, id); }
    InterfaceIterator* CreateIterator() override { return nullptr; }
};

struct Plain : Interface {};

struct Recorder : InterfaceVisitor {
    std::vector<uint32_t> ids;
    // Matches none of the identifiers in these tests, so by default the walk runs to its end.
    uint32_t stopAt = 0xffffffffu;
    // Returning true ends the walk. The identifier is stored before the comparison, so the one
    // that stops the walk is still in the list.
    bool Visit(const InterfaceRef* pair) override {
        ids.push_back(pair->meta->GetInterfaceId());
        EXPECT_NE(pair->iface, nullptr);
        return pair->meta->GetInterfaceId() == stopAt;
    }
};

TEST(MetaClass, OneInstancePerTypeListedOnce) {
    MetaClass* a = InterfaceMetaClass<TMember>::Instance();
    EXPECT_EQ(a, InterfaceMetaClass<TMember>::Instance());
    EXPECT_NE(a, InterfaceMetaClass<TParametrized>::Instance());
    int seen = 0;
    // Adds 1 for each list entry equal to `a`; a type registered twice would give 2.
    for (MetaClass* m = FirstMetaClass(); m; m = m->Next())
        seen += m == a;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(a->GetInterfaceId(), 0x100u);
    EXPECT_EQ(a->GetName(), "");
    EXPECT_EQ(Interface::GetMetaClassInstance()->GetName(), "");
    EXPECT_EQ(IfaceContainer::GetMetaClassInstance()->GetInterfaceId(), 0xa0122e10u);
}

TEST(MetaClass, QueryCountsOnlyItsOwnIdentifierAndAsksTheObjectOtherwise) {
    Ref<TMethod> m = NewObject<TMethod>();
    MetaClass* meta = InterfaceMetaClass<TMethod>::Instance();
    // A void pointer carries no type, so it must be made from exactly the type the meta-class
    // describes. Base subobjects can lie at other addresses.
    void* asMethod = static_cast<TMethod*>(m.Get());

    EXPECT_TRUE(meta->Query(0x400, nullptr).Empty()); // null pointer: the object is not touched

    InterfaceRef own = meta->Query(0x400, asMethod);
    EXPECT_EQ(own.iface, asMethod);
    EXPECT_EQ(own.meta, meta);
    // One reference from NewObject and one from the answer. The pair does not release itself, so
    // each successful query needs a matching Release.
    EXPECT_EQ(m->RefCount(), 2);
    own.meta->Release(own.iface);

    // Another identifier goes to the object's own QueryInterface.
    InterfaceRef member = meta->Query(0x100, asMethod);
    EXPECT_EQ(member.meta, InterfaceMetaClass<TMember>::Instance());
    // The answer points at the TMember subobject, not at the start of TMethod, and so it belongs
    // with TMember's meta-class for the Release below.
    EXPECT_EQ(member.iface, static_cast<void*>(static_cast<TMember*>(m.Get())));
    EXPECT_EQ(m->RefCount(), 2);
    member.meta->Release(member.iface);
    EXPECT_TRUE(meta->Query(0x999, asMethod).Empty());
    EXPECT_EQ(m->RefCount(), 1);

    // Cast never asks the object.
    EXPECT_TRUE(meta->Cast(0x100, asMethod).Empty());
    InterfaceRef cast = meta->Cast(0x400, asMethod);
    EXPECT_EQ(m->RefCount(), 2);
    cast.meta->Release(cast.iface);
    // Unlike Query, Cast still names the meta-class for a null pointer when the identifier
    // matches; only the object pointer is null.
    InterfaceRef nullCast = meta->Cast(0x400, nullptr);
    EXPECT_EQ(nullCast.iface, nullptr);
    EXPECT_EQ(nullCast.meta, meta);
}

TEST(Interface, BaseQueryAnswersEmptyEvenForZero) {
    Ref<Plain> p = NewObject<Plain>();
    EXPECT_TRUE(p->QueryInterface(0).Empty());
    EXPECT_TRUE(p->QueryInterface(0xa0122e10u).Empty());
    // Plain overrides nothing, so it reports the meta-class of Interface itself.
    EXPECT_EQ(p->GetMetaClass(), Interface::GetMetaClassInstance());
    EXPECT_EQ(p->RefCount(), 1);
}

TEST(MetaClass, VisitBasesWalksDepthFirstInOrderAndStops) {
    Ref<TMethod> m = NewObject<TMethod>();
    void* asMethod = static_cast<TMethod*>(m.Get());
    MetaClass* meta = InterfaceMetaClass<TMethod>::Instance();
    Recorder all;
    EXPECT_FALSE(meta->VisitBases(asMethod, all));
    // The starting type is not listed. TMethodInfo (0x300) comes first, then its own bases 0x100
    // and 0xa0122e10, and only then the second base 0x200.
    EXPECT_EQ(all.ids, (std::vector<uint32_t>{0x300, 0x100, 0xa0122e10u, 0x200}));

    Recorder stop;
    stop.stopAt = 0x100;
    EXPECT_TRUE(meta->VisitBases(asMethod, stop));
    // The stop is asked for one level down, inside TMethodInfo, and must pass through the outer
    // level too: neither the container nor 0x200 is visited.
    EXPECT_EQ(stop.ids, (std::vector<uint32_t>{0x300, 0x100}));

    Recorder none;
    // TMember declares no bases, so the visitor is never called and the result is false.
    EXPECT_FALSE(InterfaceMetaClass<TMember>::Instance()->VisitBases(asMethod, none));
    EXPECT_TRUE(none.ids.empty());
    EXPECT_EQ(m->RefCount(), 1);
}

TEST(MetaClass, CountingThroughTheMetaClass) {
    Ref<TMethod> m = NewObject<TMethod>();
    MetaClass* meta = InterfaceMetaClass<TParametrized>::Instance();
    void* asParam = static_cast<TParametrized*>(m.Get());
    // Converts from the TParametrized subobject to the one shared Interface, which is where the
    // count is reached.
    EXPECT_EQ(meta->ToInterface(asParam), static_cast<Interface*>(m.Get()));
    meta->AddRef(asParam);
    EXPECT_TRUE(meta->TryAddRef(asParam));
    EXPECT_EQ(m->RefCount(), 3);
    meta->Release(asParam);
    meta->Release(asParam);
    EXPECT_EQ(m->RefCount(), 1);
    // Null does nothing.
    meta->AddRef(nullptr);
    meta->Release(nullptr);
    EXPECT_FALSE(meta->TryAddRef(nullptr));
    EXPECT_EQ(meta->ToInterface(static_cast<void*>(nullptr)), nullptr);

    InterfaceRef counted(asParam, meta);
    EXPECT_EQ(m->RefCount(), 2);
    InterfaceRef copy = counted; // copies do not count
    EXPECT_EQ(m->RefCount(), 2);
    // The pair built from a pointer and a meta-class took one reference, and copying it took none.
    // One Release through either copy settles it; releasing both would be one too many.
    copy.meta->Release(copy.iface);
    EXPECT_TRUE(EmptyInterfaceRef().Empty());
    EXPECT_EQ(EmptyInterfaceRef().meta, nullptr);
}

} // namespace

#include "runtime/processor/progress.h"

namespace {

struct Reporter : Processor::Progress {
    int reports = 0;
    bool Report(Processor::ProgressInfo& info) override {
        ++reports;
        // The result depends on the argument, so a true answer shows that the same info arrived
        // through the call on the Progress base.
        return info.options == 3;
    }
};

TEST(Progress, AnswersItsIdentifierAndReports) {
    using namespace Processor;
    Ref<Reporter> r = NewObject<Reporter>();
    InterfaceRef own = r->QueryInterface(0xa2584a10u);
    EXPECT_EQ(own.meta, Progress::GetMetaClassInstance());
    EXPECT_EQ(own.meta->GetInterfaceId(), 0xa2584a10u);
    own.meta->Release(own.iface);
    EXPECT_TRUE(r->QueryInterface(0xa0122e10u).Empty());
    ProgressInfo info;
    info.options = 3;
    info.text1 = String("copying");
    EXPECT_TRUE(static_cast<Progress*>(r.Get())->Report(info));
    EXPECT_EQ(r->reports, 1);
}

} // namespace
