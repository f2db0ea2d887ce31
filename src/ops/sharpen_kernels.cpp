// The sharpen kernels. A step loads each row twice, one column to the left and one to the right. Taken as pairs of
// samples, the two loads hold the three columns of every even output and of every odd one, so nothing is shuffled until
// the end:
//
//   left   x-1  x           even output x:    left pair and the first of the right
//   right  x+1  x+2         odd output x+1:   the second of the left and right pair
#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernels/common/vector_math.h"
#include "ops/op_id.h"
#include "ops/sharpen.h"

namespace krv {
namespace {

// The inner columns start at 1, off every grid, so one routine serves as all six forms.
constexpr AccessVariant kOffGrid = AccessVariant::UnalignedToUnaligned;

using Window = std::array<IntVector, kSharpenWindow>;

struct Sharpen8Core {
  using Sample = uint8_t;

  // Both factors are lifted so that the high word of their product is the product >> kSharpenShift.
  static constexpr int kLift = (16 - kSharpenShift) / 2;
  IntVector strength;

  explicit Sharpen8Core(const SharpenParams& params) : strength(_mm_slli_epi16(params.strength, kLift)) {}

  KRV_INLINE static IntVector First(IntVector pairs) { return pairs & KernelConstants::kLowBytes; }
  KRV_INLINE static IntVector Second(IntVector pairs) { return _mm_srli_epi16(pairs, 8); }

  template <IntVector (*kPick)(IntVector)>
  KRV_INLINE static IntVector Column(const Window& rows) {
    return _mm_add_epi16(_mm_add_epi16(kPick(rows[kRowAbove]), kPick(rows[kCentreRow])), kPick(rows[kRowBelow]));
  }

  // The box holds the sample itself beside its neighbours. The result is in the low eight bytes.
  KRV_INLINE IntVector Sharpened(IntVector sample, IntVector box) const {
    const IntVector difference = _mm_sub_epi16(_mm_mullo_epi16(sample, _mm_set1_epi16(9)), box);
    const IntVector words = _mm_add_epi16(sample, _mm_mulhi_epi16(_mm_slli_epi16(difference, kLift), strength));
    return _mm_packus_epi16(words, words);
  }

  KRV_INLINE IntVector operator()(const Window& left, const Window& right) const {
    const IntVector shared = _mm_add_epi16(Column<Second>(left), Column<First>(right));
    return _mm_unpacklo_epi8(Sharpened(Second(left[kCentreRow]), _mm_add_epi16(shared, Column<First>(left))),
                             Sharpened(First(right[kCentreRow]), _mm_add_epi16(shared, Column<Second>(right))));
  }
};

// Works on samples less 32768, which SSE2 can multiply. The differences stay the same, and the results are centred too.
struct Sharpen16Core {
  using Sample = uint16_t;

  // Of the three columns of one row. The outer one is alone in its pair.
  struct Weights {
    IntVector evenPair;
    IntVector evenAlone;
    IntVector oddAlone;
    IntVector oddPair;

    static Weights Of(IntVector side, IntVector middle) {
      const IntVector none = _mm_setzero_si128();
      return {_mm_unpacklo_epi16(side, middle), _mm_unpacklo_epi16(side, none), _mm_unpacklo_epi16(none, side),
              _mm_unpacklo_epi16(middle, side)};
    }
  };

  Weights outerRows;
  Weights centreRow;
  IntVector maximum;

  explicit Sharpen16Core(const SharpenParams& params) : maximum(params.maximum) {
    const IntVector neighbour = _mm_sub_epi16(_mm_setzero_si128(), params.strength);
    const IntVector own = _mm_add_epi16(_mm_slli_epi16(params.strength, 3), _mm_set1_epi16(1 << kSharpenShift));
    outerRows = Weights::Of(neighbour, neighbour);
    centreRow = Weights::Of(neighbour, own);
  }

  KRV_INLINE static IntVector Weighed(IntVector left, IntVector leftWeights, IntVector right, IntVector rightWeights) {
    return _mm_add_epi32(_mm_madd_epi16(left ^ KernelConstants::kWordSigns, leftWeights),
                         _mm_madd_epi16(right ^ KernelConstants::kWordSigns, rightWeights));
  }

