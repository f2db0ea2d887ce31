#include "engine/conversion_stage.h"

namespace krv {

Status SetupConversionStage(StageNode& node, const Allocator& allocator, const ConversionRequest& request) {
  KRV_TRY(InitStageNode(node, allocator, {.lane = request.useFloat ? Lane::Float : Lane::Fixed}));
  return Status::Ok;
}

Status SetupCopyStage(StageNode& node, const Allocator& allocator) { return InitStageNode(node, allocator); }

// A last row without a partner asks for the row below the plane, and so gets itself.
Status SetupLineSwapStage(StageNode& node, const Allocator& allocator) {
  KRV_TRY(InitStageNode(node, allocator, {.phaseCount = 2, .rowsPerCycle = 2}));
  node.geometry.schedule[0].anchor = 1;
  node.geometry.schedule[1].anchor = 0;
  node.geometry.required = 2;
  return Status::Ok;
}

}  // namespace krv
