// The SSE2 arithmetic from Y, V, U to R, G, B. The fixed-point cores equal their rows. The float cores round ties to
// even, and their green takes its V term before its U term.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "convert/rgbyuv/yuv_to_rgb_simd_params.h"
#include "kernels/common/vector_layouts.h"

namespace krv {

struct YuvToRgbVectorFixed8 {
  using Params = YuvRgbParamsFixed;
  using Input = int16_t;
  Params::Form8 form;

  explicit YuvToRgbVectorFixed8(const Params& params) : form(params.form8) {}

  template <int kPixels>
  KRV_INLINE ColourLanes<uint8_t, kPixels> operator()(const ColourLanes<Input, kPixels>& in) const {
    const auto matrix = [this](const Colour<IntVector>& yuv) KRV_INLINE_LAMBDA -> Colour<IntVector> {
      const IntVector u = _mm_sub_epi16(yuv[kU], form.chromaBias);
      const IntVector v = _mm_sub_epi16(yuv[kV], form.chromaBias);
      return {_mm_add_epi16(yuv[kY], form.red(v)), _mm_add_epi16(yuv[kY], form.green(u, v)),
              _mm_add_epi16(yuv[kY], form.blue(u))};
    };
    const auto [r, g, b] = MapColour<int16_t>(matrix, in);
    return {form.levels.Codes(r), form.levels.Codes(g), form.levels.Codes(b)};
  }
};

// Unlike the rows it takes the bias off in 16 bits. That shows only in a sample 32768 or more above the bias, which
// needs stray bits above its depth.
struct YuvToRgbVectorFixedDeep {
  using Params = YuvRgbParamsFixed;
  using Input = uint16_t;
  Params::FormDeep form;

  explicit YuvToRgbVectorFixedDeep(const Params& params) : form(params.formDeep) {}

  template <int kPixels>
  KRV_INLINE ColourLanes<uint16_t, kPixels> operator()(const ColourLanes<Input, kPixels>& yuv) const {
    const auto unbias = [this](IntVector x) KRV_INLINE_LAMBDA { return _mm_sub_epi16(x, form.chromaBias); };
    const auto u = Map<int16_t>(unbias, yuv[kU]);
    const auto v = Map<int16_t>(unbias, yuv[kV]);
    const auto y = Convert<int32_t>(FlipCentre<int16_t>(yuv[kY]));
    return {form.levels.Codes(AddDwords(y, form.red(v))), form.levels.Codes(AddDwords(y, form.green(u, v))),
            form.levels.Codes(AddDwords(y, form.blue(u)))};
  }
};

// R, G and B before they are rounded or clamped.
template <int kPixels>
KRV_INLINE ColourLanes<float, kPixels> UnroundedRgb(const YuvRgbParamsFloat& params,
                                                    const ColourLanes<float, kPixels>& in) {
  const auto matrix = [&](const Colour<FloatVector>& yuv) KRV_INLINE_LAMBDA -> Colour<FloatVector> {
    const FloatVector y = yuv[kY];
    const FloatVector u = yuv[kU] - params.chromaBias;
    const FloatVector v = yuv[kV] - params.chromaBias;
    return {y + params.vToR * v, y + params.vToG * v + params.uToG * u, y + params.uToB * u};
  };
  return MapColour<float>(matrix, in);
}

struct YuvToRgbVectorFloat8 {
  using Params = YuvRgbParamsFloat;
  using Input = float;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<uint8_t, kPixels> operator()(const ColourLanes<Input, kPixels>& yuv) const {
    const auto [r, g, b] = UnroundedRgb(params, yuv);
    return {params.levels8.Codes(Rounded(r)), params.levels8.Codes(Rounded(g)), params.levels8.Codes(Rounded(b))};
  }
};

struct YuvToRgbVectorFloatDeep {
  using Params = YuvRgbParamsFloat;
  using Input = float;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<uint16_t, kPixels> operator()(const ColourLanes<Input, kPixels>& yuv) const {
    const auto [r, g, b] = UnroundedRgb(params, yuv);
    return {params.levels.Codes(r), params.levels.Codes(g), params.levels.Codes(b)};
  }
};

}  // namespace krv
