#include "runtime/processor/singleton.h"

#include "runtime/processor/interface.h"

namespace Processor {

namespace {

enum RegistryState {
    kAbsent = 0,
    kOpen = 1,
    kClosed = 2,
    kDestroyed = 3
};

// Kept outside the registry object, so that it can still be read after the
// registry's exit handler ran.
int g_registryState = kAbsent; // guarded by the registry lock

Common::StaticMutex& RegistryLock() {
    // Re-entrant for its holder: destroying a node under it runs Unregister.
    static Common::StaticMutex lock;
    return lock;
}

struct Registry {
    Registry() : collector((EnsureCollector(), true)), first(nullptr) {}
    ~Registry() {
        DestroyAllSingletons();
        Common::StaticMutex::Guard guard(RegistryLock());
        g_registryState = kDestroyed;
    }
    bool collector;
    MemberRef<SingletonBase<true>> first;
};

// Under the registry lock: the registry, made on first use, while it is open.
Registry* OpenRegistry() {
    if (g_registryState >= kClosed)
        return nullptr;
    static Registry registry;
    g_registryState = kOpen;
    return &registry;
}

} // namespace

SingletonBase<true>::SingletonBase() : previous_(nullptr), next_(nullptr) {}

void SingletonBase<true>::Register(RefObject* object) {
    object_ = object;
    Ref<SingletonBase> first;
    Common::StaticMutex::Guard guard(RegistryLock());
    Registry* registry = OpenRegistry();
    if (!registry)
        return;
    registry->first.Lock(first);
    next_ = first.Get();
    registry->first = this;
    if (first)
        first->previous_ = this;
}

void SingletonBase<true>::Unregister() {
    Ref<SingletonBase> previous, next;
    Common::StaticMutex::Guard guard(RegistryLock());
    previous_.Lock(previous);
    previous_.Clear();
    next_.Lock(next);
    next_.Clear();
    if (next)
        next->previous_ = previous.Get();
    if (previous) {
        previous->next_ = next.Get();
    } else if (Registry* registry = OpenRegistry()) {
        if (registry->first.Get() == this)
            registry->first = next.Get();
    }
}

void DestroyAllSingletons() {
    for (;;) {
        Ref<SingletonBase<true>> current;
        {
            Common::StaticMutex::Guard guard(RegistryLock());
            Registry* registry = OpenRegistry();
            if (!registry)
                return;
            registry->first.Lock(current);
            if (!current) {
                g_registryState = kClosed;
                return;
            }
        }
        current->Unregister();
        // The last reference to that singleton goes here, without the
        // registry lock, so that its release cannot wait for Instance.
    }
}

bool SingletonRegistryOpen() {
    Common::StaticMutex::Guard guard(RegistryLock());
    return g_registryState == kOpen;
}

SingletonBase<true>* FirstSingletonNode() {
    Common::StaticMutex::Guard guard(RegistryLock());
    Registry* registry = g_registryState == kOpen ? OpenRegistry() : nullptr;
    return registry ? registry->first.Get() : nullptr;
}

void ShutdownRuntime() {
    uint32_t registration = CollectorRegistration();
    if (registration == 0)
        return;
    DestroyAllSingletons();
    CollectorWaitForCollection();
    DestroyCollector(registration);
    ForgetCollectorRegistration(registration);
}

} // namespace Processor
