// The coefficients of a stage from YUV to RGB. On code values, with no range mapping and with U and V less chromaBias:
//
//   R = Y + vToR * V     G = Y + uToG * U + vToG * V     B = Y + uToB * U
#pragma once

#include <cstdint>

#include "base/status.h"
#include "convert/rgbyuv/fixed_sum.h"
#include "stage/conversion_request.h"

namespace krv {

struct YuvRgbParams {
  float vToR;
  float uToG;
  float vToG;
  float uToB;

  bool fitsFixedLane;  // if not, the three sums mean nothing and the stage must run the float lane
  FixedSum<1> red;     // of V
  FixedSum<2> green;   // of U and V
  FixedSum<1> blue;    // of U

  int32_t depth;
  int32_t lower;
  int32_t upper;
  int32_t chromaBias;
};

// InvalidArgument when the primaries of either side are unusable, or the source's luma weights leave nothing to green.
Status BuildYuvRgbParams(YuvRgbParams& params, const ConversionRequest& request);

}  // namespace krv
