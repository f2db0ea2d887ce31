// All that the engine knows of threads. Nothing here throws: a failed allocation gives null and leaves nothing behind.
#pragma once

#include <cstdint>

#include "base/aligned_memory.h"
#include "base/status.h"
#include "krv_thread_pool.h"

namespace krv {

IThreadPool* CreateWorkerPool(const Allocator& allocator, int32_t workers, int32_t defaultThreadCount);
// Stops and joins the workers. Only for a pool from CreateWorkerPool; null is ignored.
void ReleaseWorkerPool(IThreadPool* pool);

// Fills record `index` and submits it, with event `index` to tell of its completion.
Status SubmitPoolTask(IThreadPool* pool, PoolTaskFunction function, void* argument, SyncEvent* const* events,
                      PoolTask* tasks, int32_t index);

// The events reset automatically, so waiting for them readies them for the next run.
SyncEvent** CreateCompletionEvents(const Allocator& allocator, int32_t count);
void DestroyCompletionEvents(ReleaseFunction release, SyncEvent** events, int32_t count);
void WaitCompletionEvents(SyncEvent* const* events, int32_t count);

PoolTask* AllocTaskRecords(AllocateFunction allocate, int32_t count);
void FreeTaskRecords(ReleaseFunction release, PoolTask* tasks);

}  // namespace krv
