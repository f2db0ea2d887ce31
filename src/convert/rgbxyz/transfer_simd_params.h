// The records between RGB and X'Y'Z' as the kernels read them: every value across a vector. Each block serves both
// directions.
#pragma once

#include <cstdint>

#include "convert/rgbxyz/transfer_params.h"
#include "kernels/common/vector_math.h"

namespace krv {

struct XyzTransferParamsFloat {
  FloatVector matrix[kColourComponents][kColourComponents];
  const float* decodeLut;
  const float* encodeLut;
  FloatVector outputMaximum;  // only from X'Y'Z'
};

// No set-up builds it for the direction from X'Y'Z', whose entries force the float lane.
struct XyzTransferParamsFixed {
  IntVector magnitudes[kColourComponents][kColourComponents];  // in words; the cores know the signs
  IntVector rowShifts[kColourComponents];
  const uint16_t* decodeLut;
  const uint16_t* encodeLut;
  IntVector limit;  // only from X'Y'Z': the EncodeLut's last index, in words
};

void BuildRgbXyzSimdParams(XyzTransferParamsFloat& block, const RgbXyzParams& params);
void BuildRgbXyzSimdParams(XyzTransferParamsFixed& block, const RgbXyzParams& params);
void BuildXyzRgbSimdParams(XyzTransferParamsFloat& block, const XyzRgbParams& params);

}  // namespace krv
