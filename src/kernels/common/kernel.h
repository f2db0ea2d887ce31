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

#include <array>
#include <cstddef>
#include <cstdint>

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
  [[gnu::flatten]] static void Run(Planes dst, ConstPlanes src, int32_t count, [[maybe_unused]] const void* params) {
    RunWith<kForm>(dst, src, count, MakeCore<Core>(params)...);
  }

 private:
  // The core and the pointers are local copies: stores through dst could alias the block and the pointer arrays.
  template <AccessVariant kForm>
  KRV_INLINE static void RunWith(Planes dst, ConstPlanes src, int32_t count, const Core&... core) {
    std::array<uint8_t*, kDstPlanes> to;
    std::array<const uint8_t*, kSrcPlanes> from;
    for (int p = 0; p < kDstPlanes; ++p) to[p] = dst[p];
    for (int p = 0; p < kSrcPlanes; ++p) from[p] = src[p];

    ForEachStep<kWide, kMultiple, kForm>(count, [&](auto step, ptrdiff_t x) KRV_INLINE_LAMBDA {
      Body::Convert(step, to.data(), from.data(), x, core...);
    });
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

// The counterpart of Row. Its granularity is 4, 8 or 16. Kernels whose layouts lie alike inherit the same Run.
template <class SourceLayout, class Core, class SinkLayout, int kMultiple>
struct Kernel : StepKernel<ThroughCore<SourceVectors<SourceLayout, SinkLayout>, SinkVectors<SourceLayout, SinkLayout>>,
                           SinkLayout::kPlanes, SourceLayout::kPlanes, kMultiple, WideStepOf<Core>(), Core> {
  using Source = SourceLayout;
  using Sink = SinkLayout;
};

}  // namespace krv
