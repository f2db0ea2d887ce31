// Pixels of three samples straddle the vectors. These routines load them as pixels of four samples and store them from
// such, touching no byte outside the step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/common/lanes.h"

namespace krv {

// Twelve bytes, that is four pixels of bytes or two of words, spread to one vector.
inline constexpr int kTripleRunBytes = 12;

// Six bytes at the start of each half. The last run of a step may not read the two bytes that follow it.
KRV_INLINE IntVector LoadTripleRun(const uint8_t* p, bool last) {
  const auto load = [](const uint8_t* half) { return LoadVector<AccessVariant::UnalignedToUnaligned, 8>(half); };
  return _mm_unpacklo_epi64(load(p), last ? _mm_srli_epi64(load(p + 4), 16) : load(p + 6));
}

// The fourth sample of each pixel means nothing.
template <class T, int kPixels>
KRV_INLINE Lanes<T, 4 * kPixels> LoadTriples(const uint8_t* row, ptrdiff_t x) {
  const uint8_t* p = row + x * 3 * ptrdiff_t{sizeof(T)};
  Lanes<T, 4 * kPixels> pixels;
  for (int i = 0; i < pixels.kVectors; ++i) {
    pixels[i] = LoadTripleRun(p + i * kTripleRunBytes, i == pixels.kVectors - 1);
    if constexpr (sizeof(T) == 1) {
      const IntVector evensThenOdds = PickDwords<_MM_SHUFFLE(3, 1, 2, 0)>(pixels[i], _mm_slli_epi64(pixels[i], 8));
      pixels[i] = _mm_shuffle_epi32(evensThenOdds, _MM_SHUFFLE(3, 1, 2, 0));
    }
  }
  return pixels;
}

// Drops the fourth samples. That leaves the run in the middle of the vector, with two zero bytes on either side.
template <class T>
KRV_INLINE IntVector CloseTripleRun(IntVector pixels) {
  using Masks = KernelConstants;
  const IntVector halves = sizeof(T) == 1
                               ? (pixels & Masks::kLowThreeBytes) | (_mm_srli_epi64(pixels, 8) & Masks::kNextThreeBytes)
                               : pixels & Masks::kLowSixBytes;
  return _mm_shufflelo_epi16(halves, _MM_SHUFFLE(2, 1, 0, 3));
}

template <AccessVariant kForm, class T, int kSamples>
KRV_INLINE void StoreTriples(uint8_t* row, ptrdiff_t x, const Lanes<T, kSamples>& pixels) {
  const auto run = [&](int i)
                       KRV_INLINE_LAMBDA { return i < pixels.kVectors ? CloseTripleRun<T>(pixels[i]) : IntVector{}; };
  Lanes<T, kSamples / 4 * 3> packed;
  for (int i = 0; i < packed.kVectors; ++i) {
    const int first = i + i / 3;  // four runs fill three vectors
    if (i % 3 == 0) packed[i] = _mm_srli_si128(run(first), 2) | _mm_slli_si128(run(first + 1), 10);
    if (i % 3 == 1) packed[i] = _mm_srli_si128(run(first), 6) | _mm_slli_si128(run(first + 1), 6);
    if (i % 3 == 2) packed[i] = _mm_srli_si128(run(first), 10) | _mm_slli_si128(run(first + 1), 2);
  }
  StoreLanes<kForm>(row, 3 * x, packed);
}

}  // namespace krv
