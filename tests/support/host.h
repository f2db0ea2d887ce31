// What a host can bring to the library: an allocator, here one that counts and fails on demand, and a thread pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/aligned_memory.h"
#include "krv_thread_pool.h"

namespace krv::test {

// The callbacks carry no context, so only one heap exists at a time. Its blocks come filled with junk.
class CountingHeap {
 public:
  static constexpr int kNever = -1;

  CountingHeap();
  CountingHeap(const CountingHeap&) = delete;
  ~CountingHeap();

  static Allocator Callbacks();
  static void* Lookup(const char* name);

  int allocations = 0;
  int failAt = kNever;  // the allocation with this number fails
  int liveBlocks = 0;
  size_t liveBytes = 0;
};

// Runs each task on a thread of its own, or inside Submit.
class HostPool final : public IThreadPool {
 public:
  explicit HostPool(bool runInline = false) : runInline_(runInline) {}

  void Submit(const PoolTask* task) override;
  int32_t TakeLastError() override;
  void SetThreadCount(int32_t count) override;
  int32_t GetThreadCount() override;

  int submitted = 0;

 private:
  bool runInline_;
  std::vector<std::jthread> threads_;
};

// The threads of this process. A joined thread may take a moment to leave the count.
int ThreadCount();
bool ThreadCountSettlesAt(int count);

}  // namespace krv::test
