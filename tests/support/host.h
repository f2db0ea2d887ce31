// What a host can bring to the library: an allocator, here one that counts and fails on demand, and a thread pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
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

// Gives blocks that start `offset` bytes past a 32-byte line, with guards of known bytes before and behind each, and
// counts the blocks whose guards have changed. Its blocks come filled with junk; only one heap exists at a time.
class GuardedHeap {
 public:
  static constexpr size_t kLine = 32;
  static constexpr size_t kGuard = 64;

  explicit GuardedHeap(size_t offset);
  GuardedHeap(const GuardedHeap&) = delete;
  ~GuardedHeap();

  static void* Lookup(const char* name);

  // Among the blocks held now and those given back so far.
  int SpoiledBlocks() const;

 private:
  struct Block {
    uint8_t* memory;  // from the system, aligned to a line
    size_t size;
  };

  static void* Allocate(size_t size);
  static void Release(void* block);
  bool GuardsIntact(const uint8_t* block, const Block& record) const;

  size_t offset_;
  mutable std::mutex mutex_;
  std::map<const void*, Block> live_;
  int spoiledReleased_ = 0;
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
