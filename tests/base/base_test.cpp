/*
 * Checks aligned allocation, processor feature detection and the count of usable processors.
 * Detection goes through a CpuProbe, a pair of functions of which one answers a CPUID leaf and the
 * other gives the enabled register states, so that made-up processors can replace the real one.
 * One probe has its answers fixed at compile time, the other reads a variable that must be filled
 * before DetectCpu runs. The detected mask is then written into a context, and a transform reports
 * through its option flags which kernel levels that mask rules out.
 */
#include <cpuid.h>
#include <gtest/gtest.h>
#include <sched.h>

#include "base/aligned_memory.h"
#include "base/cpu_info.h"
#include "base/platform.h"
#include "support/host.h"
#include "support/plans.h"

namespace krv::test {
namespace {

TEST(AlignedMemory, AlignsToAnyMultiple) {
  const CountingHeap heap;
  const Allocator allocator = CountingHeap::Callbacks();
  // 24 shows that an alignment need not be a power of two, and 0 is accepted as well.
  for (const uint32_t alignment : {0U, 1U, 24U, 32U, 4096U}) {
    void* block = AlignedAlloc(allocator.allocate, 100, alignment);
    // The maximum keeps an alignment of 0 from becoming a division by zero.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % std::max(alignment, 1U), 0U);
    // Writing all 100 bytes shows that the block still has its full size after its start was moved
    // up to the boundary.
    std::fill_n(static_cast<uint8_t*>(block), 100, 0);
    AlignedFree(allocator.release, block);
  }
}

TEST(AlignedMemory, ASizeThatOverflowsFails) {
  const CountingHeap heap;
  const AllocateFunction allocate = CountingHeap::Callbacks().allocate;
  // Room for a 32-byte alignment takes the first size past 32 bits and wraps the second: SIZE_MAX
  // - 8 + 32 comes out as 23, a request that a heap would gladly grant.
  for (const size_t size : {size_t{UINT32_MAX} - 8, SIZE_MAX - 8}) EXPECT_EQ(AlignedAlloc(allocate, size, 32), nullptr);
  // SIZE_MAX / 8 + 2 records of eight bytes wrap to a total of 8, so the count has to be checked
  // before it is multiplied.
  EXPECT_EQ(AllocateRecords<uint64_t>(allocate, SIZE_MAX / 8 + 2), nullptr);
  // The failures are found before the allocate callback is reached, not passed on from it.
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
  // States 6 is binary 110, the SSE and the AVX state. The MMX extensions stay although SSE is
  // missing, because an AMD processor also reports them in its extended leaf.
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<7, 6>).features, kWatched & ~kCpuSse);
  // With 6 as the highest leaf, the answer of leaf 7 must be ignored, which costs AVX2 alone.
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<6, 6>).features, kCpuAvx | kCpuFma | kCpuMmxExtensions);
  // States 2 leaves out the AVX state, so AVX, FMA and AVX2 fall together.
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<7, 2>).features, kCpuMmxExtensions);
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<1, 6>).features, kCpuAvx | kCpuFma | kCpuMmxExtensions);
  // Without leaf 1 nothing is reported, not even what the extended leaf claims.
  EXPECT_EQ(DetectCpu(kWatched, kBoastfulCpu<0, 6>).features, 0U);
  // The default probe asks the real processor, and the compiler's own detection is the reference.
  EXPECT_EQ(DetectCpu(kCpuAvx2).features != 0, __builtin_cpu_supports("avx2") != 0);
}

// The registers that a made-up processor answers with: leaf 1's ECX and EDX, leaf 7's EBX, the extended leaf's ECX and
// EDX, and the states that the operating system enables.
struct FeatureRegisters {
  uint32_t ecx = 0, edx = 0, structuredEbx = 0, extendedEcx = 0, extendedEdx = 0;
  uint64_t states = 0;
  // Chooses the vendor signature in leaf 0, which decides whether the extended leaf's MMX
  // extensions bit counts.
  bool amd = false;
};

// The probe's functions capture nothing, so they read their answers from here at the time of the
// call.
FeatureRegisters madeUp;

constexpr CpuProbe kMadeUpCpu{
    [](uint32_t leaf) -> CpuRegisters {
      switch (leaf) {
        case 0:
          return madeUp.amd ? CpuRegisters{7, signature_AMD_ebx, signature_AMD_ecx, signature_AMD_edx}
                            : CpuRegisters{7, signature_INTEL_ebx, signature_INTEL_ecx, signature_INTEL_edx};
        case 1:
          return {0, 0, madeUp.ecx, madeUp.edx};
        case 7:
          return {0, madeUp.structuredEbx, 0, 0};
        // Names 0x80000001 as the highest extended leaf. With less, the 3DNow!, LZCNT and AMD bits
        // below would not be valid to read.
        case 0x80000000:
          return {0x80000001, 0, 0, 0};
        case 0x80000001:
          return {0, 0, madeUp.extendedEcx, madeUp.extendedEdx};
        default:
          return {};
      }
    },
    [] { return madeUp.states; }};

