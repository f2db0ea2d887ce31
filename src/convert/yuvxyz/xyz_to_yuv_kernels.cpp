// XyzToYuvKernels: the SSE2 kernels from X'Y'Z' to YUV. No request binds the deep one of the fixed-point lane.
#include "base/arithmetic.h"
#include "convert/rgbxyz/transfer_kernel.h"
#include "convert/rgbxyz/transfer_vector_cores.h"
#include "convert/rgbyuv/rgb_to_yuv_vector_cores.h"
#include "convert/row.h"
#include "convert/yuvxyz/register_yuvxyz.h"
#include "convert/yuvxyz/through_rgb.h"
#include "convert/yuvxyz/yuv_xyz_params.h"

namespace krv {
namespace {

// Float chroma runs from -0.5 to 0.5. The same half moves it to and from the unsigned scale of the
// codes and bounds it when it is clamped.
constexpr float kChromaReach = 0.5F;

using XyzToYuvVectorFixed8 = ThroughRgbVector<XyzYuvParamsFixed, XyzToRgbVectorFloat, int16_t, RgbToYuvVectorFixed8>;
using XyzToYuvVectorFixedDeep =
    ThroughRgbVector<XyzYuvParamsFixedDeep, XyzToRgbVectorFixed, uint16_t, RgbToYuvVectorFixedDeep>;

// Gives its 8-bit codes as floats.
struct XyzToUnitYuvVectorFixed {
  using Params = XyzYuvParamsFixed;
  using Input = uint16_t;
  XyzToYuvVectorFixed8 toCodes;

  // The nested core splits the block between its own two halves, so this core needs no parameters
  // of its own.
  explicit XyzToUnitYuvVectorFixed(const Params& params) : toCodes(params) {}

  template <int kPixels>
  KRV_INLINE ColourLanes<float, kPixels> operator()(const ColourLanes<Input, kPixels>& xyz) const {
    // The half comes off after the scaling, so it is counted in units and not in codes. Luma has
    // no offset.
    const auto units = [](const Colour<FloatVector>& yuv) KRV_INLINE_LAMBDA -> Colour<FloatVector> {
      return {yuv[kY] * kUnitPerCode, yuv[kV] * kUnitPerCode - kChromaReach, yuv[kU] * kUnitPerCode - kChromaReach};
    };
    // The lanes become floats only after the fixed-point core is done, so the result has no finer
    // steps than the codes.
    return MapColour<float>(units, Convert<float>(toCodes(xyz)));
  }
};

// Unlike the matrix from RGB it centres chroma on 127.5, as its row does.
struct UnitRgbToYuvVector8 {
  // ThroughRgbVector fills this by brace initialisation from the fromRgb half of the block, so the
  // struct has to stay an aggregate.
  RgbYuvParamsFloat params;

  template <int kPixels>
  KRV_INLINE ColourLanes<uint8_t, kPixels> operator()(const ColourLanes<float, kPixels>& rgb) const {
    // Chroma is shifted before it is scaled: -0.5 gives 0, 0.5 gives 255, and 0 gives 127.5, a tie
    // that rounds to the even code 128.
    const auto scale = [](const Colour<FloatVector>& yuv) KRV_INLINE_LAMBDA -> Colour<FloatVector> {
      constexpr float kTop = MaxCode(8);
      return {yuv[kY] * kTop, (yuv[kV] + kChromaReach) * kTop, (yuv[kU] + kChromaReach) * kTop};
    };
    const auto [y, v, u] = Rounded(MapColour<float>(scale, UnroundedYuv(params, rgb)));
    // Luma has levels of its own, while V and U share one set.
    return {params.lumaLevels8.Codes(y), params.chromaLevels8.Codes(v), params.chromaLevels8.Codes(u)};
  }
};

// The end of the float lane for Y32F: it makes no codes, so nothing is scaled or rounded.
struct UnitRgbToUnitYuvVector {
  RgbYuvParamsFloat params;

  template <int kPixels>
  KRV_INLINE ColourLanes<float, kPixels> operator()(const ColourLanes<float, kPixels>& rgb) const {
    // The limits are those of the float format. The luma and chroma levels in params are not read,
    // so a limited range does not narrow the result.
    const auto clamp = [](const Colour<FloatVector>& yuv) KRV_INLINE_LAMBDA -> Colour<FloatVector> {
      return {ClampFloats(yuv[kY], 0, 1), ClampFloats(yuv[kV], -kChromaReach, kChromaReach),
              ClampFloats(yuv[kU], -kChromaReach, kChromaReach)};
    };
    return MapColour<float>(clamp, UnroundedYuv(params, rgb));
  }
};

// R'G'B' on the scale of the codes, for the matrix from RGB. That rounds chroma to nearest, where the row rounds it
// down.
struct XyzToScaledRgbVector {
  using Input = uint16_t;
  // The toRgb half that ThroughRgbVector passes in initialises this member directly, which works
  // while the struct has no other member before it.
  XyzToUnroundedRgbVector units;

