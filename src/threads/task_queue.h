// The pool's waiting tasks: a ring of fixed size under one mutex.
#pragma once

#include <cstdint>

#include "krv_thread_pool.h"
#include "threads/ext_allocator.h"
#include "threads/sync.h"

namespace krv {

class TaskQueue : public CExtAllacator {
 public:
  // With `preferKeys`, Pop takes a task of the asked key before older ones.
  TaskQueue(const Allocator& callbacks, int32_t tasks, bool preferKeys);

  // Allocates the ring and the mutex, or throws std::bad_alloc. Until then Push refuses every task.
  void Init();

  // These take the lock, and return false when the queue is full or has no such task.
  bool Push(const PoolTask& task);
  bool RemoveByArg(const void* argument);

  // The caller holds the lock. The remaining tasks keep their order.
  bool Pop(PoolTask& task, uint64_t key);
  bool RemoveAt(int32_t index);

  void Lock() { SyncMutexLock(mutex_.get()); }
  void Unlock() { SyncMutexUnlock(mutex_.get()); }

 private:
  int32_t Next(int32_t index) const { return index + 1 == capacity_ ? 0 : index + 1; }

  // The index of the oldest task that matches, or the tail.
  template <class Predicate>
  int32_t Find(Predicate matches) const;

  OwnedMutex mutex_;
  HostVector<PoolTask> ring_;
  int32_t capacity_;  // one record stays free, to tell a full ring from an empty one
  int32_t head_ = 0;
  int32_t tail_ = 0;
  bool preferKeys_;
};

// Runs a task and sets its event, whatever its result.
void RunAndComplete(const PoolTask& task);

}  // namespace krv
