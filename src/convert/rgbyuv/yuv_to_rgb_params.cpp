#include "convert/rgbyuv/yuv_to_rgb_params.h"

#include <algorithm>

#include "base/arithmetic.h"
#include "colour/matrix.h"

namespace krv {
namespace {

// The columns of a matrix that starts from Y, Cb, Cr.
constexpr int kCb = 1, kCr = 2;

// A chroma sample less its bias may be shifted until it fills a signed lane.
constexpr SumFormat ChromaFormat(int32_t depth) { return IsDeep(depth) ? SumFormat{15, 15} : SumFormat{7, 7}; }

}  // namespace

Status BuildYuvRgbParams(YuvRgbParams& params, const ConversionRequest& request) {
  const FrameDescriptor& yuv = *request.sourceDescriptor;
  const FrameDescriptor& rgb = *request.destinationDescriptor;
  const Matrix encoding = RgbToYuvMatrix(yuv.kr, yuv.kb);
  if (!HasUsablePrimaries(yuv) || !HasUsablePrimaries(rgb) || !IsInvertible(encoding)) return Status::InvalidArgument;

  const Matrix yuvToXyz = Multiply(PrimariesToXyzMatrix(yuv.customPrimaries), InvertMatrix(encoding));
  const Matrix yuvToRgb = Multiply(InvertMatrix(PrimariesToXyzMatrix(rgb.customPrimaries)), yuvToXyz);
  if (!IsFinite(yuvToRgb)) return Status::InvalidArgument;

  // A change of primaries fills the whole matrix, but only these four entries are used.
  params.vToR = yuvToRgb[kR][kCr];
  params.uToG = yuvToRgb[kG][kCb];
  params.vToG = yuvToRgb[kG][kCr];
  params.uToB = yuvToRgb[kB][kCb];

  const int32_t depth = request.depth;
  params.red = ToFixedSum<1>({params.vToR}, ChromaFormat(depth), depth);
  params.green = ToFixedSum<2>({params.uToG, params.vToG}, ChromaFormat(depth), depth);
  params.blue = ToFixedSum<1>({params.uToB}, ChromaFormat(depth), depth);
  params.fitsFixedLane = std::min({params.red.postShift, params.green.postShift, params.blue.postShift}) >= 1;

  params.depth = depth;
  params.lower = request.black[0];
  params.upper = request.white[0];
  params.chromaBias = NeutralChroma(depth);
  return Status::Ok;
}

}  // namespace krv
