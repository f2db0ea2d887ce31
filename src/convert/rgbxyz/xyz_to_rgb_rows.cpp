// The scalar rows from X'Y'Z' to RGB.
#include "convert/rgbxyz/register_rgbxyz.h"
#include "convert/rgbxyz/transfer_cores.h"
#include "convert/row.h"

namespace krv {
namespace {

using XYZ8ToBGRARowFloat = Row<XYZ8, XyzToRgbFloat, BGRA>;
using XYZ8ToBGR3RowFloat = Row<XYZ8, XyzToRgbFloat, BGR3>;
using XYZ8ToBGR4RowFloat = Row<XYZ8, XyzToRgbFloat, BGR4>;
using XYZ8ToR24PRowFloat = Row<XYZ8, XyzToRgbFloat, R24P>;
using PXY8ToBGRARowFloat = Row<PXY8, XyzToRgbFloat, BGRA>;
using PXY8ToARGBRowFloat = Row<PXY8, XyzToRgbFloat, ARGB>;
using PXY8ToR555RowFloat = Row<PXY8, XyzToRgbFloat, R555>;
using PXY8ToR565RowFloat = Row<PXY8, XyzToRgbFloat, R565>;
using PXY8ToBGR3RowFloat = Row<PXY8, XyzToRgbFloat, BGR3>;
using PXY8ToBGR4RowFloat = Row<PXY8, XyzToRgbFloat, BGR4>;
using PXY8ToR24PRowFloat = Row<PXY8, XyzToRgbFloat, R24P>;
using PXY8ToB32FRowFloat = Row<PXY8, XyzToUnroundedRgb, B32F>;
using PXY10ToDPX10RowFloat = Row<PXY10, XyzToRgbFloat, DPX10>;
using PXYxxToRxxPRowFloat = Row<PXYxx, XyzToRgbFloat, RxxP>;

// These entries force the float lane, and their other lane holds the same rows.
using XYZ8ToBGRARowFixed = XYZ8ToBGRARowFloat;
using XYZ8ToBGR3RowFixed = XYZ8ToBGR3RowFloat;
using XYZ8ToBGR4RowFixed = XYZ8ToBGR4RowFloat;
using XYZ8ToR24PRowFixed = XYZ8ToR24PRowFloat;
using PXY8ToBGRARowFixed = PXY8ToBGRARowFloat;
using PXY8ToARGBRowFixed = PXY8ToARGBRowFloat;
using PXY8ToR555RowFixed = PXY8ToR555RowFloat;
using PXY8ToR565RowFixed = PXY8ToR565RowFloat;
using PXY8ToBGR3RowFixed = PXY8ToBGR3RowFloat;
using PXY8ToBGR4RowFixed = PXY8ToBGR4RowFloat;
using PXY8ToR24PRowFixed = PXY8ToR24PRowFloat;
using PXY8ToB32FRowFixed = PXY8ToB32FRowFloat;
using PXY10ToDPX10RowFixed = PXY10ToDPX10RowFloat;
using PXYxxToRxxPRowFixed = PXYxxToRxxPRowFloat;

// Adds the rows to the float lane and then sets forceFloat on the entry of each, through a fold
// over the same pack, so a row cannot be listed without its flag. Plain AddRows is not told to
// force anything, which is why the float rows go through this helper.
template <class... Rows>
void AddForcedRows(ConversionTable& table) {
  AddRows<Rows...>(table, Lane::Float);
  ((EntryOf<Rows>(table).forceFloat = true), ...);
}

}  // namespace

// Puts the same scalar function into both lanes of each pair, so the result of a row does not
// depend on the lane it is taken from.
void RegisterXyzToRgbRows(ConversionTable& table) {
  // These names are aliases of the float rows. The fixed-point core of the kernels has no scalar
  // counterpart that could stand here.
  AddRows<XYZ8ToBGRARowFixed, XYZ8ToBGR3RowFixed, XYZ8ToBGR4RowFixed, XYZ8ToR24PRowFixed, PXY8ToBGRARowFixed,
          PXY8ToARGBRowFixed, PXY8ToR555RowFixed, PXY8ToR565RowFixed, PXY8ToBGR3RowFixed, PXY8ToBGR4RowFixed,
          PXY8ToR24PRowFixed, PXY8ToB32FRowFixed, PXY10ToDPX10RowFixed>(table, Lane::Fixed);
  // Must list the same pairs as the call above. A pair left out here would get from this function
  // neither a float row nor its forceFloat flag.
  AddForcedRows<XYZ8ToBGRARowFloat, XYZ8ToBGR3RowFloat, XYZ8ToBGR4RowFloat, XYZ8ToR24PRowFloat, PXY8ToBGRARowFloat,
                PXY8ToARGBRowFloat, PXY8ToR555RowFloat, PXY8ToR565RowFloat, PXY8ToBGR3RowFloat, PXY8ToBGR4RowFloat,
                PXY8ToR24PRowFloat, PXY8ToB32FRowFloat, PXY10ToDPX10RowFloat>(table);
  // The PXYxx row stands for several depths, so AddForcedRows, which finds one entry per row type,
  // cannot serve it. The loop does the same work by hand, including the flag.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarXyz[depth], kPlanarRgb[depth]);
    // Both calls store the same function, since the fixed name is an alias of the float one.
    SetRow(entry, Lane::Fixed, PXYxxToRxxPRowFixed::Run);
    SetRow(entry, Lane::Float, PXYxxToRxxPRowFloat::Run);
    entry.forceFloat = true;
  }
}

}  // namespace krv
