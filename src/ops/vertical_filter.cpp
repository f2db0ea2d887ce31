/*
 * Fits a filter described for a progressive picture to a stage, doubling its row distances when
 * the picture is made of fields. Both passes share one parameter block per phase, and the schedule
 * can be filled only after InitStageNode has allocated it.
 */
#include "ops/vertical_filter.h"

namespace krv {

Status SetupVerticalFilter(StageNode& node, const Allocator& allocator, const VerticalFilter& filter, FieldUse fields) {
  const auto filterPhases = static_cast<int32_t>(filter.anchors.size());
  auto* params = AttachSharedParams<VerticalFilterParams>(node, allocator, filterPhases);
  if (params == nullptr) return Status::OutOfMemory;
  for (int32_t p = 0; p < filterPhases; ++p) params[p] = {filter.taps[p], filter.output};

  const int32_t rowStep = fields == FieldUse::Progressive ? 1 : 2;
  const int32_t rowsPerPhase = fields == FieldUse::BothFields ? 2 : 1;
  // OddField adds one after the doubling: firstOffset -1 becomes -1 * 2 + 1 = -1, so the window
  // reads rows -1, 1, 3 and stays in its field.
  KRV_TRY(InitStageNode(node, allocator,
                        {.window = filter.window,
                         .firstOffset = filter.firstOffset * rowStep + (fields == FieldUse::OddField ? 1 : 0),
                         .rowStep = rowStep,
                         .phaseCount = filterPhases * rowsPerPhase,
                         .rowsPerCycle = int64_t{filter.rowsPerCycle} * rowStep}));
  // With BothFields, anchors {0, 1} become 0, 1, 2, 3 with blocks 0, 0, 1, 1.
  for (int32_t row = 0; row < node.geometry.phaseCount; ++row) {
    const int32_t phase = row / rowsPerPhase;
    node.geometry.schedule[row] = {.anchor = filter.anchors[phase] * rowStep + row % rowsPerPhase, .block = phase};
  }
  return Status::Ok;
}

}  // namespace krv
