// The scalar rows from RGB to YUV.
#include "convert/rgbyuv/register_rgbyuv.h"
#include "convert/rgbyuv/rgb_to_yuv_cores.h"
#include "convert/row.h"

namespace krv {
namespace {

// Turns floats from 0 to 1 into 8-bit codes for the matrix.
template <class Matrix8>
struct FromUnitFloats {
  using Params = RgbYuvParams;
  // Either RgbToYuvFixed8 or RgbToYuvFloat8. Both hold nothing but RgbYuvParams, so one Params
  // type serves the wrapper with either of them.
  Matrix8 matrix;

  // The samples become whole codes before the matrix sees them, so a float pixel gives the same Y,
  // V, U as an 8-bit pixel with those codes.
  Colour<int32_t> operator()(const Colour<float>& rgb) const {
    return matrix({Code(rgb[kR]), Code(rgb[kG]), Code(rgb[kB])});
  }

  // Rounds halves up by adding 0.5 and truncating: 0.5 scales to 127.5 and gives 128. White scales
  // to 255, becomes 255.5 and is clamped back to 255, and -0.1 ends at 0.
  static int32_t Code(float value) {
    // The clamp must stay inside the cast, since converting a float that does not fit int32_t is
    // undefined. It also leaves no negative value, for which truncation would round the wrong way.
    return static_cast<int32_t>(Clamp<float>(value * MaxCode(8) + 0.5F, 0, MaxCode(8)));
  }
};

using BGR4ToYV24RowFixed = Row<BGR4, RgbToYuvFixed8, YV24>;
using BGRAToYV24RowFixed = Row<BGRA, RgbToYuvFixed8, YV24>;
using ARGBToYV24RowFixed = Row<ARGB, RgbToYuvFixed8, YV24>;
using RGBAToYV24RowFixed = Row<RGBA, RgbToYuvFixed8, YV24>;
using BGR3ToYV24RowFixed = Row<BGR3, RgbToYuvFixed8, YV24>;
using RGB3ToYV24RowFixed = Row<RGB3, RgbToYuvFixed8, YV24>;
using R555ToYV24RowFixed = Row<R555, RgbToYuvFixed8, YV24>;
using R565ToYV24RowFixed = Row<R565, RgbToYuvFixed8, YV24>;
using R24PToYV24RowFixed = Row<R24P, RgbToYuvFixed8, YV24>;
using BGRAToAYUVRowFixed = Row<BGRA, RgbToYuvFixed8, AYUV>;
using ARGBToAYUVRowFixed = Row<ARGB, RgbToYuvFixed8, AYUV>;
using BGRAToVUYARowFixed = Row<BGRA, RgbToYuvFixed8, VUYA>;
using ARGBToVUYARowFixed = Row<ARGB, RgbToYuvFixed8, VUYA>;
using DPX10ToW410RowFixed = Row<DPX10, RgbToYuvFixedDeep, W410>;
using RxxPToW4xxRowFixed = Row<RxxP, RgbToYuvFixedDeep, W4xx>;
using B32FToYV24RowFixed = Row<B32F, FromUnitFloats<RgbToYuvFixed8>, YV24>;

using BGR4ToYV24RowFloat = Row<BGR4, RgbToYuvFloat8, YV24>;
using BGRAToYV24RowFloat = Row<BGRA, RgbToYuvFloat8, YV24>;
using ARGBToYV24RowFloat = Row<ARGB, RgbToYuvFloat8, YV24>;
using RGBAToYV24RowFloat = Row<RGBA, RgbToYuvFloat8, YV24>;
using BGR3ToYV24RowFloat = Row<BGR3, RgbToYuvFloat8, YV24>;
using RGB3ToYV24RowFloat = Row<RGB3, RgbToYuvFloat8, YV24>;
using R555ToYV24RowFloat = Row<R555, RgbToYuvFloat8, YV24>;
using R565ToYV24RowFloat = Row<R565, RgbToYuvFloat8, YV24>;
using R24PToYV24RowFloat = Row<R24P, RgbToYuvFloat8, YV24>;
using BGRAToAYUVRowFloat = Row<BGRA, RgbToYuvFloat8, AYUV>;
using ARGBToAYUVRowFloat = Row<ARGB, RgbToYuvFloat8, AYUV>;
using BGRAToVUYARowFloat = Row<BGRA, RgbToYuvFloat8, VUYA>;
using ARGBToVUYARowFloat = Row<ARGB, RgbToYuvFloat8, VUYA>;
using DPX10ToW410RowFloat = Row<DPX10, RgbToYuvFloatDeep, W410>;
using RxxPToW4xxRowFloat = Row<RxxP, RgbToYuvFloatDeep, W4xx>;
using B32FToYV24RowFloat = Row<B32F, FromUnitFloats<RgbToYuvFloat8>, YV24>;

}  // namespace

// Enters a scalar row for each pair in both lanes. Here, unlike in the direction from X'Y'Z', the
// lanes hold different arithmetic, so their results can differ.
void RegisterRgbToYuvRows(ConversionTable& table) {
  // The B32F row of this lane runs the fixed-point matrix behind FromUnitFloats, although the
  // kernel registered for the same pair and lane computes in floats.
  AddRows<BGR4ToYV24RowFixed, BGRAToYV24RowFixed, ARGBToYV24RowFixed, RGBAToYV24RowFixed, BGR3ToYV24RowFixed,
          RGB3ToYV24RowFixed, R555ToYV24RowFixed, R565ToYV24RowFixed, R24PToYV24RowFixed, BGRAToAYUVRowFixed,
          ARGBToAYUVRowFixed, BGRAToVUYARowFixed, ARGBToVUYARowFixed, DPX10ToW410RowFixed, B32FToYV24RowFixed>(
      table, Lane::Fixed);
  // Repeats the pairs of the fixed-point list in the same order. Each needs its float row for
  // coefficients that the fixed-point sums cannot hold.
  AddRows<BGR4ToYV24RowFloat, BGRAToYV24RowFloat, ARGBToYV24RowFloat, RGBAToYV24RowFloat, BGR3ToYV24RowFloat,
          RGB3ToYV24RowFloat, R555ToYV24RowFloat, R565ToYV24RowFloat, R24PToYV24RowFloat, BGRAToAYUVRowFloat,
          ARGBToAYUVRowFloat, BGRAToVUYARowFloat, ARGBToVUYARowFloat, DPX10ToW410RowFloat, B32FToYV24RowFloat>(
      table, Lane::Float);
  // Covers the planar formats from kMinDeepDepth to kMaxDepth inclusive, with equal depth on both
  // sides. The row types are the same for all of them.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarRgb[depth], kPlanarYuv444[depth]);
    // SetRow takes the function itself, where AddRows takes the row types, because the entry has
    // already been chosen by depth.
    SetRow(entry, Lane::Fixed, RxxPToW4xxRowFixed::Run);
    SetRow(entry, Lane::Float, RxxPToW4xxRowFloat::Run);
  }
  // Only this pair is forced. In the float lane its row and its kernel both use the float matrix,
  // whereas the fixed lane would pair a fixed-point row with a float kernel.
  EntryOf<B32FToYV24RowFloat>(table).forceFloat = true;
}

}  // namespace krv
