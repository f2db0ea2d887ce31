// The SSE2 kernels of v210. Each half of a group holds three luma samples and three chroma samples, alike:
//
//   low 32 bits   C0 Y0 C1
//   high 32 bits  Y1 C2 Y2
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

// The samples of a group in words. Each half has C0 C1 Y1 Y2 among the outer fields, and Y0 0 C2 0 among the middle
// ones.
struct GroupWords {
  IntVector outer;
  IntVector middle;

  KRV_INLINE explicit GroupWords(IntVector group) : middle(MoveBits<uint32_t, v210::kBits, 0, v210::kBits>(group)) {
    // The outer fields each lie within a word. A multiplication lifts them to its top, by different distances.
    constexpr int kSpare = 16 - v210::kBits;
    constexpr uint32_t kLifts = 1 << kSpare | 1 << (32 - 3 * v210::kBits) << 16;
    outer = _mm_srli_epi16(_mm_mullo_epi16(group, SplatLanes<uint32_t>(kLifts)), kSpare);
  }

  // The low 32 bits of each half from one vector, the high 32 from the other.
  KRV_INLINE static IntVector Blend(IntVector low, IntVector high) {
    return ((low ^ high) & SplatBits(0xFFFF'FFFF)) ^ high;
  }

  KRV_INLINE IntVector LumaRun() const {
    const IntVector luma = Blend(middle, outer);
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(luma, _MM_SHUFFLE(3, 2, 0, 1)), _MM_SHUFFLE(1, 3, 2, 0));
  }
  KRV_INLINE IntVector ChromaRun() const { return _mm_shufflelo_epi16(Blend(outer, middle), _MM_SHUFFLE(2, 1, 0, 3)); }
};

struct UnpackGroups {
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPixels, kForm> /*step*/, Planes dst, ConstPlanes src, size_t x) {
    Lanes<uint16_t, kPixels> chroma;
    if constexpr (kPixels == kWideStep) {
      // By halves, to stay within the registers.
      const auto first = StoreLuma<kPixels / 2, kForm>(dst, src, x);
      const auto second = StoreLuma<kPixels / 2, kForm>(dst, src, x + kPixels / 2);
      chroma = {{first[0], first[1], first[2], second[0], second[1], second[2]}};
    } else {
      chroma = StoreLuma<kPixels, kForm>(dst, src, x);
    }
    StoreLanes<kForm>(dst[kU], x / 2, Unzip<0>(chroma));
    StoreLanes<kForm>(dst[kV], x / 2, Unzip<1>(chroma));
  }

 private:
  // Returns the chroma of the same pixels.
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static Lanes<uint16_t, kPixels> StoreLuma(Planes dst, ConstPlanes src, size_t x) {
    const auto groups = As<uint16_t>(LoadLanes<int32_t, FirstWordOf(kPixels), kForm>(src[0], FirstWordOf(x)));
    const auto lumaRun = [](IntVector group) KRV_INLINE_LAMBDA { return GroupWords(group).LumaRun(); };
    const auto chromaRun = [](IntVector group) KRV_INLINE_LAMBDA { return GroupWords(group).ChromaRun(); };
    const auto chroma = JoinTripleRuns(Map<uint16_t>(chromaRun, groups));
    StoreLanes<kForm>(dst[kY], x, JoinTripleRuns(Map<uint16_t>(lumaRun, groups)));
    return chroma;
  }
};

// As in the row, a sample too large for its field spills into the next.
KRV_INLINE IntVector PackGroup(IntVector luma, IntVector chromaRun) {
  const IntVector chroma = _mm_unpacklo_epi64(chromaRun, _mm_srli_si128(chromaRun, kTripleRunBytes / 2));
  const auto join = [](IntVector forLow, IntVector forHigh) {
    return (forLow & SplatBits(0xFFFF)) | (forHigh & SplatBits(0xFFFF'0000'0000));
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
