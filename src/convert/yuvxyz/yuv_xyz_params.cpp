/*
 * Prepares the numbers that the conversions between YUV and X'Y'Z' run on. A scalar builder comes
 * first: it sets up the matrix half, lets that decide whether the fixed-point lane will do, and
 * then has the transfer tables made for the resulting lane. The SIMD builders turn the finished
 * record into the block of one lane, half by half, so they must run after the scalar builder has
 * succeeded.
 */
#include "convert/yuvxyz/yuv_xyz_params.h"

#include "base/arithmetic.h"
#include "convert/rgbxyz/transfer_tables.h"

namespace krv {
namespace {

// Works on its own copy, so the caller's request keeps its levels.
ConversionRequest WithFullRangeRgb(ConversionRequest request) {
  request.black[0] = 0;
  request.white[0] = MaxCode(request.depth);
  return request;
}

}  // namespace

// In both directions the matrix comes first: it may move the stage, and so the tables, to the float lane.
Status BuildYuvXyzParams(YuvXyzParams& params, const ConversionRequest& request) {
  ConversionRequest rgb = WithFullRangeRgb(request);
  KRV_TRY(BuildYuvRgbParams(params.toRgb, rgb));
  params.fitsFixedLane = params.toRgb.fitsFixedLane;
  rgb.useFloat = request.useFloat || !params.fitsFixedLane;

  // The float lane takes Y32F as it is: from 0 to 1, and with signed chroma.
  const bool takesUnits = rgb.useFloat && request.sourceFormatId == Format::Y32F;
  // Has to follow BuildYuvRgbParams, which fills the record, and precede the SIMD builder, which
  // reads it.
  if (takesUnits) params.toRgb.chromaBias = 0;
  params.inputScale = float{kLinearWhite} / (takesUnits ? 1 : MaxCode(request.depth));
  return BuildRgbXyzParams(params.fromRgb, rgb);
}

Status BuildXyzYuvParams(XyzYuvParams& params, const ConversionRequest& request) {
  // The matrix takes the request with its own levels, since they limit the YUV result. Only the
  // transfer half gets the full-range copy.
  KRV_TRY(BuildRgbYuvParams(params.fromRgb, request));
  params.fitsFixedLane = params.fromRgb.fitsFixedLane;

  ConversionRequest rgb = WithFullRangeRgb(request);
  rgb.useFloat = request.useFloat || !params.fitsFixedLane;
  return BuildXyzRgbParams(params.toRgb, rgb);
}

void BuildYuvXyzSimdParams(YuvXyzParamsFixed& block, const YuvXyzParams& params) {
  BuildYuvRgbSimdParams(block.toRgb, params.toRgb);
  BuildRgbXyzSimdParams(block.fromRgb, params.fromRgb);
}

void BuildYuvXyzSimdParams(YuvXyzParamsFloat& block, const YuvXyzParams& params) {
  BuildYuvRgbSimdParams(block.toRgb, params.toRgb);
  BuildRgbXyzSimdParams(block.fromRgb, params.fromRgb);
  block.inputScale = _mm_set1_ps(params.inputScale);
}

void BuildXyzYuvSimdParams(XyzYuvParamsFixed& block, const XyzYuvParams& params) {
  BuildXyzRgbSimdParams(block.toRgb, params.toRgb);
  BuildRgbYuvSimdParams(block.fromRgb, params.fromRgb);
}

void BuildXyzYuvSimdParams(XyzYuvParamsFloat& block, const XyzYuvParams& params) {
  BuildXyzRgbSimdParams(block.toRgb, params.toRgb);
  BuildRgbYuvSimdParams(block.fromRgb, params.fromRgb);
}

}  // namespace krv
