/*
 * Keeps waiting tasks in a ring between `head_`, the oldest, and `tail_`, the next free record;
 * equal indices mean empty. Push copies a task in, and Pop takes one with the wanted key or else
 * the oldest.
 */
#include "threads/task_queue.h"

namespace krv {

TaskQueue::TaskQueue(const Allocator& callbacks, int32_t tasks, bool preferKeys)
    : CExtAllacator(callbacks), ring_(StlAllocatorT<PoolTask>(*this)), capacity_(tasks + 1), preferKeys_(preferKeys) {}

void TaskQueue::Init() {
  ring_.resize(capacity_);
  // Made last, because Push takes a null mutex to mean that the ring is not ready.
  mutex_ = MakeMutex();
}

template <class Predicate>
int32_t TaskQueue::Find(Predicate matches) const {
  int32_t index = head_;
  while (index != tail_ && !matches(ring_[index])) index = Next(index);
  return index;
}

bool TaskQueue::Push(const PoolTask& task) {
  if (mutex_ == nullptr) return false;
  const ScopedLock lock(*mutex_);
  // With room for 2 tasks the ring has 3 records: after two pushes from 0 the tail is 2, its next
  // is 0, the head, and a third is refused.
  if (Next(tail_) == head_) return false;
  ring_[tail_] = {task.function, task.argument, task.completionEvent, task.key, task.keep, 0};
  tail_ = Next(tail_);
  return true;
}

bool TaskQueue::RemoveByArg(const void* argument) {
  if (mutex_ == nullptr) return false;
  const ScopedLock lock(*mutex_);
  return RemoveAt(Find([&](const PoolTask& task) { return task.argument == argument; }));
}

bool TaskQueue::Pop(PoolTask& task, uint64_t key) {
  if (head_ == tail_) return false;
  if (preferKeys_ && key != 0) {
    const int32_t index = Find([&](const PoolTask& waiting) { return waiting.key == key; });
    if (index != tail_) {
      task = ring_[index];
      return RemoveAt(index);
    }
  }
  task = ring_[head_];
  head_ = Next(head_);
  return true;
}

bool TaskQueue::RemoveAt(int32_t index) {
  if (index == tail_) return false;
  // Closes the gap: with head 0 and tail 4, removing 1 moves 2 to 1 and 3 to 2, and the tail
  // becomes 3.
  for (; Next(index) != tail_; index = Next(index)) ring_[index] = ring_[Next(index)];
  tail_ = index;
  return true;
}

void RunAndComplete(const PoolTask& task) {
  task.function(task.argument);
  if (task.completionEvent != nullptr) SyncEventSet(task.completionEvent);
}

}  // namespace krv