// Each feature from its own bit, at the places that the processor manuals give, and the kernel levels that a request
// is then denied. AVX and what builds on it also need OSXSAVE and the SSE and AVX states.
TEST(CpuInfo, ReadsEachFeatureFromItsOwnBit) {
  constexpr uint32_t kAvxBits = bit_OSXSAVE | bit_AVX;
  constexpr uint64_t kAvxStates = 0b110;
  // The flags for all three levels, expected whenever none of SSE2, SSE4.1 and AVX2 is detected.
  constexpr uint16_t kNoLevel = KRV_noSse2Kernels | KRV_noSse41Kernels | KRV_noAvx2Kernels;
  struct Case {
    const char* what;
    FeatureRegisters registers;
    uint32_t features;
    uint16_t deniedLevels;
  };
  // Levels are judged one by one, not as a ladder: SSE4.1 alone still denies the SSE2 kernels, and
  // AVX2 without the other two denies both of them.
  const Case cases[] = {
      {"nothing", {.states = kAvxStates}, 0, kNoLevel},
      {"MMX", {.edx = 1U << 23}, kCpuMmx, kNoLevel},
      {"SSE", {.edx = 1U << 25}, kCpuSse | kCpuMmxExtensions, kNoLevel},
      {"SSE2", {.edx = 1U << 26}, kCpuSse2, KRV_noSse41Kernels | KRV_noAvx2Kernels},
      {"SSE3", {.ecx = 1U << 0}, kCpuSse3, kNoLevel},
      {"SSSE3", {.ecx = 1U << 9}, kCpuSsse3, kNoLevel},
      {"SSE4.1", {.ecx = 1U << 19}, kCpuSse41, KRV_noSse2Kernels | KRV_noAvx2Kernels},
      {"SSE4.2", {.ecx = 1U << 20}, kCpuSse42, kNoLevel},
      {"FMA alone", {.ecx = 1U << 12, .states = kAvxStates}, 0, kNoLevel},
      {"OSXSAVE alone", {.ecx = 1U << 27, .states = kAvxStates}, 0, kNoLevel},
      {"AVX alone", {.ecx = 1U << 28, .states = kAvxStates}, 0, kNoLevel},
      {"AVX2 alone", {.structuredEbx = 1U << 5, .states = kAvxStates}, 0, kNoLevel},
      {"AVX", {.ecx = kAvxBits, .states = kAvxStates}, kCpuAvx, kNoLevel},
      {"AVX without the AVX state", {.ecx = kAvxBits, .states = 0b010}, 0, kNoLevel},
      {"AVX without the SSE state", {.ecx = kAvxBits, .states = 0b100}, 0, kNoLevel},
      {"FMA", {.ecx = kAvxBits | 1U << 12, .states = kAvxStates}, kCpuAvx | kCpuFma, kNoLevel},
      {"AVX2",
       {.ecx = kAvxBits, .structuredEbx = 1U << 5, .states = kAvxStates},
       kCpuAvx | kCpuAvx2,
       KRV_noSse2Kernels | KRV_noSse41Kernels},
      {"3DNow!", {.extendedEdx = 1U << 31}, kCpu3dNow, kNoLevel},
      {"LZCNT", {.extendedEcx = 1U << 5}, kCpuLzcnt, kNoLevel},
      {"MMX extensions", {.extendedEdx = 1U << 22, .amd = true}, kCpuMmxExtensions, kNoLevel},
      {"MMX extensions, not from AMD", {.extendedEdx = 1U << 22}, 0, kNoLevel},
      {"SSE4.1 without SSE4.2 or AVX",
       {.ecx = 1U << 0 | 1U << 9 | 1U << 19, .edx = 1U << 23 | 1U << 25 | 1U << 26, .states = kAvxStates},
       kCpuMmx | kCpuSse | kCpuMmxExtensions | kCpuSse2 | kCpuSse3 | kCpuSsse3 | kCpuSse41,
       KRV_noAvx2Kernels},
  };
  const Frame source(YV24, 16, 4), destination(BGRA, 16, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    madeUp = c.registers;
    const uint32_t features = DetectCpu(kCpuAllFeatures, kMadeUpCpu).features;
    EXPECT_EQ(features, c.features);

    const Context context;
    // Replaces the context's own features, so the outcome follows the made-up processor.
    Inside(context).features = features;
    // Fresh copies for each case keep anything the call writes into a descriptor out of the next
    // one.
    FrameDescriptor to = destination.descriptor, from = source.descriptor;
    TransformOptions options{};
    ASSERT_EQ(KRV_Transform(context.get(), &to, &from, &options), KRV_OK);
    // The options went in as zero, so these bits come from the call. It returns KRV_OK even with
    // all three levels denied.
    EXPECT_EQ(options.flags, c.deniedLevels | KRV_reservedOptionFlag);
  }
}

TEST(Platform, CountsOnlyTheProcessorsThatTheProcessMayUse) {
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  // The processor the thread is running on is one it may use, so pinning to it is a valid request.
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // An EXPECT and not an ASSERT, so that a wrong count does not skip the line that restores the
  // mask.
  EXPECT_EQ(GetCpuCount(), 1);
  sched_setaffinity(0, sizeof all, &all);
  // The count has to follow the restored mask, which a value cached at the first call would not.
  EXPECT_EQ(GetCpuCount(), CPU_COUNT(&all));
}

}  // namespace
}  // namespace krv::test
