// YuvRepackKernels: between YUV formats of the same subsampling. Those of v210 and Y32F have files of their own.
#include "base/arithmetic.h"
#include "convert/repack/register_repack.h"
#include "convert/repack/repack_kernel.h"
#include "convert/repack/site_kernel.h"
#include "convert/row.h"

namespace krv {
namespace {

// Defines the vector kernels between YUV formats that differ in layout but not in subsampling, and
// enters them in the table. Packed 8-bit 4:2:2 orders turn into each other by this step, a byte
// permutation worked out at compile time from the offsets of both orders. Other layouts with
// shared chroma go through SiteKernel, and those with chroma for every pixel through the reorder,
// byte and word kernels. Only W410 to Y410 needs a colour step, which masks the samples.
template <BytePattern kPattern>
struct PairReorderStep {
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPixels, kForm> /*step*/, Planes dst, ConstPlanes src, ptrdiff_t x) {
    // A pixel takes two bytes, its luma and half of a chroma pair, hence the doubled count and
    // offset. The pattern covers two pixels, so x must be even.
    const auto pairs = LoadLanes<uint8_t, 2 * kPixels, kForm>(src[0], 2 * x);
    StoreLanes<kForm>(dst[0], 2 * x, Map<uint8_t>([](IntVector v) { return PermuteBytes<kPattern>(v); }, pairs));
  }
};

// The pattern is indexed by destination and holds the source byte. From UYVY, with U Y V Y at 0 to
// 3, to YUY2, entry 0 (first luma) is 1, entry 1 (U) is 0, entry 2 is 3 and entry 3 (V) is 2. The
// offsets of an order are all different, so the four assignments fill each entry once.
constexpr BytePattern PatternBetween(PairOffsets from, PairOffsets to) {
  BytePattern pattern;
  pattern.from[to.y0] = from.y0;
  pattern.from[to.y1] = from.y1;
  pattern.from[to.u] = from.u;
  pattern.from[to.v] = from.v;
  return pattern;
}

// Between two packed orders of 8-bit 4:2:2.
template <class Source, class Sink>
using PairReorderKernel =
    LayoutKernel<Source, PairReorderStep<PatternBetween(Source::kOffsets, Sink::kOffsets)>, Sink, 8, k422Step>;

// Keeps bits above the depth out of the neighbouring field.
struct LowTenBits {
  using Input = uint16_t;

