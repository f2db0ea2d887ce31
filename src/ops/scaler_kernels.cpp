// The kernel of the horizontal scaler, and the registration of both directions.
#include <algorithm>
#include <cstring>

#include "ops/filter_lanes.h"
#include "ops/op_id.h"
#include "ops/scaler.h"
#include "ops/vertical_filter_kernels.h"

namespace krv {
namespace {

// One vector of outputs. A window of centred samples fills a vector, and so do its taps.
template <class T>
KRV_INLINE IntVector ScalerSpanStep(const int16_t* inputs, const int32_t* firstIndex, const Taps* taps,
                                    const SumsToSamples<T>& finish) {
  const auto products = [&](int i) { return _mm_madd_epi16(LoadCentred(inputs + firstIndex[i]), LoadParam(&taps[i])); };
  const auto twoOutputs = [&](int i) KRV_INLINE_LAMBDA { return AddPartialSums<T>(products(i), products(i + 1)); };
  return SamplesFromQuads(finish, [&](int quad) KRV_INLINE_LAMBDA {
    return AddPartialSums<T>(twoOutputs(4 * quad), twoOutputs(4 * quad + 2));
  });
}

// Scales a whole row, from a copy that has its ends extended.
template <class T>
struct EdgePaddedScalerRow {
  static constexpr int32_t kGranularity = 1;

  template <AccessVariant kForm>
  [[gnu::flatten]] static void Run(uint8_t* const* dst, const uint8_t* const* src, int32_t count, const void* params) {
    constexpr int kStep = kPerVector<T>;
    const auto [cycle, buffer] = *static_cast<const ScalerHorizontalParams*>(params);
    CentreRow<T>(buffer, src[0], cycle.inputCount, -kScalerMargin, cycle.inputCount + kScalerMargin);
    const SumsToSamples<T> finish(cycle.output);
    uint8_t* const to = dst[0];

    const int16_t* inputs = buffer + kScalerMargin;
    ptrdiff_t x = 0, phase = 0;
    for (; x + kStep <= count; x += kStep) {
      StoreLanes<kForm>(to, x,
                        Lanes<T, kStep>{ScalerSpanStep(inputs, cycle.firstIndex + phase, cycle.taps + phase, finish)});
      phase += kStep;
      if (phase == cycle.phaseCount && x + kStep < count) {
        phase = 0;
        inputs += cycle.inputsPerCycle;
      }
    }
    if (x == count) return;

    // The lanes beyond the row's end repeat its last window, lest they read past the copy.
    int32_t firstIndex[kStep];
    for (int i = 0; i < kStep; ++i) firstIndex[i] = cycle.firstIndex[phase + std::min<ptrdiff_t>(i, count - x - 1)];
    const IntVector last = ScalerSpanStep(inputs, firstIndex, cycle.taps + phase, finish);
    std::memcpy(to + x * sizeof(T), &last, (count - x) * sizeof(T));
  }
};

using ScalerHorizontal8Kernel = EdgePaddedScalerRow<uint8_t>;
using ScalerHorizontal16Kernel = EdgePaddedScalerRow<uint16_t>;

}  // namespace

void RegisterScaler(ConversionTable& table) {
  AddOp<ScalerVertical8Kernel>(table, AtDepth(kOpScalerVertical, 8), ScalerVertical8Row);
  AddOp<ScalerVertical16Kernel>(table, AtDepth(kOpScalerVertical, 16), ScalerVertical16Row);
  AddOp<ScalerHorizontal8Kernel>(table, AtDepth(kOpScalerHorizontal, 8), ScalerHorizontal8Row);
  AddOp<ScalerHorizontal16Kernel>(table, AtDepth(kOpScalerHorizontal, 16), ScalerHorizontal16Row);
}

}  // namespace krv
