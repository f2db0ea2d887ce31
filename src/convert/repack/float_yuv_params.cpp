#include "convert/repack/float_yuv_params.h"

#include "base/arithmetic.h"
#include "format/format.h"

namespace krv {
namespace {

// Y32F is written from 16 bits, where black to white spans white + 1 - black codes of 16 bits. Every depth takes that
// span, counted in its own codes, so that a code read back is the code written: 8-bit limited luma spans
// 56,065 / 256 = 219.0039 codes, not 220. In full range the span is 2^depth at every depth.
float SpanOf(int32_t black, int32_t white, int32_t depth) {
  const int32_t widening = kMaxDepth - depth;
  const int32_t white16 = white == MaxCode(depth) ? MaxCode(kMaxDepth) : white << widening;
  return static_cast<float>(white16 + 1 - (black << widening)) / static_cast<float>(1 << widening);
}

// Both chroma components take the levels of the first.
FloatYuvScale ScaleOf(const ConversionRequest& request, int component) {
  const int levels = component == kY ? kY : kV;
  const auto black = static_cast<float>(request.black[levels]);
  const auto white = static_cast<float>(request.white[levels]);
  const float zero = component == kY ? black : static_cast<float>(NeutralChroma(request.depth));
  return {.scale = SpanOf(request.black[levels], request.white[levels], request.depth),
          .zero = zero,
          .offset = zero + 0.5F,
          .black = black,
          .white = white};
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
