/*
 * Gives tests two heaps and a thread pool to hand to the library. The allocation callbacks take no
 * context, so a heap's constructor publishes the heap in a pointer that the callbacks read and its
 * destructor clears it; the heap must outlive every use of its callbacks. Both heaps report blocks
 * that were not given back as test failures when they are destroyed.
 */
#include "support/host.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace krv::test {
namespace {

CountingHeap* currentHeap = nullptr;
GuardedHeap* currentGuardedHeap = nullptr;

// Varies along a guard, so that a write of any one value shows.
uint8_t GuardByte(size_t index) { return static_cast<uint8_t>(0x5A + 7 * index); }

// A heap's "malloc" and "free", as a host's lookup function gives them.
void* LookupOf(const char* name, void* (*allocate)(size_t), void (*release)(void*)) {
  if (std::string_view(name) == "malloc") return reinterpret_cast<void*>(allocate);
  return std::string_view(name) == "free" ? reinterpret_cast<void*>(release) : nullptr;
}

void* Allocate(size_t size) {
  // Compares the count before raising it, so a failAt of 0 refuses the first request and kNever
  // refuses none.
  if (currentHeap->allocations++ == currentHeap->failAt) return nullptr;
  void* block = std::malloc(size);
  if (block == nullptr) return nullptr;
  std::memset(block, 0xCD, size);
  ++currentHeap->liveBlocks;
  // The usable size may exceed the requested one, but Release can ask for it again, so the two
  // sums cancel.
  currentHeap->liveBytes += malloc_usable_size(block);
  return block;
}

void Release(void* block) {
  --currentHeap->liveBlocks;
  currentHeap->liveBytes -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

CountingHeap::CountingHeap() { currentHeap = this; }

CountingHeap::~CountingHeap() {
  EXPECT_EQ(liveBlocks, 0) << "with allocation " << failAt << " failing";
  currentHeap = nullptr;
}

Allocator CountingHeap::Callbacks() { return {Allocate, Release}; }

void* CountingHeap::Lookup(const char* name) { return LookupOf(name, Allocate, Release); }

GuardedHeap::GuardedHeap(size_t offset) : offset_(offset % kLine) { currentGuardedHeap = this; }

GuardedHeap::~GuardedHeap() {
  EXPECT_TRUE(live_.empty()) << live_.size() << " blocks not given back";
  for (const auto& [block, record] : live_) std::free(record.memory);
  currentGuardedHeap = nullptr;
}

void* GuardedHeap::Lookup(const char* name) { return LookupOf(name, Allocate, Release); }

int GuardedHeap::SpoiledBlocks() const {
  const std::scoped_lock lock(mutex_);
  int spoiled = spoiledReleased_;
  for (const auto& [block, record] : live_) spoiled += GuardsIntact(static_cast<const uint8_t*>(block), record) ? 0 : 1;
  return spoiled;
}

void* GuardedHeap::Allocate(size_t size) {
  GuardedHeap& heap = *currentGuardedHeap;
  const size_t front = kGuard + heap.offset_;
  // aligned_alloc wants a multiple of the alignment. With offset 1 and size 10, front is 65, and
  // 65 + 10 + 64 = 139 rounds up to 160.
  const size_t whole = (front + size + kGuard + kLine - 1) / kLine * kLine;
  auto* memory = static_cast<uint8_t*>(std::aligned_alloc(kLine, whole));
  if (memory == nullptr) return nullptr;
  uint8_t* const block = memory + front;
  for (size_t i = 0; i < front; ++i) memory[i] = GuardByte(i);
  std::memset(block, 0xCD, size);
  for (size_t i = 0; i < kGuard; ++i) block[size + i] = GuardByte(i);
  const std::scoped_lock lock(heap.mutex_);
  heap.live_.emplace(block, Block{memory, size});
  return block;
}

void GuardedHeap::Release(void* block) {
  GuardedHeap& heap = *currentGuardedHeap;
  const std::scoped_lock lock(heap.mutex_);
  const auto found = heap.live_.find(block);
  if (found == heap.live_.end()) {
    ADD_FAILURE() << "the library gave back a block that the heap did not give";
    return;
  }
  // The guards must be read before the free, so a spoiled block is counted here and SpoiledBlocks
  // adds the total later.
  if (!heap.GuardsIntact(static_cast<const uint8_t*>(block), found->second)) ++heap.spoiledReleased_;
  std::free(found->second.memory);
  heap.live_.erase(found);
}

// Takes no lock itself; its callers hold mutex_.
bool GuardedHeap::GuardsIntact(const uint8_t* block, const Block& record) const {
  const size_t front = kGuard + offset_;
  for (size_t i = 0; i < front; ++i) {
    if (record.memory[i] != GuardByte(i)) return false;
  }
  for (size_t i = 0; i < kGuard; ++i) {
    if (block[record.size + i] != GuardByte(i)) return false;
  }
  return true;
}

void HostPool::Submit(const PoolTask* task) {
  ++submitted;
  // The copy frees the thread from the caller's task, which may be gone once Submit returns.
  const auto run = [copy = *task] {
    copy.function(copy.argument);
    // Set after the function has returned, so whoever waits on the event finds the work done.
    SyncEventSet(copy.completionEvent);
  };
  if (runInline_) {
    run();
  } else {
    // A jthread joins when it is destroyed, so destroying the pool waits for its tasks.
    threads_.emplace_back(run);
  }
}

int32_t HostPool::TakeLastError() { return GetThreadCount(); }

void HostPool::SetThreadCount(int32_t /*count*/) { GetThreadCount(); }

int32_t HostPool::GetThreadCount() {
  ADD_FAILURE() << "the library may only submit to a host's pool";
  return 0;
}

int ThreadCount() {
  // A sanitizer's runtime starts a thread of its own along with the program's first.
  [[maybe_unused]] static const bool warmedUp = [] {
    // One short-lived thread brings such a runtime thread up before the first count, and the pause
    // lets the joined one disappear.
    std::thread([] {}).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
  }();
  using std::filesystem::directory_iterator;
  return static_cast<int>(std::distance(directory_iterator("/proc/self/task"), directory_iterator()));
}

bool ThreadCountSettlesAt(int count) {
  // Gives up after 5000 waits of a millisecond, about five seconds. Fewer threads than `count`
  // pass too.
  for (int tries = 0; tries < 5000 && ThreadCount() > count; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ThreadCount() <= count;
}

}  // namespace krv::test
