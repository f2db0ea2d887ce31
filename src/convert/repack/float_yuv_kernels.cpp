// The kernels between Y32F and the planar 4:4:4 formats.
#include "convert/repack/float_yuv_params.h"
#include "convert/repack/register_repack.h"
#include "convert/row.h"
#include "kernels/common/kernel.h"

namespace krv {
namespace {

struct CodesToFloatYuvLanes {
  using Params = FloatYuvScaleParams;
  using Input = float;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<float, kPixels> operator()(const ColourLanes<float, kPixels>& codes) const {
    // c selects the scale, the input lanes and the limits alike, so all of them must keep the same
    // component order.
    const auto component = [&](int c) KRV_INLINE_LAMBDA {
      const FloatYuvScale of = params.components[c];
      const auto value = [&](FloatVector code) KRV_INLINE_LAMBDA {
        // Codes outside black to white are clamped. In limited 8-bit luma, 16 gives 0, 235 gives
        // 219 / 219.0039, just under 1, and 240 is held at 1.
        return ClampFloats((code - of.zero) / of.scale, kFloatYuvMinimum[c], kFloatYuvMaximum[c]);
      };
      return Map<float>(value, codes[c]);
    };
    return {component(kY), component(kV), component(kU)};
  }
};

struct FloatYuvToCodeLanes {
  using Params = FloatYuvScaleParams;
  using Input = float;
  Params params;

  template <int kPixels>
  KRV_INLINE ColourLanes<int32_t, kPixels> operator()(const ColourLanes<float, kPixels>& values) const {
    const auto component = [&](int c) KRV_INLINE_LAMBDA {
      const FloatYuvScale of = params.components[c];
      const auto code = [&](FloatVector value) KRV_INLINE_LAMBDA {
        // The clamp comes before the conversion, so no code leaves the range of levels. In
        // full-range 8-bit luma, 1.0 gives 256 + 0.498, which is brought down to 255; truncation
        // alone would leave 256, too large for a byte.
        return _mm_cvttps_epi32(ClampFloats(value * of.scale + of.offset, of.black, of.white));
      };
      return Map<int32_t>(code, values[c]);
    };
    // The results are listed in the order Y, V, U that the component indices count in.
    return {component(kY), component(kV), component(kU)};
  }
};

using YV24ToY32FKernel = Kernel<YV24, CodesToFloatYuvLanes, Y32F, 4>;
using W4xxToY32FKernel = Kernel<W4xx, CodesToFloatYuvLanes, Y32F, 4>;
using Y32FToYV24Kernel = Kernel<Y32F, FloatYuvToCodeLanes, YV24, 4>;
using Y32FToW4xxKernel = Kernel<Y32F, FloatYuvToCodeLanes, W4xx, 8>;

}  // namespace

void RegisterFloatYuvKernels(ConversionTable& table) {
  AddKernels<YV24ToY32FKernel, Y32FToYV24Kernel>(table, Lane::Direct);
  // One kernel type serves all the deeper formats, since the levels of each depth arrive through
  // the parameters. The formats are therefore named here, whereas AddKernels gets them from the
  // kernel types.
  for (int depth = kMinDeepDepth; depth <= kMaxDepth; ++depth) {
    SetKernel<W4xxToY32FKernel>(table.Pair(kPlanarYuv444[depth], Format::Y32F), Lane::Direct);
    SetKernel<Y32FToW4xxKernel>(table.Pair(Format::Y32F, kPlanarYuv444[depth]), Lane::Direct);
  }
}

}  // namespace krv
