// Table lookups in the kernels. SSE2 has no gather, so they go one lane at a time and take most of a kernel's time.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernels/common/vector_layouts.h"

namespace krv {

// Moving half a vector to a general register and cutting it up there is quicker than extracting each lane.
template <class Index, int kCount>
KRV_INLINE size_t IndexAt(const Lanes<Index, kCount>& indexes, int lane) {
  constexpr int kBits = 8 * int{sizeof(Index)};
  constexpr int kPerHalf = 64 / kBits;
  const auto half = static_cast<uint64_t>(indexes[lane / kPerHalf / 2][lane / kPerHalf % 2]);
  return static_cast<std::make_unsigned_t<Index>>(half >> (lane % kPerHalf * kBits));
}

template <class Index, int kCount>
KRV_INLINE Lanes<float, kCount> LookUp(const float* table, const Lanes<Index, kCount>& indexes) {
  return Generate<float, kCount>([&](int i) KRV_INLINE_LAMBDA {
    const auto at = [&](int lane) KRV_INLINE_LAMBDA { return table[IndexAt(indexes, 4 * i + lane)]; };
    return _mm_setr_ps(at(0), at(1), at(2), at(3));
  });
}

template <class Index, int kCount>
KRV_INLINE Lanes<uint16_t, kCount> LookUp(const uint16_t* table, const Lanes<Index, kCount>& indexes) {
  static_assert(kCount % 8 == 0);
  return Generate<uint16_t, kCount>([&](int i) KRV_INLINE_LAMBDA {
    const auto at = [&](int lane) KRV_INLINE_LAMBDA { return table[IndexAt(indexes, 8 * i + lane)]; };
    IntVector entries = _mm_cvtsi32_si128(at(0));
    entries = _mm_insert_epi16(entries, at(1), 1);
    entries = _mm_insert_epi16(entries, at(2), 2);
    entries = _mm_insert_epi16(entries, at(3), 3);
    entries = _mm_insert_epi16(entries, at(4), 4);
    entries = _mm_insert_epi16(entries, at(5), 5);
    entries = _mm_insert_epi16(entries, at(6), 6);
    return _mm_insert_epi16(entries, at(7), 7);
  });
}

template <class T, class Index, int kPixels>
KRV_INLINE ColourLanes<T, kPixels> LookUp(const T* table, const ColourLanes<Index, kPixels>& indexes) {
  return {LookUp(table, indexes[0]), LookUp(table, indexes[1]), LookUp(table, indexes[2])};
}

}  // namespace krv
