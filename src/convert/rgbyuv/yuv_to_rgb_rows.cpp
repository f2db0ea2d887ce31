// The scalar rows from YUV to RGB.
#include "convert/rgbyuv/register_rgbyuv.h"
#include "convert/rgbyuv/yuv_to_rgb_cores.h"
#include "convert/row.h"

namespace krv {
namespace {

// Gives floats from 0 to 1 that were never rounded to codes.
struct YuvToUnitRgb {
  using Params = YuvRgbParams;
  Params params;

  // Keeps the fraction: unlike YuvToRgbFloat::Code it adds no 0.5 and makes no integer. It reads
  // the float coefficients, the bias and the limits but none of the fixed sums, so it does not
  // depend on fitsFixedLane.
  Colour<float> operator()(const Colour<int32_t>& yuv) const {
    Colour<float> rgb = UnroundedRgb(params, yuv);
    // The limits are code values, so clamping comes before the division. With limits of 0 and 255,
    // 300 is cut to 255 and gives 1, while 127.5 passes and gives 0.5. The loop variable is a
    // reference, so `rgb` itself changes.
    for (float& value : rgb) value = Clamp<float>(value, params.lower, params.upper) / MaxCode(8);
    return rgb;
  }
};

using YV24ToBGR4RowFixed = Row<YV24, YuvToRgbFixed8, BGR4>;
using YV24ToBGRARowFixed = Row<YV24, YuvToRgbFixed8, BGRA>;
using YV24ToARGBRowFixed = Row<YV24, YuvToRgbFixed8, ARGB>;
using YV24ToRGBARowFixed = Row<YV24, YuvToRgbFixed8, OpaqueRGBA>;
using YV24ToBGR3RowFixed = Row<YV24, YuvToRgbFixed8, BGR3>;
using YV24ToRGB3RowFixed = Row<YV24, YuvToRgbFixed8, RGB3>;
using YV24ToR555RowFixed = Row<YV24, YuvToRgbFixed8, R555>;
using YV24ToR565RowFixed = Row<YV24, YuvToRgbFixed8, R565>;
using YV24ToR24PRowFixed = Row<YV24, YuvToRgbFixed8, R24P>;
using AYUVToBGRARowFixed = Row<AYUV, YuvToRgbFixed8, BGRA>;
using AYUVToARGBRowFixed = Row<AYUV, YuvToRgbFixed8, ARGB>;
using VUYAToBGRARowFixed = Row<VUYA, YuvToRgbFixed8, BGRA>;
using VUYAToARGBRowFixed = Row<VUYA, YuvToRgbFixed8, ARGB>;
using W410ToDPX10RowFixed = Row<W410, YuvToRgbFixedDeep, DPX10>;
using W4xxToRxxPRowFixed = Row<W4xx, YuvToRgbFixedDeep, RxxP>;

using YV24ToBGR4RowFloat = Row<YV24, YuvToRgbFloat, BGR4>;
using YV24ToBGRARowFloat = Row<YV24, YuvToRgbFloat, BGRA>;
using YV24ToARGBRowFloat = Row<YV24, YuvToRgbFloat, ARGB>;
using YV24ToRGBARowFloat = Row<YV24, YuvToRgbFloat, OpaqueRGBA>;
using YV24ToBGR3RowFloat = Row<YV24, YuvToRgbFloat, BGR3>;
using YV24ToRGB3RowFloat = Row<YV24, YuvToRgbFloat, RGB3>;
using YV24ToR555RowFloat = Row<YV24, YuvToRgbFloat, R555>;
using YV24ToR565RowFloat = Row<YV24, YuvToRgbFloat, R565>;
using YV24ToR24PRowFloat = Row<YV24, YuvToRgbFloat, R24P>;
using AYUVToBGRARowFloat = Row<AYUV, YuvToRgbFloat, BGRA>;
using AYUVToARGBRowFloat = Row<AYUV, YuvToRgbFloat, ARGB>;
using VUYAToBGRARowFloat = Row<VUYA, YuvToRgbFloat, BGRA>;
using VUYAToARGBRowFloat = Row<VUYA, YuvToRgbFloat, ARGB>;
using W410ToDPX10RowFloat = Row<W410, YuvToRgbFloat, DPX10>;
using W4xxToRxxPRowFloat = Row<W4xx, YuvToRgbFloat, RxxP>;

using YV24ToB32FRowFloat = Row<YV24, YuvToUnitRgb, B32F>;
using YV24ToB32FRowFixed = YV24ToB32FRowFloat;

}  // namespace

// Gives each pair a scalar row in both lanes. These rows define the results that the kernels of
// RegisterYuvToRgbKernels are held to.
void RegisterYuvToRgbRows(ConversionTable& table) {
  // YV24ToB32FRowFixed is the float row under a second name, so the fixed slot of that pair gives
  // float results too.
  AddRows<YV24ToBGR4RowFixed, YV24ToBGRARowFixed, YV24ToARGBRowFixed, YV24ToRGBARowFixed, YV24ToBGR3RowFixed,
          YV24ToRGB3RowFixed, YV24ToR555RowFixed, YV24ToR565RowFixed, YV24ToR24PRowFixed, AYUVToBGRARowFixed,
          AYUVToARGBRowFixed, VUYAToBGRARowFixed, VUYAToARGBRowFixed, W410ToDPX10RowFixed, YV24ToB32FRowFixed>(
      table, Lane::Fixed);
  // YuvToRgbFloat serves W410 as well as the 8-bit sources here, whereas the fixed list needs
  // YuvToRgbFixedDeep for W410, with its 32-bit word.
  AddRows<YV24ToBGR4RowFloat, YV24ToBGRARowFloat, YV24ToARGBRowFloat, YV24ToRGBARowFloat, YV24ToBGR3RowFloat,
          YV24ToRGB3RowFloat, YV24ToR555RowFloat, YV24ToR565RowFloat, YV24ToR24PRowFloat, AYUVToBGRARowFloat,
          AYUVToARGBRowFloat, VUYAToBGRARowFloat, VUYAToARGBRowFloat, W410ToDPX10RowFloat, YV24ToB32FRowFloat>(
      table, Lane::Float);
  // One row function for each lane serves all these depths, since the depth shows only in the
  // coefficients, bias and limits that it is given. The pairs are looked up by depth because the
  // row types alone do not tell one depth from another.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarYuv444[depth], kPlanarRgb[depth]);
    SetRow(entry, Lane::Fixed, W4xxToRxxPRowFixed::Run);
    SetRow(entry, Lane::Float, W4xxToRxxPRowFloat::Run);
  }
  // Both slots of this entry hold the same float row, so the pair has no fixed-point arithmetic to
  // choose. The flag belongs to the entry as a whole and not to one lane.
  EntryOf<YV24ToB32FRowFloat>(table).forceFloat = true;
}

}  // namespace krv
