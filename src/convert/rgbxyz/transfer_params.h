// The records of the stages between RGB and X'Y'Z': a table from codes to linear light, a matrix, and a table from
// linear light to codes. The RGB side is always BT.709 with D65 white, whatever the frames say.
#pragma once

#include <array>
#include <cstdint>

#include "base/status.h"
#include "colour/matrix.h"
#include "stage/conversion_request.h"

namespace krv {

// Linear light has reference white at kLinearWhite, on both sides of the matrix.
struct FloatTransfer {
  const float* decodeLut;
  Matrix matrix;
  const float* encodeLut;
};

// Each row of the matrix has as many fraction bits as it has room for, and its shift brings it to the EncodeLut's
// scale.
struct FixedTransfer {
  const uint16_t* decodeLut;
  std::array<std::array<uint16_t, 3>, 3> magnitudes;
  std::array<int32_t, 3> rowShifts;
  const uint16_t* encodeLut;
};

// The tables suit only the lane that the request asked for.
struct RgbXyzParams {
  static constexpr bool fitsFixedLane = true;
  FloatTransfer floatLane;
  FixedTransfer fixedLane;
};

struct XyzRgbParams {
  static constexpr bool fitsFixedLane = false;  // no set-up builds 16-bit tables for this direction
  FloatTransfer transfer;
  float outputMaximum;
};

// Both bring the request's tables up to date, which must be allocated. InvalidArgument when the white luminance in use
// is negative or not finite.
Status BuildRgbXyzParams(RgbXyzParams& params, const ConversionRequest& request);
Status BuildXyzRgbParams(XyzRgbParams& params, const ConversionRequest& request);

}  // namespace krv
