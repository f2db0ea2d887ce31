/*
 * Runs submitted tasks on worker threads that share one queue. Submit copies a task into the queue
 * and wakes an idle worker, or runs the task on the calling thread if it cannot be queued.
 * Destroying a worker joins its thread, so shrinking or ending the pool waits for the tasks in
 * hand.
 */
#include "threads/shared_thread_pool.h"

#include <algorithm>
#include <new>

namespace krv {

SharedThreadPool::SharedThreadPool(const Allocator& callbacks, bool preferKeys, int32_t threadCount,
                                   int32_t defaultThreadCount, int32_t queueSize)
    : CExtAllacator(callbacks),
      queue_(callbacks, queueSize, preferKeys),
      workers_(StlAllocatorT<OwnedWorker>(*this)),
      defaultThreadCount_(defaultThreadCount) {
  queue_.Init();
  SetThreadCount(threadCount);
}

// Telling all workers first lets them end side by side.
SharedThreadPool::~SharedThreadPool() {
  for (const OwnedWorker& worker : workers_) worker->RequestStop();
}

void SharedThreadPool::Submit(const PoolTask* task) {
  if (!workers_.empty() && queue_.Push(*task)) {
    WakeOneWorker();
  } else {
    RunAndComplete(*task);
  }
}

void SharedThreadPool::SetThreadCount(int32_t count) {
  // -2 gives no workers; 0, -1 and anything below -2 give the default. With a default of 8, a
  // count of 0 becomes 8 and 3 stays 3.
  if (count <= kDefaultWorkers) count = count == kNoWorkers ? 0 : defaultThreadCount_;
  if (count < GetThreadCount()) {
    while (count < GetThreadCount()) workers_.pop_back();
    WakeOneWorker();  // a worker that left may have been the one woken for a waiting task
  }
  workers_.reserve(count);
  while (count > GetThreadCount()) workers_.push_back(StartWorker());
}

bool SharedThreadPool::RunPendingTask(uint64_t key) {
  const auto self = std::find_if(workers_.begin(), workers_.end(),
                                 [](const OwnedWorker& worker) { return worker->IsCallingThread(); });
  if (self == workers_.end()) return false;

  PoolTask task;
  queue_.Lock();
  const bool taken = queue_.Pop(task, key != 0 ? key : (*self)->LastKey());
  // Unlocked before the task runs, since a task that submits another needs this mutex in Push.
  queue_.Unlock();
  if (taken) RunAndComplete(task);
  return taken;
}

void SharedThreadPool::WakeOneWorker() {
  // WakeIfIdle marks the worker busy at once, so two quick submissions wake two different workers.
  for (const OwnedWorker& worker : workers_) {
    if (worker->WakeIfIdle()) return;
  }
}

SharedThreadPool::OwnedWorker SharedThreadPool::StartWorker() {
  void* block = AlignedAlloc(Callbacks().allocate, sizeof(ThreadPoolItem), alignof(ThreadPoolItem));
  if (block == nullptr) throw std::bad_alloc();
  try {
    return OwnedWorker(new (block) ThreadPoolItem(queue_), {Callbacks().release});
  } catch (const std::bad_alloc&) {
    AlignedFree(Callbacks().release, block);
    throw;
  }
}

void SharedThreadPool::WorkerDeleter::operator()(ThreadPoolItem* worker) const {
  worker->~ThreadPoolItem();
  AlignedFree(release, worker);
}

}  // namespace krv
