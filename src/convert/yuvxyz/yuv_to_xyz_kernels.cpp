// YuvToXyzKernels: the SSE2 kernels from YUV to X'Y'Z'. No request binds the deep one of the fixed-point lane.
#include "base/arithmetic.h"
#include "convert/rgbxyz/transfer_kernel.h"
#include "convert/rgbxyz/transfer_vector_cores.h"
#include "convert/rgbyuv/yuv_to_rgb_vector_cores.h"
#include "convert/row.h"
#include "convert/yuvxyz/register_yuvxyz.h"
#include "convert/yuvxyz/through_rgb.h"
#include "convert/yuvxyz/yuv_xyz_params.h"

namespace krv {
namespace {

using YuvToXyzVectorFixed8 = ThroughRgbVector<YuvXyzParamsFixed, YuvToRgbVectorFixed8, uint8_t, RgbToXyzVectorFixed>;
using YuvToXyzVectorFixedDeep =
    ThroughRgbVector<YuvXyzParamsFixed, YuvToRgbVectorFixedDeep, uint16_t, RgbToXyzVectorFixed>;

// Turns floats into 8-bit codes first. Unlike the row it rounds ties to even, and every whole chroma step is a tie.
struct UnitYuvToXyzVectorFixed {
  using Params = YuvXyzParamsFixed;
  using Input = float;
  YuvToXyzVectorFixed8 codesToXyz;

  explicit UnitYuvToXyzVectorFixed(const Params& params) : codesToXyz(params) {}

  template <int kPixels>
  KRV_INLINE auto operator()(const ColourLanes<Input, kPixels>& in) const {
    // Chroma gets 127.5, so -0.5 to 0.5 covers 0 to 255. A chroma of 0 gives 127.5, which rounds
    // to 128, and a chroma of 1 / 255 gives 128.5, which rounds to 128 as well.
    const auto scale = [](const Colour<FloatVector>& yuv) KRV_INLINE_LAMBDA -> Colour<FloatVector> {
      constexpr float kTop = MaxCode(8);
      return {ClampFloats(yuv[kY] * kTop, 0, kTop), ClampFloats(yuv[kV] * kTop + kTop / 2, 0, kTop),
              ClampFloats(yuv[kU] * kTop + kTop / 2, 0, kTop)};
    };
    // The clamp has already kept each value within 0 to 255, so narrowing the rounded 32-bit lanes
    // to int16_t loses nothing.
    return codesToXyz(Convert<int16_t>(Rounded(MapColour<float>(scale, in))));
  }
};

// Serves every depth and Y32F.
struct YuvToXyzVectorFloat {
  using Params = YuvXyzParamsFloat;
  using Input = float;
  // Has to be declared before transfer, whose initialiser reads it.
  Params params;
  RgbToXyzVectorFloat transfer{params.fromRgb};

  template <int kPixels>
  KRV_INLINE ColourLanes<int32_t, kPixels> operator()(const ColourLanes<Input, kPixels>& yuv) const {
    // The matrix result goes to the table lookup without a stop at the source's codes. inputScale
    // absorbs the difference between sources: it is kLinearWhite / 255 for 8-bit codes and
    // kLinearWhite itself for Y32F, so white reaches the same index from either.
    return transfer(DecodeIndexes(UnroundedRgb(params.toRgb, yuv), params.inputScale));
  }
};

// Twelve-bit codes pass the cheaper, signed pack.
struct YuvToXyz12VectorFloat : YuvToXyzVectorFloat {
  // Builds the base from the block as an aggregate, which also sets up its transfer member.
  explicit YuvToXyz12VectorFloat(const Params& block) : YuvToXyzVectorFloat{block} {}

