#include "convert/repack/float_yuv_params.h"

#include "base/arithmetic.h"

namespace krv {
namespace {

// Both chroma components take the levels of the first.
FloatYuvScale ScaleOf(const ConversionRequest& request, int component) {
  const int levels = component == kY ? kY : kV;
  const auto black = static_cast<float>(request.black[levels]);
  const auto white = static_cast<float>(request.white[levels]);
  const float zero = component == kY ? black : static_cast<float>(NeutralChroma(request.depth));
  return {.scale = white + 1 - black, .zero = zero, .offset = zero + 0.5F, .black = black, .white = white};
}

}  // namespace

void BuildFloatYuvScaleRowParams(FloatYuvScaleRowParams& params, const ConversionRequest& request) {
  for (int c = 0; c < kColourComponents; ++c) params.components[c] = ScaleOf(request, c);
}

void BuildFloatYuvScaleParams(FloatYuvScaleParams& params, const ConversionRequest& request) {
  for (int c = 0; c < kColourComponents; ++c) {
    FloatYuvScale component = ScaleOf(request, c);
    component.offset = component.zero + 0.5F * (component.white - component.black) / component.scale;
    params.components[c] = component;
  }
}

}  // namespace krv
