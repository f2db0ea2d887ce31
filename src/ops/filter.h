// What chroma resampling and scaling share: a weighted sum of a few samples, rounded, shifted and clamped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/arithmetic.h"
#include "base/samples.h"
#include "colour/filter_bank.h"
#include "colour/fixed_point.h"

namespace krv {

// How a sum becomes a sample. The taps of every phase add up to 2^shift.
struct FilterOutput {
  int32_t shift;
  int32_t minimum;
  int32_t maximum;
};

// The result of every filter row. `sample(k)` gives the sample under tap k.
template <int kTaps, class Sample>
int32_t Filter(const Taps& taps, const FilterOutput& output, const Sample& sample) {
  int64_t sum = RoundingFor(output.shift);
  for (int k = 0; k < kTaps; ++k) sum += int64_t{taps[k]} * sample(k);
  return static_cast<int32_t>(Clamp<int64_t>(sum >> output.shift, output.minimum, output.maximum));
}

// A row continues beyond its ends with its first and last sample.
template <class T>
T ExtendedSample(const uint8_t* row, int64_t index, int32_t count) {
  return LoadSample<T>(row, Clamp<int64_t>(index, 0, count - 1));
}

}  // namespace krv
