// RgbRepackKernels: those between RGB formats of whole samples. The bit fields are in rgb_field_kernels.cpp.
#include "base/arithmetic.h"
#include "convert/repack/register_repack.h"
#include "convert/repack/repack_kernel.h"
#include "convert/row.h"

namespace krv {
namespace {

constexpr float kWhite = MaxCode(8);

struct CodesToUnitFloatLanes {
  using Input = float;

  // A true division: a multiplication by the reciprocal would miss half of the quotients.
  template <int kPixels>
  KRV_INLINE ColourLanes<float, kPixels> operator()(const ColourLanes<float, kPixels>& rgb) const {
    return MapSamples([](FloatVector codes) { return codes / kWhite; }, rgb);
  }
};

// Rounds to nearest, where the row truncates.
struct UnitFloatsToCodeLanes {
  using Input = float;

  // Too large a value would convert to the most negative integer. A NaN passes the minimum, and does end as black.
  template <int kPixels>
  KRV_INLINE ColourLanes<int32_t, kPixels> operator()(const ColourLanes<float, kPixels>& rgb) const {
    const auto code = [](FloatVector value) {
      return _mm_cvtps_epi32(_mm_min_ps(_mm_set1_ps(kWhite), value * kWhite));
    };
    return {Map<int32_t>(code, rgb[kR]), Map<int32_t>(code, rgb[kG]), Map<int32_t>(code, rgb[kB])};
  }
};

// Exchanges the outer bytes of 3-byte pixels. Every byte comes from its own place or from two places away, so the
// pixels need not be spread out.
struct ReverseTriples {
  template <int kPixels, AccessVariant kForm>
  KRV_INLINE static void Convert(Step<kPixels, kForm> /*step*/, Planes dst, ConstPlanes src, ptrdiff_t x) {
    const auto bytes = LoadLanes<uint8_t, 3 * kPixels, kForm>(src[0], 3 * x);
    const auto reverse = [&](int i) KRV_INLINE_LAMBDA {
      const uint8_t* p = src[0] + 3 * x + i * kVectorBytes;
      const IntVector ahead = i + 1 < bytes.kVectors ? LoadVector<kAnywhere>(p + 2) : _mm_srli_si128(bytes[i], 2);
      const IntVector behind = i > 0 ? LoadVector<kAnywhere>(p - 2) : _mm_slli_si128(bytes[i], 2);
      return (ahead & BytesAt(0, i)) | (bytes[i] & BytesAt(1, i)) | (behind & BytesAt(2, i));
    };
    StoreLanes<kForm>(dst[0], 3 * x, Generate<uint8_t, 3 * kPixels>(reverse));
  }

 private:
  static constexpr AccessVariant kAnywhere = AccessVariant::UnalignedToUnaligned;

  // The bytes of a step's vector that lie at `offset` in their pixels.
  KRV_INLINE static IntVector BytesAt(int offset, int vector) {
    constexpr uint64_t kEveryThird = 0x00FF'0000'FF00'00FF;
    const auto half = [&](int start) { return static_cast<int64_t>(kEveryThird << 8 * ((offset + 2 * start) % 3)); };
    return _mm_set_epi64x(half(vector * kVectorBytes + 8), half(vector * kVectorBytes));
  }
};

using BGRAToARGBKernel = ReorderKernel<BGRA, ARGB>;
using BGRAToBGR4Kernel = ReorderKernel<BGRA, BGR4>;
using BGRAToRGB3Kernel = ReorderKernel<BGRA, RGB3>;
using BGRAToBGR3Kernel = ReorderKernel<BGRA, BGR3>;
using ARGBToBGRAKernel = ReorderKernel<ARGB, BGRA>;
using ARGBToBGR4Kernel = ReorderKernel<ARGB, BGR4>;
using ARGBToRGB3Kernel = ReorderKernel<ARGB, RGB3>;
using ARGBToBGR3Kernel = ReorderKernel<ARGB, BGR3>;
using BGR4ToBGRAKernel = ReorderKernel<BGR4, BGRA>;
using BGR4ToARGBKernel = ReorderKernel<BGR4, ARGB>;
using BGR4ToRGB3Kernel = ReorderKernel<BGR4, RGB3>;
using BGR4ToBGR3Kernel = ReorderKernel<BGR4, BGR3>;
using RGB3ToBGRAKernel = ReorderKernel<RGB3, BGRA>;
using RGB3ToARGBKernel = ReorderKernel<RGB3, ARGB>;
using RGB3ToBGR4Kernel = ReorderKernel<RGB3, BGR4>;
using RGB3ToBGR3Kernel = LayoutKernel<RGB3, ReverseTriples, BGR3, 4>;
using BGR3ToBGRAKernel = ReorderKernel<BGR3, BGRA>;
using BGR3ToARGBKernel = ReorderKernel<BGR3, ARGB>;
using BGR3ToBGR4Kernel = ReorderKernel<BGR3, BGR4>;
using BGR3ToRGB3Kernel = LayoutKernel<BGR3, ReverseTriples, RGB3, 4>;

using BGRAToR24PKernel = ByteKernel<BGRA, R24P, 4>;
using R24PToBGRAKernel = ByteKernel<R24P, BGRA, 4>;
using ARGBToR24PKernel = ByteKernel<ARGB, R24P, 4>;
using R24PToARGBKernel = ByteKernel<R24P, ARGB, 4>;
using BGR4ToR24PKernel = ByteKernel<BGR4, R24P, 4>;
using R24PToBGR4Kernel = ByteKernel<R24P, BGR4, 4>;
using RGB3ToR24PKernel = ByteKernel<RGB3, R24P, 8>;
using R24PToRGB3Kernel = ByteKernel<R24P, RGB3, 16>;
using BGR3ToR24PKernel = ByteKernel<BGR3, R24P, 8>;
using R24PToBGR3Kernel = ByteKernel<R24P, BGR3, 16>;

using R24PToB32FKernel = Kernel<R24P, CodesToUnitFloatLanes, B32F, 4>;
using B32FToR24PKernel = Kernel<B32F, UnitFloatsToCodeLanes, R24P, 4>;

}  // namespace

void RegisterRgbRepackKernels(ConversionTable& table) {
  AddKernels<BGRAToARGBKernel, BGRAToBGR4Kernel, BGRAToRGB3Kernel, BGRAToBGR3Kernel, ARGBToBGRAKernel, ARGBToBGR4Kernel,
             ARGBToRGB3Kernel, ARGBToBGR3Kernel, BGR4ToBGRAKernel, BGR4ToARGBKernel, BGR4ToRGB3Kernel, BGR4ToBGR3Kernel,
             RGB3ToBGRAKernel, RGB3ToARGBKernel, RGB3ToBGR4Kernel, RGB3ToBGR3Kernel, BGR3ToBGRAKernel, BGR3ToARGBKernel,
             BGR3ToBGR4Kernel, BGR3ToRGB3Kernel>(table, Lane::Direct);
  AddKernels<BGRAToR24PKernel, R24PToBGRAKernel, ARGBToR24PKernel, R24PToARGBKernel, BGR4ToR24PKernel, R24PToBGR4Kernel,
             RGB3ToR24PKernel, R24PToRGB3Kernel, BGR3ToR24PKernel, R24PToBGR3Kernel>(table, Lane::Direct);
  AddKernels<R24PToB32FKernel, B32FToR24PKernel>(table, Lane::Direct);
}

}  // namespace krv
