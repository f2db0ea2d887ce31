// The one level map above SSE2: from deep samples to bytes.
#pragma once

#include <cstdint>

namespace krv {

// Such a map always has fewer codes to fill than it is given, so its shift is 16 and its multiplier a fraction.
struct alignas(32) LevelMapParamsAvx2 {
  uint16_t lo[16];
  uint16_t fraction[16];
  int16_t carryLimit[16];  // as in LevelMapParams
  uint16_t span[16];       // max - offset
  uint8_t offset[32];
};

// Every access is unaligned, so one routine serves as all six forms.
struct LevelMap16To8KernelAvx2 {
  static constexpr int32_t kGranularity = 16;

  static void Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params);
};

}  // namespace krv
