// The scales between Y32F and the levels of the integer format on the other side.
#pragma once

#include "format/layouts.h"
#include "stage/conversion_request.h"

namespace krv {

// The ranges of Y32F's samples, in the order Y, V, U.
inline constexpr Colour<float> kFloatYuvMinimum{0.0F, -0.5F, -0.5F};
inline constexpr Colour<float> kFloatYuvMaximum{1.0F, 0.5F, 0.5F};

struct FloatYuvScale {
  float scale;   // the codes from black to white, both included, as 16 bits count them
  float zero;    // the code of 0.0: black for luma, neutral for chroma
  float offset;  // `zero` and the addend that makes truncation round
  float black;
  float white;
};

struct FloatYuvScaleRowParams {
  Colour<FloatYuvScale> components;
};

// The kernels' rounding addend is short of a half by half a step of the scale.
struct FloatYuvScaleParams {
  Colour<FloatYuvScale> components;
};

void BuildFloatYuvScaleRowParams(FloatYuvScaleRowParams& params, const ConversionRequest& request);
void BuildFloatYuvScaleParams(FloatYuvScaleParams& params, const ConversionRequest& request);

}  // namespace krv
