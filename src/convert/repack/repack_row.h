// The scalar loops of the conversions that change no value.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/row.h"
#include "format/subsampled_layouts.h"

namespace krv {

struct SameColour {
  Colour<int32_t> operator()(const Colour<int32_t>& colour) const { return colour; }
};

template <class Source, class Sink>
using RepackRow = Row<Source, SameColour, Sink>;

// Between two layouts of the same subsampling. A last group that the row does not fill is completed with zeros.
template <class SourceLayout, class SinkLayout, int kMultiple = 2>
struct SiteRow {
  using Source = SourceLayout;
  using Sink = SinkLayout;
  static constexpr int32_t kGranularity = kMultiple;

  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* /*params*/) {
    // Local copies: stores through dst could alias the pointer arrays.
    std::array<uint8_t*, Sink::kPlanes> to;
    std::array<const uint8_t*, Source::kPlanes> from;
    std::copy_n(dst, to.size(), to.begin());
    std::copy_n(src, from.size(), from.begin());

    const int32_t sites = count / Source::kShare;
    const ptrdiff_t batches = sites / kBatch;
    for (ptrdiff_t batch = 0; batch < batches; ++batch) Move(to.data(), from.data(), batch, kBatch);
    if (sites % kBatch > 0) Move(to.data(), from.data(), batches, sites % kBatch);
  }

 private:
  // The fewest sites that make whole groups on both sides.
  static constexpr int kBatch = std::max(Source::kGroupSites, Sink::kGroupSites);
  static_assert(kBatch % Source::kGroupSites == 0 && kBatch % Sink::kGroupSites == 0);

  [[gnu::always_inline]] static void Move(Planes dst, ConstPlanes src, ptrdiff_t batch, int count) {
    const auto groupOf = [batch](int k, int groupSites) { return batch * (kBatch / groupSites) + k / groupSites; };
    std::array<Site<Source::kShare>, kBatch> sites{};
    for (int k = 0; k < count; ++k)
      sites[k] = Source::Load(src, groupOf(k, Source::kGroupSites), k % Source::kGroupSites);
    for (int k = 0; k < count; k += Sink::kGroupSites) Sink::Store(dst, groupOf(k, Sink::kGroupSites), &sites[k]);
  }
};

}  // namespace krv
