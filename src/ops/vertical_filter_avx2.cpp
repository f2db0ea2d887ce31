// Works on centred samples like the SSE2 kernels (ops/filter_lanes.h). It calls no inline function of a header, lest
// the linker give its AVX2 copy to a caller elsewhere.
#include "ops/vertical_filter_avx2.h"

#include <immintrin.h>

#include <cstring>

#include "ops/vertical_filter.h"

namespace krv {

// The loop moves in whole 32-byte vectors, 16 samples each, without a tail, so a count that is no
// multiple of 16 would read and write past its end.
void VerticalFilter4Tap16KernelAvx2::Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count,
                                         const void* params) {
  const auto& [taps, output] = *static_cast<const VerticalFilterParams*>(params);
  int32_t tapPairs[2];
  // Each int holds two neighbouring 16-bit taps, the layout that madd needs to multiply a pair of
  // interleaved rows and add the products.
  std::memcpy(tapPairs, &taps, sizeof tapPairs);
  const __m256i upperTaps = _mm256_set1_epi32(tapPairs[0]);
  const __m256i lowerTaps = _mm256_set1_epi32(tapPairs[1]);
  // Shifting up and then down yields half of the divisor, and 0 when the shift is 0.
  const __m256i rounding = _mm256_set1_epi32(1 << output.shift >> 1);
  const __m256i shift = _mm256_set1_epi32(output.shift);
  const __m256i minimum = _mm256_set1_epi16(static_cast<int16_t>(output.minimum));
  const __m256i maximum = _mm256_set1_epi16(static_cast<int16_t>(output.maximum));
  // Flipping the top bit maps 0..65535 to -32768..32767, as madd takes signed words. Flipping it
  // back after the shift undoes this exactly if the taps sum to 1 << shift.
  const __m256i centre = _mm256_set1_epi16(INT16_MIN);
  const uint8_t* const rows[] = {src[0], src[1], src[2], src[3]};
  uint8_t* const to = dst[0];

  const auto scaled = [&](__m256i upper, __m256i lower) {
    const __m256i sums = _mm256_add_epi32(_mm256_madd_epi16(upper, upperTaps), _mm256_madd_epi16(lower, lowerTaps));
    return _mm256_srav_epi32(_mm256_add_epi32(sums, rounding), shift);
  };
  for (size_t at = 0; at < count * sizeof(uint16_t); at += sizeof(__m256i)) {
    const auto load = [&](int k) {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + at)) ^ centre;
    };
    const __m256i a = load(0), b = load(1), c = load(2), d = load(3);
    // Unpacking and packing both work within 128-bit halves, so the samples come out in their
    // original order without a permute.
    const __m256i samples = _mm256_packs_epi32(scaled(_mm256_unpacklo_epi16(a, b), _mm256_unpacklo_epi16(c, d)),
                                               scaled(_mm256_unpackhi_epi16(a, b), _mm256_unpackhi_epi16(c, d)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at),
                        _mm256_min_epu16(_mm256_max_epu16(samples ^ centre, minimum), maximum));
  }
}

}  // namespace krv
