// The AVX2 kernel of the vertical four-tap filter over words.
#pragma once

#include <cstdint>

namespace krv {

struct VerticalFilter4Tap16KernelAvx2 {
  static constexpr int32_t kGranularity = 32;
  static void Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params);
};

}  // namespace krv
