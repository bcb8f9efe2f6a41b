// Process-wide services made on first use, kept in one registry and destroyed
// together when the module is unloaded, and the runtime's part of the module
// lifecycle.
//
//   Ref<Allocator> a = Processor::Singleton<Allocator, true>::Instance();
//
// Singleton<T, true> derives from T (a RefObject with a default constructor)
// and from the registry node SingletonBase<true>. The registry's links are
// ownerless member references, so registered singletons are outside
// references to the collector and never collected as garbage; they live until
// DestroyAllSingletons unlinks them (at unload), and an instance whose last
// reference goes is made again by the next Instance.
//
// Module start: the runtime unit's initialiser (priority 101) does nothing;
// the message table loads at priority 32767, then the default-priority
// initialisers run (among them the collector unit's, which starts the thread
// of a collector made earlier). Module stop, in this order: default-priority
// finalisers, the message table (32767), last the runtime unit (101):
// ShutdownRuntime, then DeleteAllMetaClasses.
#pragma once

#include <atomic>

#include "runtime/common/sync.h"
#include "runtime/processor/collector.h"
#include "runtime/processor/ref_object.h"

namespace Processor {

template <bool>
class SingletonBase;

// A member or reference to a registry node counts the node's object.
template <>
struct RefTraits<SingletonBase<true>> {
    static RefObject* Counted(SingletonBase<true>* node) noexcept;
};

// The registry node: the object that contains it and ownerless member
// references to the previous and the next node.
template <>
class SingletonBase<true> {
public:
    SingletonBase();
    SingletonBase(const SingletonBase&) = delete;
    SingletonBase& operator=(const SingletonBase&) = delete;

    // Links the node at the front of the registry (nothing when the registry
    // is closed).
    void Register(RefObject* object);
    // Unlinks the node; a node that is not linked stays as it is.
    void Unregister();

    RefObject* Object() const noexcept { return object_; }
    // For tests: the neighbours in the registry.
    SingletonBase* Previous() const noexcept { return previous_.Get(); }
    SingletonBase* NextNode() const noexcept { return next_.Get(); }

private:
    RefObject* object_ = nullptr;
    MemberRef<SingletonBase> previous_;
    MemberRef<SingletonBase> next_;
};

inline RefObject* RefTraits<SingletonBase<true>>::Counted(SingletonBase<true>* node) noexcept {
    return node->Object();
}

// Adds the registry node to T: registered after T's constructor, unregistered
// before T's destructor.
template <class T, bool Registered>
class SingletonShutdown;

template <class T>
class SingletonShutdown<T, true> : public T, public SingletonBase<true> {
public:
    SingletonShutdown() { Register(static_cast<RefObject*>(static_cast<T*>(this))); }
    ~SingletonShutdown() override { Unregister(); }
};

template <class T, bool Registered = true>
class Singleton;

template <class T>
class Singleton<T, true> : public SingletonShutdown<T, true> {
public:
    // A counted reference to the instance, made on first use. An instance
    // whose count has just reached zero is taken back.
    static Ref<T> Instance() {
        Common::StaticMutex::Guard guard(lock_);
        if (Singleton* current = instance_.load(std::memory_order_acquire)) {
            // Brought back from zero: the FinalRelease of that zero is still
            // to come and must keep the object.
            if (current->AddRef() == 1)
                ++revivals_;
            return Ref<T>(NewRef<T>(current));
        }
        void* memory = AllocateObject(sizeof(Singleton));
        ScopeExit release([memory] { DeleteObject(memory); });
        Singleton* made = ::new (memory) Singleton();
        release.Dismiss();
        instance_.store(made, std::memory_order_release);
        return Ref<T>(NewRef<T>(made));
    }

    // The current instance without a reference, and the lock that guards it
    // (for tests).
    static T* Peek() noexcept { return instance_.load(std::memory_order_acquire); }
    static Common::StaticMutex& InstanceLock() noexcept { return lock_; }

protected:
    // Every time the count reaches zero a FinalRelease follows; when Instance
    // brought the object back from zero meanwhile, one of them keeps the
    // object, so that only the last one may destroy it (and no later one
    // reads a destroyed object).
    bool FinalRelease() override {
        {
            Common::StaticMutex::Guard guard(lock_);
            if (revivals_ > 0) {
                --revivals_;
                return false;
            }
            Singleton* self = this;
            if (this->RefCount() != 0 ||
                !instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel))
                return false; // taken again by Instance, or no longer the instance
        }
        return T::FinalRelease();
    }

private:
    Singleton() = default;

    static inline std::atomic<Singleton*> instance_{nullptr};
    static inline Common::StaticMutex lock_;
    static inline uint32_t revivals_ = 0; // guarded by lock_
};

// Unregisters every node (dropping each singleton's registry reference after
// the registry lock is released), then closes the registry: singletons made
// afterwards are not registered and live as long as references to them.
void DestroyAllSingletons();
// The runtime's part of module unload: when a collector is registered,
// DestroyAllSingletons, wait for the collector to free what they left, destroy
// the collector. A second call does nothing.
void ShutdownRuntime();
// For tests: whether the registry is open, and its first node.
bool SingletonRegistryOpen();
SingletonBase<true>* FirstSingletonNode();

} // namespace Processor
