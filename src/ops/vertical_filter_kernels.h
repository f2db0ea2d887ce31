// The kernels of the vertical filters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ops/filter_lanes.h"
#include "ops/vertical_filter.h"

namespace krv {

// Sums kTaps rows into one output row with SSE vectors. Bytes and words need different arithmetic:
// bytes use one weight vector per tap and 16-bit sums, words use one per pair of taps and 32-bit
// sums. Either way a step ends with a low and a high half that `finish` turns into samples.
template <class T, int kTaps, int kMultiple>
struct VerticalFilterKernel {
  static constexpr int32_t kGranularity = kMultiple;

  template <AccessVariant kForm>
  [[gnu::flatten]] static void Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
    const auto& [taps, output] = *static_cast<const VerticalFilterParams*>(params);
    // Bytes are summed as they are: their 16-bit sums wrap, and centring once at the end brings them back.
    const SumsToSamples<T> finish(output, kBytes ? kCentre<T> << output.shift : 0);
    Weights weights;
    // For words, entry i holds taps 2i and 2i + 1, matching the two rows that SumWords interleaves
    // in its step k = 2i.
    for (int i = 0; i < kWeights; ++i) weights[i] = kBytes ? IntVector{_mm_set1_epi16(taps[i])} : TapPair(taps, 2 * i);
    // Stores through a uint8_t pointer may alias `src`, so local copies spare the loop from
    // fetching the row pointers again.
    std::array<const uint8_t*, kTaps> rows;
    for (int k = 0; k < kTaps; ++k) rows[k] = src[k];
    uint8_t* const to = dst[0];

    ForEachStep<kPerVector<T>, kMultiple, kForm>(count, [&]<class S>(S, ptrdiff_t x) KRV_INLINE_LAMBDA {
      const auto load = [&](int k) KRV_INLINE_LAMBDA { return LoadLanes<T, S::kPixels, S::kForm>(rows[k], x)[0]; };
      const Sums sums = kBytes ? SumBytes(weights, load) : SumWords(weights, load);
      StoreLanes<S::kForm>(to, x, Lanes<T, S::kPixels>{finish(sums.low, sums.high)});
    });
  }

 private:
  static constexpr bool kBytes = sizeof(T) == 1;
  // Rounding up gives three word taps two weight vectors, the second only half used.
  static constexpr int kWeights = kBytes ? kTaps : (kTaps + 1) / 2;  // words take their taps in pairs
  using Weights = std::array<IntVector, kWeights>;

  struct Sums {
    IntVector low, high;
  };

  // Widens samples with zeros and keeps the low 16 bits of each product. Overflow on the way does
  // no harm, since addition modulo 2^16 gives the same total in any order.
  template <class Load>
  KRV_INLINE static Sums SumBytes(const Weights& weights, const Load& load) {
    Sums sums{};
#pragma GCC unroll 8
    for (int k = 0; k < kWeights; ++k) {
      const IntVector samples = load(k);
      sums.low = _mm_add_epi16(sums.low, _mm_mullo_epi16(_mm_unpacklo_epi8(samples, IntVector{}), weights[k]));
      sums.high = _mm_add_epi16(sums.high, _mm_mullo_epi16(_mm_unpackhi_epi8(samples, IntVector{}), weights[k]));
    }
    return sums;
  }

  // Flips the sign bit of each word so that madd can read it as signed; the sums are therefore
  // centred already and `finish` gets a zero offset.
  template <class Load>
  KRV_INLINE static Sums SumWords(const Weights& weights, const Load& load) {
    Sums sums{};
#pragma GCC unroll 4
    for (int k = 0; k < kTaps; k += 2) {
      const IntVector first = load(k) ^ KernelConstants::kWordSigns;
      // With three taps, k = 2 has no partner row. The zero vector stands in for it, so the upper
      // half of that weight adds nothing and rows[3] is not touched.
      const IntVector second = k + 1 < kTaps ? load(k + 1) ^ KernelConstants::kWordSigns : IntVector{};
      sums.low = _mm_add_epi32(sums.low, _mm_madd_epi16(_mm_unpacklo_epi16(first, second), weights[k / 2]));
      sums.high = _mm_add_epi32(sums.high, _mm_madd_epi16(_mm_unpackhi_epi16(first, second), weights[k / 2]));
    }
    return sums;
  }
};

using VerticalFilter3Tap8Kernel = VerticalFilterKernel<uint8_t, 3, 8>;
using VerticalFilter3Tap16Kernel = VerticalFilterKernel<uint16_t, 3, 4>;
using VerticalFilter4Tap8Kernel = VerticalFilterKernel<uint8_t, 4, 16>;
using VerticalFilter4Tap16Kernel = VerticalFilterKernel<uint16_t, 4, 4>;
using ScalerVertical8Kernel = VerticalFilterKernel<uint8_t, kScalerTaps, 16>;
using ScalerVertical16Kernel = VerticalFilterKernel<uint16_t, kScalerTaps, 8>;

}  // namespace krv
