// Scaling by any ratio with eight Lanczos-3 taps. With the two sizes reduced to `in` and `out`, the filter repeats
// after `out` outputs, which have consumed `in` inputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ops/filter.h"
#include "stage/conversion_table.h"

namespace krv {

// The phases of a cycle, which may be several of the filter's.
struct ScalerCycle {
  const Taps* taps;
  const int32_t* firstIndex;  // of each phase's window, from the cycle's first input
  int32_t phaseCount;
  int64_t inputsPerCycle;
  int32_t inputCount;  // of the whole row
  FilterOutput output;
};

using ScalerHorizontalRowParams = ScalerCycle;

// The most outputs that a kernel makes in a step, and the furthest that a window reaches beyond the row.
inline constexpr int32_t kScalerStep = 16;
inline constexpr int32_t kScalerMargin = kScalerTaps;

struct ScalerHorizontalParams {
  ScalerCycle cycle;    // of whole steps, or else of the whole row
  int16_t* edgeBuffer;  // room for the row and both its margins
};

// The count is that of the output samples.
template <class T>
void ScalerHorizontalRow(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
  const auto block = *static_cast<const ScalerHorizontalRowParams*>(params);
  for (int32_t x = 0; x < count; ++x) {
    const int32_t phase = x % block.phaseCount;
    const int64_t first = x / block.phaseCount * block.inputsPerCycle + block.firstIndex[phase];
    const auto sample = [&](int k) { return ExtendedSample<T>(src[0], first + k, block.inputCount); };
    StoreSample<T>(dst[0], x, Filter<kScalerTaps>(block.taps[phase], block.output, sample));
  }
}

inline constexpr RowFunction ScalerHorizontal8Row = ScalerHorizontalRow<uint8_t>;
inline constexpr RowFunction ScalerHorizontal16Row = ScalerHorizontalRow<uint16_t>;

void RegisterScaler(ConversionTable& table);

}  // namespace krv
