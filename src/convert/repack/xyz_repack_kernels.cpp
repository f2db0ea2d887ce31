// XyzRepackKernels: between packed and planar X'Y'Z'.
#include "convert/repack/register_repack.h"
#include "convert/repack/repack_kernel.h"
#include "convert/row.h"

namespace krv {
namespace {

using XYZ8ToPXY8Kernel = ByteKernel<XYZ8, PXY8, 8>;
using PXY8ToXYZ8Kernel = ByteKernel<PXY8, XYZ8, 16>;
using XYZ12ToPXY12Kernel = WordKernel<XYZ12, PXY12, 4>;
using PXY12ToXYZ12Kernel = WordKernel<PXY12, XYZ12, 4>;

}  // namespace

// Enters both directions of two pairs: XYZ8 with PXY8 by bytes, and XYZ12 with PXY12 by words.
// Nothing here crosses between the 8-bit and 12-bit formats.
void RegisterXyzRepackKernels(ConversionTable& table) {
  AddKernels<XYZ8ToPXY8Kernel, PXY8ToXYZ8Kernel, XYZ12ToPXY12Kernel, PXY12ToXYZ12Kernel>(table, Lane::Direct);
}

}  // namespace krv