  template <int kPixels>
  KRV_INLINE ColourLanes<Input, kPixels> operator()(const ColourLanes<Input, kPixels>& yvu) const {
    // The mask is 1023, so a sample that is too large wraps and does not saturate: 1025 becomes 1.
    const auto mask = [](IntVector samples) { return samples & SplatLanes<Input>(MaxCode(10)); };
    return {Map<Input>(mask, yvu[kY]), Map<Input>(mask, yvu[kV]), Map<Input>(mask, yvu[kU])};
  }
};

using UYVYToYUY2Kernel = PairReorderKernel<UYVY, YUY2>;
using UYVYToYVYUKernel = PairReorderKernel<UYVY, YVYU>;
using UYVYToVYUYKernel = PairReorderKernel<UYVY, VYUY>;
using YUY2ToUYVYKernel = PairReorderKernel<YUY2, UYVY>;
using YUY2ToYVYUKernel = PairReorderKernel<YUY2, YVYU>;
using YUY2ToVYUYKernel = PairReorderKernel<YUY2, VYUY>;
using YVYUToUYVYKernel = PairReorderKernel<YVYU, UYVY>;
using YVYUToYUY2Kernel = PairReorderKernel<YVYU, YUY2>;
using YVYUToVYUYKernel = PairReorderKernel<YVYU, VYUY>;
using VYUYToUYVYKernel = PairReorderKernel<VYUY, UYVY>;
using VYUYToYUY2Kernel = PairReorderKernel<VYUY, YUY2>;
using VYUYToYVYUKernel = PairReorderKernel<VYUY, YVYU>;

using UYVYToYV16Kernel = SiteKernel<UYVY, YV16, 8>;
using YV16ToUYVYKernel = SiteKernel<YV16, UYVY, 8>;
using YUY2ToYV16Kernel = SiteKernel<YUY2, YV16, 8>;
using YV16ToYUY2Kernel = SiteKernel<YV16, YUY2, 8>;
using YVYUToYV16Kernel = SiteKernel<YVYU, YV16, 8>;
using YV16ToYVYUKernel = SiteKernel<YV16, YVYU, 8>;
using VYUYToYV16Kernel = SiteKernel<VYUY, YV16, 8>;
using YV16ToVYUYKernel = SiteKernel<YV16, VYUY, 8>;

// The shift is that of the packed layout: 6 for Y210, 0 for Y216.
template <class Y21x, class W21x>
using Y21xToW21xShiftKernel = SiteKernel<Y21x, W21x, 8>;
// The packed side's Store raises the samples by the amount its Load lowers them. At a shift of 6,
// 1023 is stored as 65472; at 0 the words pass unchanged.
template <class W21x, class Y21x>
using W21xToY21xShiftKernel = SiteKernel<W21x, Y21x, 8>;

using Y210ToW210Kernel = Y21xToW21xShiftKernel<Y210, W210>;
using W210ToY210Kernel = W21xToY21xShiftKernel<W210, Y210>;
using Y216ToW216Kernel = Y21xToW21xShiftKernel<Y216, W216>;
using W216ToY216Kernel = W21xToY21xShiftKernel<W216, Y216>;
using v216ToW216Kernel = SiteKernel<v216, W216, 8>;
using W216Tov216Kernel = SiteKernel<W216, v216, 8>;

using Y41PToCLJRKernel = SiteKernel<Y41P, CLJR, 16>;
using CLJRToY41PKernel = SiteKernel<CLJR, Y41P, 16>;
using Y41PToFmt411PKernel = SiteKernel<Y41P, Fmt411P, 16>;
using Fmt411PToY41PKernel = SiteKernel<Fmt411P, Y41P, 16>;
using CLJRToFmt411PKernel = SiteKernel<CLJR, Fmt411P, 16>;
using Fmt411PToCLJRKernel = SiteKernel<Fmt411P, CLJR, 16>;
using Y211ToFmt211PKernel = SiteKernel<Y211, Fmt211P, 8>;
using Fmt211PToY211Kernel = SiteKernel<Fmt211P, Y211, 16>;

using AYUVToVUYAKernel = ReorderKernel<AYUV, VUYA>;
using VUYAToAYUVKernel = ReorderKernel<VUYA, AYUV>;
using AYUVToYV24Kernel = ByteKernel<AYUV, YV24, 8>;
using YV24ToAYUVKernel = ByteKernel<YV24, AYUV, 4>;
using VUYAToYV24Kernel = ByteKernel<VUYA, YV24, 4>;
using YV24ToVUYAKernel = ByteKernel<YV24, VUYA, 4>;
using Y416ToW416Kernel = WordKernel<Y416, W416, 4>;
using W416ToY416Kernel = WordKernel<W416, Y416, 4>;
using Y410ToW410Kernel = WordKernel<Y410, W410, 4>;
using W410ToY410Kernel = Kernel<W410, LowTenBits, Y410, 4>;

}  // namespace

void RegisterYuvRepackKernels(ConversionTable& table) {
  // Four orders with three sinks each make these twelve. A fifth order would add eight kernels.
  AddKernels<UYVYToYUY2Kernel, UYVYToYVYUKernel, UYVYToVYUYKernel, YUY2ToUYVYKernel, YUY2ToYVYUKernel, YUY2ToVYUYKernel,
             YVYUToUYVYKernel, YVYUToYUY2Kernel, YVYUToVYUYKernel, VYUYToUYVYKernel, VYUYToYUY2Kernel,
             VYUYToYVYUKernel>(table, Lane::Direct);
  // YV16 is the planar partner of all four packed orders, in both directions.
  AddKernels<UYVYToYV16Kernel, YV16ToUYVYKernel, YUY2ToYV16Kernel, YV16ToYUY2Kernel, YVYUToYV16Kernel, YV16ToYVYUKernel,
             VYUYToYV16Kernel, YV16ToVYUYKernel>(table, Lane::Direct);
  // Y216 and v216 share the planar partner W216, while Y210 pairs with W210. No kernel here
  // changes the depth.
  AddKernels<Y210ToW210Kernel, W210ToY210Kernel, Y216ToW216Kernel, W216ToY216Kernel, v216ToW216Kernel,
             W216Tov216Kernel>(table, Lane::Direct);
  // Y41P, CLJR and Fmt411P are linked in every direction, but Y211 only with Fmt211P.
  AddKernels<Y41PToCLJRKernel, CLJRToY41PKernel, Y41PToFmt411PKernel, Fmt411PToY41PKernel, CLJRToFmt411PKernel,
             Fmt411PToCLJRKernel, Y211ToFmt211PKernel, Fmt211PToY211Kernel>(table, Lane::Direct);
  // AYUV, VUYA and YV24 form a full set of six. The last four link a packed format with its planar
  // partner, and of those only the way into Y410 masks.
  AddKernels<AYUVToVUYAKernel, VUYAToAYUVKernel, AYUVToYV24Kernel, YV24ToAYUVKernel, VUYAToYV24Kernel, YV24ToVUYAKernel,
             Y416ToW416Kernel, W416ToY416Kernel, Y410ToW410Kernel, W410ToY410Kernel>(table, Lane::Direct);
}

}  // namespace krv
