// A group of tasks that are forked onto a SharedThreadPool and joined together.
#pragma once

#include <cstdint>

#include "threads/ext_allocator.h"
#include "threads/shared_thread_pool.h"
#include "threads/sync.h"

namespace krv {

// A worker of the pool that joins runs waiting tasks itself, so that groups can nest without deadlock.
class ForkJoin : public CExtAllacator {
 public:
  // A group that gets no memory for its events refuses every fork.
  ForkJoin(const Allocator& callbacks, SharedThreadPool& pool, int32_t capacity);

  // False when the group is full until the next join. Throws std::bad_alloc when it cannot make the task's event.
  bool Fork(PoolTaskFunction function, void* argument, uint64_t key);

  // Joins if every task is done; otherwise leaves the group as it is and returns false.
  bool TryJoin();
  void Join();

 private:
  SharedThreadPool& pool_;
  HostVector<OwnedEvent> events_;  // each is made when its place is first used
  size_t count_ = 0;
};

}  // namespace krv
