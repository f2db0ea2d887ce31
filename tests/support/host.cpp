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

void* Allocate(size_t size) {
  if (currentHeap->allocations++ == currentHeap->failAt) return nullptr;
  void* block = std::memset(std::malloc(size), 0xCD, size);
  ++currentHeap->liveBlocks;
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

void* CountingHeap::Lookup(const char* name) {
  if (std::string_view(name) == "malloc") return reinterpret_cast<void*>(Allocate);
  return std::string_view(name) == "free" ? reinterpret_cast<void*>(Release) : nullptr;
}

void HostPool::Submit(const PoolTask* task) {
  ++submitted;
  const auto run = [copy = *task] {
    copy.function(copy.argument);
    SyncEventSet(copy.completionEvent);
  };
  if (runInline_) {
    run();
  } else {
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
    std::thread([] {}).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
  }();
  using std::filesystem::directory_iterator;
  return static_cast<int>(std::distance(directory_iterator("/proc/self/task"), directory_iterator()));
}

bool ThreadCountSettlesAt(int count) {
  for (int tries = 0; tries < 5000 && ThreadCount() > count; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ThreadCount() <= count;
}

}  // namespace krv::test
