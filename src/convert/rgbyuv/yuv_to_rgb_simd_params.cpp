/*
 * Spreads the scalar YUV to RGB coefficients across SSE2 vectors, filling one fixed-point form by
 * depth, or the whole float block at once.
 */
#include "convert/rgbyuv/yuv_to_rgb_simd_params.h"

#include "base/arithmetic.h"

namespace krv {
namespace {

// Serves both forms, which differ only in their sum and level types. The sums are built with no
// centre, because the cores take the bias off U and V first and so hand over signed chroma. A bias
// of 32768 would wrap to -32768 in a word, but the 16-bit subtraction wraps too: 40000 still gives
// 7232.
template <template <size_t> class Sum, class Levels>
void Fill(YuvRgbParamsFixed::Form<Sum, Levels>& form, const YuvRgbParams& params) {
  form = {.chromaBias = SplatLanes<int16_t>(params.chromaBias),
          .red = Sum<1>::Of(params.red),
          .green = Sum<2>::Of(params.green),
          .blue = Sum<1>::Of(params.blue),
          .levels = Levels::Of(params.lower, params.upper)};
}

}  // namespace

void BuildYuvRgbSimdParams(YuvRgbParamsFixed& block, const YuvRgbParams& params) {
  if (IsDeep(params.depth)) {
    Fill(block.formDeep, params);
  } else {
    Fill(block.form8, params);
  }
}

void BuildYuvRgbSimdParams(YuvRgbParamsFloat& block, const YuvRgbParams& params) {
  block = {.chromaBias = _mm_set1_ps(params.chromaBias),
           .vToR = _mm_set1_ps(params.vToR),
           .uToG = _mm_set1_ps(params.uToG),
           .vToG = _mm_set1_ps(params.vToG),
           .uToB = _mm_set1_ps(params.uToB),
           .levels8 = ByteLevels::Of(params.lower, params.upper),
           .levels = FloatLevels::Of(params.lower, params.upper)};
}

}  // namespace krv
