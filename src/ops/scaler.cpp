// The set-ups of the scaler.
#include "ops/scaler.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "ops/operations.h"
#include "ops/vertical_filter.h"

namespace krv {
namespace {

// One cycle of the filter, in tables that the node owns.
Status BuildCycle(ScalerCycle& cycle, StageNode& node, const Allocator& allocator, const ScalerStageRequest& request) {
  const int32_t divisor = Gcd(request.inputSize, request.outputSize);
  const int32_t in = request.inputSize / divisor;
  const int32_t out = request.outputSize / divisor;
  auto* weights = AttachTable<Weights>(node, allocator, out);
  if (weights == nullptr) return Status::OutOfMemory;
  auto* taps = AttachTable<Taps>(node, allocator, out);
  auto* firstIndex = AttachTable<int32_t>(node, allocator, out);
  if (taps == nullptr || firstIndex == nullptr) return Status::OutOfMemory;

  // The taps and the shift depend only on whether the depth is deep, so every deep depth shares
  // one filter bank. The request's own limits enter through the minimum and maximum in the output.
  const int32_t tapDepth = IsDeep(request.depth) ? kMaxDepth : kMinDepth;
  const int32_t shift = BuildScalerFilterBank(out, in, tapDepth, firstIndex, taps, weights);
  cycle = {taps, firstIndex, out, in, request.inputSize, {shift, request.minimum, request.maximum}};
  return Status::Ok;
}

// Repeats the cycle until it holds whole steps, so that a kernel never wraps inside one. Where the row ends before
// that, the last step is filled up with copies of the last output.
Status UnrollCycle(ScalerCycle& cycle, StageNode& node, const Allocator& allocator, int32_t outputs) {
  // The least common multiple fits both the cycle and the step: 5 phases give 80 entries, 2 give
  // 16. For 1279 phases it would be 20464, so a row of 1279 outputs takes the other bound, 1280,
  // still a multiple of the step.
  const auto length = static_cast<int32_t>(
      std::min<int64_t>(std::lcm<int64_t>(cycle.phaseCount, kScalerStep), RoundUp(outputs, kScalerStep)));
  auto* taps = AttachTable<Taps>(node, allocator, length);
  auto* firstIndex = AttachTable<int32_t>(node, allocator, length);
  if (taps == nullptr || firstIndex == nullptr) return Status::OutOfMemory;
  for (int32_t i = 0; i < length; ++i) {
    // With 2 phases over 3 inputs, entry 5 is phase 1 of repeat 2, so its window starts at 6 +
    // firstIndex[1].
    const auto [repeat, phase] = std::div(std::min(i, outputs - 1), cycle.phaseCount);
    taps[i] = cycle.taps[phase];
    firstIndex[i] = static_cast<int32_t>(repeat * cycle.inputsPerCycle + cycle.firstIndex[phase]);
  }
  // The advance grows with the repeats: 16 entries of 2 phases over 3 inputs move on by 24. Where
  // the length was cut to the row's, the division may drop a remainder, but the kernel then
  // reaches the row's end before it would wrap.
  cycle = {taps, firstIndex, length, length / cycle.phaseCount * cycle.inputsPerCycle, cycle.inputCount, cycle.output};
  return Status::Ok;
}

}  // namespace

Status SetupHorizontalScalerStage(StageNode& node, const Allocator& allocator, const ScalerStageRequest& request) {
  KRV_TRY(InitStageNode(node, allocator));
  auto* rowParams = AttachParams<ScalerHorizontalRowParams>(node.tailPass, allocator);
  auto* params = AttachParams<ScalerHorizontalParams>(node.mainPass, allocator);
  if (rowParams == nullptr || params == nullptr) return Status::OutOfMemory;
  KRV_TRY(BuildCycle(*rowParams, node, allocator, request));

  // The scalar row wraps at any phase and keeps the plain cycle; only this copy is unrolled, into
  // tables of its own.
  params->cycle = *rowParams;
  KRV_TRY(UnrollCycle(params->cycle, node, allocator, request.outputSize));
  // The kernel refills this buffer for each row. It belongs to the node, so two rows of one node
  // must not be made at the same time.
  params->edgeBuffer = AttachTable<int16_t>(node, allocator, request.inputSize + 2 * kScalerMargin);
  return params->edgeBuffer != nullptr ? Status::Ok : Status::OutOfMemory;
}

// A whole output row uses one set of taps, so the cycle needs no unrolling. From 1080 rows to 720
// it has two anchors and moves on by 3 rows.
Status SetupVerticalScalerStage(StageNode& node, const Allocator& allocator, const ScalerStageRequest& request) {
  ScalerCycle cycle;
  KRV_TRY(BuildCycle(cycle, node, allocator, request));
  return SetupVerticalFilter(node, allocator,
                             {.window = kScalerTaps,
                              .firstOffset = 0,
                              .rowsPerCycle = static_cast<int32_t>(cycle.inputsPerCycle),
                              .anchors = std::span(cycle.firstIndex, cycle.phaseCount),
                              .taps = cycle.taps,
                              .output = cycle.output},
                             request.separateFields ? FieldUse::BothFields : FieldUse::Progressive);
}

}  // namespace krv
