// Turns single-precision coefficients into integers with shifts.
#pragma once

#include <array>
#include <cstdint>

#include "colour/matrix.h"

namespace krv {

// The largest n up to 127 for which value * 2^n + 0.5, truncated, lies in [lo, hi]; -1 when there is none.
int32_t FixedPointShift(int32_t hi, int32_t lo, float value);

// Rows multiply 8-bit samples by 16-bit multipliers and deeper ones by 32-bit multipliers, keeping the high half.
constexpr int32_t MultiplierBits(int32_t depth) { return depth > 8 ? 32 : 16; }

// The fraction bits with which a coefficient fills its multiplier.
int32_t MultiplierShift(float value, int32_t depth);

// value * 2^shift, truncated and kept inside the multiplier's width.
int32_t FixedMultiplier(float value, int32_t shift, int32_t depth);

// Half of what a right shift drops.
constexpr int32_t RoundingFor(int32_t shift) { return shift >= 1 ? 1 << (shift - 1) : 0; }

// sample * value = (high half of ((sample << preShift) * coefficient) + rounding) >> postShift.
// A postShift below 1 marks a value too large for this form.
struct FixedCoefficient {
  int32_t coefficient;
  int32_t preShift;
  int32_t postShift;
  int32_t rounding;
};

using FixedMatrix = std::array<std::array<FixedCoefficient, 3>, 3>;

FixedMatrix MatrixToFixedPoint(const Matrix& matrix, int32_t depth);

}  // namespace krv
