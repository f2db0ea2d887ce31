// XyzToRgbKernels: the SSE2 kernels from X'Y'Z' to RGB. No request binds those of the fixed-point lane.
#include "convert/rgbxyz/register_rgbxyz.h"
#include "convert/rgbxyz/transfer_kernel.h"
#include "convert/rgbxyz/transfer_vector_cores.h"
#include "convert/row.h"

namespace krv {
namespace {

// Gives its 8-bit codes as floats from 0 to 1.
struct XyzToUnitRgbVectorFixed {
  using Params = XyzTransferParamsFixed;
  using Input = uint16_t;
  // Carries the conversion as far as integer codes, so the wrapper only rescales them. It is the
  // sole member and is built from the same Params type, so the wrapper holds no state beyond that
  // one parameter set.
  XyzToRgbVectorFixed transfer;

  // The table lookup inside the transfer has already settled on whole codes, so the floats move in
  // steps of 1/255. The float lane's kernel for the same pair uses XyzToUnroundedRgbVector, which
  // returns the table entries unrounded, so the two lanes can differ by a fraction of a code.
  template <int kPixels>
  KRV_INLINE ColourLanes<float, kPixels> operator()(const ColourLanes<Input, kPixels>& xyz) const {
    // The codes arrive as 16-bit integers and must become floats before they are scaled. Code 0
    // stays exactly 0, 51 becomes about 0.2 and 255 about 1.
    return MapSamples([](FloatVector code) { return code * kUnitPerCode; }, Convert<float>(transfer(xyz)));
  }
};

using XYZ8ToBGRAKernelFixed = TransferKernel<XYZ8, XyzToRgbVectorFixed, BGRA, 8>;
using XYZ8ToBGR3KernelFixed = TransferKernel<XYZ8, XyzToRgbVectorFixed, BGR3, 8>;
using XYZ8ToBGR4KernelFixed = TransferKernel<XYZ8, XyzToRgbVectorFixed, BGR4, 8>;
using XYZ8ToR24PKernelFixed = TransferKernel<XYZ8, XyzToRgbVectorFixed, R24P, 8>;
using PXY8ToBGRAKernelFixed = TransferKernel<PXY8, XyzToRgbVectorFixed, BGRA, 8>;
using PXY8ToARGBKernelFixed = TransferKernel<PXY8, XyzToRgbVectorFixed, ARGB, 8>;
using PXY8ToR555KernelFixed = TransferKernel<PXY8, XyzToRgbVectorFixed, R555, 8>;
using PXY8ToR565KernelFixed = TransferKernel<PXY8, XyzToRgbVectorFixed, R565, 8>;
using PXY8ToBGR3KernelFixed = TransferKernel<PXY8, XyzToRgbVectorFixed, BGR3, 8>;
using PXY8ToBGR4KernelFixed = TransferKernel<PXY8, XyzToRgbVectorFixed, BGR4, 8>;
using PXY8ToR24PKernelFixed = TransferKernel<PXY8, XyzToRgbVectorFixed, R24P, 8>;
using PXY8ToB32FKernelFixed = TransferKernel<PXY8, XyzToUnitRgbVectorFixed, B32F, 8>;
using PXY10ToDPX10KernelFixed = TransferKernel<PXY10, XyzToRgbVectorFixed, DPX10, 8>;
using PXYxxToRxxPKernelFixed = TransferKernel<PXYxx, XyzToRgbVectorFixed, RxxP, 8>;

using XYZ8ToBGRAKernelFloat = TransferKernel<XYZ8, XyzToRgbVectorFloat, BGRA, 4>;
using XYZ8ToBGR3KernelFloat = TransferKernel<XYZ8, XyzToRgbVectorFloat, BGR3, 4>;
using XYZ8ToBGR4KernelFloat = TransferKernel<XYZ8, XyzToRgbVectorFloat, BGR4, 4>;
using XYZ8ToR24PKernelFloat = TransferKernel<XYZ8, XyzToRgbVectorFloat, R24P, 4>;
using PXY8ToBGRAKernelFloat = TransferKernel<PXY8, XyzToRgbVectorFloat, BGRA, 4>;
using PXY8ToARGBKernelFloat = TransferKernel<PXY8, XyzToRgbVectorFloat, ARGB, 4>;
using PXY8ToR555KernelFloat = TransferKernel<PXY8, XyzToRgbVectorFloat, R555, 4>;
using PXY8ToR565KernelFloat = TransferKernel<PXY8, XyzToRgbVectorFloat, R565, 4>;
using PXY8ToBGR3KernelFloat = TransferKernel<PXY8, XyzToRgbVectorFloat, BGR3, 4>;
using PXY8ToBGR4KernelFloat = TransferKernel<PXY8, XyzToRgbVectorFloat, BGR4, 4>;
using PXY8ToR24PKernelFloat = TransferKernel<PXY8, XyzToRgbVectorFloat, R24P, 4>;
using PXY8ToB32FKernelFloat = TransferKernel<PXY8, XyzToUnroundedRgbVector, B32F, 4>;
using PXY10ToDPX10KernelFloat = TransferKernel<PXY10, XyzToRgbVectorFloat, DPX10, 4>;
using PXYxxToRxxPKernelFloat = TransferKernel<PXYxx, XyzToRgbVectorFloat, RxxP, 4>;

}  // namespace

// Fills both lanes of each pair. The kernel types with fixed formats are added as lists, without
// naming an entry, while the PXYxx types serve several depths and are set entry by entry in the
// loop. The forceFloat flag of these pairs is not touched here; RegisterXyzToRgbRows sets it.
void RegisterXyzToRgbKernels(ConversionTable& table) {
  // The fixed-point core works in 16-bit words, and eight of them fill an SSE2 register, which
  // matches the 8 in these types.
  AddKernels<XYZ8ToBGRAKernelFixed, XYZ8ToBGR3KernelFixed, XYZ8ToBGR4KernelFixed, XYZ8ToR24PKernelFixed,
             PXY8ToBGRAKernelFixed, PXY8ToARGBKernelFixed, PXY8ToR555KernelFixed, PXY8ToR565KernelFixed,
             PXY8ToBGR3KernelFixed, PXY8ToBGR4KernelFixed, PXY8ToR24PKernelFixed, PXY8ToB32FKernelFixed,
             PXY10ToDPX10KernelFixed>(table, Lane::Fixed);
  // Holds the same thirteen pairs as the fixed-point list, so a pair added to one belongs in the
  // other too. Floats take 32 bits, hence four pixels in these types instead of eight.
  AddKernels<XYZ8ToBGRAKernelFloat, XYZ8ToBGR3KernelFloat, XYZ8ToBGR4KernelFloat, XYZ8ToR24PKernelFloat,
             PXY8ToBGRAKernelFloat, PXY8ToARGBKernelFloat, PXY8ToR555KernelFloat, PXY8ToR565KernelFloat,
             PXY8ToBGR3KernelFloat, PXY8ToBGR4KernelFloat, PXY8ToR24PKernelFloat, PXY8ToB32FKernelFloat,
             PXY10ToDPX10KernelFloat>(table, Lane::Float);
  // Both bounds are inclusive, and depth indexes the two format arrays directly, so each needs an
  // element at kMaxDepth. Source and destination share the index, so no pair here changes the
  // depth.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    // Has to be a reference: the kernels set on a copy would be lost to the table.
    ConversionEntry& entry = table.Pair(kPlanarXyz[depth], kPlanarRgb[depth]);
    // One instantiation serves every depth of the loop, so whatever depends on the depth has to
    // reach it at run time and not through its type.
    SetKernel<PXYxxToRxxPKernelFixed>(entry, Lane::Fixed);
    SetKernel<PXYxxToRxxPKernelFloat>(entry, Lane::Float);
  }
}

}  // namespace krv
