/*
 * Runs one worker thread, which waits for its wake event, takes tasks until the queue is empty or
 * a stop is asked, and waits again. `busy_` is set by whoever wakes the worker and cleared by the
 * worker itself.
 */
#include "threads/thread_pool_item.h"

#include <new>

namespace krv {

ThreadPoolItem::ThreadPoolItem(TaskQueue& queue)
    : queue_(queue), mutex_(MakeMutex()), wake_(MakeEvent(EventReset::Automatic)) {
  if (!SyncThreadCreate(&thread_, WorkerThreadMain, this)) throw std::bad_alloc();
}

ThreadPoolItem::~ThreadPoolItem() {
  RequestStop();
  SyncThreadJoin(thread_);
}

bool ThreadPoolItem::WakeIfIdle() {
  {
    const ScopedLock lock(*mutex_);
    if (busy_) return false;
    busy_ = true;
  }
  SyncEventSet(wake_.get());
  return true;
}

void ThreadPoolItem::RequestStop() {
  // Set before the wake: in the other order the worker could wake, see no stop and sleep again,
  // and the join would never end.
  stop_ = true;
  SyncEventSet(wake_.get());
}

// Turning idle under the queue's lock is what keeps a task from being missed: whoever queues one afterwards finds this
// worker idle and wakes it.
bool ThreadPoolItem::TakeTaskOrTurnIdle(PoolTask& task) {
  queue_.Lock();
  const bool taken = queue_.Pop(task, lastKey_);
  if (taken) {
    lastKey_ = task.key;
  } else {
    const ScopedLock lock(*mutex_);
    busy_ = false;
  }
  queue_.Unlock();
  return taken;
}

void* ThreadPoolItem::WorkerThreadMain(void* item) {
  auto& worker = *static_cast<ThreadPoolItem*>(item);
  while (!worker.stop_) {
    SyncEventWait(worker.wake_.get(), kWaitForever);
    for (PoolTask task; !worker.stop_ && worker.TakeTaskOrTurnIdle(task);) {
      // A nonzero result from a task with `keep` set leaves its event unset, so its waiters go on
      // waiting.
      const bool unfinished = task.function(task.argument) != 0 && task.keep != 0;
      if (!unfinished && task.completionEvent != nullptr) SyncEventSet(task.completionEvent);
    }
  }
  return nullptr;
}

}  // namespace krv
