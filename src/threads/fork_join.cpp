/*
 * Submits tasks to a pool, each with its own completion event, and joins them by polling or
 * blocking. A join only sets count_ back to zero, so the events stay in place for later forks.
 */
#include "threads/fork_join.h"

#include <new>

namespace krv {

ForkJoin::ForkJoin(const Allocator& callbacks, SharedThreadPool& pool, int32_t capacity)
    : CExtAllacator(callbacks), pool_(pool), events_(StlAllocatorT<OwnedEvent>(*this)) {
  try {
    events_.resize(capacity);
  } catch (const std::bad_alloc&) {
    events_.clear();
  }
}

bool ForkJoin::Fork(PoolTaskFunction function, void* argument, uint64_t key) {
  if (count_ == events_.size()) return false;
  OwnedEvent& event = events_[count_];
  if (event == nullptr) {
    // Manual reset keeps finished tasks signalled when TryJoin gives up halfway, so a later join
    // can wait on them again. Hence a reused event must be reset before its next task.
    event = MakeEvent(EventReset::Manual);
  } else {
    SyncEventReset(event.get());
  }
  const PoolTask task{
      .function = function, .argument = argument, .completionEvent = event.get(), .key = key, .keep = 0, .reserved = 0};
  pool_.Submit(&task);
  ++count_;
  return true;
}

bool ForkJoin::TryJoin() {
  if (count_ == 0) return true;
  pool_.RunPendingTask(0);
  for (size_t i = 0; i < count_; ++i) {
    if (SyncEventWait(events_[i].get(), kPoll) != WaitResult::Signalled) return false;
  }
  count_ = 0;
  return true;
}

void ForkJoin::Join() {
  if (count_ == 0) return;
  while (pool_.RunPendingTask(0)) {
  }
  for (size_t i = 0; i < count_; ++i) SyncEventWait(events_[i].get(), kWaitForever);
  count_ = 0;
}

}  // namespace krv
