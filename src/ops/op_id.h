// The ids of the operations in the OpBank, and how a stage's id follows from its planes.
#pragma once

#include <bit>
#include <cstdint>

#include "base/arithmetic.h"
#include "format/format_description.h"
#include "stage/conversion_table.h"

namespace krv {

// Operations that exist for bytes and, under the next id, for 16-bit words.
inline constexpr OpId kOpScalerVertical{136};
inline constexpr OpId kOpScalerHorizontal{138};
inline constexpr OpId kOpColourMatrix{141};
inline constexpr OpId kOpBrightness{143};
inline constexpr OpId kOpSharpen{145};
inline constexpr OpId kOpOverlay{147};

inline constexpr OpId kOpRowCopy{140};

constexpr OpId AtDepth(OpId op, int32_t depth) { return OpId{static_cast<int32_t>(op) + (IsDeep(depth) ? 1 : 0)}; }

// The pipeline always asks for exact products.
enum class LevelMapProducts : uint8_t { Narrow, Exact };

// Ids 0 to 7.
constexpr OpId LevelMapOp(int32_t inputDepth, int32_t outputDepth, LevelMapProducts products) {
  return OpId{(IsDeep(inputDepth) ? 4 : 0) + (IsDeep(outputDepth) ? 2 : 0) + static_cast<int32_t>(products)};
}

// At ratio 1 all four codes name the three-row filter.
enum class TapCode : uint8_t { Pick, Average, ThreeTaps, Filter };

// Ratio 1 counts as Up.
enum class Resampling : uint8_t { Down, Up };

// Ids 8 to 135. The ratio is 1, 2, 4 or 8.
constexpr OpId ResampleOp(Direction direction, Resampling way, uint32_t ratio, int32_t depth, TapCode taps) {
  return OpId{8 + 64 * static_cast<int32_t>(direction) + 32 * static_cast<int32_t>(way) + 8 * std::countr_zero(ratio) +
              (IsDeep(depth) ? 4 : 0) + static_cast<int32_t>(taps)};
}

// Registers an operation's row and its SSE2 kernel.
template <class Kernel>
void AddOp(ConversionTable& table, OpId op, RowFunction row) {
  SetRow(table.Op(op), Lane::Direct, row);
  SetKernel<Kernel>(table.Op(op), Lane::Direct);
}

}  // namespace krv
