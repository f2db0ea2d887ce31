// The SSE2 arithmetic from R, G, B to Y, V, U. The fixed-point cores equal their rows. The float cores form the same
// values as their rows but round ties to even, and they round chroma before it takes its offset.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "convert/rgbyuv/rgb_to_yuv_simd_params.h"
#include "kernels/common/vector_layouts.h"

namespace krv {

// Works in words: luma first, then V from R - Y and U from B - Y, where Y is rounded but not yet
// clamped. It copies form8 alone, so the block must have been built for an 8-bit depth.
struct RgbToYuvVectorFixed8 {
  using Params = RgbYuvParamsFixed;
  using Input = int16_t;
  Params::Form8 form;

  explicit RgbToYuvVectorFixed8(const Params& params) : form(params.form8) {}

  template <int kPixels>
  KRV_INLINE ColourLanes<uint8_t, kPixels> operator()(const ColourLanes<Input, kPixels>& in) const {
    const auto matrix = [this](const Colour<IntVector>& rgb) KRV_INLINE_LAMBDA -> Colour<IntVector> {
      const IntVector y = form.luma(rgb[kR], rgb[kG], rgb[kB]);
      return {y, Chroma(form.v, rgb[kR], y), Chroma(form.u, rgb[kB], y)};
    };
    const auto [y, v, u] = MapColour<int16_t>(matrix, in);
    return {form.lumaLevels.Codes(y), form.chromaLevels.Codes(v), form.chromaLevels.Codes(u)};
  }

  KRV_INLINE static IntVector Chroma(const Params::Chroma8& chroma, IntVector primary, IntVector y) {
    // The bound must come before the sum's pre-shift, which wraps. With a preShift of 7, a
    // difference of -300 would become -38400 and wrap to 27136, turning a very low chroma into a
    // high one.
    return chroma.sum(_mm_max_epi16(_mm_sub_epi16(primary, y), chroma.leastDifference));
  }
};

// Luma takes signed words and chroma takes the primaries as they come, and the two meet in 32-bit
// lanes. It copies formDeep alone, so the block must have been built for a deep depth.
struct RgbToYuvVectorFixedDeep {
  using Params = RgbYuvParamsFixed;
  using Input = uint16_t;
  Params::FormDeep form;

  explicit RgbToYuvVectorFixedDeep(const Params& params) : form(params.formDeep) {}

  template <int kPixels>
  KRV_INLINE ColourLanes<uint16_t, kPixels> operator()(const ColourLanes<Input, kPixels>& rgb) const {
    // The sum multiplies signed words, so the samples are moved down by half a word's range. The
    // addends in form.luma put that back, so y is the true luma.
    const auto y = form.luma(FlipCentre<int16_t>(rgb[kR]), FlipCentre<int16_t>(rgb[kG]), FlipCentre<int16_t>(rgb[kB]));
    // WordLevels is given values less kWordCentre. Chroma has that in its offset already, but luma
    // loses it only here, because Chroma must subtract the true y.
    return {form.lumaLevels.Codes(AddDwords(y, Filled<int32_t, kPixels>(-kWordCentre))),
            form.chromaLevels.Codes(Chroma(form.v, rgb[kR], y)), form.chromaLevels.Codes(Chroma(form.u, rgb[kB], y))};
  }

