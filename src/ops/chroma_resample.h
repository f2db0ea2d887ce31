// Chroma resampling by a ratio of 1, 2 or 4.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ops/filter.h"
#include "ops/op_id.h"
#include "stage/conversion_table.h"

namespace krv {

inline constexpr int kChromaTaps = 4;
inline constexpr int kLargestChromaRatio = 4;

// Upsampling has a phase for each output of an input sample, downsampling a single one. Kernels read this block too.
struct ResampleHorizontalRowParams {
  std::array<Taps, kLargestChromaRatio> taps;
  FilterOutput output;
};
using ResampleHorizontalParams = ResampleHorizontalRowParams;

// Where a horizontal window starts, from the input sample that it refines or from the first of those that it merges.
constexpr int WindowStart(Resampling way, int ratio, int phase = 0) {
  if (way == Resampling::Up) return phase < ratio / 2 ? -2 : -1;
  return (ratio - kChromaTaps) / 2;
}

// The count is that of the input samples.
template <class T, Resampling kWay, int kRatio>
void HorizontalFilterRow(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
  const auto block = *static_cast<const ResampleHorizontalRowParams*>(params);
  constexpr bool kUp = kWay == Resampling::Up;
  for (ptrdiff_t x = 0; x < (kUp ? ptrdiff_t{count} * kRatio : count / kRatio); ++x) {
    const int phase = kUp ? x % kRatio : 0;
    const ptrdiff_t first = (kUp ? x / kRatio : x * kRatio) + WindowStart(kWay, kRatio, phase);
    const auto sample = [&](int k) { return ExtendedSample<T>(src[0], first + k, count); };
    StoreSample<T>(dst[0], x, Filter<kChromaTaps>(block.taps[phase], block.output, sample));
  }
}

inline constexpr RowFunction HorizontalUp2Filter8Row = HorizontalFilterRow<uint8_t, Resampling::Up, 2>;
inline constexpr RowFunction HorizontalUp2Filter16Row = HorizontalFilterRow<uint16_t, Resampling::Up, 2>;
inline constexpr RowFunction HorizontalUp4Filter8Row = HorizontalFilterRow<uint8_t, Resampling::Up, 4>;
inline constexpr RowFunction HorizontalUp4Filter16Row = HorizontalFilterRow<uint16_t, Resampling::Up, 4>;
inline constexpr RowFunction HorizontalDown2Filter8Row = HorizontalFilterRow<uint8_t, Resampling::Down, 2>;
inline constexpr RowFunction HorizontalDown2Filter16Row = HorizontalFilterRow<uint16_t, Resampling::Down, 2>;
inline constexpr RowFunction HorizontalDown4Filter8Row = HorizontalFilterRow<uint8_t, Resampling::Down, 4>;
inline constexpr RowFunction HorizontalDown4Filter16Row = HorizontalFilterRow<uint16_t, Resampling::Down, 4>;

void RegisterChromaFilters(ConversionTable& table);

// Pick, average and replicate: cheaper ways for 8-bit samples that no stage asks for.
void RegisterSimpleResampling(ConversionTable& table);

}  // namespace krv
