// The SSE2 arithmetic between R, G, B and X', Y', Z'. The float cores form the same sums as their rows but round ties
// to even, in the indexes and in the codes. The fixed-point core towards X'Y'Z' equals its row.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "convert/rgbxyz/look_up.h"
#include "convert/rgbxyz/transfer_simd_params.h"
#include "convert/rgbxyz/transfer_tables.h"
#include "kernels/common/vector_levels.h"

namespace krv {

template <int kPixels>
KRV_INLINE ColourLanes<int32_t, kPixels> Rounded(const ColourLanes<float, kPixels>& colour) {
  return {Rounded(colour[0]), Rounded(colour[1]), Rounded(colour[2])};
}

// The float lane's 16-bit indexes of an R'G'B' that `scale` brings into their range. Unlike the rows it makes a NaN
// white.
template <int kPixels>
KRV_INLINE ColourLanes<int32_t, kPixels> DecodeIndexes(const ColourLanes<float, kPixels>& rgb, FloatVector scale) {
  const auto limit = [scale](FloatVector x) KRV_INLINE_LAMBDA {
    return _mm_max_ps(_mm_min_ps(x * scale, _mm_set1_ps(kLinearWhite)), _mm_setzero_ps());
  };
  return Rounded(MapSamples(limit, rgb));
}

// Linear light in the other colour space.
template <class Index, int kPixels>
KRV_INLINE ColourLanes<float, kPixels> DecodeAndMix(const XyzTransferParamsFloat& params,
                                                    const ColourLanes<Index, kPixels>& codes) {
  const auto matrix = [&](const Colour<FloatVector>& light) KRV_INLINE_LAMBDA -> Colour<FloatVector> {
    const auto mix = [&](const FloatVector* row)
                         KRV_INLINE_LAMBDA { return row[0] * light[0] + row[1] * light[1] + row[2] * light[2]; };
    return {mix(params.matrix[0]), mix(params.matrix[1]), mix(params.matrix[2])};
  };
  return MapColour<float>(matrix, LookUp(params.decodeLut, codes));
}

// The three terms of one row of the fixed-point matrix, without their signs.
KRV_INLINE Colour<IntVector> RowTerms(const IntVector* magnitudes, const Colour<IntVector>& light) {
  return {_mm_mulhi_epu16(light[0], magnitudes[0]), _mm_mulhi_epu16(light[1], magnitudes[1]),
          _mm_mulhi_epu16(light[2], magnitudes[2])};
}

struct RgbToXyzVectorFloat {
  using Params = XyzTransferParamsFloat;
  using Input = uint16_t;
  Params params;

  template <class Index, int kPixels>
  KRV_INLINE ColourLanes<int32_t, kPixels> operator()(const ColourLanes<Index, kPixels>& rgb) const {
    return Rounded(LookUp(params.encodeLut, Rounded(DecodeAndMix(params, rgb))));
  }
};

// Even the shifted sums of white fit their words.
struct RgbToXyzVectorFixed {
  using Params = XyzTransferParamsFixed;
  using Input = uint16_t;
  Params params;

  template <class Index, int kPixels>
  KRV_INLINE ColourLanes<uint16_t, kPixels> operator()(const ColourLanes<Index, kPixels>& rgb) const {
    const auto matrix = [this](const Colour<IntVector>& light) KRV_INLINE_LAMBDA -> Colour<IntVector> {
      return {Mix(0, light), Mix(1, light), Mix(2, light)};
    };
    return LookUp(params.encodeLut, MapColour<uint16_t>(matrix, LookUp(params.decodeLut, rgb)));
  }

  KRV_INLINE IntVector Mix(int row, const Colour<IntVector>& light) const {
    const auto [r, g, b] = RowTerms(params.magnitudes[row], light);
    return _mm_sll_epi16(_mm_add_epi16(_mm_add_epi16(r, g), b), params.rowShifts[row]);
  }
};

// The EncodeLut's entries as they are.
struct XyzToUnroundedRgbVector {
  using Params = XyzTransferParamsFloat;
  using Input = uint16_t;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<float, kPixels> operator()(const ColourLanes<Input, kPixels>& xyz) const {
    const auto clip = [](FloatVector x) KRV_INLINE_LAMBDA { return ClampFloats(x, 0, kLinearWhite); };
    return LookUp(params.encodeLut, Rounded(MapSamples(clip, DecodeAndMix(params, xyz))));
  }
};

struct XyzToRgbVectorFloat {
  using Params = XyzTransferParamsFloat;
  using Input = uint16_t;
  XyzToUnroundedRgbVector unrounded;

  template <int kPixels>
  KRV_INLINE ColourLanes<int32_t, kPixels> operator()(const ColourLanes<Input, kPixels>& xyz) const {
    return Rounded(unrounded(xyz));
  }
};

// Has no row. Each sum is exact before it is clamped to a word, and saturates in its shift.
struct XyzToRgbVectorFixed {
  using Params = XyzTransferParamsFixed;
  using Input = uint16_t;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<uint16_t, kPixels> operator()(const ColourLanes<Input, kPixels>& xyz) const {
    const auto matrix = [this](const Colour<IntVector>& light) KRV_INLINE_LAMBDA -> Colour<IntVector> {
      const auto r = RowTerms(params.magnitudes[kR], light);
      const auto g = RowTerms(params.magnitudes[kG], light);
      const auto b = RowTerms(params.magnitudes[kB], light);
      return {Index(kR, _mm_subs_epu16(_mm_subs_epu16(r[0], r[1]), r[2])), Index(kG, SumLess(g[1], g[2], g[0])),
              Index(kB, SumLess(b[0], b[2], b[1]))};
    };
    return LookUp(params.encodeLut, MapColour<uint16_t>(matrix, LookUp(params.decodeLut, xyz)));
  }

  // first + second - less. Only one of the two differences is not zero.
  KRV_INLINE static IntVector SumLess(IntVector first, IntVector second, IntVector less) {
    return _mm_subs_epu16(_mm_adds_epu16(_mm_subs_epu16(first, less), second), _mm_subs_epu16(less, first));
  }

  KRV_INLINE IntVector Index(int row, IntVector sum) const {
    const IntVector shift = params.rowShifts[row];
    const IntVector largestSum = _mm_srl_epi16(SplatLanes<uint16_t>(UINT16_MAX), shift);
    return ClampWords(_mm_sll_epi16(ClampWords(sum, IntVector{}, largestSum), shift), IntVector{}, params.limit);
  }
};

// Takes an 8-bit code to a float from 0 to 1. The product is within one last place of the quotient.
inline constexpr float kUnitPerCode = 1.0F / UINT8_MAX;

}  // namespace krv
