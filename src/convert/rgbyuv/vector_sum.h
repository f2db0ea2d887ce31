// FixedSum in SSE2 vectors, with exactly its results.
//
// Rounding down twice is rounding down once, so a sum of one term may divide its shifts as it likes. The terms of a
// longer sum are each rounded down before they meet.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "convert/rgbyuv/fixed_sum.h"
#include "kernels/common/lanes.h"

namespace krv {

inline IntVector ShiftCount(int32_t bits) { return _mm_cvtsi32_si128(bits); }

template <int kCount>
KRV_INLINE Lanes<int32_t, kCount> AddDwords(const Lanes<int32_t, kCount>& a, const Lanes<int32_t, kCount>& b) {
  return Map<int32_t>([](IntVector x, IntVector y) { return _mm_add_epi32(x, y); }, a, b);
}

// For 8-bit samples, in 16-bit lanes.
template <size_t kTerms>
struct VectorSum8 {
  struct Term {
    IntVector multiplier;
    IntVector preShift;

    KRV_INLINE IntVector operator()(IntVector x) const {
      return _mm_mulhi_epi16(_mm_sll_epi16(x, preShift), multiplier);
    }
  };

  Term terms[kTerms];
  IntVector rounding;
  IntVector postShift;

  static VectorSum8 Of(const FixedSum<kTerms>& sum) {
    VectorSum8 vectors{{}, SplatLanes<int16_t>(sum.rounding), ShiftCount(sum.postShift)};
    for (size_t i = 0; i < kTerms; ++i) {
      vectors.terms[i] = {SplatLanes<int16_t>(sum.terms[i].multiplier), ShiftCount(sum.terms[i].preShift)};
    }
    return vectors;
  }

  template <class... Vectors>
  KRV_INLINE IntVector operator()(Vectors... samples) const {
    static_assert(sizeof...(samples) == kTerms);
    const Term* term = terms;
    IntVector total = rounding;
    ((total = _mm_add_epi16(total, (*term++)(samples))), ...);
    return _mm_sra_epi16(total, postShift);
  }
};

// For deeper samples: signed words in, 32-bit lanes out. SSE2 has no signed product of 32-bit lanes, so each multiplier
// is cut into two signed words. It is halved first, lest the upper word overflow. That loses nothing: it came from a
// float, and its low six bits are zero.
template <size_t kTerms>
struct VectorSumDeep {
  struct Term {
    IntVector lowWord;
    IntVector highWordAndOne;
    IntVector addend;
    IntVector shift;

    template <int kCount>
    KRV_INLINE Lanes<int32_t, kCount> operator()(const Lanes<int16_t, kCount>& samples) const {
      const auto carry = [this](IntVector x) KRV_INLINE_LAMBDA { return _mm_mulhi_epi16(x, lowWord); };
      const auto finish = [this](IntVector sampleAndCarry) KRV_INLINE_LAMBDA {
        return _mm_sra_epi32(_mm_add_epi32(_mm_madd_epi16(sampleAndCarry, highWordAndOne), addend), shift);
      };
      return Map<int32_t>(finish, As<int32_t>(Zip(samples, Map<int16_t>(carry, samples))));
    }
  };

  Term terms[kTerms];
  IntVector postShift;

  // The sum will be given its samples less `centre`, which is 0 or half the range of a word.
  static VectorSumDeep Of(const FixedSum<kTerms>& sum, int32_t centre = 0) {
    VectorSumDeep vectors{{}, ShiftCount(sum.postShift)};
    for (size_t i = 0; i < kTerms; ++i) {
      const int32_t half = sum.terms[i].multiplier / 2;
      const auto low = static_cast<int16_t>(half);
      const int32_t shift = 15 - sum.terms[i].preShift;
      const auto restored = static_cast<int32_t>(int64_t{centre} * half >> 16);
      vectors.terms[i] = {SplatLanes<int16_t>(low),
                          _mm_unpacklo_epi16(SplatLanes<int16_t>((half - low) >> 16), SplatLanes<int16_t>(1)),
                          _mm_set1_epi32(restored + (i == 0 ? sum.rounding << shift : 0)),
                          ShiftCount(kTerms == 1 ? shift + sum.postShift : shift)};
    }
    return vectors;
  }

  template <int kCount, class... More>
  KRV_INLINE Lanes<int32_t, kCount> operator()(const Lanes<int16_t, kCount>& first, const More&... more) const {
    static_assert(1 + sizeof...(more) == kTerms);
    if constexpr (kTerms == 1) {
      return terms[0](first);
    } else {
      const Term* term = terms;
      Lanes<int32_t, kCount> total = (*term)(first);
      ((total = AddDwords(total, (*++term)(more))), ...);
      return Map<int32_t>([this](IntVector x) KRV_INLINE_LAMBDA { return _mm_sra_epi32(x, postShift); }, total);
    }
  }
};

}  // namespace krv
