// Reference-counted objects, Ref<T> and NewRef<T>.
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/common/error.h"
#include "runtime/processor/collector.h"
#include "runtime/processor/ref_object.h"

namespace {

using Processor::NewObject;
using Processor::NewRef;
using Processor::Ref;
using Processor::RefObject;

struct Probe : RefObject {
    explicit Probe(int* destroyed) : destroyed(destroyed) {}
    ~Probe() override { ++*destroyed; }
    int* destroyed;
    int value = 7;
};

// Keeps itself alive at zero when asked to (to see TryAddRef refuse).
struct Keeper : RefObject {
    bool keep = true;
    bool reviveInFinalRelease = false;
    int finalReleases = 0;
    bool FinalRelease() override {
        ++finalReleases;
        if (reviveInFinalRelease) {
            AddRef(); // a member or weak link handed out a new reference meanwhile
            return RefObject::FinalRelease();
        }
        if (keep)
            return false;
        return RefObject::FinalRelease();
    }
};

struct Throwing : RefObject {
    Throwing() { throw std::runtime_error("constructor failed"); }
};

TEST(RefObject, NewObjectStartsAtOneAndLastReleaseDestroysAtOnce) {
    int destroyed = 0;
    Probe* raw = NewObject<Probe>(&destroyed).TakeOver();
    EXPECT_EQ(raw->RefCount(), 1);
    EXPECT_EQ(raw->CollectorRecord(), nullptr);
    EXPECT_EQ(raw->AddRef(), 2);
    EXPECT_FALSE(raw->Release()); // count stays above zero
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(raw->Release()); // no record: destroyed at once
    EXPECT_EQ(destroyed, 1);
}

TEST(RefObject, TryAddRefRefusesAnObjectAtZero) {
    Keeper* k = NewObject<Keeper>().TakeOver();
    EXPECT_TRUE(k->TryAddRef());
    EXPECT_EQ(k->RefCount(), 2);
    k->Release();
    EXPECT_FALSE(k->Release()); // FinalRelease keeps it
    EXPECT_EQ(k->RefCount(), 0);
    EXPECT_FALSE(k->TryAddRef());
    EXPECT_EQ(k->RefCount(), 0);
    delete k; // memory goes back through DeleteObject
}

TEST(RefObject, ReleaseIsRefusedWhenTheCountRoseAgain) {
    // With a record, the collector sees the count above zero again and keeps
    // the object; this release destroys nothing.
    Keeper* k = NewObject<Keeper>().TakeOver();
    ASSERT_NE(Processor::GetObjectRecord(k), nullptr);
    k->reviveInFinalRelease = true;
    EXPECT_FALSE(k->Release());
    EXPECT_EQ(k->RefCount(), 1);
    k->reviveInFinalRelease = false;
    k->keep = false;
    EXPECT_TRUE(k->Release());
}

TEST(Ref, TakesOverTheHolderAndCountsCopies) {
    int destroyed = 0;
    {
        NewRef<Probe> holder = NewObject<Probe>(&destroyed);
        Probe* raw = holder.Get();
        Ref<Probe> a(holder);
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(a.Get(), raw);
        EXPECT_EQ(raw->RefCount(), 1); // taken over, not counted
        Ref<Probe> b = a;
        EXPECT_EQ(raw->RefCount(), 2);
        a = a; // self-assignment keeps the object and the count
        EXPECT_EQ(raw->RefCount(), 2);
        a = nullptr;
        EXPECT_EQ(raw->RefCount(), 1);
        EXPECT_EQ(b->value, 7);
    } // the emptied holder releases nothing
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, AssignmentCountsTheNewObjectBeforeReleasingTheOld) {
    // The new object is reachable only through the old one.
    struct Chain : RefObject {
        Ref<Chain> next;
    };
    Ref<Chain> head = NewObject<Chain>();
    head->next = NewObject<Chain>();
    Chain* second = head->next.Get();
    head = second; // would destroy `second` if the old object went first
    EXPECT_EQ(head.Get(), second);
    EXPECT_EQ(second->RefCount(), 1);
}

TEST(NewRef, DroppedHolderDestroysTheObject) {
    int destroyed = 0;
    { NewRef<Probe> holder = NewObject<Probe>(&destroyed); }
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, AccessThroughAnEmptyReferenceRaisesTheNullReferenceError) {
    Ref<Probe> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_FALSE(empty);
    try {
        (void)empty->value;
        FAIL() << "no error";
    } catch (const Processor::Error& e) {
        EXPECT_EQ(e.GetCode(), 0x10001u);
        EXPECT_EQ(e.GetIds(), (uint64_t{0xa05c4c82u} << 32) | 0x7fd2d90bu);
    }
    EXPECT_EQ(empty.Get(), nullptr);
}

TEST(NewObject, ThrowingConstructorLeavesNoObject) {
    // The memory goes back through DeleteObject (the leak checker of the
    // sanitizer build sees anything left behind).
    EXPECT_THROW(NewObject<Throwing>(), std::runtime_error);
}

} // namespace