  template <int kPixels>
  KRV_INLINE static Lanes<int32_t, kPixels> Chroma(const Params::ChromaDeep& chroma,
                                                   const Lanes<Input, kPixels>& primaries,
                                                   const Lanes<int32_t, kPixels>& lumas) {
    // Everything here is unsigned, so a logical shift rounds down correctly. SSE2 has no
    // arithmetic shift for 64-bit lanes, which is why the difference is lifted and the addend kept
    // at zero or more.
    const auto scaleEvens = [&](IntVector lifted) KRV_INLINE_LAMBDA {
      return _mm_srl_epi64(_mm_add_epi64(_mm_mul_epu32(lifted, chroma.multiplier), chroma.addend), chroma.shift);
    };
    const auto scale = [&](IntVector liftedPrimary, IntVector y) KRV_INLINE_LAMBDA {
      const IntVector lifted = _mm_sub_epi32(liftedPrimary, y);
      // _mm_mul_epu32 reads only lanes 0 and 2, so the shuffles bring lanes 0 and 1 there first,
      // then lanes 2 and 3.
      const IntVector first = scaleEvens(_mm_shuffle_epi32(lifted, _MM_SHUFFLE(1, 1, 0, 0)));
      const IntVector second = scaleEvens(_mm_shuffle_epi32(lifted, _MM_SHUFFLE(3, 3, 2, 2)));
      // The low half of each 64-bit quotient is enough, since the offset is added modulo 2^32.
      // Picking them in this order restores the order of the pixels.
      return _mm_add_epi32(PickDwords<_MM_SHUFFLE(2, 0, 2, 0)>(first, second), chroma.offset);
    };
    // Zipping the high word of kLift, 0x4000, above each primary widens and lifts it in one step:
    // 1000 becomes 0x400003E8.
    return Map<int32_t>(scale, As<int32_t>(Zip(primaries, Filled<Input, kPixels>(Params::kLift >> 16))), lumas);
  }
};

// Y, V and U before they are rounded or clamped, and without the chroma offset.
template <int kPixels>
KRV_INLINE ColourLanes<float, kPixels> UnroundedYuv(const RgbYuvParamsFloat& params,
                                                    const ColourLanes<float, kPixels>& in) {
  const auto matrix = [&](const Colour<FloatVector>& rgb) KRV_INLINE_LAMBDA -> Colour<FloatVector> {
    // Float addition depends on its order, so a change in the order of these terms could part the
    // values from those of the rows. Chroma uses this y before any rounding.
    const FloatVector y = params.weights[kR] * rgb[kR] + params.weights[kG] * rgb[kG] + params.weights[kB] * rgb[kB];
    return {y, (rgb[kR] - y) * params.vScale, (rgb[kB] - y) * params.uScale};
  };
  return MapColour<float>(matrix, in);
}

struct RgbToYuvVectorFloat8 {
  using Params = RgbYuvParamsFloat;
  using Input = float;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<uint8_t, kPixels> operator()(const ColourLanes<Input, kPixels>& rgb) const {
    const auto [y, v, u] = UnroundedYuv(params, rgb);
    return {params.lumaLevels8.Codes(Rounded(y)), Chroma(v), Chroma(u)};
  }

  template <int kPixels>
  KRV_INLINE Lanes<uint8_t, kPixels> Chroma(const Lanes<float, kPixels>& scaled) const {
    // The addition saturates, so an extreme chroma stays at the end of the word range instead of
    // wrapping past the clamp. With an offset of 128, a chroma of 0.5 rounds to 0 and gives 128,
    // while 1.5 rounds to 2 and gives 130.
    const auto offset = [this](IntVector x) KRV_INLINE_LAMBDA { return _mm_adds_epi16(x, params.chromaOffset8); };
    return params.chromaLevels8.Codes(Map<int16_t>(offset, Convert<int16_t>(Rounded(scaled))));
  }
};

struct RgbToYuvVectorFloatDeep {
  using Params = RgbYuvParamsFloat;
  using Input = float;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<uint16_t, kPixels> operator()(const ColourLanes<Input, kPixels>& rgb) const {
    const auto [y, v, u] = UnroundedYuv(params, rgb);
    // The builder put the chroma offset into chromaLevelsDeep, so adding it here as well would
    // count it twice.
    return {params.lumaLevelsDeep.Codes(y), params.chromaLevelsDeep.Codes(v), params.chromaLevelsDeep.Codes(u)};
  }
};

}  // namespace krv
