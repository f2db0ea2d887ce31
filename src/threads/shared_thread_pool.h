// The library's own thread pool.
#pragma once

#include <cstdint>
#include <memory>

#include "krv_thread_pool.h"
#include "threads/ext_allocator.h"
#include "threads/task_queue.h"
#include "threads/thread_pool_item.h"

namespace krv {

// Any thread may submit, but not while the pool is resized or destroyed. Tasks still waiting at its end never run.
class SharedThreadPool final : public IThreadPool, public CExtAllacator {
 public:
  // Thread counts with a meaning of their own. -1 stands for the default too.
  static constexpr int32_t kNoWorkers = -2;
  static constexpr int32_t kDefaultWorkers = 0;
  static constexpr int32_t kQueueSize = 512;

  // Throws std::bad_alloc, leaving no thread behind.
  SharedThreadPool(const Allocator& callbacks, bool preferKeys, int32_t threadCount, int32_t defaultThreadCount,
                   int32_t queueSize = kQueueSize);
  ~SharedThreadPool() override;

  // Nothing that this pool does can fail without throwing.
  int32_t TakeLastError() override { return 0; }
  // Runs the task at once when there is no worker or no room.
  void Submit(const PoolTask* task) override;
  void SetThreadCount(int32_t count) override;
  int32_t GetThreadCount() override { return static_cast<int32_t>(workers_.size()); }

  // Lets a worker of this pool run one waiting task; key 0 stands for that of its last. False on any other thread.
  bool RunPendingTask(uint64_t key);

 private:
  struct WorkerDeleter {
    ReleaseFunction release;
    void operator()(ThreadPoolItem* worker) const;
  };
  using OwnedWorker = std::unique_ptr<ThreadPoolItem, WorkerDeleter>;

  OwnedWorker StartWorker();
  void WakeOneWorker();

  TaskQueue queue_;  // outlives the workers
  HostVector<OwnedWorker> workers_;
  int32_t defaultThreadCount_;
};

}  // namespace krv
