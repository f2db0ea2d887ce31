// The scalar rows between packed and planar X'Y'Z'.
#include "convert/repack/register_repack.h"
#include "convert/repack/repack_row.h"

namespace krv {
namespace {

using XYZ8ToPXY8Row = RepackRow<XYZ8, PXY8>;
using PXY8ToXYZ8Row = RepackRow<PXY8, XYZ8>;
using XYZ12ToPXY12Row = RepackRow<XYZ12, PXY12>;
using PXY12ToXYZ12Row = RepackRow<PXY12, XYZ12>;

}  // namespace

void RegisterXyzRepackRows(ConversionTable& table) {
  AddRows<XYZ8ToPXY8Row, PXY8ToXYZ8Row, XYZ12ToPXY12Row, PXY12ToXYZ12Row>(table, Lane::Direct);
}

}  // namespace krv
