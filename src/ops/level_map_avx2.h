// The one level map above SSE2: from deep samples to bytes.
#pragma once

#include <cstdint>

namespace krv {

// As in LevelMapParams: mul / 2^shift as a whole part and a 16-bit fraction. Between the levels of formats such a map
// has fewer codes to fill than it is given, so the whole part is 0.
struct alignas(32) LevelMapParamsAvx2 {
  uint16_t lo[16];
  uint16_t whole[16];
  uint16_t fraction[16];
  int16_t wholeLimit[16];
  int16_t carryLimit[16];
  uint16_t span[16];  // max - offset
  uint8_t offset[32];
  bool productsBelowOne;
};

// Every access is unaligned, so one routine serves as all six forms.
struct LevelMap16To8KernelAvx2 {
  static constexpr int32_t kGranularity = 16;

  static void Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params);
};

}  // namespace krv
