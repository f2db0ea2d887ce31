// The last step of the matrix kernels: from a result to a code between the stage's levels.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "kernels/common/lanes.h"

namespace krv {

// Deep samples less this fit the signed words that SSE2 multiplies, packs and compares.
inline constexpr int32_t kWordCentre = 0x8000;

// Takes kWordCentre from unsigned words, or gives it back to signed ones.
template <class To, class T, int kCount>
KRV_INLINE Lanes<To, kCount> FlipCentre(const Lanes<T, kCount>& words) {
  return Map<To>([](IntVector x) { return x ^ KernelConstants::kWordSigns; }, words);
}

// To nearest, and ties to even.
template <int kCount>
KRV_INLINE Lanes<int32_t, kCount> Rounded(const Lanes<float, kCount>& values) {
  return Map<int32_t>([](FloatVector x) { return _mm_cvtps_epi32(x); }, values);
}

struct ByteLevels {
  IntVector lower;
  IntVector upper;

  static ByteLevels Of(int32_t lower, int32_t upper) {
    return {SplatLanes<uint8_t>(lower), SplatLanes<uint8_t>(upper)};
  }

  template <class T, int kCount>
  KRV_INLINE Lanes<uint8_t, kCount> Codes(const Lanes<T, kCount>& results) const {
    const auto clamp = [this](IntVector x) KRV_INLINE_LAMBDA { return ClampBytes(x, lower, upper); };
    return Map<uint8_t>(clamp, Convert<uint8_t>(results));
  }
};

// The levels, like the results that they clamp, are less kWordCentre.
struct WordLevels {
  IntVector lower;
  IntVector upper;

  static WordLevels Of(int32_t lower, int32_t upper) {
    return {SplatLanes<int16_t>(lower - kWordCentre), SplatLanes<int16_t>(upper - kWordCentre)};
  }

  template <int kCount>
  KRV_INLINE Lanes<uint16_t, kCount> Codes(const Lanes<int32_t, kCount>& centred) const {
    const auto clamp = [this](IntVector x) KRV_INLINE_LAMBDA { return _mm_min_epi16(_mm_max_epi16(x, lower), upper); };
    return FlipCentre<uint16_t>(Map<int16_t>(clamp, Convert<int16_t>(centred)));
  }
};

// For results that take an offset once they are rounded. They are clamped first, so that none overflows its integer.
struct FloatLevels {
  FloatVector lower;  // less the offset
  FloatVector upper;
  IntVector centredOffset;

  static FloatLevels Of(int32_t lower, int32_t upper, int32_t offset = 0) {
    return {_mm_set1_ps(lower - offset), _mm_set1_ps(upper - offset), _mm_set1_epi32(offset - kWordCentre)};
  }

  // A NaN becomes the lower level.
  KRV_INLINE FloatVector Clamped(FloatVector x) const { return _mm_min_ps(_mm_max_ps(x, lower), upper); }

  template <int kCount>
  KRV_INLINE Lanes<uint16_t, kCount> Codes(const Lanes<float, kCount>& results) const {
    const auto code = [this](FloatVector x)
                          KRV_INLINE_LAMBDA { return _mm_add_epi32(_mm_cvtps_epi32(Clamped(x)), centredOffset); };
    return FlipCentre<uint16_t>(Convert<int16_t>(Map<int32_t>(code, results)));
  }
};

}  // namespace krv
