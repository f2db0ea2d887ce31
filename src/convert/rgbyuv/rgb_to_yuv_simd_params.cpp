/*
 * Spreads the scalar RGB to YUV coefficients across SSE2 vectors, in one block for each lane. The
 * fixed-point block gets a single form, chosen by the depth, and its chroma sums are recast on the
 * way so that the kernels need no saturating shift. The float block gets its 8-bit and deep fields
 * together, whatever the depth.
 */
#include "convert/rgbyuv/rgb_to_yuv_simd_params.h"

#include <algorithm>

#include "base/arithmetic.h"

namespace krv {
namespace {

// The kernels bound a difference only from below. No 8-bit difference exceeds 255, so this pre-shift leaves it room.
constexpr int32_t kLargestPreShift8 = 7;

// Bits taken off one shift come off the other, so the scale stays the same: shifts of 8 and 3
// become 7 and 2. `sum` is a copy, so the caller's sum is not changed.
RgbYuvParamsFixed::Chroma8 Chroma8Of(FixedSum<1> sum, int32_t chromaOffset) {
  int32_t& preShift = sum.terms[0].preShift;
  const int32_t excess = std::max(preShift - kLargestPreShift8, 0);
  preShift -= excess;
  sum.postShift -= excess;
  // The rounding is rebuilt for the new postShift. The offset is scaled up to survive that shift:
  // with a postShift of 2, 128 goes in as 512 and comes out as 128.
  sum.rounding = RoundingFor(sum.postShift) + (chromaOffset << sum.postShift);
  // The bound is the least difference that shifts without wrapping: for a preShift of 7 it is
  // -256, and -256 << 7 is exactly -32768.
  return {SplatLanes<int16_t>(INT16_MIN >> preShift), VectorSum8<1>::Of(sum)};
}

// Needs no saturation: a difference that the rows saturate gives a chroma beyond the levels either way.
RgbYuvParamsFixed::ChromaDeep ChromaDeepOf(const FixedSum<1>& sum, int32_t chromaOffset) {
  const auto [multiplier, preShift] = sum.terms[0];
  const int32_t shift = MultiplierBits(kMaxDepth) + sum.postShift - preShift;
  const int64_t one = int64_t{1} << shift;
  // The lift adds kLift * multiplier to every product. This takes it off again and adds half a
  // unit to round.
  const int64_t correction = one / 2 - int64_t{RgbYuvParamsFixed::kLift} * multiplier;
  // Whole multiples of `one` pass through the shift unchanged, so they move to the offset, and
  // only a remainder from 0 to one - 1 is added before it. With a shift of 4, a correction of -92
  // splits into -6 * 16 + 4.
  return {_mm_set1_epi32(multiplier), _mm_set1_epi64x(correction & (one - 1)), ShiftCount(shift),
          _mm_set1_epi32(static_cast<int32_t>((correction >> shift) + chromaOffset - kWordCentre))};
}

}  // namespace

void BuildRgbYuvSimdParams(RgbYuvParamsFixed& block, const RgbYuvParams& params) {
  if (IsDeep(params.depth)) {
    // RgbToYuvVectorFixedDeep gives luma its samples less kWordCentre, so the sum must be built
    // for that same centre.
    block.formDeep = {.luma = VectorSumDeep<3>::Of(params.luma, kWordCentre),
                      .u = ChromaDeepOf(params.u, params.chromaOffset),
                      .v = ChromaDeepOf(params.v, params.chromaOffset),
                      .lumaLevels = WordLevels::Of(params.lower, params.lumaUpper),
                      .chromaLevels = WordLevels::Of(params.lower, params.chromaUpper)};
  } else {
    block.form8 = {.luma = VectorSum8<3>::Of(params.luma),
                   .u = Chroma8Of(params.u, params.chromaOffset),
                   .v = Chroma8Of(params.v, params.chromaOffset),
                   .lumaLevels = ByteLevels::Of(params.lower, params.lumaUpper),
                   .chromaLevels = ByteLevels::Of(params.lower, params.chromaUpper)};
  }
}

void BuildRgbYuvSimdParams(RgbYuvParamsFloat& block, const RgbYuvParams& params) {
  // The deep chroma levels take the offset in here, while the 8-bit core adds chromaOffset8
  // itself.
  block = {
      .weights = {_mm_set1_ps(params.weights[kR]), _mm_set1_ps(params.weights[kG]), _mm_set1_ps(params.weights[kB])},
      .uScale = _mm_set1_ps(params.uScale),
      .vScale = _mm_set1_ps(params.vScale),
      .chromaOffset8 = SplatLanes<int16_t>(params.chromaOffset),
      .lumaLevels8 = ByteLevels::Of(params.lower, params.lumaUpper),
      .chromaLevels8 = ByteLevels::Of(params.lower, params.chromaUpper),
      .lumaLevelsDeep = FloatLevels::Of(params.lower, params.lumaUpper),
      .chromaLevelsDeep = FloatLevels::Of(params.lower, params.chromaUpper, params.chromaOffset)};
}

}  // namespace krv
