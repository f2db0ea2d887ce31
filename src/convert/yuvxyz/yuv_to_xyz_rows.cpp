// The scalar rows from YUV to X'Y'Z'.
#include "base/arithmetic.h"
#include "convert/rgbxyz/transfer_cores.h"
#include "convert/rgbyuv/yuv_to_rgb_cores.h"
#include "convert/row.h"
#include "convert/yuvxyz/register_yuvxyz.h"
#include "convert/yuvxyz/through_rgb.h"
#include "convert/yuvxyz/yuv_xyz_params.h"

namespace krv {
namespace {

using YuvToXyzFixed8 = ThroughRgb<YuvXyzParams, YuvToRgbFixed8, RgbToXyzFixed>;
using YuvToXyzFixedDeep = ThroughRgb<YuvXyzParams, YuvToRgbFixedDeep, RgbToXyzFixed>;

// Turns luma from 0 to 1 and chroma from -0.5 to 0.5 into 8-bit codes first.
struct UnitYuvToXyzFixed {
  using Params = YuvXyzParams;
  YuvToXyzFixed8 codesToXyz;

  explicit UnitYuvToXyzFixed(const Params& params) : codesToXyz(params) {}

  Colour<int32_t> operator()(const Colour<float>& yuv) const {
    // The offsets include the half that turns truncation into rounding. Luma gets 0.5. Chroma gets
    // 127.5 + 0.5 = 128, so 0 gives 128, -0.5 gives 0.5 and thus 0, and 0.5 gives 255.5 and thus
    // 255.
    const auto code = [](float value, float offset) { return TruncatedCode(value * MaxCode(8) + offset, MaxCode(8)); };
    return codesToXyz({code(yuv[kY], 0.5F), code(yuv[kV], NeutralChroma(8)), code(yuv[kU], NeutralChroma(8))});
  }
};

// Serves every depth and Y32F. R'G'B' is rounded to 16 bits, and not to the source's codes.
struct YuvToXyzFloat {
  using Params = YuvXyzParams;
  // Must stay ahead of transfer, since members are initialised in the order of their declaration.
  Params params;
  RgbToXyzFloat transfer{params.fromRgb};

  // Value is float for Y32F and an integer for the layouts that hold codes. Only the bias and the
  // scale in the record differ between them.
  template <class Value>
  Colour<int32_t> operator()(const Colour<Value>& yuv) const {
    // inputScale is kLinearWhite over the source's largest value, so full white lands on
    // kLinearWhite, the last argument: for 8 bits, 255 * (kLinearWhite / 255).
    return transfer(ScaledIndexes(UnroundedRgb(params.toRgb, yuv), params.inputScale, kLinearWhite));
  }
};

using VUYAToXYZ8RowFixed = Row<VUYA, YuvToXyzFixed8, XYZ8>;
using VUYAToPXY8RowFixed = Row<VUYA, YuvToXyzFixed8, PXY8>;
using AYUVToPXY8RowFixed = Row<AYUV, YuvToXyzFixed8, PXY8>;
using YV24ToXYZ8RowFixed = Row<YV24, YuvToXyzFixed8, XYZ8>;
using YV24ToPXY8RowFixed = Row<YV24, YuvToXyzFixed8, PXY8>;
using Y32FToPXY8RowFixed = Row<Y32F, UnitYuvToXyzFixed, PXY8>;
using W4xxToPXYxxRowFixed = Row<W4xx, YuvToXyzFixedDeep, PXYxx>;

using VUYAToXYZ8RowFloat = Row<VUYA, YuvToXyzFloat, XYZ8>;
using VUYAToPXY8RowFloat = Row<VUYA, YuvToXyzFloat, PXY8>;
using AYUVToPXY8RowFloat = Row<AYUV, YuvToXyzFloat, PXY8>;
using YV24ToXYZ8RowFloat = Row<YV24, YuvToXyzFloat, XYZ8>;
using YV24ToPXY8RowFloat = Row<YV24, YuvToXyzFloat, PXY8>;
using Y32FToPXY8RowFloat = Row<Y32F, YuvToXyzFloat, PXY8>;
using W4xxToPXYxxRowFloat = Row<W4xx, YuvToXyzFloat, PXYxx>;

}  // namespace

// Each of the six pairs gets a row for both lanes, in the entries that RegisterYuvToXyzKernels
// fills with kernels.
void RegisterYuvToXyzRows(ConversionTable& table) {
  AddRows<VUYAToXYZ8RowFixed, VUYAToPXY8RowFixed, AYUVToPXY8RowFixed, YV24ToXYZ8RowFixed, YV24ToPXY8RowFixed,
          Y32FToPXY8RowFixed>(table, Lane::Fixed);
  AddRows<VUYAToXYZ8RowFloat, VUYAToPXY8RowFloat, AYUVToPXY8RowFloat, YV24ToXYZ8RowFloat, YV24ToPXY8RowFloat,
          Y32FToPXY8RowFloat>(table, Lane::Float);
  // These entries are found by depth, because a deep layout does not name a single format.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarYuv444[depth], kPlanarXyz[depth]);
    SetRow(entry, Lane::Fixed, W4xxToPXYxxRowFixed::Run);
    SetRow(entry, Lane::Float, W4xxToPXYxxRowFloat::Run);
    // Makes deep requests take the float lane, whatever lane they ask for. The flag belongs to the
    // entry, so it governs the deep kernels as well.
    entry.forceFloat = true;
  }
}

}  // namespace krv
