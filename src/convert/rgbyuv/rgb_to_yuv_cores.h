// The scalar arithmetic from R, G, B to Y, V, U, which defines the results of both lanes.
#pragma once

#include <cstdint>
#include <limits>

#include "base/arithmetic.h"
#include "convert/rgbyuv/rgb_to_yuv_params.h"
#include "format/layouts.h"

namespace krv {

template <class Word>
struct RgbToYuvFixed {
  using Params = RgbYuvParams;
  Params params;

  Colour<int32_t> operator()(const Colour<int32_t>& rgb) const {
    const int32_t y = Evaluate<Word>(params.luma, rgb);
    return {Clamp(y, params.lower, params.lumaUpper), Chroma(params.v, rgb[kR] - y), Chroma(params.u, rgb[kB] - y)};
  }

  // A change of primaries can take luma past full scale, and the shifted difference out of its word.
  int32_t Chroma(const FixedSum<1>& sum, int64_t difference) const {
    using Limits = std::numeric_limits<Word>;
    const auto shifted = Clamp<int64_t>(difference << sum.terms[0].preShift, Limits::min(), Limits::max());
    const int32_t scaled = (HighProduct<Word>(shifted, sum.terms[0].multiplier) + sum.rounding) >> sum.postShift;
    return Clamp(scaled + params.chromaOffset, params.lower, params.chromaUpper);
  }
};

// Offset is the precision in which chroma takes its offset.
template <class Offset>
struct RgbToYuvFloat {
  using Params = RgbYuvParams;
  Params params;

  Colour<int32_t> operator()(const Colour<int32_t>& rgb) const {
    const float r = rgb[kR], g = rgb[kG], b = rgb[kB];
    const float y = params.weights[kR] * r + params.weights[kG] * g + params.weights[kB] * b;
    return {static_cast<int32_t>(Clamp<float>(y + 0.5F, params.lower, params.lumaUpper)),
            Chroma((r - y) * params.vScale), Chroma((b - y) * params.uScale)};
  }

  int32_t Chroma(float scaled) const {
    const double code = scaled + static_cast<Offset>(params.chromaOffset);
    return static_cast<int32_t>(Clamp<double>(code + 0.5, params.lower, params.chromaUpper));
  }
};

using RgbToYuvFixed8 = RgbToYuvFixed<int16_t>;
using RgbToYuvFixedDeep = RgbToYuvFixed<int32_t>;
using RgbToYuvFloat8 = RgbToYuvFloat<double>;
using RgbToYuvFloatDeep = RgbToYuvFloat<float>;

}  // namespace krv
