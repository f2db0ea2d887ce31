// The vector arithmetic of the filters.
//
// Kernels sum centred samples, that is samples less half their type's range. Since the taps add up to 2^shift, that
// only moves the result by the same amount. It lets signed multiplications take unsigned words, and it keeps the sum
// inside its lane (16 bits for bytes, 32 for words) as long as the taps' magnitudes add up to less than 2^8 or 2^16,
// which holds for every bank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernels/common/lanes.h"
#include "ops/filter.h"

namespace krv {

template <class T>
inline constexpr int32_t kCentre = 1 << (8 * sizeof(T) - 1);

// The samples that fill one vector.
template <class T>
inline constexpr int kPerVector = kVectorBytes / int{sizeof(T)};

KRV_INLINE IntVector TapPair(const Taps& taps, int first) {
  return _mm_unpacklo_epi16(_mm_set1_epi16(taps[first]), _mm_set1_epi16(taps[first + 1]));
}

// Turns two vectors of centred sums into one vector of samples.
template <class T>
class SumsToSamples {
 public:
  // `bias` is what the sums hold in excess.
  explicit SumsToSamples(const FilterOutput& output, int32_t bias = 0)
      : rounding_(SplatLanes<Sum>(RoundingFor(output.shift) - bias)),
        shift_(_mm_cvtsi32_si128(output.shift)),
        minimum_(SplatLanes<T>(output.minimum - (kBytes ? 0 : kCentre<T>))),
        maximum_(SplatLanes<T>(output.maximum - (kBytes ? 0 : kCentre<T>))) {}

  KRV_INLINE IntVector operator()(IntVector first, IntVector second) const {
    const IntVector centre = SplatLanes<T>(kCentre<T>);
    if constexpr (kBytes) {
      const auto scale = [&](IntVector sums) { return _mm_sra_epi16(_mm_add_epi16(sums, rounding_), shift_); };
      return ClampBytes(_mm_packs_epi16(scale(first), scale(second)) ^ centre, minimum_, maximum_);
    } else {
      const auto scale = [&](IntVector sums) { return _mm_sra_epi32(_mm_add_epi32(sums, rounding_), shift_); };
      return _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(scale(first), scale(second)), minimum_), maximum_) ^ centre;
    }
  }

 private:
  static constexpr bool kBytes = sizeof(T) == 1;
  using Sum = std::conditional_t<kBytes, uint16_t, uint32_t>;

  IntVector rounding_, shift_, minimum_, maximum_;
};

// Adds neighbouring 32-bit lanes: two sums from `first`, then two from `second`.
KRV_INLINE IntVector AddNeighbours(IntVector first, IntVector second) {
  return _mm_add_epi32(PickDwords<_MM_SHUFFLE(2, 0, 2, 0)>(first, second),
                       PickDwords<_MM_SHUFFLE(3, 1, 3, 1)>(first, second));
}

// The same for partial sums of samples of type T. Those of bytes fit words, which gives a shorter way.
template <class T>
KRV_INLINE IntVector AddPartialSums(IntVector first, IntVector second) {
  if constexpr (sizeof(T) == 1) return _mm_madd_epi16(_mm_packs_epi32(first, second), _mm_set1_epi16(1));
  return AddNeighbours(first, second);
}

// One vector of samples, from `sums(i)`, which gives the 32-bit sums of outputs 4i to 4i + 3.
template <class T, class Sums>
KRV_INLINE IntVector SamplesFromQuads(const SumsToSamples<T>& finish, const Sums& sums) {
  if constexpr (sizeof(T) == 1) return finish(_mm_packs_epi32(sums(0), sums(1)), _mm_packs_epi32(sums(2), sums(3)));
  return finish(sums(0), sums(1));
}

KRV_INLINE IntVector LoadCentred(const int16_t* samples) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples));
}

// Copies samples `begin` to `end - 1` of the extended row as centred words. From such a copy a horizontal filter can
// load any window, whatever the depth and however near the row's ends.
template <class T>
KRV_INLINE void CentreRow(int16_t* out, const uint8_t* row, int32_t count, ptrdiff_t begin, ptrdiff_t end) {
  constexpr AccessVariant kAnywhere = AccessVariant::UnalignedToUnaligned;
  const auto centreOne = [&](ptrdiff_t x) {
    out[x - begin] = static_cast<int16_t>(ExtendedSample<T>(row, x, count) - kCentre<T>);
  };
  const auto centre = [](IntVector words) { return _mm_sub_epi16(words, SplatLanes<uint16_t>(kCentre<T>)); };

  ptrdiff_t x = begin;
  for (; x < 0; ++x) centreOne(x);
  for (const ptrdiff_t inside = std::min<ptrdiff_t>(end, count); x + kPerVector<T> <= inside; x += kPerVector<T>) {
    const auto words = Convert<uint16_t>(LoadLanes<T, kPerVector<T>, kAnywhere>(row, x));
    StoreLanes<kAnywhere>(reinterpret_cast<uint8_t*>(out), x - begin, Map<uint16_t>(centre, words));
  }
  for (; x < end; ++x) centreOne(x);
}

}  // namespace krv