  template <int kPixels>
  KRV_INLINE ColourLanes<float, kPixels> operator()(const ColourLanes<Input, kPixels>& xyz) const {
    // The product stays unrounded, so the matrix still sees the fraction: with an outputMaximum of
    // 1023, a sample of 0.5 goes on as 511.5.
    return MapSamples([this](FloatVector x) KRV_INLINE_LAMBDA { return x * units.params.outputMaximum; }, units(xyz));
  }
};

using XyzToYuvVectorFloat8 = ThroughRgbVector<XyzYuvParamsFloat, XyzToUnroundedRgbVector, float, UnitRgbToYuvVector8>;
using XyzToUnitYuvVectorFloat =
    ThroughRgbVector<XyzYuvParamsFloat, XyzToUnroundedRgbVector, float, UnitRgbToUnitYuvVector>;
using XyzToYuvVectorFloatDeep =
    ThroughRgbVector<XyzYuvParamsFloat, XyzToScaledRgbVector, float, RgbToYuvVectorFloatDeep>;

using XYZ8ToYV24KernelFixed = TransferKernel<XYZ8, XyzToYuvVectorFixed8, YV24, 16>;
using PXY8ToVUYAKernelFixed = TransferKernel<PXY8, XyzToYuvVectorFixed8, VUYA, 16>;
using PXY8ToAYUVKernelFixed = TransferKernel<PXY8, XyzToYuvVectorFixed8, AYUV, 16>;
using PXY8ToYV24KernelFixed = TransferKernel<PXY8, XyzToYuvVectorFixed8, YV24, 16>;
using PXY8ToY32FKernelFixed = TransferKernel<PXY8, XyzToUnitYuvVectorFixed, Y32F, 16>;
using PXYxxToW4xxKernelFixed = TransferKernel<PXYxx, XyzToYuvVectorFixedDeep, W4xx, 8>;

using XYZ8ToYV24KernelFloat = TransferKernel<XYZ8, XyzToYuvVectorFloat8, YV24, 4>;
using PXY8ToVUYAKernelFloat = TransferKernel<PXY8, XyzToYuvVectorFloat8, VUYA, 4>;
using PXY8ToAYUVKernelFloat = TransferKernel<PXY8, XyzToYuvVectorFloat8, AYUV, 4>;
using PXY8ToYV24KernelFloat = TransferKernel<PXY8, XyzToYuvVectorFloat8, YV24, 4>;
using PXY8ToY32FKernelFloat = TransferKernel<PXY8, XyzToUnitYuvVectorFloat, Y32F, 4>;
using PXYxxToW4xxKernelFloat = TransferKernel<PXYxx, XyzToYuvVectorFloatDeep, W4xx, 4>;

}  // namespace

// Both lists name the same five format pairs, so each of those entries gets a kernel for either
// lane.
void RegisterXyzToYuvKernels(ConversionTable& table) {
  AddKernels<XYZ8ToYV24KernelFixed, PXY8ToVUYAKernelFixed, PXY8ToAYUVKernelFixed, PXY8ToYV24KernelFixed,
             PXY8ToY32FKernelFixed>(table, Lane::Fixed);
  AddKernels<XYZ8ToYV24KernelFloat, PXY8ToVUYAKernelFloat, PXY8ToAYUVKernelFloat, PXY8ToYV24KernelFloat,
             PXY8ToY32FKernelFloat>(table, Lane::Float);
  // One deep layout serves all these depths, so EntryOf cannot tell the pair from the kernel. The
  // entry is looked up by depth instead, the same on both sides.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarXyz[depth], kPlanarYuv444[depth]);
    // This kernel reads XyzYuvParamsFixedDeep, whereas BuildXyzYuvSimdParams fills
    // XyzYuvParamsFixed, whose first half is of another type. The forceFloat that
    // RegisterXyzToYuvRows sets on the same entry keeps the two from meeting.
    SetKernel<PXYxxToW4xxKernelFixed>(entry, Lane::Fixed);
    SetKernel<PXYxxToW4xxKernelFloat>(entry, Lane::Float);
  }
}

}  // namespace krv
