// The scalar rows from RGB to X'Y'Z'.
#include "base/arithmetic.h"
#include "convert/rgbxyz/register_rgbxyz.h"
#include "convert/rgbxyz/transfer_cores.h"
#include "convert/row.h"

namespace krv {
namespace {

// Turns floats from 0 to 1 into codes of kDepth bits for the DecodeLut.
template <class Transfer, int kDepth>
struct UnitRgbToXyz {
  using Params = RgbXyzParams;
  // The core that takes integer codes, either RgbToXyzFixed or RgbToXyzFloat. It holds the params,
  // and this wrapper adds only the step from floats to indexes.
  Transfer transfer;

  Colour<int32_t> operator()(const Colour<float>& rgb) const {
    // The same number is the scale and the upper limit, so 1.0 lands on the last code and anything
    // above it is cut. With kDepth 8, 0.5 gives 127.5 + 0.5 = 128, and 1.2 gives 306.5 and then
    // 255. Negative values and NaN give 0.
    return transfer(ScaledIndexes(rgb, MaxCode(kDepth), MaxCode(kDepth)));
  }
};

using BGRAToPXY8RowFixed = Row<BGRA, RgbToXyzFixed, PXY8>;
using ARGBToPXY8RowFixed = Row<ARGB, RgbToXyzFixed, PXY8>;
using R555ToPXY8RowFixed = Row<R555, RgbToXyzFixed, PXY8>;
using R565ToPXY8RowFixed = Row<R565, RgbToXyzFixed, PXY8>;
using RGB3ToPXY8RowFixed = Row<RGB3, RgbToXyzFixed, PXY8>;
using BGR3ToPXY8RowFixed = Row<BGR3, RgbToXyzFixed, PXY8>;
using BGR4ToPXY8RowFixed = Row<BGR4, RgbToXyzFixed, PXY8>;
using R24PToPXY8RowFixed = Row<R24P, RgbToXyzFixed, PXY8>;
using B32FToPXY8RowFixed = Row<B32F, UnitRgbToXyz<RgbToXyzFixed, 8>, PXY8>;
using BGR3ToXYZ8RowFixed = Row<BGR3, RgbToXyzFixed, XYZ8>;
using R24PToXYZ8RowFixed = Row<R24P, RgbToXyzFixed, XYZ8>;
using RxxPToPXYxxRowFixed = Row<RxxP, RgbToXyzFixed, PXYxx>;

using BGRAToPXY8RowFloat = Row<BGRA, RgbToXyzFloat, PXY8>;
using ARGBToPXY8RowFloat = Row<ARGB, RgbToXyzFloat, PXY8>;
using R555ToPXY8RowFloat = Row<R555, RgbToXyzFloat, PXY8>;
using R565ToPXY8RowFloat = Row<R565, RgbToXyzFloat, PXY8>;
using RGB3ToPXY8RowFloat = Row<RGB3, RgbToXyzFloat, PXY8>;
using BGR3ToPXY8RowFloat = Row<BGR3, RgbToXyzFloat, PXY8>;
using BGR4ToPXY8RowFloat = Row<BGR4, RgbToXyzFloat, PXY8>;
using R24PToPXY8RowFloat = Row<R24P, RgbToXyzFloat, PXY8>;
using B32FToPXY8RowFloat = Row<B32F, UnitRgbToXyz<RgbToXyzFloat, 16>, PXY8>;
using BGR3ToXYZ8RowFloat = Row<BGR3, RgbToXyzFloat, XYZ8>;
using R24PToXYZ8RowFloat = Row<R24P, RgbToXyzFloat, XYZ8>;
using RxxPToPXYxxRowFloat = Row<RxxP, RgbToXyzFloat, PXYxx>;

}  // namespace

void RegisterRgbToXyzRows(ConversionTable& table) {
  // B32F is the one source here that arrives as floats. In this lane it is cut to 8 bits, matching
  // the 256 entries that the DecodeLut has for an 8-bit request.
  AddRows<BGRAToPXY8RowFixed, ARGBToPXY8RowFixed, R555ToPXY8RowFixed, R565ToPXY8RowFixed, RGB3ToPXY8RowFixed,
          BGR3ToPXY8RowFixed, BGR4ToPXY8RowFixed, R24PToPXY8RowFixed, B32FToPXY8RowFixed, BGR3ToXYZ8RowFixed,
          R24PToXYZ8RowFixed>(table, Lane::Fixed);
  // Here B32F keeps 16 bits, because BuildRgbXyzParams sizes the DecodeLut by kMaxDepth for such a
  // source in the float lane. A different kDepth would read the curve at the wrong places.
  AddRows<BGRAToPXY8RowFloat, ARGBToPXY8RowFloat, R555ToPXY8RowFloat, R565ToPXY8RowFloat, RGB3ToPXY8RowFloat,
          BGR3ToPXY8RowFloat, BGR4ToPXY8RowFloat, R24PToPXY8RowFloat, B32FToPXY8RowFloat, BGR3ToXYZ8RowFloat,
          R24PToXYZ8RowFloat>(table, Lane::Float);
  // Source and destination share one depth, so each deep depth has a single entry with a row for
  // either lane.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarRgb[depth], kPlanarXyz[depth]);
    SetRow(entry, Lane::Fixed, RxxPToPXYxxRowFixed::Run);
    SetRow(entry, Lane::Float, RxxPToPXYxxRowFloat::Run);
  }
}

}  // namespace krv
