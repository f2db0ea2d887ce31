// The coefficients of a stage from RGB to YUV. On code values, and with no range mapping:
//
//   Y = weights . (R, G, B)     U = uScale * (B - Y) + chromaOffset     V = vScale * (R - Y) + chromaOffset
#pragma once

#include <cstdint>

#include "base/status.h"
#include "colour/matrix.h"
#include "convert/rgbyuv/fixed_sum.h"
#include "stage/conversion_request.h"

namespace krv {

struct RgbYuvParams {
  Vector3 weights;  // the destination's luma weights, with the change of primaries folded in
  float uScale;
  float vScale;

  bool fitsFixedLane;  // if not, the three sums mean nothing and the stage must run the float lane
  FixedSum<3> luma;
  FixedSum<1> u;
  FixedSum<1> v;

  int32_t depth;
  int32_t lower;
  int32_t lumaUpper;
  int32_t chromaUpper;
  int32_t chromaOffset;
};

// InvalidArgument when the primaries of either side are unusable.
Status BuildRgbYuvParams(RgbYuvParams& params, const ConversionRequest& request);

}  // namespace krv
