// RgbToYuvKernels: the SSE2 kernels from RGB to YUV.
#include "base/arithmetic.h"
#include "convert/rgbyuv/register_rgbyuv.h"
#include "convert/rgbyuv/rgb_to_yuv_vector_cores.h"
#include "convert/row.h"
#include "kernels/common/kernel.h"

namespace krv {
namespace {

// Turns floats from 0 to 1 into 8-bit codes for the matrix. Unlike the row it rounds ties to even and makes a NaN 0.
struct UnitRgbToYuvVector {
  using Params = RgbYuvParamsFloat;
  using Input = float;
  // Takes codes in float lanes, not integers. The one kernel built on this wrapper is registered
  // in both lanes, so this float matrix runs whichever of them is chosen.
  RgbToYuvVectorFloat8 matrix;

  // Each channel is first brought to whole codes by Codes, and only then do the three meet in the
  // matrix. The result is already narrowed to bytes.
  template <int kPixels>
  KRV_INLINE ColourLanes<uint8_t, kPixels> operator()(const ColourLanes<Input, kPixels>& rgb) const {
    // The order matters: red, green, blue is the order of kR, kG and kB, by which the luma weights
    // are indexed too.
    return matrix(ColourLanes<float, kPixels>{Codes(rgb[kR]), Codes(rgb[kG]), Codes(rgb[kB])});
  }

