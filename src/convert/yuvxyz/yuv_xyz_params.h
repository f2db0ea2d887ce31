// The records of the stages between YUV and X'Y'Z'. Such a stage passes through full-range R'G'B', so each record is
// made of two: one that leads to R'G'B' and one that leads on from it.
#pragma once

#include "convert/rgbxyz/transfer_simd_params.h"
#include "convert/rgbyuv/rgb_to_yuv_simd_params.h"
#include "convert/rgbyuv/yuv_to_rgb_simd_params.h"

namespace krv {

struct YuvXyzParams {
  YuvRgbParams toRgb;
  RgbXyzParams fromRgb;
  float inputScale;    // from R'G'B' to the 16-bit index of the float lane
  bool fitsFixedLane;  // if not, the tables are those of the float lane
};

struct YuvXyzParamsFixed {
  YuvRgbParamsFixed toRgb;
  XyzTransferParamsFixed fromRgb;
};

struct YuvXyzParamsFloat {
  YuvRgbParamsFloat toRgb;
  XyzTransferParamsFloat fromRgb;
  FloatVector inputScale;
};

// R'G'B' is found in floats on both lanes: from 0 to 1 on the float lane, and as codes on the other.
struct XyzYuvParams {
  XyzRgbParams toRgb;
  RgbYuvParams fromRgb;
  bool fitsFixedLane;  // if not, the tables are those of the float lane
};

struct XyzYuvParamsFixed {
  XyzTransferParamsFloat toRgb;
  RgbYuvParamsFixed fromRgb;
};

struct XyzYuvParamsFloat {
  XyzTransferParamsFloat toRgb;
  RgbYuvParamsFloat fromRgb;
};

// What the deep fixed-point kernel reads instead. No set-up builds it, since its entries force the float lane.
struct XyzYuvParamsFixedDeep {
  XyzTransferParamsFixed toRgb;
  RgbYuvParamsFixed fromRgb;
};

// InvalidArgument when the builder of either half refuses the request.
Status BuildYuvXyzParams(YuvXyzParams& params, const ConversionRequest& request);
Status BuildXyzYuvParams(XyzYuvParams& params, const ConversionRequest& request);

void BuildYuvXyzSimdParams(YuvXyzParamsFixed& block, const YuvXyzParams& params);
void BuildYuvXyzSimdParams(YuvXyzParamsFloat& block, const YuvXyzParams& params);
void BuildXyzYuvSimdParams(XyzYuvParamsFixed& block, const XyzYuvParams& params);
void BuildXyzYuvSimdParams(XyzYuvParamsFloat& block, const XyzYuvParams& params);

}  // namespace krv
