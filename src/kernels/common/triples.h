// Pixels of three samples straddle the vectors. These routines spread them to pixels of four samples and close them up
// again, touching no byte outside the step.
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

// The first (0) or the second (1) half of eight pixels of bytes. A vector that starts at one pixel has the pixel four
// further on in its last lane. The last such load of a step may not read the byte that follows it.
KRV_INLINE IntVector LoadHalfOfEightTriples(const uint8_t* p, int half, bool last) {
  const auto load = [](const uint8_t* at) { return LoadVector<AccessVariant::UnalignedToUnaligned>(at); };
  const IntVector first = PickDwords<_MM_SHUFFLE(3, 0, 3, 0)>(load(p), load(p + 3));
  const IntVector second =
      PickDwords<_MM_SHUFFLE(3, 0, 3, 0)>(load(p + 6), last ? _mm_srli_si128(load(p + 8), 1) : load(p + 9));
  return half == 0 ? PickDwords<_MM_SHUFFLE(2, 0, 2, 0)>(first, second)
                   : PickDwords<_MM_SHUFFLE(3, 1, 3, 1)>(first, second);
}

// The fourth sample of each pixel means nothing.
template <class T, int kPixels>
KRV_INLINE Lanes<T, 4 * kPixels> LoadTriples(const uint8_t* row, ptrdiff_t firstSample) {
  const uint8_t* p = row + firstSample * ptrdiff_t{sizeof(T)};
  return Generate<T, 4 * kPixels>([p](int i) KRV_INLINE_LAMBDA -> IntVector {
    constexpr int kLast = Lanes<T, 4 * kPixels>::kVectors - 1;
    if constexpr (sizeof(T) == 1 && kPixels % 8 == 0) {
      return LoadHalfOfEightTriples(p + (i & ~1) * kTripleRunBytes, i & 1, (i | 1) == kLast);
    }
    const IntVector run = LoadTripleRun(p + i * kTripleRunBytes, i == kLast);
    if (sizeof(T) == 2) return run;
    const IntVector evensThenOdds = PickDwords<_MM_SHUFFLE(3, 1, 2, 0)>(run, _mm_slli_epi64(run, 8));
    return _mm_shuffle_epi32(evensThenOdds, _MM_SHUFFLE(3, 1, 2, 0));
  });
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

// Strings such runs together.
template <class T, int kSamples>
KRV_INLINE Lanes<T, kSamples / 4 * 3> JoinTripleRuns(const Lanes<T, kSamples>& runs) {
  return Generate<T, kSamples / 4 * 3>([&](int i) KRV_INLINE_LAMBDA {
    const int run = i + i / 3;  // four runs fill three vectors
    const IntVector next = run + 1 < runs.kVectors ? runs[run + 1] : IntVector{};
    if (i % 3 == 0) return _mm_srli_si128(runs[run], 2) | _mm_slli_si128(next, 10);
    if (i % 3 == 1) return _mm_srli_si128(runs[run], 6) | _mm_slli_si128(next, 6);
    return _mm_srli_si128(runs[run], 10) | _mm_slli_si128(next, 2);
  });
}

template <class T, int kSamples>
KRV_INLINE Lanes<T, kSamples / 4 * 3> CloseTriples(const Lanes<T, kSamples>& pixels) {
  return JoinTripleRuns(Map<T>([](IntVector x) { return CloseTripleRun<T>(x); }, pixels));
}

}  // namespace krv
