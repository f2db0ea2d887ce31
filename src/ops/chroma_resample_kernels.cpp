// The kernels of the horizontal chroma filters, and the registration of all chroma filters.
#include <algorithm>
#include <array>
#include <cstring>

#include "ops/chroma_resample.h"
#include "ops/filter_lanes.h"
#include "ops/vertical_filter_avx2.h"
#include "ops/vertical_filter_kernels.h"

namespace krv {
namespace {

// A span turns kInputs centred samples into kOutputs samples, reading up to two more on either side.
constexpr int kContext = 2;

// Makes kRatio outputs of each input. Every phase has taps of its own and is worked out for a
// whole vector of inputs, after which the phases are interleaved into output order.
template <class T, int kRatio>
class UpSpan {
 public:
  static constexpr int kInputs = kPerVector<T>;
  static constexpr int kOutputs = kInputs * kRatio;

  explicit UpSpan(const ResampleHorizontalParams& params) : finish_(params.output) {
    for (int p = 0; p < kRatio; ++p) {
      for (int k = 0; k < kChromaTaps; ++k) {
        // Bytes are multiplied by one tap at a time in 16-bit lanes. Deeper samples go through a
        // multiply-add into 32-bit lanes, which needs two neighbouring taps side by side.
        taps_[p][k] = sizeof(T) == 1 ? IntVector{_mm_set1_epi16(params.taps[p][k])} : TapPair(params.taps[p], k);
      }
    }
  }

  KRV_INLINE Lanes<T, kOutputs> operator()(const int16_t* in) const {
    if constexpr (kRatio == 2) {
      return Zip(Phase(in, 0), Phase(in, 1));
    } else {
      // Pairing phase 0 with 2 and 1 with 3 makes the outer zip yield 0, 1, 2, 3 for each input.
      // Pairing 0 with 1 first would yield 0, 2, 1, 3.
      return Zip(Zip(Phase(in, 0), Phase(in, 2)), Zip(Phase(in, 1), Phase(in, 3)));
    }
  }

 private:
  KRV_INLINE Lanes<T, kInputs> Phase(const int16_t* in, int phase) const {
    // At a ratio of 2, phase 0 of input i covers inputs i - 2 to i + 1 and phase 1 covers i - 1 to
    // i + 2, which is why a span needs kContext samples on both sides.
    const int16_t* window = in + WindowStart(Resampling::Up, kRatio, phase);
    return {finish_(Sums(window, taps_[phase], 0), Sums(window, taps_[phase], 1))};
  }

  // Of the lower (0) or the upper (1) half of the inputs.
  KRV_INLINE static IntVector Sums(const int16_t* window, const std::array<IntVector, kChromaTaps>& taps, int half) {
    if constexpr (sizeof(T) == 1) {
      const auto term = [&](int k) { return _mm_mullo_epi16(LoadCentred(window + half * kInputs / 2 + k), taps[k]); };
      // These additions wrap, so a partial sum may leave the 16-bit range as long as the total of
      // the four terms fits it.
      return _mm_add_epi16(_mm_add_epi16(term(0), term(1)), _mm_add_epi16(term(2), term(3)));
    } else {
      const auto pair = [&](int k) {
        // Interleaving the samples with those one further on puts samples k and k + 1 of a window
        // into one 32-bit lane, so pair(0) and pair(2) together cover its four taps.
        const IntVector left = LoadCentred(window + k), right = LoadCentred(window + k + 1);
        return _mm_madd_epi16(half == 0 ? _mm_unpacklo_epi16(left, right) : _mm_unpackhi_epi16(left, right), taps[k]);
      };
      return _mm_add_epi32(pair(0), pair(2));
    }
  }

  SumsToSamples<T> finish_;
  std::array<std::array<IntVector, kChromaTaps>, kRatio> taps_;
};

// Makes one output of every kRatio inputs, all with the taps of phase 0. The sums are built four
// at a time because each fills a 32-bit lane.
template <class T, int kRatio>
class DownSpan {
 public:
  static constexpr int kOutputs = kPerVector<T>;
  static constexpr int kInputs = kOutputs * kRatio;

