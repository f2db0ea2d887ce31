// The vector loop of the operations that map each sample of one plane by itself.
#pragma once

#include <cstddef>

#include "kernels/common/kernel.h"

namespace krv {

// The core takes lanes of its `Input`, the type of the source's samples, and returns lanes of the destination's.
struct ThroughPlaneCore {
  template <int kSamples, AccessVariant kForm, class Core>
  KRV_INLINE static void Convert(Step<kSamples, kForm> /*step*/, Planes dst, ConstPlanes src, ptrdiff_t x,
                                 const Core& core) {
    StoreLanes<kForm>(dst[0], x, core(LoadLanes<typename Core::Input, kSamples, kForm>(src[0], x)));
  }
};

// These cores are so short that the loop itself would show in narrower steps.
inline constexpr int kPlaneWideStep = 32;

template <class Core, int kMultiple>
using PlaneKernel = StepKernel<ThroughPlaneCore, 1, 1, kMultiple, kPlaneWideStep, Core>;

}  // namespace krv
