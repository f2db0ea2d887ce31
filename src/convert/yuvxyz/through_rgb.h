// Joins two cores at R'G'B', each with its half of a record from yuv_xyz_params.h.
#pragma once

#include "kernels/common/vector_layouts.h"

namespace krv {

template <class Record, class ToRgb, class FromRgb>
struct ThroughRgb {
  using Params = Record;
  ToRgb toRgb;
  FromRgb fromRgb;

  explicit ThroughRgb(const Params& params) : toRgb{params.toRgb}, fromRgb{params.fromRgb} {}

  auto operator()(const Colour<int32_t>& colour) const { return fromRgb(toRgb(colour)); }
};

// The same for vector cores. R'G'B' passes between them in lanes of type Between.
template <class Block, class ToRgb, class Between, class FromRgb>
struct ThroughRgbVector {
  using Params = Block;
  using Input = typename ToRgb::Input;
  ToRgb toRgb;
  FromRgb fromRgb;

  explicit ThroughRgbVector(const Params& params) : toRgb{params.toRgb}, fromRgb{params.fromRgb} {}

  template <int kPixels>
  KRV_INLINE auto operator()(const ColourLanes<Input, kPixels>& colour) const {
    return fromRgb(Convert<Between>(toRgb(colour)));
  }
};

}  // namespace krv
