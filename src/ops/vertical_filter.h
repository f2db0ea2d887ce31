// The vertical filters of chroma resampling and of the scaler. Each output row is a weighted sum of its window's rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/aligned_memory.h"
#include "base/status.h"
#include "ops/filter.h"
#include "stage/stage_node.h"

namespace krv {

// One phase. Spreading eight taps over vectors costs next to nothing for a row, so kernels read this block too, and a
// scaler with a thousand phases stays small.
struct VerticalFilterParams {
  Taps taps;
  FilterOutput output;
};
using ResampleVerticalRowParams = VerticalFilterParams;
using ResampleVerticalParams = VerticalFilterParams;
using ScalerVerticalRowParams = VerticalFilterParams;
using ScalerVerticalParams = VerticalFilterParams;

// A filter as it would run on a progressive picture: phase p reads `window` rows from anchors[p] + firstOffset on, and
// after the last phase all moves on by rowsPerCycle.
struct VerticalFilter {
  int32_t window;
  int32_t firstOffset;
  int32_t rowsPerCycle;
  std::span<const int32_t> anchors;
  const Taps* taps;  // of each phase
  FilterOutput output;
};

// Which rows the filter takes for its picture.
enum class FieldUse : uint8_t {
  Progressive,
  EvenField,
  OddField,
  BothFields,  // each field makes its own half of the output rows
};

Status SetupVerticalFilter(StageNode& node, const Allocator& allocator, const VerticalFilter& filter, FieldUse fields);

template <class T, int kTaps>
void VerticalFilterRow(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
  const auto [taps, output] = *static_cast<const VerticalFilterParams*>(params);
  for (ptrdiff_t x = 0; x < count; ++x) {
    StoreSample<T>(dst[0], x, Filter<kTaps>(taps, output, [&](int k) { return LoadSample<T>(src[k], x); }));
  }
}

inline constexpr RowFunction VerticalFilter3Tap8Row = VerticalFilterRow<uint8_t, 3>;
inline constexpr RowFunction VerticalFilter3Tap16Row = VerticalFilterRow<uint16_t, 3>;
inline constexpr RowFunction VerticalFilter4Tap8Row = VerticalFilterRow<uint8_t, 4>;
inline constexpr RowFunction VerticalFilter4Tap16Row = VerticalFilterRow<uint16_t, 4>;
inline constexpr RowFunction ScalerVertical8Row = VerticalFilterRow<uint8_t, kScalerTaps>;
inline constexpr RowFunction ScalerVertical16Row = VerticalFilterRow<uint16_t, kScalerTaps>;

}  // namespace krv
