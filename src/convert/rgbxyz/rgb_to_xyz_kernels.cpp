// RgbToXyzKernels: the SSE2 kernels from RGB to X'Y'Z'.
#include "base/arithmetic.h"
#include "convert/rgbxyz/register_rgbxyz.h"
#include "convert/rgbxyz/transfer_kernel.h"
#include "convert/rgbxyz/transfer_vector_cores.h"
#include "convert/row.h"

namespace krv {
namespace {

// Turns floats from 0 to 1 into 8-bit codes. Unlike the row it rounds ties to even.
struct UnitRgbToXyzVectorFixed {
  using Params = XyzTransferParamsFixed;
  using Input = float;
  RgbToXyzVectorFixed transfer;

  // The lanes are scaled, clamped, rounded and narrowed to words before the integer core sees
  // them, so from there on a float source takes the same path as 8-bit RGB.
  template <int kPixels>
  KRV_INLINE auto operator()(const ColourLanes<Input, kPixels>& rgb) const {
    // The results index a DecodeLut built for 8-bit codes, so floats outside 0 to 1 must be
    // clamped to 0..255 first. A product of 126.5 becomes 126 here, where the scalar row gives
    // 127.
    const auto scale = [](FloatVector x)
                           KRV_INLINE_LAMBDA { return ClampFloats(x * float{MaxCode(8)}, 0, MaxCode(8)); };
    // After the clamp no value exceeds 255, so narrowing to int16_t cannot overflow.
    return transfer(Convert<int16_t>(Rounded(MapSamples(scale, rgb))));
  }
};

struct UnitRgbToXyzVectorFloat {
  using Params = XyzTransferParamsFloat;
  using Input = float;
  // The wrapper adds no state to the core, so the block built for the core serves both.
  RgbToXyzVectorFloat transfer;

  template <int kPixels>
  KRV_INLINE auto operator()(const ColourLanes<Input, kPixels>& rgb) const {
    // For a B32F source in the float lane BuildRgbXyzParams makes a DecodeLut of 1 << kMaxDepth
    // entries, so the indexes run up to kLinearWhite and not to 255. The two must change together.
    return transfer(DecodeIndexes(rgb, _mm_set1_ps(kLinearWhite)));
  }
};

using BGRAToPXY8KernelFixed = TransferKernel<BGRA, RgbToXyzVectorFixed, PXY8, 8>;
using ARGBToPXY8KernelFixed = TransferKernel<ARGB, RgbToXyzVectorFixed, PXY8, 8>;
using R555ToPXY8KernelFixed = TransferKernel<R555, RgbToXyzVectorFixed, PXY8, 8>;
using R565ToPXY8KernelFixed = TransferKernel<R565, RgbToXyzVectorFixed, PXY8, 8>;
using RGB3ToPXY8KernelFixed = TransferKernel<RGB3, RgbToXyzVectorFixed, PXY8, 8>;
using BGR3ToPXY8KernelFixed = TransferKernel<BGR3, RgbToXyzVectorFixed, PXY8, 8>;
using BGR4ToPXY8KernelFixed = TransferKernel<BGR4, RgbToXyzVectorFixed, PXY8, 8>;
using R24PToPXY8KernelFixed = TransferKernel<R24P, RgbToXyzVectorFixed, PXY8, 8>;
using B32FToPXY8KernelFixed = TransferKernel<B32F, UnitRgbToXyzVectorFixed, PXY8, 8>;
using BGR3ToXYZ8KernelFixed = TransferKernel<BGR3, RgbToXyzVectorFixed, XYZ8, 8>;
using R24PToXYZ8KernelFixed = TransferKernel<R24P, RgbToXyzVectorFixed, XYZ8, 8>;
using RxxPToPXYxxKernelFixed = TransferKernel<RxxP, RgbToXyzVectorFixed, PXYxx, 8>;

using BGRAToPXY8KernelFloat = TransferKernel<BGRA, RgbToXyzVectorFloat, PXY8, 4>;
using ARGBToPXY8KernelFloat = TransferKernel<ARGB, RgbToXyzVectorFloat, PXY8, 4>;
using R555ToPXY8KernelFloat = TransferKernel<R555, RgbToXyzVectorFloat, PXY8, 4>;
using R565ToPXY8KernelFloat = TransferKernel<R565, RgbToXyzVectorFloat, PXY8, 4>;
using RGB3ToPXY8KernelFloat = TransferKernel<RGB3, RgbToXyzVectorFloat, PXY8, 4>;
using BGR3ToPXY8KernelFloat = TransferKernel<BGR3, RgbToXyzVectorFloat, PXY8, 4>;
using BGR4ToPXY8KernelFloat = TransferKernel<BGR4, RgbToXyzVectorFloat, PXY8, 4>;
using R24PToPXY8KernelFloat = TransferKernel<R24P, RgbToXyzVectorFloat, PXY8, 4>;
using B32FToPXY8KernelFloat = TransferKernel<B32F, UnitRgbToXyzVectorFloat, PXY8, 4>;
using BGR3ToXYZ8KernelFloat = TransferKernel<BGR3, RgbToXyzVectorFloat, XYZ8, 4>;
using R24PToXYZ8KernelFloat = TransferKernel<R24P, RgbToXyzVectorFloat, XYZ8, 4>;
using RxxPToPXYxxKernelFloat = TransferKernel<RxxP, RgbToXyzVectorFloat, PXYxx, 4>;

}  // namespace

// The pairs here are the same as those in RegisterRgbToXyzRows, lane by lane, so each kernel has a
// scalar row beside it. A pair added here needs its row there.
void RegisterRgbToXyzKernels(ConversionTable& table) {
  // These kernels work in multiples of eight pixels, as many as a vector has 16-bit words.
  AddKernels<BGRAToPXY8KernelFixed, ARGBToPXY8KernelFixed, R555ToPXY8KernelFixed, R565ToPXY8KernelFixed,
             RGB3ToPXY8KernelFixed, BGR3ToPXY8KernelFixed, BGR4ToPXY8KernelFixed, R24PToPXY8KernelFixed,
             B32FToPXY8KernelFixed, BGR3ToXYZ8KernelFixed, R24PToXYZ8KernelFixed>(table, Lane::Fixed);
  // The float kernels work in multiples of four, one vector of floats, though TransferStep widens
  // their main step.
  AddKernels<BGRAToPXY8KernelFloat, ARGBToPXY8KernelFloat, R555ToPXY8KernelFloat, R565ToPXY8KernelFloat,
             RGB3ToPXY8KernelFloat, BGR3ToPXY8KernelFloat, BGR4ToPXY8KernelFloat, R24PToPXY8KernelFloat,
             B32FToPXY8KernelFloat, BGR3ToXYZ8KernelFloat, R24PToXYZ8KernelFloat>(table, Lane::Float);
  // One kernel type for each lane serves all deep depths, because the depth is settled when the
  // tables are built and is not part of the type.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarRgb[depth], kPlanarXyz[depth]);
    SetKernel<RxxPToPXYxxKernelFixed>(entry, Lane::Fixed);
    SetKernel<RxxPToPXYxxKernelFloat>(entry, Lane::Float);
  }
}

}  // namespace krv