  explicit DownSpan(const ResampleHorizontalParams& params)
      : finish_(params.output), left_(TapPair(params.taps[0], 0)), right_(TapPair(params.taps[0], 2)) {}

  KRV_INLINE Lanes<T, kOutputs> operator()(const int16_t* in) const {
    return {SamplesFromQuads(finish_, [&](int quad) KRV_INLINE_LAMBDA {
      return FourSums(in + 4 * quad * kRatio + WindowStart(Resampling::Down, kRatio));
    })};
  }

 private:
  KRV_INLINE IntVector FourSums(const int16_t* window) const {
    if constexpr (kRatio == 2) {
      // Windows start two samples apart, so one load holds the first halves of four windows as
      // adjacent pairs, and the load two samples further on holds their second halves.
      return _mm_add_epi32(_mm_madd_epi16(LoadCentred(window), left_), _mm_madd_epi16(LoadCentred(window + 2), right_));
    } else {
      // At a ratio of 4 the windows lie end to end, so one load holds two whole ones. The taps are
      // therefore laid out as 0, 1, 2, 3 twice, and each window yields two partial sums that still
      // have to be added.
      const IntVector twoWindows = _mm_unpacklo_epi32(left_, right_);
      return AddPartialSums<T>(_mm_madd_epi16(LoadCentred(window), twoWindows),
                               _mm_madd_epi16(LoadCentred(window + 2 * kChromaTaps), twoWindows));
    }
  }

  SumsToSamples<T> finish_;
  IntVector left_, right_;
};

// Runs a span over a row of any length, a chunk at a time, from a copy that has the row's ends extended.
template <class T, class Span>
struct EdgePaddedResampleRow {
  static constexpr int32_t kGranularity = 1;

  template <AccessVariant kForm>
  [[gnu::flatten]] static void Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
    constexpr ptrdiff_t kChunk = 1024;
    constexpr int kMargin = kPerVector<int16_t>;  // holds the context, and keeps the chunk aligned
    alignas(kVectorBytes) int16_t buffer[kMargin + kChunk + kMargin];
    int16_t* const chunk = buffer + kMargin;
    const Span span(*static_cast<const ResampleHorizontalParams*>(params));
    const ptrdiff_t outputs = ptrdiff_t{count} * Span::kOutputs / Span::kInputs;
    uint8_t* const to = dst[0];

    ptrdiff_t x = 0;
    for (ptrdiff_t begin = 0; x < outputs; begin += kChunk) {
      // Spans are read whole even where the row ends inside one, so the count is rounded up and
      // the surplus comes from the extended end. kChunk has to stay a multiple of kInputs, which
      // reaches 64 here, or a full chunk would end within a span.
      const ptrdiff_t inputs = std::min(kChunk, RoundUp<ptrdiff_t>(count - begin, Span::kInputs));
      // The context is taken from the source row again for each chunk, so a window across a chunk
      // boundary sees the real neighbours; only beyond the row's own ends are samples extended.
      CentreRow<T>(chunk - kContext, src[0], count, begin - kContext, begin + inputs + kContext);
      const int16_t* in = chunk;
      for (; in < chunk + inputs && x + Span::kOutputs <= outputs; in += Span::kInputs, x += Span::kOutputs) {
        StoreLanes<kForm>(to, x, span(in));
      }
      // Fewer than kOutputs outputs remain. For bytes at a ratio of 2 up, 20 inputs give 40
      // outputs: 32 are stored whole and the last 8 here. The remainder can be 0, as when 65 bytes
      // at a ratio of 4 down give 16 outputs and leave one input over.
      if (in < chunk + inputs) return StoreLast(to, x, span(in), outputs - x);
    }
  }

