// The scalar rows from X'Y'Z' to YUV.
#include "base/arithmetic.h"
#include "convert/rgbxyz/transfer_cores.h"
#include "convert/rgbyuv/rgb_to_yuv_cores.h"
#include "convert/row.h"
#include "convert/yuvxyz/register_yuvxyz.h"
#include "convert/yuvxyz/through_rgb.h"
#include "convert/yuvxyz/yuv_xyz_params.h"

namespace krv {
namespace {

// Added to signed chroma it gives the range from 0 to 1 that Code scales. For Y32F it is the
// offset and the clamp.
constexpr float kChromaReach = 0.5F;

using XyzToYuvFixed8 = ThroughRgb<XyzYuvParams, XyzToRgbFloat, RgbToYuvFixed8>;
using XyzToYuvFixedDeep = ThroughRgb<XyzYuvParams, XyzToRgbFloat, RgbToYuvFixedDeep>;

// Gives its 8-bit codes as floats, so neutral chroma comes out half a code above 0.
struct XyzToUnitYuvFixed {
  using Params = XyzYuvParams;
  XyzToYuvFixed8 toCodes;

  explicit XyzToUnitYuvFixed(const Params& params) : toCodes(params) {}

  Colour<float> operator()(const Colour<int32_t>& xyz) const {
    const auto [y, v, u] = toCodes(xyz);
    constexpr float kTop = MaxCode(8);
    // kTop is a float, so the integer codes divide without losing their fraction. Code 128 gives
    // 128 / 255 - 0.5, about 0.002, while 0 and 255 give exactly -0.5 and 0.5.
    return {y / kTop, v / kTop - kChromaReach, u / kTop - kChromaReach};
  }
};

// Luma around 0 to 1 and chroma around -0.5 to 0.5.
Colour<float> UnclampedYuv(const XyzYuvParams& params, const Colour<int32_t>& xyz) {
  // Needs a record built for the float lane, where R'G'B' runs from 0 to 1. On the other lane it
  // would be in codes, and the callers' offsets and clamps would not fit.
  const auto [r, g, b] = XyzToUnroundedRgb{params.toRgb}(xyz);
  const RgbYuvParams& matrix = params.fromRgb;
  const float y = matrix.weights[kR] * r + matrix.weights[kG] * g + matrix.weights[kB] * b;
  // Chroma is the scaled distance of red and blue from luma, so y has to be found first and stay
  // unclamped. When the weights add up to 1, a grey pixel has r = g = b = y and both differences
  // vanish.
  return {y, (r - y) * matrix.vScale, (b - y) * matrix.uScale};
}

// Serves every depth. Unlike the matrix from RGB it centres chroma on half the largest code.
struct XyzToYuvFloat {
  using Params = XyzYuvParams;
  Params params;

  Colour<int32_t> operator()(const Colour<int32_t>& xyz) const {
    const auto [y, v, u] = UnclampedYuv(params, xyz);
    const RgbYuvParams& levels = params.fromRgb;
    // Luma and chroma share the lower limit in Code and differ only in the upper one.
    return {Code(y, levels.lumaUpper), Code(v + kChromaReach, levels.chromaUpper),
            Code(u + kChromaReach, levels.chromaUpper)};
  }

  // Adding 0.5 before the cast rounds to nearest. The clamp comes before the cast, so a negative
  // value becomes the lower level and not a truncated number. Neutral chroma arrives as 0.5: with
  // an outputMaximum of 255 it gives 127.5 + 0.5 = 128, with 1023 it gives 512.
  int32_t Code(float unit, int32_t upper) const {
    return static_cast<int32_t>(Clamp<float>(unit * params.toRgb.outputMaximum + 0.5F, params.fromRgb.lower, upper));
  }
};

// The levels play no part.
struct XyzToUnitYuvFloat {
  using Params = XyzYuvParams;
  Params params;

  Colour<float> operator()(const Colour<int32_t>& xyz) const {
    const auto [y, v, u] = UnclampedYuv(params, xyz);
    // Nothing is rounded, so Y32F keeps the full precision of the float matrix.
    return {Clamp(y, 0.0F, 1.0F), Clamp(v, -kChromaReach, kChromaReach), Clamp(u, -kChromaReach, kChromaReach)};
  }
};

using XYZ8ToYV24RowFixed = Row<XYZ8, XyzToYuvFixed8, YV24>;
using PXY8ToVUYARowFixed = Row<PXY8, XyzToYuvFixed8, VUYA>;
using PXY8ToAYUVRowFixed = Row<PXY8, XyzToYuvFixed8, AYUV>;
using PXY8ToYV24RowFixed = Row<PXY8, XyzToYuvFixed8, YV24>;
using PXY8ToY32FRowFixed = Row<PXY8, XyzToUnitYuvFixed, Y32F>;
using PXYxxToW4xxRowFixed = Row<PXYxx, XyzToYuvFixedDeep, W4xx>;

using XYZ8ToYV24RowFloat = Row<XYZ8, XyzToYuvFloat, YV24>;
using PXY8ToVUYARowFloat = Row<PXY8, XyzToYuvFloat, VUYA>;
using PXY8ToAYUVRowFloat = Row<PXY8, XyzToYuvFloat, AYUV>;
using PXY8ToYV24RowFloat = Row<PXY8, XyzToYuvFloat, YV24>;
using PXY8ToY32FRowFloat = Row<PXY8, XyzToUnitYuvFloat, Y32F>;
using PXYxxToW4xxRowFloat = Row<PXYxx, XyzToYuvFloat, W4xx>;

}  // namespace

void RegisterXyzToYuvRows(ConversionTable& table) {
  AddRows<XYZ8ToYV24RowFixed, PXY8ToVUYARowFixed, PXY8ToAYUVRowFixed, PXY8ToYV24RowFixed, PXY8ToY32FRowFixed>(
      table, Lane::Fixed);
  AddRows<XYZ8ToYV24RowFloat, PXY8ToVUYARowFloat, PXY8ToAYUVRowFloat, PXY8ToYV24RowFloat, PXY8ToY32FRowFloat>(
      table, Lane::Float);
  // The deep layouts stand for a range of depths, so AddRows cannot find their entries. Both sides
  // of a pair have the same depth.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarXyz[depth], kPlanarYuv444[depth]);
    SetRow(entry, Lane::Fixed, PXYxxToW4xxRowFixed::Run);
    SetRow(entry, Lane::Float, PXYxxToW4xxRowFloat::Run);
    // Sends requests for these pairs to the float lane even though a fixed-point row is entered
    // too. The deep fixed-point kernel in the same entry depends on this, since its block is never
    // built.
    entry.forceFloat = true;
  }
}

}  // namespace krv
