// ChromaInterleaveKernels: between two chroma planes and one plane of pairs.
#include "convert/repack/register_repack.h"
#include "convert/repack/semi_planar.h"
#include "kernels/common/kernel.h"

namespace krv {
namespace {

// So little is done to a vector that shorter steps would spend their time on the loop.
constexpr int kWideStep = 32;

template <class T>
struct Interleave {
  // x counts pairs, so the plane of pairs is addressed at 2 * x and the chroma planes at x. A step
  // of 8 pairs at x = 8 reads samples 8 to 15 of both planes and writes samples 16 to 31.
  template <int kPairs, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPairs, kForm> /*step*/, Planes dst, ConstPlanes src, ptrdiff_t x) {
    // The order of the arguments is the order within a pair: src[0] first, then src[1].
    StoreLanes<kForm>(dst[0], 2 * x,
                      Zip(LoadLanes<T, kPairs, kForm>(src[0], x), LoadLanes<T, kPairs, kForm>(src[1], x)));
  }
};

template <class T>
struct Deinterleave {
  template <int kPairs, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPairs, kForm> /*step*/, Planes dst, ConstPlanes src, ptrdiff_t x) {
    // One load serves both planes, and it is complete before the first store.
    const auto pairs = LoadLanes<T, 2 * kPairs, kForm>(src[0], 2 * x);
    StoreLanes<kForm>(dst[0], x, Unzip<0>(pairs));
    StoreLanes<kForm>(dst[1], x, Unzip<1>(pairs));
  }
};

using ChromaInterleave8Kernel = StepKernel<Interleave<uint8_t>, 1, 2, 8, kWideStep>;
using ChromaInterleave16Kernel = StepKernel<Interleave<uint16_t>, 1, 2, 4, kWideStep>;
using ChromaDeinterleave8Kernel = StepKernel<Deinterleave<uint8_t>, 2, 1, 8, kWideStep>;
using ChromaDeinterleave16Kernel = StepKernel<Deinterleave<uint16_t>, 2, 1, 4, kWideStep>;

}  // namespace

// RegisterChromaInterleaveRows walks the same list, so rows and kernels cover the same pairs of
// formats.
void RegisterChromaInterleaveKernels(ConversionTable& table) {
  for (const auto& [planar, semiPlanar, deep] : kSemiPlanarPairs) {
    // The sample width must match the format: 8-bit kernels would turn the 16-bit samples a0 a1
    // and b0 b1 into a0 b0 a1 b1, mixing their bytes.
    if (deep) {
      SetKernel<ChromaInterleave16Kernel>(table.Pair(planar, semiPlanar), Lane::Direct);
      SetKernel<ChromaDeinterleave16Kernel>(table.Pair(semiPlanar, planar), Lane::Direct);
    } else {
      SetKernel<ChromaInterleave8Kernel>(table.Pair(planar, semiPlanar), Lane::Direct);
      SetKernel<ChromaDeinterleave8Kernel>(table.Pair(semiPlanar, planar), Lane::Direct);
    }
  }
}

}  // namespace krv
