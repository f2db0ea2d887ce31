/*
 * Gives the engine plain functions around the pool, its events and its task records, and turns
 * std::bad_alloc into null. The event array and the record array run in parallel: SubmitPoolTask
 * ties slot `index` of one to slot `index` of the other, and WaitCompletionEvents must return
 * before either is reused or freed.
 */
#include "threads/pool_glue.h"

#include <new>

#include "threads/shared_thread_pool.h"
#include "threads/sync.h"

namespace krv {
namespace {

constexpr uint32_t kArrayAlignment = 16;

}  // namespace

IThreadPool* CreateWorkerPool(const Allocator& allocator, int32_t workers, int32_t defaultThreadCount) {
  void* block = AlignedAlloc(allocator.allocate, sizeof(SharedThreadPool), alignof(SharedThreadPool));
  if (block == nullptr) return nullptr;
  try {
    return ::new (block) SharedThreadPool(allocator, /*preferKeys=*/true, workers, defaultThreadCount);
  } catch (const std::bad_alloc&) {
    // The constructor threw, so there is no object to destroy, only the raw block to give back.
    AlignedFree(allocator.release, block);
    return nullptr;
  }
}

void ReleaseWorkerPool(IThreadPool* pool) { delete pool; }

// A host written in C builds its pool's table by hand, so there may be no type information to check.
__attribute__((no_sanitize("vptr"))) Status SubmitPoolTask(IThreadPool* pool, PoolTaskFunction function, void* argument,
                                                           SyncEvent* const* events, PoolTask* tasks, int32_t index) {
  if (pool == nullptr || function == nullptr || argument == nullptr || events == nullptr) {
    return Status::InvalidArgument;
  }
  // With `keep` at 0 a worker of the library's pool sets the event whatever the function returns.
  tasks[index] = {
      .function = function, .argument = argument, .completionEvent = events[index], .key = 0, .keep = 0, .reserved = 0};
  pool->Submit(&tasks[index]);
  return Status::Ok;
}

SyncEvent** CreateCompletionEvents(const Allocator& allocator, int32_t count) {
  if (count == 0) return nullptr;
  auto* events = AllocateRecords<SyncEvent*>(allocator.allocate, count, kArrayAlignment);
  if (events == nullptr) return nullptr;
  try {
    // Entries not reached when MakeEvent throws must be null, since the cleanup below walks all
    // `count` of them.
    for (int32_t i = 0; i < count; ++i) events[i] = MakeEvent(EventReset::Automatic).release();
    return events;
  } catch (const std::bad_alloc&) {
    DestroyCompletionEvents(allocator.release, events, count);
    return nullptr;
  }
}

void DestroyCompletionEvents(ReleaseFunction release, SyncEvent** events, int32_t count) {
  if (events == nullptr) return;
  for (int32_t i = 0; i < count; ++i) OwnedEvent(events[i]).reset();
  AlignedFree(release, events);
}

void WaitCompletionEvents(SyncEvent* const* events, int32_t count) {
  // The order does not matter: an event set early stays set until its turn comes.
  for (int32_t i = 0; i < count; ++i) SyncEventWait(events[i], kWaitForever);
}

PoolTask* AllocTaskRecords(AllocateFunction allocate, int32_t count) {
  return count == 0 ? nullptr : AllocateRecords<PoolTask>(allocate, count, kArrayAlignment);
}

void FreeTaskRecords(ReleaseFunction release, PoolTask* tasks) { AlignedFree(release, tasks); }

}  // namespace krv
