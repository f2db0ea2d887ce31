// The one vector loop of the conversions: a source layout, a core and a sink layout.
//
// A vector core names the type of the lanes that it wants as `Input`, and maps the colour of a whole step:
//
//   struct Darken {
//     using Input = int16_t;
//     template <int kPixels>
//     KRV_INLINE ColourLanes<uint8_t, kPixels> operator()(const ColourLanes<Input, kPixels>& in) const {
//       const auto darken = [this](const Colour<IntVector>& rgb) KRV_INLINE_LAMBDA -> Colour<IntVector> { ... };
//       return Convert<uint8_t>(MapColour<int16_t>(darken, in));
//     }
//   };
//
// It may return lanes of any type. If it would run out of registers, it asks for narrower steps with `kWideStep`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/arithmetic.h"
#include "format/layouts.h"
#include "kernels/common/core.h"
#include "kernels/common/vector_access.h"
#include "kernels/common/vector_layouts.h"

namespace krv {

// A vector of bytes in every plane.
inline constexpr int kDefaultWideStep = 16;

// Makes a kernel of a Body, whose static Convert(step, dst, src, x, core) converts one step. The core is only passed
// if there is one.
template <class Body, int kDstPlanes, int kSrcPlanes, int kMultiple, int kWide = kDefaultWideStep, class... Core>
struct StepKernel {
  static constexpr int32_t kGranularity = kMultiple;

  template <AccessVariant kForm>
  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* params) {
    const int32_t wide = RoundDown(count, kWide);
    RunSteps<kWide, kForm>(dst, src, 0, wide, MakeCore<Core>(params)...);
    if constexpr (kMultiple % kWide != 0) {
      if (wide < count) RunShortSteps(dst, src, wide, count, params);
    }
  }

 private:
  // The short steps may leave the 16-byte grid, so they take no aligned form, and one copy serves all six.
  [[gnu::noinline]] static void RunShortSteps(Planes dst, ConstPlanes src, ptrdiff_t begin, ptrdiff_t end,
                                              [[maybe_unused]] const void* params) {
    RunSteps<kMultiple, AccessVariant::UnalignedToUnaligned>(dst, src, begin, end, MakeCore<Core>(params)...);
  }

  // The core and the pointers are local copies: stores through dst could alias the block and the pointer arrays.
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void RunSteps(Planes dst, ConstPlanes src, ptrdiff_t begin, ptrdiff_t end, const Core&... core) {
    uint8_t* to[kDstPlanes];
    const uint8_t* from[kSrcPlanes];
    for (int p = 0; p < kDstPlanes; ++p) to[p] = dst[p];
    for (int p = 0; p < kSrcPlanes; ++p) from[p] = src[p];
    for (ptrdiff_t x = begin; x < end; x += kPixels) Body::Convert(Step<kPixels, kForm>{}, to, from, x, core...);
  }
};

// Load, core, store. Alpha passes around the core.
template <class From, class To>
struct ThroughCore {
  template <int kPixels, AccessVariant kForm, class Core>
  KRV_INLINE static void Convert(Step<kPixels, kForm> step, Planes dst, ConstPlanes src, ptrdiff_t x,
                                 const Core& core) {
    const auto pixels = From::template Load<typename Core::Input>(step, src, x);
    To::Store(step, dst, x, WithAlpha(core(pixels.colour), pixels.alpha));
  }

 private:
  template <class Lane, int kPixels>
  KRV_INLINE static PixelLanes<Lane, kPixels> WithAlpha(const ColourLanes<Lane, kPixels>& colour,
                                                        const Lanes<uint8_t, kPixels>& alpha) {
    return {colour, alpha};
  }
};

template <class Core>
constexpr int WideStepOf() {
  if constexpr (requires { Core::kWideStep; }) {
    return Core::kWideStep;
  } else {
    return kDefaultWideStep;
  }
}

// A StepKernel that knows its two layouts, and so its entry in the table. Those with the same Body share their code.
template <class SourceLayout, class Body, class SinkLayout, int kMultiple, int kWide = kDefaultWideStep, class... Core>
struct LayoutKernel : StepKernel<Body, SinkLayout::kPlanes, SourceLayout::kPlanes, kMultiple, kWide, Core...> {
  using Source = SourceLayout;
  using Sink = SinkLayout;
};

// The counterpart of Row. Its granularity is 4, 8 or 16.
template <class Source, class Core, class Sink, int kMultiple>
using Kernel = LayoutKernel<Source, ThroughCore<SourceVectors<Source, Sink>, SinkVectors<Source, Sink>>, Sink,
                            kMultiple, WideStepOf<Core>(), Core>;

}  // namespace krv
