#include "runtime/processor/collector.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>

#include "platform/scope_exit.h"
#include "runtime/common/error.h"
#include "runtime/common/sync.h"
#include "runtime/processor/interface.h"
#include "runtime/processor/singleton.h"

namespace Processor {

using GC::Collector;

namespace GC {
// Set once the first collector of a registration is made (or failed to be
// made): until then an allocation waits for it, so that no object gets
// member references without links while another thread builds the collector.
std::atomic<bool> g_collectorSettled{false};
void SettleCollector() { EnsureCollector(); }
} // namespace GC

namespace {

// Process-wide state of the collector. The registration id is read without
// the lock by AllocateObject; everything else below changes under the
// collector lock.
std::atomic<uint32_t> g_registration{0};
std::atomic<Collector*> g_strong{nullptr}; // holds one reference
std::atomic<Collector*> g_plain{nullptr};  // no reference; cleared by the collector's destructor
bool g_threadsAllowed = false;
bool g_startPending = false;

struct RegistrationSet {
    uint32_t counter = 0;
    std::set<uint32_t> ids;
};
// Made once in static storage and never destroyed.
alignas(RegistrationSet) unsigned char g_setStorage[sizeof(RegistrationSet)];
RegistrationSet* g_set = nullptr;

Common::StaticMutex g_collectorLock;
Common::StaticMutex g_recordLock;

// A temporary counted reference for the length of one call. The collector is
// taken only while its count is above zero, so that a collector on its way
// out counts as none.
Ref<Collector> Take(const std::atomic<Collector*>& slot) {
    Ref<Collector> ref;
    Collector* c = slot.load(std::memory_order_acquire);
    if (c && c->TryAddRef())
        ref.Adopt(c);
    return ref;
}

GC::MemberHeader* Header(void* member) { return static_cast<GC::MemberHeader*>(member); }

} // namespace

// ---------------------------------------------------------------------------
// Reference layer

GC::ObjectRecord* GetObjectRecord(RefObject* object) {
    if (!object)
        return nullptr;
    if (GC::ObjectRecord* record = object->CollectorRecord())
        return record;
    Ref<Collector> collector = Take(g_strong);
    if (!collector)
        return nullptr;
    Common::StaticMutex::Guard guard(g_recordLock);
    GC::ObjectRecord* record = object->CollectorRecord();
    if (!record) {
        record = collector->CreateObject(object->CountAddress(), object);
        object->SetCollectorRecord(record);
    }
    return record;
}

GC::LinkRecord* AddMemberLink(void* member, RefObject* owner, RefObject* target, GC::MemberHandler handler,
                              uint32_t kind) {
    // A member made before the first object makes the collector.
    if (!GC::g_collectorSettled.load(std::memory_order_acquire))
        EnsureCollector();
    Ref<Collector> collector = Take(g_strong);
    GC::LinkRecord* link = nullptr;
    if (collector) {
        GC::ObjectRecord* targetRecord = GetObjectRecord(target);
        GC::ObjectRecord* ownerRecord = GetObjectRecord(owner); // null: an ownerless link
        if (kind == GC::kWeakLink)
            link = collector->AddWeak(ownerRecord, targetRecord, member, handler);
        else
            link = collector->Add(ownerRecord, targetRecord, kind, member, handler);
    }
    Header(member)->link = link;
    return link;
}

GC::LinkRecord* AddOwnerlessLink(void* member, RefObject* target, GC::MemberHandler handler, uint32_t kind) {
    // A holder made before the first object (a global one) makes the
    // collector too (see AddMemberLink), so that its member is tracked.
    return AddMemberLink(member, nullptr, target, handler, kind);
}

void DeleteMemberLink(void* member) {
    GC::LinkRecord* link = Header(member)->link;
    Header(member)->link = nullptr;
    if (!link)
        return;
    if (Ref<Collector> collector = Take(g_plain))
        collector->DeleteMember(link);
}

namespace {
// The member's link and the collector that tracks it; null when either is
// missing (the member then acts on itself).
Ref<Collector> LinkedCollector(void* member, GC::LinkRecord*& link) {
    link = Header(member)->link;
    return link ? Take(g_plain) : Ref<Collector>();
}
} // namespace

bool ResetMemberLink(void* member, GC::RepointBlock* block) {
    GC::LinkRecord* link;
    Ref<Collector> collector = LinkedCollector(member, link);
    if (!collector)
        return false;
    GC::ObjectRecord* record = GetObjectRecord(block->newObject);
    if (link->Kind() == GC::kWeakLink)
        collector->ResetWeak(link, record, block);
    else
        collector->Reset(link, record, block);
    return true;
}

bool InvokeMemberHandler(void* member, void* argument) {
    GC::LinkRecord* link;
    Ref<Collector> collector = LinkedCollector(member, link);
    if (!collector)
        return false;
    collector->Invoke(link, argument);
    return true;
}

bool ReleaseObject(RefObject* object, bool final) noexcept {
    GC::ObjectRecord* record = object->CollectorRecord();
    if (!record)
        return true;
    Ref<Collector> collector = Take(g_plain);
    if (!collector)
        return true;
    return collector->Release(record, final);
}

void DeleteObject(void* memory) noexcept {
    if (!memory)
        return;
    if (Ref<Collector> collector = Take(g_plain))
        collector->QueueDelete(memory);
    else
        std::free(memory);
}

void ThrowNullReference() {
    throw Error(0x7fd2d90bu, 0xa05c4c82u, 0x10001u, "Attempt to use null reference.");
}

void EnsureCollector() {
    // Tested and stored under the collector lock: two first allocations at
    // the same moment make one collector.
    // The thread that makes the collector comes back here (re-entrantly) for
    // the collector's own memory and finds the id already set; other threads
    // wait on the lock until the collector is ready.
    Common::StaticMutex::Guard guard(g_collectorLock);
    if (g_registration.load(std::memory_order_acquire) != 0)
        return;
    // Settled also when making it fails: the id then stays 1, no further
    // attempt is made, and the system runs without a collector.
    ScopeExit settle([] { GC::g_collectorSettled.store(true, std::memory_order_release); });
    g_registration.store(CreateCollector(), std::memory_order_release);
}

uint32_t CreateCollector() {
    Common::StaticMutex::Guard guard(g_collectorLock);
    if (!g_set)
        g_set = ::new (g_setStorage) RegistrationSet();
    if (g_set->ids.empty()) {
        // Allocating the collector itself must not make another one.
        g_registration.store(1, std::memory_order_release);
        Ref<Collector> collector = NewObject<Collector>();
        g_plain.store(collector.Get(), std::memory_order_release);
        g_strong.store(collector.Detach(), std::memory_order_release);
        if (g_threadsAllowed) {
            try {
                g_plain.load()->Start();
            } catch (...) {
                // No thread: the collector works on the callers' threads.
            }
        } else {
            g_startPending = true;
        }
    }
    uint32_t id = ++g_set->counter;
    g_set->ids.insert(id);
    return id;
}

void DestroyCollector(uint32_t registration) {
    Common::StaticMutex::Guard guard(g_collectorLock);
    if (!g_set)
        return;
    g_set->ids.erase(registration);
    if (!g_set->ids.empty())
        return;
    Collector* held = g_strong.exchange(nullptr, std::memory_order_acq_rel);
    if (!held)
        return;
    Ref<Collector> local(held);
    local->WaitForCollection();
    local->Stop();
    static_cast<RefObject*>(held)->Release();
    // The local reference is the last: the collector goes here.
}

void CollectorWaitForCollection() {
    if (Ref<Collector> collector = Take(g_strong))
        collector->WaitForCollection();
}

void EnableCollectorThreads() {
    {
        Common::StaticMutex::Guard guard(g_collectorLock);
        g_threadsAllowed = true;
    }
    StartPendingCollectorThread();
}

void StartPendingCollectorThread() {
    Common::StaticMutex::Guard guard(g_collectorLock);
    if (!g_startPending)
        return;
    g_startPending = false;
    if (Ref<Collector> collector = Take(g_strong)) {
        try {
            collector->Start();
        } catch (...) {
        }
    }
}

uint32_t CollectorRegistration() noexcept { return g_registration.load(std::memory_order_acquire); }

void ForgetCollectorRegistration(uint32_t registration) {
    Common::StaticMutex::Guard guard(g_collectorLock);
    uint32_t expected = registration;
    if (g_registration.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
        GC::g_collectorSettled.store(false, std::memory_order_release);
}

namespace {
// The runtime unit: nothing at load; at unload it runs after every other
// finaliser of the module (the lowest priority runs last), destroys the
// singletons, lets the collector finish, destroys it and deletes the
// meta-classes. It lives here so that every module that makes objects has it.
__attribute__((constructor(101))) void RuntimeUnitStart() {}
__attribute__((destructor(101))) void RuntimeUnitStop() {
    ShutdownRuntime();
    DeleteAllMetaClasses();
}

// The collector unit's initialiser: a collector made before it ran (by an
// earlier initialiser) gets its thread now.
[[maybe_unused]] const bool g_threadsEnabled = (EnableCollectorThreads(), true);
} // namespace

namespace GC {

Ref<Collector> CurrentCollector() { return Take(g_strong); }

// ---------------------------------------------------------------------------
// The collector

Collector::Collector() : wake_(false, false), done_(0) {}

Collector::~Collector() {
    std::lock_guard<::Mutex> lock(mutex_);
    thread_.reset();
    Collector* self = this;
    g_plain.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void Collector::Tick() noexcept {
    if (countdown_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        wake_.Set();
}

void Collector::SignalWaiters() {
    uint32_t waiters = waiters_.exchange(0, std::memory_order_acq_rel);
    if (waiters)
        done_.Signal(waiters);
}

void Collector::RunSteps() {
    do {
        while (tracker_.CollectStep()) {
        }
    } while (tracker_.HasPendingWork());
}

uint32_t Collector::Worker(void* argument) {
    auto* self = static_cast<Collector*>(argument);
    std::unique_lock<::Mutex> lock(self->mutex_);
    for (;;) {
        self->RunSteps();
        self->SignalWaiters();
        lock.unlock();
        if (self->wake_.Wait(1000))
            self->wakes_.fetch_add(1, std::memory_order_acq_rel);
        self->countdown_.store(42, std::memory_order_release);
        lock.lock();
        if (!self->running_.load(std::memory_order_acquire))
            break;
    }
    do
        self->tracker_.FinalCollect();
    while (self->tracker_.HasPendingWork());
    self->SignalWaiters();
    return 0;
}

void Collector::Start() {
    std::lock_guard<::Mutex> lock(mutex_);
    if (running_.load(std::memory_order_acquire))
        return;
    running_.store(true, std::memory_order_release);
    wake_.Reset();
    SignalWaiters();
    // A thread that can't be made or started leaves the collector stopped.
    ScopeExit undo([this] {
        running_.store(false, std::memory_order_release);
        thread_.reset();
    });
    thread_ = NewThread(false);
    thread_->Start(&Worker, this);
    thread_->SetPriority(Common::kPriorityLevelLow);
    undo.Dismiss();
}

void Collector::Stop() {
    {
        std::lock_guard<::Mutex> lock(mutex_);
        if (running_.load(std::memory_order_acquire)) {
            running_.store(false, std::memory_order_release);
            wake_.Set();
        }
    }
    if (thread_ && thread_->GetId() != Common::CurrentThreadId())
        thread_->Wait();
}

bool Collector::HasThread() {
    std::lock_guard<::Mutex> lock(mutex_);
    return thread_ && running_.load(std::memory_order_acquire);
}

void Collector::WaitForCollection() {
    std::unique_lock<::Mutex> lock(mutex_);
    uint32_t self = Common::CurrentThreadId();
    if (running_.load(std::memory_order_acquire)) {
        if (holder_.load(std::memory_order_acquire) == self) {
            // The test mode's holder stands in for the worker.
            RunSteps();
        } else if (thread_ && thread_->GetId() != self) {
            waiters_.fetch_add(1, std::memory_order_acq_rel);
            wake_.Set();
            lock.unlock();
            done_.Wait();
            lock.lock();
        } else {
            // On the worker itself (a destructor run by a collection step).
            while (tracker_.CollectStep()) {
            }
        }
    }
}

bool Collector::TakeWake(uint32_t milliseconds) { return wake_.Wait(milliseconds); }

void Collector::Hold() {
    mutex_.Lock();
    holder_.store(Common::CurrentThreadId(), std::memory_order_release);
}

void Collector::Unhold() {
    holder_.store(0, std::memory_order_release);
    mutex_.Unlock();
}

// ---------------------------------------------------------------------------
// Test mode

CollectorTestMode::CollectorTestMode() {
    EnsureCollector();
    collector_ = CurrentCollector();
    if (!collector_)
        throw std::runtime_error("no collector to hold");
    collector_->Hold();
}

CollectorTestMode::~CollectorTestMode() { collector_->Unhold(); }

bool CollectorTestMode::Step() { return collector_->Tracker().CollectStep(); }

void CollectorTestMode::CollectAll() {
    do {
        while (Step()) {
        }
    } while (HasPendingWork());
}

void CollectorTestMode::FinalCollect() { collector_->Tracker().FinalCollect(); }

bool CollectorTestMode::HasPendingWork() { return collector_->Tracker().HasPendingWork(); }

} // namespace GC

} // namespace Processor
