// The sums of products that the fixed-point lane of the RGB and YUV matrices is made of.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "base/arithmetic.h"
#include "colour/fixed_point.h"

namespace krv {

// The high half of (sample << preShift) * multiplier.
struct FixedTerm {
  int32_t multiplier;
  int32_t preShift;
};

// (the sum of the terms + rounding) >> postShift. A postShift below 1 marks coefficients too large for this form.
template <size_t kTerms>
struct FixedSum {
  std::array<FixedTerm, kTerms> terms;
  int32_t postShift;
  int32_t rounding;
};

// How a sum uses the bits of its lane.
struct SumFormat {
  int32_t fractionBits;  // of the terms, unless that would take a larger pre-shift than the next
  int32_t preShiftLimit;
};

// Brings all terms to one scale, which the largest coefficient sets. A coefficient that cannot move a sample by a
// code gets no term where it would need a negative pre-shift; any other keeps at pre-shift 0 the bits that show of it.
template <size_t kTerms>
FixedSum<kTerms> ToFixedSum(const std::array<float, kTerms>& coefficients, SumFormat format, int32_t depth) {
  const int32_t multiplierBits = MultiplierBits(depth);
  FixedSum<kTerms> sum{};
  sum.postShift = format.fractionBits;
  for (const float coefficient : coefficients) {
    const int32_t finest = MultiplierShift(coefficient, depth) + format.preShiftLimit - multiplierBits;
    sum.postShift = std::min(sum.postShift, finest);
  }
  sum.rounding = RoundingFor(sum.postShift);
  const int32_t scale = multiplierBits + sum.postShift;
  for (size_t i = 0; i < kTerms; ++i) {
    const float coefficient = coefficients[i];
    const int32_t shift = MultiplierShift(coefficient, depth);
    if (shift <= scale) {
      sum.terms[i] = {FixedMultiplier(coefficient, shift, depth), scale - shift};
    } else if (std::abs(coefficient) * MaxCode(depth) >= 1) {
      sum.terms[i] = {FixedMultiplier(coefficient, scale, depth), 0};
    }
  }
  return sum;
}

// Word is int16_t for 8-bit samples and int32_t for deeper ones. The shifted sample must fit it.
template <class Word>
constexpr int32_t HighProduct(int64_t shiftedSample, int32_t multiplier) {
  return static_cast<int32_t>(shiftedSample * multiplier >> (std::numeric_limits<Word>::digits + 1));
}

template <class Word, size_t kTerms>
constexpr int32_t Evaluate(const FixedSum<kTerms>& sum, const std::array<int32_t, kTerms>& samples) {
  int32_t total = sum.rounding;
  for (size_t i = 0; i < kTerms; ++i) {
    total += HighProduct<Word>(samples[i] << sum.terms[i].preShift, sum.terms[i].multiplier);
  }
  return total >> sum.postShift;
}

}  // namespace krv
