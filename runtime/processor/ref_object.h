// Reference-counted objects and the smart references that hold them.
//
// Every runtime object derives from Processor::RefObject: an atomic reference
// count that starts at 1 (the creator's reference) and a pointer to the
// collector's record of the object, made only when the object takes part in
// member references (see collector.h). When the count reaches zero the object
// asks the collector whether it may go and is destroyed at once when it may.
// Memory of such objects always comes from AllocateObject and goes back
// through DeleteObject; make them with NewObject<T>(...).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/scope_exit.h"

namespace Processor {

class RefObject;
class MetaClass;

namespace GC {
struct ObjectRecord;
// Set once the process-wide collector is made (or failed to be made); until
// then an allocation makes it first.
extern std::atomic<bool> g_collectorSettled;
void SettleCollector();
// Set by the last RefObject destructor that ran on this thread: whether that
// object had a collector record (then its memory goes through the queue).
inline thread_local bool t_destroyedTracked = false;
} // namespace GC

// The reference layer's entries that objects and references rely on
// (collector.h has the rest). Object memory is plain malloc memory.
inline void* AllocateObject(std::size_t size) {
    if (__builtin_expect(!GC::g_collectorSettled.load(std::memory_order_acquire), 0))
        GC::SettleCollector();
    if (void* memory = std::malloc(size))
        return memory;
    throw std::bad_alloc();
}
void DeleteObject(void* memory) noexcept;
bool ReleaseObject(RefObject* object, bool final) noexcept;
[[noreturn]] void ThrowNullReference();

class RefObject {
public:
    RefObject() noexcept : count_(1), record_(nullptr) {}
    RefObject(const RefObject&) = delete;
    RefObject& operator=(const RefObject&) = delete;
    // Detaches the object's record from the collector; without a record
    // nothing happens.
    virtual ~RefObject() {
        bool tracked = record_.load(std::memory_order_acquire) != nullptr;
        if (tracked)
            ReleaseObject(this, true);
        GC::t_destroyedTracked = tracked;
    }

    // Atomic increment; answers the new count.
    int32_t AddRef() noexcept { return count_.fetch_add(1, std::memory_order_seq_cst) + 1; }
    // Adds a reference only while the count is at least 1.
    bool TryAddRef() noexcept;
    // Atomic decrement; at zero the answer is that of FinalRelease.
    bool Release() {
        if (count_.fetch_sub(1, std::memory_order_seq_cst) != 1)
            return false;
        return FinalRelease();
    }

    // The current count (for diagnostics and the singleton's revival test).
    int32_t RefCount() const noexcept { return count_.load(std::memory_order_seq_cst); }

    // Collector side: the count word and the record pointer.
    std::atomic<int32_t>* CountAddress() noexcept { return &count_; }
    GC::ObjectRecord* CollectorRecord() const noexcept { return record_.load(std::memory_order_acquire); }
    void SetCollectorRecord(GC::ObjectRecord* record) noexcept {
        record_.store(record, std::memory_order_release);
    }

    // Collected objects never use plain allocation.
    static void* operator new(std::size_t size) { return AllocateObject(size); }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* memory) noexcept { DeleteObject(memory); }
    static void operator delete(void*, void*) noexcept {}

protected:
    // Called when the count reaches zero: asks the collector and destroys the
    // object when it may go. Answers whether the object was handed to
    // destruction.
    virtual bool FinalRelease();

private:
    std::atomic<int32_t> count_;
    std::atomic<GC::ObjectRecord*> record_;
};

// A RefObject held as a virtual base, so that a class can reach RefObject
// along several paths (interfaces with a shared Interface part, the collector).
class RefObjectPublic : public virtual RefObject {
public:
    ~RefObjectPublic() override = default;
};

// How a reference counts the object behind a T*. For RefObject types this is
// the RefObject part; other holders (the singleton registry's nodes)
// specialise it.
template <class T, class = void>
struct RefTraits {
    static RefObject* Counted(T* p) noexcept { return p; }
};

