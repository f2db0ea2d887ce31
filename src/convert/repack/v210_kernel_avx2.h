// The one repacking kernel above SSE2.
#pragma once

#include <cstdint>

namespace krv {

// Every access is unaligned, so one routine serves as all six forms.
struct v210ToW210KernelAvx2 {
  static constexpr int32_t kGranularity = 24;

  static void Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params);
};

}  // namespace krv