  KRV_INLINE IntVector operator()(const Window& left, const Window& right) const {
    IntVector even = _mm_setzero_si128();
    IntVector odd = _mm_setzero_si128();
#pragma GCC unroll 3
    for (int r = 0; r < kSharpenWindow; ++r) {
      const Weights& weights = r == kCentreRow ? centreRow : outerRows;
      even = _mm_add_epi32(even, Weighed(left[r], weights.evenPair, right[r], weights.evenAlone));
      odd = _mm_add_epi32(odd, Weighed(left[r], weights.oddAlone, right[r], weights.oddPair));
    }
    even = _mm_srai_epi32(even, kSharpenShift);
    odd = _mm_srai_epi32(odd, kSharpenShift);
    const IntVector words = _mm_packs_epi32(_mm_unpacklo_epi32(even, odd), _mm_unpackhi_epi32(even, odd));
    return _mm_min_epi16(words, maximum) ^ KernelConstants::kWordSigns;
  }
};

// The last step overlaps the one before it, so that no load leaves the row. Less than a step is left to kScalarSpan.
template <class Core, SharpenSpan kScalarSpan>
void SpanKernel(uint8_t* dst, ConstPlanes window, ptrdiff_t begin, ptrdiff_t end, const void* params) {
  constexpr ptrdiff_t kSize = sizeof(typename Core::Sample);
  constexpr ptrdiff_t kStep = kVectorBytes / kSize;
  const auto& block = *static_cast<const SharpenParams*>(params);
  if (end - begin < kStep) return kScalarSpan(dst, window, begin, end, &block.row);

  const Core core(block);
  const std::array<const uint8_t*, kSharpenWindow> rows{window[kRowAbove], window[kCentreRow], window[kRowBelow]};
  const auto load = [&](ptrdiff_t x) KRV_INLINE_LAMBDA -> Window {
    const auto of = [&](int r) KRV_INLINE_LAMBDA { return LoadVector<kOffGrid>(rows[r] + x * kSize); };
    return {of(kRowAbove), of(kCentreRow), of(kRowBelow)};
  };
  const auto step = [&](ptrdiff_t x)
                        KRV_INLINE_LAMBDA { StoreVector<kOffGrid>(dst + x * kSize, core(load(x - 1), load(x + 1))); };
  for (ptrdiff_t x = begin; x < end - kStep; x += kStep) step(x);
  step(end - kStep);
}

constexpr SharpenSpan Sharpen8SpanKernel = SpanKernel<Sharpen8Core, Sharpen8Span>;
constexpr SharpenSpan Sharpen16SpanKernel = SpanKernel<Sharpen16Core, Sharpen16Span>;

template <auto kEdgePaddedRow, SharpenSpan kSpanKernel>
struct SharpenKernel {
  static constexpr int32_t kGranularity = 1;

  static void Run(Planes dst, ConstPlanes src, int32_t count, const void* params) {
    kEdgePaddedRow(dst[0], src, count, static_cast<const SharpenParams*>(params)->row, kSpanKernel, params);
  }
};

using Sharpen8Kernel = SharpenKernel<EdgePaddedSharpenRow8, Sharpen8SpanKernel>;
using Sharpen16Kernel = SharpenKernel<EdgePaddedSharpenRow16, Sharpen16SpanKernel>;

}  // namespace

void FillSharpenParams(SharpenParams& block, const SharpenRowParams& params) {
  block.strength = SplatLanes<int16_t>(params.strength);
  block.maximum = SplatLanes<uint16_t>(params.maximum) ^ KernelConstants::kWordSigns;
  block.row = params;
}

void RegisterSharpenKernels(ConversionTable& table) {
  SetKernel<Sharpen8Kernel>(table.Op(AtDepth(kOpSharpen, 8)), Lane::Direct);
  SetKernel<Sharpen16Kernel>(table.Op(AtDepth(kOpSharpen, 16)), Lane::Direct);
}

}  // namespace krv
