// Turns windows into banks of integer taps. In every bank the taps of each phase sum to exactly 2^shift.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "colour/windows.h"

namespace krv {

inline constexpr int kMaxTaps = 8;
inline constexpr int kMaxRatioPhases = 8;
inline constexpr int kScalerTaps = 8;

// Taps beyond a filter's count are 0.
using Taps = std::array<int16_t, kMaxTaps>;
using Weights = std::array<float, kMaxTaps>;

// Brings the sum of one phase to `target`, a unit at a time from the outermost taps inward.
void NormalizeTaps(std::span<int16_t> taps, int32_t target);

struct PhaseWeights {
  Weights weights;  // sum to 1
  int32_t shift;    // the largest at which they fit their taps
};

// Tap k lies at x0 + k * step. Where the window gives them no usable sum, the nearest tap takes the whole weight.
PhaseWeights ComputePhaseTaps(int count, WindowFunction window, double x0, double step, bool wide);

// Chroma resampling by a whole ratio.
struct RatioFilter {
  int32_t ratio;  // 1, 2, 4 or 8
  int32_t count;  // 3 or 4 taps; fewer give an empty bank
  bool perPhase;  // upsampling has `ratio` phases, downsampling one
  WindowFunction window;
  bool wide;  // for samples deeper than 8 bits
  float sourceSiting;
  float destinationSiting;
};

struct RatioFilterBank {
  std::array<Taps, kMaxRatioPhases> taps;
  int32_t shift;
};

RatioFilterBank BuildRatioFilterBank(const RatioFilter& filter);

// The Lanczos-3 bank from inSize to outSize samples, for taps of `depth` (8 or 16) bits. Each array has one element
// for each of the outSize phases: its first input sample, its taps and their exact weights. Returns the shift.
int32_t BuildScalerFilterBank(int32_t outSize, int32_t inSize, int32_t depth, int32_t* firstIndex, Taps* taps,
                              Weights* weights);

}  // namespace krv
