// The scalar arithmetic from Y, V, U to R, G, B, which defines the results of both lanes.
#pragma once

#include <cstdint>

#include "base/arithmetic.h"
#include "convert/rgbyuv/yuv_to_rgb_params.h"
#include "format/layouts.h"

namespace krv {

template <class Word>
struct YuvToRgbFixed {
  using Params = YuvRgbParams;
  Params params;

  Colour<int32_t> operator()(const Colour<int32_t>& yuv) const {
    const int32_t u = yuv[kU] - params.chromaBias;
    const int32_t v = yuv[kV] - params.chromaBias;
    const auto code = [&](int32_t chroma) { return Clamp(yuv[kY] + chroma, params.lower, params.upper); };
    return {code(Evaluate<Word>(params.red, {v})), code(Evaluate<Word>(params.green, {u, v})),
            code(Evaluate<Word>(params.blue, {u}))};
  }
};

using YuvToRgbFixed8 = YuvToRgbFixed<int16_t>;
using YuvToRgbFixedDeep = YuvToRgbFixed<int32_t>;

// R, G and B before they are rounded or clamped.
template <class Value>
Colour<float> UnroundedRgb(const YuvRgbParams& params, const Colour<Value>& yuv) {
  const float y = yuv[kY];
  const float u = yuv[kU] - params.chromaBias;
  const float v = yuv[kV] - params.chromaBias;
  return {y + params.vToR * v, y + params.uToG * u + params.vToG * v, y + params.uToB * u};
}

// Serves every depth.
struct YuvToRgbFloat {
  using Params = YuvRgbParams;
  Params params;

  Colour<int32_t> operator()(const Colour<int32_t>& yuv) const {
    const auto [r, g, b] = UnroundedRgb(params, yuv);
    return {Code(r), Code(g), Code(b)};
  }

  int32_t Code(float value) const {
    return static_cast<int32_t>(Clamp<float>(value + 0.5F, params.lower, params.upper));
  }
};

}  // namespace krv