  template <int kPixels>
  KRV_INLINE ColourLanes<int16_t, kPixels> operator()(const ColourLanes<Input, kPixels>& yuv) const {
    // The base has to be named, because this operator hides the one it inherits and a plain call
    // would come back here. Twelve-bit codes end at 4095, well below the 32767 of int16_t; the
    // base keeps int32_t because 16-bit codes would not fit.
    return Convert<int16_t>(YuvToXyzVectorFloat::operator()(yuv));
  }
};

using VUYAToXYZ8KernelFixed = TransferKernel<VUYA, YuvToXyzVectorFixed8, XYZ8, 16>;
using VUYAToPXY8KernelFixed = TransferKernel<VUYA, YuvToXyzVectorFixed8, PXY8, 16>;
using AYUVToPXY8KernelFixed = TransferKernel<AYUV, YuvToXyzVectorFixed8, PXY8, 16>;
using YV24ToXYZ8KernelFixed = TransferKernel<YV24, YuvToXyzVectorFixed8, XYZ8, 16>;
using YV24ToPXY8KernelFixed = TransferKernel<YV24, YuvToXyzVectorFixed8, PXY8, 16>;
using Y32FToPXY8KernelFixed = TransferKernel<Y32F, UnitYuvToXyzVectorFixed, PXY8, 16>;
using W4xxToPXYxxKernelFixed = TransferKernel<W4xx, YuvToXyzVectorFixedDeep, PXYxx, 8>;

using VUYAToXYZ8KernelFloat = TransferKernel<VUYA, YuvToXyzVectorFloat, XYZ8, 4>;
using VUYAToPXY8KernelFloat = TransferKernel<VUYA, YuvToXyzVectorFloat, PXY8, 4>;
using AYUVToPXY8KernelFloat = TransferKernel<AYUV, YuvToXyzVectorFloat, PXY8, 4>;
using YV24ToXYZ8KernelFloat = TransferKernel<YV24, YuvToXyzVectorFloat, XYZ8, 4>;
using YV24ToPXY8KernelFloat = TransferKernel<YV24, YuvToXyzVectorFloat, PXY8, 4>;
using Y32FToPXY8KernelFloat = TransferKernel<Y32F, YuvToXyzVectorFloat, PXY8, 4>;
using W4xxToPXYxxKernelFloat = TransferKernel<W4xx, YuvToXyzVectorFloat, PXYxx, 4>;

using W4xxToXYZ12KernelFixed = TransferKernel<W4xx, YuvToXyzVectorFixedDeep, XYZ12, 8>;
using W4xxToXYZ12KernelFloat = TransferKernel<W4xx, YuvToXyz12VectorFloat, XYZ12, 4>;

}  // namespace

// A const at namespace scope is private to its source file by default. The extern declarations in
// register_yuvxyz.h, included above, are what make these two groups visible to others.
const KernelGroup kW4xxToXYZ12KernelFixed = kKernelGroup<W4xxToXYZ12KernelFixed>;
const KernelGroup kW4xxToXYZ12KernelFloat = kKernelGroup<W4xxToXYZ12KernelFloat>;

// The two lists cover the same six format pairs, one lane each. The kernels to XYZ12 are left out,
// as they are reached through their groups.
void RegisterYuvToXyzKernels(ConversionTable& table) {
  AddKernels<VUYAToXYZ8KernelFixed, VUYAToPXY8KernelFixed, AYUVToPXY8KernelFixed, YV24ToXYZ8KernelFixed,
             YV24ToPXY8KernelFixed, Y32FToPXY8KernelFixed>(table, Lane::Fixed);
  AddKernels<VUYAToXYZ8KernelFloat, VUYAToPXY8KernelFloat, AYUVToPXY8KernelFloat, YV24ToXYZ8KernelFloat,
             YV24ToPXY8KernelFloat, Y32FToPXY8KernelFloat>(table, Lane::Float);
  // W4xx and PXYxx each serve several depths, so the entry comes from the depth and not from the
  // layouts.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarYuv444[depth], kPlanarXyz[depth]);
    // Unlike the deep kernel of the other direction, this one reads the same YuvXyzParamsFixed as
    // the 8-bit kernels. The float lane is still the one used, because RegisterYuvToXyzRows sets
    // forceFloat on this entry.
    SetKernel<W4xxToPXYxxKernelFixed>(entry, Lane::Fixed);
    SetKernel<W4xxToPXYxxKernelFloat>(entry, Lane::Float);
  }
}

}  // namespace krv