 private:
  // Copies just count samples, so nothing past the end of the output row is overwritten.
  static void StoreLast(uint8_t* row, ptrdiff_t x, const Lanes<T, Span::kOutputs> samples, ptrdiff_t count) {
    std::memcpy(row + x * sizeof(T), &samples, count * sizeof(T));
  }
};

template <class T, int kRatio>
using UpKernel = EdgePaddedResampleRow<T, UpSpan<T, kRatio>>;
template <class T, int kRatio>
using DownKernel = EdgePaddedResampleRow<T, DownSpan<T, kRatio>>;

using HorizontalUp2Filter8Kernel = UpKernel<uint8_t, 2>;
using HorizontalUp2Filter16Kernel = UpKernel<uint16_t, 2>;
using HorizontalUp4Filter8Kernel = UpKernel<uint8_t, 4>;
using HorizontalUp4Filter16Kernel = UpKernel<uint16_t, 4>;
using HorizontalDown2Filter8Kernel = DownKernel<uint8_t, 2>;
using HorizontalDown2Filter16Kernel = DownKernel<uint16_t, 2>;
using HorizontalDown4Filter8Kernel = DownKernel<uint8_t, 4>;
using HorizontalDown4Filter16Kernel = DownKernel<uint16_t, 4>;

void RegisterVerticalFilters(ConversionTable& table) {
  using enum TapCode;
  // All four codes run the same three-tap filter. A ratio of 1 is registered as Up alone because
  // FilterFor sets perPhase when the two factors are equal.
  for (const TapCode code : {Pick, Average, ThreeTaps, Filter}) {
    const auto op = [&](int32_t depth) { return ResampleOp(Direction::Vertical, Resampling::Up, 1, depth, code); };
    AddOp<VerticalFilter3Tap8Kernel>(table, op(8), VerticalFilter3Tap8Row);
    AddOp<VerticalFilter3Tap16Kernel>(table, op(16), VerticalFilter3Tap16Row);
  }
  for (const uint32_t ratio : {2, 4}) {
    const auto op = [&](Resampling way, int32_t depth) {
      return ResampleOp(Direction::Vertical, way, ratio, depth, Filter);
    };
    // One four-tap routine serves both ways and both ratios, since the taps, anchors and rows per
    // cycle come with the stage's parameters.
    for (const Resampling way : {Resampling::Down, Resampling::Up}) {
      AddOp<VerticalFilter4Tap8Kernel>(table, op(way, 8), VerticalFilter4Tap8Row);
      AddOp<VerticalFilter4Tap16Kernel>(table, op(way, 16), VerticalFilter4Tap16Row);
    }
    SetKernel<VerticalFilter4Tap16KernelAvx2>(table.Op(op(Resampling::Down, 16)), Lane::Direct, KernelLevel::Avx2);
  }
}

void RegisterHorizontalFilters(ConversionTable& table) {
  using enum Resampling;
  // Way and ratio are compiled into the horizontal kernels and rows, so each id must be paired
  // with the instances of the same way, ratio and depth. A mismatch would walk the row with the
  // wrong step.
  const auto op = [](Resampling way, uint32_t ratio, int32_t depth) {
    return ResampleOp(Direction::Horizontal, way, ratio, depth, TapCode::Filter);
  };
  AddOp<HorizontalUp2Filter8Kernel>(table, op(Up, 2, 8), HorizontalUp2Filter8Row);
  AddOp<HorizontalUp2Filter16Kernel>(table, op(Up, 2, 16), HorizontalUp2Filter16Row);
  AddOp<HorizontalUp4Filter8Kernel>(table, op(Up, 4, 8), HorizontalUp4Filter8Row);
  AddOp<HorizontalUp4Filter16Kernel>(table, op(Up, 4, 16), HorizontalUp4Filter16Row);
  AddOp<HorizontalDown2Filter8Kernel>(table, op(Down, 2, 8), HorizontalDown2Filter8Row);
  AddOp<HorizontalDown2Filter16Kernel>(table, op(Down, 2, 16), HorizontalDown2Filter16Row);
  AddOp<HorizontalDown4Filter8Kernel>(table, op(Down, 4, 8), HorizontalDown4Filter8Row);
  AddOp<HorizontalDown4Filter16Kernel>(table, op(Down, 4, 16), HorizontalDown4Filter16Row);
}

}  // namespace

void RegisterChromaFilters(ConversionTable& table) {
  RegisterVerticalFilters(table);
  RegisterHorizontalFilters(table);
}

}  // namespace krv
