/*
 * Converts real coefficients into integer multipliers with shifts. FixedPointShift finds the
 * largest scaling that fits a range, and ToFixedPoint divides the total shift into a part before
 * and a part after the multiplication.
 */
#include "colour/fixed_point.h"

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"

namespace krv {
namespace {

constexpr int32_t kLargestShift = 127;

constexpr int32_t LargestMultiplier(int32_t depth) { return IsDeep(depth) ? INT32_MAX : INT16_MAX; }
constexpr int32_t SmallestMultiplier(int32_t depth) { return IsDeep(depth) ? INT32_MIN : INT16_MIN; }

FixedCoefficient ToFixedPoint(float value, int32_t depth) {
  const int32_t preShiftLimit = IsDeep(depth) ? 15 : 7;  // what a sample leaves free of its signed lane
  const int32_t shiftCap = MultiplierBits(depth) + preShiftLimit;
  const int32_t shift = std::min(MultiplierShift(value, depth), shiftCap);
  // Once shift exceeds MultiplierBits, each further bit is taken from preShift, which holds
  // postShift at preShiftLimit.
  const int32_t preShift = std::min(shiftCap - shift, preShiftLimit);
  const int32_t postShift = shift + preShift - MultiplierBits(depth);
  return {FixedMultiplier(value, shift, depth), preShift, postShift, RoundingFor(postShift)};
}

}  // namespace

// For hi = 127, lo = -128 and value 1, 64.5 fits at n = 6 but 128.5 does not at n = 7, so the
// result is 6. A value that does not fit unscaled gives -1, and 0 gives kLargestShift.
int32_t FixedPointShift(int32_t hi, int32_t lo, float value) {
  float scaled = value;
  for (int32_t n = 0; n <= kLargestShift; ++n, scaled *= 2) {
    const double unrounded = scaled + 0.5F;
    // The bounds are one wider because truncation drops the fraction: 127.9 still becomes 127.
    // Doubles keep hi + 1 from overflowing at INT32_MAX.
    const bool truncatesInside = unrounded > lo - 1.0 && unrounded < hi + 1.0;
    if (!truncatesInside) return n - 1;
  }
  return kLargestShift;
}

int32_t MultiplierShift(float value, int32_t depth) {
  return FixedPointShift(LargestMultiplier(depth), SmallestMultiplier(depth), value);
}

int32_t FixedMultiplier(float value, int32_t shift, int32_t depth) {
  // The search rounds where this truncates, so a negative value can land one below the range.
  return static_cast<int32_t>(
      Clamp<double>(std::ldexp(value, shift), SmallestMultiplier(depth), LargestMultiplier(depth)));
}

FixedMatrix MatrixToFixedPoint(const Matrix& matrix, int32_t depth) {
  FixedMatrix fixed;
  for (size_t r = 0; r < matrix.size(); ++r) {
    for (size_t c = 0; c < matrix[r].size(); ++c) fixed[r][c] = ToFixedPoint(matrix[r][c], depth);
  }
  return fixed;
}

}  // namespace krv