// Holder of a freshly created object: owns the creator's reference until a
// Ref<T> takes it over.
template <class T>
class NewRef {
public:
    explicit NewRef(T* p = nullptr) noexcept : p_(p) {}
    NewRef(NewRef&& other) noexcept : p_(other.TakeOver()) {}
    NewRef(const NewRef&) = delete;
    NewRef& operator=(const NewRef&) = delete;
    NewRef& operator=(NewRef&&) = delete;
    ~NewRef() {
        if (p_)
            RefTraits<T>::Counted(p_)->Release();
    }
    T* TakeOver() noexcept {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    T* Get() const noexcept { return p_; }

private:
    T* p_;
};

// Storage of a raw pointer with the two uncounted operations.
template <class T>
class RefBase {
public:
    T* Get() const noexcept { return p_; }

protected:
    RefBase() noexcept : p_(nullptr) {}
    explicit RefBase(T* p) noexcept : p_(p) {}
    // Stores without counting.
    void Attach(T* p) noexcept { p_ = p; }
    // Drops the reference of a raw pointer.
    static void DropRef(T* p) {
        if (p)
            RefTraits<T>::Counted(p)->Release();
    }
    static void AddRefTo(T* p) noexcept {
        if (p)
            RefTraits<T>::Counted(p)->AddRef();
    }
    T* p_;
};

// One counted pointer. A non-null Ref owns exactly one reference. One Ref
// variable is not to be assigned by two threads at once.
template <class T>
class Ref : public RefBase<T> {
    using Base = RefBase<T>;

public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Takes the holder's reference over; the count is not touched.
    Ref(NewRef<T>&& holder) noexcept : Base(holder.TakeOver()) {}
    Ref(NewRef<T>& holder) noexcept : Base(holder.TakeOver()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(NewRef<U>&& holder) noexcept : Base(holder.TakeOver()) {}
    // Counted construction from a raw pointer.
    explicit Ref(T* p) noexcept : Base(p) { Base::AddRefTo(p); }
    Ref(const Ref& other) noexcept : Base(other.p_) { Base::AddRefTo(this->p_); }
    Ref(Ref&& other) noexcept : Base(other.p_) { other.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : Base(other.Get()) {
        Base::AddRefTo(this->p_);
    }
    ~Ref() { Base::DropRef(this->p_); }

    // Counts the new object before the old one is released, so that assigning
    // a reference to itself, or to an object that only the old one keeps
    // alive, never destroys it in between.
    Ref& operator=(T* p) {
        Base::AddRefTo(p);
        T* old = this->p_;
        this->p_ = p;
        Base::DropRef(old);
        return *this;
    }
    Ref& operator=(const Ref& other) { return *this = other.p_; }
    Ref& operator=(Ref&& other) {
        if (this != &other) {
            T* old = this->p_;
            this->p_ = other.p_;
            other.p_ = nullptr;
            Base::DropRef(old);
        }
        return *this;
    }
    Ref& operator=(NewRef<T>&& holder) {
        T* old = this->p_;
        this->p_ = holder.TakeOver();
        Base::DropRef(old);
        return *this;
    }
    Ref& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    // Member access through an empty reference raises the null-reference
    // error ("Attempt to use null reference.").
    T* operator->() const {
        if (!this->p_)
            ThrowNullReference();
        return this->p_;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return this->p_ != nullptr; }

    // Gives the reference away without releasing it.
    T* Detach() noexcept {
        T* p = this->p_;
        this->p_ = nullptr;
        return p;
    }
    // Takes over a reference that the caller already owns.
    void Adopt(T* p) {
        T* old = this->p_;
        this->p_ = p;
        Base::DropRef(old);
    }
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept {
    return a.Get() == b.Get();
}
template <class T, class U>
bool operator!=(const Ref<T>& a, const Ref<U>& b) noexcept {
    return a.Get() != b.Get();
}

// Makes a T in memory from AllocateObject (which makes the process-wide
// collector on the first call). When the constructor throws, the memory goes
// back through DeleteObject and the exception goes on.
template <class T, class... Args>
NewRef<T> NewObject(Args&&... args) {
    static_assert(std::is_base_of_v<RefObject, T>, "NewObject makes RefObjects");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned RefObject");
    void* memory = AllocateObject(sizeof(T));
    ScopeExit release([memory] { DeleteObject(memory); });
    T* object = ::new (memory) T(std::forward<Args>(args)...);
    release.Dismiss();
    return NewRef<T>(object);
}

// An interface together with the meta-class that counts it (interface.h).
// It has no destructor and does not count by itself: what produces one adds a
// reference, and the holder that keeps it drops that reference through the
// meta-class's Release.
struct InterfaceRef {
    void* iface = nullptr;     // the object seen as the meta-class's interface type
    MetaClass* meta = nullptr; // the meta-class the pointer was obtained for

    InterfaceRef() noexcept = default;
    // Counted construction: the meta-class's AddRef when the pointer is set.
    InterfaceRef(void* p, MetaClass* m);
    // Uncounted pair (for visitors and holders that already own the reference).
    static InterfaceRef Uncounted(void* p, MetaClass* m) noexcept {
        InterfaceRef r;
        r.iface = p;
        r.meta = m;
        return r;
    }
    bool Empty() const noexcept { return iface == nullptr; }
};

// The process-wide empty reference that failing queries and casts return.
const InterfaceRef& EmptyInterfaceRef() noexcept;

} // namespace Processor
