// The worker pool: short tasks (a function and one pointer argument) run on
// reusable threads, so that starting work off the calling thread costs an
// event set instead of a thread creation. One pool per process, made on first
// use; idle workers are kept for reuse (at most 43 are kept when a handle is
// released after its task ended).
//
// Reached through task handles and these plain functions; start_thread
// (thread.h) wraps a handle in a Common::ThreadAccessor. The error-size
// out-parameters are always set to 0: the pool stores no errors.
#pragma once

#include <cstdint>

#include "platform/threads.h"
#include "runtime/common/thread.h"

namespace Common {

struct PoolTask; // one task handle

// Runs `function(argument)` on a worker at priority `level` (2: the worker's
// priority is left unchanged). Null when the pool cannot make a worker, and
// after the process-wide pool has been destroyed at exit.
PoolTask* PoolStartTask(ThreadFunction function, void* argument, std::uint32_t level);
// Drops the handle (null: nothing). The task runs on; its worker returns to
// the pool when the task has ended. The handle is freed.
void PoolReleaseTask(PoolTask* task);
void PoolWaitTask(PoolTask* task, std::uint32_t* errorSize = nullptr);
// True when the task ended within the time.
bool PoolWaitTaskTimed(PoolTask* task, std::uint32_t milliseconds, std::uint32_t* errorSize = nullptr);
// The worker's thread handle.
ThreadScheduler::Handle PoolTaskThread(PoolTask* task, std::uint32_t* errorSize = nullptr);
// The level given at start.
std::uint32_t PoolTaskPriority(PoolTask* task, std::uint32_t* errorSize = nullptr);
// The task function's result; -1 while it has not returned.
std::int32_t PoolTaskResult(PoolTask* task, std::uint32_t* errorSize = nullptr);
// Copies the task's stored error in the serialized form; there is never one: 0.
std::uint32_t PoolTaskError(PoolTask* task, void* buffer, std::uint32_t size);

// The cap of idle workers kept on the handle-release path.
constexpr std::uint32_t kPoolIdleCap = 43;

namespace PoolTesting {
// The number of idle workers as the return policy sees it.
std::uint32_t IdleWorkers();
// The references on a task's worker: 2 while the task runs (or has not yet
// let go after its done event), 1 once only the handle holds it.
int TaskReferences(PoolTask* task);
// The number of pool objects alive (the process-wide one and, after its
// release, one that running tasks still hold).
int LivePools();
// Lets go of the process-wide pool as the exit handler does; later starts
// answer null.
void ReleaseProcessPool();
} // namespace PoolTesting

} // namespace Common
