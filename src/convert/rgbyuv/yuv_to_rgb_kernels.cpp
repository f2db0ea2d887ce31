// YuvToRgbKernels: the SSE2 kernels from YUV to RGB.
#include "base/arithmetic.h"
#include "convert/rgbyuv/register_rgbyuv.h"
#include "convert/rgbyuv/yuv_to_rgb_vector_cores.h"
#include "convert/row.h"
#include "kernels/common/kernel.h"

namespace krv {
namespace {

// Gives floats from 0 to 1 that were never rounded to codes.
struct YuvToUnitRgbVector {
  using Params = YuvRgbParamsFloat;
  using Input = float;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<float, kPixels> operator()(const ColourLanes<Input, kPixels>& yuv) const {
    // The levels are in code values, so the clamp must come before the division. No range is
    // mapped: with levels of 16 and 235 the results run from 16/255 to 235/255, about 0.063 to
    // 0.922.
    const auto unit = [this](FloatVector x)
                          KRV_INLINE_LAMBDA { return params.levels.Clamped(x) / _mm_set1_ps(MaxCode(8)); };
    // This is the same UnroundedRgb that the float cores use, so these values are what
    // YuvToRgbVectorFloat8 would go on to round.
    return MapSamples(unit, UnroundedRgb(params, yuv));
  }
};

using YV24ToBGR4KernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, BGR4, 16>;
using YV24ToBGRAKernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, BGRA, 16>;
using YV24ToARGBKernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, ARGB, 16>;
using YV24ToRGBAKernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, OpaqueRGBA, 16>;
using YV24ToBGR3KernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, BGR3, 16>;
using YV24ToRGB3KernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, RGB3, 16>;
using YV24ToR555KernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, R555, 16>;
using YV24ToR565KernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, R565, 16>;
using YV24ToR24PKernelFixed = Kernel<YV24, YuvToRgbVectorFixed8, R24P, 16>;
using AYUVToBGRAKernelFixed = Kernel<AYUV, YuvToRgbVectorFixed8, BGRA, 16>;
using AYUVToARGBKernelFixed = Kernel<AYUV, YuvToRgbVectorFixed8, ARGB, 16>;
using VUYAToBGRAKernelFixed = Kernel<VUYA, YuvToRgbVectorFixed8, BGRA, 16>;
using VUYAToARGBKernelFixed = Kernel<VUYA, YuvToRgbVectorFixed8, ARGB, 16>;
using W410ToDPX10KernelFixed = Kernel<W410, YuvToRgbVectorFixedDeep, DPX10, 8>;
using W4xxToRxxPKernelFixed = Kernel<W4xx, YuvToRgbVectorFixedDeep, RxxP, 8>;

using YV24ToBGR4KernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, BGR4, 4>;
using YV24ToBGRAKernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, BGRA, 4>;
using YV24ToARGBKernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, ARGB, 4>;
using YV24ToRGBAKernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, OpaqueRGBA, 4>;
using YV24ToBGR3KernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, BGR3, 4>;
using YV24ToRGB3KernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, RGB3, 4>;
using YV24ToR555KernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, R555, 4>;
using YV24ToR565KernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, R565, 4>;
using YV24ToR24PKernelFloat = Kernel<YV24, YuvToRgbVectorFloat8, R24P, 4>;
using AYUVToBGRAKernelFloat = Kernel<AYUV, YuvToRgbVectorFloat8, BGRA, 4>;
using AYUVToARGBKernelFloat = Kernel<AYUV, YuvToRgbVectorFloat8, ARGB, 4>;
using VUYAToBGRAKernelFloat = Kernel<VUYA, YuvToRgbVectorFloat8, BGRA, 4>;
using VUYAToARGBKernelFloat = Kernel<VUYA, YuvToRgbVectorFloat8, ARGB, 4>;
using W410ToDPX10KernelFloat = Kernel<W410, YuvToRgbVectorFloatDeep, DPX10, 4>;
using W4xxToRxxPKernelFloat = Kernel<W4xx, YuvToRgbVectorFloatDeep, RxxP, 4>;

using YV24ToB32FKernel = Kernel<YV24, YuvToUnitRgbVector, B32F, 4>;

}  // namespace

// Fills both lanes for each pair of layouts. RegisterYuvToRgbRows covers the same pairs in the
// same lanes, so a pair added to one function belongs in the other too.
void RegisterYuvToRgbKernels(ConversionTable& table) {
  // YV24ToB32FKernel stands in both lists. Its arithmetic is float and it reads YuvRgbParamsFloat,
  // whichever lane it is registered for.
  AddKernels<YV24ToBGR4KernelFixed, YV24ToBGRAKernelFixed, YV24ToARGBKernelFixed, YV24ToRGBAKernelFixed,
             YV24ToBGR3KernelFixed, YV24ToRGB3KernelFixed, YV24ToR555KernelFixed, YV24ToR565KernelFixed,
             YV24ToR24PKernelFixed, AYUVToBGRAKernelFixed, AYUVToARGBKernelFixed, VUYAToBGRAKernelFixed,
             VUYAToARGBKernelFixed, W410ToDPX10KernelFixed, YV24ToB32FKernel>(table, Lane::Fixed);
  // This list must cover every pair of the fixed one. When YuvRgbParams::fitsFixedLane is false
  // the fixed sums mean nothing, and the stage has only the float lane to run.
  AddKernels<YV24ToBGR4KernelFloat, YV24ToBGRAKernelFloat, YV24ToARGBKernelFloat, YV24ToRGBAKernelFloat,
             YV24ToBGR3KernelFloat, YV24ToRGB3KernelFloat, YV24ToR555KernelFloat, YV24ToR565KernelFloat,
             YV24ToR24PKernelFloat, AYUVToBGRAKernelFloat, AYUVToARGBKernelFloat, VUYAToBGRAKernelFloat,
             VUYAToARGBKernelFloat, W410ToDPX10KernelFloat, YV24ToB32FKernel>(table, Lane::Float);
  // One kernel type for each lane serves all these depths, because the bias, shifts and levels
  // reach it through its parameters. The fixed one reads formDeep, which the builder fills only
  // for a deep depth, so the loop must not start lower. Both ends of the range are included.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    // This has to be a reference, so that the calls below write into the table and not into a
    // copy. One index picks both formats, so source and destination have the same depth.
    ConversionEntry& entry = table.Pair(kPlanarYuv444[depth], kPlanarRgb[depth]);
    SetKernel<W4xxToRxxPKernelFixed>(entry, Lane::Fixed);
    SetKernel<W4xxToRxxPKernelFloat>(entry, Lane::Float);
  }
}

}  // namespace krv
