#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "base/samples.h"
#include "ops/level_map.h"
#include "ops/op_id.h"
#include "ops/plane_kernel.h"

namespace krv {
namespace {

// SSE2 only compares signed words, so the limit of an unsigned one is kept with its top bit flipped.
IntVector LimitOf(uint32_t limit) { return SplatLanes<uint16_t>(limit) ^ KernelConstants::kWordSigns; }
KRV_INLINE IntVector Exceeds(IntVector x, IntVector limit) {
  return _mm_cmpgt_epi16(x ^ KernelConstants::kWordSigns, limit);
}

// mul / 2^shift as a whole part and a 16-bit fraction.
uint32_t WholePart(const LevelMapRowParams& params) { return params.mul >> params.shift; }
uint32_t FractionPart(const LevelMapRowParams& params) {
  return (uint32_t{params.mul} << (kLargestLevelMapShift - params.shift)) & UINT16_MAX;
}

// The largest sample whose product with the whole part fits a word.
uint32_t WholeLimit(const LevelMapRowParams& params) { return UINT16_MAX / std::max(WholePart(params), 1U); }

uint32_t CarryLimit(const LevelMapRowParams& params) {
  return UINT16_MAX - (params.rounding << (kLargestLevelMapShift - params.shift));
}

// The ways to (x * mul + rounding) >> shift.
using Scale = IntVector (*)(IntVector x, const LevelMapParams& p);

// Wraps around when the product leaves the word.
KRV_INLINE IntVector ByLowWord(IntVector x, const LevelMapParams& p) {
  return _mm_srl_epi16(_mm_add_epi16(_mm_mullo_epi16(x, p.mul), p.rounding), p.shift);
}

// Takes the shift to be 16, and rounds in whole input codes.
KRV_INLINE IntVector ByHighWord(IntVector x, const LevelMapParams& p) {
  return _mm_mulhi_epu16(_mm_adds_epu16(x, p.prerounding), p.mul);
}

// Exact for a map that has fewer codes to fill than it is given (a multiplier below 2^shift).
KRV_INLINE IntVector ByFraction(IntVector x, const LevelMapParams& p) {
  return _mm_sub_epi16(_mm_mulhi_epu16(x, p.fraction), Exceeds(_mm_mullo_epi16(x, p.fraction), p.carryLimit));
}

// Exact for every map, and saturated to a word.
KRV_INLINE IntVector ByWholeAndFraction(IntVector x, const LevelMapParams& p) {
  return _mm_adds_epu16(_mm_mullo_epi16(x, p.whole) | Exceeds(x, p.wholeLimit), ByFraction(x, p));
}

template <class From, Scale kScale, class To>
struct LevelMapCore {
  using Params = LevelMapParams;
  using Input = From;
  Params p;

  template <int kCount>
  KRV_INLINE Lanes<To, kCount> operator()(const Lanes<From, kCount>& samples) const {
    const auto scale = [this](IntVector x) KRV_INLINE_LAMBDA { return kScale(x, p); };
    return Codes(Map<uint16_t>(scale, AboveBlack(samples)));
  }

  // Bytes take half as many instructions, so they are widened late and narrowed early.
  template <int kCount>
  KRV_INLINE Lanes<uint16_t, kCount> AboveBlack(const Lanes<From, kCount>& samples) const {
    const auto subtract = [this](IntVector x) KRV_INLINE_LAMBDA {
      return sizeof(From) == 1 ? _mm_subs_epu8(x, p.loBytes) : _mm_subs_epu16(x, p.lo);
    };
    return Convert<uint16_t>(Map<From>(subtract, samples));
  }

  template <int kCount>
  KRV_INLINE Lanes<To, kCount> Codes(const Lanes<uint16_t, kCount>& scaled) const {
    // The pack takes words as signed, and junk above a deep sample can scale to any word.
    if constexpr (sizeof(From) == 1 && sizeof(To) == 1) {
      const auto place = [this](IntVector x)
                             KRV_INLINE_LAMBDA { return _mm_min_epu8(_mm_adds_epu8(x, p.offsetBytes), p.maxBytes); };
      return Map<To>(place, Convert<To>(scaled));
    } else {
      const auto place = [this](IntVector x) KRV_INLINE_LAMBDA {
        return _mm_sub_epi16(_mm_adds_epu16(x, p.offsetAndHeadroom), p.headroom);
      };
      return Convert<To>(Map<uint16_t>(place, scaled));
    }
  }
};

template <class From, Scale kScale, class To, int kMultiple>
using LevelMapKernel = PlaneKernel<LevelMapCore<From, kScale, To>, kMultiple>;

using LevelMap8To8Kernel = LevelMapKernel<uint8_t, ByLowWord, uint8_t, 8>;
using LevelMap8To16Mul16Kernel = LevelMapKernel<uint8_t, ByLowWord, uint16_t, 8>;
using LevelMap16To16Mul16Kernel = LevelMapKernel<uint16_t, ByHighWord, uint16_t, 8>;
using LevelMap16To16Kernel = LevelMapKernel<uint16_t, ByWholeAndFraction, uint16_t, 8>;

// Two exact ways to one map, of which the first is cheaper where the map allows it. The choice is made once a row.
template <bool LevelMapParams::*kAllowsCheaper, class Cheaper, class General>
struct EitherLevelMapKernel {
  static constexpr int32_t kGranularity = General::kGranularity;

