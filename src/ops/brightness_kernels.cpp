/*
 * Shifts whole vectors of samples by an unsigned saturating add and then an unsigned saturating
 * subtract, so no sample has to be widened or given a sign.
 */
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "ops/brightness.h"
#include "ops/op_id.h"
#include "ops/plane_kernel.h"

namespace krv {
namespace {

// The offset is a saturating step up and one down, of which one is zero.
template <class T>
struct BrightnessCore {
  using Params = BrightnessParams;
  using Input = T;
  IntVector up;
  IntVector down;
  IntVector maximum;

  // An offset of -5 gives up = 0 and down = 5, so a sample of 3 ends at 0 instead of wrapping.
  explicit BrightnessCore(const Params& params)
      : up(SplatLanes<T>(std::max(params.offset, 0))),
        down(SplatLanes<T>(std::max(-params.offset, 0))),
        maximum(SplatLanes<T>(params.maximum)) {}

  template <int kCount>
  KRV_INLINE Lanes<T, kCount> operator()(const Lanes<T, kCount>& samples) const {
    return Map<T>([this](IntVector x) KRV_INLINE_LAMBDA { return Brightened(x); }, samples);
  }

  KRV_INLINE IntVector Brightened(IntVector x) const {
    // Bytes saturate at 0 and 255 by themselves, so maximum is not read here.
    if constexpr (sizeof(T) == 1) return _mm_subs_epu8(_mm_adds_epu8(x, up), down);
    const IntVector moved = _mm_subs_epu16(_mm_adds_epu16(x, up), down);
    // SSE2 has no unsigned 16-bit minimum, so the excess is taken off instead: with a maximum of
    // 1023, 1030 exceeds it by 7 and becomes 1023, while 500 has no excess and stays.
    return _mm_sub_epi16(moved, _mm_subs_epu16(moved, maximum));
  }
};

using Brightness8Kernel = PlaneKernel<BrightnessCore<uint8_t>, 8>;
using Brightness16Kernel = PlaneKernel<BrightnessCore<uint16_t>, 4>;

}  // namespace

void RegisterBrightnessKernels(ConversionTable& table) {
  SetKernel<Brightness8Kernel>(table.Op(AtDepth(kOpBrightness, 8)), Lane::Direct);
  SetKernel<Brightness16Kernel>(table.Op(AtDepth(kOpBrightness, 16)), Lane::Direct);
}

}  // namespace krv
