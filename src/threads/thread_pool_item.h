// One worker of the pool: a thread that drains the queue, then sleeps until it is woken.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "threads/sync.h"
#include "threads/task_queue.h"

namespace krv {

inline constexpr size_t kCacheLineBytes = 64;

// Lock order: the queue's mutex before a worker's.
class alignas(kCacheLineBytes) ThreadPoolItem {
 public:
  // Starts the thread, or throws std::bad_alloc.
  explicit ThreadPoolItem(TaskQueue& queue);
  ThreadPoolItem(const ThreadPoolItem&) = delete;
  // Waits for the task in hand.
  ~ThreadPoolItem();

  // False when the worker is busy, in which case it looks at the queue again before it sleeps.
  bool WakeIfIdle();
  void RequestStop();

  bool IsCallingThread() const { return SyncThreadEqual(thread_, SyncThreadSelf()); }
  // For the worker's own thread only.
  uint64_t LastKey() const { return lastKey_; }

 private:
  static void* WorkerThreadMain(void* item);
  bool TakeTaskOrTurnIdle(PoolTask& task);

  TaskQueue& queue_;
  OwnedMutex mutex_;
  OwnedEvent wake_;
  ThreadId thread_{};
  uint64_t lastKey_ = 0;
  bool busy_ = false;  // guarded by mutex_
  std::atomic<bool> stop_ = false;
};

static_assert(sizeof(ThreadPoolItem) == kCacheLineBytes);

}  // namespace krv
