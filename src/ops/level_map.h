// The level maps, which take one plane from one range and depth to another:
//
//   out = min(((max(in - lo, 0) * mul + rounding) >> shift) + offset, max)
#pragma once

#include <cstdint>

#include "kernels/common/vector_math.h"
#include "ops/level_map_avx2.h"
#include "stage/conversion_table.h"

namespace krv {

inline constexpr int32_t kLargestLevelMapShift = 16;

struct LevelMapRowParams {
  uint16_t lo;
  uint16_t offset;
  uint16_t max;
  uint16_t mul;
  uint16_t rounding;  // below 2^shift
  uint16_t shift;
};

// All kernels stay in 16-bit lanes.
struct LevelMapParams {
  // The levels in bytes, for the sides that have 8-bit samples.
  IntVector loBytes;
  IntVector offsetBytes;
  IntVector maxBytes;

  IntVector lo;
  IntVector headroom;           // 65535 - max
  IntVector offsetAndHeadroom;  // a sum with it saturates where the sum with the offset passes max

  // For products that fit a word, or of which only the high word counts.
  IntVector mul;
  IntVector rounding;
  IntVector shift;
  IntVector prerounding;  // the rounding in input codes
  bool byteProductsFitWords;
  bool productsBelowOne;  // mul is below 2^shift, so the whole part is 0

  // For exact products: mul / 2^shift as a whole part and a 16-bit fraction.
  IntVector whole;
  IntVector fraction;
  IntVector wholeLimit;  // the largest sample whose product with `whole` fits a word, less 32768
  IntVector carryLimit;  // the largest low word of a product with `fraction` that rounds down, less 32768
};

void FillLevelMapParams(LevelMapParams& block, const LevelMapRowParams& params);
void FillLevelMapParamsAvx2(LevelMapParamsAvx2& block, const LevelMapRowParams& params);

void RegisterLevelMapRows(ConversionTable& table);
void RegisterLevelMapKernels(ConversionTable& table);

}  // namespace krv