  template <AccessVariant kForm>
  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* params) {
    if (static_cast<const LevelMapParams*>(params)->*kAllowsCheaper) {
      Cheaper::template Run<kForm>(dst, src, count, params);
    } else {
      General::template Run<kForm>(dst, src, count, params);
    }
  }
};

// Between the levels of formats, deep samples always have more codes than bytes can take.
using LevelMap16To8Kernel =
    EitherLevelMapKernel<&LevelMapParams::productsBelowOne, LevelMapKernel<uint16_t, ByFraction, uint8_t, 8>,
                         LevelMapKernel<uint16_t, ByWholeAndFraction, uint8_t, 8>>;

// Only an output of 16 bits needs more than the low word of the product.
using LevelMap8To16Kernel =
    EitherLevelMapKernel<&LevelMapParams::byteProductsFitWords, LevelMapKernel<uint8_t, ByLowWord, uint16_t, 4>,
                         LevelMapKernel<uint8_t, ByWholeAndFraction, uint16_t, 4>>;

template <class NarrowKernel, class ExactKernel>
void AddLevelMapKernels(ConversionTable& table, int32_t inputDepth, int32_t outputDepth) {
  SetKernel<NarrowKernel>(table.Op(LevelMapOp(inputDepth, outputDepth, LevelMapProducts::Narrow)), Lane::Direct);
  SetKernel<ExactKernel>(table.Op(LevelMapOp(inputDepth, outputDepth, LevelMapProducts::Exact)), Lane::Direct);
}

}  // namespace

void FillLevelMapParams(LevelMapParams& block, const LevelMapRowParams& params) {
  block.loBytes = SplatLanes<uint8_t>(params.lo);
  block.offsetBytes = SplatLanes<uint8_t>(params.offset);
  block.maxBytes = SplatLanes<uint8_t>(params.max);

  const uint32_t headroom = UINT16_MAX - params.max;
  block.lo = SplatLanes<uint16_t>(params.lo);
  block.headroom = SplatLanes<uint16_t>(headroom);
  block.offsetAndHeadroom = SplatLanes<uint16_t>(params.offset + headroom);

  block.mul = SplatLanes<uint16_t>(params.mul);
  block.rounding = SplatLanes<uint16_t>(params.rounding);
  block.shift = _mm_cvtsi32_si128(params.shift);
  block.prerounding = SplatLanes<uint16_t>(params.rounding / params.mul);
  block.byteProductsFitWords = UINT8_MAX * params.mul + params.rounding <= UINT16_MAX;

  block.whole = SplatLanes<uint16_t>(WholePart(params));
  block.fraction = SplatLanes<uint16_t>(FractionPart(params));
  block.wholeLimit = LimitOf(WholeLimit(params));
  block.carryLimit = LimitOf(CarryLimit(params));
  block.productsBelowOne = WholePart(params) == 0;
}

void FillLevelMapParamsAvx2(LevelMapParamsAvx2& block, const LevelMapRowParams& params) {
  SplatConstant(block.lo, params.lo);
  SplatConstant(block.whole, WholePart(params));
  SplatConstant(block.fraction, FractionPart(params));
  SplatConstant(block.wholeLimit, WholeLimit(params) + INT16_MIN);
  SplatConstant(block.carryLimit, CarryLimit(params) + INT16_MIN);
  SplatConstant(block.span, params.max - params.offset);
  SplatConstant(block.offset, params.offset);
  block.productsBelowOne = WholePart(params) == 0;
}

void RegisterLevelMapKernels(ConversionTable& table) {
  AddLevelMapKernels<LevelMap8To8Kernel, LevelMap8To8Kernel>(table, 8, 8);
  AddLevelMapKernels<LevelMap8To16Mul16Kernel, LevelMap8To16Kernel>(table, 8, 16);
  AddLevelMapKernels<LevelMap16To8Kernel, LevelMap16To8Kernel>(table, 16, 8);
  AddLevelMapKernels<LevelMap16To16Mul16Kernel, LevelMap16To16Kernel>(table, 16, 16);
  SetKernel<LevelMap16To8KernelAvx2>(table.Op(LevelMapOp(16, 8, LevelMapProducts::Exact)), Lane::Direct,
                                     KernelLevel::Avx2);
}

}  // namespace krv
