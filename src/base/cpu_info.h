// The instruction sets that the processor and the operating system support.
#pragma once

#include <cstdint>

namespace krv {

// Bits of the feature word.
inline constexpr uint32_t kCpuMmx = 0x20;
inline constexpr uint32_t kCpu3dNow = 0x80;
inline constexpr uint32_t kCpuMmxExtensions = 0x200;
inline constexpr uint32_t kCpuSse2 = 0x2000;
inline constexpr uint32_t kCpuSse3 = 0x8000;
inline constexpr uint32_t kCpuSse = 0x10000;
inline constexpr uint32_t kCpuSsse3 = 0x20000;
inline constexpr uint32_t kCpuSse42 = 0x40000;
inline constexpr uint32_t kCpuSse41 = 0x80000;
inline constexpr uint32_t kCpuLzcnt = 0x100000;
inline constexpr uint32_t kCpuAvx = 0x200000;
inline constexpr uint32_t kCpuFma = 0x400000;
inline constexpr uint32_t kCpuAvx2 = 0x800000;
inline constexpr uint32_t kCpuAllFeatures = 0xFFFFFFFF;

struct CpuInfo {
  uint32_t features;
  int32_t count;
};

struct CpuRegisters {
  uint32_t eax, ebx, ecx, edx;
};

// The two instructions that detection uses, so that it can be tried on processors that are not at hand.
struct CpuProbe {
  CpuRegisters (*cpuId)(uint32_t leaf);
  uint64_t (*enabledStates)();  // XGETBV of register 0; faults unless OSXSAVE is set
};

extern const CpuProbe kThisCpu;

constexpr CpuInfo InitCpuInfo() { return {.features = 0, .count = 1}; }

// Features outside `mask` are not reported.
CpuInfo DetectCpu(uint32_t mask, const CpuProbe& probe = kThisCpu);

}  // namespace krv
