// The vector types, and the operations that every family of kernels needs and SSE2 lacks.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "kernels/common/vector_access.h"

namespace krv {

// __m128i and __m128 without their aliasing attribute, which a template argument cannot carry.
using IntVector = long long __attribute__((vector_size(kVectorBytes)));
using FloatVector = float __attribute__((vector_size(kVectorBytes)));

constexpr IntVector SplatBits(uint64_t half) {
  return IntVector{static_cast<long long>(half), static_cast<long long>(half)};
}

// The masks that all modules share.
struct KernelConstants {
  static constexpr IntVector kLowBytes = SplatBits(0x00FF'00FF'00FF'00FF);  // of each word
  static constexpr IntVector kWordSigns = SplatBits(0x8000'8000'8000'8000);
  static constexpr IntVector kLowThreeBytes = SplatBits(0x0000'0000'00FF'FFFF);  // of each half
  static constexpr IntVector kNextThreeBytes = SplatBits(0x0000'FFFF'FF00'0000);
  static constexpr IntVector kLowSixBytes = SplatBits(0x0000'FFFF'FFFF'FFFF);
};

// A 16-byte aligned field of a parameter block.
KRV_INLINE IntVector LoadParam(const void* field) { return _mm_load_si128(static_cast<const __m128i*>(field)); }

// The clamps of unsigned lanes. The lower bound is applied first.
KRV_INLINE IntVector ClampBytes(IntVector x, IntVector low, IntVector high) {
  return _mm_min_epu8(_mm_max_epu8(x, low), high);
}

KRV_INLINE IntVector ClampWords(IntVector x, IntVector low, IntVector high) {
  x = _mm_add_epi16(_mm_subs_epu16(x, low), low);
  return _mm_sub_epi16(x, _mm_subs_epu16(x, high));
}

// A NaN becomes the lower bound.
KRV_INLINE FloatVector ClampFloats(FloatVector x, float lower, float upper) {
  return _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(lower)), _mm_set1_ps(upper));
}

// Two vectors of signed 32-bit lanes as one of words, saturated to 0..65535.
KRV_INLINE IntVector SaturateToWords(IntVector first, IntVector second) {
  // The signed pack saturates to the right range once that is centred on zero. Centring wraps the most negative
  // values around, so the negative lanes are cleared afterwards.
  const IntVector centre = _mm_set1_epi32(0x8000);
  const IntVector centred = _mm_packs_epi32(_mm_sub_epi32(first, centre), _mm_sub_epi32(second, centre));
  const IntVector negative = _mm_srai_epi16(_mm_packs_epi32(first, second), 15);
  return _mm_andnot_si128(negative, centred ^ KernelConstants::kWordSigns);
}

// Shifts the lanes of type T left, or logically right by a negative count.
template <class T, int kBits>
KRV_INLINE IntVector ShiftLanes(IntVector x) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4);
  if constexpr (kBits > 0) return sizeof(T) == 2 ? _mm_slli_epi16(x, kBits) : _mm_slli_epi32(x, kBits);
  if constexpr (kBits < 0) return sizeof(T) == 2 ? _mm_srli_epi16(x, -kBits) : _mm_srli_epi32(x, -kBits);
  return x;
}

template <class T>
KRV_INLINE IntVector SplatLanes(uint32_t bits) {
  if constexpr (sizeof(T) == 1) return _mm_set1_epi8(static_cast<char>(bits));
  if constexpr (sizeof(T) == 2) return _mm_set1_epi16(static_cast<int16_t>(bits));
  return _mm_set1_epi32(static_cast<int32_t>(bits));
}

// Moves kBits bits of every lane from position kFrom to position kTo, and clears the rest.
template <class T, int kFrom, int kTo, int kBits>
KRV_INLINE IntVector MoveBits(IntVector x) {
  constexpr int kTop = 8 * int{sizeof(T)} - kBits;
  constexpr bool kShiftClears = (kFrom == kTop && kTo == 0) || (kFrom == 0 && kTo == kTop);
  const IntVector moved = ShiftLanes<T, kTo - kFrom>(x);
  return kShiftClears ? moved : moved & SplatLanes<T>(((1U << kBits) - 1) << kTo);
}

KRV_INLINE IntVector SwapWordBytes(IntVector x) { return _mm_slli_epi16(x, 8) | _mm_srli_epi16(x, 8); }

KRV_INLINE IntVector SwapWordPairs(IntVector x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
}

// Reverses the bytes of every 32-bit lane.
KRV_INLINE IntVector SwapDwordBytes(IntVector x) { return SwapWordBytes(SwapWordPairs(x)); }

// Two 32-bit lanes of `first`, then two of `second`.
template <int kOrder>
KRV_INLINE IntVector PickDwords(IntVector first, IntVector second) {
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second), kOrder));
}

}  // namespace krv
