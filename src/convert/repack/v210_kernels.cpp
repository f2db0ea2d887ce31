// The SSE2 kernels of v210. Each half of a group holds three luma samples and three chroma samples, alike:
//
//   low word   C0 Y0 C1
//   high word  Y1 C2 Y2
//
// So both kernels treat the row's luma, and its chroma in the order U, V, U, V, as triples of words.
#include "convert/repack/register_repack.h"
#include "convert/repack/v210_kernel_avx2.h"
#include "format/subsampled_layouts.h"
#include "kernels/common/kernel.h"

namespace krv {
namespace {

// The shortest step with whole vectors in every plane.
constexpr int kWideStep = 8 * v210::kGroupPixels;

constexpr ptrdiff_t FirstWordOf(size_t x) { return x / v210::kGroupPixels * v210::kGroupWords; }

// Moves sample n of each half of a group into word kWord of that half.
template <int kSample, int kWord>
KRV_INLINE IntVector ToWord(IntVector group) {
  constexpr Field kField = v210::FieldOf(kSample);
  constexpr int kDistance = 32 * v210::WordOf(kSample) + kField.shift - 16 * kWord;
  return _mm_srli_epi64(group, kDistance) & SplatBits(uint64_t{kField.Mask()} << 16 * kWord);
}

// Chroma has the even samples, luma the odd ones.
template <int kFirst, int kWords>
KRV_INLINE auto TakeEveryOther(const Lanes<uint16_t, kWords>& groups) {
  const auto toTriples = [](IntVector group) KRV_INLINE_LAMBDA {
    return ToWord<kFirst, 0>(group) | ToWord<kFirst + 2, 1>(group) | ToWord<kFirst + 4, 2>(group);
  };
  return CloseTriples(Map<uint16_t>(toTriples, groups));
}

struct UnpackGroups {
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPixels, kForm> /*step*/, Planes dst, ConstPlanes src, size_t x) {
    const auto groups = As<uint16_t>(LoadLanes<int32_t, FirstWordOf(kPixels), kForm>(src[0], FirstWordOf(x)));
    StoreLanes<kForm>(dst[kY], x, TakeEveryOther<1>(groups));
    const auto chroma = TakeEveryOther<0>(groups);
    StoreLanes<kForm>(dst[kU], x / 2, Unzip<0>(chroma));
    StoreLanes<kForm>(dst[kV], x / 2, Unzip<1>(chroma));
  }
};

// As in the row, a sample too large for its field spills into the next.
KRV_INLINE IntVector PackGroup(IntVector luma, IntVector chromaRun) {
  const IntVector chroma = _mm_unpacklo_epi64(chromaRun, _mm_srli_si128(chromaRun, kTripleRunBytes / 2));
  const auto join = [](IntVector forLowWord, IntVector forHighWord) {
    return (forLowWord & SplatBits(0xFFFF)) | (forHighWord & SplatBits(0xFFFF'0000'0000));
  };
  const IntVector low = join(chroma, _mm_slli_epi64(luma, 16));
  const IntVector middle = join(luma, chroma);
  const IntVector high = join(_mm_srli_epi64(chroma, 16), luma);
  return low | _mm_slli_epi32(middle, v210::kBits) | _mm_slli_epi32(high, 2 * v210::kBits);
}

struct PackGroups {
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPixels, kForm> /*step*/, Planes dst, ConstPlanes src, size_t x) {
    constexpr int kGroups = kPixels / v210::kGroupPixels;
    const auto luma = LoadTriples<uint16_t, 2 * kGroups>(src[kY], x);
    const auto chroma =
        Zip(LoadTriples<uint16_t, kGroups>(src[kU], x / 2), LoadTriples<uint16_t, kGroups>(src[kV], x / 2));
    const auto groups =
        Map<uint16_t>([](IntVector y, IntVector c) KRV_INLINE_LAMBDA { return PackGroup(y, c); }, luma, chroma);
    StoreLanes<kForm>(dst[0], FirstWordOf(x), As<int32_t>(groups));
  }
};

using v210ToW210Kernel = StepKernel<UnpackGroups, W210::kPlanes, v210::kPlanes, v210::kGroupPixels, kWideStep>;
using W210Tov210Kernel = StepKernel<PackGroups, v210::kPlanes, W210::kPlanes, kWideStep, kWideStep / 2>;

}  // namespace

void RegisterV210Kernels(ConversionTable& table) {
  SetKernel<v210ToW210Kernel>(table.Pair(Format::v210, Format::W210), Lane::Direct);
  SetKernel<v210ToW210KernelAvx2>(table.Pair(Format::v210, Format::W210), Lane::Direct, KernelLevel::Avx2);
  SetKernel<W210Tov210Kernel>(table.Pair(Format::W210, Format::v210), Lane::Direct);
}

}  // namespace krv
