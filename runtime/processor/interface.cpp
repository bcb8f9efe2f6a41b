/*
 * Keeps the process-wide list of meta-classes, each of which links itself in when it is made, and
 * gives the base interface its empty query answer.
 */
#include "runtime/processor/interface.h"

namespace Processor {

namespace {
constexpr InterfaceRef kEmptyInterfaceRef{};
MetaClass* g_metaClassHead = nullptr; // changed only under the registration lock
Common::StaticMutex g_registrationLock;
} // namespace

// Counts through the meta-class; with either part null nothing is counted, yet both are stored as
// given.
InterfaceRef::InterfaceRef(void* p, MetaClass* m) : iface(p), meta(m) {
    if (p && m)
        m->AddRef(p);
}

const InterfaceRef& EmptyInterfaceRef() noexcept { return kEmptyInterfaceRef; }

InterfaceRef Interface::QueryInterface(uint32_t) { return EmptyInterfaceRef(); }

MetaClass* Interface::GetMetaClass() { return InterfaceMetaClass<Interface>::Instance(); }

MetaClass* Interface::GetMetaClassInstance() { return InterfaceMetaClass<Interface>::Instance(); }

// Takes no lock itself: Instance() already holds the registration lock around the construction.
MetaClass::MetaClass() : next_(g_metaClassHead) { g_metaClassHead = this; }

Common::StaticMutex& MetaClassRegistrationLock() noexcept { return g_registrationLock; }

MetaClass* FirstMetaClass() noexcept {
    Common::StaticMutex::Guard guard(g_registrationLock);
    return g_metaClassHead;
}

void DeleteAllMetaClasses() {
    MetaClass* m;
    {
        Common::StaticMutex::Guard guard(g_registrationLock);
        m = g_metaClassHead;
        // Emptied, so that a second call finds nothing to delete.
        g_metaClassHead = nullptr;
    }
    while (m) {
        // Read before the delete, because the link lies inside the meta-class being destroyed.
        MetaClass* next = m->Next();
        delete m;
        m = next;
    }
}

} // namespace Processor