  // Scales, clamps, rounds to integers and returns to floats. For example, 1.2 scales to 306 and
  // is held at 255, and -0.1 becomes 0. In single precision 0.3F * 255 is exactly 76.5, a tie that
  // gives 76 here but 77 in the row, which adds a half and truncates.
  template <int kPixels>
  KRV_INLINE static Lanes<float, kPixels> Codes(const Lanes<float, kPixels>& values) {
    // The clamp has to come before the rounding, because a float beyond the range of int32_t has
    // no valid integer to round to.
    const auto scale = [](FloatVector x) { return ClampFloats(x * float{MaxCode(8)}, 0, MaxCode(8)); };
    // The trip through integers is what removes the fraction. Without it the matrix would get
    // values between codes, and a float picture would no longer convert like the 8-bit picture of
    // the same codes.
    return Convert<float>(Rounded(Map<float>(scale, values)));
  }
};

using BGR4ToYV24KernelFixed = Kernel<BGR4, RgbToYuvVectorFixed8, YV24, 16>;
using BGRAToYV24KernelFixed = Kernel<BGRA, RgbToYuvVectorFixed8, YV24, 16>;
using ARGBToYV24KernelFixed = Kernel<ARGB, RgbToYuvVectorFixed8, YV24, 16>;
using RGBAToYV24KernelFixed = Kernel<RGBA, RgbToYuvVectorFixed8, YV24, 16>;
using BGR3ToYV24KernelFixed = Kernel<BGR3, RgbToYuvVectorFixed8, YV24, 16>;
using RGB3ToYV24KernelFixed = Kernel<RGB3, RgbToYuvVectorFixed8, YV24, 16>;
using R555ToYV24KernelFixed = Kernel<R555, RgbToYuvVectorFixed8, YV24, 16>;
using R565ToYV24KernelFixed = Kernel<R565, RgbToYuvVectorFixed8, YV24, 16>;
using R24PToYV24KernelFixed = Kernel<R24P, RgbToYuvVectorFixed8, YV24, 16>;
using BGRAToAYUVKernelFixed = Kernel<BGRA, RgbToYuvVectorFixed8, AYUV, 16>;
using ARGBToAYUVKernelFixed = Kernel<ARGB, RgbToYuvVectorFixed8, AYUV, 16>;
using BGRAToVUYAKernelFixed = Kernel<BGRA, RgbToYuvVectorFixed8, VUYA, 16>;
using ARGBToVUYAKernelFixed = Kernel<ARGB, RgbToYuvVectorFixed8, VUYA, 16>;
using DPX10ToW410KernelFixed = Kernel<DPX10, RgbToYuvVectorFixedDeep, W410, 4>;
using RxxPToW4xxKernelFixed = Kernel<RxxP, RgbToYuvVectorFixedDeep, W4xx, 4>;

using BGR4ToYV24KernelFloat = Kernel<BGR4, RgbToYuvVectorFloat8, YV24, 4>;
using BGRAToYV24KernelFloat = Kernel<BGRA, RgbToYuvVectorFloat8, YV24, 4>;
using ARGBToYV24KernelFloat = Kernel<ARGB, RgbToYuvVectorFloat8, YV24, 4>;
using RGBAToYV24KernelFloat = Kernel<RGBA, RgbToYuvVectorFloat8, YV24, 4>;
using BGR3ToYV24KernelFloat = Kernel<BGR3, RgbToYuvVectorFloat8, YV24, 4>;
using RGB3ToYV24KernelFloat = Kernel<RGB3, RgbToYuvVectorFloat8, YV24, 4>;
using R555ToYV24KernelFloat = Kernel<R555, RgbToYuvVectorFloat8, YV24, 4>;
using R565ToYV24KernelFloat = Kernel<R565, RgbToYuvVectorFloat8, YV24, 4>;
using R24PToYV24KernelFloat = Kernel<R24P, RgbToYuvVectorFloat8, YV24, 4>;
using BGRAToAYUVKernelFloat = Kernel<BGRA, RgbToYuvVectorFloat8, AYUV, 4>;
using ARGBToAYUVKernelFloat = Kernel<ARGB, RgbToYuvVectorFloat8, AYUV, 4>;
using BGRAToVUYAKernelFloat = Kernel<BGRA, RgbToYuvVectorFloat8, VUYA, 4>;
using ARGBToVUYAKernelFloat = Kernel<ARGB, RgbToYuvVectorFloat8, VUYA, 4>;
using DPX10ToW410KernelFloat = Kernel<DPX10, RgbToYuvVectorFloatDeep, W410, 4>;
using RxxPToW4xxKernelFloat = Kernel<RxxP, RgbToYuvVectorFloatDeep, W4xx, 4>;

using B32FToYV24Kernel = Kernel<B32F, UnitRgbToYuvVector, YV24, 4>;

}  // namespace

// Gives every pair a kernel in each lane. The float lane has to be complete, because a stage whose
// parameters say that fitsFixedLane is false must run there.
void RegisterRgbToYuvKernels(ConversionTable& table) {
  // The 8-bit fixed-point kernels take 16 pixels, as many as a register has bytes, while DPX10
  // takes four because deep samples are computed in 32-bit words. B32FToYV24Kernel is the
  // exception in this list: it computes in floats and appears again in the float list.
  AddKernels<BGR4ToYV24KernelFixed, BGRAToYV24KernelFixed, ARGBToYV24KernelFixed, RGBAToYV24KernelFixed,
             BGR3ToYV24KernelFixed, RGB3ToYV24KernelFixed, R555ToYV24KernelFixed, R565ToYV24KernelFixed,
             R24PToYV24KernelFixed, BGRAToAYUVKernelFixed, ARGBToAYUVKernelFixed, BGRAToVUYAKernelFixed,
             ARGBToVUYAKernelFixed, DPX10ToW410KernelFixed, B32FToYV24Kernel>(table, Lane::Fixed);
  // All of these take four pixels, one register of floats for each channel, whatever the depth of
  // the samples.
  AddKernels<BGR4ToYV24KernelFloat, BGRAToYV24KernelFloat, ARGBToYV24KernelFloat, RGBAToYV24KernelFloat,
             BGR3ToYV24KernelFloat, RGB3ToYV24KernelFloat, R555ToYV24KernelFloat, R565ToYV24KernelFloat,
             R24PToYV24KernelFloat, BGRAToAYUVKernelFloat, ARGBToAYUVKernelFloat, BGRAToVUYAKernelFloat,
             ARGBToVUYAKernelFloat, DPX10ToW410KernelFloat, B32FToYV24Kernel>(table, Lane::Float);
  // RxxP and W4xx cover a range of depths with one kernel type, so the entry is picked by depth
  // here instead of by type. The same index on both sides means that the depth is kept.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    ConversionEntry& entry = table.Pair(kPlanarRgb[depth], kPlanarYuv444[depth]);
    // The deep cores are used at every depth of this loop; the 8-bit cores appear only in the
    // lists above.
    SetKernel<RxxPToW4xxKernelFixed>(entry, Lane::Fixed);
    SetKernel<RxxPToW4xxKernelFloat>(entry, Lane::Float);
  }
}

}  // namespace krv
