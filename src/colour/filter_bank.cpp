#include "colour/filter_bank.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "colour/fixed_point.h"

namespace krv {
namespace {

constexpr int32_t kLargestBankShift = 16;
constexpr int kMinRatioTaps = 3;

// Magnitude bits of a chroma tap: the sums of 8-bit samples are formed in 16-bit lanes.
constexpr int32_t kNarrowRatioTapBits = 6;
constexpr int32_t kWideRatioTapBits = 14;

// Where the taps lie near zeros of the window, their sum is little more than rounding, and dividing by it gives
// weights of no use. A sum of more than this share of the largest weight keeps every weight below 16, which even the
// narrowest taps (5 magnitude bits) hold at shift 0.
constexpr float kLeastUsableSum = 1.0F / 16;

// False when the weights have no sum to divide by.
bool DivideBySum(Weights& weights) {
  const auto [lowest, highest] = std::minmax_element(weights.begin(), weights.end());
  const float largest = std::max(-*lowest, *highest);
  const float sum = std::accumulate(weights.begin(), weights.end(), 0.0F);
  if (!std::isfinite(sum) || std::abs(sum) <= kLeastUsableSum * largest) return false;
  for (float& weight : weights) weight /= sum;
  return true;
}

int32_t ShiftForTapBits(const Weights& weights, int32_t bits) {
  const auto [lowest, highest] = std::minmax_element(weights.begin(), weights.end());
  const float extreme = -*lowest > *highest ? *lowest : *highest;
  return FixedPointShift((1 << bits) - 1, -(1 << bits), extreme);
}

Taps RoundTaps(const Weights& weights, int count, int32_t shift) {
  const auto scale = static_cast<float>(1 << shift);
  Taps taps{};
  for (int k = 0; k < count; ++k) taps[k] = static_cast<int16_t>(weights[k] * scale + (weights[k] < 0 ? -0.5F : 0.5F));
  NormalizeTaps(std::span(taps).first(count), 1 << shift);
  return taps;
}

PhaseWeights RatioPhase(const RatioFilter& filter, int phase) {
  const double support = filter.window == WindowLanczos3 ? 3.0 : 2.0;
  const double step = 2 * support / filter.count;
  const double first = 0.5 * step - support;
  const int centreTap = filter.perPhase && filter.count == 4 && phase < filter.ratio / 2 ? 2 : 1;
  double centre = first;
  for (int k = 0; k < centreTap; ++k) centre += step;

  const float siting = static_cast<float>(filter.ratio) * filter.destinationSiting - filter.sourceSiting;
  const double offset = static_cast<double>(phase) / filter.ratio + centre + siting;
  return ComputePhaseTaps(filter.count, filter.window, first - offset, step, filter.wide);
}

}  // namespace

void NormalizeTaps(std::span<int16_t> taps, int32_t target) {
  const auto lower = [](int16_t& tap, int32_t by) { tap = static_cast<int16_t>(tap - by); };
  const auto largest = [&]() -> int16_t& { return *std::max_element(taps.begin(), taps.end()); };

  int32_t excess = std::accumulate(taps.begin(), taps.end(), -target);
  if (excess % 2 != 0) {
    lower(largest(), 1);
    --excess;
  }
  const int32_t unit = excess > 0 ? 1 : -1;
  for (ptrdiff_t left = 0, right = std::ssize(taps) - 1; excess != 0; ++left, --right) {
    while (left <= right && taps[left] == 0) ++left;
    while (left <= right && taps[right] == 0) --right;
    if (left > right) {  // every tap has had its turn
      lower(largest(), excess);
      return;
    }
    lower(taps[left], unit);
    lower(taps[right], unit);
    excess -= 2 * unit;
  }
}

PhaseWeights ComputePhaseTaps(int count, WindowFunction window, double x0, double step, bool wide) {
  const auto peak = static_cast<float>(window(0));
  Weights weights{};
  std::array<double, kMaxTaps> distances;
  double x = x0;
  for (int k = 0; k < count; ++k, x += step) {
    distances[k] = std::abs(x);
    weights[k] = static_cast<float>(window(distances[k])) / peak;
  }
  if (!DivideBySum(weights)) {
    weights = {};
    weights[std::min_element(distances.begin(), distances.begin() + count) - distances.begin()] = 1;
  }
  return {weights, ShiftForTapBits(weights, wide ? kWideRatioTapBits : kNarrowRatioTapBits)};
}

RatioFilterBank BuildRatioFilterBank(const RatioFilter& filter) {
  if (filter.count < kMinRatioTaps) return {};
  const int phaseCount = filter.perPhase ? filter.ratio : 1;
  std::array<PhaseWeights, kMaxRatioPhases> phases;
  RatioFilterBank bank{.taps = {}, .shift = kLargestBankShift};
  for (int p = 0; p < phaseCount; ++p) {
    phases[p] = RatioPhase(filter, p);
    bank.shift = std::min(bank.shift, phases[p].shift);
  }
  for (int p = 0; p < phaseCount; ++p) bank.taps[p] = RoundTaps(phases[p].weights, filter.count, bank.shift);
  return bank;
}

int32_t BuildScalerFilterBank(int32_t outSize, int32_t inSize, int32_t depth, int32_t* firstIndex, Taps* taps,
                              Weights* weights) {
  constexpr int kHalfTaps = kScalerTaps / 2;
  constexpr int32_t kHeadroomBits = 3;
  const double in = inSize;
  const double out = outSize;
  const double unit = std::max(in, out);  // reducing widens the window, which the taps then cut short

  int32_t shift = kLargestBankShift;
  for (int32_t i = 0; i < outSize; ++i) {
    const double centre = i * in + (in - out) * 0.5;
    firstIndex[i] = static_cast<int32_t>(centre / out - kHalfTaps + 1);
    for (int k = 0; k < kScalerTaps; ++k) {
      weights[i][k] = static_cast<float>(WindowLanczos3(std::abs(((firstIndex[i] + k) * out - centre) / unit)));
    }
    DivideBySum(weights[i]);  // the taps always straddle the window's main lobe
    shift = std::min(shift, ShiftForTapBits(weights[i], depth - kHeadroomBits));
  }
  for (int32_t i = 0; i < outSize; ++i) taps[i] = RoundTaps(weights[i], kScalerTaps, shift);
  return shift;
}

}  // namespace krv
