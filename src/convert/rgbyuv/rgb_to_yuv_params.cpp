#include "convert/rgbyuv/rgb_to_yuv_params.h"

#include <algorithm>

#include "base/arithmetic.h"

namespace krv {
namespace {

// Three luma terms must add up inside a signed lane.
constexpr SumFormat LumaFormat(int32_t depth) { return IsDeep(depth) ? SumFormat{16, 14} : SumFormat{8, 6}; }

// No chroma scale exceeds 1, so the limit is never passed and both differences keep all these fraction bits.
constexpr SumFormat ChromaFormat(int32_t depth) { return IsDeep(depth) ? SumFormat{14, 16} : SumFormat{6, 8}; }

}  // namespace

Status BuildRgbYuvParams(RgbYuvParams& params, const ConversionRequest& request) {
  const FrameDescriptor& rgb = *request.sourceDescriptor;
  const FrameDescriptor& yuv = *request.destinationDescriptor;
  if (!HasUsablePrimaries(rgb) || !HasUsablePrimaries(yuv)) return Status::InvalidArgument;

  params.weights = Multiply(Vector3{yuv.kr, 1 - yuv.kr - yuv.kb, yuv.kb}, PrimariesChangeMatrix(rgb, yuv));
  if (!IsFinite(params.weights)) return Status::InvalidArgument;
  params.uScale = ChromaScale(params.weights[kB]);
  params.vScale = ChromaScale(params.weights[kR]);

  const int32_t depth = request.depth;
  params.luma = ToFixedSum(params.weights, LumaFormat(depth), depth);
  params.u = ToFixedSum<1>({params.uScale}, ChromaFormat(depth), depth);
  params.v = ToFixedSum<1>({params.vScale}, ChromaFormat(depth), depth);
  // A weight that is negative by mere rounding has lost its term, and does no harm.
  const auto isNegative = [](const FixedTerm& term) { return term.multiplier < 0; };
  params.fitsFixedLane = params.luma.postShift >= 1 && std::ranges::none_of(params.luma.terms, isNegative);

  params.depth = depth;
  params.lower = request.black[kY];
  params.lumaUpper = request.white[kY];
  params.chromaUpper = request.white[kV];
  params.chromaOffset = NeutralChroma(depth);
  return Status::Ok;
}

}  // namespace krv
