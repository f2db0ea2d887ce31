// The one scalar loop of the 4:4:4 conversions: a source layout, a core and a sink layout (format/layouts.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "format/layouts.h"
#include "kernels/common/core.h"
#include "stage/conversion_table.h"

namespace krv {

// The core maps one Colour to another. Alpha passes around it: carried when both layouts have it, else opaque.
template <class SourceLayout, class Core, class SinkLayout>
struct Row {
  using Source = SourceLayout;
  using Sink = SinkLayout;
  static constexpr int32_t kGranularity = 1;

  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* params) {
    // Local copies: stores through dst could alias the block and the pointer arrays.
    const Core core = MakeCore<Core>(params);
    std::array<uint8_t*, Sink::kPlanes> to;
    std::array<const uint8_t*, Source::kPlanes> from;
    std::copy_n(dst, to.size(), to.begin());
    std::copy_n(src, from.size(), from.begin());

    for (ptrdiff_t x = 0; x < count; ++x) {
      const auto pixel = Source::Load(from.data(), x);
      Sink::Store(to.data(), x, {core(pixel.colour), pixel.alpha});
    }
  }
};

// The entry of a row or kernel whose two layouts each stand for one format.
template <class Routine>
ConversionEntry& EntryOf(ConversionTable& table) {
  static_assert(Routine::Source::kFormat != kNoFormat && Routine::Sink::kFormat != kNoFormat);
  return table.Pair(Routine::Source::kFormat, Routine::Sink::kFormat);
}

template <class... Rows>
void AddRows(ConversionTable& table, Lane lane) {
  (SetRow(EntryOf<Rows>(table), lane, Rows::Run, Rows::kGranularity), ...);
}

template <class... Kernels>
void AddKernels(ConversionTable& table, Lane lane) {
  (SetKernel<Kernels>(EntryOf<Kernels>(table), lane), ...);
}

}  // namespace krv
