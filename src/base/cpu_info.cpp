/*
 * Builds the feature word from CPUID data and the register states that the operating system has
 * enabled. DetectCpu reads the vendor leaf first, since it also gives the highest basic leaf, then
 * merges the basic and extended features and applies the caller's mask. Processor access in the
 * feature tests goes through the CpuProbe, so a substitute probe can drive them.
 */
#include "base/cpu_info.h"

#include <cpuid.h>

#include "base/platform.h"

namespace krv {
namespace {

constexpr uint32_t kVendorLeaf = 0;
constexpr uint32_t kFeatureLeaf = 1;
constexpr uint32_t kStructuredFeatureLeaf = 7;
constexpr uint32_t kHighestExtendedLeaf = 0x80000000;
constexpr uint32_t kExtendedFeatureLeaf = 0x80000001;

constexpr uint32_t kEdx3dNow = 1U << 31;
constexpr uint32_t kEdxAmdMmxExtensions = 1U << 22;
constexpr uint32_t kEcxLzcnt = 1U << 5;
constexpr uint64_t kSseAndAvxState = 0b110;

CpuRegisters CpuId(uint32_t leaf) {
  CpuRegisters r;
  // Leaf 7 is divided into subleaves, so ECX has to be set; 0 selects the one with the AVX2 bit.
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

uint64_t EnabledStates() {
  uint32_t low, high;
  // XGETBV returns its 64 bits split over EDX and EAX.
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return uint64_t{high} << 32 | low;
}

// Part of the x86-64 baseline.
bool HasCpuid() { return __get_cpuid_max(0, nullptr) != 0; }

// The AVX2 kernels are always built, so only the processor and the operating system have a say.
bool HasAvx(const CpuProbe& probe, const CpuRegisters& basic) {
  constexpr uint32_t kNeeded = bit_OSXSAVE | bit_AVX;
  // The order of the tests matters: enabledStates may run only once OSXSAVE is known to be set.
  // Both state bits are required, so a system that saves only the SSE registers (0b010) gets no
  // AVX.
  return (basic.ecx & kNeeded) == kNeeded && (probe.enabledStates() & kSseAndAvxState) == kSseAndAvxState;
}

bool HasFma(const CpuProbe& probe, const CpuRegisters& basic) {
  // FMA instructions work on the AVX registers, so they need the same support from the operating
  // system.
  return (basic.ecx & bit_FMA) != 0 && HasAvx(probe, basic);
}

// A leaf above the highest one answers with another leaf's data.
bool HasAvx2(const CpuProbe& probe, const CpuRegisters& basic, uint32_t highestLeaf) {
  return highestLeaf >= kStructuredFeatureLeaf && HasAvx(probe, basic) &&
         (probe.cpuId(kStructuredFeatureLeaf).ebx & bit_AVX2) != 0;
}

uint32_t BasicFeatures(const CpuProbe& probe, uint32_t highestLeaf) {
  const CpuRegisters basic = probe.cpuId(kFeatureLeaf);
  uint32_t features = 0;
  if (basic.edx & bit_MMX) features |= kCpuMmx;
  // SSE brought the MMX extensions with it, so its bit implies both.
  if (basic.edx & bit_SSE) features |= kCpuSse | kCpuMmxExtensions;
  if (basic.edx & bit_SSE2) features |= kCpuSse2;
  if (basic.ecx & bit_SSE3) features |= kCpuSse3;
  if (basic.ecx & bit_SSSE3) features |= kCpuSsse3;
  if (basic.ecx & bit_SSE4_1) features |= kCpuSse41;
  if (basic.ecx & bit_SSE4_2) features |= kCpuSse42;
  if (HasAvx(probe, basic)) features |= kCpuAvx;
  if (HasFma(probe, basic)) features |= kCpuFma;
  if (HasAvx2(probe, basic, highestLeaf)) features |= kCpuAvx2;
  return features;
}

uint32_t ExtendedFeatures(const CpuProbe& probe, const CpuRegisters& vendor) {
  // Asks for the highest extended leaf before reading one, because a processor without it would
  // return unrelated data.
  if (probe.cpuId(kHighestExtendedLeaf).eax < kExtendedFeatureLeaf) return 0;
  const CpuRegisters extended = probe.cpuId(kExtendedFeatureLeaf);
  const bool isAmd =
      vendor.ebx == signature_AMD_ebx && vendor.edx == signature_AMD_edx && vendor.ecx == signature_AMD_ecx;
  uint32_t features = 0;
  if (extended.edx & kEdx3dNow) features |= kCpu3dNow;
  if (extended.ecx & kEcxLzcnt) features |= kCpuLzcnt;
  // This bit is AMD's own definition, so it counts only when the vendor signature matches.
  if (isAmd && (extended.edx & kEdxAmdMmxExtensions)) features |= kCpuMmxExtensions;
  return features;
}

}  // namespace

constinit const CpuProbe kThisCpu{CpuId, EnabledStates};

CpuInfo DetectCpu(uint32_t mask, const CpuProbe& probe) {
  CpuInfo info = InitCpuInfo();
  // Set before the early returns, so the count is valid even when no features can be read.
  info.count = GetCpuCount();
  if (!HasCpuid()) return info;
  const CpuRegisters vendor = probe.cpuId(kVendorLeaf);
  if (vendor.eax < kFeatureLeaf) return info;
  info.features = (BasicFeatures(probe, vendor.eax) | ExtendedFeatures(probe, vendor)) & mask;
  return info;
}

}  // namespace krv
