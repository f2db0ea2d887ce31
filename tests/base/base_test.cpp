#include <cpuid.h>
#include <gtest/gtest.h>
#include <sched.h>

#include "base/aligned_memory.h"
#include "base/cpu_info.h"
#include "base/platform.h"
#include "support/host.h"

namespace krv::test {
namespace {

TEST(AlignedMemory, AlignsToAnyMultiple) {
  const CountingHeap heap;
  const Allocator allocator = CountingHeap::Callbacks();
  for (const uint32_t alignment : {0U, 1U, 24U, 32U, 4096U}) {
    void* block = AlignedAlloc(allocator.allocate, 100, alignment);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % std::max(alignment, 1U), 0U);
    std::fill_n(static_cast<uint8_t*>(block), 100, 0);
    AlignedFree(allocator.release, block);
  }
}

TEST(AlignedMemory, ASizeThatOverflowsFails) {
  const CountingHeap heap;
  const AllocateFunction allocate = CountingHeap::Callbacks().allocate;
  for (const size_t size : {size_t{UINT32_MAX} - 8, SIZE_MAX - 8}) EXPECT_EQ(AlignedAlloc(allocate, size, 32), nullptr);
  EXPECT_EQ(AllocateRecords<uint64_t>(allocate, SIZE_MAX / 8 + 2), nullptr);
  EXPECT_EQ(heap.allocations, 0);
}

// An AMD processor that claims everything but SSE in every leaf, as leaves above the highest one may.
template <uint32_t kHighestLeaf, uint64_t kStates>
constexpr CpuProbe kBoastfulCpu{[](uint32_t leaf) -> CpuRegisters {
                                  if (leaf == 0)
                                    return {kHighestLeaf, signature_AMD_ebx, signature_AMD_ecx, signature_AMD_edx};
                                  return {~0U, ~0U, ~0U, ~uint32_t{bit_SSE}};
                                },
                                [] { return kStates; }};

TEST(CpuInfo, AvxNeedsItsLeafAndTheOperatingSystem) {
  constexpr uint32_t kWatched = kCpuAvx | kCpuFma | kCpuAvx2 | kCpuSse | kCpuMmxExtensions;
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<7, 6>).features, kWatched & ~kCpuSse);
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<6, 6>).features, kCpuAvx | kCpuFma | kCpuMmxExtensions);
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<7, 2>).features, kCpuMmxExtensions);
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<0, 6>).features, 0U);
  EXPECT_EQ(DetectCpu(kCpuAvx2).features != 0, __builtin_cpu_supports("avx2") != 0);
}

TEST(Platform, CountsOnlyTheProcessorsThatTheProcessMayUse) {
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(GetCpuCount(), 1);
  sched_setaffinity(0, sizeof all, &all);
  EXPECT_EQ(GetCpuCount(), CPU_COUNT(&all));
}

}  // namespace
}  // namespace krv::test
